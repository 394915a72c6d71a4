// map_input.cpp -- hovering, picking, the right button's zoom, the orders
// and agents sent from the map, stronghold placement, the Ctrl battles, and
// the clan map's territory panel.
#include "strategy/screens/map_input.h"
#include "strategy/screens/rm_battle_launch.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_trade.h"

#include <cstdio>

#include "gfx2d/colour.h"
#include "gfx2d/font.h"
#include "gfx2d/shapes.h"
#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/army.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/eco_construction.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/text_db.h"
#include "strategy/sim/territory.h"
#include "strategy/screens/rm_keys.h"

// Turns the mouse over the map into hovering, picking, zooming, orders and agents, and draws the
// territory panel. mapView_MouseInput runs the pass: zoom drag or hovered territory first, then
// mapView_HoverTooltip to set what is hovered and picked, then the clicks of the current screen,
// which act on that pick. Hover pointers are kept in gScreenLink; the pick is an untyped pointer
// in gMapView, with a kind that says what it may be cast to. mapView_ForgetRecord has to hear of a
// record that goes, so that neither the pick nor the mission army still points at it.
mapView_ZoomDrag gMapZoomDrag = {0, 0, 0};

namespace {

constexpr int kLocationReach = 8;  // pixels, on both axes
constexpr int kObjectReach = 12;
constexpr int kMessengerKind = 0, kScoutKind = 1, kSpyKind = 2;  // a location's agent counts
// Added to the placement mode to get the building type: mode 1 places type 1000.
constexpr int kStrongholdTypeShift = 999;
constexpr int kMessagePageCategory = 5;

uint8_t PlayerClan() { return gStrat.currentClan; }

// Tests a box, not a circle, and leaves the rim out: reach 8 accepts offsets from -7 to 7 on each
// axis.
bool Within(int32_t x, int32_t y, int reach) {
    const int32_t dx = x - gPanelMouse.x, dy = y - gPanelMouse.y;
    return dx > -reach && dx < reach && dy > -reach && dy < reach;
}

void ViewPoint(float mx, float my, int32_t* x, int32_t* y) {
    mapView_MapToView(double(mx), double(my));
    *x = gMapView.viewX;
    *y = gMapView.viewY;
}

// The cell under the cursor, into the map point pair.
void CursorCell(int32_t* x, int32_t* y) {
    // mapX and mapY are the same pair RequestCentre fills, so the cell is copied out before
    // anything else moves the centre.
    mapView_ViewToMap(gPanelMouse.x, gPanelMouse.y);
    *x = gMapView.mapX;
    *y = gMapView.mapY;
}

int TerritoryAt(int32_t x, int32_t y) {
    const uint8_t* territories = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    if (!territories || x < 0 || y < 0 || x >= gScreenLink.mapWidth || y >= gScreenLink.mapHeight) return 0;
    return territories[size_t(y) * size_t(gScreenLink.mapWidth) + size_t(x)];
}

// The panel that shows the map on this screen.
void RedrawMap() {
    gPanels[gRmScreen.currentScreen == SCREEN_TWORKERS ? PANEL_GRAPH_AREA : PANEL_MAP].redraw = 1;
}

// The cell becomes the centre, kept on the map at the view's zoom.
void RequestCentre(int32_t x, int32_t y) {
    // The pair is the input of the clamping that follows; saturating keeps a far cell on its own
    // side instead of wrapping it round.
    gMapView.mapX = num_Saturate<int16_t>(x);
    gMapView.mapY = num_Saturate<int16_t>(y);
    mapView_ClampCentre();
    mapView_ClampView();
}

void Pick(void* object, int32_t kind) {
    // Picking goes on while the button is held, so without this the side panel would redraw on
    // each pass.
    if (gMapView.pickedObject == object && gMapView.pickedKind == kind) return;
    gMapView.pickedObject = object;
    gMapView.pickedKind = kind;
    gPanels[PANEL_MAP_SIDE].redraw = 1;
}

template <class T>
void SetHovered(T*& pointer, T* value) {
    if (pointer == value) return;
    pointer = value;
    RedrawMap();
}

// True when the button has changed and is now down, so holding it does not repeat the action.
bool LeftPress() { return mouseState.leftChanged && mouseState.leftHeld; }

loc_eco* PickedLocation() {
    // The kind guards the cast from void*: a pick of another sort gives null, as does no pick.
    return gMapView.pickedKind == PICKED_LOCATION ? static_cast<loc_eco*>(gMapView.pickedObject) : nullptr;
}
loc_building* PickedBuilding() {
    return gMapView.pickedKind == PICKED_BUILDING ? static_cast<loc_building*>(gMapView.pickedObject) : nullptr;
}

void MilitaryAgain() {
    // Clearing the tab keeps a button that is still held from sending a second agent on the next
    // pass.
    gMilitaryAgentTab = AGENT_TAB_NONE;
    gPendingScreen = SCREEN_TMILITAR;
}

// The right button zooms round the cell it was pressed on: the cursor,
// hidden, stands for the zoom from the top of the view to its bottom.
void ZoomDrag(const surface_type* s) {
    if (!gMapZoomDrag.active) {
        int32_t x = 0, y = 0;
        CursorCell(&x, &y);
        // The cell is kept because the cursor serves as the zoom slider from here on and no longer
        // marks it.
        gMapZoomDrag.pointX = x;
        gMapZoomDrag.pointY = y;
        RequestCentre(x, y);
        rm_HideSystemCursor();
        const float span = gMapView.maxZoom - gMapView.minZoom;
        // Puts the cursor where the present zoom lies, so the view does not jump: with limits 1
        // and 5, zoom 2 is 0.25, or 100 pixels down a view 400 high. Equal limits give the top
        // instead of a division by zero.
        const float at = span > 0.0f ? (gMapView.zoom - gMapView.minZoom) / span : 0.0f;
        mouseState.x = s->x + s->width / 2;
        mouseState.y = s->y + num_TruncToInt(float(s->height) * at);
        gInput.SetCursorPosition(mouseState.x, mouseState.y);
        gMapZoomDrag.active = 1;
        return;
    }
    // The zoom changes first, since the centre is then clamped for the new zoom.
    mapView_ZoomFromCursor();
    RequestCentre(gMapZoomDrag.pointX, gMapZoomDrag.pointY);
    RedrawMap();
}

void EndZoomDrag(const surface_type* s) {
    int32_t x = 0, y = 0;
    // The pressed cell may lie elsewhere in the view after the zoom and the clamping, so it is
    // projected again to bring the cursor back onto it.
    ViewPoint(float(gMapZoomDrag.pointX), float(gMapZoomDrag.pointY), &x, &y);
    mouseState.x = s->x + x;
    mouseState.y = s->y + y;
    gInput.SetCursorPosition(mouseState.x, mouseState.y);
    rm_ShowSystemCursor();
    gMapZoomDrag.active = 0;
}

void HoverTerritory() {
    int32_t x = 0, y = 0;
    CursorCell(&x, &y);
    const uint8_t t = num_Narrow<uint8_t>(TerritoryAt(x, y));
    if (t == gMapView.hoveredTerritory) return;
    gMapView.hoveredTerritory = t;
    RedrawMap();
    gPanels[PANEL_INFO].redraw = 1;
}

void SendSpy(loc_eco* target) {
    loc_eco* home = gStrat.currentLocation;
    // A count of none is refused here, which keeps the decrement at the end from going below zero.
    if (!home || !target || home->agentsReady[kSpyKind] == 0) return;
    const CKernelPin pinTarget(target), pinHome(home);
    CSpy* spy = new CSpy(PlayerClan(), home);
    const CKernelPin pinSpy(spy);
    spy->SendTo(target);
    clan_AddSpy(PlayerClan(), spy);
    --home->agentsReady[kSpyKind];
}

void SendMessenger(loc_eco* target) {
    loc_eco* home = gStrat.currentLocation;
    if (!home || !target || home->agentsReady[kMessengerKind] == 0) return;
    const CKernelPin pinTarget(target), pinHome(home);
    CMessenger* messenger = new CMessenger(PlayerClan(), home);
    const CKernelPin pinMessenger(messenger);
    messenger->SendTo(target);
    clan_AddMessenger(PlayerClan(), messenger);
    --home->agentsReady[kMessengerKind];
    event_Post("No text.", kMessagePageCategory, -1, 0, rmScreen_MessageChoiceChosen, messenger, 0);
}

// A location never counts as sent out below none: without a scout at home
// nothing goes.
void SendScout(int32_t x, int32_t y) {
    loc_eco* home = gStrat.currentLocation;
    if (!home || home->agentsReady[kScoutKind] == 0) return;
    const CKernelPin pinHome(home);
    CScout* scout = new CScout(PlayerClan(), home);
    const CKernelPin pinScout(scout);
    scout->SendTo(float(x), float(y));
    clan_AddScout(PlayerClan(), scout);
    --home->agentsReady[kScoutKind];
}

// The mission army's order by the picked object; 1 when one was given.
int GiveMissionOrder() {
    // The order itself is already on the army; this finds a target that suits it and gives the
    // same order again with that target. A pick that does not suit returns 0 before the army is
    // changed.
    army* a = gMilitaryMissionArmy;
    if (!a) return 0;
    const army* f = a;
    loc_eco* location = PickedLocation();
    loc_building* building = PickedBuilding();
    const bool notHome = location && location != f->home;
    const bool players = location && location->clan == PlayerClan();
    const uint8_t mode = f->order;
    loc_eco* target = nullptr;
    int32_t x = 0, y = 0;
    if (location) {
        x = location->mapX;
        y = location->mapY;
    }
    switch (mode) {
    case 1: case 2:
        // Orders 1 and 2 take a location of any clan, except the army's home.
        if (!notHome) return 0;
        target = location;
        break;
    case 3:
        // Order 3 goes to open ground: anything picked refuses it, and target stays null.
        if (gMapView.pickedObject) return 0;
        CursorCell(&x, &y);
        break;
    case 4:
        // Order 4 needs a building of the player's clan; target is the location that owns it, but
        // the point is the building's own cell.
        if (!building || !building->location || building->location->clan != PlayerClan()) return 0;
        target = building->location;
        x = building->mapX;
        y = building->mapY;
        break;
    case 5:
        // Order 5 takes the player's locations, home included; order 11 below leaves home out.
        if (!players) return 0;
        target = location;
        break;
    case 7:
        // On a building the army is sent to the building's cell, as a
        // garrison is, when no stronghold of the owner covers the place.
        if (notHome) {
            target = location;
        } else if (building && building->location) {
            target = building->location;
            x = building->mapX;
            y = building->mapY;
        } else {
            return 0;
        }
        break;
    case 11:
        if (!players || !notHome) return 0;
        target = location;
        break;
    default:
        return 0;
    }
    army_GiveOrder(a, num_Narrow<int16_t>(x), num_Narrow<int16_t>(y), target, mode);
    gMilitaryOrderGiven = 1;
    gPendingScreen = SCREEN_TMILITAR;
    return 1;
}

void MilitaryInput() {
    // The scout tab is not handled here, as a scout goes to a cell and not to a picked location;
    // mapView_MouseInput does that. Both agent tabs here need a picked location, and a click on
    // anything else leaves the tab open.
    if (gMilitaryAgentTab == AGENT_TAB_SPY) {
        if (loc_eco* target = PickedLocation()) {
            SendSpy(target);
            MilitaryAgain();
        }
    } else if (gMilitaryAgentTab == AGENT_TAB_MESSENGER) {
        if (loc_eco* target = PickedLocation()) {
            SendMessenger(target);
            MilitaryAgain();
        }
    } else if (gMilitaryAgentTab == AGENT_TAB_NONE) {
        GiveMissionOrder();
    }
}

void PlaceStronghold() {
    loc_eco* home = gStrat.currentLocation;
    // A stronghold can be placed only in the current location's own territory; over another one
    // the press is ignored and the placement mode goes on.
    if (!home || gMapView.hoveredTerritory != home->territory) return;
    RedrawMap();
    if (!LeftPress()) return;
    int32_t x = 0, y = 0;
    CursorCell(&x, &y);
    // loc_PlaceBuilding may give null; then no position is written, but the mode ends all the
    // same.
    if (loc_building* b = loc_PlaceBuilding(gPlaceStrongholdMode + kStrongholdTypeShift, home)) {
        b->mapX = num_Narrow<int16_t>(x);
        b->mapY = num_Narrow<int16_t>(y);
    }
    gPlaceStrongholdMode = 0;
}

void StartBattleAt(loc_eco* l) {
    // A battle may start at the player's own location, at one where the clan has a spy, or
    // anywhere when everything is shown.
    const bool allowed = l->clan == PlayerClan() || clan_HasSpyAt(PlayerClan(), l) || gShowAll;
    if (!allowed) return;
    gBattleSetup = {l->mapX, l->mapY, nullptr, gStrat.currentLocation, 0};
    rm_LaunchLocationBattle(l);
}

void StartBattleAt(loc_building* b) {
    gBattleSetup = {b->mapX, b->mapY, b, gStrat.currentLocation, 1};
    rm_WriteBattleSetup();
    gKernel->SetState(STATE_BATTLE);
}

// Locations of the hovered territory and their buildings; 1 on a hit.
int HoverLocations() {
    const int territory = gMapView.hoveredTerritory;
    loc_eco* hitLocation = nullptr;
    loc_building* hitBuilding = nullptr;
    loc_eco* l = gStrat.currentLocation;
    // Locations are searched in full before any building, so a location within reach wins over a
    // building that may lie nearer.
    for (int n = 0; l && n < gStrat.locationCount && !hitLocation; ++n, l = l->next) {
        if (l->territory != territory || !mapView_CellShown(l->mapX, l->mapY)) continue;
        int32_t x = 0, y = 0;
        ViewPoint(float(l->mapX), float(l->mapY), &x, &y);
        if (Within(x, y, kLocationReach)) hitLocation = l;
    }
    l = gStrat.currentLocation;
    for (int n = 0; l && n < gStrat.locationCount && !hitLocation && !hitBuilding; ++n, l = l->next) {
        // The location's cell decides for its buildings too: they are skipped when it is not
        // shown.
        if (l->territory != territory || !mapView_CellShown(l->mapX, l->mapY)) continue;
        loc_building* b = l->buildingRing;
        for (int k = 0; b && k < l->buildingCount; ++k, b = b->next) {
            int32_t x = 0, y = 0;
            ViewPoint(float(b->mapX), float(b->mapY), &x, &y);
            if (Within(x, y, kLocationReach)) {
                hitBuilding = b;
                break;
            }
        }
    }
    if (!hitLocation && !hitBuilding) return 0;

    const bool ctrlPress = LeftPress() && key_Held(keyState, KEY_LCONTROL);
    if (hitLocation) {
        // Read before SetHovered changes it: a Ctrl press starts a battle only on a place that was
        // already hovered on an earlier pass.
        const bool wasHovered = gScreenLink.viewLocation == hitLocation;
        SetHovered(gScreenLink.viewLocation, hitLocation);
        SetHovered(gScreenLink.viewBuilding, static_cast<loc_building*>(nullptr));
        if (ctrlPress && wasHovered) StartBattleAt(hitLocation);
        if (mouseState.leftHeld) Pick(gScreenLink.viewLocation, PICKED_LOCATION);
    } else {
        const bool wasHovered = gScreenLink.viewBuilding == hitBuilding;
        SetHovered(gScreenLink.viewBuilding, hitBuilding);
        SetHovered(gScreenLink.viewLocation, static_cast<loc_eco*>(nullptr));
        if (ctrlPress && wasHovered) StartBattleAt(hitBuilding);
        if (mouseState.leftHeld) Pick(gScreenLink.viewBuilding, PICKED_BUILDING);
    }
    return 1;
}

int HoverCaravans() {
    caravan* c = gCaravans.head;
    for (int n = 0; c && n < gCaravans.count; ++n, c = c->next) {
        int32_t x = 0, y = 0;
        ViewPoint(c->x, c->y, &x, &y);
        if (!Within(x, y, kObjectReach)) continue;
        draw2d_SetTooltip("#Caravan.#");
        SetHovered(gScreenLink.viewCaravan, c);
        if (mouseState.leftHeld) Pick(c, PICKED_CARAVAN);
        return 1;
    }
    return 0;
}

int HoverArmies() {
    loc_eco* l = gStrat.currentLocation;
    for (int n = 0; l && n < gStrat.locationCount; ++n, l = l->next) {
        army* a = l->armyRing;
        for (int k = 0; a && k < l->armyCount; ++k, a = a->next) {
            const army* f = a;
            int32_t x = 0, y = 0;
            ViewPoint(f->x, f->y, &x, &y);
            if (!Within(x, y, kObjectReach)) continue;
            // Armies of any clan can be hovered and picked, but only the player's own show their
            // number, home and order.
            if (f->clan == PlayerClan()) {
                // Static, so the text is still there after the return; the next army hovered
                // overwrites it.
                static char tip[128];
                std::snprintf(tip, sizeof tip, " %d%s %s %s. ", f->number, draw2d_OrdinalSuffix(f->number),
                              f->home ? f->home->name : "", textDb_Text(army_OrderWordText(f->order)));
                draw2d_SetTooltip(tip);
            }
            SetHovered(gScreenLink.viewArmy, a);
            if (mouseState.leftHeld) Pick(a, PICKED_ARMY);
            return 1;
        }
    }
    return 0;
}

void ClearHovered() {
    SetHovered(gScreenLink.viewCaravan, static_cast<caravan*>(nullptr));
    SetHovered(gScreenLink.viewArmy, static_cast<army*>(nullptr));
    SetHovered(gScreenLink.viewOther, static_cast<void*>(nullptr));
}

const char* Text(int id) { return textDb_Text(id); }

}  // namespace

