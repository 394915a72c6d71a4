// rm_keys.cpp -- the strategic keys: global, map, workforce and town keys,
// the shell's state keys, and the rename typed with Home.
#include "strategy/screens/rm_keys.h"

#include <cstdlib>
#include <cstring>

#include "gfx2d/surface.h"
#include "gfx2d/text_entry.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/campaign_world.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_save.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_construction.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

// Turns the table of held keys into actions on the strategic screens, through one handler for the
// global keys, one for each of three screens and one for the shell. A key acts either once a
// press, by comparison with the previous frame's copy of the table, or while it is down; several
// of the latter then wait for the release to get a single action. The handlers change the
// simulation's state directly, but ask for repaints through redraw flags and for another screen
// through gPendingScreen. Renaming runs across frames: a buffer is typed into and copied to the
// location or clan remembered as its target.
int16_t gShowAll = 0;
uint8_t gMapFollowCursor = 0;
int16_t gAutomanageFractal = 0;
uint8_t gShellKeyLatch = 0;

namespace {

constexpr int kRenameLength = 20;
constexpr int kWheelSteps = 5;
constexpr float kMapPull = 1.0f / 13.0f;
constexpr float kWorkforcePull = 1.0f / 15.0f;
constexpr int kHorizonStep = 5;
constexpr int kHorizonLow = 5, kHorizonHigh = 361;
constexpr int kPeopleAdded = 100;
constexpr int kPickedKinds = 10;
constexpr const char* kTestPageText =
    "Long string used for testing, long string used for testing, long string used for testing, long string "
    "used for testing.";

// The pages' answers are taken by the save games' callbacks.
constexpr event_Callback kGameOptionsCallback = rm_GameOptionsChosen;
constexpr event_Callback kLoadSlotCallback = rm_LoadSlotChosen;
constexpr event_Callback kSaveSlotCallback = rm_SaveSlotChosen;

// While this is null, the exit key ends the process through std::exit.
rmScreen_ExitFn sExit = nullptr;

// What the rename types into, and whose name it is.
enum RenameTarget : uint8_t { RENAME_NONE, RENAME_LOCATION, RENAME_CLAN };
char sRename[kRenameLength + 1];
RenameTarget sRenameTarget = RENAME_NONE;
// Fixed when the typing starts, so switching clans meanwhile does not redirect the name.
int sRenameClan = 0;

// The keys as the previous frame saw them.
unsigned char sKeysBefore[256];

bool Down(int key) { return key_Held(keyState, key); }
// One action a press: a key held over frames (a normal press lasts several)
// acts on its first.
bool Pressed(int key) { return rmScreen_KeyPressed(key); }
bool Shift() { return Down(KEY_LSHIFT) || Down(KEY_RSHIFT); }
bool Ctrl() { return Down(KEY_LCONTROL) || Down(KEY_RCONTROL); }

void Redraw(int panel) { gPanels[panel].redraw = 1; }
void Recolour() { mapView_ColourTerritories(gStrat.currentClan); }
// Both 0 and 255 stand for no territory under the cursor.
bool Hovered(uint8_t territory) { return territory != 0 && territory != 255; }

uint8_t NextOfThree(uint8_t v) { return uint8_t(v >= 2 ? 0 : v + 1); }

bool MapShown() { return gPanels[PANEL_MAP].shown != 0; }
bool OverSurface(int16_t index) { return index >= 0 && gHoveredSurface == index; }

void FinishRedraw() { gFullRedraw = 1; }

// Screens from SCREEN_TMAIN on rename the current location, the earlier ones the current clan.
// With neither to be had, it returns before the target or the text entry is touched.
void BeginRename() {
    if (gRmScreen.currentScreen >= SCREEN_TMAIN) {
        if (!gStrat.currentLocation) return;
        sRenameTarget = RENAME_LOCATION;
    } else {
        if (!clan_Get(gStrat.currentClan)) return;
        sRenameTarget = RENAME_CLAN;
        sRenameClan = gStrat.currentClan;
    }
    textEntry_SetFinishHook(FinishRedraw);
    rmScreen_TextEntryBegin(sRename, kRenameLength, TEXT_ENTRY_MIXED);
    // Must follow the start of the text entry, because the store drops the target whenever no
    // entry is active.
    rmScreen_RenameStore();
}

// The view pulled toward the cursor by a share of its distance from the
// middle of the map's surface.
bool PullTowardCursor(float share) {
    const int16_t map = gMapInputSurface;
    if (!OverSurface(map)) return false;
    // A left drag pulls the map only when the cursor is on no location, building, army or caravan,
    // so clicking one of those does not move the view. Space and the middle button pull
    // regardless.
    const bool nothingHovered = !gScreenLink.viewLocation && !gScreenLink.viewBuilding && !gScreenLink.viewArmy &&
                                !gScreenLink.viewCaravan;
    if (!(Down(KEY_SPACE) || mouseState.middleHeld || (mouseState.leftHeld && nothingHovered))) return false;
    const surface_type& s = gSurfaces[map];
    mapView_State& v = gMapView;
    // The offset is scaled by the zoom and added to the centre. On a surface 600 wide with the
    // cursor at 435, zoom 1, centre 200 and a share of 1/13, 135 / 13 is 10.38 and the new
    // position is 210. It saturates rather than wraps, and the two clamps afterwards bring the
    // view back within its limits.
    v.mapX = num_Saturate<int16_t>(
        num_TruncToInt(v.zoom * float(gPanelMouse.x - s.width / 2) * share + float(v.centreX)));
    v.mapY = num_Saturate<int16_t>(
        num_TruncToInt(v.zoom * float(gPanelMouse.y - s.height / 2) * share + float(v.centreY)));
    mapView_ClampCentre();
    mapView_ClampView();
    Redraw(PANEL_MAP);
    return true;
}

void PostShellPage(const char* text, int32_t kind, int32_t buttons, event_Callback callback) {
    event_Post(text, 9, kind, buttons, callback, nullptr, 0);
}

// One shell key: fires when down and not latched, unlatches when up.
void ShellKey(bool down, uint8_t code, const char* page, int32_t kind, int32_t buttons, event_Callback callback) {
    // The latch holds the code of the key that fired, so a key held by itself posts its page once.
    // Only the release of that same key clears it; another key being up leaves it alone.
    if (down) {
        if (gShellKeyLatch == code) return;
        gShellKeyLatch = code;
        PostShellPage(page, kind, buttons, callback);
    } else if (gShellKeyLatch == code) {
        gShellKeyLatch = 0;
    }
}

}  // namespace

