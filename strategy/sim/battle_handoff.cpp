// battle_handoff.cpp -- the game file a campaign battle is fought from, and
// its results read back.
#include "strategy/sim/census.h"
#include "strategy/sim/battle_handoff.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/failure.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "kernel/kernel_classes.h"
#include "kernel/relocatable.h"
#include "kernel/kernel_states.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"
#include "strategy/sim/army.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/eco_storage.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_lists.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"

namespace {

// The offence code of each troop type 0-23.
constexpr int kWeaponCodes[HANDOFF_WEAPON_TYPES] = {1, 1, 4, 4,  4,  17, 2,  2,  3, 16, 16, 14,
                                                    14, 15, 15, 6, 6, 9, 9, 9, 4, 7, 6, 8};

// Siege-engine troop types and the vehicle types the battle builds for them.
constexpr int kEngineTypes[3][2] = {{30, VEHICLE_RAM}, {31, VEHICLE_SIEGE_TOWER}, {32, VEHICLE_CATAPULT}};

// Building types with this flag in their definition carry a money value.
constexpr uint8_t kMoneyFlag = 0x40;

// The values a battle's mission takes. The writers below switch on them; a number outside the set
// gets drama 0, the centre as origin and no army blocks.
enum {
    MISSION_RAID = 1,
    MISSION_BATTLE = 7,
    MISSION_SIEGE = 8,
    MISSION_PATROL = 10,
    MISSION_VISIT = 14,
};

// The two id tables, one record of the strategic heap: a compaction and
// the battle's heap image move its entries with the records they name.
class handoff_Tables : public CKernelObject {
    template <class T>
    friend void kernel_RegisterClass(uint32_t key, const char* name);

public:
    // Defaulted where it is declared, so making the object with empty parentheses zeroes entries
    // and counts first. A constructor with a body of its own would take that zeroing away.
    handoff_Tables() = default;
    void Relocate(const KernelRelocation& relocation) override {
        for (army*& a : armies) relocation.Move(a);
        for (loc_building*& b : buildings) relocation.Move(b);
    }
    ~handoff_Tables() override = default;
    using CKernelObject::operator new;

