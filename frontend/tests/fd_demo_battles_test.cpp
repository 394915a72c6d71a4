// The demo battles' files: each one the buttons write, decoded block by
// block, and "Results" files made here with the block writer, read back
// into the demo records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "frontend/fd_demo.h"
#include "frontend/fd_machine.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

// Checks both directions of the demo battles' files. The DemoBattles tests run a setup writer,
// read its file back as a list of Block copies, compare the order of the block codes first and
// then decode blocks by fixed index. The DemoResults tests write a "Results" file block by block,
// let fd_ReadResults apply it, and look at the changes in gFdCampaign, gDemoArmies and
// gDemoVillage. Those records are global, so each test starts from fd_InitDemoArmies.
struct Block {
    uint32_t code;
    std::vector<uint8_t> record;
    // T must be the block type that belongs to this code: nothing here compares the two, which is
    // why the tests assert the whole code list before they decode by index.
    template <typename T> T As() const {
        T typed;
        block_Get(record.data(), &typed);
        return typed;
    }
};

// Gives each test its own data directory, kernel and fresh demo records. The results tests derive
// from it, so they can also write a setup file after reading results.
class DemoBattles : public ::testing::Test {
protected:
    void SetUp() override {
        mKernel.SetState(STATE_FRONTEND);
        fd_InitDemoArmies();
    }
    // Runs before the members are destroyed, so a test that stopped with a file open does not hand
    // that state to the next one.
    void TearDown() override { gameFile_Reset(); }

    // The file a writer left open, closed and read back whole.
    std::vector<Block> Written(void (*writer)()) {
        // The writer must leave its file open and have asked for the battle state; the close below
        // completes the file before it is opened for reading.
        writer();
        EXPECT_EQ(mKernel.State(), STATE_BATTLE);
        gameFile_Close();
        std::vector<Block> blocks;
        gameFile_OpenRead("Dummy");
        TitleBlock title;
        // The title is taken straight from the record that the open left in gGameFile, so it is no
        // entry in the returned list and index 0 is the first block after it.
        block_Get(gGameFile.mRecord, &title);
        EXPECT_STREQ(title.title, "Dummy Game");
        // The code is read from gGameFile after each step, and the record's bytes are copied so
        // that the list outlives the file's close.
        while (const uint8_t* record = gameFile_NextBlock())
            blocks.push_back({gGameFile.mCode, std::vector<uint8_t>(record, record + kGameFileRecordSize)});
        gameFile_Close();
        return blocks;
    }
    static std::vector<uint32_t> Codes(const std::vector<Block>& blocks) {
        std::vector<uint32_t> codes;
        for (const Block& b : blocks) codes.push_back(b.code);
        return codes;
    }

    // The order of these members matters: the directory is made first and goes last, and mKernel
    // must exist before its address becomes the global kernel.
    TempDataDir mDir;
    CKernel mKernel{24u << 20, kKernelAnyBase};
    CKernel* mPreviousKernel = kernel_SetGlobal(&mKernel);
    // The destructor's body runs before the members are destroyed, so the global pointer is back
    // on the previous kernel before mKernel goes.
    ~DemoBattles() override { kernel_SetGlobal(mPreviousKernel); }
};

// Takes the list by value and returns it longer: Repeat({BLOCK_VILLAGE}, BLOCK_BUILDING, 14) gives
// 15 codes, the village first.
std::vector<uint32_t> Repeat(std::vector<uint32_t> codes, uint32_t code, int n) {
    codes.insert(codes.end(), size_t(n), code);
    return codes;
}

// The players start at index at and their ids count from 0 in the order of the names; the first is
// the human and the others are the computer's.
void ExpectPlayers(const std::vector<Block>& b, size_t at, const std::vector<const char*>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const PlayerBlock p = b[at + i].As<PlayerBlock>();
        EXPECT_STREQ(p.name, names[i]);
        EXPECT_EQ(p.orderFactor, 1.0f);
        EXPECT_EQ(p.id, int32_t(i));
        EXPECT_EQ(p.control, i == 0 ? CONTROL_HUMAN : CONTROL_COMPUTER);
    }
}

// Clan i belongs to player i, so the names must come in the same order as those given to
// ExpectPlayers. Every count of goods starts at 0.
void ExpectClans(const std::vector<Block>& b, size_t at, const std::vector<const char*>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const ClanBlock c = b[at + i].As<ClanBlock>();
        EXPECT_STREQ(c.name, names[i]);
        EXPECT_EQ(c.id, int32_t(i));
        EXPECT_EQ(c.player, int32_t(i));
        for (int32_t g : c.goods) EXPECT_EQ(g, 0);
    }
}