void rmScreen_WaitKeyUp(int key) {
    // Without a keyboard that delivers, no read would ever see the key go up.
    while (key_Held(keyState, key) && gInput.HasKeyboard() && gInput.KeyboardAcquired() && !host_QuitRequested())
        gInput.ReadKeyboard(keyState);
}

// Steps round the campaign's clans and wraps at both ends. With clans 1 to 5, going back from 1
// gives -1, which the second remainder turns into 4, so clan 5; a single remainder would stay
// negative in C++. The last clan must not lie before the first, or the span could be zero.
int rmScreen_NextClan(int clan, int step) {
    const int first = clan_CampaignFirst(), last = clan_CampaignLast();
    const int span = last - first + 1;
    int at = clan - first + step;
    at = ((at % span) + span) % span;
    return first + at;
}

void rmScreen_SwitchPlayerClan(int clan) {
    gStrat.currentClan = num_Narrow<uint8_t>(clan);
    clan_SetMajorsAndTurnTable();
    territory_RebuildKnownMask(clan);
    gStrat.locationChanged = 1;  // the daily step brings the location up to date
    gRmState.clanChosen = 1;
    rm_MakeClanLocationCurrent(clan);
    // Asks for the screen already shown, so that it is entered again for the new clan instead of
    // being patched panel by panel.
    gPendingScreen = gRmScreen.currentScreen;
}

