// start_tables.cpp -- the tables every strategic start rebuilds.
#include "strategy/sim/start_tables.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/failure.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/territory.h"

// Builds the lookup tables a strategic start needs and answers queries on them. rm_InitTypeTables
// fills the troop types, sorts the building types into lists and sets the text ids and needs; it
// reads gStrat.buildingTypes, which must be filled by then. territory_CountLandTypes is a separate
// step that needs the map layers. The tables that accumulate are cleared first, so each can be
// built again for another start.
strat_StartTables gStartTables;

namespace {

// The position here is the category index of the building lists, so the order must stay the same
// for bcat_Index and the code that fills them.
constexpr int kCategoryFlags[BCAT_COUNT] = {BCAT_1, BCAT_4, BCAT_16, BCAT_32, BCAT_64};

// Goods 2, goods 0, goods 8, work, value B, value A of troop types 0..23.
constexpr int16_t kTroopValues[TROOP_TYPE_COUNT][6] = {
    {1, 0, 0, 4, 1, 0},   {2, 0, 0, 12, 3, 0},  {3, 0, 0, 20, 4, 1},   {4, 0, 0, 32, 5, 1},
    {1, 1, 0, 4, 0, 1},   {1, 2, 0, 8, 2, 1},   {0, 2, 0, 16, 3, 0},   {1, 2, 0, 20, 3, 1},
    {0, 1, 1, 40, 4, 1},  {0, 1, 1, 14, 2, 1},  {0, 2, 1, 28, 5, 1},   {1, 1, 0, 12, 1, 0},
    {1, 1, 0, 24, 3, 1},  {0, 1, 0, 2, 0, 0},   {1, 1, 0, 10, 2, 0},   {0, 1, 0, 8, 2, 0},
    {1, 1, 0, 16, 3, 0},  {2, 0, 0, 24, 4, 0},  {0, 0, 5, 40, 3, 0},   {5, 0, 0, 100, 4, 0},
    {10, 0, 2, 80, 5, 0}, {0, 40, 10, 160, 4, 0}, {0, 60, 10, 120, 3, 0}, {0, 30, 0, 24, 5, 0},
};

// Series whose need grows with the people; the others need nothing.
constexpr bool kSeriesNeeded[FORECAST_SERIES_COUNT] = {
    true, true, true, true, true, true, true, true, true, false,
    false, false, true, true, false, false, true, true, true, false};

// Both arrays share N, so a list of ids whose length differs from its table does not compile.
template <size_t N>
void SetTexts(int16_t (&table)[N], const int (&ids)[N]) {
    for (size_t i = 0; i < N; ++i) table[i] = int16_t(ids[i]);
}

}  // namespace

// Matches one whole flag, not a mask: 16 gives 2, while 5, being flags 1 and 4 together, gives -1.
int bcat_Index(int categoryFlag) {
    for (int i = 0; i < BCAT_COUNT; ++i)
        if (kCategoryFlags[i] == categoryFlag) return i;
    return -1;
}

// Null for a level or flag out of range. The result points into gStartTables, so its contents
// change when the lists are rebuilt.
const loc_BuildingList* loc_BuildingListOf(int level, int categoryFlag) {
    int c = bcat_Index(categoryFlag);
    if (level < 0 || level >= BUILDING_LEVELS || c < 0) return nullptr;
    return &gStartTables.buildingLists[level][c];
}

void rm_InitTypeTables() {
    loc_InitTroopTypes();
    loc_BuildBuildingTypeLists();
    loc_InitTextTables();
}

void loc_InitTroopTypes() {
    for (int t = 0; t < TROOP_TYPE_COUNT; ++t) {
        loc_TroopType& r = gStartTables.troopTypes[t];
        // The columns follow the order given above the table, with value B ahead of value A.
        const int16_t* v = kTroopValues[t];
        r.nameText = int16_t(TROOP_NAME_TEXT + t);
        r.goods2 = v[0];
        r.goods0 = v[1];
        r.goods8 = v[2];
        r.work = v[3];
        r.valueB = v[4];
        r.valueA = v[5];
    }
}

void loc_BuildBuildingTypeLists() {
    // Types are appended at count, so without this a second start would add to the old lists and
    // run past their end.
    std::memset(gStartTables.buildingLists, 0, sizeof gStartTables.buildingLists);
    for (int level = 0; level < BUILDING_LEVELS; ++level) {
        for (int type = BUILDING_TYPE_FIRST; type <= BUILDING_TYPE_LAST; ++type) {
            strat_BuildingType& bt = gStrat.buildingTypes[type];
            // Done in the first pass and ahead of the level test, so each type gets its name
            // whatever its Tech level: type 30 gets text 128.
            if (level == 0) bt.nameText = BUILDING_NAME_TEXT + type;
            if (bt.tech != level) continue;
            // A type enters one list for each flag it has: categories 5 puts it in the lists of
            // index 0 and 1.
            for (int c = 0; c < BCAT_COUNT; ++c) {
                const int flag = kCategoryFlags[c];
                if (!(bt.categories & flag)) continue;
                // A demand loop subtracts the capacity: none would never end it.
                if (flag != BCAT_64 && bt.capacity <= 0) {
                    char text[96];
                    std::snprintf(text, sizeof text,
                                  "Building type %d has category %d but no capacity: it is never drawn there",
                                  type, flag);
                    err_Warning(text);
                    continue;
                }
                loc_BuildingList& list = gStartTables.buildingLists[level][c];
                // A type has one Tech level and is added once per flag, so a list holds 81 entries
                // at the most, which is just its size.
                list.types[list.count++] = int16_t(type);
            }
        }
    }
    // Locations without builders' experience draw Tech 0 only.
    for (int c = 0; c < BCAT_COUNT; ++c) {
        // Types left out above for want of capacity do not count, so a category with only such
        // types at Tech 0 ends here too.
        if (gStartTables.buildingLists[0][c].count) continue;
        char text[96];
        std::snprintf(text, sizeof text, "No building type of category %d at Tech 0", kCategoryFlags[c]);
        err_FatalError(text);
    }
}

