// agents_bench.cpp -- every clan's scouts and spies over a year of campaign
// one (their daily steps, and the computer clans' decisions to send them),
// as a share of that year on the daily step: the four routines are wrapped
// through the clan turn's agent call table and timed alone (bench/ratios.txt
// holds the bound).  Under the sanitizers the year is a month.
//
// The year runs in a kernel of its own with the strategic game's pointer
// variables registered there, and gives it back after, as the clan-turn
// benchmark's year does.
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
#include "strategy/sim/clan_data.h"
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

bool BuildData() {
    static const bool built = [] {
        char folder[] = "/tmp/glen_agents_bench_XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0) return false;
        std::string error;
        return databuild_Build(".", std::string(GLEN_SOURCE_DIR) + "/data", &error);
    }();
    return built;
}

double gAgentSeconds = 0;

// Times one call of a real routine into the agents' seconds.
template <class... Args>
void Timed(void (*real)(Args...), Args... args) {
    const Clock::time_point start = Clock::now();
    real(args...);
    gAgentSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}
void SpiesDay(clan_SpyList* list) { Timed(clan_RealAgentCalls().spiesDay, list); }
void ScoutsDay(clan_ScoutList* list) { Timed(clan_RealAgentCalls().scoutsDay, list); }
void SpyDecision(CClanData* data, loc_eco* location) { Timed(clan_RealAgentCalls().spyDecision, data, location); }
void ScoutDecision(loc_eco* location) { Timed(clan_RealAgentCalls().scoutDecision, location); }
const clan_AgentCalls kTimedCalls = {SpiesDay, ScoutsDay, SpyDecision, ScoutDecision};

// A year of campaign one in a kernel of its own; the seconds of the whole
// year and of its agents.
class AgentYear {
public:
    AgentYear() : mKernel(kKernelHeapSize, kKernelAnyBase), mPrevious(kernel_SetGlobal(&mKernel)) {}
    ~AgentYear() {
        clan_SetAgentCalls(nullptr);
        screenLink_Reset();
        strat_ResetState();
        mKernel.Reset();
        kernel_SetGlobal(mPrevious);
    }
    AgentYear(const AgentYear&) = delete;
    AgentYear& operator=(const AgentYear&) = delete;

    bool Run(double* yearSeconds, double* agentSeconds) {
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
        gAgentSeconds = 0;
        clan_SetAgentCalls(&kTimedCalls);
        const Clock::time_point start = Clock::now();
        for (int d = 0; d < kDays; ++d) dayRun_Day(nullptr, nullptr);
        *yearSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        clan_SetAgentCalls(nullptr);
        *agentSeconds = gAgentSeconds;
        dayRun_Stop();
        return true;
    }

private:
    CKernel mKernel;
    CKernel* mPrevious;
};

// The iteration timed as the agents alone or as the whole year: the two
// sides of the share's ratio.
void TimeAgentYear(benchmark::State& state, bool wholeYear) {
    for (auto _ : state) {
        double year = 0, agents = 0;
        AgentYear run;
        if (!run.Run(&year, &agents)) {
            state.SkipWithError("cannot start campaign one");
            return;
        }
        state.SetIterationTime(wholeYear ? year : agents);
        state.counters["days"] = kDays;
        state.counters["agent_share"] = year > 0 ? agents / year : 0;
    }
}

void BM_AgentsYear(benchmark::State& state) { TimeAgentYear(state, false); }
BENCHMARK(BM_AgentsYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_AgentsWholeYear(benchmark::State& state) { TimeAgentYear(state, true); }
BENCHMARK(BM_AgentsWholeYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
