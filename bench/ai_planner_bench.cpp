// The strategy planner in a battle of 150 soldiers a side on the shipped
// tuning, the two bodies 12 units apart: its worst single call and a whole
// pass (restart to rest), against the rest of the simulation tick in the
// same run.  The planner's calls are timed by wrapping its Run (see
// bench/CMakeLists.txt), so the tick runs exactly as in a battle.  Each
// benchmark's run fights its own battle of three passes, so that every
// repetition measures anew: one call's worst is a single sample of the
// wall clock, which a repetition's preemption can spoil and the median of
// several leaves out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "bench/shipped_tuning.h"
#include "engine3d/ai3d_fake.h"

namespace {

constexpr int kPerSide = 150;
constexpr float kGap = 12.0f;
constexpr int kPasses = 3;

using Clock = std::chrono::steady_clock;

// What the wrapped Run adds up for the tick in progress.
double gRunSeconds = 0;
int gRunCalls = 0;

struct PlannerRun {
    double worstCall = 0;    // seconds
    int32_t worstState = -1; // the state the worst call started in
    int64_t worstTick = 0;
    double passTotal = 0;    // the planner's time over all passes
    double otherTotal = 0;   // the ticks' time without the planner's
    int64_t ticks = 0;
    int64_t workingCalls = 0;
};

PlannerRun Measure() {
    PlannerRun run;
    AIBattleConfig config;
    config.seed = 7;
    std::unique_ptr<CAIBattleHarness> h = bench_ShippedTuningHarness(config);
    ai_SetDrama(1);
    aiScene_Armies(*h, kPerSide, kGap);
    const CAIStrateejomat* planner = ai_kernel.planner;
    int passes = 0;
    for (int guard = 0; passes < kPasses && guard < 200000; ++guard) {
        const int32_t before = planner->pipelineState;
        // The recording 3D stand-in would keep every call of a long run.
        ai3DFake_BeginBattle();
        gRunSeconds = 0;
        gRunCalls = 0;
        const Clock::time_point start = Clock::now();
        h->Tick();
        const double tick = std::chrono::duration<double>(Clock::now() - start).count();
        run.otherTotal += tick - gRunSeconds;
        run.ticks += 1;
        const int32_t after = planner->pipelineState;
        if (after == kPlannerStopped) break;
        // A rest that does not end is not the planner's work.
        if (before == kPlannerResting && after == kPlannerResting) continue;
        run.passTotal += gRunSeconds;
        run.workingCalls += gRunCalls;
        if (gRunSeconds > run.worstCall) {
            run.worstCall = gRunSeconds;
            run.worstState = before;
            run.worstTick = run.ticks;
        }
        if (after == kPlannerResting) passes += 1;
    }
    run.passTotal /= std::max(passes, 1);
    h.reset();
    return run;
}

// Times the one iteration by what `pick` takes of a battle's run.
void Report(benchmark::State& state, double (*pick)(const PlannerRun&)) {
    const PlannerRun run = Measure();
    for (auto _ : state) state.SetIterationTime(pick(run));
    state.counters["ticks"] = double(run.ticks);
    state.counters["planner_calls_per_pass"] = double(run.workingCalls) / kPasses;
    state.counters["planner_worst_call_us"] = run.worstCall * 1e6;
    state.counters["worst_call_state"] = run.worstState;
    state.counters["worst_call_tick"] = double(run.worstTick);
    state.counters["tick_other_work_us"] = run.ticks ? run.otherTotal / double(run.ticks) * 1e6 : 0;
}

void BM_PlannerWorstCall300(benchmark::State& state) {
    Report(state, [](const PlannerRun& run) { return run.worstCall; });
}
void BM_PlannerWholePass300(benchmark::State& state) {
    Report(state, [](const PlannerRun& run) { return run.passTotal; });
}
void BM_BattleTickOtherWork300(benchmark::State& state) {
    Report(state, [](const PlannerRun& run) { return run.ticks ? run.otherTotal / double(run.ticks) : 0; });
}
BENCHMARK(BM_PlannerWorstCall300)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_PlannerWholePass300)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_BattleTickOtherWork300)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

}  // namespace

// The wrapped planner call of the tick (see bench/CMakeLists.txt).
extern "C" {
int32_t __real__ZN15CAIStrateejomat3RunEv(CAIStrateejomat* planner);
int32_t __wrap__ZN15CAIStrateejomat3RunEv(CAIStrateejomat* planner);
int32_t __wrap__ZN15CAIStrateejomat3RunEv(CAIStrateejomat* planner) {
    const Clock::time_point start = Clock::now();
    const int32_t state = __real__ZN15CAIStrateejomat3RunEv(planner);
    gRunSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    gRunCalls += 1;
    return state;
}
}