// Every row with soldiers of the demo army, in row order, as that army id.
void ExpectUnits(const std::vector<Block>& b, size_t* at, const TCdemo_army& demo, int32_t army) {
    for (int row = 0; row < FD_DEMO_ROWS; ++row) {
        // The writer leaves out empty rows, so a unit's place in the file differs from its row;
        // the slot checked below carries the row number.
        if (demo.Soldiers(row) == 0) continue;
        // A failed ASSERT here leaves this helper only, not the calling test, but it keeps the
        // next line from reading past the list.
        ASSERT_LT(*at, b.size());
        // The caller's index moves on with each unit, so the next call goes on with the following
        // army's units.
        const UnitBlock u = b[(*at)++].As<UnitBlock>();
        EXPECT_EQ(u.army, army);
        EXPECT_EQ(u.slot, row);
        EXPECT_EQ(u.soldiers, demo.Soldiers(row));
        EXPECT_EQ(u.offence, demo.Weapon(row));
        EXPECT_EQ(u.defence, demo.Shield(row));
        EXPECT_EQ(u.armour, demo.Armour(row));
        EXPECT_EQ(u.mounted, 0);
        EXPECT_EQ(u.tuning[0], 0.5f);
        EXPECT_EQ(u.tuning[1], 0.0f);
        EXPECT_EQ(u.tuning[2], 1.0f);
        EXPECT_EQ(u.tuning[3], 0.75f);
        EXPECT_EQ(u.kind, 0);
    }
}

// The eleven values are, in order, value, extraValue, five abilities (2 to 6) and four tuning
// words (7 to 10).
void ExpectLeader(const Block& b, int32_t id, const char* name, int32_t clan, const float (&values)[11], int32_t offence,
                  int32_t armour) {
    const LeaderBlock l = b.As<LeaderBlock>();
    EXPECT_EQ(l.id, id);
    EXPECT_STREQ(l.name, name);
    EXPECT_EQ(l.clan, clan);
    EXPECT_EQ(l.value, values[0]);
    EXPECT_EQ(l.extraValue, values[1]);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(l.abilities[k], values[2 + k]) << id << " ability " << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(l.tuning[k], values[7 + k]) << id << " tuning " << k;
    EXPECT_EQ(l.offence, offence);
    EXPECT_EQ(l.defence, 0);
    EXPECT_EQ(l.armour, armour);
    EXPECT_EQ(l.mounted, 0);
}

// The leader is given by id, the one his leader block carries, and not by his place in the file.
void ExpectArmy(const Block& b, int32_t clan, int32_t id, const char* name, int32_t leader, float x, float z) {
    const ArmyBlock a = b.As<ArmyBlock>();
    EXPECT_EQ(a.clan, clan);
    EXPECT_EQ(a.id, id);
    EXPECT_STREQ(a.name, name);
    EXPECT_EQ(a.leader, leader);
    EXPECT_EQ(a.x, x);
    EXPECT_EQ(a.z, z);
}

// For leaders whose eleven values are all one half, which is the case for all of them here but the
// raiders' own.
constexpr float kHalf[11] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

// The village's fourteen buildings; the first twelve carry the burnt marks.
void ExpectVillage(const std::vector<Block>& b, int32_t villagers) {
    const VillageBlock v = b[0].As<VillageBlock>();
    EXPECT_EQ(v.x, 135.8f);
    EXPECT_EQ(v.z, 176.9f);
    EXPECT_EQ(v.clan, 1);
    EXPECT_EQ(v.villagers, villagers);
    for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i) {
        const BuildingBlock h = b[1 + size_t(i)].As<BuildingBlock>();
        EXPECT_EQ(h.id, i);
        EXPECT_EQ(h.kind, BUILDING_VILLAGE);
        EXPECT_EQ(h.built, 1);
        EXPECT_EQ(h.damage, gDemoVillage.BurntMark(i)) << i;
        EXPECT_EQ(h.modelType, gDemoVillage.BuildingValue(i)) << i;
    }
    for (int j = 0; j < FD_VILLAGE_STORES; ++j) {
        const BuildingBlock s = b[13 + size_t(j)].As<BuildingBlock>();
        EXPECT_EQ(s.id, 100 + j);  // clear of the village's own ids
        EXPECT_EQ(s.kind, BUILDING_VILLAGE);
        EXPECT_EQ(s.built, 1);
        EXPECT_EQ(s.damage, 0.0f);
        // The two stores differ in model type and value: 12 and 3 for the first, 16 and 8 for the
        // second.
        EXPECT_EQ(s.modelType, j == 0 ? 12 : 16);
        for (int k = 0; k < FD_STORE_COUNTS; ++k) EXPECT_EQ(s.goods[k], gDemoVillage.StoreCount(j, k)) << j << "," << k;
        EXPECT_EQ(s.value, j == 0 ? 3 : 8);
    }
}

