// strat_decade_bench.cpp -- ten years of each campaign on the daily step,
// every invariant of the world checked after each day, run twice: straight
// through, and with the heap image saved midway and read back at another
// base in another kernel, with everything outside the heap as a new process
// finds it and the days' state a saved game carries put back.  Both runs
// must end with the same world, byte for byte; a broken invariant or a
// difference ends the benchmark with its error.  Under the sanitizers the
// decade is three weeks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "ai/runtime/ai_object.h"
#include "bench/campaign_year.h"
#include "kernel/crand.h"
#include "kernel/random.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/run_state.h"
#include "kernel/asan.h"

namespace {

#if GLEN_ASAN
constexpr int kDecadeDays = 21;
#else
constexpr int kDecadeDays = 3650;
#endif

// A kernel of its own, with the strategic game's pointers registered in it.
struct OwnKernel {
    OwnKernel() : kernel(new CKernel(kKernelHeapSize, kKernelAnyBase)), previous(kernel_SetGlobal(kernel)) {
        campaignYear_RegisterStrategic();
        kernel->EnterState(STATE_STRATEGIC);
    }
    ~OwnKernel() {
        kernel_SetGlobal(previous);
        delete kernel;
    }
    OwnKernel(const OwnKernel&) = delete;
    OwnKernel& operator=(const OwnKernel&) = delete;
    CKernel* kernel;
    CKernel* previous;
};

// The days from `from` to `to`; the fault's text, or "" when all held.
std::string RunDays(int from, int to) {
    for (int d = from; d < to; ++d) {
        dayRun_Totals totals;
        dayRun_Fault fault;
        if (!dayRun_Day(&totals, &fault)) return dayRun_Describe(fault);
    }
    return "";
}

void EndCampaign() {
    dayRun_Stop();
    dad_CloseArchive();
    screenLink_Reset();
    strat_ResetState();
}

// The decade straight through; its world's bytes, or the fault.
bool Straight(int campaign, std::string* bytes, std::string* error) {
    OwnKernel own;
    dad_Init();
    dad_OpenArchive();
    dayRun_Start(campaign);
    *error = RunDays(0, kDecadeDays);
    if (error->empty()) *bytes = dayRun_StoresBytes();
    EndCampaign();
    return error->empty();
}

// The decade with its image saved midway and loaded as a new process would.
bool Reloaded(int campaign, std::string* bytes, std::string* error) {
    OwnKernel first;
    dad_Init();
    dad_OpenArchive();
    dayRun_Start(campaign);
    *error = RunDays(0, kDecadeDays / 2);
    if (!error->empty()) {
        EndCampaign();
        return false;
    }
    strat_RunState run;
    strat_CaptureRunState(&run);
    const std::string image = "decade_midway.img";
    if (!first.kernel->SaveHeap(image.c_str())) {
        *error = "the heap image cannot be written";
        EndCampaign();
        return false;
    }
    {
        // The first kernel stays mapped: the second cannot have its base.
        OwnKernel second;
        const bool loaded = second.kernel->LoadHeap(image.c_str()) != 0;
        dayRun_NewProcessState();
        if (!loaded || !strat_ApplyRunState(run) || !route_Resume()) {
            *error = "the heap image cannot be loaded";
        } else {
            *error = RunDays(kDecadeDays / 2, kDecadeDays);
            if (error->empty()) *bytes = dayRun_StoresBytes();
        }
        EndCampaign();
        // The first kernel's campaign went with the image: it is not freed
        // a second time.
        first.kernel->Reset();
    }
    return error->empty();
}

void BM_StratDecade(benchmark::State& state) {
    const int campaign = int(state.range(0));
    if (!campaignYear_BuildData()) {
        state.SkipWithError("cannot build the data set");
        return;
    }
    for (auto _ : state) {
        std::string straight, reloaded, error;
        const CampaignYearClock::time_point start = CampaignYearClock::now();
        if (!Straight(campaign, &straight, &error)) {
            state.SkipWithError(("straight run: invariant broken: " + error).c_str());
            return;
        }
        const double seconds = std::chrono::duration<double>(CampaignYearClock::now() - start).count();
        if (!Reloaded(campaign, &reloaded, &error)) {
            state.SkipWithError(("reloaded run: " + error).c_str());
            return;
        }
        if (reloaded != straight) {
            state.SkipWithError("the reloaded run's world differs from the straight one's");
            return;
        }
        state.counters["days"] = kDecadeDays;
        state.counters["ms_per_day"] = seconds * 1000.0 / kDecadeDays;
    }
}
BENCHMARK(BM_StratDecade)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
