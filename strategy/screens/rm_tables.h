// rm_tables.h -- the clan screens' two tables: the locations of one clan
// with the grid of known clans below it (csettle), and the stores of the
// current clan's locations (cstores).
#pragma once

#include <cstdint>

class loc_eco;

constexpr int RM_TABLE_COLUMNS = 10;
constexpr int RM_TABLE_ROWS = 13;
constexpr int RM_STORES_BLOCKS = 4;
constexpr int RM_GRID_COLUMNS = 4, RM_GRID_LINES = 4;

// The clan the table lists (0 none: the current clan).
extern int16_t gTableClan;
extern int16_t gTableSortColumn;
extern int16_t gTableHeaderColumn;  // -1 none
extern int16_t gTableSortReversed;
extern int16_t gTableHoverRow;      // -1 none
extern int16_t gTableSelected;      // a row of the sorted list, -1 none
extern int16_t gClanGridHover;      // -1 none
extern int16_t gStoresHoverRow;     // -1 none

// The listed locations as the last collection sorted them.
struct rmTable_List {
    loc_eco** rows;
    int32_t count;
};
const rmTable_List& rmScreen_TableList();
// The clans of the grid, in order: their count and the clan of a cell (0
// outside the grid).
int32_t rmScreen_TableGridCount();
int32_t rmScreen_TableGridClan(int cell);

// The table's clan's locations (every one with gShowAll), sorted; then the
// clan grid.
void rmScreen_LocationTableCollect();
// The ring's locations of the current clan (all with gShowAll) by name.
void rmScreen_StoresTableCollect();

const rmTable_List& rmScreen_StoresList();
// A store's daily change as the stores table shows it.
float rmScreen_StoreChange(const loc_eco* location, int type);
// An amount of the stores table in at most four narrow glyphs: up to 999
// whole, then "1.2k", "12k", "0.4m", "12m", "2.1b" (cut toward zero, so a
// figure never reads more than there is); a negative amount as 0.
void rmScreen_ShortAmount(int32_t amount, char* text, size_t size);

int rmScreen_LocationCompare(const loc_eco* a, const loc_eco* b);
int rmScreen_StoresCompare(const loc_eco* a, const loc_eco* b);
// The garrison strength that column 1 shows and sorts by.
int32_t rmScreen_GarrisonStrength(const loc_eco* location);
// Whether the current clan may see a location's figures.
bool rmScreen_TableMaySee(const loc_eco* location);

void rmScreen_LocationTableEnter();
int rmScreen_LocationTableClick();
void rmScreen_LocationTableDraw();
void rmScreen_StoresTableEnter();
int rmScreen_StoresTableClick();
void rmScreen_StoresTableDraw();
// Both tables' state as a campaign starts.
void rmScreen_TablesReset();
