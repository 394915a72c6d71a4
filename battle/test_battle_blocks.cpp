// test_battle_blocks.cpp -- the test battle writers' blocks.
#include "battle/test_battle_blocks.h"

#include <cstdio>

#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stronghold.h"
#include "kernel/game_blocks.h"
#include "kernel/trace.h"

namespace {

// Turns plain arguments into game blocks: each writer starts from a zeroed struct, sets the fields
// that matter and passes it to block_Write, so a field left alone goes out as 0. A game file must
// already be open for writing. Records are joined by the numbers the caller passes (unit to army,
// army to clan and leader, clan to player), and none of these links is checked here. Names go
// through PutText, which cuts them to kBlockTextSize - 1 characters and always ends them with a
// zero.
void PutText(char* field, const char* text) { std::snprintf(field, size_t(kBlockTextSize), "%s", text); }

}  // namespace

int32_t tbWrite_Draw(int32_t n) {
    const int32_t v = int32_t(aiMath_Random(float(n)));
    return v < 0 ? 0 : v >= n ? n - 1 : v;
}

void tbWrite_Game(int32_t drama) {
    GameBlock g{};
    g.gameType = GAME_SINGLE;
    g.drama = drama;
    block_Write(g);
}

void tbWrite_World(int32_t minutes, int32_t hours, int32_t day, int32_t month, int32_t year, int32_t weather) {
    WorldBlock w{};
    w.minutes = minutes;
    w.hours = hours;
    w.day = day;
    w.month = month;
    w.year = year;
    switch (weather) {
    // Fine weather leaves weatherAngle at 0, so by the rule below the switch this 0.1 of wind does
    // not show. An index outside 0 to 4 sets no strength and stays settled too.
    case 0: w.windAngle = 0.1f; break;
    case 1:
        w.windAngle = 0.3f;
        w.rainAngle = 0.7f;
        w.fogAngle = 0.1f;
        w.stormValue = 0.1f;
        break;
    case 2: w.windAngle = 0.8f; break;
    case 3:
        w.windAngle = 0.9f;
        w.rainAngle = 1.0f;
        w.stormValue = 0.6f;
        break;
    case 4:
        w.windAngle = 0.2f;
        w.snowValue = 1.0f;
        w.fogAngle = 0.4f;
        break;
    default: break;
    }
    // A general angle of 0 is settled weather, which holds every strength
    // at 0 whatever the other words say: the weather chosen would never
    // show.  Any weather but fine is unsettled in full.
    if (weather >= 1 && weather <= 4) w.weatherAngle = 3.14159265f;
    block_Write(w);
}

void tbWrite_Script() {
    ScriptBlock s{};
    PutText(s.name, "AIDefs");
    block_Write(s);
}

void tbWrite_Map(float x, float z) {
    MapBlock m{};
    m.centreX = x;
    m.centreZ = z;
    m.originKind = ORIGIN_CENTRE;
    m.cellFlag = 0;
    m.baseBlock = 1;
    block_Write(m);
}

void tbWrite_Player(const char* name, int32_t id, bool human) {
    PlayerBlock p{};
    PutText(p.name, name);
    p.orderFactor = 1.0f;
    p.id = id;
    p.control = human ? CONTROL_HUMAN : CONTROL_COMPUTER;
    block_Write(p);
}

void tbWrite_Clan(const char* name, int32_t id, int32_t player) {
    ClanBlock c{};
    PutText(c.name, name);
    c.id = id;
    c.player = player;
    block_Write(c);
}

void tbWrite_Village(float x, float z, int32_t clan, int32_t villagers) {
    VillageBlock v{};
    v.x = x;
    v.z = z;
    v.clan = clan;
    v.villagers = villagers;
    block_Write(v);
}

void tbWrite_VillageBuilding(int32_t id, int32_t modelType, bool built, const int32_t* goods, float x, float z) {
    BuildingBlock b{};
    b.id = id;
    b.kind = BUILDING_VILLAGE;
    b.built = built ? 1 : 0;
    b.damage = 0.0f;
    b.x = x;
    b.z = z;
    b.modelType = modelType;
    // A null pointer leaves the zeroed stores as they are. Otherwise all kBlockGoodsCount entries
    // are read, so a shorter array will not do.
    if (goods)
        for (int i = 0; i < kBlockGoodsCount; ++i) b.goods[i] = goods[i];
    block_Write(b);
}

// The definition indexes gStrongholdTypes directly and must be a valid entry. The pieces follow
// their Stronghold block at once, each with its place in the placements as id, from 0. Only the
// model type is taken from a placement; a piece's position goes out as 0.
void tbWrite_Stronghold(int32_t clan, int32_t definition) {
    const StrongholdType& type = gStrongholdTypes[definition];
    if (type.placementCount <= 0 || !type.placements)
        trace_Error("Stronghold type %d has no pieces to write", int(definition));
    StrongholdBlock s{};
    s.clan = clan;
    s.definition = definition;
    block_Write(s);
    for (int32_t i = 0; i < type.placementCount; ++i) {
        BuildingBlock b{};
        b.id = i;
        b.kind = BUILDING_STRONGHOLD;
        b.built = 1;
        b.modelType = type.placements[i].modelType;
        block_Write(b);
    }
}

void tbWrite_Vehicle(int32_t id, int32_t type, int32_t army, int32_t slot) {
    VehicleBlock v{};
    v.id = id;
    v.type = type;
    v.army = army;
    v.slot = slot;
    block_Write(v);
}

void tbWrite_Leader(int32_t id, const char* name, int32_t clan, int32_t offence, int32_t defence, int32_t armour,
            int32_t mounted) {
    LeaderBlock l{};
    l.id = id;
    PutText(l.name, name);
    l.clan = clan;
    l.value = 0.5f;
    l.extraValue = 0.5f;
    for (float& a : l.abilities) a = 0.5f;
    for (float& t : l.tuning) t = 0.5f;
    l.offence = offence;
    l.defence = defence;
    l.armour = armour;
    l.mounted = mounted;
    l.holder = clan;
    block_Write(l);
}

// Units and vehicles name their army by this id, not by its place in the file. Callers pass leader
// -1 for an army without one.
void tbWrite_Army(int32_t clan, int32_t id, const char* name, int32_t leader, float x, float z) {
    ArmyBlock a{};
    a.clan = clan;
    a.id = id;
    PutText(a.name, name);
    a.leader = leader;
    a.x = x;
    a.z = z;
    block_Write(a);
}

// Only the first tuning word is the caller's, 0.5 unless given; the other three are the same for
// every unit.
void tbWrite_Unit(int32_t army, int32_t slot, int32_t soldiers, const TestBattleKit& kit, bool berserkers, float tuning) {
    UnitBlock u{};
    u.army = army;
    u.slot = slot;
    u.soldiers = soldiers;
    u.offence = kit.offence;
    u.defence = kit.defence;
    u.armour = kit.armour;
    u.mounted = kit.mounted;
    u.tuning[0] = tuning;
    u.tuning[1] = 0.0f;
    u.tuning[2] = 1.0f;
    u.tuning[3] = 0.75f;
    u.kind = berserkers ? UNIT_BERSERKERS : UNIT_SOLDIERS;
    block_Write(u);
}

