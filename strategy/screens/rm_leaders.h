// rm_leaders.h -- screen 3, the leaders (a list of one clan's leaders with
// the grid of known clans, and the details sheet of one of the player's),
// and screen 4, the armies panel of the current location.
#pragma once

#include <cstdint>

#include "strategy/screens/rm_screens.h"

class army;
class loc_eco;
struct leaders_type;

constexpr int LEADERS_ROWS = 13;
constexpr int LEADERS_SECOND_BANK_FRAMES = 25;  // the portrait follows them
constexpr int LEADERS_STATS = 9;

enum rmLeaders_View : uint8_t { LEADERS_VIEW_DETAILS = 1, LEADERS_VIEW_LIST = 2 };

struct rmLeaders_State {
    uint8_t view;                  // 1 details, 2 list; kept across visits
    int16_t list[60];              // leader numbers of the current view
    int16_t count;
    int16_t scroll;                // first of the 13 rows
    int16_t hoveredRow;            // -1 none
    int16_t detailsIndex;          // into the details list
    int16_t clans[128];            // the grid's clans
    int16_t clanCount;
    int16_t gridScroll;            // in rows of four
    int16_t hoveredCell;           // -1 none
    int16_t lastHoveredCell;
    uint8_t regionHover[4];        // the three buttons and the paging look
};
extern rmLeaders_State gLeaders;

// The clan the list shows: the screen's own clan number, 0 standing for
// the player's clan.
int rmScreen_LeadersShownClan();
// The leaders of the current view (list: the shown clan's, details: the
// player's), and the clans of the grid.
void rmScreen_LeadersCollect();
// A frame's input, after the mouse update.
void rmScreen_LeadersClick();
void rmScreen_LeadersListDraw();
void rmScreen_LeaderDetailsDraw();
void rmScreen_LeadersDrawButtons();
// A stat of a leader in the screens' order: leadership, combat, brawn,
// brain, stealth, diplomacy, loyalty, fame and the daily loyalty.
float rmScreen_LeaderStat(const leaders_type& l, int stat);
// The list row's first three cells as drawn: the short name left-aligned
// from its x, the home's name and the rating centred on theirs, kept a
// letter and more apart and clear of the stat icons after them; a name is
// cut only where the columns leave it no room.
constexpr int RM_LEADER_ROW_CELLS = 3;
struct rmScreen_LeaderRow {
    int x[RM_LEADER_ROW_CELLS];
    char text[RM_LEADER_ROW_CELLS][RM_ROW_TEXT];
};
void rmScreen_LeaderRowTexts(const leaders_type& l, rmScreen_LeaderRow* row);
// The same for the three texts given whole.
void rmScreen_FitLeaderRow(const char (*whole)[RM_ROW_TEXT], rmScreen_LeaderRow* row);
// Where the row's first stat icon stands.
constexpr int RM_LEADER_FIRST_ICON = 227;
// The frame of the details portrait after the screen's banks, -1 while none
// is loaded.
int32_t rmScreen_LeaderPortraitFrame();
// The details view's page hotspots and the two page operations that are
// screen 3's hotspot callbacks 1 (next) and 2 (previous).
void rmScreen_LeadersPageHotspots();
void rmScreen_LeadersPageNext();
void rmScreen_LeadersPagePrev();
// The screen's state as a campaign starts.
void rmScreen_LeadersReset();

// ---- the armies panel ----
struct rmArmies_State {
    int16_t hoveredRow;  // 0-12, -1 none
    int16_t scroll;      // ring index of the first row
    uint8_t regionHover[3];
};
extern rmArmies_State gArmies;

// The selected army's ring index, bounded to the location's armies (-1
// none): the military screen's selected-armies count serves as it.
int rmScreen_ArmiesSelected();
// The army at a ring index of the current location, null beyond.
army* rmScreen_ArmyAt(int index);
// Men-weighted means of the slots' level and level2 (0 without men).
void rmScreen_ArmyLevels(const army* a, float* level, float* level2);
int rmScreen_ArmyUpkeep(const army* a);
void rmScreen_ArmiesPanelDraw();
// A frame's input, after the mouse update and the hotspots.
void rmScreen_ArmiesPanelClick();
void rmScreen_ArmiesPanelRow(int y, int index);
// An armies table row's cells as drawn: the name left-aligned from its x,
// the others centred on theirs, each cut only where its neighbours' words
// leave it no room.
constexpr int RM_ARMY_ROW_CELLS = 8;
struct rmScreen_ArmyRow {
    int x[RM_ARMY_ROW_CELLS];
    char text[RM_ARMY_ROW_CELLS][RM_ROW_TEXT];
};
void rmScreen_ArmiesRowTexts(const army* a, rmScreen_ArmyRow* row);
void rmScreen_ArmiesPanelDetails(int index);
void rmScreen_ArmiesPageHotspots();
void rmScreen_ArmiesReset();