// The raid and the spy mission pass baseBlock 1, the skirmish 0; the origin fields and the cell
// flag are 0 in all three.
void ExpectMap(const Block& b, float x, float z, int32_t baseBlock) {
    const MapBlock m = b.As<MapBlock>();
    EXPECT_EQ(m.centreX, x);
    EXPECT_EQ(m.centreZ, z);
    EXPECT_EQ(m.originKind, 0);
    EXPECT_EQ(m.originArmy, 0);
    EXPECT_EQ(m.cellFlag, 0);
    EXPECT_EQ(m.baseBlock, baseBlock);
}

TEST_F(DemoBattles, TheRaidFileHandsOverTheVillageTheRaidersAndTheMilitia) {
    // The records are changed before the writer runs, to show that the file follows their present
    // state and not the starting one.
    gDemoVillage.Burn(3);  // from an earlier raid
    gDemoArmies[0].SetTroopRow(3, 1, 4, 0, 0);  // fewer came back
    // Cleared first, so that the 1 expected after the writer can only come from it.
    gFd.fullRedrawRequest = 0;
    const std::vector<Block> b = Written(fd_WriteRaidSetup);
    EXPECT_EQ(gFd.fullRedrawRequest, 1);
    std::vector<uint32_t> codes = Repeat({BLOCK_VILLAGE}, BLOCK_BUILDING, 14);
    codes.insert(codes.end(), {BLOCK_GAME, BLOCK_SCRIPT, BLOCK_WORLD, BLOCK_MAP, BLOCK_PLAYER, BLOCK_PLAYER, BLOCK_CLAN,
                               BLOCK_CLAN, BLOCK_LEADER, BLOCK_LEADER, BLOCK_ARMY, BLOCK_ARMY});
    // Three rows of raiders and four of militia have soldiers. The units therefore start at 27,
    // and the militia's at 30.
    codes = Repeat(codes, BLOCK_UNIT, 3 + 4);
    ASSERT_EQ(Codes(b), codes);

    ExpectVillage(b, 0);
    // Building 3 sits at 1 + 3 = 4, after the village block, and carries the full mark from
    // Burn(3).
    EXPECT_EQ(b[4].As<BuildingBlock>().damage, 1.0f);
    const GameBlock g = b[15].As<GameBlock>();
    EXPECT_EQ(g.gameType, 1);
    EXPECT_EQ(g.drama, DRAMA_COVERT);
    EXPECT_STREQ(b[16].As<ScriptBlock>().name, "AIDefs");
    const WorldBlock w = b[17].As<WorldBlock>();
    EXPECT_EQ(w.minutes, 0);
    EXPECT_EQ(w.hours, 0);
    EXPECT_EQ(w.day, 11);
    EXPECT_EQ(w.month, 5);
    EXPECT_EQ(w.year, 1968);
    // Reads the twelve floats from weatherAngle on as one array, so they must stay next to each
    // other in WorldBlock. Word 5 is index 0, which makes the 0.2 at index 4 word 9.
    const float* weather = &w.weatherAngle;
    for (int k = 0; k < 12; ++k) EXPECT_EQ(weather[k], k == 4 ? 0.2f : 0.0f) << "weather word " << 5 + k;
    ExpectMap(b[18], 135.8f, 176.9f, 1);
    ExpectPlayers(b, 19, {"Human", "Computer"});
    ExpectClans(b, 21, {"McHuman", "McComputerControlled"});
    const TCdemo_army& raiders = gDemoArmies[0];
    const TCdemo_army& militia = gDemoArmies[2];
    ExpectLeader(b[23], 5, raiders.LeaderName(), 0, {0.5f, 0.5f, 0.3f, 0.3f, 0.8f, 0.1f, 0.3f, 0.1f, 0.5f, 0.5f, 0.75f},
                 2, 2);
    ExpectLeader(b[24], 23, militia.LeaderName(), 1, kHalf, 9, 0);
    ExpectArmy(b[25], 0, 0, raiders.ArmyName(), 5, 135.8f, 176.4f);
    ExpectArmy(b[26], 1, 1, "Town Militia", 23, 135.8f, 176.9f);
    size_t at = 27;
    ExpectUnits(b, &at, raiders, 0);
    // The second of the raiders' units is the row cut down above, so one man goes out.
    EXPECT_EQ(b[28].As<UnitBlock>().soldiers, 1);
    ExpectUnits(b, &at, militia, 1);
    EXPECT_EQ(b[30].As<UnitBlock>().offence, 17);  // the militia's code the panels never draw
}

