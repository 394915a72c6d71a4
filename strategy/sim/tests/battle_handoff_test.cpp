// The battle hand-off: the "Dummy" file a campaign battle is written as,
// block by block, and "Results" read back into armies, leaders, clans and
// buildings, with every bad index of a results file refused.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "strategy/sim/battle_handoff.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/tests/army_fixture.h"
#include "testsupport/fatal_catch.h"

namespace {

// One block read back from a game file: its code and a private copy of its raw record, so a test
// can look at blocks in any order after the file is closed.
struct FileBlock {
    uint32_t code;
    std::vector<uint8_t> record;
    // Unpacks the record as the block type asked for. A code that doesn't match is reported with
    // the block's real name, but the check doesn't stop the test, so the unpacking still runs and
    // later field checks may fail as a consequence of the first one.
    template <typename T> T As() const {
        EXPECT_EQ(code, BlockCodeOf<T>::code) << block_Name(code);
        T typed;
        block_Get(record.data(), &typed);
        return typed;
    }
};

// Every block after the title, in file order.
std::vector<FileBlock> ReadAll(const char* name) {
    // The record bytes are copied and the code is taken from the reader's state in the same step,
    // before the next block is asked for. A null record ends the loop.
    std::vector<FileBlock> out;
    gameFile_OpenRead(name);
    for (uint8_t* r = gameFile_NextBlock(); r; r = gameFile_NextBlock())
        out.push_back({gGameFile.mCode, std::vector<uint8_t>(r, r + kGameFileRecordSize)});
    gameFile_Close();
    return out;
}

// Joins the block names with single spaces and none in front, so one string comparison checks both
// which blocks a file has and their order.
std::string Codes(const std::vector<FileBlock>& blocks) {
    std::string s;
    for (const FileBlock& b : blocks) s += std::string(s.empty() ? "" : " ") + block_Name(b.code);
    return s;
}

// Holds the two sides of a battle and the steps the tests share: build a battle, write it as
// "Dummy", read that back block by block, or write a results file and let the hand-off read it.
// The id tables filled by the writing are what the results refer to, so a test that returns units
// or buildings must write the battle first.
class Handoff : public ArmyWorld {
protected:
    void SetUp() override {
        ArmyWorld::SetUp();
        // As the strategic start registers it: the battle file's id tables
        // move with the heap when it compacts.
        handoff_RegisterPointers();
        mHome = Town("Home", 1, 2);
        mFoe = Town("Foe", 2, 14);
        gStrat.currentClan = 1;  // the player plays the home's clan
        leader_CreateAll();
        mAttackers.Init();
        // Both lists are set up before any test adds to them. They are the fixture's own members,
        // so each test starts with two empty sides.
        mDefenders.Init();
        handoff_ForgetTables();  // they were in an earlier test's heap
        handoff_PrepareTables();
    }
    // This body runs before the members and the ArmyWorld base are destroyed, so the references,
    // tables and leaders are given up while the world they belong to is still there.
    ~Handoff() override {
        gameFile_Reset();
        mAttackers.DeleteAll();
        mDefenders.DeleteAll();
        handoff_ForgetTables();
        leader_FreeArray();
    }

    // The battle keeps pointers to the fixture's lists, not copies, so armies added after this
    // call still take part when the file is written. The outcome, plunder and fate fields start at
    // zero.
    handoff_Battle Battle(int mission, loc_eco* location = nullptr, int x = 40, int y = 20) {
        handoff_Battle b{};
        b.mission = uint8_t(mission);
        b.location = location;
        b.x = x;
        b.y = y;
        b.attackers = &mAttackers;
        b.defenders = &mDefenders;
        return b;
    }
    // The writer leaves the file open, so it has to be closed here before a test can open "Dummy"
    // for reading.
    static void WriteAndClose(const handoff_Battle& b) {
        handoff_WriteGameFile(b);
        gameFile_Close();
    }
    // A results file of the given blocks, each a writer of one block.
    static void WriteResults(const std::vector<std::function<void()>>& blocks, const char* name = "Results") {
        // The title stays "Results" whatever the file name is, so a file written as "Bad" differs
        // from a good one just in its blocks. The writers run in the order given, which is the
        // block order of the file.
        gameFile_OpenWrite(name, "Results");
        for (const auto& write : blocks) write();
        gameFile_Close();
    }
    // Makes a building in the ring of the given location. That location is current just for the
    // constructor; the earlier one is put back so that a test's current location doesn't change.
    // With complete 0 the progress is that of the construction, with 1 it is the state of a
    // finished building.
    loc_building* Building(loc_eco* at, int type, int complete, float progress) {
        loc_eco* was = gStrat.currentLocation;
        loc_MakeCurrent(at);
        loc_building* b = Keep(new loc_building(type, at->buildingRing, 1));
        loc_MakeCurrent(was);
        b->complete = int16_t(complete);
        b->progress = progress;
        return b;
    }

