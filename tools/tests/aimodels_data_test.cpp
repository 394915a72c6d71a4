// Tests of the AI model data files the builder makes: one for every model
// type, the same bytes every build, geometry the program's queries expect,
// typed in a battle world whose buildings close their ground and burn down.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_data.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "kernel/path.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild_aimodels.h"
#include "tools/tests/tool_run.h"

namespace {

// Builds the model files once for the whole suite and lets the tests read them back from one
// shared folder. The first test compares the files with a second build in memory and checks the
// decoded geometry. The second puts the models into a live map, where a building must shut its
// ground and open it again once burnt down. The third runs the dump and picture commands on a good
// file and on a shortened one. The folder and the build result are static, so SetUp can stop a
// test when the build failed.
class AiModelData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gDir = new TempDataDir();
        DataBuild build;
        build.outDir = gDir->Path();
        build.sourceDir = std::string(GLEN_SOURCE_DIR) + "/data";
        std::string error;
        // The models are built only if the sources succeeded, so the error text belongs to the
        // step that failed.
        gBuilt = databuild_Sources(build, &error) && databuild_AiModels(build, &error);
        EXPECT_TRUE(gBuilt) << error;
    }
    static void TearDownTestSuite() {
        delete gDir;
        gDir = nullptr;
    }
    void SetUp() override {
        // A failed build ends the test here, before it looks for files that may not exist.
        ASSERT_TRUE(gBuilt);
        ai_LoadModelTypes();
    }
    static std::string FileOf(int type) {
        // The path is written with backslashes, as the program names its data, and HostPath turns
        // it into one the test can open.
        return gDir->HostPath((std::string("CorvelAI\\Data\\") + gModelTypes[type].name + ".bin").c_str());
    }
    static AIModelData Read(int type) {
        const std::string bytes = Slurp(FileOf(type));
        AIModelData d;
        char reason[128];
        // A file that does not decode is reported with its reason, but the function still returns,
        // so the caller's checks run on whatever was filled in.
        EXPECT_TRUE(aiModelFile_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 4096, 4096, &d,
                                       reason, sizeof reason))
            << gModelTypes[type].name << ": " << reason;
        return d;
    }
    static inline TempDataDir* gDir = nullptr;
    static inline bool gBuilt = false;
};

// Tests the point against the four edges in x and y only; height plays no part. It must lie on the
// right of each edge or on it, which holds inside a tile whose corners run clockwise. For an edge
// from 0, 0 to 0, 1 the point 1, 0 gives 1 against 0 and passes.
bool PointInTile(const AIModelTile& t, const float* p) {
    for (int k = 0; k < 4; ++k) {
        const float* a = t.corners[k];
        const float* b = t.corners[(k + 1) & 3];
        if ((b[1] - a[1]) * (p[0] - a[0]) < (p[1] - a[1]) * (b[0] - a[0])) return false;
    }
    return true;
}

TEST_F(AiModelData, EveryTypeHasItsFileTheSameEveryBuildAndShapedForTheQueries) {
    int files = 0;
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED) continue;
        ++files;
        // Built again in memory from the same record, to be compared byte for byte with the file
        // on disk.
        const std::vector<uint8_t> again = databuild_ModelFile(t, r);
        EXPECT_EQ(Slurp(FileOf(t)), std::string(again.begin(), again.end())) << r.name;
        const AIModelData d = Read(t);
        EXPECT_NEAR(d.outlineMax[0] - d.outlineMin[0], r.width, 1e-5f) << r.name;  // width along x
        EXPECT_NEAR(d.outlineMax[1] - d.outlineMin[1], r.depth, 1e-5f) << r.name;
        for (size_t i = 0; i < d.outline.size(); ++i) {
            const OutlineVertex& a = d.outline[i];
            const OutlineVertex& b = d.outline[(i + 1) % d.outline.size()];
            // The cross product is negative for a right turn: 0, 1 followed by 1, 0 gives 0 x 0 -
            // 1 x 1 = -1. The remainder above joins the last entry to the first, so the closing
            // corner is checked too.
            EXPECT_LT(a.dx * b.dy - a.dy * b.dx, 0.0f) << r.name << " turns clockwise";
        }
        for (size_t i = 0; i < d.tiles.size(); ++i) {
            // This checks the corner order as well, since a tile running the other way would have
            // its centre on the wrong side of its edges.
            EXPECT_TRUE(PointInTile(d.tiles[i], d.tiles[i].centre)) << r.name << " tile " << i << " runs clockwise";
            // Door tiles come first in the list, and their first two corners must lie below zero
            // in height.
            if (i < d.doorCount) {
                EXPECT_LT(d.tiles[i].corners[0][2], 0.0f);
                EXPECT_LT(d.tiles[i].corners[1][2], 0.0f);
            }
        }
        // Styles 6 and 7 are the vehicles, which need tiles but no door. Style 5 is held to
        // neither rule; the rest need a door and at least one tile besides.
        if (r.style == 6 || r.style == 7) {
            EXPECT_GE(d.tiles.size(), t == 81 ? 8u : 4u) << r.name;
        } else if (r.style != 5) {
            EXPECT_GE(d.doorCount, 1u) << r.name;
            EXPECT_GT(d.tiles.size(), d.doorCount) << r.name;
        }
    }
    // Guards against a table that came up short, which the loop alone would pass over in silence.
    EXPECT_EQ(files, 81);
}

