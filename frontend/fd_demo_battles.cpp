// fd_demo_battles.cpp -- the demo battles handed to the battle: the raid on
// the village, the spy mission to it and the skirmish, each written as the
// game file "Dummy" from the demo records and left open for the battle's
// start.
#include <cstring>

#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"

namespace {

// Writes the blocks that describe a demo battle and then switches the kernel to it. The raid and
// the spy mission share WriteVillageBattle and add their own armies, while the skirmish writes its
// whole file itself. Blocks refer to each other by number: units name an army, armies a clan and a
// leader, clans a player, so those ids must agree across the calls. Each writer opens the file
// first and calls StartBattle last.
constexpr const char* kSpyName = "Morag Innes";

// The village and its militia, the raiders and the spy.
constexpr float kVillageX = 135.8f, kVillageZ = 176.9f;
// Half a unit from the village along z, at the same x; the spy starts here too.
constexpr float kRaidersX = 135.8f, kRaidersZ = 176.4f;

// Ids that tie an Army block to its leader; they are not indexes into the demo armies.
constexpr int32_t kRaidLeader = 5, kVillageLeader = 23, kSpyLeader = 10;
// Indexed by side, in step with kArmies in fd_WriteSkirmishSetup.
constexpr int32_t kSkirmishLeaders[3] = {1, 32, 19};
// The store buildings' ids lie clear of the village's twelve (0-11), which
// the results' damage marks burnt.
constexpr int32_t kStoreIds[FD_VILLAGE_STORES] = {100, 101};

// Clears the whole field first, so no stale bytes reach the file, and copies one character less
// than its size, so a long name is cut but still ends in a NUL.
void Copy(char* to, const char* from) {
    memset(to, 0, kBlockTextSize);
    strncpy(to, from, kBlockTextSize - 1);
}

void Open() { gameFile_OpenWrite("Dummy", "Dummy Game"); }

void WriteGame(int32_t drama) {
    // Here as in the other writers the block starts zeroed, so a field that is not set goes into
    // the file as 0.
    GameBlock g{};
    g.gameType = GAME_SINGLE;
    g.drama = drama;
    block_Write(g);
}

void WriteScript() {
    ScriptBlock s{};
    Copy(s.name, "AIDefs");
    block_Write(s);
}

void WriteMap(float x, float z, int32_t baseBlock) {
    MapBlock m{};
    m.centreX = x;
    m.centreZ = z;
    m.originKind = ORIGIN_CENTRE;
    m.baseBlock = baseBlock;
    block_Write(m);
}

void WritePlayer(const char* name, int32_t id, int32_t control) {
    PlayerBlock p{};
    Copy(p.name, name);
    p.orderFactor = 1.0f;
    p.id = id;
    p.control = control;
    block_Write(p);
}

void WriteClan(const char* name, int32_t id) {
    ClanBlock c{};
    Copy(c.name, name);
    c.id = id;
    // Clan and player share a number, so the players must be written with the same ids as the
    // clans.
    c.player = id;
    block_Write(c);
}

// The leader's eleven values and codes; defence 0 for every demo leader.
void WriteLeader(int32_t id, const char* name, int32_t clan, const float (&values)[11], int32_t offence,
                 int32_t armour) {
    LeaderBlock l{};
    l.id = id;
    Copy(l.name, name);
    l.clan = clan;
    l.value = values[0];
    l.extraValue = values[1];
    // The eleven values split as two, then five abilities, then four tunings; a new list must keep
    // that order.
    for (int k = 0; k < 5; ++k) l.abilities[k] = values[2 + k];
    for (int k = 0; k < 4; ++k) l.tuning[k] = values[7 + k];
    l.offence = offence;
    l.armour = armour;
    block_Write(l);
}

void WriteArmy(int32_t clan, int32_t id, const char* name, int32_t leader, float x, float z) {
    ArmyBlock a{};
    a.clan = clan;
    a.id = id;
    Copy(a.name, name);
    a.leader = leader;
    a.x = x;
    a.z = z;
    block_Write(a);
}

void WriteUnit(int32_t army, int32_t row, int32_t soldiers, int32_t weapon, int32_t shield, int32_t armour) {
    UnitBlock u{};
    u.army = army;
    // The slot is the row's own number, not a running count: with only rows 0 and 3 filled, the
    // slots are 0 and 3.
    u.slot = row;
    u.soldiers = soldiers;
    u.offence = weapon;
    u.defence = shield;
    u.armour = armour;
    u.tuning[0] = 0.5f;
    u.tuning[1] = 0.0f;
    u.tuning[2] = 1.0f;
    u.tuning[3] = 0.75f;
    u.kind = UNIT_SOLDIERS;
    block_Write(u);
}

// One Unit block for each row with soldiers, in row order.
void WriteUnits(const TCdemo_army& demo, int32_t army) {
    for (int row = 0; row < FD_DEMO_ROWS; ++row)
        if (demo.Soldiers(row) != 0)
            WriteUnit(army, row, demo.Soldiers(row), demo.Weapon(row), demo.Shield(row), demo.Armour(row));
}

// The village, its twelve buildings with their burnt marks, its two stores,
// then the blocks common to the raid and the spy mission.
void WriteVillageBattle(bool spy) {
    Open();
    VillageBlock v{};
    v.x = kVillageX;
    v.z = kVillageZ;
    v.clan = 1;
    // The spy mission has 30 villagers and no opposing army; the raid has none, and the militia's
    // army stands there instead.
    v.villagers = spy ? 30 : 0;
    block_Write(v);
    for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i) {
        BuildingBlock b{};
        b.id = i;
        b.kind = BUILDING_VILLAGE;
        b.built = 1;
        // Buildings burnt in an earlier battle start this one with damage 1.0, since the marks
        // stay in the village record.
        b.damage = gDemoVillage.BurntMark(i);
        b.modelType = gDemoVillage.BuildingValue(i);
        block_Write(b);
    }
    for (int j = 0; j < FD_VILLAGE_STORES; ++j) {
        BuildingBlock b{};
        b.id = kStoreIds[j];
        b.kind = BUILDING_VILLAGE;
        b.built = 1;
        b.modelType = gDemoVillage.StoreType(j);
        // Stores carry goods and a value but no damage mark, so their damage is always written as
        // 0.
        for (int k = 0; k < FD_STORE_COUNTS; ++k) b.goods[k] = gDemoVillage.StoreCount(j, k);
        b.value = gDemoVillage.StoreFigure(j);
        block_Write(b);
    }
    WriteGame(spy ? DRAMA_PASTORAL : DRAMA_COVERT);
    WriteScript();
    WorldBlock w{};
    w.hours = spy ? 12 : 0;
    w.day = 11;
    w.month = 5;
    w.year = 1968;
    // Only the spy mission gets rain, fog and storm values; for the raid everything but the wind
    // stays 0.
    if (spy) {
        w.rainAngle = 3.1415927f;
        w.rainRate = 0.02617994f;
        w.windAngle = 0.3f;
        w.fogAngle = 1.5707964f;
        w.fogRate = 0.02617994f;
        w.stormValue = 0.1f;
    } else {
        w.windAngle = 0.2f;
    }
    block_Write(w);
    WriteMap(kVillageX, kVillageZ, 1);
    WritePlayer("Human", 0, CONTROL_HUMAN);
    WritePlayer("Computer", 1, CONTROL_COMPUTER);
    WriteClan("McHuman", 0);
    WriteClan("McComputerControlled", 1);
}

