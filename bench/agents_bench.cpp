// agents_bench.cpp -- every clan's scouts and spies over a year of campaign
// one (their daily steps, and the computer clans' decisions to send them),
// as a share of that year on the daily step: the four routines are wrapped
// through the clan turn's agent call table and timed alone (bench/ratios.txt
// holds the bound).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/campaign_year.h"
#include "strategy/sim/clan_data.h"

namespace {

double gAgentSeconds = 0;

// Times one call of a real routine into the agents' seconds.
template <class... Args>
void Timed(void (*real)(Args...), Args... args) {
    const CampaignYearClock::time_point start = CampaignYearClock::now();
    real(args...);
    gAgentSeconds += std::chrono::duration<double>(CampaignYearClock::now() - start).count();
}
void SpiesDay(clan_SpyList* list) { Timed(clan_RealAgentCalls().spiesDay, list); }
void ScoutsDay(clan_ScoutList* list) { Timed(clan_RealAgentCalls().scoutsDay, list); }
void SpyDecision(CClanData* data, loc_eco* location) { Timed(clan_RealAgentCalls().spyDecision, data, location); }
void ScoutDecision(loc_eco* location) { Timed(clan_RealAgentCalls().scoutDecision, location); }
const clan_AgentCalls kTimedCalls = {SpiesDay, ScoutsDay, SpyDecision, ScoutDecision};

const CampaignYearPart kAgents = {
    [] { clan_SetAgentCalls(&kTimedCalls); },
    [] { dayRun_Day(nullptr, nullptr); },
    [] { clan_SetAgentCalls(nullptr); },
    &gAgentSeconds,
    "agent_share",
};

void BM_AgentsYear(benchmark::State& state) { campaignYear_Time(state, false, kAgents); }
BENCHMARK(BM_AgentsYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_AgentsWholeYear(benchmark::State& state) { campaignYear_Time(state, true, kAgents); }
BENCHMARK(BM_AgentsWholeYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
