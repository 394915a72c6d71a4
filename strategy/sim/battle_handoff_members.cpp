// battle_handoff_members.cpp -- the battle's own hand-off operations: each
// describes the battle to the hand-off (battle_handoff.h) and takes back
// what the results gave.
#include "strategy/sim/battle_handoff.h"

#include "kernel/kernel.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/messenger.h"

namespace {

// The result starts zeroed and the battle's existing fates are not copied in, so fateCount
// afterwards counts just what a read adds and TakeBack can append without doubling.
handoff_Battle Describe(const CBattle& b) {
    handoff_Battle h{};
    h.mission = b.mission;
    h.location = b.location;
    h.x = b.x;
    h.y = b.y;
    // These point at the battle's own lists, not copies, so the description holds only while the
    // battle stays where it is.
    h.attackers = const_cast<CArmyReferenceList*>(&b.attackers);
    h.defenders = const_cast<CArmyReferenceList*>(&b.defenders);
    for (CCaravanReference* r = b.caravans.head; r; r = r->next) {
        // References with a null record are passed over here but still counted: null, A, B gives A
        // and a count of 3.
        if (!h.firstCaravan) h.firstCaravan = r->caravanRecord;
        ++h.caravanCount;
    }
    // Outcomes and plunder carry their present values, so a partial read such as ReadLeaders hands
    // back unchanged whatever it did not set.
    h.attackerOutcome = b.attackerOutcome;
    h.defenderOutcome = b.defenderOutcome;
    for (int g = 0; g < BATTLE_PLUNDER && g < HANDOFF_PLUNDER; ++g) h.plunder[g] = b.plunder[g];
    return h;
}

// Outcomes and plunder are overwritten, fates appended: a battle with 2 fates and a read that gave
// 3 ends with 5. Fates past BATTLE_FATES are dropped.
void TakeBack(CBattle* b, const handoff_Battle& h) {
    b->attackerOutcome = h.attackerOutcome;
    b->defenderOutcome = h.defenderOutcome;
    for (int g = 0; g < BATTLE_PLUNDER && g < HANDOFF_PLUNDER; ++g) b->plunder[g] = h.plunder[g];
    for (int i = 0; i < h.fateCount && b->fateCount < BATTLE_FATES; ++i)
        b->fates[b->fateCount++] = {h.fates[i].leader, h.fates[i].fate, h.fates[i].clan};
}

}  // namespace

void CBattle::WriteGameFile() {
    // Making the tables may compact: the battle stays put while it is
    // described by plain pointers.
    CKernelPin pin(this);
    // This must come before Describe: the pin holds the battle alone, and a compaction afterwards
    // could leave the copied location and caravan pointers stale.
    handoff_PrepareTables();
    handoff_WriteGameFile(Describe(*this));
}

void CBattle::ReadResults() {
    handoff_Battle h = Describe(*this);
    handoff_ReadResults(&h);
    TakeBack(this, h);
}

void CBattle::WriteVillage() {
    if (!location) return;
    float cx = 0, cz = 0;
    handoff_MapCentre(x, y, &cx, &cz);
    handoff_WriteVillage(location, mission, cx, cz);
}

void CBattle::WriteBuilding(loc_building* b) {
    if (location && b) handoff_WriteBuilding(location, b);
}

// Nothing is taken back, since the description is a temporary used for output only.
void CBattle::WriteWagons() { handoff_WriteWagons(Describe(*this)); }

void CBattle::WriteEngine(const army* a, int armyId, int slot) { handoff_WriteEngine(a, armyId, slot); }

void CBattle::ReadLeaders() {
    handoff_Battle h = Describe(*this);
    handoff_ReadLeaders(&h);
    TakeBack(this, h);
}

void CBattle::ReadUnits() { handoff_ReadUnits(); }

void CBattle::ReadPlunder() {
    handoff_Battle h = Describe(*this);
    handoff_ReadPlunder(&h);
    TakeBack(this, h);
}

void CBattle::ReadVehicles() { handoff_ReadVehicles(); }
void CBattle::ReadBuildings() { handoff_ReadBuildings(); }

// The id tables are shared by all battles, so an id belongs to the last file written, not to this
// object.
int CBattle::RegisterArmy(army* a) { return handoff_RegisterArmy(a); }
int CBattle::RegisterBuilding(loc_building* b) { return handoff_RegisterBuilding(b); }
army* CBattle::ArmyById(int id) { return handoff_ArmyById(id); }
loc_building* CBattle::BuildingById(int id) { return handoff_BuildingById(id); }
int CBattle::ArmyIdOf(const army* a) { return handoff_ArmyIdOf(a); }
int CBattle::WeaponTypeFromCode(int code) { return handoff_WeaponTypeFromCode(code); }