void mapView_RegisterSelection() {
    kernel_Create().RegisterBss(&gMapView.pickedObject, STATE_STRATEGIC);
    screenLink_SetForgetHook(mapView_ForgetRecord);
}

void mapView_ClearSelection() {
    gScreenLink.viewCaravan = nullptr;
    gScreenLink.viewLocation = nullptr;
    gScreenLink.viewBuilding = nullptr;
    gScreenLink.viewArmy = nullptr;
    gScreenLink.viewOther = nullptr;
    gMapView.pickedObject = nullptr;
    gMapView.pickedKind = PICKED_LOCATION;
    gMapView.hoveredTerritory = MAP_NO_TERRITORY;
    gMapZoomDrag.active = 0;
    gMilitaryMissionArmy = nullptr;
}

void mapView_ForgetRecord(const void* record) {
    // Here the record is only compared by address; the screens that keep records of their own are
    // told in turn.
    if (!record) return;
    if (gMapView.pickedObject == record) gMapView.pickedObject = nullptr;
    if (gMilitaryMissionArmy == record) gMilitaryMissionArmy = nullptr;
    rmScreen_TownForgetRecord(record);
    rmScreen_MessengersForgetRecord(record);
    rmScreen_TradeForgetRecord(record);
    rmScreen_MilitaryForgetRecord(record);
}

