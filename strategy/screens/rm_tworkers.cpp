// rm_tworkers.cpp -- screen 9, the town's workforce: the sliders and pies,
// the graph area with its title, the goods strip, the building panel and
// the settlement arrows.
#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "strategy/screens/map_overlay.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_frame_standin.h"
#include "strategy/screens/rm_standins.h"
#include "strategy/screens/rm_state.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/text_db.h"

uint8_t gWorkforceMapMode = 2;

namespace {
constexpr uint8_t kTownPicked = 11;

// The ten job slots of the workforce panel, one 28-byte record each: the
// box (x0, x1, y0, y1), the corner a drag is measured from, the size a drag
// uses, the job and its capacity index (-1: the population).  The pies are
// drawn in the boxes, so the drawing kit reads the records too.
struct SlotRecord {
    int16_t x0, x1, y0, y1;
    int16_t anchorX, anchorY;
    int16_t width, height;
    int16_t job, capacity;
    int16_t spare[4];
};
static_assert(sizeof(SlotRecord) == 28, "the kit reads 28-byte slot records");
constexpr SlotRecord kJobSlots[10] = {
    {13, 88, 177, 281, 88, 281, 75, 104, 0, 0, {}},     {124, 199, 177, 281, 124, 281, 75, 104, 3, 2, {}},
    {124, 199, 297, 401, 124, 297, 75, 104, 1, 1, {}},  {13, 88, 297, 401, 88, 297, 75, 104, 2, 3, {}},
    {235, 310, 177, 281, 310, 281, 75, 104, 4, 4, {}},  {346, 421, 177, 281, 346, 281, 75, 104, 5, 5, {}},
    {346, 421, 297, 401, 346, 297, 75, 104, 6, 7, {}},  {235, 310, 297, 401, 310, 297, 75, 104, 7, 6, {}},
    {26, 185, 29, 133, 185, 133, 159, 104, 8, -1, {}},  {248, 407, 29, 133, 248, 133, 159, 104, 9, 8, {}},
};
}  // namespace

void rmScreen_WorkforceSlotsInstall() {
    rmScreen_SetWorkforcePieTable(reinterpret_cast<const uint8_t*>(kJobSlots), 10);
}

void rmScreen_TworkersLayout() {
    if (gPanels[PANEL_WORKFORCE].shown) rmScreen_CreatePanel(PANEL_WORKFORCE, 0.06375f, 0.135f, 0.60875f, 0.8616667f);
    if (gPanels[PANEL_GRAPH_AREA].shown) {
        rmScreen_CreatePanel(PANEL_GRAPH_AREA, 0.66f, 0.13166666f, 0.94625f, 0.47f);
        rmScreen_CreatePanel(PANEL_GRAPH_TITLE, 0.6525f, 0.09f, 0.93875f, 0.12333333f);
        gMapInputSurface = gPanels[PANEL_GRAPH_AREA].index;
    }
    if (gPanels[PANEL_GOODS_STRIP].shown) rmScreen_CreatePanel(PANEL_GOODS_STRIP, 0.66125f, 0.49666667f, 0.9475f, 0.54333335f);
    rmScreen_LowerRightLayout();
}

void rmScreen_TworkersDirty() {
    rmScreen_CheckPanel(PANEL_WORKFORCE);
    if (int16_t i = gPanels[PANEL_WORKFORCE].index; i >= 0) {
        gWorkforcePanelPos[0] = int16_t(gSurfaces[i].x);
        gWorkforcePanelPos[1] = int16_t(gSurfaces[i].y);
    }
    // The map input works on the graph area here.
    rmScreen_CheckPanel(PANEL_GRAPH_AREA);
    if (int16_t i = gPanels[PANEL_GRAPH_AREA].index; i >= 0) {
        gMapPanelPos[0] = int16_t(gSurfaces[i].x);
        gMapPanelPos[1] = int16_t(gSurfaces[i].y);
    }
    // The title shares the graph's flag.
    if (int16_t i = gPanels[PANEL_GRAPH_TITLE].index; i >= 0 && (gSurfaces[i].sizeChanged || gSurfaces[i].moved))
        gPanels[PANEL_GRAPH_AREA].redraw = 1;
    rmScreen_CheckPanel(PANEL_GOODS_STRIP);
    rmScreen_CheckPanel(PANEL_LOWER_RIGHT);
}

void rmScreen_TworkersEnter() {
    rmScreen_ResetMapPanelSize();
    for (int p : {PANEL_INFO, PANEL_WORKFORCE, PANEL_STATUS_BAR, PANEL_GRAPH_AREA, PANEL_GOODS_STRIP, PANEL_LOWER_RIGHT})
        gPanels[p].shown = 1;
    gMapView.pickedKind = kTownPicked;
    rmScreen_WorkforceSlotsInstall();
    rmScreen_WorkersLoad();
    rmScreen_WorkersLoadLocks();
}

// The building lists' input comes with its panel.
void rmScreen_TworkersInput() {
    mapView_CameraUpdate();
    rmScreen_LocationPanelInput();
    rmScreen_LocationArrowsInput();
}

// The workforce screen's own set-up comes with it.
void rmScreen_TworkersSetup() {}

void rmScreen_TworkersDraw() {
    rmScreen_DrawBlock(PANEL_SCREEN);
    if (rmScreen_DrawBlock(PANEL_WORKFORCE)) rmScreen_WorkforcePiesDraw(gStrat.currentLocation);
    rmScreen_DrawBlock(PANEL_GOODS_STRIP);
    if (rmScreen_DrawBlock(PANEL_INFO)) rmScreen_BuildingPanelDraw();
    // The graph and its title on the one flag; the map while a stronghold
    // waits to be placed (the graph and the minimap come with their screen).
    if (rmScreen_DrawBlock(PANEL_GRAPH_AREA)) {
        rmScreen_RestorePanel(PANEL_GRAPH_TITLE);
        if (gWorkforceMapMode == 0) rmScreen_WorkedLandMapDraw(gStrat.currentLocation);
        if (gWorkforceMapMode != 0 && gWorkforceMapMode != 1 && gPlaceStrongholdMode) {
            constexpr int kPlaceTitle = 754;
            if (int16_t t = gPanels[PANEL_GRAPH_TITLE].index; t >= 0)
                draw2d_DrawText(&gSurfaces[t], 115, 0, textDb_Text(kPlaceTitle), 1, 2);
            mapView_DrawMapBlock();
        } else if (gWorkforceMapMode != 0 && gWorkforceMapMode != 1) {
            rmScreen_GoodsGridDraw(gStrat.currentLocation);
        }
    }
    rmScreen_LocationArrowsDraw();
}
