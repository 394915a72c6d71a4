// The terrain's height queries and the AI map build over our generated
// height map (bench/ratios.txt holds the bounds): the query on fine cells
// asked before (their corners kept) and the full walk a fine cell's first
// query makes, against the plain bilinear blend of the samples, in queries
// per second, and the sampling of all 65,536 AI cells as a battle's start
// makes it, with no corners kept.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine3d/ai3d_services.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_internal.h"
#include "kernel/crand.h"
#include "tools/databuild/terrain_gen.h"

namespace {

constexpr int kPoints = 4096;

// The generated map, read as the start-up reads it, in place of the kernel
// heap's block.
void LoadMap() {
    static std::vector<int32_t> map;
    if (map.empty()) {
        map.resize(size_t(kTerrainColumns) * kTerrainRows);
        const std::vector<uint8_t> image = terrainGen_Image();
        const char* error = nullptr;
        crand_Seed(3399824);
        terrain_ReadImage(image.data(), image.size(), map.data(), &error);
    }
    gTerrainMap = map.data();
    terrain_ForgetHeights();
    gTerrainAiReady = 0;
}

std::vector<float> Points() {
    std::vector<float> p(2 * kPoints);
    uint32_t s = 7;
    for (float& v : p) {
        s = s * 1103515245u + 12345u;
        v = 10000.0f + static_cast<float>((s >> 8) % 20000u) + static_cast<float>(s & 255u) / 256.0f;
    }
    return p;
}

void Queries(benchmark::State& state, int depth) {
    LoadMap();
    const std::vector<float> p = Points();
    for (auto _ : state)
        for (int i = 0; i < kPoints; ++i)
            benchmark::DoNotOptimize(terrain_HeightAtDepth(depth, p[size_t(2 * i)], p[size_t(2 * i + 1)]));
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void BM_TerrainHeightAt(benchmark::State& state) { Queries(state, 6); }
BENCHMARK(BM_TerrainHeightAt);

void BM_TerrainHeightAtDepth0(benchmark::State& state) { Queries(state, 0); }
BENCHMARK(BM_TerrainHeightAtDepth0);

void BM_TerrainHeightAtWalked(benchmark::State& state) {
    LoadMap();
    const std::vector<float> p = Points();
    for (auto _ : state)
        for (int i = 0; i < kPoints; ++i)
            benchmark::DoNotOptimize(terrain_WalkedHeightAt(6, p[size_t(2 * i)], p[size_t(2 * i + 1)]));
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}
BENCHMARK(BM_TerrainHeightAtWalked);

struct Cell {
    uint32_t cost;
    int32_t deviation;
    int32_t height;
    uint32_t flags;
    uint8_t rest[24];
};

void BM_TerrainBuildAiMaps(benchmark::State& state) {
    LoadMap();
    std::vector<Cell> cells(65536);
    void* pointer = cells.data();
    const Ai3dCellGrid grid{&pointer, sizeof(Cell), offsetof(Cell, height), offsetof(Cell, flags)};
    ai3D_SetCellGrid(&grid);
    ai3D_SetGround(terrain_HeightAt);
    ai3D_SetMapCentre(200000.0f, 200000.0f);
    for (auto _ : state) {
        terrain_ForgetHeights();
        terrain_BuildAiMaps();
        benchmark::DoNotOptimize(cells.data());
    }
    ai3D_SetGround(nullptr);
    ai3D_SetCellGrid(nullptr);
    gTerrainAiReady = 0;
}
BENCHMARK(BM_TerrainBuildAiMaps)->Unit(benchmark::kMillisecond);

}  // namespace
