// Perception memory: one side's mneme set of 416 soldiers in units of up to
// 25 stepped call by call (the mean call, and whole passes with their worst
// call), against a loop that reads each member's position once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_mneme_set.h"
#include "bench/ai_bench_world.h"
#include "engine3d/ai3d_grounds.h"

namespace {

constexpr int kSoldiers = 416;
constexpr int kUnitSize = 25;

class CBenchUnitSoldier : public CAIActor {
    AI_CLASS(CBenchUnitSoldier, CAIActor)
public:
    CBenchUnitSoldier() {
        SetKind(ARTEFACT_HUMAN);
        state |= kArtefactHumanBit;
        radius = 0.25f;
    }
    float GetRating() const override { return 1.0f; }
    int32_t GetGroupId() const override { return unit; }
    int32_t GetGroupSize() const override { return kUnitSize; }
    int32_t unit = -1;
};

void RegisterClasses() {
    static bool done = false;
    if (!done) CBenchUnitSoldier::RegisterClass();
    done = true;
}

void InstallFlatGround() { ai3DGround_InstallFlat(10.0f); }

// Seventeen units over a 120 x 120 field, the same every run: each stands
// in a block five soldiers wide and 0.3 apart, every third one parted in
// two blocks 10 apart, so that every pass merges and splits those again.
// (Blocks that a pass splits into pieces of their own make a little
// differently cut pieces each pass, and groups for them pile up; the pass
// would then grow from one run to the next.)
struct MnemeWorld : AIBenchWorld {
    MnemeWorld() : AIBenchWorld(InstallFlatGround, RegisterClasses) {
        set = new CAIMnemeSet();
        uint32_t s = 2024;
        auto next = [&s](float range) {
            s = s * 1103515245u + 12345u;
            return static_cast<float>((s >> 16) & 32767u) / 32768.0f * range;
        };
        for (int i = 0; i < kSoldiers; ++i) {
            auto* a = new CBenchUnitSoldier();
            a->owner = 0;
            a->unit = i / kUnitSize;
            const int k = i % kUnitSize;
            const float ux = 10.0f + float(a->unit % 5) * 25.0f, uy = 10.0f + float(a->unit / 5) * 25.0f;
            a->x = ux + float(k % 5) * 0.3f + next(0.05f);
            a->y = uy + float(k / 5) * 0.3f + next(0.05f);
            if (a->unit % 3 == 2 && k >= kUnitSize / 2) a->x += 10.0f;
            soldiers.push_back(a);
            set->AddArtefact(a);
        }
        // Two passes: the groups exist and the mnemes have settled.
        for (int pass = 0; pass < 2; ++pass) Pass();
    }
    int Pass() {
        int calls = 0;
        do {
            set->Update();
            calls += 1;
        } while (set->setState != MNEMESET_RESTART);
        return calls;
    }
    CAIMnemeSet* set;
    std::vector<CAIActor*> soldiers;
};

}  // namespace

// One call of the set's stepping, passes running on end to end.
static void BM_MnemeSetCall416(benchmark::State& state) {
    MnemeWorld world;
    for (auto _ : state) benchmark::DoNotOptimize(world.set->Update());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MnemeSetCall416);

// One whole pass (restart, mnemes, groups, new groups, centre, counts),
// with its calls and its slowest call.  A loaded machine stretches some
// call of almost every pass now and then, so the slowest call is taken as
// that of the quietest pass, beside the slowest call met at all.
static void BM_MnemeSetPass416(benchmark::State& state) {
    MnemeWorld world;
    double quietest = 1e300, worstAny = 0.0;
    int64_t calls = 0;
    for (auto _ : state) {
        double worst = 0.0;
        do {
            const auto t0 = std::chrono::steady_clock::now();
            world.set->Update();
            const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, ns);
            calls += 1;
        } while (world.set->setState != MNEMESET_RESTART);
        quietest = std::min(quietest, worst);
        worstAny = std::max(worstAny, worst);
    }
    state.counters["calls_per_pass"] = double(calls) / double(state.iterations());
    state.counters["worst_call_ns"] = quietest;
    state.counters["worst_call_any_ns"] = worstAny;
}
BENCHMARK(BM_MnemeSetPass416);

// The least any step over the members could cost: each position read once.
static void BM_ReadMemberPositions416(benchmark::State& state) {
    MnemeWorld world;
    for (auto _ : state) {
        float sx = 0.0f, sy = 0.0f;
        for (const CAIActor* a : world.soldiers) {
            sx += a->x;
            sy += a->y;
        }
        benchmark::DoNotOptimize(sx);
        benchmark::DoNotOptimize(sy);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadMemberPositions416);
