// run_state.h -- what the strategic days draw on that lives outside the
// heap: the generators, the clans' turn cursors and turn table, the
// leaders' arrival cursor, the count of clans alive, and what one
// location's day leaves for the next (the job caps and the worker pool, the
// short-of-farmers flag, the job a loss of people is taken from first and
// the last forecast).  A saved game carries it in its heap image, so that a game
// loaded in any process goes on as the saved one would have.
#pragma once

#include <cstdint>

#include "kernel/random.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_forecast.h"
#include "strategy/sim/eco_land.h"

struct strat_RunState {
    uint32_t gameSeconds;
    uint32_t strategicSeed;
    uint32_t campaignState;
    uint32_t cLibraryState;
    int32_t gameRandom[kRandStateWords];
    int32_t leaderArrivalCursor;
    int32_t liveClans;
    int32_t turnCursor;
    int32_t minorCursor;
    // The fields above are all an earlier save's image holds.
    int32_t turnTable[CLAN_TURN_ENTRIES];
    int32_t jobCaps[JOBCAP_COUNT];
    int32_t builderCap;
    int32_t workerPool;
    int32_t shortOfFarmers;
    // The job the next loss of a location's people is taken from first.
    int32_t jobTakeNext;
    eco_Forecast forecast;
};

// The size of an earlier save's days' state: the fields up to the cursors.
constexpr size_t STRAT_RUN_STATE_EARLIER = offsetof(strat_RunState, turnTable);

void strat_CaptureRunState(strat_RunState* state);
// False, and nothing changed, when a cursor, the count, a turn table entry,
// a job cap, the pool, the flag or the job is out of range (the state came
// from a file).
bool strat_ApplyRunState(const strat_RunState& state);
// An earlier save's fields only; what it lacks is made from the loaded
// world instead (strat_RebuildMissingRunState).
bool strat_ApplyEarlierRunState(const strat_RunState& state);
// For a game whose image carries no turn table, caps or forecast: the turn
// table its campaign starts with less the clans destroyed since, and the
// allocation's scratch values empty.
void strat_RebuildMissingRunState();
