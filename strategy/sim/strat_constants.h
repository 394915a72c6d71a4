// strat_constants.h -- the named numbers of the strategic economy: goods
// types, their base prices, building categories and their multipliers, the
// ten jobs and the six kinds of worked land.  Every strategic module takes
// these from here so that a number means the same thing everywhere.
#pragma once

#include <cstdint>

// Goods types.  A location keeps a store of each, as a float read truncated
// toward zero.  0 to 20 are produced by the economy; 21 to 44 are equipment,
// and the equipment of troop type t is goods 21 + t.  The clans' recruiting
// and the battles read the same equipment goods by what they are: 21 to 35
// the fifteen weapons, 36 to 38 the shields (defence codes 1 to 3), 39 to 41
// the armour (armour codes 1 to 3), and 42 to 44 the siege engines, which
// are troop types 30, 31 and 32 in an army's slots (goods 42 + type - 30).
// So goods 42 is at once "equipment of troop type 21" and the ram, and so
// on for 43 and 44: both names below denote the same store.
enum strat_Goods : int {
    GOODS_TIMBER = 0,         // foresters; building, armourers, firewood
    GOODS_STONE = 1,          // quarrymen; building
    GOODS_ORE = 2,            // miners; armourers
    GOODS_MINE_SECOND = 3,    // the mines' second yield; jewellers
    GOODS_QUARRY_SECOND = 4,  // the quarries' second yield; jewellers
    GOODS_HERD_A = 5,         // herd on pasture; slaughtered into 12 and 8
    GOODS_HERD_B = 6,         // herd on pasture; gives 9 in season, slaughtered into 12
    GOODS_HERD_C = 7,         // herd on pasture; slaughtered into 12
    GOODS_HIDES = 8,          // slaughter of goods 5; armourers, tailors
    GOODS_FLEECE = 9,         // goods-6 herds in the pasture season; tailors
    GOODS_HARVEST = 10,       // farmers on arable land; bakers
    GOODS_PLAIN_CROP = 11,    // farmers on plain land; bakers
    GOODS_MEAT = 12,          // slaughter of goods 5, 6, 7; bakers
    GOODS_MILK = 13,          // farmers tending the goods-5 herds; bakers
    GOODS_CLOTHING = 14,      // tailors; worn by the population
    GOODS_JEWELS_A = 15,      // jewellers; trade
    GOODS_JEWELS_B = 16,      // jewellers; trade
    GOODS_FOOD_1 = 17,        // bakers, one food per recipe; eaten
    GOODS_FOOD_2 = 18,
    GOODS_FOOD_3 = 19,
    GOODS_FOOD_4 = 20,
    GOODS_EQUIPMENT_FIRST = 21,   // equipment of troop type 0 .. 23
    GOODS_WEAPON_FIRST = 21,      // equipment index 0 .. 14: weapons
    GOODS_WEAPON_LAST = 35,
    GOODS_SHIELD_TARGE = 36,      // defence code 1
    GOODS_SHIELD_TARGET = 37,     // defence code 2
    GOODS_SHIELD_GREAT = 38,      // defence code 3
    GOODS_ARMOUR_CHAIN = 39,      // armour code 1
    GOODS_ARMOUR_LEATHER = 40,    // armour code 2
    GOODS_ARMOUR_PLATE = 41,      // armour code 3
    GOODS_RAM = 42,               // troop type 30; also equipment of troop type 21
    GOODS_SIEGE_TOWER = 43,       // troop type 31; also equipment of troop type 22
    GOODS_CATAPULT = 44,          // troop type 32; also equipment of troop type 23
    GOODS_EQUIPMENT_LAST = 44,
    GOODS_PRODUCED_COUNT = 21,
    GOODS_EQUIPMENT_COUNT = 24,
    GOODS_COUNT = 45,
};

constexpr bool goods_IsValid(int goods) { return goods >= 0 && goods < GOODS_COUNT; }
constexpr bool goods_IsProduced(int goods) { return goods >= 0 && goods < GOODS_PRODUCED_COUNT; }
// The equipment goods of a troop type 0..23 (siege engines 30..32 map onto
// 42..44); -1 for any other type.
constexpr int goods_OfTroopType(int troopType) {
    if (troopType >= 0 && troopType < GOODS_EQUIPMENT_COUNT) return GOODS_EQUIPMENT_FIRST + troopType;
    if (troopType >= 30 && troopType <= 32) return GOODS_RAM + troopType - 30;
    return -1;
}

// The starting value of both price floats of each goods type; 0 for a
// number that is not a goods type.
float goods_BasePrice(int goods);

// Building category flags, a byte of them per building type.  A building
// counts in every category whose flag its type has; what it adds there is
// its type's Capacity times the category's multiplier (category 64 counts
// buildings, one each).
enum strat_BuildingCategory : int {
    BCAT_1 = 1,          // 2 x Capacity, measured against the population
    BCAT_4 = 4,          // 10 x Capacity, measured against the population
    BCAT_16 = 16,        // 4 x Capacity, against bulk goods plus equipment
    BCAT_32 = 32,        // 4 x Capacity, the same
    BCAT_64 = 64,        // one building
};
constexpr int BCAT_COUNT = 5;
// The categories in the order in which a new building takes its own capacity
// (the last that applies wins): 16, 32, 64, 1, 4.
extern const int kBuildingCategoryOrder[BCAT_COUNT];
// The multiplier of a category flag (64 gives 0: it counts one building,
// not capacity); 0 for a value that is not one of the five flags.
int bcat_Multiplier(int categoryFlag);
// What a building of the given Capacity adds in the category.
int bcat_Amount(int categoryFlag, int capacity);

constexpr int BUILDING_TYPE_FIRST = 1;
constexpr int BUILDING_TYPE_LAST = 81;
constexpr int BUILDING_TYPE_COUNT = 82;   // entry 0 holds no building
constexpr int BUILDING_TYPE_PRISON = 30;  // its Capacity is the prisoners it holds
constexpr int BUILDING_GROUP_FIRST = 1000; // strongholds: kind = type - 1000
constexpr int BUILDING_TECH_MAX = 4;

// The ten jobs of a location, in the order the record keeps them.  They add
// up to the truncated population.
enum strat_Job : int {
    JOB_FARMERS = 0,
    JOB_MINERS,
    JOB_FORESTERS,
    JOB_QUARRYMEN,
    JOB_BAKERS,
    JOB_ARMOURERS,
    JOB_JEWELLERS,
    JOB_TAILORS,
    JOB_IDLE,
    JOB_BUILDERS,
    JOB_COUNT
};

// Kinds of worked land.
enum strat_LandKind : int {
    LAND_ARABLE = 0,
    LAND_PASTURE,
    LAND_MINE,
    LAND_QUARRY,
    LAND_FOREST,
    LAND_PLAIN,
    LAND_KIND_COUNT
};

// Location conditions.
enum strat_Condition : int {
    COND_NORMAL = 1,
    COND_STARVING = 6,
    COND_PLAGUE = 7,
};

constexpr int FORECAST_SERIES_COUNT = 20;
constexpr int CLAN_LAST = 68;
constexpr int LEADER_COUNT = 60;