void mapView_MouseInput() {
    surface_type* s = mapView_Surface();
    if (!s) return;
    // A zoom drag ends wherever the button is let go.
    const bool over = gHoveredSurface == gMapInputSurface;
    if (!over && !gMapZoomDrag.active) return;

    if (mouseState.rightHeld) {
        ZoomDrag(s);
    } else {
        // A drag still active with the button up has just ended. Until then the territory is not
        // updated, because the cursor stands for the zoom.
        if (!gMapZoomDrag.active) HoverTerritory();
        else EndZoomDrag(s);
    }
    if (!over) return;

    const uint8_t screen = gRmScreen.currentScreen;
    // While a stronghold is being placed hovering picks nothing, so the press is free to set the
    // building down.
    const bool placing = screen == SCREEN_TWORKERS && gPlaceStrongholdMode;
    // What lies under the cursor is picked before any click is read: a
    // press and release within one pass (a quick click, a tap on a
    // touchpad) acts on what it pressed, not on what the last pass picked.
    if (!gMapZoomDrag.active && !placing) mapView_HoverTooltip();
    if (screen == SCREEN_CMAP && key_Held(keyState, KEY_LMENU)) {
        if (loc_eco* l = PickedLocation()) {
            loc_MakeCurrent(l);
            gPendingScreen = SCREEN_CMAP;
        }
    }
    if (screen == SCREEN_TMILITAR && mouseState.leftHeld) MilitaryInput();
    if (screen == SCREEN_TMILITAR && gMilitaryAgentTab == AGENT_TAB_SCOUT && mouseState.leftHeld) {
        int32_t x = 0, y = 0;
        CursorCell(&x, &y);
        SendScout(x, y);
        MilitaryAgain();
    }
    if (screen == SCREEN_TTRADE) rmScreen_TradeMapClick();
    if (!gMapZoomDrag.active && placing) PlaceStronghold();
}

