// ai_world.cpp -- the battle world's tables, its registration and the sides'
// records; the census itself is in ai_world_census.cpp.
#include "ai/world/ai_world.h"

#include <cstddef>

#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_drama.h"
#include "ai/world/ai_goal.h"
#include "ai/world/ai_goal_broker.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "kernel/trace.h"

// Keeps the battle's clans, armies, units, soldiers and leaders in fixed tables, with one record
// per player, and takes objects in and out of them. aiWorld_Init empties tables and records before
// objects are added; an add answers an index that stays valid, because a leaving object only
// blanks its entry. Leaving also clears the object from the lists that sides, clans, armies and
// units hold of those below them. Both Init and leaving set gAiWorldChanged, so that the next
// census recounts.
int32_t gAiClanTracing = 0, gAiArmyTracing = 0, gAiUnitTracing = 0, gAiHumanTracing = 0, gAiAnimalTracing = 0,
        gAiBuildingTracing = 0;

namespace {

// One world table: object pointers and how many have been appended.
template <typename T, size_t N>
struct Table {
    T* entries[N];
    int32_t count;

    void Clear() {
        for (T*& e : entries) e = nullptr;
        count = 0;
    }
    uint32_t Add(T* object, const char* what) {
        // The report has to come before the store: with 16 clans entered, count is 16 and
        // entries[16] would lie past the array.
        if (count >= int32_t(N)) trace_Error("Too many %s: the %s table holds %d", what, what, int(N));
        entries[count] = object;
        return uint32_t(count++);
    }
    // An index below count also gives null once its object has left, so a walk up to count must
    // test each result.
    T* Get(int32_t i) const { return i >= 0 && i < count ? entries[i] : nullptr; }
    // Blanks the entry but leaves count and the later entries alone. Objects name their parents by
    // table index, so closing the gap would make those indices lead to the wrong parent.
    void Forget(const CAIObject* object) {
        for (int32_t i = 0; i < count; ++i)
            if (entries[i] == object) entries[i] = nullptr;
    }
};

Table<CClan, kAiMaxClans> gClans;
Table<CArmy, kAiMaxArmies> gArmies;
Table<CUnit, kAiMaxUnits> gUnits;
Table<CSoldier, kAiMaxSoldiers> gSoldiers;
Table<CLeader, kAiMaxLeaders> gLeaders;
aiWorld_Side gSides[kAIMaxPlayers];

void ClanTracing(CScript* s) { s->IntegerArgs(&gAiClanTracing, 1); }
void ArmyTracing(CScript* s) { s->IntegerArgs(&gAiArmyTracing, 1); }
void UnitTracing(CScript* s) { s->IntegerArgs(&gAiUnitTracing, 1); }
void HumanTracing(CScript* s) { s->IntegerArgs(&gAiHumanTracing, 1); }
void AnimalTracing(CScript* s) { s->IntegerArgs(&gAiAnimalTracing, 1); }
void BuildingTracing(CScript* s) { s->IntegerArgs(&gAiBuildingTracing, 1); }

}  // namespace

// Counts of 0, 5 and 3 in successive calls leave both initial and maximum at 5: a zero is not
// taken as the initial value.
void aiWorld_Note(aiWorld_Count* count) {
    if (count->current > count->maximum) count->maximum = count->current;
    if (count->initial == 0) count->initial = count->current;
}

aiWorld_Side* aiWorld_GetSide(int32_t player) {
    return player >= 0 && player < kAIMaxPlayers ? &gSides[player] : nullptr;
}

void aiWorld_RegisterClasses() {
    aiScript_CreateKeyword("Clan_Tracing", ClanTracing, 0);
    aiScript_CreateKeyword("Army_Tracing", ArmyTracing, 0);
    aiScript_CreateKeyword("Unit_Tracing", UnitTracing, 0);
    aiScript_CreateKeyword("Human_Tracing", HumanTracing, 0);
    aiScript_CreateKeyword("Animal_Tracing", AnimalTracing, 0);
    aiScript_CreateKeyword("Building_Tracing", BuildingTracing, 0);
    // The soldiers' base class answers their kind-of test, so it is entered
    // before them.
    CAIHuman::RegisterClass();
    CClan::RegisterClass();
    CArmy::RegisterClass();
    CUnit::RegisterClass();
    CSoldier::RegisterClass();
    CLeader::RegisterClass();
    CBerserker::RegisterClass();
    aiGoal_RegisterClasses();
    aiGoalBroker_RegisterClasses();
    aiDrama_RegisterClasses();
}