    // An army's or building's id in the battle file is its position here, so entries must not be
    // shifted while a battle is out.
    army* armies[HANDOFF_TABLE_SIZE];
    loc_building* buildings[HANDOFF_TABLE_SIZE];
    int32_t armyCount;
    int32_t buildingCount;
};

// Null until handoff_PrepareTables makes the tables; the lookups treat null as tables without
// entries.
handoff_Tables* gTables = nullptr;

// The results file being read, for the messages that name it.
const char* gReading = "Results";

// Builds a message such as "Results: negative soldiers in unit -3", cut to fit the buffer, and
// does not return, so callers may use the value they tested straight afterwards.
[[noreturn]] void BadResults(const char* what, int value) {
    char text[160];
    snprintf(text, sizeof text, "%s: %s %d", gReading, what, value);
    err_FatalError(text);
}

// The player's clan is the clan of the current location, as the battle list
// and the resolution take it (the start's clan number stays 3 in campaign
// two, where the player plays another).
int PlayerClan() { return gStrat.currentClan; }

// The clan of an army's home location, 0 without one.
int HomeClan(const army* a) { return a && a->home ? a->home->clan : 0; }

// The target must hold kBlockTextSize bytes. A longer text is cut and still ends in a zero; a null
// source gives an empty text.
void CopyText(char* to, const char* from) {
    snprintf(to, kBlockTextSize, "%s", from ? from : "");
}

int DramaOf(int mission) {
    switch (mission) {
    case MISSION_RAID: return DRAMA_COVERT;
    case MISSION_BATTLE: return DRAMA_BATTLE;
    case MISSION_SIEGE: return DRAMA_SIEGE;
    case MISSION_PATROL: return DRAMA_AMBUSH;
    case MISSION_VISIT: return DRAMA_PASTORAL;
    default: return 0;
    }
}

int OriginOf(int mission) {
    switch (mission) {
    case MISSION_RAID:
    case MISSION_VISIT: return ORIGIN_VILLAGE;
    case MISSION_BATTLE:
    case MISSION_PATROL: return ORIGIN_ARMIES;
    case MISSION_SIEGE: return ORIGIN_STRONGHOLD;
    default: return ORIGIN_CENTRE;
    }
}

// How much of the clock is written depends on the mission: battle, siege and visit get the full
// time, a raid only its day, and the others leave minutes, hours and day at 0. The date is
// refreshed first because the fields are copied from it.
void WriteWorld(int mission, float dayOfYear, int x, int y) {
    calendar_UpdateDate();
    WorldBlock w{};
    if (mission == MISSION_BATTLE || mission == MISSION_SIEGE || mission == MISSION_VISIT) {
        w.minutes = gCalendar.minute;
        w.hours = gCalendar.hour;
        w.day = gCalendar.dayOfMonth + 1;
    } else if (mission == MISSION_RAID) {
        w.day = gCalendar.dayOfMonth + 1;  // at midnight
    }
    // The calendar's month is raised by one for the file, as the day is above: month 0 goes out as
    // 1.
    w.month = gCalendar.month + 1;
    w.year = gCalendar.year;
    const weather_Result weather = weather_CellWeather(x, y, dayOfYear);
    w.rainAngle = weather.rain;
    w.snowValue = weather.snow;
    w.fogAngle = weather.fog;
    w.windAngle = weather.wind;
    w.extraWeather = weather.value;
    block_Write(w);
}

// The id matters on the way back: handoff_ReadPlayers takes the block with id 0 for the user and
// every other one for his opponent.
void WritePlayer(const char* name, int id, int control) {
    PlayerBlock p{};
    CopyText(p.name, name);
    p.orderFactor = 1.0f;
    p.id = id;
    p.control = control;
    block_Write(p);
}

// The name comes from clan while id is passed apart, because a visit to a village of the player's
// own clan needs two blocks with different ids. The player argument is the id of the player block
// that commands the clan.
void WriteClan(int clan, int id, int player) {
    ClanBlock c{};
    CopyText(c.name, clan_Name(clan));
    c.id = id;
    c.player = player;
    block_Write(c);
}

// The stored goods of a building into a block's goods words.
void PutStored(const loc_building* b, int32_t goods[kBlockGoodsCount]) {
    for (int g = 0; g < GOODS_COUNT; ++g) goods[g] = b->stored[g];
}

// The damage word has two meanings, told apart by built. A standing building with progress 0.75 is
// written as damage 0.25; one under construction with progress 0.75 is written as 0.75.
// handoff_ReadBuildings turns this round, so the two must change together.
void PutState(const loc_building* b, BuildingBlock* block) {
    const bool standing = b->complete == 1;
    block->built = standing ? 1 : 0;
    block->damage = standing ? 1.0f - b->progress : b->progress;
}

bool CarriesMoney(int type) {
    const strat_BuildingType* bt = strat_BuildingTypeOf(type);
    return bt && (bt->categories & kMoneyFlag);
}

// The truncated running sum of the building's goods at the location's
// prices, on top of the location's money.
int32_t MoneyValue(const loc_eco* location, const loc_building* b) {
    int32_t value = 0;
    // The sum is cut to a whole number after each kind of goods, not once at the end: 3 at 1.5 and
    // then 1 at 0.5 run 4, 4, where a single cut would give 5.
    for (int g = 0; g < GOODS_COUNT; ++g)
        value = num_TruncToInt(double(value) + double(b->stored[g]) * double(location->prices[g].current));
    return num_TruncToInt(double(location->money) + double(value));
}

// The first group kind and types outside the definitions have no parts, so the walkers below then
// skip nothing after the group building.
int PartCount(int groupType) {
    const int kind = groupType - BUILDING_GROUP_FIRST;
    if (kind < 1 || kind >= STRAT_GROUP_COUNT) return 0;
    return gStrat.buildingGroups[kind].memberCount;
}

// The location's building ring once round, from its head.
template <typename F>
void EachBuilding(const loc_eco* location, F f) {
    // Stops at the building count or on coming back to the head, whichever is first, and a null
    // location gives no calls. The next link is read after f returns, so f must leave the building
    // in the ring.
    loc_building* head = location ? location->buildingRing : nullptr;
    loc_building* b = head;
    for (int n = 0; b && n < location->buildingCount; ++n) {
        f(b);
        b = b->next;
        if (b == head) break;
    }
}

// The parts that follow a group building: the next buildings of the ring,
// at most its definition's part count, never past the ring's end.
template <typename F>
void EachPart(const loc_eco* location, loc_building* group, F f) {
    const int parts = PartCount(group->type);
    loc_building* head = location->buildingRing;
    loc_building* b = group->next;
    for (int n = 0; n < parts && b && b != head; ++n, b = b->next) f(b);
}

// The buildings of the ring that are neither a group building nor one of
// the parts that follow it.
template <typename F>
void EachPlainBuilding(const loc_eco* location, F f) {
    // With a part count of 3, a group building and the three after it are passed over and the next
    // one reaches f. Another group building met early starts the count afresh. The count is not
    // carried past the end of the ring, which agrees with EachPart stopping at the head.
    int partsLeft = 0;
    EachBuilding(location, [&](loc_building* b) {
        if (b->type >= BUILDING_GROUP_FIRST) {
            partsLeft = PartCount(b->type);
        } else if (partsLeft > 0) {
            --partsLeft;
        } else {
            f(b);
        }
    });
}

// The group building goes out only as its definition number; its parts follow as building blocks,
// so the stronghold block must come first. With withIds each part is entered in the building
// table, which lets the results find it again; without it the tables are not touched.
void WriteStrongholdParts(const loc_eco* location, loc_building* group, bool withIds) {
    StrongholdBlock s{};
    s.clan = location->clan;
    s.definition = group->type - BUILDING_GROUP_FIRST;
    block_Write(s);
    EachPart(location, group, [&](loc_building* part) {
        BuildingBlock p{};
        if (withIds) p.id = handoff_RegisterBuilding(part);
        p.kind = BUILDING_STRONGHOLD;
        p.modelType = part->type;
        PutState(part, &p);
        block_Write(p);
    });
}

// A fate beyond HANDOFF_FATES is dropped without a message. The count goes on from what the battle
// record already holds, since nothing here sets it back to 0.
void AddFate(handoff_Battle* battle, int leader, int fate, int clan) {
    if (battle->fateCount >= HANDOFF_FATES) return;
    battle->fates[battle->fateCount++] = {leader, fate, clan};
}

// The army of a results id; "Unknown army" for none.
army* ArmyOrFatal(int id) {
    army* a = handoff_ArmyById(id);
    if (!a) err_FatalError("Unknown army");
    return a;
}

// Slot numbers come from the results file, so this has to run before one is used as an index into
// an army's slots.
void CheckSlot(int slot) {
    if (slot < 0 || slot >= ARMY_SLOTS) BadResults("unit slot out of range", slot);
}

// Codes 2, 3 and 4 move down by one; every other code, 1 included, becomes 0.
uint32_t OutcomeOf(int code) {
    switch (code) {
    case 2: return 1;  // surrendered
    case 3: return 2;  // retreated
    case 4: return 3;  // won
    default: return 0;
    }
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything. That is why
// handoff_ReadResults counts men in a static variable. A null side is skipped.
void ForEachArmy(CArmyReferenceList* side, void (*f)(army*)) {
    if (!side) return;
    for (CArmyReference* r = side->head; r; r = r->next)
        if (r->armyRecord) f(r->armyRecord);
}

}  // namespace

// ---- the id tables ----

void handoff_PrepareTables() {
    // The class is registered before the first object of it is made. Both steps do nothing on
    // later calls, so each entry point may call this freely.
    handoff_RegisterClasses();
    if (!gTables) gTables = new handoff_Tables();
}

// Returns the count as it stood before the army was added, so the first army gets 0. There is no
// search for an earlier entry: the same army registered twice has two ids. Ids hold until
// handoff_ClearTables.
int handoff_RegisterArmy(army* a) {
    handoff_PrepareTables();
    if (gTables->armyCount >= HANDOFF_TABLE_SIZE) err_FatalError("Too many armies for the battle's army table");
    gTables->armies[gTables->armyCount] = a;
    return gTables->armyCount++;
}

// Counts apart from the armies, so an army and a building can both have id 0.
int handoff_RegisterBuilding(loc_building* b) {
    handoff_PrepareTables();
    if (gTables->buildingCount >= HANDOFF_TABLE_SIZE)
        err_FatalError("Too many buildings for the battle's building table");
    gTables->buildings[gTables->buildingCount] = b;
    return gTables->buildingCount++;
}

// Null covers both an id never given out and an entry emptied by handoff_ForgetRecord. Unit blocks
// treat that as fatal, while vehicle blocks are passed over.
army* handoff_ArmyById(int id) {
    return gTables && id >= 0 && id < gTables->armyCount ? gTables->armies[id] : nullptr;
}

loc_building* handoff_BuildingById(int id) {
    return gTables && id >= 0 && id < gTables->buildingCount ? gTables->buildings[id] : nullptr;
}

int handoff_ArmyIdOf(const army* a) {
    // A null army, or no tables at all, skips the search and goes straight to the warning.
    for (int i = 0; a && i < handoff_ArmyCount(); ++i)
        if (gTables->armies[i] == a) return i;
    err_Warning("Caravan Army could not be found");
    return 0;
}

void handoff_ClearTables() {
    if (!gTables) return;
    // Entries past the counts are emptied too: the heap checks that what
    // a record names is alive.
    for (army*& a : gTables->armies) a = nullptr;
    for (loc_building*& b : gTables->buildings) b = nullptr;
    gTables->armyCount = gTables->buildingCount = 0;
}

// Drops the pointer and deletes nothing; the next handoff_PrepareTables makes new tables.
void handoff_ForgetTables() { gTables = nullptr; }

int handoff_ArmyCount() { return gTables ? gTables->armyCount : 0; }
int handoff_BuildingCount() { return gTables ? gTables->buildingCount : 0; }

// Empties the entries naming the record but leaves the counts alone, so the ids of all other
// armies and buildings stay as they were written to the file.
void handoff_ForgetRecord(const void* record) {
    if (!record || !gTables || record == gTables) return;
    for (army*& a : gTables->armies)
        if (a == record) a = nullptr;
    for (loc_building*& b : gTables->buildings)
        if (b == record) b = nullptr;
}

void handoff_RegisterClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    kernel_RegisterClass<handoff_Tables>(0x48440001, "handoff_Tables");
}

