// run_state.h -- what the strategic days draw on that lives outside the
// heap: the generators, the clans' turn cursors, the leaders' arrival
// cursor and the count of clans alive.  A saved game carries it in its heap
// image, so that a game loaded in a new process goes on as the saved one
// would have.
#pragma once

#include <cstdint>

#include "kernel/random.h"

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
};

void strat_CaptureRunState(strat_RunState* state);
// False, and nothing changed, when a cursor or the count is out of range
// (the state came from a file).
bool strat_ApplyRunState(const strat_RunState& state);
