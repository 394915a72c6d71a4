// eco_storage.cpp -- putting a location's goods away, spoilage, and the
// goods vector of a battle's plunder.
#include "strategy/sim/eco_storage.h"

#include <cmath>
#include <vector>

#include "kernel/numeric.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_stock.h"
#include "strategy/sim/sim_state.h"

namespace {

// Goods slot by storage index: food first, then the raw goods from the
// quickest to spoil, the valuables, the money, the equipment.
constexpr int kSlotOfIndex[STORAGE_INDEX_COUNT] = {
    17, 18, 19, 20, 14, 12, 13, 11, 10, 9, 8, 0, 2, 1, 4, 3, 16, 15, STORAGE_SLOT_MONEY,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41};

// Spoilage rate by storage index: 0.5 raised to the rate is kept each day,
// so 1 / rate is the half-life in days.  The valuables and the money
// (14..18) never spoil.
constexpr double kFoodRate = 0.125;
constexpr double kEquipmentRate = 0.25;
constexpr double kRateOfIndex[STORAGE_INDEX_MONEY + 1] = {
    kFoodRate, kFoodRate, kFoodRate, kFoodRate, 0.0625, 0.1, 0.1, 0.1, 0.05, 1.0 / 30.0,
    0.025,     1.0 / 60.0, 0.0125, 0.01,        0.0,    0.0, 0.0, 0.0, 0.0};
constexpr int kLastSpoilingRaw = 13;

// The treasury takes the money and the valuables, in this order of index.
constexpr int kTreasuryIndexes[] = {STORAGE_INDEX_MONEY, 14, 15, 16, 17};

float Kept(double rate) { return float(std::pow(0.5, rate)); }

// A stored amount is a 16-bit word: it holds the whole part and stops at its
// ends rather than wrapping (a treasury's money is often above 32767).
int16_t StoredWord(float amount) {
    if (!(amount == amount)) return 0;
    if (amount >= 32767.0f) return INT16_MAX;
    if (amount <= -32768.0f) return INT16_MIN;
    return num_Narrow<int16_t>(num_TruncToInt(amount));
}

int StorageCategories(const loc_building* b) {
    const strat_BuildingType* bt = strat_BuildingTypeOf(b->type);
    return bt ? bt->categories & (BCAT_16 | BCAT_32 | BCAT_64) : 0;
}

bool Finished(const loc_building* b, int mode) { return (mode == 0 ? b->complete : b->forecastDone) == 1; }

// The amount of a storage index on hand.
float OnHand(loc_eco* location, int index) {
    const int slot = kSlotOfIndex[index];
    if (slot == STORAGE_SLOT_MONEY) return location->money * 0.5f;
    return *loc_StockField(location, slot);
}

// Takes the loss of an unstored amount from its goods; returns the loss.
float Spoil(loc_eco* location, int index, float unstored) {
    const float loss = unstored - eco_StorageKeptPerDay(index) * unstored;
    *loc_StockField(location, kSlotOfIndex[index]) -= loss;
    return loss;
}

// A finished store of the location and the storage categories of its type.
struct StoreRoom {
    loc_building* building;
    int categories;
};
// Kept between calls so that a day's storing allocates nothing.
std::vector<StoreRoom> gStores;

// Each store in turn while the visit asks for the next.
template <class Visit>
void EachStore(const std::vector<StoreRoom>& stores, Visit&& visit) {
    for (const StoreRoom& s : stores)
        if (!visit(s.building, s.categories)) return;
}

}  // namespace

int eco_StorageSlotGoods(int index) {
    if (index < 0 || index >= STORAGE_INDEX_COUNT) return -1;
    return kSlotOfIndex[index];
}

int eco_GoodsStorageSlot(int slot) {
    for (int k = 0; k < STORAGE_INDEX_COUNT; ++k)
        if (kSlotOfIndex[k] == slot) return k;
    return STORAGE_NO_INDEX;
}

float eco_StorageKeptPerDay(int index) {
    if (index >= 0 && index <= STORAGE_INDEX_MONEY) return Kept(kRateOfIndex[index]);
    if (index >= STORAGE_INDEX_EQUIPMENT_FIRST && index < STORAGE_INDEX_COUNT) return Kept(kEquipmentRate);
    return 1.0f;
}

