// rm_town_panels.h -- the small displays of the current location on the
// town screens and beside the campaign map: the goods grid and workforce
// pies, the status bars, the map's side panels and spy mode, the tmain
// overview with its two buttons, and the caravans screen's list.
#pragma once

#include <cstdint>

class loc_eco;
class loc_building;
class caravan;

// ---- goods grid and pies ----
// The 42 goods of the location with their icons, into the tworkers graph
// area, with the title on the graph title strip.
void rmScreen_GoodsGridDraw(const loc_eco* location);
// Restores the workforce panel and draws the ten pies with their numbers.
void rmScreen_WorkforcePiesDraw(const loc_eco* location);
// The ten small pies, without numbers, on the tmain screen surface.
void rmScreen_TownPiesDraw(const loc_eco* location);

// ---- status bars ----
// The status bar of the town screens; the rate on it follows the buttons.
void rmScreen_TownStatusBar(loc_eco* location, int clan);
// The status bar of the clan screens: the clan's name, locations, people,
// money and leaders.
void rmScreen_ClanStatusBar(loc_eco* location, int clan);
// The clan screens' status line as a status surface of the width shows it
// now: the words before the time (room), the gap after each group, the word
// before the clan's name (may be left out) and the name, cut only when the
// closest gaps still leave the line too long; width is the line's own.
struct rmScreen_ClanStatusLine {
    int32_t room, gap, width;
    const char* prefix;
    char name[64];
};
rmScreen_ClanStatusLine rmScreen_ClanStatusLayout(int clan, int32_t surfaceWidth);
// The size class of a population (may lie outside the four names) and the
// name shown for it: the nearest of the four.
int32_t rmScreen_SizeClass(float population);
int32_t rmScreen_SizeNameText(int32_t sizeClass);
// The change of the population the bar shows: the four daily flows over the
// forecast's days.
int32_t rmScreen_PopulationChange(const loc_eco* location);
// The name text of a location's status 1-7 (the nearest for another value).
int32_t rmScreen_StatusNameText(int32_t status);

// ---- the map's side panels and spy mode ----
// Spy mode: on while the map shows a foreign location from the location
// table; the location it shows.
extern int16_t gSpyMode;
// The side panel's one button, written by its drawing, read by its input
// on the next frame.
extern int16_t gPanelButtonY;
extern int16_t gPanelButtonWidth;
void rmScreen_SpyPanelDraw(loc_eco* location);
void rmScreen_MoneyPanelDraw(caravan* c);
void rmScreen_GarrisonPanelDraw(loc_building* building);
void rmScreen_SpyModeDraw(loc_eco* location);
void rmScreen_RecallSpyInput(loc_eco* location);
void rmScreen_EndSpyModeInput();
// The side panel of the campaign map by the picked kind (or spy mode), and
// its input.
void rmScreen_CmapSidePanelDraw();
void rmScreen_CmapSidePanelInput();

// ---- the tmain overview ----
void rmScreen_LocationOverviewDraw();
void rmScreen_TmainButtons();
int32_t rmScreen_FoundLocationAnswer(int32_t answer, void* page);
int32_t rmScreen_AbandonLocationAnswer(int32_t answer, void* page);
// The health or morale word of a value 0-1 (texts 430-435 or 442-447).
int32_t rmScreen_HealthText(float health);
int32_t rmScreen_MoraleText(float morale);
// The overview's bar lengths for one capacity category from its two ratios:
// built and planned widths scaled to fit 120 pixels, and where the marker
// stands (its x from the bar's start; drawn when marker is 1).
struct rmScreen_CapacityBar {
    float built, planned, limit;
    int32_t marker;
};
rmScreen_CapacityBar rmScreen_CapacityBarOf(float builtRatio, float plannedRatio);

// ---- the caravans screen ----
constexpr int RM_CARAVAN_LIST_SIZE = 30;
extern caravan* gCaravanList[RM_CARAVAN_LIST_SIZE];
extern int16_t gCaravanCount;
// The caravan the caravans panel was last drawn for.
extern caravan* gShownCaravan;
void rmScreen_CtradeInput();
int32_t rmScreen_BuildCaravanList();

// A record being deleted: the town panels forget every pointer to it (spy
// mode, the caravan list and the caravan shown).
void rmScreen_TownForgetRecord(const void* record);