void handoff_RegisterPointers() {
    // A loaded game may hold the tables: their class is known before any
    // image is read.
    handoff_RegisterClasses();
    // The address of the pointer is registered rather than its value, so this works while the
    // tables are still null.
    kernel_Create().RegisterBss(&gTables, STATE_STRATEGIC);
}

// ---- equipment codes ----

int handoff_WeaponCode(int troopType) {
    return troopType >= 0 && troopType < HANDOFF_WEAPON_TYPES ? kWeaponCodes[troopType] : 0;
}

// Searches upward and returns the lowest type with the code: 4 is shared by types 2, 3, 4 and 20
// and gives 2. A code absent from the table, such as 0, is fatal.
int handoff_WeaponTypeFromCode(int code) {
    for (int t = 0; t < HANDOFF_WEAPON_TYPES; ++t)
        if (kWeaponCodes[t] == code) return t;
    err_FatalError("Invalid weapon code");
}

// ---- writing ----

void handoff_MapCentre(int32_t x, int32_t y, float* centreX, float* centreZ) {
    *centreX = float(x / 2 + 1);
    *centreZ = float(y / 2 + 7);
}

void CArmyReferenceList::WriteLeaderBlocks() const {
    for (const CArmyReference* r = head; r; r = r->next) {
        const army* a = r->armyRecord;
        // An army numbers its leader from 1 and uses 0 for none. The block's id is one lower, and
        // handoff_ReadLeaders passes that same lower number to leader_Get.
        if (!a || a->leader == 0) continue;
        const int index = a->leader - 1;
        const leaders_type* l = leader_Get(index);
        if (!l) continue;
        LeaderBlock b{};
        b.id = index;
        leader_FullName(a->leader, b.name, kBlockTextSize);
        b.clan = HomeClan(a);
        b.value = l->leadership;
        b.extraValue = l->combat;
        b.abilities[0] = l->brawn;
        b.abilities[1] = l->brain;
        b.abilities[2] = l->stealth;
        b.abilities[3] = l->diplomacy;
        b.abilities[4] = l->fame;
        b.tuning[0] = l->rank;
        b.tuning[1] = 0.5f;
        b.tuning[2] = l->loyalty;
        b.tuning[3] = l->morale;
        // Indexed by the weapon byte as it stands (troop type + 1).
        b.offence = handoff_WeaponCode(l->weapon);
        b.defence = 0;
        b.armour = 2;
        b.mounted = 0;
        block_Write(b);
    }
}

