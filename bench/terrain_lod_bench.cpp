// The level-of-detail grid's per-frame work over our generated height map
// (bench/ratios.txt holds the bounds): the ring scroll for a camera walking
// 0.1 units a frame, stepping one level-0 sample a frame and jumping so far
// that every level is made anew, each beside one copy of the whole grid; and
// the relinking of 400 moving characters beside a plain loop over their
// records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/instance3d.h"
#include "engine3d/model.h"
#include "engine3d/objdb.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_internal.h"
#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "tools/databuild/terrain_gen.h"

namespace {

constexpr float kX = 19000.0f, kZ = 21000.0f;
constexpr int kCharacters = 400;

// The generated map in place of the kernel heap's block, the pools, stand-in
// scenery models and a grid made round the walk's start.
class Ground {
public:
    Ground() {
        previousKernel = kernel_SetGlobal(&kernel);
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
        math3d_BuildSinTable();
        model_TakeLists();
        for (int i = 0; i < 4; ++i) mModel_list[kLodAsh + i] = &scenery[i];
        terrain_ClearLod();
        terrain_SetSeasonBands(400.0f);
        Scroll(kX, kZ);
    }
    ~Ground() {
        terrain_ClearLod();
        for (int i = 0; i < 4; ++i) mModel_list[kLodAsh + i] = nullptr;
        model_FreeLists();
        gTerrainMap = nullptr;
        kernel_SetGlobal(previousKernel);
    }
    static void Scroll(float x, float z) {
        const Vector3 camera{x, 120.0f, z};
        terrain_ScrollRings(&camera, kLodLevels);
    }

private:
    CKernel kernel;
    CKernel* previousKernel;
    Model scenery[4] = {};
};

// Back and forth over 2,000 units, so the walk never leaves the land.
float Along(int64_t frame, float step) {
    const int64_t period = static_cast<int64_t>(4000.0f / step);
    const int64_t f = frame % period, half = period / 2;
    return static_cast<float>(f < half ? f : period - f) * step;
}

void BM_TerrainScrollWalk(benchmark::State& state) {
    Ground ground;
    int64_t frame = 0;
    for (auto _ : state) {
        const float d = Along(frame++, 0.1f);
        Ground::Scroll(kX + d, kZ + 0.5f * d);
        benchmark::DoNotOptimize(gLodGrid[5][0][0].height);
    }
}
BENCHMARK(BM_TerrainScrollWalk);

void BM_TerrainScrollSampleStep(benchmark::State& state) {
    Ground ground;
    int64_t frame = 0;
    for (auto _ : state) {
        Ground::Scroll(kX + Along(frame++, 50.0f), kZ);
        benchmark::DoNotOptimize(gLodGrid[5][0][0].height);
    }
}
BENCHMARK(BM_TerrainScrollSampleStep);

void BM_TerrainScrollRebuild(benchmark::State& state) {
    Ground ground;
    int64_t frame = 0;
    for (auto _ : state) {
        Ground::Scroll(kX + ((frame++ & 1) ? 3000.0f : 0.0f), kZ);
        benchmark::DoNotOptimize(gLodGrid[5][0][0].height);
    }
}
BENCHMARK(BM_TerrainScrollRebuild);

void BM_TerrainLodGridCopy(benchmark::State& state) {
    static LodCell copy[kLodLevels][kLodRing][kLodRing];
    for (auto _ : state) {
        memcpy(copy, gLodGrid, sizeof copy);
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TerrainLodGridCopy);

// 400 characters in the finest windows, each moving 0.05 units a frame
// along its own heading.
class Crowd {
public:
    Crowd() {
        instances.resize(kCharacters);
        for (int n = 0; n < kCharacters; ++n) {
            Instance3D& i = instances[size_t(n)];
            i = Instance3D{};
            i.frame = gMath3dIdentity;
            instance_SetX(&i, kX - 20.0f + static_cast<float>(n % 20) * 2.0f);
            instance_SetZ(&i, kZ - 20.0f + static_cast<float>(n / 20) * 2.0f);
            dx[n] = 0.05f * math3d_Cos(n * 97);
            dz[n] = 0.05f * math3d_Sin(n * 97);
        }
    }
    std::vector<Instance3D> instances;
    float dx[kCharacters], dz[kCharacters];
};

void BM_TerrainPlaceObject400(benchmark::State& state) {
    Ground ground;
    Crowd crowd;
    int64_t frame = 0;
    for (auto _ : state) {
        // Out and back over 400 frames: 20 units at most from the start.
        const float sign = (frame++ / 400) % 2 ? -1.0f : 1.0f;
        for (int n = 0; n < kCharacters; ++n) {
            Instance3D* i = &crowd.instances[size_t(n)];
            const float x = instance_GetX(i) + sign * crowd.dx[n], z = instance_GetZ(i) + sign * crowd.dz[n];
            instance_SetX(i, x);
            instance_SetZ(i, z);
            terrain_PlaceObject(i, x, z, kLodLevels);
        }
        benchmark::DoNotOptimize(crowd.instances[0].frame.m[3][1]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_TerrainPlaceObject400);

void BM_TerrainPlaceLoopRecords400(benchmark::State& state) {
    Ground ground;
    Crowd crowd;
    int64_t frame = 0;
    for (auto _ : state) {
        const float sign = (frame++ / 400) % 2 ? -1.0f : 1.0f;
        for (int n = 0; n < kCharacters; ++n) {
            Instance3D* i = &crowd.instances[size_t(n)];
            const float x = instance_GetX(i) + sign * crowd.dx[n], z = instance_GetZ(i) + sign * crowd.dz[n];
            instance_SetX(i, x);
            instance_SetZ(i, z);
            instance_SetY(i, static_cast<float>(i->lodLevel));
        }
        benchmark::DoNotOptimize(crowd.instances[0].frame.m[3][1]);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
}
BENCHMARK(BM_TerrainPlaceLoopRecords400);

}  // namespace
