// clan_turn_bench.cpp -- the computer clans' daily turns over a year of
// campaign one (their army passes, recruiting, reviews and attack plans,
// their agents), as a share of that year on the daily step: the turn is
// wrapped through the day's call table and timed alone (bench/ratios.txt
// holds the bound).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/campaign_year.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/rm_timestep.h"

namespace {

double gTurnSeconds = 0;
rm_DayCalls gTimedCalls;

void TimedClanTurn() {
    const CampaignYearClock::time_point start = CampaignYearClock::now();
    rm_RealDayCalls().clanTurn();
    gTurnSeconds += std::chrono::duration<double>(CampaignYearClock::now() - start).count();
}

const CampaignYearPart kClanTurns = {
    [] {
        gTimedCalls = rm_RealDayCalls();
        gTimedCalls.clanTurn = TimedClanTurn;
        rm_SetDayCalls(&gTimedCalls);
    },
    [] {
        calendar_Advance(86400.0f);
        rm_TimeStep();
    },
    [] { rm_SetDayCalls(nullptr); },
    &gTurnSeconds,
    "clan_turn_share",
};

void BM_ClanTurnsYear(benchmark::State& state) { campaignYear_Time(state, false, kClanTurns); }
BENCHMARK(BM_ClanTurnsYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ClanTurnsWholeYear(benchmark::State& state) { campaignYear_Time(state, true, kClanTurns); }
BENCHMARK(BM_ClanTurnsWholeYear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