// The slot must hold one of the engine types in the table, otherwise the block's type stays 0. All
// vehicles have id 0; army id and slot together tell handoff_ReadVehicles where each belongs.
void handoff_WriteEngine(const army* a, int armyId, int slot) {
    const int type = a->slots[slot].troopType;
    VehicleBlock v{};
    v.id = 0;
    for (const auto& e : kEngineTypes)
        if (e[0] == type) v.type = e[1];
    v.army = armyId;
    v.slot = slot;
    block_Write(v);
}

void CArmyReferenceList::WriteArmyBlocks(float x, float y, int mission) const {
    // A visitor stands just off the point he is given, as a scout does.
    if (mission == MISSION_VISIT) {
        x -= 0.08f;
        y -= 0.08f;
    }
    for (const CArmyReference* r = head; r; r = r->next) {
        army* a = r->armyRecord;
        if (!a) continue;
        ArmyBlock b{};
        b.clan = HomeClan(a);
        // Registering gives the id that the unit and vehicle blocks below refer to, so it comes
        // before the slots are gone through.
        b.id = handoff_RegisterArmy(a);
        army_FileName(a, b.name, kBlockTextSize);
        // An army without a leader goes out with -1, which is no leader block's id.
        b.leader = int(a->leader) - 1;
        b.x = x;
        b.z = y;
        block_Write(b);
        for (int s = 0; s < ARMY_SLOTS; ++s) {
            const army_TroopSlot& slot = a->slots[s];
            // Tested before the men are, so an engine is written even when its slot has none; an
            // ordinary slot without men is left out.
            if (slot.troopType >= ARMY_ENGINE_FIRST && slot.troopType <= ARMY_ENGINE_LAST) {
                handoff_WriteEngine(a, b.id, s);
                continue;
            }
            if (slot.men <= 0) continue;
            UnitBlock u{};
            u.army = b.id;
            u.slot = s;
            u.soldiers = slot.men;
            u.offence = handoff_WeaponCode(slot.troopType);
            u.defence = slot.defenceCode;
            u.armour = slot.armourCode;
            u.mounted = 0;
            u.tuning[0] = slot.rank;
            u.tuning[1] = 0.0f;
            u.tuning[2] = slot.loyalty;
            u.tuning[3] = 0.75f;
            u.kind = UNIT_SOLDIERS;
            block_Write(u);
        }
    }
}