TEST_F(AiModelData, ABattleWorldTypesEveryModelClosesTheGroundAndBurnsABuildingDown) {
    AIWorldScope world;
    aiMap_Init();
    ai3DGround_InstallFlat(0.0f);
    aiMap_BuildGrid(4000.0f, 4000.0f);
    aiStat_GlobalHitMultiplier.value = 1.0f;
    aiModel_ResetTypes();
    CAIBuilding* burning = nullptr;
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED) continue;
        const bool vehicle = r.style == 6 || r.style == 7;
        CAIModel* m = vehicle ? new CAIModel() : new CAIBuilding();
        m->SetKind(vehicle ? ARTEFACT_VEHICLE : ARTEFACT_MODEL);
        // Lays the models out nine to a row, 20 cells apart. Type 47 has remainder 2 and quotient
        // 5, so it is placed at 60, 120.
        const float p[2] = {20.0f + float(t % 9) * 20.0f, 20.0f + float(t / 9) * 20.0f};
        m->SetPosition(p, 0);
        m->Model(t);
        EXPECT_GE(m->outlineCount, 4) << r.name;
        // The cast is valid because whatever is not a vehicle was created as a CAIBuilding above.
        if (!vehicle) static_cast<CAIBuilding*>(m)->MarkFootprint();
        if (t == 47) burning = static_cast<CAIBuilding*>(m);
    }
    ASSERT_NE(burning, nullptr);
    const int cx = int(burning->x), cy = int(burning->y);
    const uint32_t open = AIMAP_OPEN_YM | AIMAP_OPEN_YP | AIMAP_OPEN_XP | AIMAP_OPEN_XM;
    // At least one of the four passages must be shut under the standing building.
    EXPECT_NE(aiMap_CellAt(cx, cy)->flags & open, open);
    burning->buildingFlags |= BUILDING_BURNING;
    ai_kernel.ticksPerSecond = 20;
    // The limit keeps the test from hanging if the fire never ends: 10000 updates of 2 ticks are
    // 20000 ticks, or 1000 seconds at 20 a second.
    for (int i = 0; i < 10000 && burning->Condition() == ARTEFACT_ALIVE; ++i) {
        ai_kernel.tick += 2;
        burning->Update();
    }
    EXPECT_NE(burning->Condition(), ARTEFACT_ALIVE);
    // Once the building is gone, all four passages must be open again.
    EXPECT_EQ(aiMap_CellAt(cx, cy)->flags & open, open);
    // The map, the model calls and the fake engine are global, so they are put back for the tests
    // that follow.
    aiMap_End();
    aiModel_InstallCalls(nullptr);
    ai3DFake_Reset();
}

TEST_F(AiModelData, TheToolDumpsAFileAndRefusesADamagedOne) {
    std::string out;
    const int type = 1;
    ASSERT_EQ(RunTool("aimodel dump '" + FileOf(type) + "'", &out), 0) << out;
    EXPECT_NE(out.find("outline 4"), std::string::npos) << out;
    EXPECT_NE(out.find("doors 1"), std::string::npos) << out;
    EXPECT_NE(out.find("door 0: point"), std::string::npos) << out;
    const std::string damaged = gDir->HostPath("damaged.bin");
    std::string bytes = Slurp(FileOf(type));
    // Cutting three bytes off the end leaves the counts in the file promising more data than is
    // there.
    bytes.resize(bytes.size() - 3);
    FILE* f = fopen(damaged.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    EXPECT_EQ(RunTool("aimodel dump '" + damaged + "'", &out), 1);
    EXPECT_NE(out.find("its size does not match its counts"), std::string::npos) << out;
    const std::string png = gDir->HostPath("hut.png");
    ASSERT_EQ(RunTool("aimodel png '" + FileOf(type) + "' '" + png + "'", &out), 0) << out;
    EXPECT_GT(Slurp(png).size(), 100u);
}

}  // namespace
