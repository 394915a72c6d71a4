// map_overlay.h -- what the map screens draw on the map view: the map image
// scaled to the view with the hovered territory picked out, and over it the
// markers of caravans, armies, strongholds, locations and every clan's
// agents, with their routes and work circles.
#pragma once

#include <cstdint>

class loc_eco;
class route_path;
class CSpy;
struct surface_type;

// The surface the map drawers draw on and the map input answers to: the
// map input surface of this frame's layout, or null when there is none.
surface_type* mapView_Surface();
// 1 when the markers may show what stands on the cell: its known-territory
// value is above 200, or everything is shown.  0 off the map.
int mapView_CellShown(int x, int y);

void mapView_DrawBackground();
void mapView_DrawLocations();
void mapView_DrawLocation(loc_eco* location);
void mapView_DrawBuildings();
void mapView_DrawArmies();
void mapView_DrawCaravans();

// The route dots' colours (frame M + 46 + colour) for mapView_DrawRoute,
// and the stride the agents walk their routes at.  The route drawer visits
// every stride-th point (every point for a stride under one) and the last.
constexpr int ROUTE_DOTS_ARMY = 0;
constexpr int ROUTE_DOTS_SPY = 2;
constexpr int ROUTE_DOTS_CARAVAN = 3;
constexpr int ROUTE_DOTS_AGENT = 4;
constexpr float ROUTE_AGENT_STRIDE = 16.0f;

// Every clan's agents, each kind in clan order.
void rm_DrawSpies();
void rm_DrawScouts();
void rm_DrawMessengers();
// The first spy of any clan, other than skip, whose view point lies less
// than distance pixels from the cursor on both axes; skip when none does.
CSpy* rm_FindSpyAtCursor(CSpy* skip, int distance);

// The map block of the map screens: background, caravans, armies,
// strongholds and locations (the clan map and the messengers screen draw
// their own order).
void mapView_DrawMapBlock();
