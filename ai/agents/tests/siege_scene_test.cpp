// The siege scenes as glentool runs them: each engine is crewed, driven to
// its target and worked until the scene's end (the post down; the gate
// down and its ground open; the tower docked), and a second run with the
// same seed tells the same story line for line.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "ai/agents/ai_vehicle_agent.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "ai/world/harness/ai_scenes_siege.h"

namespace {

std::string Printed(const AIScene& scene) {
    FILE* f = tmpfile();
    if (!f) return "";
    scene.print(f);
    std::string text(size_t(ftell(f)), '\0');
    rewind(f);
    const size_t got = fread(text.data(), 1, text.size(), f);
    fclose(f);
    text.resize(got);
    return text;
}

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
            if (t % 20 == 19 || run.done) run.told += Printed(*scene);
        }
        run.endTick = ai_kernel.tick;
        check(SceneVehicle(), SceneTarget());
        return run;
    }

    TempDataDir dir;
    ShippedTuning tuning{dir};
};

TEST_F(SiegeScenes, EachEngineReachesItsEndAndASecondRunTellsTheSameStory) {
    const struct {
        const char* scene;
        int ticks;
        const char* event;  // the line that tells the end
        std::function<void(const CAIVehicle*, const CAIBuilding*)> check;
    } cases[] = {
        {"siege-catapult", 20 * 600, "collapse",
         [](const CAIVehicle* v, const CAIBuilding* post) {
             ASSERT_NE(v, nullptr);
             ASSERT_NE(post, nullptr);
             EXPECT_NE(post->Condition(), ARTEFACT_ALIVE);
             EXPECT_EQ(v->crewCount, 4);
         }},
        {"siege-ram", 20 * 900, "opened",
         [](const CAIVehicle* v, const CAIBuilding* gate) {
             ASSERT_NE(v, nullptr);
             ASSERT_NE(gate, nullptr);
             EXPECT_NE(gate->Condition(), ARTEFACT_ALIVE);
             EXPECT_TRUE(aiSiege_GroundOpen(gate));
         }},
        {"siege-tower", 20 * 300, "docked",
         [](const CAIVehicle* v, const CAIBuilding* tower) {
             ASSERT_NE(v, nullptr);
             ASSERT_NE(tower, nullptr);
             ASSERT_GT(v->floorTileCount, kSiegeTowerDockTile);
             // The docking tile and the building's tile lead onto each other.
             const FloorTile& dock = v->floorTiles[kSiegeTowerDockTile];
             const FloorTile* across = dock.links[0];
             ASSERT_NE(across, nullptr);
             EXPECT_EQ(across->owner, tower);
             bool back = false;
             for (const FloorTile* l : across->links) back |= l == &dock;
             EXPECT_TRUE(back);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const Run first = RunScene(c.scene, 7, c.ticks, c.check);
        EXPECT_TRUE(first.done) << "not over by tick " << first.endTick << "\n" << first.told.substr(
            first.told.size() > 3000 ? first.told.size() - 3000 : 0);
        EXPECT_NE(first.told.find(std::string("\t") + c.event), std::string::npos);
        EXPECT_NE(first.told.find("mounted\tcrew=4"), std::string::npos);
        const Run second = RunScene(c.scene, 7, c.ticks, [](const CAIVehicle*, const CAIBuilding*) {});
        EXPECT_EQ(second.endTick, first.endTick);
        EXPECT_TRUE(second.told == first.told);
    }
}

TEST_F(SiegeScenes, TheCatapultAimsBeforeEveryShot) {
    const Run run = RunScene("siege-catapult", 7, 20 * 600, [](const CAIVehicle*, const CAIBuilding*) {});
    const size_t shot = run.told.find("\tshot\t");
    ASSERT_NE(shot, std::string::npos) << run.told.substr(0, 2000);
    int32_t elevation = -1;
    float speed = 0.0f, distance = 0.0f;
    const std::string line = run.told.substr(shot, run.told.find('\n', shot) - shot);
    ASSERT_EQ(std::sscanf(line.c_str(), "\tshot\tdistance=%f\theight=%*f\televation=%d\tspeed=%f", &distance,
                          &elevation, &speed),
              3)
        << line;
    // 45 to 70 whole degrees of a 4096-step turn, 5.0 to 10.0.
    EXPECT_GE(elevation, 512);
    EXPECT_LE(elevation, 796);
    EXPECT_GE(speed, 5.0f);
    EXPECT_LE(speed, 10.0f);
    EXPECT_GT(distance, 0.0f);
}

}  // namespace
