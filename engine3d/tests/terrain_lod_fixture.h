// terrain_lod_fixture.h -- a battle ground for the level-of-detail grid's
// tests: a generated height map in an archive, the terrain started on it,
// the model lists' pools, four stand-in scenery models and the bridge's
// records, so characters and buildings can stand on the grid.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/model.h"
#include "engine3d/objdb.h"
#include "engine3d/tex3df_write.h"
#include "engine3d/terrain.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"
#include "testsupport/test_env.h"
#include "tools/databuild/tga_writer.h"

namespace lodtest {

constexpr int kW = kTerrainColumns, kH = kTerrainRows;

// Image values (0 highest, 255 sea), rows top first as the map's rows.
struct Image {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kW) * kH, 255);
    void Set(int c, int r, uint8_t p) { pixels[size_t(r) * kW + size_t(c)] = p; }
    std::vector<uint8_t> Tga() const {
        uint32_t grey[256];
        for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
        return tga_WritePaletted(kW, kH, grey, pixels.data());
    }
};

// Rolling land everywhere from column 150 on, heights from about 4 to 80
// world units, crossing several bands; sea west of it, so the coast runs
// along x = 7500.
inline Image Coast() {
    Image image;
    for (int r = 0; r < kH; ++r)
        for (int c = 150; c < kW; ++c)
            image.Set(c, r, static_cast<uint8_t>(150 + (c * 37 + r * 91 + (c * r) % 17) % 100));
    return image;
}

inline std::string Texture() {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(TEX3DF_P8, 8, 8, 1, &info));
    std::vector<uint8_t> texels(info.dataSize, 5);
    info.data = texels.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    return std::string(file.begin(), file.end());
}

// The AI runtime's cell as the bridge reads it.
struct TestCell {
    uint32_t pathCost;
    int32_t deviation;
    int32_t height;
    uint32_t flags;
    uint8_t rest[24];
};

// A quad's list as values: model index (0-3 scenery, 4 other), local x, z.
using Item = std::tuple<int, float, float>;

class LodGround : public ::testing::Test {
protected:
    void SetUp() override {
        previous = kernel_SetGlobal(&kernel);
        kernel.SetState(STATE_BATTLE);
        math3d_BuildSinTable();
        ai3DFake_Leave();
        tex_ResetLoaded();
        objDb_ClearRecords();
        memset(mModel_list, 0, sizeof mModel_list);
        ai3D_ClearBridge();
        model_TakeLists();
        for (int i = 0; i < 4; ++i) mModel_list[kLodAsh + i] = &scenery[i];
        Start(Coast());
    }
    void TearDown() override {
        ai3D_SetCellGrid(nullptr);
        terrain_Free();
        terrain_ClearLod();
        dad_CloseArchive();
        ai3D_ClearBridge();
        objDb_ClearRecords();
        memset(mModel_list, 0, sizeof mModel_list);
        model_FreeLists();
        tex_ResetLoaded();
        kernel_SetGlobal(previous);
    }
    void Start(const Image& image) {
        const std::vector<uint8_t> tga = image.Tga();
        CDadBuilder builder;
        const std::string tex = Texture();
        builder.AddBytes("land\\land0.3df", tex.data(), tex.size());
        builder.AddBytes(kTerrainImagePath, tga.data(), tga.size());
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
        ASSERT_EQ(terrain_Init(), 1);
    }
    static void Scroll(float x, float z) {
        const Vector3 camera{x, 100.0f, z};
        terrain_ScrollRings(&camera, kLodLevels);
    }
    // Makes the grid anew round (x, z), as after a start-up.
    static void RebuildAt(float x, float z) {
        terrain_SetSeasonBands(400.0f);
        Scroll(x, z);
    }
    static LodCell& AtWindow(int level, int a, int b) {
        return gLodGrid[level][terrain_LodRingZ(level, b)][terrain_LodRingX(level, a)];
    }
    int ModelIndex(const Instance3D* instance) const {
        for (int i = 0; i < 4; ++i)
            if (instance->model == &scenery[i]) return i;
        return 4;
    }
    std::vector<Item> Items(const LodCell& cell) const {
        std::vector<Item> items;
        for (const CellObjectNode* n = cell.objects; n; n = n->next)
            items.emplace_back(ModelIndex(n->instance), n->localX, n->localZ);
        std::sort(items.begin(), items.end());
        return items;
    }
    // The AI cells handed to the bridge, centred so that the AI rectangle is
    // [x - 400, x + 400] x [z - 400, z + 400].
    void HandOverCells(float x, float z) {
        cells.assign(65536, TestCell{});
        cellsPointer = cells.data();
        const Ai3dCellGrid grid{&cellsPointer, sizeof(TestCell), offsetof(TestCell, height),
                                offsetof(TestCell, flags)};
        ai3D_SetCellGrid(&grid);
        ai3D_SetMapCentre(x * 10.0f, z * 10.0f);
    }
    TestCell& Cell(int x, int y) { return cells[size_t(y) * 256 + size_t(x)]; }
    // An object record of the type's first id, entered as if loaded.
    int Enter(int record, int modelId) {
        ObjectRecord* r = objDb_GetRecord(record);
        snprintf(r->name, sizeof r->name, "Object%d", record);
        r->defaultId = modelId;
        mModel_list[modelId] = &others[record];
        return record;
    }
    int Walker(float x, float z) {
        if (!objDb_GetRecord(0)->name[0]) Enter(0, 0);
        return ai3D_AddCharacter(0, 1.0f, objDb_GetRecord(0)->name, x, z, 0);
    }
    Instance3D* Building(float x, float z) {
        if (!objDb_GetRecord(256)->name[0]) Enter(256, 256);
        const int handle = ai3D_AddBuilding(0, 1.0f, 0, 256, 0.0f, x, z, 0);
        return ai3D_GetBuildingInstance(handle);
    }

    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel;
    CKernel* previous = nullptr;
    Model scenery[4] = {};
    Model others[kObjDbRecords] = {};
    std::vector<TestCell> cells;
    void* cellsPointer = nullptr;
};

}  // namespace lodtest
