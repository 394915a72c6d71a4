// map_input.h -- the mouse over the campaign map: what is hovered and what
// was picked, the right button's zoom, the military screen's orders and
// agents, placing a stronghold, the battles started with Ctrl, and the clan
// map's territory panel.
//
// The hovered location, building, army, caravan and spy are the screen
// link's five view pointers (registered with the strategic heap image); the
// hovered territory and the picked object with its kind are the map view's
// (the picked object registered here).  Each pointer is cleared when its
// record is deleted, and all of them on a new campaign and on a load.
#pragma once

#include <cstdint>

class loc_eco;

// What the picked object is.
enum mapView_PickedKind : uint8_t {
    PICKED_LOCATION = 0,
    PICKED_ARMY = 1,
    PICKED_CARAVAN = 2,
    PICKED_BUILDING = 4,
    PICKED_SPY = 5,
};
constexpr uint8_t MAP_NO_TERRITORY = 255;  // after a reset; 0 is none too

// The right button's zoom: on while the button is held, round the cell it
// was pressed on.
struct mapView_ZoomDrag {
    uint8_t active;
    int32_t pointX, pointY;
};
extern mapView_ZoomDrag gMapZoomDrag;

// Registers the picked object for the strategic heap image and sets the
// screen link's hook that forgets deleted records (the boot sequence).
void mapView_RegisterSelection();
// Every pointer of the selection and of the mission hand-over cleared, the
// hovered territory none (a new campaign, a load).
void mapView_ClearSelection();
// The record is going: the picked object and the army picked for a mission
// are cleared when they name it.
void mapView_ForgetRecord(const void* record);

// Once a frame from the input of the screens that show the map, while no
// event page shows.
void mapView_MouseInput();
void mapView_HoverTooltip();

// The clan map's info panel: the hovered territory's owner, size and
// resources, while the resource view is on (nothing for 0 or 255).
void rmScreen_CmapTerritoryPanel(int territory);
void rmScreen_TerritoryPanelDraw(int territory);
// How rich a territory is in a resource against the whole map, 0 to 6 (4
// for the map's own share).  0 when either side has no land to compare.
int rmScreen_ResourceDensity(int32_t count, int32_t cells, int32_t mapCount, int32_t mapCells);
