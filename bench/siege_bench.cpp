// Siege engines: the catapult's aim at its worst (no elevation reaches, so
// every whole degree from 45 to 70 is flown twice) against one flight's
// range, the unit it is made of.  The aim runs once per shot decision; the
// battle's tick is 50 ms.
#include <benchmark/benchmark.h>

#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_vehicle.h"
#include "bench/ai_bench_world.h"
#include "engine3d/ai3d_grounds.h"

namespace {

void InstallFlatGround() { ai3DGround_InstallFlat(0.0f); }

struct SiegeBenchWorld : AIBenchWorld {
    SiegeBenchWorld() : AIBenchWorld(InstallFlatGround) {
        ai_SetTicksPerSecond(20);
        aiVehicle_Init();
        catapult = new CAICatapult();
        catapult->x = 100.0f, catapult->y = 100.0f, catapult->groundHeight = 0.0f;
        target = new CAIArtefact();
        target->y = 100.0f, target->groundHeight = 0.0f, target->bodyHeight = 1.28f;
    }
    ~SiegeBenchWorld() { aiVehicle_Uninit(); }
    CAICatapult* catapult = nullptr;
    CAIArtefact* target = nullptr;
};

void BM_CatapultRange(benchmark::State& state) {
    SiegeBenchWorld w;
    float height = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(height);
        benchmark::DoNotOptimize(CAICatapult::Range(512, 10.0f, height));
    }
}
BENCHMARK(BM_CatapultRange);

void BM_CatapultComputeAimNothingReaches(benchmark::State& state) {
    SiegeBenchWorld w;
    w.target->x = 100.0f + 20.0f;  // beyond the farthest throw, about 13.1
    for (auto _ : state) benchmark::DoNotOptimize(w.catapult->ComputeAim(w.target));
}
BENCHMARK(BM_CatapultComputeAimNothingReaches);

}  // namespace
