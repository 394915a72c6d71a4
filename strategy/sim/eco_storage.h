// eco_storage.h -- a location's storage and what goes off.  Once a day the
// stores are put away afresh: valuables and money into the first finished
// treasury, food and raw goods into the finished buildings of category 16,
// equipment into those of category 32, each up to its capacity, in a fixed
// order of goods.  What finds no room loses a fixed share a day; valuables,
// money and livestock never spoil.  Also the goods vector that battles add
// to or take from a location.
#pragma once

#include <cstdint>

#include "strategy/sim/strat_constants.h"

class loc_eco;

// Storage indexes 0..39: the order goods are put away in.  Index 18 is the
// money, 19..39 the equipment goods 21..41.
constexpr int STORAGE_INDEX_COUNT = 40;
constexpr int STORAGE_INDEX_MONEY = 18;
constexpr int STORAGE_INDEX_EQUIPMENT_FIRST = 19;
// In a building's stored amounts (one per goods slot) slot 42 stands for
// the money.
constexpr int STORAGE_SLOT_MONEY = 42;
// What the inverse map gives a slot that has no storage index.
constexpr int STORAGE_NO_INDEX = 1000;

// The goods slot of a storage index, or -1.
int eco_StorageSlotGoods(int index);
// The storage index of a goods slot, or STORAGE_NO_INDEX.
int eco_GoodsStorageSlot(int slot);

// The share of an unstored amount kept over one day, by storage index (0..13
// and 19..39 spoil; 14..18 keep everything); 1 for any other index.
float eco_StorageKeptPerDay(int index);

// Puts the location's stores away and spoils what found no room.  Mode 0
// counts the buildings complete as finished, mode 1 those finished within
// the running forecast.  Returns the amount lost today.
float eco_StoreGoods(loc_eco* location, int mode);

// Adds (flag set) or takes (flag clear) a vector of 45 amounts by goods slot:
// produced goods 0, 2, 3, 4 and 8..20 (17..20 also the food total), the
// equipment 21..41 and the money in slot 42.  Slots 1, 5, 6, 7, 43 and 44
// are ignored.  Nothing changed falls below 0.
void eco_ApplyGoodsVector(loc_eco* location, const int32_t amounts[GOODS_COUNT], int add);
