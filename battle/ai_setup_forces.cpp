// ai_setup_forces.cpp -- the set-up's people and machines: leaders, armies,
// units with their soldiers (fewer of them when the file holds more people
// than the battle can), the village's villagers and the siege vehicles.
#include <algorithm>
#include <cmath>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_model_type.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "battle/ai_setup.h"
#include "battle/ai_setup_internal.h"
#include "battle/battle_site.h"
#include "battle/equipment_codes.h"
#include "engine3d/ai3d_bridge.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

namespace {

bool Pastoral() { return ai_GetDrama() == DRAMA_PASTORAL; }

// Searches by the id the game file gives, not by table index. Callers use the result without a
// null test, so an unknown id has to stop in trace_Error. With duplicate ids the first in block
// order wins.
CClan* ClanOfId(const SetupState& s, int32_t id, const char* error) {
    for (CClan* c : s.clans)
        if (c->clanId == id) return c;
    trace_Error("%s", error);
}

// Searches s.armies, so aiSetup_Armies must have run. The villagers' armies are not in that list
// and cannot be found here.
CArmy* ArmyOfId(const SetupState& s, int32_t id, const char* error) {
    for (CArmy* a : s.armies)
        if (a->armyId == id) return a;
    trace_Error("%s", error);
}

// Equips a new object of the class of each non-zero code; a code outside
// its table is fatal in the class lookup.
void EquipByCodes(CAIHuman* h, int32_t offence, int32_t defence, int32_t armour) {
    if (offence) h->Equip(aiClass_CreateById(aiSetup_OffenceClassId(offence)));
    if (defence) h->Equip(aiClass_CreateById(aiSetup_DefenceClassId(defence)));
    if (armour) h->Equip(aiClass_CreateById(aiSetup_ArmourClassId(armour)));
}

// The four tuning values as a Unit or Leader block gives them (the second
// already turned into 1 - value): rank, then B, C and A.
void SetTuning(CAIHuman* h, const float* t) {
    h->rank = t[0];
    h->tuneB = t[1];
    h->tuneC = t[2];
    h->tuneA = t[3];
}

// Slots run from 0 to kAiArmySlots - 1. The number is later handed to the army's GetSlotPosition
// to find a place on the map, so a bad one from the file is stopped here.
void CheckSlot(const char* what, int32_t id, int32_t slot) {
    if (slot < 0 || slot >= kAiArmySlots)
        trace_Error("%s %d has formation slot %d, outside 0-%d", what, id, slot, kAiArmySlots - 1);
}

// Fills a unit's equipment, tuning and kind from what it is made of.
void FillUnit(CUnit* u, CArmy* army, int32_t slot, const float* tuning, int32_t offence, int32_t defence,
              int32_t armour, int32_t mounted, int32_t kind) {
    u->SetSlot(slot);
    u->SetArmy(int32_t(army->tableIndex));
    for (int k = 0; k < 4; ++k) u->tuning[k] = tuning[k];
    u->offenceClass = int32_t(aiSetup_OffenceClassId(offence));
    u->defenceClass = int32_t(aiSetup_DefenceClassId(defence));
    u->armourClass = int32_t(aiSetup_ArmourClassId(armour));
    u->flags = uint32_t(mounted);
    u->kind = kind;
}

// A soldier of the unit, as the unit's block describes it.
CSoldier* NewSoldier(CUnit* u, const char* className, int32_t offence, int32_t defence, int32_t armour,
                     int32_t mounted, int32_t kindCode) {
    auto* soldier = static_cast<CSoldier*>(aiClass_CreateByName(className));
    EquipByCodes(soldier, offence, defence, armour);
    // The tuning comes from the unit, not from the block, so FillUnit must have run before the
    // first soldier is made.
    SetTuning(soldier, u->tuning);
    if (mounted) soldier->humanFlags |= HUMAN_MOUNTED;
    soldier->characterType = kindCode;
    soldier->SetUnit(int32_t(u->tableIndex));
    soldier->ComputeRanges();
    return soldier;
}

}  // namespace