// Can be called repeatedly while the name is typed, each call writing the buffer as it stands. The
// field is zeroed first so that a shorter name leaves no tail of a longer one.
void rmScreen_RenameStore() {
    if (sRenameTarget == RENAME_LOCATION && gStrat.currentLocation) {
        loc_eco* l = gStrat.currentLocation;
        memset(l->name, 0, sizeof l->name);
        memcpy(l->name, sRename, strnlen(sRename, kRenameLength));
    } else if (sRenameTarget == RENAME_CLAN) {
        if (clan_record* c = clan_Get(sRenameClan)) {
            memset(c->nameText, 0, sizeof c->nameText);
            memcpy(c->nameText, sRename, strnlen(sRename, kRenameLength));
        }
    }
    // Once the entry has ended this was the last store; later calls find no target and change
    // nothing.
    if (!gTextEntryActive) sRenameTarget = RENAME_NONE;
}

void rmScreen_SetExit(rmScreen_ExitFn exitFn) { sExit = exitFn; }

// Relies on rmScreen_KeysFrameEnd running after the frame's last handler. If the copy were taken
// earlier, both tables would agree and no press would be seen.
bool rmScreen_KeyPressed(int key) { return Down(key) && !key_Held(sKeysBefore, key); }

void rmScreen_KeysFrameEnd() { memcpy(sKeysBefore, keyState, sizeof sKeysBefore); }

void rmScreen_ResetKeys() {
    gShellKeyLatch = 0;
    // With the earlier frame forgotten, a key still held counts as a new press at the next test.
    memset(sKeysBefore, 0, sizeof sKeysBefore);
    sRenameTarget = RENAME_NONE;
    memset(sRename, 0, sizeof sRename);
}

void rmScreen_GlobalKeys() {
    // Escape with Backspace is the kernel's quit.
    if (Pressed(KEY_ESCAPE) && !Down(KEY_BACK)) PostShellPage("GAME OPTIONS", -3, 0, kGameOptionsCallback);
    if (Down(KEY_LCONTROL) && Down(KEY_X)) {
        if (sExit) sExit(0);
        else std::exit(0);
        // The exit function may return, and the remaining keys are then skipped for this frame.
        return;
    }
    if (Down(KEY_LSHIFT) && Down(KEY_LCONTROL) && Pressed(KEY_F)) {
        gAutomanageFractal = gAutomanageFractal == 1 ? 0 : 1;
        gFullRedraw = 1;
    }
    if (Down(KEY_HOME)) {
        BeginRename();
        // Waits for the release, otherwise the rename would begin again on every frame Home is
        // down.
        rmScreen_WaitKeyUp(KEY_HOME);
    }
    if (Pressed(KEY_N) && gRmScreen.currentScreen != SCREEN_TMILITAR) gScreenLink.daySkip = 1;
    // The clock keys act on every frame they are down, as the clock's own
    // buttons on the status bar do: held, the speed climbs steadily.
    if (Down(KEY_PERIOD)) {
        gCalendar.clockSpeed += RM_CLOCK_STEP;
        if (gCalendar.clockSpeed > RM_CLOCK_MAX) gCalendar.clockSpeed = RM_CLOCK_MAX;
    }
    if (Down(KEY_COMMA)) {
        gCalendar.clockSpeed -= RM_CLOCK_STEP;
        if (gCalendar.clockSpeed < 0) gCalendar.clockSpeed = 0;
    }
    if (Pressed(KEY_F1)) {
        gScreenLink.fastMode = gScreenLink.fastMode ? 0 : 1;
        // Fast mode cannot be switched on while the left or right mouse button is held.
        if (gScreenLink.fastMode && (mouseState.leftHeld || mouseState.rightHeld)) gScreenLink.fastMode = 0;
    }
    if (Pressed(KEY_PRIOR)) rmScreen_SwitchPlayerClan(rmScreen_NextClan(gStrat.currentClan, 1));
    if (Pressed(KEY_NEXT)) rmScreen_SwitchPlayerClan(rmScreen_NextClan(gStrat.currentClan, -1));
    if (Shift() && Pressed(KEY_SLASH)) event_Post(kTestPageText, 8, 0, 4, rmScreen_TestPageChosen, nullptr, 0);
    if (Pressed(KEY_B) && Down(KEY_LMENU) && gScreenSurface >= 0)
        rmScreen_ParticleTransition(&gSurfaces[gScreenSurface]);
    if (Down(KEY_L)) {
        gShowAll = gShowAll == 0 ? 1 : 0;
        // Marks the mouse as changed although it may not have moved, since what is shown beneath
        // it may have.
        gPanelMouse.changed = 1;
        rmScreen_WaitKeyUp(KEY_L);
    }
    // What follows zooms and scrolls the map, so it is skipped while the map panel is not shown.
    // The wheel also needs the cursor over the map; the keys do not.
    if (!MapShown()) return;
    const bool overMap = OverSurface(gPanels[PANEL_MAP].index);
    if (Down(KEY_MINUS)) mapView_ZoomOutStep();
    if (overMap && mouseState.dz < 0)
        for (int i = 0; i < kWheelSteps; ++i) mapView_ZoomOutStep();
    if (Down(KEY_EQUALS)) mapView_ZoomInStep();
    if (overMap && mouseState.dz > 0)
        for (int i = 0; i < kWheelSteps; ++i) mapView_ZoomInStep();
    mapView_ScrollKeys();
}