// A group building is replaced by its parts, and they are registered instead of it. Any other
// building is registered itself and carries its map point and goods, with a money value only where
// its type's definition calls for one.
void handoff_WriteBuilding(const loc_eco* location, loc_building* b) {
    if (b->type >= BUILDING_GROUP_FIRST) {
        WriteStrongholdParts(location, b, true);
        return;
    }
    BuildingBlock p{};
    p.id = handoff_RegisterBuilding(b);
    p.kind = BUILDING_VILLAGE;
    p.modelType = b->type;
    p.x = float(b->mapX);
    p.z = float(b->mapY);
    PutState(b, &p);
    PutStored(b, p.goods);
    if (CarriesMoney(b->type)) p.value = MoneyValue(location, b);
    block_Write(p);
}

// Only a visit gets villagers, a twentieth of the shown population, cut to a whole number twice:
// 250.9 becomes 250, then 12.5 becomes 12. Group buildings and their parts are left out of the
// village.
void handoff_WriteVillage(const loc_eco* location, int mission, float centreX, float centreZ) {
    VillageBlock v{};
    v.x = centreX;
    v.z = centreZ;
    v.clan = location->clan;
    if (mission == MISSION_VISIT)
        v.villagers = num_TruncToInt(double(num_TruncToInt(location->populationShown)) * 0.05);
    block_Write(v);
    EachPlainBuilding(location, [&](loc_building* b) { handoff_WriteBuilding(location, b); });
}

// Writes nothing to the file; a patrol with caravans only leaves a line in the trace.
void handoff_WriteWagons(const handoff_Battle& battle) {
    if (!battle.firstCaravan) return;
    trace_Print("Battle file: the wagons of %d caravans stay out of the file", battle.caravanCount);
}