float eco_StoreGoods(loc_eco* location, int mode) {
    if (!location) return 0.0f;
    float unplaced[STORAGE_INDEX_COUNT];
    for (int k = 0; k < STORAGE_INDEX_COUNT; ++k) unplaced[k] = OnHand(location, k);

    // Every store starts empty with its whole room.
    loc_building* const first = location->buildingRing;
    auto each = [&](auto&& visit) {
        loc_building* b = first;
        if (!b) return;
        do {
            if (!visit(b)) return;
            b = b->next;
        } while (b && b != first);
    };
    each([](loc_building* b) {
        if (!StorageCategories(b)) return true;
        const strat_BuildingType* bt = strat_BuildingTypeOf(b->type);
        b->capacity = 4 * bt->capacity;
        for (int16_t& s : b->stored) s = 0;
        return true;
    });

    // The first finished treasury takes the money and valuables, without
    // limit.
    each([&](loc_building* b) {
        if (!(StorageCategories(b) & BCAT_64) || !Finished(b, mode)) return true;
        for (int k : kTreasuryIndexes) {
            int16_t& s = b->stored[kSlotOfIndex[k]];
            s = StoredWord(float(s) + unplaced[k]);
            unplaced[k] = 0.0f;
        }
        return false;
    });

    // The rest by index into the buildings of their category, in ring order,
    // each up to its room; the overflow moves on to the next building.  A
    // store below 0 (a debt of timber, say) has nothing to put away: placed,
    // it would make room.  Only the finished stores can take any: they are
    // picked out of the ring once, in its order, for the forty indexes to go
    // through, rather than the whole ring forty times.
    std::vector<StoreRoom>& stores = gStores;
    stores.clear();
    each([&](loc_building* b) {
        if (const int categories = StorageCategories(b); categories && Finished(b, mode))
            stores.push_back({b, categories});
        return true;
    });
    for (int k = 0; k < STORAGE_INDEX_COUNT; ++k) {
        const int slot = kSlotOfIndex[k];
        const int category = k < STORAGE_INDEX_EQUIPMENT_FIRST ? BCAT_16 : BCAT_32;
        EachStore(stores, [&](loc_building* b, int categories) {
            if (!(unplaced[k] > 0.0f)) return false;
            if (b->capacity <= 0 || !(categories & category)) return true;
            const float free = float(b->capacity) - float(b->stored[slot]);
            if (unplaced[k] <= free) {
                b->stored[slot] = StoredWord(float(b->stored[slot]) + unplaced[k]);
                b->capacity = num_TruncToInt(float(b->capacity) - unplaced[k]);
                unplaced[k] = 0.0f;
                return false;
            }
            unplaced[k] -= free;
            b->stored[slot] = StoredWord(float(b->capacity));
            b->capacity = 0;
            return true;
        });
    }

    // What found no room goes off; the valuables and the money keep.
    float lost = 0.0f;
    for (int k = 0; k <= kLastSpoilingRaw; ++k)
        if (unplaced[k] > 0.0f) lost += Spoil(location, k, unplaced[k]);
    location->foodTotal = location->stock17 + location->stock18 + location->stock19 + location->stock20;
    for (int k = STORAGE_INDEX_EQUIPMENT_FIRST; k < STORAGE_INDEX_COUNT; ++k)
        if (unplaced[k] > 0.0f) lost += Spoil(location, k, unplaced[k]);
    return lost;
}

void eco_ApplyGoodsVector(loc_eco* location, const int32_t amounts[GOODS_COUNT], int add) {
    if (!location || !amounts) return;
    auto change = [](float& value, float by) {
        value += by;
        if (value < 0.0f) value = 0.0f;
    };
    for (int slot = 0; slot < GOODS_COUNT; ++slot) {
        if (amounts[slot] == 0) continue;
        const float a = add ? float(amounts[slot]) : -float(amounts[slot]);
        const bool produced = slot == 0 || (slot >= 2 && slot <= 4) || (slot >= 8 && slot <= 20);
        if (produced || (slot >= GOODS_EQUIPMENT_FIRST && slot <= 41)) {
            change(*loc_StockField(location, slot), a);
            if (slot >= GOODS_FOOD_1 && slot <= GOODS_FOOD_4) change(location->foodTotal, a);
        } else if (slot == STORAGE_SLOT_MONEY) {
            change(location->money, a);
        }
    }
}
