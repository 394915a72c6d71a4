// The retreat and conga scenes as glentool runs them: the retreat leaves
// the field at the edge of the play circle, the conga line takes people in
// and, once they have caught up, walks in file; each scene's own lines tell it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ai/agents/ai_retreat.h"
#include "ai/agents/tests/retreat_world.h"
#include "ai/runtime/ai_map.h"
#include "ai/agents/tests/scene_print.h"
#include "ai/world/harness/ai_battle_scenes.h"

namespace {

using RetreatScene = RetreatField;


// Builds the scene with four members, ticks until none is alive, then measures where each one
// stopped and which action it played last.
TEST_F(RetreatScene, TheRetreatLeavesTheFieldAtItsEdge) {
    const AIScene* scene = aiScene_Find("retreat");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->print, nullptr);
    AISceneOptions options;
    options.members = 4;
    scene->build(*battle, options);
    const std::string first = sceneTest_Printed(*scene);
    EXPECT_NE(first.find("retreat\tto=2.000,2.000"), std::string::npos) << first;

    // The scene makes its agent itself, so the test looks it up by class in the kernel's table,
    // passing over empty slots and stopping at the first match.
    const CAIRetreat* retreat = nullptr;
    for (uint32_t i = 0; i < ai_kernel.agentCount && !retreat; ++i)
        if (ai_kernel.agents[i] && ai_kernel.agents[i]->IsClass(CAIRetreat::sClassEntry->id))
            retreat = static_cast<const CAIRetreat*>(ai_kernel.agents[i]);
    ASSERT_NE(retreat, nullptr);
    ASSERT_EQ(retreat->memberCount, 4u);
    auto gone = [&] {
        for (uint32_t i = 0; i < retreat->memberCount; ++i)
            if (retreat->Member(int32_t(i))->Condition() == ARTEFACT_ALIVE) return false;
        return true;
    };
    // Runs at most 1200 ticks and stops on the tick the last member goes; the assertion after it
    // tells a finished retreat from a run out of time.
    for (int t = 0; t < 60 * 20 && !gone(); ++t) battle->Tick();
    ASSERT_TRUE(gone());
    const AIMapCircle& play = gAiMapCircles[4];
    for (uint32_t i = 0; i < retreat->memberCount; ++i) {
        const CAIActor* m = retreat->Member(int32_t(i));
        // Checked on both sides of the edge: a member gone more than 0.5 inside the circle fails
        // just as one that ran 0.5 past it.
        EXPECT_NEAR(std::hypot(m->x - play.x, m->y - play.y), play.radius, 0.5f) << i;
        const std::vector<uint32_t> played = Actions(m);
        // Must hold before back() is read, which is undefined on an empty vector.
        ASSERT_FALSE(played.empty());
        EXPECT_GE(played.back(), kRetreatLeaveAction);
        EXPECT_LE(played.back(), kRetreatLeaveAction + 2);
    }
    const std::string last = sceneTest_Printed(*scene);
    EXPECT_NE(last.find("retreat-left\tmember=0"), std::string::npos) << last;
}

TEST_F(RetreatScene, TheCongaLineGrowsAndWalksInFile) {
    const AIScene* scene = aiScene_Find("conga");
    ASSERT_NE(scene, nullptr);
    scene->build(*battle, AISceneOptions{});
    const CAIConga* conga = nullptr;
    for (uint32_t i = 0; i < ai_kernel.agentCount && !conga; ++i)
        if (ai_kernel.agents[i] && ai_kernel.agents[i]->IsClass(CAIConga::sClassEntry->id))
            conga = static_cast<const CAIConga*>(ai_kernel.agents[i]);
    ASSERT_NE(conga, nullptr);
    std::string told;
    for (int t = 0; t < 25 * 20; ++t) {
        battle->Tick();
        // Printed after ticks 10, 20 and so on to 500. The line takes one person per think, 10
        // ticks apart, so twelve recruits need about 120 ticks and the rest is for catching up.
        if (t % 10 == 9) told += sceneTest_Printed(*scene);
    }
    EXPECT_EQ(conga->memberCount, 13u) << "the scene's twelve idle people stand near enough one another";
    size_t recruits = 0;
    for (size_t at = told.find("\trecruit\t"); at != std::string::npos; at = told.find("\trecruit\t", at + 1))
        ++recruits;
    // The leader was never recruited: 13 members give 12 recruit lines.
    EXPECT_EQ(recruits, conga->memberCount - 1);
    for (int32_t i = 1; i < int32_t(conga->memberCount); ++i) {
        const CAIActor* a = conga->Member(i - 1);
        const CAIActor* b = conga->Member(i);
        EXPECT_LT(std::hypot(a->x - b->x, a->y - b->y), 0.6f) << i;
    }
}

}  // namespace