void handoff_WriteGameFile(const handoff_Battle& battle) {
    handoff_PrepareTables();
    const int player = PlayerClan();
    // The file is laid out from the player's side. If his clan is not among the attackers, the
    // defenders are taken as his own, and handoff_ReadPlayers repeats this test to give the
    // outcomes back to the right sides.
    const bool playerAttacks = battle.attackers && battle.attackers->HasClan(player);
    const CArmyReferenceList* own = playerAttacks ? battle.attackers : battle.defenders;
    const CArmyReferenceList* other = playerAttacks ? battle.defenders : battle.attackers;
    float X = 0, Y = 0;
    // Halves in whole numbers and then shifts: a battle at (101, 40) has its centre at (51, 27).
    handoff_MapCentre(battle.x, battle.y, &X, &Y);
    const int mission = battle.mission;

    gameFile_OpenWrite("Dummy", "Dummy Game");
    GameBlock game{};
    game.gameType = GAME_SINGLE;
    game.drama = DramaOf(mission);
    block_Write(game);
    WriteWorld(mission, gCalendar.dayOfYear, battle.x, battle.y);
    ScriptBlock script{};
    CopyText(script.name, "AIDefs");
    block_Write(script);
    MapBlock map{};
    map.centreX = X;
    map.centreZ = Y;
    map.originKind = OriginOf(mission);
    map.originArmy = -1;
    map.cellFlag = 0;
    map.baseBlock = 1;
    block_Write(map);
    WritePlayer("User", 0, CONTROL_HUMAN);
    WritePlayer("Computer", 1, CONTROL_COMPUTER);

    if (own)
        for (int i = 0; i < own->ClanCount(); ++i) WriteClan(own->ClanAt(i), own->ClanAt(i), 0);
    if (mission == MISSION_VISIT) {
        const int clan = battle.location ? battle.location->clan : 0;
        // In a village of the player's own clan the second block takes id 0, as the player's block
        // already uses the clan number: clan 3 visiting clan 3 gives ids 3 and 0.
        WriteClan(clan, clan == player ? 0 : clan, 1);
    } else if (other) {
        for (int i = 0; i < other->ClanCount(); ++i) WriteClan(other->ClanAt(i), other->ClanAt(i), 1);
    }

    // Must come before the army blocks, which register as they are written: the ids start from 0
    // again and none from an earlier battle remains. The tables then have to last until the
    // results are read.
    handoff_ClearTables();
    if (own) own->WriteLeaderBlocks();
    if (other) other->WriteLeaderBlocks();

    float spread = 0;
    bool armies = true;
    switch (mission) {
    case MISSION_RAID:
    case MISSION_SIEGE:
    case MISSION_PATROL: spread = 0.6f; break;
    case MISSION_BATTLE: spread = 0.3f; break;
    case MISSION_VISIT: break;
    default: armies = false;
    }
    if (armies) {
        // The sides stand on opposite corners round the centre. With the centre at 51 and a spread
        // of 0.6, the player's armies are at 51.6 and the others at 50.4 on that axis.
        float ox = X + spread, oy = Y + spread, tx = X - spread, ty = Y - spread;
        // The visitor goes to the village, at the battle's centre: the
        // location's own point halved lies (1, 7) away from it, off the
        // ground the battle maps for its people.
        if (mission == MISSION_VISIT) ox = tx = X, oy = ty = Y;
        if (own) own->WriteArmyBlocks(ox, oy, mission);
        if (other) other->WriteArmyBlocks(tx, ty, mission);
    }

    if ((mission == MISSION_RAID || mission == MISSION_VISIT) && battle.location) {
        handoff_WriteVillage(battle.location, mission, X, Y);
    } else if (mission == MISSION_SIEGE && battle.location) {
        // The stronghold is looked up by the battle's own map point, not the halved centre. Where
        // no group building is found, the file gets no buildings.
        if (loc_building* group = loc_FindGroupBuildingAt(battle.location, battle.x, battle.y))
            handoff_WriteBuilding(battle.location, group);
    } else if (mission == MISSION_PATROL) {
        handoff_WriteWagons(battle);
    }
    trace_Print("Battle file \"Dummy\": mission %d at (%d, %d), %d armies, %d buildings", mission,
                battle.x, battle.y, handoff_ArmyCount(), handoff_BuildingCount());
}

// Describes the site without registering anything, so its buildings have no entry in the tables.
// In stronghold mode the first group building of the ring is used; a location without one is
// written as a village.
void rm_WriteBattleSite(const loc_eco* location, int strongholdMode, float centreX, float centreZ) {
    loc_building* group = nullptr;
    if (strongholdMode)
        EachBuilding(location, [&](loc_building* b) {
            if (!group && b->type >= BUILDING_GROUP_FIRST) group = b;
        });
    if (group) {
        WriteStrongholdParts(location, group, false);
        return;
    }
    VillageBlock v{};
    v.x = centreX;
    v.z = centreZ;
    v.clan = location->clan;
    const loc_eco* current = gStrat.currentLocation;
    v.villagers = current ? num_TruncToInt(double(current->population) * 0.05) : 0;
    block_Write(v);
    EachPlainBuilding(location, [&](loc_building* b) {
        BuildingBlock p{};
        p.kind = BUILDING_VILLAGE;
        p.modelType = b->type;
        PutState(b, &p);
        PutStored(b, p.goods);
        block_Write(p);
    });
}

