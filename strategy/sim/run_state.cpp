// run_state.cpp -- the strategic days' state outside the heap, taken and put
// back whole.
#include "strategy/sim/run_state.h"

#include <cstring>

#include "ai/runtime/ai_object.h"
#include "kernel/crand.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_workforce.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/rm_random.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

namespace {

// The caps are the most workers a job can take: never below 0, never above
// what a 16-bit job count holds.
bool CapInRange(int32_t cap) { return cap >= 0 && cap <= INT16_MAX; }

// Both ends count: clan 0 and CLAN_LAST are valid entries, as is the empty marker.
bool TurnEntryInRange(int32_t entry) { return entry == CLAN_TURN_EMPTY || (entry >= 0 && entry <= CLAN_LAST); }

}  // namespace

// Starts from a zeroed state, then copies each live value in. Values kept live in 16 or 8 bits are
// widened to 32 here, and strat_ApplyRunState narrows them again after checking their range.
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
    std::memcpy(state->turnTable, gClanTurnTable, sizeof state->turnTable);
    // Copied one at a time because the element widths differ, so a memcpy would not do.
    for (int c = 0; c < JOBCAP_COUNT; ++c) state->jobCaps[c] = gEcoJobCaps[c];
    state->builderCap = gEcoBuilderCap;
    state->workerPool = gStrat.workerPool;
    state->shortOfFarmers = gStrat.shortOfFarmers;
    state->jobTakeNext = gScreenLink.jobTakeNext;
    state->forecast = gEcoForecast;
}

bool strat_ApplyEarlierRunState(const strat_RunState& state) {
    // The arrival cursor is cast to 16 bits below: 40000 would turn into -25536 without this test.
    if (state.liveClans < 0 || state.liveClans > CLAN_LAST || state.leaderArrivalCursor < INT16_MIN ||
        state.leaderArrivalCursor > INT16_MAX)
        return false;
    // This call both checks and sets the cursors, so it comes after the other range test and
    // before the first plain assignment. Nothing after it can fail.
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

// Checks the later fields first, then lets strat_ApplyEarlierRunState check and write its own, and
// only then writes the rest. A bad cap therefore stops the load before the clock or a generator
// has changed.
bool strat_ApplyRunState(const strat_RunState& state) {
    for (int32_t entry : state.turnTable)
        if (!TurnEntryInRange(entry)) return false;
    for (int32_t cap : state.jobCaps)
        if (!CapInRange(cap)) return false;
    // Unlike the caps, the worker pool may be negative; it only has to fit in 16 bits.
    if (!CapInRange(state.builderCap) || state.workerPool < INT16_MIN || state.workerPool > INT16_MAX ||
        state.shortOfFarmers < 0 || state.shortOfFarmers > 1 ||
        state.jobTakeNext < 0 || state.jobTakeNext >= JOB_COUNT)
        return false;
    if (!strat_ApplyEarlierRunState(state)) return false;
    std::memcpy(gClanTurnTable, state.turnTable, sizeof gClanTurnTable);
    for (int c = 0; c < JOBCAP_COUNT; ++c) gEcoJobCaps[c] = int16_t(state.jobCaps[c]);
    gEcoBuilderCap = int16_t(state.builderCap);
    gStrat.workerPool = int16_t(state.workerPool);
    gStrat.shortOfFarmers = uint8_t(state.shortOfFarmers);
    gScreenLink.jobTakeNext = int16_t(state.jobTakeNext);
    gEcoForecast = state.forecast;
    return true;
}

// Call it once the clans' data is loaded, since their active flags decide who keeps a turn.
void strat_RebuildMissingRunState() {
    eco_ResetScratch();
    gStrat.workerPool = 0;
    gStrat.shortOfFarmers = 0;
    gScreenLink.jobTakeNext = 0;
    // The full table has to exist before clans are taken out of it.
    clan_BuildFullTurnTable();
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) {
        const CClanData* data = clan_Data(c);
        // A clan without data is left in the table as built.
        if (data && !data->active) clan_RemoveFromTurnTable(c);
    }
}