TEST_F(DemoBattles, TheSpyFileSendsOneManToAPeacefulVillage) {
    const std::vector<Block> b = Written(fd_WriteSpySetup);
    std::vector<uint32_t> codes = Repeat({BLOCK_VILLAGE}, BLOCK_BUILDING, 14);
    // No leader blocks here, unlike the raid: the single army follows the clans at 23 and its
    // single unit is at 24.
    codes.insert(codes.end(), {BLOCK_GAME, BLOCK_SCRIPT, BLOCK_WORLD, BLOCK_MAP, BLOCK_PLAYER, BLOCK_PLAYER, BLOCK_CLAN,
                               BLOCK_CLAN, BLOCK_ARMY, BLOCK_UNIT});
    ASSERT_EQ(Codes(b), codes);
    // The raid's file has 0 villagers, this one 30.
    ExpectVillage(b, 30);
    EXPECT_EQ(b[15].As<GameBlock>().drama, DRAMA_PASTORAL);
    const WorldBlock w = b[17].As<WorldBlock>();
    EXPECT_EQ(w.minutes, 0);
    EXPECT_EQ(w.hours, 12);
    EXPECT_EQ(w.day, 11);
    EXPECT_EQ(w.month, 5);
    EXPECT_EQ(w.year, 1968);
    // Keyed by word number, with word 5 at index 0: word 7 is weather[2]. Words not named must be
    // 0.
    const std::map<int, float> named = {{7, 3.1415927f}, {8, 0.02617994f}, {9, 0.3f},
                                        {13, 1.5707964f}, {14, 0.02617994f}, {15, 0.1f}};
    const float* weather = &w.weatherAngle;
    for (int word = 5; word <= 16; ++word) {
        const auto it = named.find(word);
        EXPECT_EQ(weather[word - 5], it == named.end() ? 0.0f : it->second) << "weather word " << word;
    }
    ExpectMap(b[18], 135.8f, 176.9f, 1);
    ExpectPlayers(b, 19, {"Human", "Computer"});
    ExpectClans(b, 21, {"McHuman", "McComputerControlled"});
    const ArmyBlock a = b[23].As<ArmyBlock>();
    EXPECT_EQ(a.clan, 0);
    EXPECT_EQ(a.id, 0);
    EXPECT_STRNE(a.name, "");
    // The army names leader 10 although the file has no leader block for him.
    EXPECT_EQ(a.leader, 10);
    EXPECT_EQ(a.x, 135.8f);
    EXPECT_EQ(a.z, 176.4f);
    const UnitBlock u = b[24].As<UnitBlock>();
    EXPECT_EQ(u.army, 0);
    EXPECT_EQ(u.slot, 2);
    EXPECT_EQ(u.soldiers, 1);
    EXPECT_EQ(u.offence, 4);
    EXPECT_EQ(u.defence, 0);
    EXPECT_EQ(u.armour, 0);
    EXPECT_EQ(u.tuning[0], 0.5f);
    EXPECT_EQ(u.tuning[3], 0.75f);
}