// Moves the caller's coordinates by (2, 14) and leaves them moved, so passing the same variables
// again would shift them twice. Halved, that is the (1, 7) of handoff_MapCentre, but the division
// here keeps the half: x 101 gives 51.5, not 51.
void handoff_WriteVisitSetup(int32_t* x, int32_t* y, const loc_eco* location, int strongholdMode) {
    *x += 2;
    *y += 14;
    const float cx = float(*x) / 2.0f, cz = float(*y) / 2.0f;
    const int player = PlayerClan();
    gameFile_OpenWrite("Dummy", "Dummy Game");
    calendar_UpdateDate();
    WorldBlock w{};
    w.minutes = gCalendar.minute;
    w.hours = gCalendar.hour;
    w.day = gCalendar.dayOfMonth + 1;
    w.month = gCalendar.month + 1;
    w.year = gCalendar.year;
    w.weatherAngle = 1.0f;
    const weather_Result weather = weather_CellWeather(*x, *y, gCalendar.dayOfYear);
    // The arc cosine takes values from -1 to 1 and gives radians: 1 becomes 0, and 0 becomes about
    // 1.571.
    w.rainAngle = std::acos(weather.rain);
    w.snowValue = std::acos(weather.snow);
    w.fogAngle = std::acos(weather.fog);
    w.windAngle = std::acos(weather.wind);
    block_Write(w);
    GameBlock game{};
    game.gameType = GAME_SINGLE;
    game.drama = DRAMA_PASTORAL;
    block_Write(game);
    ScriptBlock script{};
    CopyText(script.name, "AIDefs");
    block_Write(script);
    MapBlock map{};
    map.centreX = cx;
    map.centreZ = cz;
    map.originKind = strongholdMode ? 1 : 0;
    map.baseBlock = 1;
    block_Write(map);
    PlayerBlock user{};
    CopyText(user.name, "User");
    user.control = CONTROL_HUMAN;
    block_Write(user);
    PlayerBlock enemy{};
    CopyText(enemy.name, "Enemy");
    enemy.id = 1;
    enemy.control = CONTROL_COMPUTER;
    block_Write(enemy);
    WriteClan(player, player, 0);
    const int clan = location ? location->clan : 0;
    // The same clan on both sides again needs two ids, and here the second one is 1.
    WriteClan(clan, clan == player ? 1 : clan, 1);
    ArmyBlock scout{};
    scout.clan = player;
    CopyText(scout.name, "Scout");
    scout.x = cx - 0.08f;
    scout.z = cz - 0.08f;
    block_Write(scout);
    // The unit's army and slot stay 0 from the initialiser, which matches the scout's army id,
    // also left at 0.
    UnitBlock unit{};
    unit.soldiers = 1;
    unit.offence = 4;
    unit.tuning[0] = 1.0f;
    unit.tuning[2] = 1.0f;
    unit.tuning[3] = 0.75f;
    block_Write(unit);
    if (location) rm_WriteBattleSite(location, strongholdMode, cx, cz);
}

// ---- reading ----

void handoff_ReadLeaders(handoff_Battle* battle) {
    LeaderBlock b;
    while (block_Find(&b)) {
        // The id comes from the file, so it is checked before it picks a leader's record to
        // overwrite.
        if (b.id < 0 || b.id >= LEADER_COUNT) BadResults("leader out of range", b.id);
        leaders_type* l = leader_Get(b.id);
        if (!l) continue;
        l->leadership = b.value;
        l->brawn = b.abilities[0];
        l->brain = b.abilities[1];
        l->stealth = b.abilities[2];
        l->diplomacy = b.abilities[3];
        l->fame = b.abilities[4];
        l->rank = b.tuning[0];
        l->loyalty = b.tuning[2];
        l->morale = b.tuning[3];
        // At most one fate is noted for a leader, and the first test that fits wins: brawn and
        // brain both 0, then a clan other than that of his home, then a holder other than his
        // clan. A leader without a home counts as clan 0, the same value HomeClan gave when the
        // block was written.
        const int homeClan = l->home ? l->home->clan : 0;
        if (b.abilities[0] == 0.0f && b.abilities[1] == 0.0f)
            AddFate(battle, b.id, 0, b.clan);
        else if (homeClan != b.clan)
            AddFate(battle, b.id, 1, b.clan);
        else if (b.holder != b.clan)
            AddFate(battle, b.id, 2, b.holder);
    }
}

// Relies on handoff_ReadResults having emptied the slots: a unit with no block in the results
// keeps 0 men, and the army's unit counter grows by one for each block found. The soldier count is
// checked before it is narrowed to 16 bits.
void handoff_ReadUnits() {
    UnitBlock u;
    while (block_Find(&u)) {
        army* a = ArmyOrFatal(u.army);
        if (u.soldiers > ARMY_MAX_MEN_PER_SLOT) err_FatalError("Too many soldiers in unit");
        if (u.soldiers < 0) BadResults("negative soldiers in unit", u.soldiers);
        CheckSlot(u.slot);
        army_TroopSlot& slot = a->slots[u.slot];
        slot.men = num_Narrow<int16_t>(u.soldiers);
        slot.troopType = num_Narrow<uint8_t>(handoff_WeaponTypeFromCode(u.offence));
        slot.defenceCode = u.defence;
        slot.armourCode = u.armour;
        slot.rank = u.tuning[0];
        slot.loyalty = u.tuning[2];
        ++a->unitCounter;
    }
}

