// Battle sites: the fortress of the default data placed on the flattest dry
// spot of a generated ground with its walls, pieces, levelling and
// smoothing, and a village of 40 buildings scattered and levelled, each
// beside a copy of the 256 x 256 cell heights (bench/ratios.txt holds the
// bounds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/world/ai_model.h"
#include "battle/battle_site.h"
#include "bench/ai_bench_world.h"
#include "engine3d/ai3d_grounds.h"
#include "testsupport/scratch_folder.h"
#include "tools/databuild/databuild_aimodels.h"

namespace {

void InstallTestGround() { ai3DGround_InstallTest(3); }

// A data folder of its own with the shipped model and stronghold
// definitions and the model files the builder makes of them, read once.
void LoadShippedModels() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    namespace fs = std::filesystem;
    static const ScratchFolder scratch("glen_site_bench");
    if (!scratch.Made()) abort();
    const char* folder = scratch.Path().c_str();
    fs::create_directories(fs::path(folder) / "common" / "data");
    fs::create_directories(fs::path(folder) / "corvelai" / "data");
    for (const auto& e : fs::directory_iterator(fs::path(GLEN_SOURCE_DIR) / "data" / "common" / "data"))
        fs::copy_file(e.path(), fs::path(folder) / "common" / "data" / e.path().filename());
    if (chdir(folder) != 0) abort();
    kernel_Create();
    boot_RegisterAll();
    ai_LoadModelTypes();
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED) continue;
        std::string name = r.name;
        for (char& c : name) c = char(tolower(static_cast<unsigned char>(c)));
        const std::vector<uint8_t> bytes = databuild_ModelFile(t, r);
        FILE* f = fopen(("corvelai/data/" + name + ".bin").c_str(), "wb");
        if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
        fclose(f);
    }
}

// Every model of the last site gone, the map rebuilt: the next site starts
// on untouched ground.
void ClearSite() {
    for (int i = 0; i < aiModel_Count(); ++i) delete aiModel_Get(i);
    aiModel_ResetTypes();
    ai_ResetStrongholds();
    aiMap_BuildGrid(4000.0f, 4000.0f);
    aiSetup_ResetSite();
    aiMath_SeedRandom(1.0f);
}

void BM_PlaceFortress(benchmark::State& state) {
    LoadShippedModels();
    AIBenchWorld world(InstallTestGround);
    const StrongholdType& s = gStrongholdTypes[STRONGHOLD_FORTRESS];
    std::vector<int32_t> types;
    for (int i = 0; i < s.placementCount; ++i) types.push_back(s.placements[i].modelType);
    for (auto _ : state) {
        state.PauseTiming();
        ClearSite();
        state.ResumeTiming();
        int32_t column = 0, row = 0;
        aiSetup_FindFlattestSpot(STRONGHOLD_FORTRESS, &column, &row);
        gBattleSite.kind = SITE_STRONGHOLD;
        gBattleSite.x = float(column);
        gBattleSite.z = float(row);
        gBattleSite.stronghold = STRONGHOLD_FORTRESS;
        benchmark::DoNotOptimize(aiSetup_BuildStronghold(types.data(), int32_t(types.size())));
    }
    ClearSite();
}
BENCHMARK(BM_PlaceFortress)->Unit(benchmark::kMillisecond);

void BM_PlaceVillage40(benchmark::State& state) {
    LoadShippedModels();
    AIBenchWorld world(InstallTestGround);
    std::vector<int32_t> kinds, types;
    for (int t = 1; t < kModelTypeCount; ++t)
        if (gModelTypes[t].object != MODEL_TYPE_UNDEFINED && gModelTypes[t].style <= 3) kinds.push_back(t);
    for (size_t i = 0; i < 40; ++i) types.push_back(kinds[i % kinds.size()]);
    int32_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearSite();
        gBattleSite.kind = SITE_VILLAGE;
        gBattleSite.x = gBattleSite.z = 128.0f;
        rand_Seed(gBattleSite.random, 16000000);
        state.ResumeTiming();
        placed = aiSetup_BuildVillage(types.data(), int32_t(types.size()));
        benchmark::DoNotOptimize(placed);
    }
    state.counters["placed"] = placed;
    ClearSite();
}
BENCHMARK(BM_PlaceVillage40)->Unit(benchmark::kMillisecond);

// The reference: every cell's height copied out once.
void BM_CopyCellHeights(benchmark::State& state) {
    AIBenchWorld world(InstallTestGround);
    std::vector<int32_t> heights(kAiMapCells);
    for (auto _ : state) {
        const ai_map_cell* cells = aiMap_Cells();
        for (int i = 0; i < kAiMapCells; ++i) heights[size_t(i)] = cells[i].height;
        benchmark::DoNotOptimize(heights.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyCellHeights)->Unit(benchmark::kMillisecond);

}  // namespace
