// rm_building_panel.h -- the building and location information panel of
// the town screens in its eleven modes, its input, the worked-land map, the
// duration text, and the two construction operations of the build list.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

class loc_eco;
class loc_building;

// ---- panel state (program-wide, not saved) ----
// gBuildingPanelMode lives with tmain (rm_screens.h): 1-11, 0 read as 11.
extern int16_t gEquipListScroll;      // mode 6: first item shown, 0-19
extern int16_t gBuildListScroll;      // mode 10: first entry shown, 0-4
extern uint8_t gRationSliderDrag;     // mode 1's slider is being dragged
extern uint8_t gBuildSliderDrag;      // mode 10's slider is being dragged
extern uint8_t gAutoPointDrag;        // the triangle point of modes 9 and 11
// The view of the alternative picture: left, right, top, bottom.
extern double gFractalView[4];

constexpr int RM_BUILD_LIST_SIZE = 10;
constexpr int RM_BUILD_LIST_LAST = 8;  // the last entry that can be shown or chosen
// The build list's building types; types from 1000 are stronghold groups.
extern const int16_t kBuildListTypes[RM_BUILD_LIST_SIZE];

// ---- duration text ----
// "%d %s": days below 21, weeks below 56, months (28 days) below 700, else
// years (336 days); a negative number stays in days.  One static buffer,
// overwritten by the next call.
const char* rmScreen_DurationText(int32_t days);

// ---- drawing ----
// The panel of gBuildingPanelMode on the info panel surface.
void rmScreen_BuildingPanelDraw();
// The location's worked land on the tworkers graph area, its title on the
// graph title strip.
void rmScreen_WorkedLandMapDraw(const loc_eco* location);

// The parts of the drawing the tests and the benchmark reach.
// Mode 10's counts: buildings of the ring whose type is list entry
// scroll + i, for the five visible entries (0 past the list).
void rmScreen_BuildStripCounts(const loc_eco* location, int scroll, int32_t counts[5]);
// The first building of the ring of that type still under construction.
loc_building* rmScreen_FindConstruction(const loc_eco* location, int type);
// "? remaining" without an estimate, else "<duration> remaining".
const char* rmScreen_RemainingText(int32_t daysLeft, char* out, int size);
// The columns [x0, x1) of the automanagement triangle's row 0-101.
void rmScreen_TriangleSpan(int row, int32_t* x0, int32_t* x1);
// The triangle picture of mode 11 into its rows of the surface (kept within
// the surface), normal or alternative.
void rmScreen_AutomanagePicture(surface_type* s, const loc_eco* location, int alternative);
// The worked-land map's cell count per side, cell size and grid size.
struct rmScreen_WorkedLandGrid {
    int32_t radius, cell, size, x, y;
};
rmScreen_WorkedLandGrid rmScreen_WorkedLandGridOf(const loc_eco* location);

// ---- input ----
// One frame of the panel's input on tmain and tworkers.
void rmScreen_LocationPanelInput();
// The automanagement triangle's hit test, in point co-ordinates.
bool rmScreen_InTriangle(int32_t x, int32_t y);

// ---- constructions of the build list ----
// Every unfinished construction of the current location is paused.
void rmScreen_PauseConstructions();
// Resumes a paused building of the entry's type, else starts a new one
// (types below 1000), else begins placing a stronghold on the map.
void rmScreen_StartConstruction(int entry);