void handoff_ReadPlunder(handoff_Battle* battle) {
    // Plunder goes by the first attacking army: its clan picks the block, and its home, if it has
    // one, receives the goods. With no attackers nothing is taken, and reading stops at the first
    // block that matches.
    const army* first = battle->attackers ? battle->attackers->FirstArmy() : nullptr;
    if (!first) return;
    ClanBlock c;
    while (block_Find(&c)) {
        if (c.id != first->clan) continue;
        for (int g = 0; g < HANDOFF_PLUNDER; ++g) battle->plunder[g] = c.goods[g];
        if (first->home) eco_ApplyGoodsVector(first->home, c.goods, 1);
        return;
    }
}

void handoff_ReadVehicles() {
    VehicleBlock v;
    while (block_Find(&v)) {
        // A vehicle without an army comes back with -1; an id the file
        // never wrote names nothing.
        army* a = handoff_ArmyById(v.army);
        if (!a) continue;
        CheckSlot(v.slot);
        // Turns the vehicle type back into the troop type through the same table the writer used.
        // An unlisted type leaves the slot's type alone, but the unit is still counted below.
        for (const auto& e : kEngineTypes)
            if (e[1] == v.type) a->slots[v.slot].troopType = uint8_t(e[0]);
        ++a->unitCounter;
    }
}

void handoff_ReadBuildings() {
    BuildingBlock p;
    while (block_Find(&p)) {
        loc_building* b = handoff_BuildingById(p.id);
        if (!b) continue;
        for (int g = 0; g < GOODS_COUNT; ++g) b->stored[g] = num_Saturate<int16_t>(p.goods[g]);
        // Standing: the word is the damage; under construction it is the
        // progress itself.
        float progress = p.built ? 1.0f - p.damage : p.damage;
        // Written as a negated test so that a value that is not a number also becomes 0; a plain
        // test for below 0 would let it through. Damage 1.25 on a standing building gives -0.25
        // and ends at 0.
        if (!(progress >= 0.0f)) progress = 0.0f;
        if (progress > 1.0f) progress = 1.0f;
        b->progress = progress;
    }
}

void handoff_ReadPlayers(handoff_Battle* battle) {
    const bool playerAttacks = battle->attackers && battle->attackers->HasClan(PlayerClan());
    PlayerBlock p;
    while (block_Find(&p)) {
        const uint32_t outcome = OutcomeOf(p.outcome);
        const bool user = p.id == 0;
        // True in two cases: the user's block when he attacks, and the computer's block when he
        // defends. Both times the block belongs to the attackers. A side with no block keeps the
        // outcome it came in with.
        if (user == playerAttacks)
            battle->attackerOutcome = outcome;
        else
            battle->defenderOutcome = outcome;
    }
}

// The order matters. The men are counted before the slots are emptied, and the slots are emptied
// before unit and vehicle blocks fill them and count units up from 0. The id tables must still be
// those of the written file, because the blocks name armies and buildings only by id.
void handoff_ReadResults(handoff_Battle* battle, const char* fileName) {
    auto clearSide = [](army* a) {
        // Only the men go to 0; troop type, rank and the rest stay until a block overwrites them.
        for (army_TroopSlot& slot : a->slots) slot.men = 0;
        a->unitCounter = 0;
    };
    // The men the sides held, to count those the battle cost.
    static int sMen;
    sMen = 0;
    auto count = [](army* a) { sMen += census_ArmyMen(a); };
    ForEachArmy(battle->attackers, count);
    ForEachArmy(battle->defenders, count);
    const int before = sMen;
    ForEachArmy(battle->attackers, clearSide);
    ForEachArmy(battle->defenders, clearSide);
    gReading = fileName;
    gameFile_OpenRead(fileName);
    handoff_ReadLeaders(battle);
    handoff_ReadUnits();
    handoff_ReadPlunder(battle);
    handoff_ReadVehicles();
    handoff_ReadBuildings();
    handoff_ReadPlayers(battle);
    gameFile_Close();
    sMen = 0;
    ForEachArmy(battle->attackers, count);
    ForEachArmy(battle->defenders, count);
    // After less before, so losses are counted as a negative number: 120 men going in and 85
    // coming out give -35.
    census_Count(CENSUS_BATTLE, double(sMen - before));
    // The name belongs to the caller, so the pointer is set back before returning and no later
    // message reads it.
    gReading = "Results";
    if (battle->location) loc_PrisonOverflow(battle->location);
    trace_Print("Battle results read: attackers %u, defenders %u, %d fates", battle->attackerOutcome,
                battle->defenderOutcome, battle->fateCount);
}
