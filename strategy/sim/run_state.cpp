// run_state.cpp -- the strategic days' state outside the heap, taken and put
// back whole.
#include "strategy/sim/run_state.h"

#include <cstring>

#include "ai/runtime/ai_object.h"
#include "kernel/crand.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/rm_random.h"

void strat_CaptureRunState(strat_RunState* state) {
    *state = strat_RunState{};
    state->gameSeconds = gCalendar.gameSeconds;
    state->strategicSeed = rm_RandomSeed();
    state->campaignState = rm_CampaignRandomState();
    state->cLibraryState = crand_State();
    std::memcpy(state->gameRandom, gGameRandomState, sizeof state->gameRandom);
    state->leaderArrivalCursor = gLeaderArrivalCursor;
    state->liveClans = gClanLiveCount;
    state->turnCursor = clan_TurnCursor();
    state->minorCursor = clan_MinorCursor();
}

bool strat_ApplyRunState(const strat_RunState& state) {
    if (state.liveClans < 0 || state.liveClans > CLAN_LAST || state.leaderArrivalCursor < INT16_MIN ||
        state.leaderArrivalCursor > INT16_MAX)
        return false;
    if (!clan_SetTurnCursors(state.turnCursor, state.minorCursor)) return false;
    gCalendar.gameSeconds = state.gameSeconds;
    rm_SetRandomSeed(state.strategicSeed);
    rm_SetCampaignRandomState(state.campaignState);
    crand_Seed(state.cLibraryState);
    std::memcpy(gGameRandomState, state.gameRandom, sizeof state.gameRandom);
    gLeaderArrivalCursor = int16_t(state.leaderArrivalCursor);
    gClanLiveCount = state.liveClans;
    return true;
}
