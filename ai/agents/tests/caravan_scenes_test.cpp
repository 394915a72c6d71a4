// The caravan, raid and door scenes as glentool runs them: the carts set off
// in file with their escorts about them and turn them loose at the ambush;
// each raid runs its stages to the end; the soldiers reach the cottage's
// door; a typed code acts and confirms in the middle of a scene; and a
// second run of a seed tells the same story.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ai/agents/ai_caravan_agent.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_cheat.h"
#include "ai/world/ai_building.h"
#include "ai/agents/tests/scene_print.h"
#include "ai/world/harness/ai_battle_scenes.h"

namespace {


// The "event" lines of a story, without their tick: "event\tT\tNAME..." to
// "NAME...".
std::vector<std::string> Events(const std::string& told) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < told.size()) {
        const size_t end = told.find('\n', at);
        const std::string line = told.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? told.size() : end + 1;
        if (line.rfind("event\t", 0) != 0) continue;
        const size_t tab = line.find('\t', 6);
        out.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
    }
    return out;
}

size_t CountStarting(const std::vector<std::string>& events, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& e : events) n += e.rfind(prefix, 0) == 0;
    return n;
}

size_t IndexOf(const std::vector<std::string>& events, const std::string& prefix) {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].rfind(prefix, 0) == 0) return i;
    return events.size();
}

std::vector<std::string> gConfirmed;
void Confirm(const char* text) { gConfirmed.emplace_back(text); }

class CaravanScenes : public ::testing::Test {
protected:
    struct Typed {
        int tick;
        const char* text;
    };
    // The scene on a fresh battle, printed every tick; typed lines go in
    // just before their tick.
    std::string RunScene(const char* name, int32_t seed, int ticks, const std::vector<Typed>& typed = {}) {
        AIBattleConfig config = AgentBattleConfig();
        config.seed = seed;
        auto battle = std::make_unique<CAIBattleHarness>(config);
        const AIScene* scene = aiScene_Find(name);
        EXPECT_NE(scene, nullptr) << name;
        if (!scene) return "";
        scene->build(*battle, AISceneOptions{});
        std::string told;
        for (int t = 1; t <= ticks; ++t) {
            for (const Typed& k : typed)
                if (k.tick == t) ai_SetCheatText(k.text, -1);
            battle->Tick();
            told += sceneTest_Printed(*scene);
            if (scene->done && scene->done()) break;
        }
        return told;
    }

    // The scenes' models install their calls; the next battle starts
    // without them.
    ~CaravanScenes() override { aiModel_InstallCalls(nullptr); }

    TempDataDir dir;
    ShippedTuning tuning{dir};
};

TEST_F(CaravanScenes, TheCartsSetOffInFileAndTurnTheirEscortsLooseAtTheAmbush) {
    const std::string told = RunScene("caravan", 5, 20 * 60);
    const std::vector<std::string> events = Events(told);
    // Both carts share out at their first step, four escorts a cart at most.
    EXPECT_EQ(CountStarting(events, "shared\t"), 2u) << told.substr(0, 2000);
    // The leading cart (the first, nearer the destination) sets off first;
    // the second follows once it is clear.
    const size_t first = IndexOf(events, "set-off\tcart=0"), second = IndexOf(events, "set-off\tcart=1");
    ASSERT_LT(first, events.size()) << told.substr(0, 2000);
    ASSERT_LT(second, events.size());
    EXPECT_LT(first, second);
    // The party in wait ambushes a cart, whose escorts are released to fight.
    const size_t ambush = IndexOf(events, "ambush\t");
    ASSERT_LT(ambush, events.size());
    EXPECT_GT(ambush, first);
    EXPECT_GE(CountStarting(events, "released\t"), 1u);
    EXPECT_GT(IndexOf(events, "released\t"), ambush);
    // The same seed tells the same story.
    EXPECT_EQ(RunScene("caravan", 5, 20 * 60), told);
}

// The raiders gather, go, fight their share and withdraw (the second kind
// falling back first); what follows is a melee of their own choosing, which
// the scenes leave to the soldiers.  A second run tells the same story.
TEST_F(CaravanScenes, EachRaidRunsItsStagesInOrder) {
    const struct {
        const char* scene;
        std::vector<std::string> stages;
    } cases[] = {
        {"worry1", {"gather", "go", "fight", "withdraw"}},
        {"worry2", {"gather", "go", "fight", "fall-back"}},
        {"worry3", {"gather", "go", "fight", "withdraw"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string told = RunScene(c.scene, 7, 20 * 40);
        std::vector<std::string> stages;
        for (const std::string& e : Events(told))
            if (e.rfind("stage\t", 0) == 0) stages.push_back(e.substr(e.find("name=") + 5));
        ASSERT_GE(stages.size(), c.stages.size()) << told.substr(0, 3000);
        stages.resize(c.stages.size());
        EXPECT_EQ(stages, c.stages);
        EXPECT_EQ(RunScene(c.scene, 7, 20 * 40), told);
    }
}

// All four are sent to the one stand point outside the doorway: they crowd
// about it, each within a couple of strides of it.
TEST_F(CaravanScenes, TheSoldiersCrowdToTheCottageDoor) {
    const std::string told = RunScene("enter", 3, 20 * 60);
    const size_t last = told.rfind("door\t");
    ASSERT_NE(last, std::string::npos);
    size_t walkers = 0;
    for (size_t at = told.find("walker\t", last); at != std::string::npos; at = told.find("walker\t", at + 1)) {
        float x = 0, y = 0, sx = 0, sy = 0;
        ASSERT_EQ(sscanf(told.c_str() + told.find("x=", at), "x=%f\ty=%f\tstand=%f,%f", &x, &y, &sx, &sy), 4);
        EXPECT_LT(std::hypot(x - sx, y - sy), 0.5f) << told.substr(at, 120);
        ++walkers;
    }
    EXPECT_EQ(walkers, 4u);
    EXPECT_EQ(RunScene("enter", 3, 20 * 60), told);
}

// A code typed in the middle of a scene: the switch, then the fire, each
// confirmed once.
TEST_F(CaravanScenes, TypedCodesActAndConfirmInAScene) {
    gConfirmed.clear();
    ai_SetCheatLine(Confirm);
    RunScene("enter", 3, 30, {{5, "OMBRALINTOZECK"}, {10, "pelmark"}});
    ai_SetCheatLine(nullptr);
    EXPECT_EQ(gConfirmed, (std::vector<std::string>{"AI CHEATS ENABLED", "ALL BUILDINGS BURNT"}));
}

}  // namespace