    loc_eco* mHome = nullptr;
    loc_eco* mFoe = nullptr;
    CArmyReferenceList mAttackers;
    CArmyReferenceList mDefenders;
};

// Two armies go out, the own one with men in slots 0 and 2 and a ram in slot 1. Each field of the
// source records gets a different value where possible, so that a swapped pair shows up as a
// mismatch in the block.
TEST_F(Handoff, ABattleIsWrittenBlockByBlockAndField) {
    army* own = Army(mHome, {10, 0, 5});
    // The army counts leaders from one, while the leader array and the file count from zero: 4
    // here is leader_Get(3) and id 3 in both the Leader and the Army block. Zero means no leader
    // and goes out as -1.
    own->leader = 4;  // leader index 3
    army_SetTroopType(own, 1, 30);  // a ram without crew still goes
    army_SetTroopType(own, 2, 20);
    own->slots[0].defenceCode = 2;
    own->slots[0].armourCode = 1;
    own->slots[0].rank = 0.25f;
    own->slots[0].loyalty = 0.5f;
    // The last argument is the troop type. Type 0 has weapon code 1, which the foe's Unit block
    // shows at the end.
    army* foe = Army(mFoe, {8}, 0);
    mAttackers.Add(own);
    mDefenders.Add(foe);
    leaders_type* l = leader_Get(3);
    l->home = mHome;
    l->leadership = 0.1f, l->combat = 0.2f, l->brawn = 0.3f, l->brain = 0.4f, l->stealth = 0.5f;
    l->diplomacy = 0.6f, l->fame = 0.7f, l->rank = 0.8f, l->loyalty = 0.9f, l->morale = 0.35f;
    l->weapon = 6;  // the weapon byte indexes the code table as it stands

    WriteAndClose(Battle(7, mFoe));
    const std::vector<FileBlock> f = ReadAll("Dummy");
    // A leader's block comes just before his army's, and the slots follow in order, which puts the
    // Vehicle between two Units. Slots without men or engine write nothing, and the foe's army has
    // no leader and so no Leader block.
    ASSERT_EQ(Codes(f), "Game World Script Map Player Player Clan Clan Leader Army Unit Vehicle Unit Army Unit");

    const GameBlock game = f[0].As<GameBlock>();
    EXPECT_EQ(game.gameType, GAME_SINGLE);
    EXPECT_EQ(game.drama, DRAMA_BATTLE);
    const WorldBlock world = f[1].As<WorldBlock>();
    EXPECT_EQ(world.weatherAngle, 0.0f);  // fair weather in the battle
    EXPECT_GE(world.month, 1);
    EXPECT_GE(world.day, 1);
    EXPECT_STREQ(f[2].As<ScriptBlock>().name, "AIDefs");
    const MapBlock map = f[3].As<MapBlock>();
    // The battle cell is halved and shifted: x 40 gives 40 / 2 + 1 = 21 and y 20 gives 20 / 2 + 7
    // = 17. The other tests' cells fit the same sums.
    EXPECT_EQ(map.centreX, 21.0f);
    EXPECT_EQ(map.centreZ, 17.0f);
    EXPECT_EQ(map.originKind, ORIGIN_ARMIES);
    EXPECT_EQ(map.originArmy, -1);
    EXPECT_EQ(map.baseBlock, 1);
    const PlayerBlock user = f[4].As<PlayerBlock>(), computer = f[5].As<PlayerBlock>();
    EXPECT_STREQ(user.name, "User");
    EXPECT_EQ(user.id, 0);
    EXPECT_EQ(user.control, CONTROL_HUMAN);
    EXPECT_EQ(user.orderFactor, 1.0f);
    EXPECT_STREQ(computer.name, "Computer");
    EXPECT_EQ(computer.id, 1);
    EXPECT_EQ(computer.control, CONTROL_COMPUTER);
    const ClanBlock ownClan = f[6].As<ClanBlock>(), foeClan = f[7].As<ClanBlock>();
    EXPECT_EQ(ownClan.id, 1);
    EXPECT_EQ(ownClan.player, 0);
    EXPECT_STREQ(ownClan.name, clan_Name(1));
    EXPECT_EQ(foeClan.id, 2);
    EXPECT_EQ(foeClan.player, 1);

    const LeaderBlock lb = f[8].As<LeaderBlock>();
    char name[64];
    leader_FullName(4, name, sizeof name);
    EXPECT_EQ(lb.id, 3);
    EXPECT_STREQ(lb.name, name);
    EXPECT_EQ(lb.clan, 1);
    EXPECT_EQ(lb.value, 0.1f);
    EXPECT_EQ(lb.extraValue, 0.2f);
    // In file order these are brawn, brain, stealth, diplomacy and fame. Leadership and combat
    // travel apart from them, as value and extraValue.
    const float abilities[5] = {0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    // Rank is first, loyalty third and morale last.
    const float tuning[4] = {0.8f, 0.5f, 0.9f, 0.35f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lb.abilities[i], abilities[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lb.tuning[i], tuning[i]) << i;
    EXPECT_EQ(lb.offence, 2);  // the code of troop type 6, not of type 5
    EXPECT_EQ(lb.defence, 0);
    EXPECT_EQ(lb.armour, 2);
    EXPECT_EQ(lb.mounted, 0);

    const ArmyBlock ab = f[9].As<ArmyBlock>();
    char armyName[64];
    army_FileName(own, armyName, sizeof armyName);
    EXPECT_EQ(ab.clan, 1);
    EXPECT_EQ(ab.id, 0);
    EXPECT_STREQ(ab.name, armyName);
    EXPECT_EQ(ab.leader, 3);
    // In this mission the attackers stand 0.3 beyond the centre on both axes and the defenders 0.3
    // short of it: 21.3 and 17.3 against 20.7 and 16.7.
    EXPECT_FLOAT_EQ(ab.x, 21.3f);
    EXPECT_FLOAT_EQ(ab.z, 17.3f);
    const UnitBlock u0 = f[10].As<UnitBlock>();
    EXPECT_EQ(u0.army, 0);
    EXPECT_EQ(u0.slot, 0);
    EXPECT_EQ(u0.soldiers, 10);
    EXPECT_EQ(u0.offence, 2);  // troop type 6
    EXPECT_EQ(u0.defence, 2);
    EXPECT_EQ(u0.armour, 1);
    // A unit's tuning carries its slot's rank first and its loyalty third, the same places a
    // leader's block uses.
    EXPECT_EQ(u0.tuning[0], 0.25f);
    EXPECT_EQ(u0.tuning[1], 0.0f);
    EXPECT_EQ(u0.tuning[2], 0.5f);
    EXPECT_EQ(u0.tuning[3], 0.75f);
    EXPECT_EQ(u0.kind, UNIT_SOLDIERS);
    const VehicleBlock ram = f[11].As<VehicleBlock>();
    EXPECT_EQ(ram.id, 0);
    EXPECT_EQ(ram.type, VEHICLE_RAM);
    EXPECT_EQ(ram.army, 0);
    EXPECT_EQ(ram.slot, 1);
    EXPECT_EQ(f[12].As<UnitBlock>().offence, 4);  // troop type 20
    const ArmyBlock fb = f[13].As<ArmyBlock>();
    EXPECT_EQ(fb.id, 1);
    EXPECT_EQ(fb.clan, 2);
    EXPECT_EQ(fb.leader, -1);  // no leader, no Leader block
    EXPECT_FLOAT_EQ(fb.x, 20.7f);
    EXPECT_FLOAT_EQ(fb.z, 16.7f);
    EXPECT_EQ(f[14].As<UnitBlock>().offence, 1);
    // Ids were handed out in the order the armies were written, and the table leads from each id
    // back to the record in the heap. An id not given out yields null.
    EXPECT_EQ(handoff_ArmyById(0), own);
    EXPECT_EQ(handoff_ArmyById(1), foe);
    EXPECT_EQ(handoff_ArmyById(2), nullptr);
}

// Writes the same two armies under five missions. The location is null even for the village and
// siege missions, so what is checked here depends on the mission and the cell alone.
TEST_F(Handoff, DramaOriginAndArmyPlacesFollowTheMission) {
    struct Case {
        int mission, drama, origin;
        float spread;
        bool armies;
    };
    const Case cases[] = {
        {1, DRAMA_COVERT, ORIGIN_VILLAGE, 0.6f, true},   {7, DRAMA_BATTLE, ORIGIN_ARMIES, 0.3f, true},
        {8, DRAMA_SIEGE, ORIGIN_STRONGHOLD, 0.6f, true}, {10, DRAMA_AMBUSH, ORIGIN_ARMIES, 0.6f, true},
        {3, 0, ORIGIN_CENTRE, 0.0f, false},
    };
    mAttackers.Add(Army(mHome));
    mDefenders.Add(Army(mFoe));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        WriteAndClose(Battle(c.mission, nullptr, 10, 30));
        const std::vector<FileBlock> f = ReadAll("Dummy");
        EXPECT_EQ(f[0].As<GameBlock>().drama, c.drama);
        EXPECT_EQ(f[3].As<MapBlock>().originKind, c.origin);
        std::vector<ArmyBlock> armies;
        for (const FileBlock& b : f)
            if (b.code == BLOCK_ARMY) armies.push_back(b.As<ArmyBlock>());
        ASSERT_EQ(armies.size(), c.armies ? 2u : 0u);
        // Mission 3 writes no Army blocks, so there is nothing to index below.
        if (!c.armies) continue;
        // Cell 10, 30 has its centre at 10 / 2 + 1 = 6 and 30 / 2 + 7 = 22. With the spread of
        // mission 7 the attackers stand at 6.3, 22.3 and the defenders at 5.7, 21.7.
        EXPECT_FLOAT_EQ(armies[0].x, 6.0f + c.spread);
        EXPECT_FLOAT_EQ(armies[0].z, 22.0f + c.spread);
        EXPECT_FLOAT_EQ(armies[1].x, 6.0f - c.spread);
        EXPECT_FLOAT_EQ(armies[1].z, 22.0f - c.spread);
    }
}

// The player's clan is the defender here. His side is written first as the User's, so the army ids
// run against the attackers-first order of the battle record, and the outcomes must be crossed
// back when they are read.
TEST_F(Handoff, ThePlayersDefendersGoFirstAndTakeTheUsersOutcome) {
    army* raider = Army(mFoe, {6});
    army* guard = Army(mHome, {9});
    mAttackers.Add(raider);
    mDefenders.Add(guard);
    handoff_Battle b = Battle(10);
    WriteAndClose(b);
    const std::vector<FileBlock> f = ReadAll("Dummy");
    EXPECT_EQ(f[6].As<ClanBlock>().id, 1);
    EXPECT_EQ(f[6].As<ClanBlock>().player, 0);
    EXPECT_EQ(f[7].As<ClanBlock>().id, 2);
    EXPECT_EQ(f[7].As<ClanBlock>().player, 1);
    EXPECT_EQ(handoff_ArmyById(0), guard);
    EXPECT_EQ(handoff_ArmyById(1), raider);

    PlayerBlock user{}, computer{};
    // Player 0 is the User, here the defenders, and player 1 the attackers. Code 4 comes back as 3
    // and code 2 as 1.
    user.id = 0, user.outcome = 4;
    computer.id = 1, computer.outcome = 2;
    WriteResults({[&] { block_Write(user); }, [&] { block_Write(computer); }});
    handoff_ReadResults(&b);
    EXPECT_EQ(b.defenderOutcome, 3u);  // won
    EXPECT_EQ(b.attackerOutcome, 1u);  // surrendered
}

// In campaign two the start's clan number stays 3 while the player plays the
// current location's clan: that clan's side is the User's.
TEST_F(Handoff, TheUsersSideIsTheCurrentClansWhateverTheStartsClanNumber) {
    // Clan 3 has no army in this battle, so a writer that went by this number would find the
    // player on neither side.
    gScreenLink.playerClan = 3;
    // This makes clan 2 the player's in place of the clan 1 that SetUp chose, and clan 2 is
    // attacking.
    loc_MakeCurrent(mFoe);
    army* raider = Army(mFoe, {6});
    army* guard = Army(mHome, {9});
    mAttackers.Add(raider);
    mDefenders.Add(guard);
    handoff_Battle b = Battle(7, mHome);
    WriteAndClose(b);
    const std::vector<FileBlock> f = ReadAll("Dummy");
    EXPECT_EQ(f[6].As<ClanBlock>().id, 2);
    EXPECT_EQ(f[6].As<ClanBlock>().player, 0);
    EXPECT_EQ(handoff_ArmyById(0), raider);

    PlayerBlock user{};
    user.id = 0, user.outcome = 4;
    WriteResults({[&] { block_Write(user); }});
    handoff_ReadResults(&b);
    EXPECT_EQ(b.attackerOutcome, 3u);
}

// Codes 2, 3 and 4 come back one lower; 0, 1 and numbers outside the range, such as 7 and -1, come
// back as 0.
TEST_F(Handoff, OutcomeCodesOfThePlayerBlocks) {
    mAttackers.Add(Army(mHome));
    mDefenders.Add(Army(mFoe));
    const int codes[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {7, 0}, {-1, 0}};
    for (const auto& c : codes) {
        SCOPED_TRACE(c[0]);
        handoff_Battle b = Battle(7);
        // Nine is no outcome the reader gives. It shows that the User's block sets the attackers'
        // outcome, even to 0, and that a side without a Player block keeps what it had.
        b.attackerOutcome = b.defenderOutcome = 9;
        PlayerBlock user{};
        user.outcome = c[0];
        WriteResults({[&] { block_Write(user); }});
        handoff_ReadResults(&b);
        EXPECT_EQ(b.attackerOutcome, uint32_t(c[1]));
        EXPECT_EQ(b.defenderOutcome, 9u);
    }
}

// The trip through the file loses detail, because several troop types share one weapon code. Type
// 20 goes out as code 4, which comes back as type 2, the first type with that code.
TEST(HandoffCodes, TroopTypesComeBackAsTheFirstTypeOfTheirWeaponCode) {
    const int cases[][2] = {{0, 0}, {1, 0}, {2, 2}, {3, 2}, {4, 2}, {20, 2}, {5, 5},
                            {7, 6}, {8, 8}, {21, 21}, {22, 15}, {23, 23}};
    for (const auto& c : cases)
        EXPECT_EQ(handoff_WeaponTypeFromCode(handoff_WeaponCode(c[0])), c[1]) << "type " << c[0];
    // Types beyond either end of the table get code 0, and the next check shows that code 0 itself
    // can't be turned back into a type.
    EXPECT_EQ(handoff_WeaponCode(24), 0);
    EXPECT_EQ(handoff_WeaponCode(-1), 0);
    for (int code : {0, 5, 10, 11, 12, 13, 18}) EXPECT_FATAL(handoff_WeaponTypeFromCode(code), "Invalid weapon code");
}

TEST_F(Handoff, TheIdTablesHoldAHundredAndForgetDeletedRecords) {
    army* a = Army(mHome);
    // Registering doesn't look for an earlier entry: the same army takes a new id each time until
    // the table is full, and one more is fatal. Buildings have a table of their own, which starts
    // at 0 although the army table is full.
    for (int i = 0; i < HANDOFF_TABLE_SIZE; ++i) EXPECT_EQ(handoff_RegisterArmy(a), i);
    EXPECT_FATAL(handoff_RegisterArmy(a), "army table");
    loc_building* b = Building(mFoe, 3, 1, 1.0f);
    for (int i = 0; i < HANDOFF_TABLE_SIZE; ++i) EXPECT_EQ(handoff_RegisterBuilding(b), i);
    EXPECT_FATAL(handoff_RegisterBuilding(b), "building table");

    // After clearing, ids start at 0 again, so the other army gets 0 and this one gets 1.
    handoff_ClearTables();
    army* other = Army(mHome);
    handoff_RegisterArmy(other);
    handoff_RegisterArmy(a);
    EXPECT_EQ(handoff_ArmyIdOf(a), 1);
    Forget(a);
    delete a;
    // The deleted army's entry becomes null instead of leaving a pointer to a freed record. The
    // entry at id 0 stays as it was, and a negative id also gives null.
    EXPECT_EQ(handoff_ArmyById(1), nullptr);
    EXPECT_EQ(handoff_ArmyById(0), other);
    EXPECT_EQ(handoff_ArmyById(-1), nullptr);
    const size_t warnings = Warnings().size();
    // An army that isn't in the table gets id 0, the same as the first registered army. The one
    // new warning is what tells the two apart.
    EXPECT_EQ(handoff_ArmyIdOf(Army(mFoe)), 0);
    ASSERT_EQ(Warnings().size(), warnings + 1);
    EXPECT_NE(Warnings().back().find("Caravan Army could not be found"), std::string::npos);
}

// Writes a village battle to fill the id tables, then returns a results file with losses, engines,
// goods and buildings mixed together, including entries that name no army or building of this
// battle.
TEST_F(Handoff, ResultsComeBackIntoArmiesStoresAndBuildings) {
    army* raider = Army(mHome, {10, 0, 4, 7});
    army_SetTroopType(raider, 1, 32);
    army* guard = Army(mFoe, {12});
    mAttackers.Add(raider);
    mDefenders.Add(guard);
    loc_building* hut = Building(mFoe, 3, 0, 0.4f);
    loc_building* hall = Building(mFoe, 4, 1, 1.0f);
    handoff_Battle b = Battle(1, mFoe);
    WriteAndClose(b);
    // The results name buildings by these ids, given out while the village was written, so the
    // hand-off must be written before the results are read.
    ASSERT_EQ(handoff_BuildingById(0), hut);
    ASSERT_EQ(handoff_BuildingById(1), hall);
    const float homeMoney = mHome->money;

    UnitBlock unit{};
    unit.army = 0, unit.slot = 2, unit.soldiers = 3, unit.offence = 4, unit.defence = 1, unit.armour = 2;
    unit.tuning[0] = 0.6f, unit.tuning[2] = 0.7f;
    UnitBlock guardUnit{};
    guardUnit.army = 1, guardUnit.slot = 0, guardUnit.soldiers = 5, guardUnit.offence = 8;
    VehicleBlock catapult{}, tower{}, loose{};
    catapult.army = 0, catapult.slot = 1, catapult.type = VEHICLE_CATAPULT;
    tower.army = 1, tower.slot = 4, tower.type = VEHICLE_SIEGE_TOWER;
    // An engine that belongs to no army is skipped, unlike a unit with army -1, which is a fatal
    // error.
    loose.army = -1, loose.slot = -1, loose.type = VEHICLE_RAM;
    ClanBlock winners{}, losers{};
    winners.id = 1, winners.goods[42] = 250, winners.goods[21] = 3, winners.goods[47] = 9;
    // Clan 2's goods come first in the file and are larger, so the checks on plunder and money
    // would show it if they were taken for clan 1's.
    losers.id = 2, losers.goods[42] = 999;
    BuildingBlock hutBack{}, hallBack{}, unknown{};
    hutBack.id = 0, hutBack.built = 0, hutBack.damage = 0.6f, hutBack.goods[0] = 11;
    hallBack.id = 1, hallBack.built = 1, hallBack.damage = 0.25f, hallBack.goods[3] = 40000;
    // No building was given id 57; such a block is passed over and the reading goes on.
    unknown.id = 57, unknown.built = 1;
    WriteResults({[&] { block_Write(unit); }, [&] { block_Write(guardUnit); }, [&] { block_Write(catapult); },
                  [&] { block_Write(tower); }, [&] { block_Write(loose); }, [&] { block_Write(losers); },
                  [&] { block_Write(winners); }, [&] { block_Write(hutBack); }, [&] { block_Write(hallBack); },
                  [&] { block_Write(unknown); }});
    handoff_ReadResults(&b);

    // Men only where a unit came back; the engine keeps its type and no men.
    const int men[ARMY_SLOTS] = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    // The raider left with 10, 0, 4 and 7 men. Slots 0 and 3 have no Unit block in the results and
    // so end empty, while slot 2 has the 3 men who came back.
    for (int s = 0; s < ARMY_SLOTS; ++s) EXPECT_EQ(raider->slots[s].men, men[s]) << s;
    EXPECT_EQ(raider->slots[2].troopType, 2);
    EXPECT_EQ(raider->slots[2].defenceCode, 1);
    EXPECT_EQ(raider->slots[2].armourCode, 2);
    EXPECT_EQ(raider->slots[2].rank, 0.6f);
    EXPECT_EQ(raider->slots[2].loyalty, 0.7f);
    EXPECT_EQ(raider->slots[1].troopType, 32);
    // The counter takes units and engines together: slot 2 and the catapult in slot 1 make 2.
    EXPECT_EQ(raider->unitCounter, 2);
    EXPECT_EQ(guard->slots[0].men, 5);
    EXPECT_EQ(guard->slots[0].troopType, 23);
    // This slot was empty before the battle. The type comes from the vehicle's kind, a siege tower
    // here.
    EXPECT_EQ(guard->slots[4].troopType, 31);
    EXPECT_EQ(guard->unitCounter, 2);

    EXPECT_EQ(b.plunder[42], 250);
    EXPECT_EQ(b.plunder[47], 9);
    // Goods entry 42 is paid into the home's money, 250 of it, and is also kept in the battle's
    // plunder.
    EXPECT_FLOAT_EQ(mHome->money, homeMoney + 250.0f);

    EXPECT_FLOAT_EQ(hut->progress, 0.6f);  // under construction: the word is the progress
    EXPECT_EQ(hut->stored[0], 11);
    // For a finished building the word is damage, so the progress becomes 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(hall->progress, 0.75f);
    // The file can hold more than a building's store: 40000 is cut to 32767, the largest signed
    // 16-bit number, instead of wrapping round to a negative one.
    EXPECT_EQ(hall->stored[3], 32767);
}

// The fate is worked out from brawn, brain and the two clan numbers. Both abilities at zero mean
// killed; brain alone at zero means he changed sides; brawn alone at zero means he is held, and
// the fate then names the holder's clan, not his own.
TEST_F(Handoff, LeadersTakeTheirValuesAndTheirFates) {
    struct Case {
        float brawn, brain;
        int clan, holder;
        int fate, fateClan;  // fate -1: none
    };
    const Case cases[] = {
        {0.0f, 0.0f, -1, -1, 0, -1},  // killed
        {0.5f, 0.0f, 2, 2, 1, 2},     // goes over to clan 2
        {0.0f, 0.5f, 1, 2, 2, 2},     // held by clan 2
        {0.5f, 0.5f, 1, 1, -1, 0},    // back with his own
    };
    // No battle file is written first: a leader's id in the results is his index in the leader
    // array and needs no id table.
    mAttackers.Add(Army(mHome));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fate);
        leader_Get(7)->home = mHome;
        handoff_Battle b = Battle(7);
        LeaderBlock l{};
        l.id = 7, l.clan = c.clan, l.holder = c.holder;
        l.value = 0.9f, l.extraValue = 0.33f;
        l.abilities[0] = c.brawn, l.abilities[1] = c.brain, l.abilities[4] = 0.45f;
        l.tuning[0] = 0.2f, l.tuning[1] = 0.99f, l.tuning[3] = 0.8f;
        // Taken before the reading, because the file's extraValue of 0.33 must not reach the
        // leader's combat.
        const float combat = leader_Get(7)->combat;
        WriteResults({[&] { block_Write(l); }});
        handoff_ReadResults(&b);
        const leaders_type* r = leader_Get(7);
        EXPECT_EQ(r->leadership, 0.9f);
        EXPECT_EQ(r->combat, combat);  // not read back
        EXPECT_EQ(r->brawn, c.brawn);
        EXPECT_EQ(r->fame, 0.45f);
        EXPECT_EQ(r->rank, 0.2f);
        EXPECT_EQ(r->morale, 0.8f);
        // A leader who is back with his own clan leaves no fate entry, so there is no first entry
        // to look at.
        if (c.fate < 0) {
            EXPECT_EQ(b.fateCount, 0);
            continue;
        }
        ASSERT_EQ(b.fateCount, 1);
        EXPECT_EQ(b.fates[0].leader, 7);
        EXPECT_EQ(b.fates[0].fate, c.fate);
        EXPECT_EQ(b.fates[0].clan, c.fateClan);
    }
}