int aiWorld_Init() {
    gClans.Clear();
    gArmies.Clear();
    gUnits.Clear();
    gSoldiers.Clear();
    gLeaders.Clear();
    // A zeroed record would read as AI_WORLD_IN_PLAY, which is 0, so the status is set after the
    // reset.
    for (aiWorld_Side& s : gSides) s = aiWorld_Side{}, s.status = AI_WORLD_GONE;
    aiHuman_Reset();
    aiDrama_Reset();
    gAiWorldChanged = 1;
    return 1;
}

void aiWorld_Uninit() {}

int32_t aiWorld_ClanCount() { return gClans.count; }
int32_t aiWorld_ArmyCount() { return gArmies.count; }
int32_t aiWorld_UnitCount() { return gUnits.count; }
int32_t aiWorld_SoldierCount() { return gSoldiers.count; }
int32_t aiWorld_LeaderCount() { return gLeaders.count; }
CClan* aiWorld_GetClan(int32_t i) { return gClans.Get(i); }
CArmy* aiWorld_GetArmy(int32_t i) { return gArmies.Get(i); }
CUnit* aiWorld_GetUnit(int32_t i) { return gUnits.Get(i); }
CSoldier* aiWorld_GetSoldier(int32_t i) { return gSoldiers.Get(i); }
CLeader* aiWorld_GetLeader(int32_t i) { return gLeaders.Get(i); }

uint32_t aiWorld_AddClan(CClan* clan) { return gClans.Add(clan, "clans"); }
uint32_t aiWorld_AddArmy(CArmy* army) { return gArmies.Add(army, "armies"); }
uint32_t aiWorld_AddUnit(CUnit* unit) { return gUnits.Add(unit, "units"); }
uint32_t aiWorld_AddSoldier(CSoldier* soldier) { return gSoldiers.Add(soldier, "soldiers"); }
uint32_t aiWorld_AddLeader(CLeader* leader) { return gLeaders.Add(leader, "leaders"); }

void aiWorld_Forget(const CAIObject* object) {
    // The object's own entry is blanked first, so the loops below skip it and clear it only from
    // the lists of those that remain.
    gClans.Forget(object);
    gArmies.Forget(object);
    gUnits.Forget(object);
    gSoldiers.Forget(object);
    gLeaders.Forget(object);
    // Nothing keeps pointing at an object that is gone: the lists the census
    // built lose it now, and the next census counts without it.
    auto drop = [object](auto*& p) {
        // Comparing bare addresses lets one lambda serve lists of different classes; it matches as
        // long as CAIObject sits at the start of each object.
        if (static_cast<const void*>(p) == static_cast<const void*>(object)) p = nullptr;
    };
    for (aiWorld_Side& s : gSides)
        for (CClan*& c : s.clans) drop(c);
    for (CClan* c : gClans.entries)
        if (c)
            for (CArmy*& a : c->armies) drop(a);
    for (CArmy* a : gArmies.entries)
        if (a) {
            for (CUnit*& u : a->units) drop(u);
            for (CAIVehicle*& v : a->vehicles) drop(v);
            drop(a->leader);
        }
    for (CUnit* u : gUnits.entries)
        if (u) {
            for (CSoldier*& s : u->roster) drop(s);
            for (CSoldier*& s : u->living) drop(s);
        }
    gAiWorldChanged = 1;
}

void aiWorld_CheckIndex(const char* call, int32_t index, int32_t capacity) {
    if (index < -1 || index >= capacity) trace_Error("%s: index %d is outside the table of %d", call, index, capacity);
}

void aiWorld_CheckSlot(const char* call, int32_t slot) {
    // Unlike an index, a slot has no -1 for none. The message spells out 0-9, so it must change
    // together with kAiArmySlots.
    if (slot < 0 || slot >= kAiArmySlots) trace_Error("%s: slot %d is outside 0-9", call, slot);
}
