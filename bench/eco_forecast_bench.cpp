// eco_forecast_bench.cpp -- a year's forecast of a 699-person location with
// an update period of 1 (365 steps) against 365 days of that location's
// daily work (herds, land, crafts and food with its building, craft caps).
// The workers screen re-runs the forecast whenever a slider moves, and the
// workforce search re-runs it for every count it tries, so a forecast must
// cost no more than a couple of years of the days it replays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_horizon.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/eco_production.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/territory.h"

namespace {

// Both timed loops use one fixture, which builds a small simulation in the program's globals: a
// private heap, a 64 x 64 map, and one location with jobs, stocks and three buildings. Each
// benchmark makes its own fixture, so neither starts from stores the other has used up. The
// forecast loop makes a single refresh call per iteration, while the daily loop goes back to a
// saved start and steps the work and the calendar itself. Because the state is global, two
// fixtures must not be alive at once.
constexpr int kMap = 64;
constexpr int kCentre = 32;
constexpr float kPeople = 699.0f;
constexpr int kHouse = 5;

struct ForecastWorld {
    ForecastWorld() : kernel(4u << 20, kKernelAnyBase) {
        // The private heap becomes the global one before the resets and allocations below; the old
        // one is kept for the destructor.
        previous = kernel_SetGlobal(&kernel);
        strat_ResetState();
        screenLink_Reset();
        loc_InitTroopTypes();
        gStrat.graphHorizon = 365;
        eco_SetForecastHorizon(365);
        gCalendar.dayOfYear = 180.4f;
        gStrat.buildingTypes[kHouse] = {BCAT_1, 400, 30, 20, 0, 10, 0, 0};
        territories.assign(size_t(kMap * kMap), 1);
        land.resize(size_t(kMap * kMap));
        // Spreads the values 0 to 10 over the cells: x = 1, y = 1 gives 20 % 11 = 9.
        for (int y = 0; y < kMap; ++y)
            for (int x = 0; x < kMap; ++x) land[size_t(y * kMap + x)] = uint8_t((x * 7 + y * 13) % 11);
        gScreenLink.mapWidth = kMap;
        gScreenLink.mapHeight = kMap;
        // The link borrows the vectors' storage, so neither may be resized while the fixture
        // lives.
        gScreenLink.mapLayers[MAP_LAYER_TERRITORY] = territories.data();
        gScreenLink.mapLayers[MAP_LAYER_RESOURCE] = land.data();
        location = new loc_eco("Bench", 0, 1, loc_Position{kCentre, kCentre, 1}, kPeople,
                               3 * kPeople, loc_TradeExperience{0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
                               nullptr);
        loc_MakeCurrent(location);
        // The counts add up to 699, matching kPeople; change one and another must make up the
        // difference.
        const int16_t jobs[JOB_COUNT] = {330, 60, 60, 60, 40, 20, 10, 19, 90, 10};
        std::memcpy(location->jobs, jobs, sizeof jobs);
        location->stock5 = 349.0f;
        location->stock6 = 699.0f;
        location->stock7 = 17.0f;
        location->armourerItem = 2;
        location->jewellerProduct = 1;
        for (int g = 0; g < GOODS_PRODUCED_COUNT; ++g)
            if (g < 5 || g > 7) *loc_StockField(location, g) += 500.0f;
        // Summed after the top-up above, or the total would miss the 500 added to each of these
        // stocks.
        location->foodTotal =
            location->stock17 + location->stock18 + location->stock19 + location->stock20;
        eco_ZeroLandJobCaps();
        eco_TakeWorkersToPlace(location);
        eco_TakeHerdNeeds(location);
        eco_AllocateWorkedLand(location);
        for (int i = 0; i < 3; ++i) new loc_building(kHouse, location->buildingRing, 0);
        // Saved last, so that Restore goes back to the jobs and stores as the land allocation left
        // them, not to the raw figures above.
        for (int g = 0; g < GOODS_COUNT; ++g) stores[g] = *loc_StockField(location, g);
        std::memcpy(startJobs, location->jobs, sizeof startJobs);
        foodTotal = location->foodTotal;
    }
    ~ForecastWorld() {
        strat_ResetState();
        screenLink_Reset();
        // Put back before the kernel member is destroyed, or the global would point at a dead
        // heap.
        kernel_SetGlobal(previous);
    }
    void Restore() {
        for (int g = 0; g < GOODS_COUNT; ++g) *loc_StockField(location, g) = stores[g];
        std::memcpy(location->jobs, startJobs, sizeof startJobs);
        location->foodTotal = foodTotal;
        gCalendar.dayOfYear = 180.4f;
    }
    CKernel kernel;
    CKernel* previous = nullptr;
    std::vector<uint8_t> territories;
    std::vector<uint8_t> land;
    loc_eco* location = nullptr;
    float stores[GOODS_COUNT];
    int16_t startJobs[JOB_COUNT];
    float foodTotal = 0.0f;
};

void BM_EcoRunForecast699Period1(benchmark::State& state) {
    ForecastWorld world;
    world.location->updatePeriod = 1;
    for (auto _ : state) {
        eco_RefreshForecast(world.location);
        benchmark::DoNotOptimize(gEcoForecast.running);
    }
}
BENCHMARK(BM_EcoRunForecast699Period1);

void BM_EcoDailyWork699x365(benchmark::State& state) {
    ForecastWorld world;
    for (auto _ : state) {
        // Restoring is kept off the clock; without it each year would start from the stores the
        // last one left.
        state.PauseTiming();
        world.Restore();
        state.ResumeTiming();
        for (int day = 0; day < 365; ++day) {
            eco_DailyHerds(world.location);
            eco_DailyLandProduction(world.location);
            eco_DailyCraftsAndFood(world.location);
            eco_CapCraftJobs(world.location, 1);
            // From 180.4 the day reaches 365.4 after 185 steps, then wraps to 0.4, keeping the
            // fraction.
            gCalendar.dayOfYear = gCalendar.dayOfYear >= 365.0f ? 0.4f : gCalendar.dayOfYear + 1.0f;
        }
        benchmark::DoNotOptimize(world.location->foodTotal);
    }
}
BENCHMARK(BM_EcoDailyWork699x365);

}  // namespace
