// Battles started from the map: a visit to a location writes a pastoral
// battle of a one-man army that is gone again once the file is written;
// a scout's visit to a building writes its stronghold or its village.
#include <string>
#include <vector>

#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/kernel_states.h"
#include "strategy/screens/rm_battle_launch.h"
#include "strategy/sim/battle_handoff.h"
#include "strategy/sim/tests/army_fixture.h"

namespace {

// Reads the named file back from its start and returns the block codes in file order, copying each
// record alongside. Records are appended, not replaced, so a code and its record share an index
// only when the caller passes an empty vector.
std::vector<uint32_t> Codes(const char* name, std::vector<std::vector<uint8_t>>* records) {
    std::vector<uint32_t> codes;
    gameFile_OpenRead(name);
    for (uint8_t* r = gameFile_NextBlock(); r; r = gameFile_NextBlock()) {
        codes.push_back(gGameFile.mCode);
        records->emplace_back(r, r + kGameFileRecordSize);
    }
    gameFile_Close();
    return codes;
}

// Two towns of different clans, with the player's own as the current location. The launch record
// and the setup are cleared before each test, so the counters the tests compare start at zero.
class BattleLaunch : public ArmyWorld {
protected:
    void SetUp() override {
        ArmyWorld::SetUp();
        mHome = Town("Home", 1, 2);
        mFoe = Town("Foe", 2, 14, 9);
        loc_MakeCurrent(mHome);
        gScreenLink.playerClan = 1;
        gBattleLaunchRecord = {};
        gBattleSetup = {};
        mKernel.ResetStates();
        handoff_ForgetTables();  // they were in an earlier test's heap
    }
    ~BattleLaunch() override {
        // A failed ASSERT leaves a test before its gameFile_Close, so the file can still be open
        // here; the destructor runs in that case too.
        gameFile_Reset();
        handoff_ForgetTables();
    }

    loc_eco* mHome = nullptr;
    loc_eco* mFoe = nullptr;
};

TEST_F(BattleLaunch, AVisitFightsAOneManArmyThatIsGoneOnceWritten) {
    // Taken before the launch: an equal count afterwards shows that the one-man army did not stay
    // with the town.
    const int16_t armies = mHome->armyCount;
    rm_LaunchLocationBattle(mFoe);
    EXPECT_EQ(mKernel.State(), STATE_BATTLE);
    EXPECT_EQ(gBattleLaunchRecord.locationBattles, 1);
    EXPECT_EQ(gBattleLaunchRecord.location, mFoe);
    EXPECT_EQ(mHome->armyCount, armies);
    EXPECT_EQ(handoff_ArmyById(0), nullptr);  // the deleted army left the table
    ASSERT_EQ(gGameFile.mMode, uint32_t(GAMEFILE_WRITING));  // open for the battle's start
    // Codes opens the same file for reading, so the writing has to end first.
    gameFile_Close();

    std::vector<std::vector<uint8_t>> records;
    const std::vector<uint32_t> codes = Codes("Dummy", &records);
    // The records below are picked by their place in this list, such as 3 for the map and 7 for
    // the second clan. A different list therefore ends the test before anything is indexed.
    ASSERT_EQ(codes, (std::vector<uint32_t>{BLOCK_GAME, BLOCK_WORLD, BLOCK_SCRIPT, BLOCK_MAP, BLOCK_PLAYER,
                                            BLOCK_PLAYER, BLOCK_CLAN, BLOCK_CLAN, BLOCK_ARMY, BLOCK_UNIT,
                                            BLOCK_VILLAGE}));
    GameBlock game;
    block_Get(records[0].data(), &game);
    EXPECT_EQ(game.drama, DRAMA_PASTORAL);
    MapBlock map;
    block_Get(records[3].data(), &map);
    EXPECT_EQ(map.centreX, 8.0f);  // 14 / 2 + 1
    EXPECT_EQ(map.centreZ, 11.0f);  // 9 / 2 + 7
    EXPECT_EQ(map.originKind, ORIGIN_VILLAGE);
    ClanBlock owner;
    block_Get(records[7].data(), &owner);
    EXPECT_EQ(owner.id, 2);
    EXPECT_EQ(owner.player, 1);
    ArmyBlock visitor;
    block_Get(records[8].data(), &visitor);
    EXPECT_EQ(visitor.clan, 1);
    EXPECT_EQ(visitor.leader, -1);
    // Both coordinates lie 0.08 short of the map's centre: 7.92 and 10.92 against 8 and 11.
    EXPECT_FLOAT_EQ(visitor.x, float(14 / 2 + 1) - 0.08f);  // the village, on the battle's map
    EXPECT_FLOAT_EQ(visitor.z, float(9 / 2 + 7) - 0.08f);
    UnitBlock unit;
    block_Get(records[9].data(), &unit);
    EXPECT_EQ(unit.soldiers, 1);
    EXPECT_EQ(unit.offence, 4);  // troop type 20
    EXPECT_EQ(unit.defence, 0);
    EXPECT_EQ(unit.armour, 0);
}

TEST_F(BattleLaunch, AScoutsVisitWritesThePickedStrongholdOrVillage) {
    // Group 3 gets one member, to match the single part that is built after the keep below.
    gStrat.buildingGroups[3].memberCount = 1;
    loc_MakeCurrent(mFoe);
    loc_building* keep = Keep(new loc_building(BUILDING_GROUP_FIRST + 3, mFoe->buildingRing, 1));
    Keep(new loc_building(9, mFoe->buildingRing, 1));  // the keep's one part
    loc_building* hut = Keep(new loc_building(3, mFoe->buildingRing, 1));
    loc_MakeCurrent(mHome);
    struct Case {
        loc_building* picked;
        uint32_t site;
        int origin;
    };
    const Case cases[] = {{keep, BLOCK_STRONGHOLD, 1}, {hut, BLOCK_VILLAGE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        // Filled anew for each case because the write changes it in place: (20, 30) becomes (22,
        // 44), and the map's centre is half of that, (11, 22).
        gBattleSetup = {20, 30, c.picked, mHome, 1};
        rm_WriteBattleSetup();
        gameFile_Close();
        EXPECT_EQ(gBattleSetup.x, 22);
        EXPECT_EQ(gBattleSetup.y, 44);
        std::vector<std::vector<uint8_t>> records;
        const std::vector<uint32_t> codes = Codes("Dummy", &records);
        // One record more than a visit to a location writes: the building that follows the site.
        ASSERT_EQ(codes.size(), 12u);
        EXPECT_EQ(codes[10], c.site);
        EXPECT_EQ(codes[11], uint32_t(BLOCK_BUILDING));
        MapBlock map;
        block_Get(records[3].data(), &map);
        EXPECT_EQ(map.centreX, 11.0f);
        EXPECT_EQ(map.centreZ, 22.0f);
        EXPECT_EQ(map.originKind, c.origin);
        ClanBlock site;
        block_Get(records[7].data(), &site);
        // The clan of mFoe, where the picked building stands, although the setup names mHome.
        EXPECT_EQ(site.id, 2);
    }
    EXPECT_EQ(gBattleLaunchRecord.buildingSetups, 2);
}

}  // namespace