void rmScreen_MapKeys() {
    mapView_State& v = gMapView;
    if (Down(KEY_M)) {
        gPendingScreen = SCREEN_TWORKERS;
        // The workforce screen's own M leads back here, so a key still down would bounce between
        // the two screens.
        rmScreen_WaitKeyUp(KEY_M);
    }
    if (Pressed(KEY_R)) {
        v.resourceView = v.resourceView ? 0 : 1;
        Redraw(PANEL_MAP);
        Redraw(PANEL_MAP_SIDE);
        Redraw(PANEL_BUTTON_BAR);
        Recolour();
    }
    if (Pressed(KEY_T)) {
        v.relationTint = v.relationTint ? 0 : 1;
        Redraw(PANEL_MAP);
        Redraw(PANEL_BUTTON_BAR);
        Recolour();
    }
    if (Down(KEY_H)) {
        Redraw(PANEL_MAP);
        Redraw(PANEL_BUTTON_BAR);
        Recolour();
    }
    // Left to repeat while held, so that sweeping the cursor with D down reveals around each
    // territory it crosses.
    if (Down(KEY_D) && Hovered(v.hoveredTerritory) && v.shading) {
        territory_Reveal(v.hoveredTerritory, TERRITORY_REVEAL_RADIUS);
        Redraw(PANEL_MAP);
        Recolour();
    }
    if (Down(KEY_A)) {
        if (Hovered(v.hoveredTerritory)) {
            territory_ChangeOwner(gStrat.currentClan, v.hoveredTerritory);
            Redraw(PANEL_MAP);
            Recolour();
        }
        rmScreen_WaitKeyUp(KEY_A);
    }
    if (Down(KEY_I)) {
        // Runs 0, 1, 2 and back to 0. The territories are not recoloured on reaching 2.
        v.markers = NextOfThree(v.markers);
        Redraw(PANEL_BUTTON_BAR);
        Redraw(PANEL_MAP);
        if (v.markers != 2) Recolour();
        rmScreen_WaitKeyUp(KEY_I);
    }
    if (Down(KEY_C)) {
        v.caravans = NextOfThree(v.caravans);
        Redraw(PANEL_BUTTON_BAR);
        Redraw(PANEL_MAP);
        Recolour();
        rmScreen_WaitKeyUp(KEY_C);
    }
    // Written on every call, so the mark drops to 0 in the first frame without a pull.
    gMapFollowCursor = PullTowardCursor(kMapPull) ? 1 : 0;
}