void aiSetup_Leaders(SetupState& s) {
    SetupPhase phase("Setup: Leaders");
    // s.leaders grows in step with s.file.leaders, and aiSetup_Armies relies on it: it finds a
    // block by id and takes the object at the same index. Skipping a block here would shift the
    // leaders.
    for (const LeaderBlock& b : s.file.leaders) {
        CLeader* l = new CLeader();
        l->state |= kArtefactLeaderBit;
        l->SetId(b.id);
        if (b.name[0] == 0) trace_Error("Leader %d has no name", b.id);
        l->SetName(b.name);
        l->blockValue = b.value;
        for (int k = 0; k < kAiLeaderStats; ++k) l->stats[k] = b.abilities[k];
        const float tuning[4] = {b.tuning[0], 1.0f - b.tuning[1], b.tuning[2], b.tuning[3]};
        SetTuning(l, tuning);
        EquipByCodes(l, b.offence, b.defence, b.armour);
        if (b.mounted & 1) l->humanFlags |= HUMAN_MOUNTED;
        // A missing defence is passed as class 0, not as the class of code 0; the weapon and
        // armour go through their lookups even for code 0.
        l->characterType = aiSetup_HumanKindCode(CLeader::sClassEntry->id, aiSetup_OffenceClassId(b.offence),
                                                 b.defence ? aiSetup_DefenceClassId(b.defence) : 0,
                                                 aiSetup_ArmourClassId(b.armour), b.mounted);
        const CClan* clan = ClanOfId(s, b.clan, "Unknown clan ID for leader");
        l->SetClan(int32_t(clan->tableIndex));
        // No army yet: aiSetup_Armies fills this in for a leader that an army names. One left at
        // -1 is put at the middle of the map by PlaceLeaders.
        l->SetArmy(-1);
        l->ComputeRanges();
        s.leaders.push_back(l);
    }
}

void aiSetup_Armies(SetupState& s) {
    SetupPhase phase("Setup: Armies");
    for (const ArmyBlock& b : s.file.armies) {
        CArmy* a = new CArmy();
        a->armyId = b.id;
        a->SetName(b.name);
        float x, z;
        // The block's position counts in thousands of ground units, so 1.5 is passed on as 1500
        // and comes back in cells; a position off the AI map is fatal.
        aiSetup_GroundToCell(b.x * 1000.0f, b.z * 1000.0f, "Army", &x, &z);
        a->formationX = x;
        a->formationZ = z;
        // The army faces the middle of the map, the point (128, 128): from cell (28, 128) the
        // direction is (100, 0).
        a->formationFacing = aiMath_AngleOf(128.0f - x, 128.0f - z);
        const CClan* clan = ClanOfId(s, b.clan, "Unknown clan ID for army");
        a->SetClan(int32_t(clan->tableIndex));
        // The first leader block with the wanted id is taken. No match is not an error; a leader
        // named by two armies ends up with the later one.
        for (size_t i = 0; i < s.leaders.size(); ++i)
            if (s.file.leaders[i].id == b.leader) {
                s.leaders[i]->SetArmy(int32_t(a->tableIndex));
                break;
            }
        s.armies.push_back(a);
    }
    // A pastoral battle may hold a single army; the other dramas need two. The units are counted
    // by the same rule.
    if (s.armies.size() < (Pastoral() ? 1u : 2u)) trace_Error("Insuffient armies");
}

void aiSetup_Units(SetupState& s) {
    SetupPhase phase("Setup: Units");
    for (const UnitBlock& b : s.file.units) {
        // The limit applies to the number in the file, before any dividing down, so a unit that
        // would shrink below it is still refused.
        if (b.soldiers > kUnitMaxSoldiers) trace_Error("Too many soldiers in unit");
        CUnit* u = new CUnit();
        CheckSlot("Unit of army", b.army, b.slot);
        CArmy* army = ArmyOfId(s, b.army, "Unknown army ID for unit");
        const float tuning[4] = {b.tuning[0], 1.0f - b.tuning[1], b.tuning[2], b.tuning[3]};
        // Must come before the kind codes below, which read the classes it stores in the unit.
        FillUnit(u, army, b.slot, tuning, b.offence, b.defence, b.armour, b.mounted, b.kind);
        const char* className = b.kind == UNIT_BERSERKERS ? "CBerserker" : "CSoldier";
        const uint32_t classId = aiClass_GetId(className);
        u->characterType = aiSetup_HumanKindCode(classId, uint32_t(u->offenceClass),
                                                 b.defence ? uint32_t(u->defenceClass) : 0,
                                                 uint32_t(u->armourClass), 0);
        // Divided down, a unit keeps at least one soldier; an empty one
        // stays empty.
        int32_t count = b.soldiers;
        // Shares the limit out in proportion, rounding down. With a limit of 200 for a total of
        // 300, a unit of 10 gives 6.67 and keeps 6, while a unit of 1 gives 0.67 and is raised to
        // 1.
        if (s.divide && count > 0)
            count = num_TruncToInt(std::fmax(1.0, double(count) * double(s.limit) / double(s.total)));
        const int32_t kindCode = aiSetup_HumanKindCode(classId, uint32_t(u->offenceClass),
                                                       b.defence ? uint32_t(u->defenceClass) : 0,
                                                       uint32_t(u->armourClass), b.mounted);
        for (int32_t i = 0; i < count; ++i)
            NewSoldier(u, className, b.offence, b.defence, b.armour, b.mounted, kindCode);
        aiSetup_NoteUnit(u, b.soldiers, count);
        s.units.push_back(u);
    }
    if (s.units.size() < (Pastoral() ? 1u : 2u)) trace_Error("Insufficient units");
}

