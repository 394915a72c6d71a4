// Routes over the AI map: searches through the real request module, cost
// kinds 0 and 1, against a plain A* written here (binary heap, Manhattan
// distance, the same passages, flat costs) over the same start-goal pairs
// on the generated ground with seeded walls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <queue>
#include <utility>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "bench/ai_bench_world.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_map_search.h"
#include "ai/runtime/ai_map_walls.h"
#include "ai/runtime/ai_root.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "game/boot.h"
#include "kernel/kernel.h"

namespace {

constexpr int kPairs = 100;

void InstallTestGround() { ai3DGround_InstallTest(7); }

// The seeded test ground with its walls, the same every run.
struct RouteWorld : AIBenchWorld {
    RouteWorld() : AIBenchWorld(InstallTestGround) { aiMap_BuildTestWalls(7); }
};

struct Pair {
    int sx, sy, gx, gy;
};

// 100 pairs of dry cells, the same every run.
std::vector<Pair> Pairs() {
    std::vector<Pair> pairs;
    uint32_t s = 4242;
    auto next = [&s] {
        s = s * 1103515245u + 12345u;
        return static_cast<int>((s >> 16) & 255u);
    };
    auto dry = [](int x, int y) { return !(aiMap_CellAt(x, y)->flags & AIMAP_WATER); };
    while (static_cast<int>(pairs.size()) < kPairs) {
        const Pair p{next(), next(), next(), next()};
        if (dry(p.sx, p.sy) && dry(p.gx, p.gy) && (p.sx != p.gx || p.sy != p.gy)) pairs.push_back(p);
    }
    return pairs;
}

// Counts the answers and their points, and gives the points back.
class CBenchAsker : public CAIAgent {
public:
    void PathReady(float* points, int32_t count) override {
        ++answers;
        if (points) {
            cells += count;
            aiRoot_Free(points);
        }
    }
    int answers = 0;
    int64_t cells = 0;
};

struct ModuleRun {
    int64_t expansions = 0;
    int64_t cells = 0;
};

// Every pair through the request queue, ticked until all are answered.
ModuleRun RunModule(const std::vector<Pair>& pairs, int32_t kind, CBenchAsker* asker) {
    asker->answers = 0;
    asker->cells = 0;
    ModuleRun run;
    for (const Pair& p : pairs) {
        const float from[2] = {static_cast<float>(p.sx) + 0.5f, static_cast<float>(p.sy) + 0.5f};
        const float to[2] = {static_cast<float>(p.gx) + 0.5f, static_cast<float>(p.gy) + 0.5f};
        aiMap_RequestPath(asker, from, to, kind);
    }
    while (asker->answers < kPairs) {
        aiMap_ProcessPaths();
        run.expansions += kAiPathBudget - gAiSearch.budget;
    }
    run.cells = asker->cells;
    return run;
}

// The plain A*: costs 1 a step, Manhattan distance, a binary heap with
// stale entries skipped; per-search arrays stamped instead of cleared.
struct PlainAStar {
    std::vector<int32_t> g = std::vector<int32_t>(kAiMapCells);
    std::vector<uint32_t> seen = std::vector<uint32_t>(kAiMapCells);
    std::vector<uint32_t> closed = std::vector<uint32_t>(kAiMapCells);
    uint32_t stamp = 0;
    int64_t expansions = 0;

    // The path's cells, goal and start included; 0 when there is none.
    int32_t Search(const Pair& p) {
        ++stamp;
        const ai_map_cell* cells = aiMap_Cells();
        using Entry = std::pair<int32_t, uint32_t>;  // f, cell
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        const uint32_t start = static_cast<uint32_t>(p.sy * kAiMapSize + p.sx);
        const uint32_t goal = static_cast<uint32_t>(p.gy * kAiMapSize + p.gx);
        auto h = [&](uint32_t c) {
            return std::abs(static_cast<int32_t>(c & 255u) - p.gx) + std::abs(static_cast<int32_t>(c >> 8) - p.gy);
        };
        g[start] = 0;
        seen[start] = stamp;
        open.push({h(start), start});
        while (!open.empty()) {
            const uint32_t c = open.top().second;
            open.pop();
            if (closed[c] == stamp) continue;
            closed[c] = stamp;
            if (c == goal) return g[c] + 1;
            ++expansions;
            const uint32_t f = cells[c].flags;
            const std::pair<uint32_t, uint32_t> steps[4] = {{AIMAP_OPEN_YM, c - kAiMapSize},
                                                            {AIMAP_OPEN_YP, c + kAiMapSize},
                                                            {AIMAP_OPEN_XP, c + 1},
                                                            {AIMAP_OPEN_XM, c - 1}};
            for (const auto& [bit, n] : steps) {
                if (!(f & bit) || closed[n] == stamp) continue;
                const int32_t ng = g[c] + 1;
                if (seen[n] == stamp && g[n] <= ng) continue;
                seen[n] = stamp;
                g[n] = ng;
                open.push({ng + h(n), n});
            }
        }
        return 0;
    }
};

}  // namespace

static void BM_AiMapRouteSearch(benchmark::State& state) {
    RouteWorld world;
    const std::vector<Pair> pairs = Pairs();
    CBenchAsker* asker = new CBenchAsker();
    const int32_t kind = static_cast<int32_t>(state.range(0));
    ModuleRun total;
    for (auto _ : state) {
        const ModuleRun run = RunModule(pairs, kind, asker);
        total.expansions += run.expansions;
        total.cells += run.cells;
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
    state.counters["searches_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * kPairs),
                                                          benchmark::Counter::kIsRate);
    state.counters["expansions_per_search"] =
        static_cast<double>(total.expansions) / static_cast<double>(state.iterations() * kPairs);
    state.counters["cells_per_path"] =
        static_cast<double>(total.cells) / static_cast<double>(state.iterations() * kPairs);
}
BENCHMARK(BM_AiMapRouteSearch)->ArgName("kind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_PlainAStarRouteSearch(benchmark::State& state) {
    RouteWorld world;
    const std::vector<Pair> pairs = Pairs();
    PlainAStar astar;
    int64_t cells = 0;
    for (auto _ : state)
        for (const Pair& p : pairs) cells += astar.Search(p);
    const double searches = static_cast<double>(state.iterations() * kPairs);
    state.SetItemsProcessed(state.iterations() * kPairs);
    state.counters["searches_per_s"] = benchmark::Counter(searches, benchmark::Counter::kIsRate);
    state.counters["expansions_per_search"] = static_cast<double>(astar.expansions) / searches;
    // The module's flat-cost paths over the same pairs, against the shortest.
    CBenchAsker* asker = new CBenchAsker();
    const ModuleRun module = RunModule(pairs, 1, asker);
    state.counters["module_to_astar_length"] =
        static_cast<double>(module.cells) / (static_cast<double>(cells) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PlainAStarRouteSearch)->Unit(benchmark::kMillisecond);