void mapView_HoverTooltip() {
    if (gMapFollowCursor) return;
    // The order sets what wins where things overlap: locations and their buildings, then spies,
    // caravans and armies. The first hit ends the search.
    if (HoverLocations()) return;
    SetHovered(gScreenLink.viewLocation, static_cast<loc_eco*>(nullptr));
    SetHovered(gScreenLink.viewBuilding, static_cast<loc_building*>(nullptr));
    if (CSpy* spy = rm_FindSpyAtCursor(nullptr, kObjectReach)) {
        SetHovered(gScreenLink.viewOther, static_cast<void*>(spy));
        if (mouseState.leftHeld) Pick(spy, PICKED_SPY);
        return;
    }
    if (HoverCaravans() || HoverArmies()) return;
    ClearHovered();
}

int rmScreen_ResourceDensity(int32_t count, int32_t cells, int32_t mapCount, int32_t mapCells) {
    // An empty area or a resource the map lacks is level 0, which also keeps zero out of the
    // divisions.
    if (cells <= 0 || mapCells <= 0 || mapCount <= 0) return 0;
    // The territory's share of cells against the whole map's share, where 1 is average. 30 of 200
    // cells against 1000 of 10000 is 0.15 / 0.1 = 1.5, which is level 5; the average itself is
    // level 4.
    const double x = (double(count) / double(cells)) / (double(mapCount) / double(mapCells));
    if (x < 0.02) return 0;
    if (x < 0.1) return 1;
    if (x < 0.4) return 2;
    if (x < 0.8) return 3;
    if (x < 1.3) return 4;
    if (x < 2.2) return 5;
    return 6;
}

