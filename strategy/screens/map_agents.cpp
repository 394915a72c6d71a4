// map_agents.cpp -- every clan's spies, scouts and messengers on the map
// view, and the spy under the cursor.
#include "gfx2d/font.h"
#include "gfx2d/marker.h"
#include "gfx2d/surface.h"
#include "kernel/numeric.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/sim_state.h"
#include "strategy/screens/rm_keys.h"

namespace {

// Draws each clan's spies, scouts and messengers on the map view and finds the spy under the
// cursor. The rm_Draw walkers go through the clans' linked lists and call Draw on each agent,
// which checks visibility and hands its marker, label and route to DrawAgent. Drawing and finding
// share ViewPoint, so a spy is found where its unshifted map point falls.
constexpr int kSpyMarker = 24, kScoutMarker = 22, kMessengerMarker = 23;
constexpr int kPlacedShift = -15;
constexpr int16_t kLabelFont = 6;

// Drawn when everything is shown, or for the player's own agent on a cell
// the player knows.
bool AgentShown(int clan, float x, float y) {
    if (gShowAll) return true;
    // A moving agent can stand between cells, so its position is cut to the cell: x 12.9 asks
    // about cell 12.
    return clan == gStrat.currentClan && mapView_CellShown(num_TruncToInt(x), num_TruncToInt(y));
}

void ViewPoint(float mx, float my, int32_t* x, int32_t* y) {
    // The projection answers through gMapView's viewX and viewY, which the next call overwrites,
    // so both are copied out at once.
    mapView_MapToView(double(mx), double(my));
    *x = gMapView.viewX;
    *y = gMapView.viewY;
}

// The label (everything shown only), the marker and the route.
void DrawAgent(float mx, float my, int32_t shift, int marker, const char* label, const route_path* route,
               int dots) {
    surface_type* s = mapView_Surface();
    if (!s) return;
    int32_t x = 0, y = 0;
    ViewPoint(mx, my, &x, &y);
    if (gShowAll) draw2d_DrawText(s, num_Saturate<int16_t>(x), num_Saturate<int16_t>(y), label, kLabelFont, 0);
    // Only the marker takes the shift; the label stays at the agent's own point. Saturating holds
    // a far-off coordinate at the 16-bit limit, where a plain cast could wrap it back into view.
    draw2d_BlitSpriteCentred(s, num_Saturate<int16_t>(x + shift), num_Saturate<int16_t>(y),
                             num_Narrow<int16_t>(gRmScreen.mapBankBase + marker));
    if (route) mapView_DrawRoute(route, ROUTE_AGENT_STRIDE, dots);
}

bool ClanLists() { return gClanDataTable != nullptr; }

}  // namespace

void CSpy::Draw() {
    if (!AgentShown(clan, x, y)) return;
    // The exact float comparison holds only when the spy stands on its placement's whole-number
    // cell, so one on the way is not shifted.
    const bool onPlacement = placement && float(placement->mapX) == x && float(placement->mapY) == y;
    DrawAgent(x, y, onPlacement ? kPlacedShift : 0, kSpyMarker, "Spy", route, ROUTE_DOTS_SPY);
}

void CScout::Draw() {
    if (!AgentShown(clan, x, y)) return;
    DrawAgent(x, y, 0, kScoutMarker, "Scout", route, ROUTE_DOTS_AGENT);
}

void CMessenger::Draw() {
    if (!AgentShown(clan, x, y)) return;
    DrawAgent(x, y, 0, kMessengerMarker, "Messenger", route, ROUTE_DOTS_AGENT);
}

void rm_DrawSpies() {
    if (!ClanLists()) return;
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c)
        for (CSpy* a = clan_Data(c)->spies.head; a; a = a->next) a->Draw();
}

void rm_DrawScouts() {
    if (!ClanLists()) return;
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c)
        for (CScout* a = clan_Data(c)->scouts.head; a; a = a->next) a->Draw();
}

void rm_DrawMessengers() {
    if (!ClanLists()) return;
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c)
        for (CMessenger* a = clan_Data(c)->messengers.head; a; a = a->next) a->Draw();
}

CSpy* rm_FindSpyAtCursor(CSpy* skip, int distance) {
    // With no list to search, or nothing near, the caller gets skip back, so a result equal to
    // skip means no other spy was found.
    if (!ClanLists()) return skip;
    const int32_t mx = gPanelMouse.x, my = gPanelMouse.y;
    for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) {
        for (CSpy* a = clan_Data(c)->spies.head; a; a = a->next) {
            if (a == skip) continue;
            int32_t x = 0, y = 0;
            ViewPoint(a->x, a->y, &x, &y);
            const int32_t dx = x - mx, dy = y - my;
            // Strict on both sides: a distance of 12 accepts offsets from -11 to 11.
            if (dx > -distance && dx < distance && dy > -distance && dy < distance) return a;
        }
    }
    return skip;
}
