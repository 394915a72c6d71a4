// route_find_bench.cpp -- the strategic route finder over campaign one: a
// cross-map army route (territory 39 in the west to territory 10 in the
// east) against a plain breadth-first walk of every cell of the same route
// grid, the work a search without costs, line or goal would do.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "kernel/kernel.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/start_positions.h"
#include "tools/databuild/campaign_map.h"

namespace {

struct RouteWorld {
    RouteWorld() : kernel(16u << 20, kKernelAnyBase) {
        previous = kernel_SetGlobal(&kernel);
        kernel.SetState(STATE_STRATEGIC);
        route_Register();
        campaignMap_Generate(0, &map);
        screenLink_Reset();
        gScreenLink.mapWidth = map.width;
        gScreenLink.mapHeight = map.height;
        gScreenLink.mapLayers[MAP_LAYER_HEIGHT] = map.heights.data();
        route_InitCampaign();
    }
    ~RouteWorld() {
        route_FreeTables();
        screenLink_Reset();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    CKernel* previous = nullptr;
    CampaignMap map;
};

constexpr int kFrom = 39, kTo = 10;

void BM_RouteFindCampaignOneArmy(benchmark::State& state) {
    RouteWorld world;
    const loc_StartCell a = kLocStartPositions[kFrom - 1], b = kLocStartPositions[kTo - 1];
    for (auto _ : state) {
        // Each search runs whole: a kept answer would time the lookup.
        route_ForgetKeptRoutes();
        route_path* path = route_Find(a.x, a.y, b.x, b.y, route_ArmyStepCost);
        if (!path) state.SkipWithError("no route");
        benchmark::DoNotOptimize(path);
        delete path;
    }
    state.counters["visited"] = gRoute.lastVisited;
}
BENCHMARK(BM_RouteFindCampaignOneArmy);

// The same search counted by the cells it expanded: what a cell costs it,
// its step cost, line value and bucket walk, beside a plain walk's cell.
void BM_RouteFindArmyPerCell(benchmark::State& state) {
    RouteWorld world;
    const loc_StartCell a = kLocStartPositions[kFrom - 1], b = kLocStartPositions[kTo - 1];
    int64_t cells = 0;
    for (auto _ : state) {
        route_ForgetKeptRoutes();
        route_path* path = route_Find(a.x, a.y, b.x, b.y, route_ArmyStepCost);
        if (!path) state.SkipWithError("no route");
        benchmark::DoNotOptimize(path);
        delete path;
        cells += gRoute.lastVisited;
    }
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_RouteFindArmyPerCell);

// Walks every cell of the grid once per iteration; the cells walked.
int64_t BreadthFirst(benchmark::State& state) {
    RouteWorld world;
    const int w = gRoute.width, h = gRoute.height;
    const size_t cells = size_t(w) * size_t(h);
    std::vector<uint32_t> queue(cells);
    const loc_StartCell a = kLocStartPositions[kFrom - 1];
    int64_t walked = 0;
    for (auto _ : state) {
        // Every cell of the grid once, marked closed in its own word as the
        // search marks the cells it expands, and cleared again after.
        route_cell* g = gRoute.grid;
        size_t head = 0, tail = 0;
        const uint32_t start = uint32_t(a.y * w + a.x);
        queue[tail++] = start;
        g[start].word |= ROUTE_CLOSED;
        while (head < tail) {
            const uint32_t c = queue[head++];
            const int x = int(c % uint32_t(w)), y = int(c / uint32_t(w));
            const uint32_t next[4] = {c - uint32_t(w), c + uint32_t(w), c + 1, c - 1};
            const bool inside[4] = {y > 0, y < h - 1, x < w - 1, x > 0};
            for (int k = 0; k < 4; ++k)
                if (inside[k] && (g[next[k]].word & ROUTE_COST_MASK) != ROUTE_CLOSED) {
                    g[next[k]].word |= ROUTE_CLOSED;
                    queue[tail++] = next[k];
                }
        }
        for (size_t i = 0; i < cells; ++i) g[i].word &= ~ROUTE_SEARCH_MASK;
        benchmark::DoNotOptimize(tail);
        walked += int64_t(tail);
    }
    return walked;
}
void BM_RouteGridBreadthFirst(benchmark::State& state) { BreadthFirst(state); }
BENCHMARK(BM_RouteGridBreadthFirst);

void BM_RouteBreadthFirstPerCell(benchmark::State& state) { state.SetItemsProcessed(BreadthFirst(state)); }
BENCHMARK(BM_RouteBreadthFirstPerCell);

}  // namespace
