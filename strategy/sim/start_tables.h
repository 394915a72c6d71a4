// start_tables.h -- the tables a strategic start builds outside the heap
// image, new game or loaded game alike: the troop types, the building types
// by level and category, the land counts of each territory, the screens'
// resource text ids and the need per forecast series.  They hold text ids,
// never pointers into the text pool, which moves with the heap.
#pragma once

#include <cstdint>

#include "strategy/sim/strat_constants.h"

class loc_eco;

constexpr int TROOP_TYPE_COUNT = 24;
constexpr int TROOP_NAME_TEXT = 54;       // + troop type
constexpr int BUILDING_NAME_TEXT = 98;    // + building type
constexpr int BUILDING_LEVELS = BUILDING_TECH_MAX + 1;
constexpr int BUILDING_LIST_MAX = BUILDING_TYPE_LAST;
constexpr int FORECAST_HORIZON_DAYS = 365;

struct loc_TroopType {
    int16_t nameText;
    // Per item of equipment: goods 2, goods 0 and goods 8, and the work.
    int16_t goods2, goods0, goods8, work;
    int16_t valueB, valueA;
};

// The building types of one Tech level that have one category flag, in
// increasing type order.
struct loc_BuildingList {
    int16_t count;
    int16_t types[BUILDING_LIST_MAX];
};

// Land of one territory (record 0: the whole map), each cell weighted by
// its land type.
struct territory_LandCounts {
    int32_t farmland, forest, quarry, mine, plain, total;
};

// Text ids of the words the location screens use for a location's state.
struct loc_ResourceNames {
    int16_t health[5];
    int16_t morale[6];
    int16_t mood[7];
    int16_t plague[1];
    int16_t size[4];
};

struct eco_Need {
    float base;
    float perHead;
};

struct strat_StartTables {
    loc_TroopType troopTypes[TROOP_TYPE_COUNT];
    // Lists by level 0..4 and category index (flags 1, 4, 16, 32, 64).
    loc_BuildingList buildingLists[BUILDING_LEVELS][BCAT_COUNT];
    territory_LandCounts landCounts[CLAN_LAST + 1];
    loc_ResourceNames resourceNames;
    eco_Need needs[FORECAST_SERIES_COUNT];
    // The worked-land allocation word, cleared at each start.
    int32_t landSelection;
};

extern strat_StartTables gStartTables;

// The index 0..4 of a category flag in the lists; -1 for another value.
int bcat_Index(int categoryFlag);
const loc_BuildingList* loc_BuildingListOf(int level, int categoryFlag);

// The start's tables: troop types, building lists, text tables.
void rm_InitTypeTables();
void loc_InitTroopTypes();
// Sorts the building types into the lists and names them.  A category
// with no type at Tech 0 is fatal (its random buildings could never be
// drawn); a type of category 1, 4, 16 or 32 without capacity is left out of
// those lists with a warning, as it would never meet a demand.
void loc_BuildBuildingTypeLists();
void loc_InitTextTables();
void loc_ResetSelection();
void loc_InitResourceNames();
void eco_InitNeedTable();
// The need of a location for a forecast series: base + population x factor;
// 0 for a series outside 0..19 or no location.
float eco_SeriesNeed(const loc_eco* location, int series);

// Counts the land of every territory from the campaign map's territory and
// land-type layers; nothing without the layers.
void territory_CountLandTypes();
const territory_LandCounts* territory_LandCountsOf(int territory);
