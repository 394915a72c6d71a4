// Line of sight over the AI map: one viewer cell's sight from the table of
// rays against a plain march along every segment of its disc, and an army
// of the local player marching over the generated ground with the sight
// rings applied every AI tick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_sight.h"
#include "bench/ai_bench_world.h"
#include "engine3d/ai3d_grounds.h"

namespace {

void InstallHills() { ai3DGround_InstallTest(7); }

struct HillWorld : AIBenchWorld {
    HillWorld() : AIBenchWorld(InstallHills) {}
};

// 64 viewer cells spread over the middle of the map, the same every run.
std::vector<std::pair<int, int>> Viewers() {
    std::vector<std::pair<int, int>> v;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) v.push_back({24 + i * 28, 24 + j * 28});
    return v;
}

// The reference: for every disc cell, walk the segment from the viewer's
// centre to the cell's centre in quarter cells over the interpolated ground;
// the cell is seen when its slope reaches the steepest slope before it, with
// the table's allowance of 0.512 on either side.
int NaiveVisibleCells(int vx, int vy) {
    const float ox = static_cast<float>(vx) + 0.5f, oy = static_cast<float>(vy) + 0.5f;
    const float eye = aiMap_GroundHeight(ox, oy);
    int seen = 1;
    for (int dy = -15; dy <= 15; ++dy)
        for (int dx = -15; dx <= 15; ++dx) {
            if ((dx == 0 && dy == 0) || dx * dx + dy * dy >= 256) continue;
            const float length = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            const int steps = static_cast<int>(std::ceil(length * 4.0f));
            float steepest = -1e30f;
            for (int s = 1; s < steps; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(steps);
                const float h = aiMap_GroundHeight(ox + t * static_cast<float>(dx), oy + t * static_cast<float>(dy));
                steepest = std::max(steepest, (h - eye - 0.512f) / (t * length));
            }
            const float end = aiMap_GroundHeight(ox + static_cast<float>(dx), oy + static_cast<float>(dy));
            seen += (end - eye + 0.512f) / length >= steepest;
        }
    return seen;
}

}  // namespace

static void BM_AiMapComputeVisibleCells(benchmark::State& state) {
    HillWorld world;
    const auto viewers = Viewers();
    int64_t seen = 0;
    for (auto _ : state)
        for (const auto& [x, y] : viewers) {
            aiMap_ComputeVisibleCells(x, y);
            seen += gAiVisibleCount;
        }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(viewers.size()));
    state.counters["seen_per_viewer"] =
        static_cast<double>(seen) / static_cast<double>(state.iterations() * static_cast<int64_t>(viewers.size()));
}
BENCHMARK(BM_AiMapComputeVisibleCells);

static void BM_AiMapNaiveLineOfSight(benchmark::State& state) {
    HillWorld world;
    const auto viewers = Viewers();
    int64_t seen = 0;
    for (auto _ : state)
        for (const auto& [x, y] : viewers) seen += NaiveVisibleCells(x, y);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(viewers.size()));
    state.counters["seen_per_viewer"] =
        static_cast<double>(seen) / static_cast<double>(state.iterations() * static_cast<int64_t>(viewers.size()));
}
BENCHMARK(BM_AiMapNaiveLineOfSight);

// 500 humans of the local player's side in five ranks march up the map,
// every one moving every tick, for 1,000 AI ticks of the map; the largest
// backlog of either ring is reported.  At the end they leave the grid, the
// rings drain, and every count must be back to explored (1) or untouched.
static void BM_AiMapFogMarch500(benchmark::State& state) {
    constexpr int kTroops = 500, kTicks = 1000;
    HillWorld world;
    int32_t largestBacklog = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CAIArtefact*> troops;
        for (int i = 0; i < kTroops; ++i) {
            CAIArtefact* a = new CAIArtefact();
            a->SetKind(ARTEFACT_HUMAN);
            a->state = (a->state & ~kArtefactRelationMask) | (1u << kArtefactRelationShift);
            a->SetPositionXY(0, 20.25f + static_cast<float>(i % 100) * 2.15f, 10.5f + static_cast<float>(i / 100) * 3.0f);
            troops.push_back(a);
        }
        state.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) {
            for (int i = 0; i < kTroops; ++i) {
                CAIArtefact* a = troops[static_cast<size_t>(i)];
                // Up the map at a fifth of a cell a tick, weaving sideways.
                const float weave = 0.08f * std::sin(static_cast<float>(t + 7 * i) * 0.05f);
                a->SetPositionXY(0, a->x + weave, a->y + 0.2f);
            }
            aiMap_Tick();
            largestBacklog = std::max({largestBacklog, aiMap_RingBacklog(1), aiMap_RingBacklog(0)});
        }
        ticks += kTicks;
        state.PauseTiming();
        for (CAIArtefact* a : troops) {
            a->SetPositionXY(0, -5.0f, -5.0f);
            delete a;
        }
        while (aiMap_RingBacklog(1) || aiMap_RingBacklog(0)) aiMap_ProcessCellQueues();
        for (int i = 0; i < kAiMapCells; ++i)
            if (aiMap_Cells()[i].visibility > 1) {
                state.SkipWithError("a count was left above explored after every viewer left");
                return;
            }
        state.ResumeTiming();
    }
    state.counters["ticks_per_second"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["largest_backlog"] = static_cast<double>(largestBacklog);
}
BENCHMARK(BM_AiMapFogMarch500)->Unit(benchmark::kMillisecond)->Iterations(1);
