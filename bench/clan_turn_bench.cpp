// clan_turn_bench.cpp -- the computer clans' daily turns over a year of
// campaign one (their army passes, recruiting, reviews and attack plans,
// their agents), as a share of that year on the daily step: the turn is
// wrapped through the day's call table and timed alone (bench/ratios.txt
// holds the bound).  Under the sanitizers the year is a month.
//
// The year runs in a kernel of its own with the strategic game's pointer
// variables registered there, and gives it back after, so that it neither
// runs out of a heap that an earlier benchmark filled nor leaves its
// campaign to the later ones.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "game/boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/route.h"
#include "strategy/sim/rm_timestep.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/strat_text.h"
#include "tools/databuild/databuild.h"
#include "tools/dayrun/dayrun.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kDays = 30;
#else
constexpr int kDays = 365;
#endif

using Clock = std::chrono::steady_clock;

// The default data set, built once into a folder of its own.
bool BuildData() {
    static const bool built = [] {
        char folder[] = "/tmp/glen_clan_bench_XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0) return false;
        std::string error;
        return databuild_Build(".", std::string(GLEN_SOURCE_DIR) + "/data", &error);
    }();
    return built;
}

double gTurnSeconds = 0;
rm_DayCalls gTimedCalls;

void TimedClanTurn() {
    const Clock::time_point start = Clock::now();
    rm_RealDayCalls().clanTurn();
    gTurnSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}

// A year of campaign one in a kernel of its own; the seconds of the whole
// year and of its clan turns.
class ClanYear {
public:
    ClanYear() : mKernel(kKernelHeapSize, kKernelAnyBase), mPrevious(kernel_SetGlobal(&mKernel)) {}
    ~ClanYear() {
        screenLink_Reset();
        strat_ResetState();
        mKernel.Reset();
        kernel_SetGlobal(mPrevious);
    }
    ClanYear(const ClanYear&) = delete;
    ClanYear& operator=(const ClanYear&) = delete;

    bool Run(double* yearSeconds, double* turnSeconds) {
        if (!BuildData()) return false;
        boot_RegisterAll();
        loc_RegisterPointers();
        stratText_Register();
        clan_Register();
        route_Register();
        caravan_RegisterPointers();
        rm_RegisterStateVariables();
        mKernel.SetState(STATE_STRATEGIC);
        dad_Init();
        dad_OpenArchive();
        dayRun_Start(0);
        gTurnSeconds = 0;
        gTimedCalls = rm_RealDayCalls();
        gTimedCalls.clanTurn = TimedClanTurn;
        rm_SetDayCalls(&gTimedCalls);
        const Clock::time_point start = Clock::now();
        for (int d = 0; d < kDays; ++d) {
            calendar_Advance(86400.0f);
            rm_TimeStep();
        }
        *yearSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        rm_SetDayCalls(nullptr);
        *turnSeconds = gTurnSeconds;
        dayRun_Stop();
        return true;
    }

private:
    CKernel mKernel;
    CKernel* mPrevious;
};

// A year of campaign one, the iteration timed as its clan turns alone or as
// the whole year: the two sides of the share's ratio.
void TimeClanYear(benchmark::State& state, bool wholeYear) {
    for (auto _ : state) {
        double year = 0, turns = 0;
        ClanYear run;
        if (!run.Run(&year, &turns)) {
            state.SkipWithError("cannot start campaign one");
            return;
        }
        state.SetIterationTime(wholeYear ? year : turns);
        state.counters["days"] = kDays;
        state.counters["clan_turn_share"] = year > 0 ? turns / year : 0;
        state.counters["year_ms"] = year * 1000.0;
    }
}

void BM_ClanTurnsYear(benchmark::State& state) { TimeClanYear(state, false); }
BENCHMARK(BM_ClanTurnsYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ClanTurnsWholeYear(benchmark::State& state) { TimeClanYear(state, true); }
BENCHMARK(BM_ClanTurnsWholeYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
