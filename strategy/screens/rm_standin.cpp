// rm_standin.cpp -- the strategic game until its screens exist: a new
// campaign's simulation, built from the data folder, that survives a trip
// to the battle in the heap image; Escape goes back to the front end and B
// fights a battle.
#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/display/display.h"
#include "platform/host/keys.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/sim_state.h"

static bool gEscapeHeld;
static bool gBattleKeyHeld;

// The campaign's records and pointer variables are the simulation's, which
// registers them itself; the stand-in keeps nothing of its own in the heap.
void rm_Register() {}

void rm_Startup() {
    gDisplay.SetMode(800, 600, 16);
    int from = gKernel->PreviousState();
    int state = gKernel->State();
    const int campaign = state == STATE_NEW_CAMPAIGN_2 ? 1 : 0;
    if (state == STATE_LOAD_GAME || state == STATE_NEW_CAMPAIGN_2) {
        from = STATE_NONE;  // no saved games yet: both begin a campaign
        gKernel->SetState(STATE_STRATEGIC);
    }
    gEscapeHeld = key_Held(keyState, KEY_ESCAPE);
    gBattleKeyHeld = key_Held(keyState, KEY_B);
    // Back from a battle the heap image holds the campaign as it was left.
    if ((from == STATE_BATTLE || from == STATE_FRONTEND_RESULTS) && gStrat.currentLocation) {
        trace_Print("Campaign: %d locations, %d clans, resumed", strat_CountLocations(),
                    strat_CountClansWithLocations());
        return;
    }
    strat_NewCampaignWorld(campaign);
    trace_Print("Campaign: %d locations, %d clans", strat_CountLocations(), strat_CountClansWithLocations());
}

void rm_Update() {
    bool escape = key_Held(keyState, KEY_ESCAPE);
    bool battleKey = key_Held(keyState, KEY_B);
    if (escape && !gEscapeHeld) gKernel->SetState(STATE_FRONTEND);
    else if (battleKey && !gBattleKeyHeld) gKernel->SetState(STATE_BATTLE);
    gEscapeHeld = escape;
    gBattleKeyHeld = battleKey;
    gDisplay.Clear();
}

void rm_Shutdown() {
    // The campaign stays in the heap image while a battle runs.
    if (gKernel->State() == STATE_BATTLE) return;
    strat_FreeCampaignWorld();
}
