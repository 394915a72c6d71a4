// rm_state.cpp -- the strategic game's game state: its startup (a new
// campaign, a loaded one or a resume after a battle), its pass and its end.
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_trade.h"

#include <cstdio>
#include <cstring>

#include "gfx2d/background.h"
#include "gfx2d/cursor_item.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/tooltip.h"
#include "kernel/crand.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_graph.h"
#include "strategy/screens/rm_map.h"
#include "strategy/screens/rm_save.h"
#include "strategy/sim/army.h"
#include "strategy/sim/battle_handoff.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_stat.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"
#include "strategy/screens/rm_keys.h"

rm_CampaignState gRmState;
loc_eco* gSpyModeLocation = nullptr;

namespace {

constexpr uint32_t kStartSeed = 9876;
constexpr int kStrategicMusic = 1;

// Back from a battle the kernel has put the campaign's heap image back; an
// image without a campaign in it (none had been started) has nothing to
// resume, and a new campaign begins instead.
bool Resuming(int previous) {
    return (previous == STATE_BATTLE || previous == STATE_FRONTEND_RESULTS) && gStrat.currentLocation;
}

void TraceCampaign(const char* how) {
    trace_Print("Campaign: %d locations, %d clans%s", strat_CountLocations(), strat_CountClansWithLocations(), how);
}

}  // namespace

void rm_RegisterStateKeywordsAndClasses() {
    clan_RegisterStatKeyword();
    agents_RegisterClasses();
}

void rm_RegisterStateVariables() {
    CKernel& kernel = kernel_Create();
    kernel.RegisterBss(&gSpyModeLocation, STATE_STRATEGIC);
    // The kit draws the background through a read-only pointer; the block
    // is the game state's, which fills it.
    kernel.RegisterBss(const_cast<uint16_t**>(&gBackground), STATE_STRATEGIC);
    kernel.RegisterBss(&gMapImage, STATE_STRATEGIC);
    // The trade screen's order is a record of this heap; an emptied heap
    // leaves it null and the screen makes a new one.
    kernel.RegisterBss(&gTradeOrder, STATE_STRATEGIC);
    // Not one of the saved variables, but a block of the same heap: a
    // battle's heap image or a load moves it with the rest.
    kernel.RegisterBss(&gWallTexture, STATE_STRATEGIC);
    // The sprite pools are blocks of this heap too: a loaded game takes
    // them back rather than leaving them behind.
    kernel.RegisterBss(&gFrameHeaders, STATE_STRATEGIC);
    kernel.RegisterBss(&gFramePixels, STATE_STRATEGIC);
    rm_RegisterSaveVariables();
    // The clans' army lists: the simulation's, saved with the rest.
    army_RegisterPointers();
    battle_RegisterPointers();
    handoff_RegisterPointers();
    rmEvents_RegisterPointers();
    mapView_RegisterSelection();
}

void rm_Startup() {
    const int previous = gKernel->PreviousState();
    const bool resuming = Resuming(previous);
    crand_Seed(kStartSeed);
    mapView_InstallScreenLink();

    // A resume keeps the campaign it left: its map and clans are in the
    // heap image.
    if (!resuming) gScreenLink.campaign = 0;
    if (gKernel->State() == STATE_LOAD_GAME) {
        gRmState.loadRequested = 1;
        gKernel->SetState(STATE_STRATEGIC);
    }
    if (gKernel->State() == STATE_NEW_CAMPAIGN_2) {
        gScreenLink.campaign = 1;
        gKernel->SetState(STATE_STRATEGIC);
    }
    bsnd_LoadScreenBank();
    rm_SetDisplayMode();
    rm_SetCampaignMapSize();

    if (resuming) {
        // The kernel has put the heap image back with every registered
        // pointer: nothing else is loaded.
        gCursorItem.frame = 0;
        rmScreen_GraphForgetLines();
        gRmState.resumed = 1;
        TraceCampaign(", resumed");
    } else {
        if (!gRmState.loadRequested && previous != STATE_FRONTEND) strat_CampaignFirstStart();
        strat_CampaignTables();
        if (gRmState.loadRequested) {
            if (!rm_LoadGame(gRmState.slotName)) {
                // Kept, the request would make every later start try the
                // slot again and fail in turn.
                gRmState.loadRequested = 0;
                char text[RM_SAVE_REASON_SIZE + RM_SLOT_NAME_SIZE + 48];
                std::snprintf(text, sizeof text, "The saved game \"%s\" cannot be loaded: %s.", gRmState.slotName,
                              rm_SaveFailure());
                err_Warning(text);
                gKernel->SetState(STATE_FAILED);
                return;
            }
            gRmState.loadRequested = 0;
            // A loaded game goes on from its saved date: no day of its own.
            gStrat.firstDay = 0;
            // The turn table came back with the days' state (rm_LoadGame):
            // the clans destroyed before the save hold no turn, and nothing
            // of a campaign this process played before is left in it.
            // The saved heap brought its events back with the list's head;
            // a loaded game starts its events afresh from its own date.
            gEventList.DeleteAll();
            rm_ScheduleInitialEvents();
            // Battles are not part of a saved game: any the image brought
            // back with the list's head go.
            gBattleList.DeleteAll();
        } else {
            if (!rm_NewCampaign()) {
                gKernel->SetState(STATE_FAILED);
                return;
            }
            strat_StartCampaignTurns();
            TraceCampaign("");
        }
    }
    gSndcd.PlayMusic(kStrategicMusic);
    mapView_CentreOnLocation(gStrat.currentLocation);
}

void rm_Update() {
    draw2d_ClearTooltipRequest();
    gDisplay.LockBack();
    const int drawn = rmScreen_Frame();
    gDisplay.Unlock();
    if (drawn) gDisplay.Present();
    // The shell's state keys, also while a page shows.
    rm_ShellKeys();
}

void rm_Shutdown() {
    route_Shutdown();
    // Into a battle the campaign stays as it is, for the kernel to keep in
    // the heap image.
    if (gKernel->State() == STATE_BATTLE) return;
    rm_FreeCampaign();
}
