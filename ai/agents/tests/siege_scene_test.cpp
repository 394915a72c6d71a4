// The siege scenes as glentool runs them: each engine is crewed, driven to
// its target and worked until the scene's end (the post down; the gate
// down and its ground open; the tower docked), and a second run with the
// same seed tells the same story line for line.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/agents/ai_vehicle_agent.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_vehicle.h"
#include "ai/agents/tests/scene_print.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "ai/world/harness/ai_scenes_siege.h"

namespace {


const CAIVehicle* SceneVehicle() {
    for (int32_t i = 0; i < aiVehicle_Count(); ++i)
        if (const CAIVehicle* v = aiVehicle_Get(i)) return v;
    return nullptr;
}

const CAIBuilding* SceneTarget() {
    for (uint32_t k = 0; k < ai_kernel.actorCount; ++k)
        if (ai_kernel.actors[k]->IsKindOf(CAIBuilding::sClassEntry->id))
            return static_cast<const CAIBuilding*>(ai_kernel.actors[k]);
    return nullptr;
}

class SiegeScenes : public ::testing::Test {
protected:
    struct Run {
        std::string told;
        uint32_t endTick = 0;
        bool done = false;
    };
    // The scene from a fresh battle with this seed, printed every 20 ticks
    // as the runner prints it; `check` sees the world at the end.
    Run RunScene(const char* name, int32_t seed, int ticks,
                 const std::function<void(const CAIVehicle*, const CAIBuilding*)>& check) {
        Run run;
        AIBattleConfig config = AgentBattleConfig();
        config.seed = seed;
        auto battle = std::make_unique<CAIBattleHarness>(config);
        const AIScene* scene = aiScene_Find(name);
        EXPECT_NE(scene, nullptr) << name;
        if (!scene) return run;
        scene->build(*battle, AISceneOptions{});
        for (int t = 0; t < ticks && !run.done; ++t) {
            battle->Tick();
            run.done = aiSiege_SceneDone();
            if (t % 20 == 19 || run.done) run.told += sceneTest_Printed(*scene);
        }
        run.endTick = ai_kernel.tick;
        check(SceneVehicle(), SceneTarget());
        return run;
    }

    // The scenes bind real model types, which switches the map's model
    // calls on; the tests after these expect the battle without models.
    ~SiegeScenes() override { aiModel_InstallCalls(nullptr); }

    TempDataDir dir;
    ShippedTuning tuning{dir};
};

TEST_F(SiegeScenes, TheCatapultIsCrewedAndThrowsUntilThePostFallsAlikeOnEveryRun) {
    auto check = [](const CAIVehicle* v, const CAIBuilding* post) {
        ASSERT_NE(v, nullptr);
        ASSERT_NE(post, nullptr);
        EXPECT_NE(post->Condition(), ARTEFACT_ALIVE);
        EXPECT_EQ(v->crewCount, 4);
    };
    const Run first = RunScene("siege-catapult", 7, 20 * 600, check);
    ASSERT_TRUE(first.done) << "not over by tick " << first.endTick;
    for (const char* event : {"\tmounted\tcrew=4", "\tshot\tdistance=", "\thit\tstrength=", "\tcollapse\t"})
        EXPECT_NE(first.told.find(event), std::string::npos) << event;
    // Two of the six hold beside it the whole time.
    EXPECT_NE(first.told.find("state=12"), std::string::npos);
    const Run second = RunScene("siege-catapult", 7, 20 * 600, [](const CAIVehicle*, const CAIBuilding*) {});
    EXPECT_EQ(second.endTick, first.endTick);
    EXPECT_TRUE(second.told == first.told);
}

// The ram is crewed, driven up to the gate and strikes it until it falls
// and its ground opens; the tower is crewed, driven up to the palisade
// tower and docks, its eighth tile linked with the building's floor both
// ways.  Each the same way on every run with one seed.
TEST_F(SiegeScenes, TheRamBreaksTheGateAndTheTowerDocksAlikeOnEveryRun) {
    const struct {
        const char* scene;
        std::vector<const char*> events;
        std::function<void(const CAIVehicle*, const CAIBuilding*)> check;
    } cases[] = {
        {"siege-ram",
         {"\tmounted\tcrew=4", "\thit\tstrength=", "\tcollapse\t", "\topened\t"},
         [](const CAIVehicle* v, const CAIBuilding* gate) {
             ASSERT_NE(v, nullptr);
             ASSERT_NE(gate, nullptr);
             EXPECT_EQ(v->crewCount, 4);
             EXPECT_NE(gate->Condition(), ARTEFACT_ALIVE);
             EXPECT_TRUE(aiSiege_GroundOpen(gate));
         }},
        {"siege-tower",
         {"\tmounted\tcrew=4", "\tdocked\ttile=7\t"},
         [](const CAIVehicle* v, const CAIBuilding* wall) {
             ASSERT_NE(v, nullptr);
             ASSERT_NE(wall, nullptr);
             EXPECT_EQ(v->crewCount, 4);
             EXPECT_EQ(wall->Condition(), ARTEFACT_ALIVE);
             ASSERT_GT(v->floorTileCount, kSiegeTowerDockTile);
             const FloorTile& dock = v->floorTiles[kSiegeTowerDockTile];
             int linked = 0;
             for (int e = 0; e < 4; ++e) {
                 const FloorTile* across = dock.links[e];
                 if (!across || across->owner != wall) continue;
                 ++linked;
                 bool back = false;
                 for (const FloorTile* l : across->links) back = back || l == &dock;
                 EXPECT_TRUE(back) << "edge " << e;
             }
             EXPECT_EQ(linked, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const Run first = RunScene(c.scene, 7, 20 * 900, c.check);
        ASSERT_TRUE(first.done) << "not over by tick " << first.endTick;
        for (const char* event : c.events) EXPECT_NE(first.told.find(event), std::string::npos) << event;
        const Run second = RunScene(c.scene, 7, 20 * 900, [](const CAIVehicle*, const CAIBuilding*) {});
        EXPECT_EQ(second.endTick, first.endTick);
        EXPECT_TRUE(second.told == first.told);
    }
}

}  // namespace