void rmScreen_CmapTerritoryPanel(int territory) {
    if (!gMapView.resourceView || territory == 0 || territory == MAP_NO_TERRITORY) return;
    rmScreen_TerritoryPanelDraw(territory);
}

void rmScreen_TerritoryPanelDraw(int t) {
    const int16_t index = gPanels[PANEL_INFO].index;
    const territory_record* tr = territory_Get(t);
    if (index < 0 || !tr) return;
    surface_type* s = &gSurfaces[index];
    // A territory the player's clan has not seen still gets its panel, but owner, size and
    // densities read as unknown.
    const bool seen = tr->seenBy[PlayerClan()] != 0;
    const char* unknown = Text(422);
    draw2d_DrawText(s, 128, 0, Text(720), 2, 2);
    draw2d_DrawText(s, 10, 15, Text(412), 1, 0);
    draw2d_DrawText(s, 90, 15, unknown, 1, 0);
    draw2d_DrawText(s, 10, 30, Text(413), 1, 0);
    const uint16_t w = draw2d_DrawText(s, 90, 30, Text(721), 1, 0);
    // The owner follows straight after the text before it, whose drawn width is w. The names start
    // at text 179 with owner 0.
    draw2d_DrawText(s, num_Saturate<int16_t>(90 + w), 30, seen ? Text(179 + tr->owner) : unknown, 1, 0);
    draw2d_DrawText(s, 10, 45, Text(414), 1, 0);
    if (seen) draw2d_DrawNumber(s, 90, 45, tr->pixelCount, 10, 1, 0);
    else draw2d_DrawText(s, 90, 45, unknown, 1, 0);
    draw2d_DrawText(s, 128, 66, Text(722), 2, 2);

    struct Row {
        // A swatch of 0 ends the list, so rows may have fewer than three. count picks the land
        // count that the row compares.
        int swatches[3];
        int32_t territory_LandCounts::*count;
    };
    static const Row kRows[4] = {{{2, 3, 4}, &territory_LandCounts::farmland},
                                 {{5, 6, 0}, &territory_LandCounts::forest},
                                 {{9, 10, 0}, &territory_LandCounts::quarry},
                                 {{7, 8, 0}, &territory_LandCounts::mine}};
    const territory_LandCounts* here = territory_LandCountsOf(t);
    const territory_LandCounts* map = territory_LandCountsOf(0);
    for (int r = 0; r < 4; ++r) {
        const int16_t y = int16_t(81 + 15 * r);
        for (int k = 0; k < 3 && kRows[r].swatches[k]; ++k) {
            const int16_t x = int16_t(20 + 14 * k);
            draw2d_FillRect(s, x, y, 12, 12, pix16_PaletteColour(1, kRows[r].swatches[k]));
        }
        draw2d_DrawText(s, 68, y, Text(400 + r), 1, 0);
        if (seen && here && map) {
            const int level = rmScreen_ResourceDensity(here->*kRows[r].count, here->total, map->*kRows[r].count,
                                                       map->total);
            // Levels 0 to 6 use texts 393 to 399, right below the row names at 400 to 403.
            draw2d_DrawText(s, 158, y, Text(393 + level), 1, 0);
        } else {
            draw2d_DrawText(s, 158, y, unknown, 1, 0);
        }
    }
}