void loc_InitTextTables() {
    loc_ResetSelection();
    loc_InitResourceNames();
    eco_InitNeedTable();
}

void loc_ResetSelection() { gStartTables.landSelection = 0; }

void loc_InitResourceNames() {
    loc_ResourceNames& n = gStartTables.resourceNames;
    SetTexts(n.health, {430, 431, 432, 433, 434});
    SetTexts(n.morale, {435, 442, 443, 444, 445, 446});
    SetTexts(n.mood, {447, 423, 424, 425, 426, 427, 428});
    SetTexts(n.plague, {429});
    SetTexts(n.size, {437, 438, 439, 440});
}

void eco_InitNeedTable() {
    for (int s = 0; s < FORECAST_SERIES_COUNT; ++s) {
        gStartTables.needs[s].base = kSeriesNeeded[s] ? 20.0f : 0.0f;
        gStartTables.needs[s].perHead = kSeriesNeeded[s] ? 0.05f : 0.0f;
    }
}

// For a series with a need, a population of 400 gives 20 + 400 x 0.05 = 40. An empty location
// still needs the base of 20.
float eco_SeriesNeed(const loc_eco* location, int series) {
    if (!location || series < 0 || series >= FORECAST_SERIES_COUNT) return 0.0f;
    const eco_Need& n = gStartTables.needs[series];
    return n.base + location->population * n.perHead;
}

void territory_CountLandTypes() {
    // Cleared before the layers are checked, so without a map all counts read 0 and not those of
    // an earlier one.
    std::memset(gStartTables.landCounts, 0, sizeof gStartTables.landCounts);
    const uint8_t* territories = gScreenLink.mapLayers[MAP_LAYER_TERRITORY];
    const uint8_t* land = gScreenLink.mapLayers[MAP_LAYER_RESOURCE];
    if (!territories || !land || gScreenLink.mapWidth <= 0 || gScreenLink.mapHeight <= 0) return;
    // Widened before multiplying, so that the product is not formed in int.
    const size_t cells = size_t(gScreenLink.mapWidth) * size_t(gScreenLink.mapHeight);
    // The cells are tallied by territory and land type first, without a
    // branch a cell: a map's land changes from cell to cell too often for a
    // guess.  Cells outside every territory tally in a row of their own and
    // land types beyond the last in type 0, which counts nowhere.
    constexpr int kTypes = 11;
    constexpr int kNowhere = CLAN_LAST + 1;
    // Row 69 takes the cells outside every territory. The loop below stops at 68, so they do not
    // enter the whole map's record either.
    uint32_t tally[kNowhere + 1][kTypes] = {};
    for (size_t i = 0; i < cells; ++i) {
        const int t = territories[i];
        const int row = t >= 1 && t <= CLAN_LAST ? t : kNowhere;
        const int type = land[i] < kTypes ? land[i] : 0;
        ++tally[row][type];
    }
    for (int t = 1; t <= CLAN_LAST; ++t) {
        const uint32_t* n = tally[t];
        territory_LandCounts add;
        add.plain = int32_t(n[1]);
        // Richer land types weigh more: 10 cells of type 2, 5 of type 3 and 2 of type 4 give 10 +
        // 10 + 6 = 26. The total adds up these weighted figures, so it is not a number of cells.
        add.farmland = int32_t(n[2] + 2 * n[3] + 3 * n[4]);
        add.forest = int32_t(n[5] + 2 * n[6]);
        add.mine = int32_t(n[7] + 2 * n[8]);
        add.quarry = int32_t(n[9] + 2 * n[10]);
        add.total = add.plain + add.farmland + add.forest + add.mine + add.quarry;
        // Each territory is added to its own record and to record 0, which so becomes the sum over
        // territories 1 to 68.
        for (territory_LandCounts* r : {&gStartTables.landCounts[t], &gStartTables.landCounts[0]}) {
            r->farmland += add.farmland;
            r->forest += add.forest;
            r->quarry += add.quarry;
            r->mine += add.mine;
            r->plain += add.plain;
            r->total += add.total;
        }
    }
}

// Territory 0 is valid here and gives the whole map's record.
const territory_LandCounts* territory_LandCountsOf(int territory) {
    if (territory < 0 || territory > CLAN_LAST) return nullptr;
    return &gStartTables.landCounts[territory];
}