TEST_F(DemoBattles, TheSkirmishFilePutsThreeClansOnOneField) {
    // Set before the writing, so both the leader block and the units of the player's army must
    // show weapon 13.
    gDemoArmies[1].SetGlobalWeapon(8);  // weapon 13 for the player's army
    const std::vector<Block> b = Written(fd_WriteSkirmishSetup);
    std::vector<uint32_t> codes = {BLOCK_GAME,   BLOCK_SCRIPT, BLOCK_WORLD,  BLOCK_MAP,    BLOCK_PLAYER,
                                   BLOCK_PLAYER, BLOCK_PLAYER, BLOCK_CLAN,   BLOCK_CLAN,   BLOCK_CLAN,
                                   BLOCK_LEADER, BLOCK_LEADER, BLOCK_LEADER, BLOCK_ARMY,   BLOCK_ARMY,
                                   BLOCK_ARMY};
    // The three armies have 7, 5 and 4 rows with soldiers. The 16 blocks before them put the first
    // unit at index 16.
    codes = Repeat(codes, BLOCK_UNIT, 7 + 5 + 4);
    ASSERT_EQ(Codes(b), codes);
    EXPECT_EQ(b[0].As<GameBlock>().gameType, 1);
    EXPECT_EQ(b[0].As<GameBlock>().drama, DRAMA_BATTLE);
    EXPECT_STREQ(b[1].As<ScriptBlock>().name, "AIDefs");
    const WorldBlock w = b[2].As<WorldBlock>();
    EXPECT_EQ(w.minutes, 0);
    EXPECT_EQ(w.hours, 9);
    EXPECT_EQ(w.day, 11);
    EXPECT_EQ(w.month, 12);
    EXPECT_EQ(w.year, 1968);
    const std::map<int, float> named = {{9, 0.2f}, {11, 1.0f}, {13, 0.2f}};
    const float* weather = &w.weatherAngle;
    for (int word = 5; word <= 16; ++word) {
        const auto it = named.find(word);
        EXPECT_EQ(weather[word - 5], it == named.end() ? 0.0f : it->second) << "weather word " << word;
    }
    ExpectMap(b[3], 139.1f, 188.2f, 0);
    ExpectPlayers(b, 4, {"Human", "Computer 1", "Computer 2"});
    ExpectClans(b, 7, {"McHuman", "English", "Clan Scott"});
    ExpectLeader(b[10], 1, gDemoArmies[1].LeaderName(), 0, kHalf, 13, 0);
    ExpectLeader(b[11], 32, "Essex", 1, kHalf, 2, 0);
    ExpectLeader(b[12], 19, gDemoArmies[4].LeaderName(), 2, kHalf, 1, 0);
    ExpectArmy(b[13], 0, 0, "Alloa Journeymen", 1, 140.3f, 188.3f);
    ExpectArmy(b[14], 1, 1, "Essex Militia", 32, 140.5f, 187.8f);
    ExpectArmy(b[15], 2, 2, "Scott Irregulars", 19, 139.9f, 188.0f);
    size_t at = 16;
    // In the file the armies are numbered 0, 1 and 2, while their demo records are 1, 3 and 4; the
    // results are read back through the same pairing for the player's army.
    ExpectUnits(b, &at, gDemoArmies[1], 0);
    ExpectUnits(b, &at, gDemoArmies[3], 1);
    ExpectUnits(b, &at, gDemoArmies[4], 2);
    EXPECT_EQ(b[16].As<UnitBlock>().offence, 13);
}

// ---- "Results" ----

class DemoResults : public DemoBattles {
protected:
    void Begin(int32_t drama) {
        gameFile_OpenWrite("Results", "Results");
        block_Write(GameBlock{GAME_SINGLE, drama, {}});
    }
    // A clan of -1 stands for a leader out of action; clan and holder are set alike.
    static void Leader(int32_t id, int32_t clan) {
        LeaderBlock l{};
        l.id = id;
        strcpy(l.name, "someone");
        l.clan = l.holder = clan;
        block_Write(l);
    }
    // Goods not named in the map stay 0 through the empty initialiser.
    static void Clan(int32_t id, const std::map<int, int32_t>& goods) {
        ClanBlock c{};
        strcpy(c.name, "clan");
        c.id = id;
        for (const auto& [k, v] : goods) c.goods[k] = v;
        block_Write(c);
    }
    static void Building(int32_t id, float damage) {
        BuildingBlock b{};
        b.id = id;
        b.kind = BUILDING_RESULTS;
        b.built = 1;
        b.damage = damage;
        block_Write(b);
    }
    // Weapon, shield and armour are left at 0 on purpose: a test that finds other codes after
    // reading knows they came from the demo record.
    static void Unit(int32_t army, int32_t slot, int32_t soldiers) {
        UnitBlock u{};
        u.army = army;
        u.slot = slot;
        u.soldiers = soldiers;
        block_Write(u);
    }
    static void Player(int32_t id, int32_t control, int32_t outcome) {
        PlayerBlock p{};
        strcpy(p.name, "player");
        p.id = id;
        p.control = control;
        p.outcome = outcome;
        block_Write(p);
    }
    int Read() {
        gameFile_Close();
        return fd_ReadResults();
    }
    // A raid whose leader came back to clan 0 with these counts, and these
    // buildings damaged.
    int Raid(const std::map<int, int32_t>& loot, const std::vector<int32_t>& damaged = {}) {
        Begin(DRAMA_COVERT);
        Leader(5, 0);
        Leader(23, 1);
        // The other clan holds 50 of the same goods and is written first, so a reader that took
        // the wrong clan's counts would turn an empty raid into a won one.
        Clan(1, {{24, 50}, {25, 50}, {31, 50}});
        Clan(0, loot);
        for (int32_t id : damaged) Building(id, 0.25f);
        return Read();
    }
    std::vector<int32_t> Soldiers(int army) const {
        std::vector<int32_t> s;
        for (int row = 0; row < FD_DEMO_ROWS; ++row) s.push_back(gDemoArmies[army].Soldiers(row));
        return s;
    }
};

