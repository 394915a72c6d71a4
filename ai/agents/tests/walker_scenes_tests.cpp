// The walk, patrol and rout scenes played on the harness as glentool plays
// them: the crowd gets to its point, the patrol goes on round its circle,
// and the broken group runs off the field.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ai/agents/ai_patrol.h"
#include "ai/agents/ai_rout.h"
#include "ai/agents/ai_walker.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/agents/tests/scene_print.h"
#include "ai/world/harness/ai_battle_scenes.h"

namespace {

class WalkerScenes : public ::testing::Test {
protected:
    // The scene's one agent of the class, or null.
    template <class T>
    static T* Find() {
        for (uint32_t i = 0; i < ai_kernel.agentCount; ++i)
            if (ai_kernel.agents[i]->IsClass(T::sClassEntry->id)) return static_cast<T*>(ai_kernel.agents[i]);
        return nullptr;
    }
    static std::string Printed(const AIScene* scene) { return sceneTest_Printed(*scene); }

    TempDataDir dir;
    ShippedTuning tuning{dir};
    CAIBattleHarness battle{AgentBattleConfig()};
};

TEST_F(WalkerScenes, TheCrowdWalksToThePointItWasGiven) {
    const AIScene* scene = aiScene_Find("walk");
    ASSERT_NE(scene, nullptr);
    AISceneOptions o;
    o.members = 5;
    o.hasTo = true;
    o.to[0] = 140.0f, o.to[1] = 120.0f;
    scene->build(battle, o);
    auto* w = Find<CAIWalker>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->memberCount, 5u);
    battle.Run(20 * 40);
    for (uint32_t i = 0; i < w->memberCount; ++i) {
        const CAIActor* m = w->Member(int32_t(i));
        EXPECT_LT(std::hypot(m->x - 140.0f, m->y - 120.0f), w->scatterRadius + 2.0f * m->radius) << i;
    }
    const std::string text = Printed(scene);
    EXPECT_NE(text.find("walker\tmode=0\tto=140.000,120.000"), std::string::npos) << text;
    EXPECT_NE(text.find("member\t4\t"), std::string::npos) << text;
}

TEST_F(WalkerScenes, ThePatrolGoesOnRoundItsCircle) {
    const AIScene* scene = aiScene_Find("patrol");
    ASSERT_NE(scene, nullptr);
    scene->build(battle, AISceneOptions{});
    auto* p = Find<CAIPatrol>();
    ASSERT_NE(p, nullptr);
    const int32_t start = p->angle;
    int legs = 0;
    int32_t last = start;
    for (int t = 0; t < 20 * 90; ++t) {
        battle.Tick();
        if (p->angle != last) ++legs, last = p->angle;
    }
    EXPECT_GE(legs, 2) << "legs walked in 90 s";
    // The members keep near the circle (it may cross it, but ends on it).
    float c[2];
    p->MemberCentre(c);
    EXPECT_NEAR(std::hypot(c[0] - 128.0f, c[1] - 128.0f), 10.0f, 4.0f);
}

TEST_F(WalkerScenes, TheBrokenGroupRunsOffTheField) {
    const AIScene* scene = aiScene_Find("rout");
    ASSERT_NE(scene, nullptr);
    AISceneOptions o;
    o.members = 4;
    scene->build(battle, o);
    auto* r = Find<CAIRout>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->memberCount, 4u);
    CAIHuman* routers[4];
    for (int i = 0; i < 4; ++i) routers[i] = static_cast<CAIHuman*>(r->Member(i));
    battle.Run(20 * 90);
    for (const CAIHuman* h : routers) {
        SCOPED_TRACE(h->object3D);
        EXPECT_NE(h->humanFlags & HUMAN_LEFT_BATTLE, 0u);
        EXPECT_GE(std::hypot(h->x - 128.0f, h->y - 128.0f), 16.0f - 0.5f);
        EXPECT_GT(h->x, 128.0f) << "away from the enemy to the west";
    }
}

}  // namespace
