// worked_land_bench.cpp -- placing the land workers and herds of a location
// of 699 people (work radius 6) against one plain pass over every cell of
// the square around it that reads each cell's owner and land type: the
// least any placement must look at.  Every location's jobs are reallocated
// through this walk, the current one daily and often many times a day.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

namespace {

// The side of the map in cells and the stride of both layers: cell (x, y) sits at y * 64 + x. Both
// benchmarks build the same world from these constants, so their times compare like with like.
constexpr int kMap = 64;
constexpr int kCentre = 32;
constexpr float kPeople = 699.0f;

struct LandWorld {
    LandWorld() : kernel(4u << 20, kKernelAnyBase) {
        previous = kernel_SetGlobal(&kernel);
        strat_ResetState();
        screenLink_Reset();
        territories.assign(size_t(kMap * kMap), 1);
        land.resize(size_t(kMap * kMap));
        for (int y = 0; y < kMap; ++y)
            for (int x = 0; x < kMap; ++x) {
                // A fixed pattern of the values 0 to 10: a step in x adds 7 and a step in y adds
                // 2, modulo 11, so neighbouring cells differ. The centre gets (224 + 416) % 11 =
                // 2.
                land[size_t(y * kMap + x)] = uint8_t((x * 7 + y * 13) % 11);
                if (x < 29) territories[size_t(y * kMap + x)] = 2;  // a neighbour's land
            }
        gScreenLink.mapWidth = kMap;
        gScreenLink.mapHeight = kMap;
        // The link gets bare pointers into the vectors, so these must not grow or be reassigned
        // while the world lives.
        gScreenLink.mapLayers[MAP_LAYER_TERRITORY] = territories.data();
        gScreenLink.mapLayers[MAP_LAYER_RESOURCE] = land.data();
        location = new loc_eco("Bench", 0, 1, loc_Position{kCentre, kCentre, 1}, kPeople,
                               3 * kPeople, loc_TradeExperience{}, nullptr);
        loc_MakeCurrent(location);
        // The ten jobs add up to 699, the same as kPeople; keep the two in step.
        const int16_t jobs[JOB_COUNT] = {330, 60, 60, 60, 40, 20, 10, 19, 90, 10};
        std::memcpy(location->jobs, jobs, sizeof jobs);
        std::memcpy(startJobs, jobs, sizeof jobs);
        location->stock5 = 349.0f;
        location->stock6 = 699.0f;
        location->stock7 = 17.0f;
    }
    ~LandWorld() {
        // The body runs before the members are destroyed, so the state and the link are reset
        // while the kernel and the layers still exist.
        strat_ResetState();
        screenLink_Reset();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous = nullptr;
    std::vector<uint8_t> territories;
    std::vector<uint8_t> land;
    loc_eco* location = nullptr;
    int16_t startJobs[JOB_COUNT];
};

void BM_EcoAllocateWorkedLand699(benchmark::State& state) {
    LandWorld world;
    for (auto _ : state) {
        // Each pass starts from the same jobs, whatever the one before left in them.
        std::memcpy(world.location->jobs, world.startJobs, sizeof world.startJobs);
        eco_ZeroLandJobCaps();
        eco_TakeWorkersToPlace(world.location);
        eco_TakeHerdNeeds(world.location);
        eco_AllocateWorkedLand(world.location);
        benchmark::DoNotOptimize(world.location->landRing);
    }
}
BENCHMARK(BM_EcoAllocateWorkedLand699);

void BM_NaiveBoundingSquareScan699(benchmark::State& state) {
    LandWorld world;
    const int radius = num_TruncToInt(mapView_WorkRadius(world.location));
    for (auto _ : state) {
        int counts[16] = {};
        for (int y = kCentre - radius; y <= kCentre + radius; ++y)
            for (int x = kCentre - radius; x <= kCentre + radius; ++x) {
                if (x < 0 || y < 0 || x >= kMap || y >= kMap) continue;
                const int dx = x - kCentre, dy = y - kCentre;
                // With radius 6 the square has 169 cells and 113 pass this test; 17 of those lie
                // left of x = 29 on the neighbour's land, which leaves 96 to count.
                if (dx * dx + dy * dy > radius * radius) continue;
                const size_t cell = size_t(y * kMap + x);
                if (world.territories[cell] != 1) continue;
                ++counts[world.land[cell] & 15];
            }
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(BM_NaiveBoundingSquareScan699);

}  // namespace