// Counts 24, 25 and 31 win a raid and unlock the skirmish; count 21 alone does not, even with five
// buildings burnt. A won raid gives 1 with up to two burnt and 3 with three.
TEST_F(DemoResults, ARaidsOutcomeFollowsItsLeaderItsLootAndTheBurntBuildings) {
    const struct {
        const char* what;
        std::map<int, int32_t> loot;
        int damaged;
        int32_t result, unlocked;
    } cases[] = {
        {"only count 21", {{21, 9}}, 5, 4, 0},
        {"nothing", {}, 0, 4, 0},
        {"count 24, two burnt", {{24, 1}}, 2, 1, 1},
        {"count 31, three burnt", {{31, 1}}, 3, 3, 1},
        {"count 25, none burnt", {{25, 2}}, 0, 1, 1},
    };
    for (const auto& c : cases) {
        // Fresh records for each case, or the skirmish unlocked by one case would still be
        // unlocked in the next.
        fd_InitDemoArmies();
        std::vector<int32_t> ids;
        // Only even ids are damaged: three give 0, 2 and 4. The check below then expects 6
        // unburnt, as 6 / 2 is not below 3. Damage of 0.25 must come back as a full mark of 1.
        for (int i = 0; i < c.damaged; ++i) ids.push_back(i * 2);
        EXPECT_EQ(Raid(c.loot, ids), 0) << c.what;
        EXPECT_EQ(gFdCampaign.raidResult, c.result) << c.what;
        EXPECT_EQ(gFdCampaign.skirmishUnlocked, c.unlocked) << c.what;
        EXPECT_EQ(gFdCampaign.raidLeaderLost, 0) << c.what;
        for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i)
            EXPECT_EQ(gDemoVillage.BurntMark(i), i % 2 == 0 && i / 2 < c.damaged ? 1.0f : 0.0f) << c.what << " " << i;
    }
}

// The village's own ids are 0 to 11, so 11 is the last that may burn; 12 and -1 lie just outside
// and must be left alone.
TEST_F(DemoResults, OnlyTheVillagesOwnDamagedBuildingsBurn) {
    Begin(DRAMA_COVERT);
    Leader(5, 0);
    Building(11, 0.5f);
    Building(4, 0.0f);     // undamaged
    Building(100, 1.0f);   // the stores
    Building(101, 1.0f);
    Building(12, 1.0f);
    Building(-1, 1.0f);
    Read();
    for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i) EXPECT_EQ(gDemoVillage.BurntMark(i), i == 11 ? 1.0f : 0.0f) << i;
    // No clan block was written, so there is no loot and the raid wins nothing.
    EXPECT_EQ(gFdCampaign.raidResult, 4);
}

TEST_F(DemoResults, ALeaderOutOfActionLosesTheRaid) {
    // A leader counts as lost both when his block puts him in clan -1 and when the file has no
    // block for him.
    for (bool withBlock : {true, false}) {
        fd_InitDemoArmies();
        Begin(DRAMA_COVERT);
        if (withBlock) Leader(5, -1);
        Leader(23, 1);
        // Loot lies ready under clan 0 and under clan -1, and neither may unlock the skirmish once
        // the leader is lost.
        Clan(0, {{24, 8}});
        Clan(-1, {{24, 8}});
        Read();
        EXPECT_EQ(gFdCampaign.raidLeaderLost, 1) << withBlock;
        EXPECT_EQ(gFdCampaign.raidResult, 5) << withBlock;
        EXPECT_EQ(gFdCampaign.skirmishUnlocked, 0) << withBlock;
    }
}

// Half is taken in whole numbers: 1 adds 0, 3 adds 1 and 4 adds 2. Each raid here adds to the rows
// the one before it left.
TEST_F(DemoResults, HalfTheLootJoinsTheSkirmishArmysRows) {
    const std::vector<int32_t> start = Soldiers(1);  // 1 0 5 0 1 4 3 0 3 4
    Raid({{21, 1}, {24, 1}, {25, 1}, {31, 1}});
    EXPECT_EQ(gFdCampaign.skirmishUnlocked, 1);
    EXPECT_EQ(Soldiers(1), start);  // half of one is nothing
    EXPECT_EQ(gDemoArmies[1].RowCount(), 7);

    Raid({{21, 3}, {24, 3}, {25, 3}, {31, 3}});
    // One more man in each of the seven rows that had some; the empty rows 1, 3 and 7 belong to
    // none of these goods and stay empty.
    EXPECT_EQ(Soldiers(1), (std::vector<int32_t>{2, 0, 6, 0, 2, 5, 4, 0, 4, 5}));
    EXPECT_EQ(gDemoArmies[1].Weapon(2), 3);
    EXPECT_EQ(gDemoArmies[1].Armour(2), 1);
    EXPECT_EQ(gDemoArmies[1].Weapon(9), 13);

    // Once unlocked, a raid without new food, drink or gold still adds its
    // tools, although it wins nothing itself.
    Raid({{21, 4}});
    EXPECT_EQ(gFdCampaign.raidResult, 4);
    EXPECT_EQ(Soldiers(1), (std::vector<int32_t>{4, 0, 6, 0, 4, 5, 4, 0, 4, 5}));
}