void aiSetup_Villagers(SetupState& s) {
    int32_t villagers = gBattleSite.villagerCount;
    if (villagers <= 0) return;
    // Every villager is a character of the 3D world and a soldier of the
    // AI's table: the village brings only as many as both still have room
    // for once the armies, their leaders and the siege engines are counted,
    // so that every battle the set-up takes can be shown.
    const int32_t soldiers = aiWorld_SoldierCount();
    // Siege engines are counted from the file's blocks because aiSetup_Vehicles comes after this
    // phase and has made none yet.
    const int32_t records = kAi3dCharacters - soldiers - aiWorld_LeaderCount() - int32_t(s.file.vehicles.size());
    const int32_t table = kAiMaxSoldiers - soldiers;
    // The tighter of the two limits counts, and a negative remainder becomes 0. With 5 characters
    // and 9 table places left, a village of 12 brings 5.
    const int32_t room = std::max(0, std::min(records, table));
    if (villagers > room) {
        trace_Warning("Village of %d villagers brings %d: the battle has room for no more", villagers, room);
        villagers = room;
        // The site keeps the reduced number, so later readers of villagerCount see the villagers
        // who came.
        gBattleSite.villagerCount = room;
    }
    if (villagers <= 0) return;
    float vx, vz, radius;
    aiSetup_GetVillage(&vx, &vz, &radius);
    // f11 0, f12 0 (held as 1), f13 and f14 a half.
    static const float kTuning[4] = {0.0f, 1.0f, 0.5f, 0.5f};
    CArmy* army = nullptr;
    // Starting at the full mark makes the first pass of the loop create an army.
    int32_t slot = kAiArmySlots;
    for (int32_t left = villagers; left > 0;) {
        if (slot >= kAiArmySlots) {
            army = new CArmy();
            army->SetName("Villagers");
            // These armies and their units are not added to s.armies or s.units, so no block can
            // reach them by id and they do not help to meet the minimum counts.
            army->armyId = -1;
            army->formationX = vx;
            army->formationZ = vz;
            army->formationFacing = 0;
            army->SetClan(gBattleSite.clan);
            slot = 0;
        }
        CUnit* u = new CUnit();
        FillUnit(u, army, slot++, kTuning, 0, 0, 0, 0, UNIT_SOLDIERS);
        u->characterType = KIND_VILLAGER;
        // Units are filled to kUnitMaxSoldiers and the last one takes the remainder.
        const int32_t n = left < kUnitMaxSoldiers ? left : kUnitMaxSoldiers;
        for (int32_t i = 0; i < n; ++i) NewSoldier(u, "CSoldier", 0, 0, 0, 0, KIND_VILLAGER);
        left -= n;
    }
}

void aiSetup_Vehicles(SetupState& s) {
    SetupPhase phase("Setup: Vehicles");
    for (const VehicleBlock& b : s.file.vehicles) {
        const char* className = nullptr;
        int32_t kindCode = 0;
        switch (b.type) {
        case VEHICLE_CATAPULT: className = "CAICatapult", kindCode = KIND_CATAPULT; break;
        case VEHICLE_RAM: className = "CAIRam", kindCode = KIND_RAM; break;
        case VEHICLE_SIEGE_TOWER: className = "CAISiegeTower", kindCode = KIND_SIEGE_TOWER; break;
        case 76:
        case 77:
        case 79: trace_Error("Unsupported vechicle");
        default: trace_Error("Unknown vehicle");
        }
        // The switch has already limited b.type to the three supported engines, so it can index
        // the table. aiSetup_Load3D later passes this entry's object to the 3D engine.
        if (gModelTypes[b.type].object == MODEL_TYPE_UNDEFINED)
            trace_Error("Vehicle %d names model type %d, which is not defined", b.id, b.type);
        auto* v = static_cast<CAIVehicle*>(aiClass_CreateByName(className));
        v->Model(b.type);
        v->animationWord = kindCode;
        CArmy* army = ArmyOfId(s, b.army, "Unknown nominal army ID for vehicle");
        v->SetArmy(int32_t(army->tableIndex));
        CheckSlot("Vehicle", b.id, b.slot);
        v->SetSlot(b.slot);
        for (int k = 0; k < kAiVehicleCounts; ++k) v->counts[k] = b.goods[k];
        v->vehicleId = b.id;
        s.vehicles.push_back(v);
    }
}
