// The AI map: radius queries over the cells' lists against a scan of every
// artefact, and a whole grid build against writing its records.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "bench/ai_bench_world.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "game/boot.h"
#include "kernel/kernel.h"

namespace {

constexpr int kHumans = 400;

void InstallFlatGround() { ai3DGround_InstallFlat(10.0f); }

// A battle's AI with its map built over a flat ground, for one benchmark.
struct MapWorld : AIBenchWorld {
    MapWorld() : AIBenchWorld(InstallFlatGround) {}
};

// 400 enemy humans spread over a 64 x 64 field, the same every run.
std::vector<CAIArtefact*> Field() {
    std::vector<CAIArtefact*> humans;
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1103515245u + 12345u;
        return static_cast<float>((s >> 16) & 32767u) / 32768.0f * 64.0f;
    };
    for (int i = 0; i < kHumans; ++i) {
        CAIArtefact* a = new CAIArtefact();
        a->SetKind(ARTEFACT_HUMAN);
        a->state = (a->state & ~kArtefactRelationMask) | (4u << kArtefactRelationShift);
        const float x = 96.0f + next(), y = 96.0f + next();
        a->SetPositionXY(0, x, y);
        humans.push_back(a);
    }
    return humans;
}

}  // namespace

static void BM_AiMapCollectHumansNear(benchmark::State& state) {
    MapWorld world;
    const std::vector<CAIArtefact*> humans = Field();
    for (auto _ : state)
        for (CAIArtefact* a : humans) {
            const float p[2] = {a->x, a->y};
            benchmark::DoNotOptimize(aiMap_CollectHumansNear(p, 4.0f, a, 1));
        }
    state.SetItemsProcessed(state.iterations() * kHumans);
}
BENCHMARK(BM_AiMapCollectHumansNear);

// The same answers by looking at every human for every query.
static void BM_BruteForceHumansNear(benchmark::State& state) {
    MapWorld world;
    const std::vector<CAIArtefact*> humans = Field();
    for (auto _ : state)
        for (CAIArtefact* a : humans) {
            int32_t count = 0;
            for (CAIArtefact* b : humans) {
                if (b == a || b->Condition() != 0 || b->Kind() != ARTEFACT_HUMAN) continue;
                const float dx = b->x - a->x, dy = b->y - a->y, d2 = dx * dx + dy * dy;
                if (d2 < 16.0f && count < kAiNearRows - 1) gAiNear[count++] = ai_near_entry{b, dx, dy, d2};
            }
            gAiNear[count].artefact = nullptr;
            benchmark::DoNotOptimize(count);
        }
    state.SetItemsProcessed(state.iterations() * kHumans);
}
BENCHMARK(BM_BruteForceHumansNear);

static void BM_AiMapBuildGrid(benchmark::State& state) {
    MapWorld world;
    for (auto _ : state) {
        aiMap_BuildGrid(4000.0f, 4000.0f);
        benchmark::DoNotOptimize(aiMap_Cells()[1234].height);
    }
    state.SetItemsProcessed(state.iterations() * kAiMapCells);
}
BENCHMARK(BM_AiMapBuildGrid);

// Writing the 65,536 records and nothing else: the floor for a build.
static void BM_WriteGridRecords(benchmark::State& state) {
    MapWorld world;
    for (auto _ : state) {
        ai_map_cell* cells = aiMap_Cells();
        for (int i = 0; i < kAiMapCells; ++i)
            cells[i] = ai_map_cell{0, 0, i, 0x3Cu, 0, -1, nullptr, kAiMapNoCell, kAiMapNoCell};
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAiMapCells);
}
BENCHMARK(BM_WriteGridRecords);