// Called once all blocks are written, because the battle takes over the file that is still open.
void StartBattle() {
    gFd.fullRedrawRequest = 1;
    gKernel->SetState(STATE_BATTLE);
}

}  // namespace

void fd_WriteRaidSetup() {
    WriteVillageBattle(false);
    const TCdemo_army& raiders = gDemoArmies[0];
    const TCdemo_army& militia = gDemoArmies[2];
    // Read as value and extra value 0.5, abilities 0.3, 0.3, 0.8, 0.1, 0.3 and tunings 0.1, 0.5,
    // 0.5, 0.75. The weapon comes from the record, but the armour is the fixed 2.
    WriteLeader(kRaidLeader, raiders.LeaderName(), 0, {0.5f, 0.5f, 0.3f, 0.3f, 0.8f, 0.1f, 0.3f, 0.1f, 0.5f, 0.5f, 0.75f},
                raiders.LeaderWeapon(), 2);
    WriteLeader(kVillageLeader, militia.LeaderName(), 1,
                {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, militia.LeaderWeapon(), 0);
    WriteArmy(0, 0, raiders.ArmyName(), kRaidLeader, kRaidersX, kRaidersZ);
    WriteArmy(1, 1, "Town Militia", kVillageLeader, kVillageX, kVillageZ);
    WriteUnits(raiders, 0);
    // The second argument is the army id written above, not the demo army's index: the militia is
    // record 2 but army 1.
    WriteUnits(militia, 1);
    StartBattle();
}

void fd_WriteSpySetup() {
    WriteVillageBattle(true);
    WriteArmy(0, 0, kSpyName, kSpyLeader, kRaidersX, kRaidersZ);
    // The spy is a single soldier in slot 2 with weapon 4 and no shield or armour; no demo army is
    // read for this mission.
    WriteUnit(0, 2, 1, 4, 0, 0);
    StartBattle();
}

void fd_WriteSkirmishSetup() {
    Open();
    WriteGame(DRAMA_BATTLE);
    WriteScript();
    WorldBlock w{};
    w.hours = 9;
    w.day = 11;
    w.month = 12;
    w.year = 1968;
    w.windAngle = 0.2f;
    w.snowValue = 1.0f;
    w.fogAngle = 0.2f;
    block_Write(w);
    WriteMap(139.1f, 188.2f, 0);
    WritePlayer("Human", 0, CONTROL_HUMAN);
    WritePlayer("Computer 1", 1, CONTROL_COMPUTER);
    WritePlayer("Computer 2", 2, CONTROL_COMPUTER);
    WriteClan("McHuman", 0);
    WriteClan("English", 1);
    WriteClan("Clan Scott", 2);
    // Side 0 is the player's army, 1 the English and 2 the irregulars. The side also serves as
    // clan, player and army id, so the order here must match the blocks above and below.
    static constexpr int kArmies[3] = {1, 3, 4};
    static constexpr float kHalf[11] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (int side = 0; side < 3; ++side) {
        const TCdemo_army& a = gDemoArmies[kArmies[side]];
        WriteLeader(kSkirmishLeaders[side], a.LeaderName(), side, kHalf, a.LeaderWeapon(), 0);
    }
    WriteArmy(0, 0, "Alloa Journeymen", kSkirmishLeaders[0], 140.3f, 188.3f);
    WriteArmy(1, 1, "Essex Militia", kSkirmishLeaders[1], 140.5f, 187.8f);
    WriteArmy(2, 2, "Scott Irregulars", kSkirmishLeaders[2], 139.9f, 188.0f);
    // Units take the side as their army id, which matches the ids 0 to 2 just written.
    for (int side = 0; side < 3; ++side) WriteUnits(gDemoArmies[kArmies[side]], side);
    StartBattle();
}