// Count 21 feeds rows 0 and 4, count 24 row 2. Half of 200 is 100, which is held to
// FD_DEMO_ROW_MOST.
TEST_F(DemoResults, LootIntoAnEmptyRowCountsItAndNoRowPassesAUnit) {
    gDemoArmies[1].ClearTroops();
    Raid({{21, 4}, {24, 200}});
    EXPECT_EQ(gDemoArmies[1].Soldiers(0), 2);
    EXPECT_EQ(gDemoArmies[1].Soldiers(4), 2);
    EXPECT_EQ(gDemoArmies[1].Soldiers(2), FD_DEMO_ROW_MOST);
    EXPECT_EQ(gDemoArmies[1].RowCount(), 3);
    // The second raid adds a huge count to a row already full: the row stays at its limit, and
    // being occupied before, it is not counted again.
    Raid({{24, 2000000000}});
    EXPECT_EQ(gDemoArmies[1].Soldiers(2), FD_DEMO_ROW_MOST);
    EXPECT_EQ(gDemoArmies[1].RowCount(), 3);
}

TEST_F(DemoResults, TheRaidersSurvivorsKeepTheirCodes) {
    Begin(DRAMA_COVERT);
    Leader(5, 0);
    // Row 7 is written before row 3, so the result must follow the slot and not the order in the
    // file. A raiders' row without a block is emptied.
    Unit(0, 7, 1);
    Unit(1, 3, 9);  // the militia's
    Unit(0, 3, 2);
    Read();
    EXPECT_EQ(Soldiers(0), (std::vector<int32_t>{0, 0, 0, 2, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(gDemoArmies[0].RowCount(), 2);
    // The unit block carried zeros for the codes; the 2s are the ones the demo record had before
    // the battle.
    EXPECT_EQ(gDemoArmies[0].Weapon(7), 2);
    EXPECT_EQ(gDemoArmies[0].Armour(7), 2);
    EXPECT_EQ(gDemoArmies[2].Soldiers(3), 10);  // the militia's records stay
}

TEST_F(DemoResults, BadRowsAreSkippedAndCountsHeldToAUnit) {
    Begin(DRAMA_COVERT);
    Leader(5, 0);
    // Slots 10 and -1 are outside the rows and skipped; 30 men are held to the most a row takes,
    // and -4 becomes 0. Each of the four gives one warning.
    Unit(0, 10, 3);
    Unit(0, -1, 3);
    Unit(0, 1, 30);
    Unit(0, 3, -4);
    Read();
    EXPECT_EQ(Soldiers(0), (std::vector<int32_t>{0, FD_DEMO_ROW_MOST, 0, 0, 0, 0, 0, 0, 0, 0}));
    int warnings = 0;
    for (const std::string& line : mDir.TraceLines()) warnings += line.find("Warning") != std::string::npos;
    EXPECT_EQ(warnings, 4);
}

TEST_F(DemoResults, ASpyMissionChangesNothing) {
    // A won raid first, so that flags, marks and rows differ from the starting ones and a reset
    // would show as well as a change.
    Raid({{24, 4}}, {1});
    const fd_CampaignFlags flags = gFdCampaign;
    const std::vector<int32_t> raiders = Soldiers(0), skirmishers = Soldiers(1);
    // Each block here would change something after a raid: a lost leader, new loot, a burnt
    // building and a survivor.
    Begin(DRAMA_PASTORAL);
    Leader(5, -1);
    Clan(0, {{24, 9}});
    Building(2, 1.0f);
    Unit(0, 1, 1);
    // The spy mission returns 0 as the raid does; the skirmish returns 1.
    EXPECT_EQ(Read(), 0);
    EXPECT_EQ(memcmp(&flags, &gFdCampaign, sizeof flags), 0);
    EXPECT_EQ(Soldiers(0), raiders);
    EXPECT_EQ(Soldiers(1), skirmishers);
    EXPECT_EQ(gDemoVillage.BurntMark(2), 0.0f);
}

TEST_F(DemoResults, ASkirmishsOutcomeFollowsItsLeaderAndTheHumanPlayer) {
    // The player's victory gives 2 without his leader and 3 with him; defeat gives 5 without him
    // and 4 with him. Only the last pair's 5 sets lostWithLeader.
    const struct {
        int32_t leaderClan;  // -1 out of action
        int32_t outcome;
        int32_t result, won, lostWithLeader;
    } cases[] = {{-1, OUTCOME_WON, 2, 1, 0}, {-1, OUTCOME_LOST, 5, 0, 1}, {0, OUTCOME_WON, 3, 1, 0}, {0, OUTCOME_LOST, 4, 0, 0}};
    for (const auto& c : cases) {
        fd_InitDemoArmies();
        Begin(DRAMA_BATTLE);
        // The computer's player is written first with the opposite outcome, so the reader has to
        // choose by control and not by position.
        Player(1, CONTROL_COMPUTER, c.outcome == OUTCOME_WON ? OUTCOME_LOST : OUTCOME_WON);
        Player(0, CONTROL_HUMAN, c.outcome);
        Leader(32, 1);
        Leader(1, c.leaderClan);
        // Army 0 in a skirmish file is demo record 1, the player's, whose other rows are emptied.
        // Army 2's unit must not touch it.
        Unit(0, 5, 3);
        Unit(2, 1, 10);
        EXPECT_EQ(Read(), 1);
        EXPECT_EQ(gFdCampaign.skirmishResult, c.result) << c.result;
        EXPECT_EQ(gFdCampaign.skirmishWon, c.won) << c.result;
        EXPECT_EQ(gFdCampaign.skirmishLostWithLeader, c.lostWithLeader) << c.result;
        EXPECT_EQ(gFdCampaign.raidResult, 0) << c.result;
        EXPECT_EQ(Soldiers(1), (std::vector<int32_t>{0, 0, 0, 0, 0, 3, 0, 0, 0, 0})) << c.result;
        EXPECT_EQ(gDemoArmies[1].Weapon(5), 13) << c.result;
    }
    // Without a human player's block the skirmish is lost.
    fd_InitDemoArmies();
    Begin(DRAMA_BATTLE);
    // The leader is still with clan 0, so the result is the plain defeat, 4, and not 5.
    Leader(1, 0);
    EXPECT_EQ(Read(), 1);
    EXPECT_EQ(gFdCampaign.skirmishResult, 4);
}

TEST_F(DemoResults, AResultsFileWithoutAGameBlockIsAFatalErrorNamingIt) {
    gameFile_OpenWrite("Results", "Results");
    // Written without Begin, so the file opens and closes properly but has no game block to tell
    // which battle it reports.
    Leader(5, 0);
    gameFile_Close();
    EXPECT_FATAL(fd_ReadResults(), "\"Results\"");
    // The file must be closed even on the fatal path, since the next open works on the same global
    // gGameFile.
    EXPECT_EQ(gGameFile.mMode, uint32_t(GAMEFILE_CLOSED));
    EXPECT_FATAL(fd_ApplyResults("nosuchfile"), "nosuchfile");
}

}  // namespace

// Every raider fell but the leader came home: the raid stays on offer (only
// a leader lost ends it), and the next raid file sends the leader alone at
// the head of his army, with no raiders' units; the battle then ends as any
// raid does, when he falls, when the village's defenders fall, or when the
// field is left.
TEST_F(DemoResults, ARaidWhoseRaidersAllFellSendsTheLeaderAlone) {
    Begin(DRAMA_COVERT);
    Leader(5, 0);
    Leader(23, 1);
    // The file has no unit of army 0, which empties every raiders' row, while the militia's record
    // keeps its own count.
    Unit(1, 3, 9);  // only the militia's
    Read();
    EXPECT_EQ(gDemoArmies[0].RowCount(), 0);
    EXPECT_EQ(gFdCampaign.raidLeaderLost, 0);
    EXPECT_EQ(gFdCampaign.raidResult, 4);

    const std::vector<Block> b = Written(fd_WriteRaidSetup);
    std::vector<uint32_t> codes = Repeat({BLOCK_VILLAGE}, BLOCK_BUILDING, 14);
    codes.insert(codes.end(), {BLOCK_GAME, BLOCK_SCRIPT, BLOCK_WORLD, BLOCK_MAP, BLOCK_PLAYER, BLOCK_PLAYER, BLOCK_CLAN,
                               BLOCK_CLAN, BLOCK_LEADER, BLOCK_LEADER, BLOCK_ARMY, BLOCK_ARMY});
    // With no raiders' units, the militia's four follow the armies directly and start at 27
    // instead of 30.
    codes = Repeat(codes, BLOCK_UNIT, 4);
    ASSERT_EQ(Codes(b), codes);
    // The leader block and the army that names him are written even though his army has no rows
    // left.
    EXPECT_EQ(b[23].As<LeaderBlock>().id, 5);
    EXPECT_EQ(b[25].As<ArmyBlock>().leader, 5);
    for (size_t i = 27; i < b.size(); ++i) EXPECT_EQ(b[i].As<UnitBlock>().army, 1) << i;
}
