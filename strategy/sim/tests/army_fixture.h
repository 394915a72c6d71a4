// army_fixture.h -- armies on the small flat map of the trade world: their
// classes and the clans' army lists, the texts they print, and helpers that
// make, fill and march armies.  Every record a helper makes stays pinned
// until the test forgets it, so that the test may hold it across the
// allocations a march makes (the heap stress compacts on each).
#pragma once

#include <memory>
#include <vector>

#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/loc_armies.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/tests/trade_fixture.h"

class ArmyWorld : public TradeWorld {
protected:
    ArmyWorld() {
        loc_RegisterClasses();  // the image test writes them
        army_Register();
        army_RegisterPointers();
        std::map<int, std::string> texts;
        for (int c = 1; c <= CLAN_LAST; ++c) texts[179 + c] = "Clan" + std::to_string(c);
        const char* orders[] = {"Idle",   "Raiders",  "Envoys",   "Patrol", "Garrison",  "Guard",   "Militia",
                                "Battle", "Besiegers", "Escort",  "Patrol", "Returning", "Training", "Stationed"};
        for (int o = 0; o < 14; ++o) texts[ARMY_ORDER_TEXT_FIRST + o] = orders[o];
        texts[1099] = "The %s is home at %s.";
        texts[1102] = "The %s reached %s.";
        texts[1116] = "We won %s.";
        texts[1117] = "We lost %s.";
        texts[1161] = "A stronghold stands before our army. Lay siege?";
        texts[CARAVAN_EMPTY_ARRIVAL_TEXT] = "Our messenger reached the %s at %s.";
        LoadTextDb(MakeTextDb(texts));
        clan_CreateArmyLists();
        gBattleList.Reset();
    }
    // This world's variables registered again, in the order its kernel has
    // them, in another kernel that is to load an image of it.
    static void RegisterWorldAgain() {
        clan_Register();
        loc_RegisterPointers();
        route_Register();
        caravan_RegisterPointers();
        army_RegisterPointers();
    }
    ~ArmyWorld() override {
        mPins.clear();
        gBattleList.DeleteAll();
        army_DeleteAll();
        clan_FreeArmyLists();
    }

    // Holds the record where it is until Forget.
    template <class T>
    T* Keep(T* record) {
        mPins.push_back(std::make_unique<CKernelPin>(record));
        mKept.push_back(record);
        return record;
    }
    void Forget(const void* record) {
        for (size_t i = 0; i < mKept.size(); ++i)
            if (mKept[i] == record) {
                mPins.erase(mPins.begin() + std::ptrdiff_t(i));
                mKept.erase(mKept.begin() + std::ptrdiff_t(i));
                return;
            }
    }

    loc_eco* Town(const char* name, int clan, int x, int y = 5) { return Keep(Place(name, clan, x, y)); }
    // An army of the home with men of a troop type in the first slots.
    army* Army(loc_eco* home, std::initializer_list<int> men = {10}, int troopType = 6) {
        army* a = Keep(new army(home));
        int slot = 0;
        for (int n : men) {
            army_SetMen(a, slot, n);
            army_SetTroopType(a, slot++, troopType);
        }
        return a;
    }
    // A completed stronghold of the location at its cell.
    loc_building* Stronghold(loc_eco* location) {
        loc_eco* was = gStrat.currentLocation;
        loc_MakeCurrent(location);
        loc_building* b = Keep(new loc_building(BUILDING_GROUP_FIRST + 1, location->buildingRing, 1));
        loc_CompleteBuilding(location, b);
        loc_MakeCurrent(was);
        return b;
    }
    // One day of marching for every location's armies.
    static void MarchDay() {
        loc_eco* was = gStrat.currentLocation;
        const int count = gStrat.locationCount;
        for (int k = 0; k < count; ++k) {
            army_DailyMarch();
            gStrat.currentLocation = gStrat.currentLocation->next;
        }
        gStrat.currentLocation = was;
    }
    // Marches until the army stops moving or the days run out; the days used.
    static int MarchUntilStopped(const army* a, int days = 40) {
        for (int d = 1; d <= days; ++d) {
            MarchDay();
            if (!a->route) return d;
        }
        return days;
    }
    static std::vector<army*> OwnArmies(const loc_eco* l) {
        std::vector<army*> out;
        army* a = l->armyRing;
        for (int k = 0; a && k < l->armyCount; ++k, a = a->next) out.push_back(a);
        return out;
    }
    static std::vector<army*> Listed(const CArmyReferenceList& list) {
        std::vector<army*> out;
        for (const CArmyReference* r = list.head; r; r = r->next) out.push_back(r->armyRecord);
        return out;
    }

    std::vector<std::unique_ptr<CKernelPin>> mPins;
    std::vector<const void*> mKept;
};