void rmScreen_TworkersKeys() {
    if (gPanels[PANEL_GRAPH_AREA].shown) {
        // The limits test the value before the step: from 10 the horizon can still fall to 5, and
        // from 360 it can still rise to 365, the last day of the forecast.
        if (Down(KEY_LBRACKET) && gStrat.graphHorizon > kHorizonLow) {
            gStrat.graphHorizon = num_Narrow<int16_t>(gStrat.graphHorizon - kHorizonStep);
            Redraw(PANEL_GRAPH_AREA);
            gStrat.forecastRequested = 1;  // the graph's new days are forecast
        }
        if (Down(KEY_RBRACKET) && gStrat.graphHorizon < kHorizonHigh) {
            gStrat.graphHorizon = num_Narrow<int16_t>(gStrat.graphHorizon + kHorizonStep);
            Redraw(PANEL_GRAPH_AREA);
            gStrat.forecastRequested = 1;
        }
    }
    if (Down(KEY_A)) {
        // Automatic management on and off; switched on, the location is
        // brought up to date by the next daily step.
        if (loc_eco* l = gStrat.currentLocation) {
            l->periodicUpdate = l->periodicUpdate ? 0 : 1;
            if (l->periodicUpdate) gStrat.locationChanged = 1;
            Redraw(PANEL_LOWER_RIGHT);
        }
        rmScreen_WaitKeyUp(KEY_A);
    }
    if (Down(KEY_M)) {
        gPendingScreen = SCREEN_CMAP;
        rmScreen_WaitKeyUp(KEY_M);
    }
    if (Down(KEY_P)) {
        if (loc_eco* l = gStrat.currentLocation) {
            // One constant feeds both this call and the population total, so a changed amount
            // stays equal in both.
            rmScreen_WorkersAddPeople(l, kPeopleAdded);
            l->population += float(kPeopleAdded);
        }
        rmScreen_WaitKeyUp(KEY_P);
    }
    if (Down(KEY_B)) {
        if (gStrat.currentLocation) loc_FinishBuildings(gStrat.currentLocation);
        gStrat.locationChanged = 1;  // the daily step brings the location up to date
        rmScreen_WaitKeyUp(KEY_B);
    }
    // A smaller share than on the map screen: 150 pixels from the middle at zoom 1 pull by about
    // 10 instead of 11.5.
    gMapFollowCursor = PullTowardCursor(kWorkforcePull) ? 1 : 0;
}

void rmScreen_TmainKeys() {
    if (Down(KEY_T)) {
        gPendingScreen = SCREEN_TWORKERS;
        rmScreen_WaitKeyUp(KEY_T);
    }
    if (Down(KEY_I) && gPanels[PANEL_INFO].shown) {
        // Counts 0 to 9 and starts over; the wait below keeps it to one step a press.
        gMapView.pickedKind = (gMapView.pickedKind + 1) % kPickedKinds;
        Redraw(PANEL_INFO);
        rmScreen_WaitKeyUp(KEY_I);
    }
}

void rm_ShellKeys() {
    if (Down(KEY_F8)) gKernel->SetState(STATE_NEW_CAMPAIGN_2);
    // Both ways of asking share one code, so going from F9 to Ctrl+L without a gap does not post a
    // second page. Loading and saving are left to the page's callback, whereas F8 and F2 set the
    // kernel's state at once.
    ShellKey(Down(KEY_F9) || (Down(KEY_L) && Ctrl()), KEY_F9, "LOAD GAME", -2, 8, kLoadSlotCallback);
    ShellKey(Down(KEY_F10) || (Down(KEY_S) && Ctrl()), KEY_F10, "SAVE GAME", -1, 9, kSaveSlotCallback);
    if (Down(KEY_F2)) gKernel->SetState(STATE_BATTLE);
}