// Each case is a file with a single bad block, and the error text has to name that fault. The
// battle is written first so that army ids 0 and 1 are known and a case fails for its own reason.
TEST_F(Handoff, BadResultsFilesFailCleanlyNamingWhatIsWrong) {
    mAttackers.Add(Army(mHome, {5}));
    mDefenders.Add(Army(mFoe, {5}));
    handoff_Battle b = Battle(7);
    WriteAndClose(b);
    auto unit = [](int armyId, int slot, int men, int code) {
        // The values are captured by copy because the writer is kept in the table and runs long
        // after this call has returned.
        return [=] {
            UnitBlock u{};
            u.army = armyId, u.slot = slot, u.soldiers = men, u.offence = code;
            block_Write(u);
        };
    };
    auto leader = [](int id) {
        return [=] {
            LeaderBlock l{};
            l.id = id, l.abilities[0] = 1.0f;
            block_Write(l);
        };
    };
    auto vehicle = [](int armyId, int slot) {
        return [=] {
            VehicleBlock v{};
            v.army = armyId, v.slot = slot, v.type = VEHICLE_RAM;
            block_Write(v);
        };
    };
    struct Case {
        std::function<void()> block;
        const char* text;
    };
    const Case cases[] = {
        {unit(2, 0, 5, 1), "Unknown army"},
        {unit(-1, 0, 5, 1), "Unknown army"},
        {unit(0, 0, 26, 1), "Too many soldiers in unit"},
        {unit(0, 0, -3, 1), "Bad: negative soldiers"},
        {unit(0, 10, 5, 1), "Bad: unit slot out of range 10"},
        {unit(1, -1, 5, 1), "Bad: unit slot out of range -1"},
        {unit(0, 0, 5, 5), "Invalid weapon code"},
        {leader(60), "Bad: leader out of range 60"},
        {leader(-1), "Bad: leader out of range -1"},
        {vehicle(0, 12), "Bad: unit slot out of range 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteResults({c.block}, "Bad");
        EXPECT_FATAL(handoff_ReadResults(&b, "Bad"), c.text);
        // The fatal error breaks off the reading, so the game file's state is cleared before the
        // next case opens its own file.
        gameFile_Reset();
    }
    // A file that is not a game file at all is the container's fatal error.
    FILE* junk = fopen("Junk", "wb");
    ASSERT_NE(junk, nullptr);
    fputs("not a game file", junk);
    fclose(junk);
    // Within this scope a fatal error is thrown as an exception the test can catch. If the reader
    // simply returned, the flag would stay false and the test would fail.
    ScopedFatalCatch fatal;
    bool refused = false;
    try {
        handoff_ReadResults(&b, "Junk");
    } catch (const FatalErrorCaught&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    gameFile_Reset();
}

// The foe's location holds a stronghold, its two parts and two plain buildings. The village
// mission writes just the plain ones and the siege just the parts, so each file leaves out what
// the other shows.
TEST_F(Handoff, AVillageWritesItsPlainBuildingsAndASiegeItsStrongholdWithParts) {
    // The stronghold of group 2 has two members, which are the wall and the gate made straight
    // after it.
    gStrat.buildingGroups[2].memberCount = 2;
    gStrat.buildingTypes[5].categories = 0x40;
    loc_building* keep = Building(mFoe, BUILDING_GROUP_FIRST + 2, 1, 1.0f);
    keep->mapX = 30, keep->mapY = 16;
    loc_building* wall = Building(mFoe, 9, 1, 1.0f);
    loc_building* gate = Building(mFoe, 10, 0, 0.3f);
    loc_building* hut = Building(mFoe, 3, 1, 0.9f);
    loc_building* hall = Building(mFoe, 5, 1, 1.0f);
    hut->stored[4] = 6;
    hall->stored[0] = 2, hall->stored[1] = 3;  // at 10 each
    hut->mapX = 12, hut->mapY = 13;
    mFoe->money = 100.5f;
    mFoe->populationShown = 259.0f;
    mAttackers.Add(Army(mHome));

    WriteAndClose(Battle(14, mFoe, 30, 16));
    std::vector<FileBlock> f = ReadAll("Dummy");
    EXPECT_EQ(Codes(f), "Game World Script Map Player Player Clan Clan Army Unit Village Building Building");
    const ClanBlock owner = f[7].As<ClanBlock>();
    // This battle has no defending army, so the second clan comes from the location's owner.
    EXPECT_EQ(owner.id, 2);
    EXPECT_EQ(owner.player, 1);
    const ArmyBlock visitor = f[8].As<ArmyBlock>();
    EXPECT_FLOAT_EQ(visitor.x, 16.0f - 0.08f);  // by the village, at the battle's centre
    EXPECT_FLOAT_EQ(visitor.z, 15.0f - 0.08f);
    const VillageBlock v = f[10].As<VillageBlock>();
    EXPECT_EQ(v.x, 16.0f);
    EXPECT_EQ(v.z, 15.0f);
    EXPECT_EQ(v.clan, 2);
    EXPECT_EQ(v.villagers, 12);
    const BuildingBlock h = f[11].As<BuildingBlock>();
    EXPECT_EQ(h.id, 0);
    EXPECT_EQ(h.kind, BUILDING_VILLAGE);
    EXPECT_EQ(h.modelType, 3);
    EXPECT_EQ(h.built, 1);
    // A finished building goes out as damage, 1 - 0.9 = 0.1. The unfinished gate below sends its
    // progress of 0.3 unchanged, and the reader makes the same distinction on the way back.
    EXPECT_FLOAT_EQ(h.damage, 0.1f);
    // A building's cell goes out as it stands, unlike the battle's, whose x of 30 becomes 16.
    EXPECT_EQ(h.x, 12.0f);
    EXPECT_EQ(h.z, 13.0f);
    EXPECT_EQ(h.goods[4], 6);
    EXPECT_EQ(h.value, 0);
    EXPECT_EQ(f[12].As<BuildingBlock>().value, 150);  // trunc(100.5 + 2 x 10 + 3 x 10)

    mDefenders.Add(Army(mFoe));
    WriteAndClose(Battle(8, mFoe, 30, 16));
    f = ReadAll("Dummy");
    EXPECT_EQ(Codes(f), "Game World Script Map Player Player Clan Clan Army Unit Army Unit Stronghold Building Building");
    const StrongholdBlock s = f[12].As<StrongholdBlock>();
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.clan, 2);
    // The definition is the group's number, that is, the building type less BUILDING_GROUP_FIRST.
    // The stronghold itself gets no Building block.
    EXPECT_EQ(s.definition, 2);
    const BuildingBlock p0 = f[13].As<BuildingBlock>(), p1 = f[14].As<BuildingBlock>();
    EXPECT_EQ(p0.kind, BUILDING_STRONGHOLD);
    EXPECT_EQ(p0.modelType, 9);
    EXPECT_EQ(p1.modelType, 10);
    EXPECT_EQ(p1.built, 0);
    EXPECT_FLOAT_EQ(p1.damage, 0.3f);
    // The ids are looked up as the file gives them, so this holds wherever the numbering starts.
    EXPECT_EQ(handoff_BuildingById(p0.id), wall);
    EXPECT_EQ(handoff_BuildingById(p1.id), gate);
}

// The visit file needs no armies from the world: both lists are empty and the scout is written as
// an army of one man. World comes before Game here, the other way round from a battle.
TEST_F(Handoff, TheScoutsVisitWritesAWholePastoralFile) {
    gStrat.buildingGroups[1].memberCount = 1;
    Building(mFoe, BUILDING_GROUP_FIRST + 1, 1, 1.0f);
    Building(mFoe, 9, 1, 1.0f);
    Building(mFoe, 3, 1, 1.0f);
    struct Case {
        int mode;
        const char* codes;
    };
    const Case cases[] = {
        {0, "World Game Script Map Player Player Clan Clan Army Unit Village Building"},
        {1, "World Game Script Map Player Player Clan Clan Army Unit Stronghold Building"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Set afresh for each mode because the call changes both.
        int32_t x = 10, y = 20;
        handoff_WriteVisitSetup(&x, &y, mFoe, c.mode);
        gameFile_Close();
        // The cell comes back as twice the map centre: 10 gives a centre of 6 and returns 12, and
        // 20 gives 17 and returns 34.
        EXPECT_EQ(x, 12);
        EXPECT_EQ(y, 34);
        const std::vector<FileBlock> f = ReadAll("Dummy");
        EXPECT_EQ(Codes(f), c.codes);
        EXPECT_EQ(f[0].As<WorldBlock>().weatherAngle, 1.0f);
        EXPECT_EQ(f[1].As<GameBlock>().drama, DRAMA_PASTORAL);
        const MapBlock map = f[3].As<MapBlock>();
        EXPECT_EQ(map.centreX, 6.0f);
        EXPECT_EQ(map.centreZ, 17.0f);
        // The mode is itself the origin kind, 0 for the village and 1 for the stronghold.
        EXPECT_EQ(map.originKind, c.mode);
        EXPECT_STREQ(f[5].As<PlayerBlock>().name, "Enemy");
        const ArmyBlock scout = f[8].As<ArmyBlock>();
        EXPECT_STREQ(scout.name, "Scout");
        EXPECT_EQ(scout.clan, 1);
        // The scout stands 0.08 short of the centre, 6 - 0.08, as the visitor to a village does in
        // a battle file.
        EXPECT_FLOAT_EQ(scout.x, 5.92f);
        const UnitBlock u = f[9].As<UnitBlock>();
        EXPECT_EQ(u.soldiers, 1);
        EXPECT_EQ(u.offence, 4);
        EXPECT_EQ(u.tuning[3], 0.75f);
    }
}

}  // namespace
