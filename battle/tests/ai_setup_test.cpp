// The battle set-up reader: a game file becomes players, clans, leaders,
// armies, units, villagers and vehicles on the AI map, phase by phase; a
// file it cannot build a battle from ends in the reader's own text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_drama_state.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_building.h"
#include "battle/ai_setup_internal.h"
#include "battle/battle_site.h"
#include "battle/equipment_codes.h"
#include "battle/tests/setup_world.h"
#include "kernel/random.h"
#include "kernel/time_seed.h"

namespace {

using AiSetupTest = SetupWorld;

// Empty table entries are skipped, so a position in the result is not always a table index. The
// tests read the result by position, counting on the units coming out in the order the file lists
// them.
std::vector<CUnit*> Units() {
    std::vector<CUnit*> out;
    for (int32_t i = 0; i < aiWorld_UnitCount(); ++i)
        if (CUnit* u = aiWorld_GetUnit(i)) out.push_back(u);
    return out;
}

// Membership is held by the soldier, not the unit: each soldier whose unitIndex equals the unit's
// tableIndex adds one. The comparison yields 0 or 1, so it can be summed directly.
int32_t SoldiersOf(const CUnit* u) {
    int32_t n = 0;
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i)
        if (const CSoldier* s = aiWorld_GetSoldier(i)) n += s->unitIndex == int32_t(u->tableIndex);
    return n;
}

// The file's default battle has two sides with one unit each. The extra unit of 4 for army 31 in
// slot 1 becomes the third unit, which lets the test tell apart units that share an army.
TEST_F(AiSetupTest, PhasesRunInOrderAndBuildTheSides) {
    BattleFile file;
    file.units.push_back(BattleFile::Unit(31, 1, 4));
    Read(file);
    std::vector<std::string> phases;
    // Anything ahead of "Setup: " in the trace line is cut away, so that only the phase text is
    // compared.
    for (const std::string& line : TraceLinesStarting("Setup: ")) phases.push_back(line.substr(line.find("Setup: ")));
    // The whole list is compared, so a phase that is added, dropped or moved fails the test.
    // Positions are set only after armies, units and vehicles have been created, and the leaders'
    // positions are set before the soldiers'.
    const std::vector<std::string> expected = {
        "Setup: Counting characters", "Setup: Init", "Setup: Script", "Setup: Game", "Setup: World",
        "Setup: Map (1)", "Setup: Season", "Setup: Scenery", "Setup: Players", "Setup: Clans",
        "Setup: Monastery", "Setup: Eggs", "Setup: Map (2)", "Setup: Leaders", "Setup: Armies", "Setup: Units",
        "Setup: Vehicles", "Setup: Pre-clocking data", "Setup: Setting unit positions",
        "Setup: Setting vehicle positions", "Setup: Setting leader positions", "Setup: Setting soldier positions",
        "Setup: Map (3)", "Setup: Skipped loading (No 3D engine)"};
    EXPECT_EQ(phases, expected);
    EXPECT_EQ(TraceLinesStarting("Reading gamefile Dummy").size(), 1u);
    EXPECT_EQ(TraceLinesStarting("Single player game").size(), 1u);
    EXPECT_EQ(TraceLinesStarting("Battle scenario").size(), 1u);
    EXPECT_EQ(TraceLinesStarting("Map centre = (4.000, 4.000)").size(), 1u);
    EXPECT_EQ(TraceLinesStarting("Location centre = (0.000, 0.000)").size(), 1u);

    // These counts are asserted rather than expected because the lines after them index straight
    // into the tables.
    ASSERT_EQ(ai_kernel.playerCount, 2u);
    EXPECT_STREQ(ai_kernel.players[1]->name, "Side 1");
    // The file's ids and the world's indexes are different numbers: player id 11 sits at index 1,
    // and the clan below refers to its player by that index.
    EXPECT_EQ(aiSetup_PlayerId(ai_kernel.players[1]), 11);
    ASSERT_EQ(aiWorld_ClanCount(), 2);
    EXPECT_EQ(aiWorld_GetClan(1)->player, 1);
    ASSERT_EQ(aiWorld_ArmyCount(), 2);
    const CArmy* right = aiWorld_GetArmy(1);
    EXPECT_EQ(right->armyId, 31);
    EXPECT_NEAR(right->formationX, 140.8f, 1e-3f);  // 4400 ground units, 32 cells a thousand
    // The army looks from its own place towards the middle of the map at 128, here -12.8 cells
    // along x and none along z. The expected angle starts from the stored formationX, so the same
    // rounding goes into both sides and an exact comparison holds.
    EXPECT_EQ(right->formationFacing, aiMath_AngleOf(128.0f - right->formationX, 0.0f));
    const std::vector<CUnit*> units = Units();
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(SoldiersOf(units[0]), 10);
    EXPECT_EQ(SoldiersOf(units[2]), 4);
    EXPECT_EQ(units[2]->slot, 1);
    EXPECT_EQ(units[2]->army, 1);
    // Every soldier is on the map near its unit, with the unit's tuning.
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i) {
        const CSoldier* s = aiWorld_GetSoldier(i);
        const CUnit* u = aiWorld_GetUnit(s->unitIndex);
        ASSERT_NE(s->GetCell(), nullptr) << i;
        // A soldier's y runs along the same map axis that units and armies call formationZ, hence
        // the crossed names. The scatter around the unit must stay below 3 cells.
        EXPECT_LT(std::hypot(s->x - u->formationX, s->y - u->formationZ), 3.0f) << i;
        EXPECT_FLOAT_EQ(s->rank, 0.5f);
        EXPECT_FLOAT_EQ(s->tuneB, 0.5f);
        EXPECT_EQ(s->characterType, u->characterType);
    }
}

// Each case changes the small battle into one the reader refuses.
TEST_F(AiSetupTest, FilesItCannotBuildEndInItsTexts) {
    // One refusal: change spoils a fresh default battle, and text is what the reader must end
    // with, letter for letter, spelling included.
    struct Case {
        const char* name;
        // A std::function is needed because some of the changes capture the helpers below, and a
        // capturing lambda does not convert to a plain function pointer.
        std::function<void(BattleFile&)> change;
        const char* text;
    };
    // The cases pass type 78 when the army or the slot is to be refused, and a valid army 30 with
    // slot 0 when the type is, so each file has a single thing wrong with it.
    auto vehicle = [](int32_t type, int32_t army, int32_t slot) {
        VehicleBlock v{};
        v.id = 1, v.type = type, v.army = army, v.slot = slot;
        return v;
    };
    // The village stands at the map centre, so its position gives no cause for refusal. Clan 99
    // belongs to nobody; clan 20 exists and lets the reader get as far as the buildings.
    auto site = [](BattleFile& f, int32_t clan) {
        VillageBlock v{};
        v.x = v.z = 4.0f, v.clan = clan;
        f.villages.push_back(v);
    };
    // A case that removes a block also redirects whatever named it. "One player", for example,
    // drops the second player and hands the second clan to player 10, so the count is wrong but no
    // id is left dangling. A new case should likewise leave only one reason for refusal.
    const Case cases[] = {
        {"no game", [](BattleFile& f) { f.games.clear(); }, "Missing game block"},
        {"no world", [](BattleFile& f) { f.worlds.clear(); }, "Missing world block"},
        {"no map", [](BattleFile& f) { f.maps.clear(); }, "Missing map block"},
        {"one player", [](BattleFile& f) { f.players.pop_back(); f.clans[1].player = 10; }, "Insufficient players"},
        {"one clan", [](BattleFile& f) { f.clans.pop_back(); f.armies[1].clan = 20; }, "Insufficient clans"},
        {"one army", [](BattleFile& f) { f.armies.pop_back(); f.units[1].army = 30; }, "Insuffient armies"},
        {"one unit", [](BattleFile& f) { f.units.pop_back(); }, "Insufficient units"},
        {"clan's player", [](BattleFile& f) { f.clans[1].player = 99; }, "Unknown player ID for clan"},
        {"army's clan", [](BattleFile& f) { f.armies[1].clan = 99; }, "Unknown clan ID for army"},
        {"unit's army", [](BattleFile& f) { f.units[1].army = 99; }, "Unknown army ID for unit"},
        {"leader's clan",
         [](BattleFile& f) {
             // The clan is the only thing wrong with this leader. No army has to name a leader, so
             // the id needs no counterpart elsewhere in the file.
             LeaderBlock l{};
             l.id = 1, l.clan = 99;
             strcpy(l.name, "Angus");
             f.leaders.push_back(l);
         },
         "Unknown clan ID for leader"},
        {"village's clan", [&](BattleFile& f) { site(f, 99); }, "Unknown clan ID for village"},
        {"stronghold's clan",
         [](BattleFile& f) {
             // The position is given because x and z of 0 would send the reader looking for a spot
             // of its own. Definition 1 exists, which leaves clan 99 as the cause.
             StrongholdBlock s{};
             s.x = s.z = 4.0f, s.clan = 99, s.definition = 1;
             f.strongholds.push_back(s);
         },
         "Unknown clan ID for stronghold"},
        {"vehicle's army", [&](BattleFile& f) { f.vehicles.push_back(vehicle(78, 99, 0)); },
         "Unknown nominal army ID for vehicle"},
        {"26 soldiers", [](BattleFile& f) { f.units[0].soldiers = 26; }, "Too many soldiers in unit"},
        {"vehicle 76", [&](BattleFile& f) { f.vehicles.push_back(vehicle(76, 30, 0)); }, "Unsupported vechicle"},
        {"vehicle 77", [&](BattleFile& f) { f.vehicles.push_back(vehicle(77, 30, 0)); }, "Unsupported vechicle"},
        {"vehicle 79", [&](BattleFile& f) { f.vehicles.push_back(vehicle(79, 30, 0)); }, "Unsupported vechicle"},
        {"vehicle 82", [&](BattleFile& f) { f.vehicles.push_back(vehicle(82, 30, 0)); }, "Unknown vehicle"},
        {"monastery", [](BattleFile& f) { f.monasteries.push_back(MonasteryBlock{{}, 4.0f, 4.0f}); },
         "Monasteries not supported"},
        {"egg", [](BattleFile& f) { f.eggs.push_back(EggBlock{{}, 4.0f, 4.0f}); }, "Easter eggs no supported"},
        {"origin 1", [](BattleFile& f) { f.maps[0].originKind = 1; }, "No stronghold for map centre"},
        {"origin 2 all", [](BattleFile& f) { f.maps[0].originKind = 2, f.maps[0].originArmy = -1, f.armies.clear(); },
         "No armies for map centre"},
        {"origin 2 one", [](BattleFile& f) { f.maps[0].originKind = 2, f.maps[0].originArmy = 99; },
         "No army for map centre"},
        {"origin 3", [](BattleFile& f) { f.maps[0].originKind = 3; }, "No village for map centre"},
        {"origin 4", [](BattleFile& f) { f.maps[0].originKind = 4; }, "No monastery for map centre"},
        {"origin 5", [](BattleFile& f) { f.maps[0].originKind = 5; }, "No egg for map centre"},
        {"origin 6", [](BattleFile& f) { f.maps[0].originKind = 6; }, "Unknown origin type for map centre"},
        {"offence code", [](BattleFile& f) { f.units[0].offence = 18; }, "Unknown offence code"},
        // Indexes from the file are checked before anything uses them.
        {"unit slot", [](BattleFile& f) { f.units[1].slot = 10; }, "formation slot 10, outside 0-9"},
        {"negative soldiers", [](BattleFile& f) { f.units[1].soldiers = -3; }, "negative soldier count (-3)"},
        {"vehicle slot", [&](BattleFile& f) { f.vehicles.push_back(vehicle(78, 30, -1)); }, "formation slot -1"},
        {"stronghold definition",
         [](BattleFile& f) {
             // This is the stronghold from the clan case turned round: clan 20 exists and
             // definition 99 does not.
             StrongholdBlock s{};
             s.x = s.z = 4.0f, s.clan = 20, s.definition = 99;
             f.strongholds.push_back(s);
         },
         "Unknown stronghold definition 99"},
        {"building model",
         [&](BattleFile& f) {
             // The village comes with a valid clan, so that the model type of its building is what
             // stops the reader.
             site(f, 20);
             BuildingBlock b{};
             b.id = 5, b.kind = BUILDING_VILLAGE, b.modelType = 500;
             f.buildings.push_back(b);
         },
         "names model type 500"},
        {"stronghold piece without a place",
         [](BattleFile& f) {
             // A stronghold of definition 1 loads without trouble when no pieces are listed. Here
             // the model type is valid too, and it is the listed piece that makes the reader stop.
             StrongholdBlock s{};
             s.x = s.z = 4.0f, s.clan = 20, s.definition = 1;
             f.strongholds.push_back(s);
             BuildingBlock b{};
             b.kind = BUILDING_STRONGHOLD, b.modelType = kTestHouse;
             f.buildings.push_back(b);
         },
         "Malformed stronghold"},
        {"map centre not a number", [](BattleFile& f) { f.maps[0].centreX = std::nanf(""); },
         "Map centre is not a position"},
        {"army off the map", [](BattleFile& f) { f.armies[1].x = 9.0f; }, "Army at (9.000, 4.000) lies off the AI map"},
        {"script path", [](BattleFile& f) { f.scripts.push_back(ScriptBlock{"..\\..\\secrets"}); },
         "is not a file of the AI data folder"},
        {"script folder", [](BattleFile& f) { f.scripts.push_back(ScriptBlock{"sub/aidefs"}); },
         "is not a file of the AI data folder"},
    };
    // Every case gets a new BattleFile, and the battle is ended after each one because a refused
    // read may already have built part of the world, which the next read must not find.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BattleFile file;
        c.change(file);
        EXPECT_FATAL(Read(file), c.text);
        setupTest_EndBattle();
    }
}

// The same cuts are refused as insufficient in a default battle; the pastoral drama lowers the
// minimum to one player, clan, army and unit.
TEST_F(AiSetupTest, APastoralBattleNeedsOneOfEach) {
    BattleFile file;
    file.games[0].drama = DRAMA_PASTORAL;
    // All four lists lose their last entry together, since a clan, army or unit left behind would
    // still name an owner that is gone.
    file.players.pop_back(), file.clans.pop_back(), file.armies.pop_back(), file.units.pop_back();
    Read(file);
    EXPECT_EQ(ai_kernel.playerCount, 1u);
    EXPECT_EQ(Units().size(), 1u);
    EXPECT_EQ(TraceLinesStarting("Pastoral scenario").size(), 1u);
}

// The limit is a target and not a hard cap. Halving gives 5, 3, 1, 1 and 1 on each side, 22
// soldiers in all against a limit of 20, because a unit of one is never halved away.
TEST_F(AiSetupTest, TwiceTheLimitHalvesUnitsKeepingOneAndNone) {
    // 2 x (10 + 6 + 2 + 1 + 1) + 0 = 40 soldiers against a limit of 20.
    BattleFile file;
    file.units.clear();
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t sizes[] = {10, 6, 2, 1, 1};
        for (int32_t slot = 0; slot < 5; ++slot) file.units.push_back(BattleFile::Unit(30 + side, slot, sizes[slot]));
    }
    // The empty unit is pushed last and so becomes units[10]. It shows that the minimum of one
    // applies only to units that had soldiers in the file.
    file.units.push_back(BattleFile::Unit(30, 5, 0));
    // The limit has to be in place before Read, which counts the characters in its first phase and
    // sets the division from that.
    aiStat_GlobalHumanLimit.value = 20.0f;
    Read(file);
    EXPECT_EQ(TraceLinesStarting("Dividing down numbers").size(), 1u);
    EXPECT_EQ(aiSetup_CharacterTotal(), 40);
    EXPECT_TRUE(aiSetup_DividedDown());
    const std::vector<CUnit*> units = Units();
    ASSERT_EQ(units.size(), 11u);
    const int32_t inFile[] = {10, 6, 2, 1, 1}, created[] = {5, 3, 1, 1, 1};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(SoldiersOf(units[size_t(i)]), created[i]) << i;
        EXPECT_EQ(aiSetup_UnitFileSoldiers(units[size_t(i)]), inFile[i]);
        EXPECT_EQ(aiSetup_UnitCreatedSoldiers(units[size_t(i)]), created[i]);
    }
    EXPECT_EQ(SoldiersOf(units[10]), 0);
    // Back on the file's scale: all alive gives the file's count, losses
    // round up, and nobody left stays nobody.
    EXPECT_EQ(aiSetup_UnitSoldiersOnFileScale(units[0], 5), 10);
    // This unit had 6 soldiers in the file and 3 were created, so 2 survivors count as 2 * 6 / 3 =
    // 4.
    EXPECT_EQ(aiSetup_UnitSoldiersOnFileScale(units[1], 2), 4);
    EXPECT_EQ(aiSetup_UnitSoldiersOnFileScale(units[2], 1), 2);
    EXPECT_EQ(aiSetup_UnitSoldiersOnFileScale(units[0], 0), 0);
    // No soldiers were created here, so there is no ratio of file to created soldiers to scale by;
    // the answer still has to be 0.
    EXPECT_EQ(aiSetup_UnitSoldiersOnFileScale(units[10], 0), 0);
}

TEST_F(AiSetupTest, IdsJoinTheFirstHolderInFileOrder) {
    BattleFile file;
    // A third player with the first one's id: clan 21 names it and still
    // belongs to the first.
    file.players.push_back(file.players[0]);
    file.players[2].id = 11;
    // Armies 5, 6 and 7: the vehicle naming 7 joins the third.
    file.armies[0].id = 5, file.armies[1].id = 6;
    // The copy is taken after the renumbering and gets its own id, 7. With ids 5, 6 and 7 at
    // indexes 0, 1 and 2, an id stored where an index belongs would show up at once.
    ArmyBlock third = file.armies[1];
    third.id = 7;
    file.armies.push_back(third);
    // The units must follow the renumbered armies, or the read would end at an unknown army id.
    file.units[0].army = 5, file.units[1].army = 6;
    VehicleBlock v{};
    v.id = 44, v.type = VEHICLE_CATAPULT, v.army = 7, v.slot = 2;
    v.goods[3] = 9;
    file.vehicles.push_back(v);
    Read(file);
    EXPECT_EQ(aiWorld_GetClan(1)->player, 1);
    ASSERT_EQ(aiVehicle_Count(), 1);
    const CAIVehicle* vehicle = aiVehicle_Get(0);
    EXPECT_EQ(vehicle->army, 2);
    EXPECT_EQ(vehicle->slot, 2);
    EXPECT_EQ(vehicle->vehicleId, 44);
    EXPECT_EQ(vehicle->counts[3], 9);
    EXPECT_EQ(vehicle->animationWord, KIND_CATAPULT);
    EXPECT_NE(vehicle->GetCell(), nullptr);
}

// A villager unit holds at most 25 and an army has slots 0 to 9, so 260 villagers fill ten units
// of 25 in the first army and leave 10 for a unit in a second.
TEST_F(AiSetupTest, TwoHundredAndSixtyVillagersMakeTwoArmiesOfElevenUnits) {
    BattleFile file;
    VillageBlock v{};
    v.x = 4.0f, v.z = 4.2f, v.clan = 21, v.villagers = 260;
    file.villages.push_back(v);
    Read(file);
    std::vector<const CArmy*> villagers;
    for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i)
        if (const CArmy* a = aiWorld_GetArmy(i); a && a->name && strcmp(a->name, "Villagers") == 0) villagers.push_back(a);
    ASSERT_EQ(villagers.size(), 2u);
    std::vector<int32_t> perUnit;
    for (const CUnit* u : Units()) {
        const CArmy* a = aiWorld_GetArmy(u->army);
        // The units of the two ordinary armies are in the list as well and are passed over here.
        if (a != villagers[0] && a != villagers[1]) continue;
        EXPECT_EQ(a->armyId, -1);
        EXPECT_EQ(a->clan, 1);
        EXPECT_EQ(u->characterType, KIND_VILLAGER);
        EXPECT_FLOAT_EQ(u->tuning[1], 1.0f);
        // Size, army and slot are packed into one number: hundreds for the soldiers, 10 for the
        // second army, then the slot. The last unit gives 10 * 100 + 10 + 0 = 1010.
        perUnit.push_back(SoldiersOf(u) * 100 + (a == villagers[0] ? 0 : 10) + u->slot);
    }
    const std::vector<int32_t> expected = {2500, 2501, 2502, 2503, 2504, 2505, 2506, 2507, 2508, 2509, 1010};
    EXPECT_EQ(perUnit, expected);
    EXPECT_NEAR(villagers[0]->formationX, 128.0f, 1e-3f);
    EXPECT_NEAR(villagers[0]->formationZ, 134.4f, 1e-3f);
    // The village's clan is the one the covert drama defends it with.
    EXPECT_EQ(gAiDramaSiteClan, 1);
}

// Leader 40 is named by the first army and stands by it. Leader 41 is named by none, so it keeps
// its clan, gets army index -1 and is put near the middle at (128, 128).
TEST_F(AiSetupTest, LeadersStandWithTheirArmyOrAtTheMiddle) {
    BattleFile file;
    for (int32_t i = 0; i < 2; ++i) {
        LeaderBlock l{};
        l.id = 40 + i, l.clan = 20 + i;
        snprintf(l.name, sizeof l.name, "Leader %d", i);
        l.abilities[2] = 0.25f;
        l.tuning[0] = 1.0f, l.tuning[1] = 0.25f;
        l.offence = 2, l.mounted = 1;
        file.leaders.push_back(l);
    }
    file.armies[0].leader = 40;  // the second leader no army names
    Read(file);
    ASSERT_EQ(aiWorld_LeaderCount(), 2);
    const CLeader* led = aiWorld_GetLeader(0);
    const CLeader* loose = aiWorld_GetLeader(1);
    EXPECT_EQ(led->armyIndex, 0);
    EXPECT_EQ(loose->armyIndex, -1);
    EXPECT_EQ(loose->clanIndex, 1);
    EXPECT_LT(std::hypot(led->x - aiWorld_GetArmy(0)->formationX, led->y - aiWorld_GetArmy(0)->formationZ), 2.0f);
    EXPECT_LT(std::hypot(loose->x - 128.0f, loose->y - 128.0f), 2.0f);
    EXPECT_STREQ(led->name, "Leader 0");
    EXPECT_EQ(led->leaderId, 40);
    EXPECT_FLOAT_EQ(led->stats[2], 0.25f);
    EXPECT_FLOAT_EQ(led->rank, 1.0f);
    // The file's 0.25 arrives as 0.75, its complement to one, while tuning[0] above arrives
    // unchanged. With 0.5, as the soldiers of the first test show, the two could not be told
    // apart.
    EXPECT_FLOAT_EQ(led->tuneB, 0.75f);
    EXPECT_TRUE(led->humanFlags & HUMAN_MOUNTED);
    EXPECT_STREQ(led->offence->GetClassName(), aiSetup_OffenceClassName(2));
    EXPECT_TRUE(led->state & kArtefactLeaderBit);
}

TEST_F(AiSetupTest, AMultiplayerBattleSeedsEveryMachineAlike) {
    BattleFile file;
    file.games[0].gameType = GAME_MULTI;
    Read(file);
    // The fixed seed, then one draw for the AI's generator and three for
    // each soldier's place (distance, direction, heading).
    int32_t expected[kRandStateWords];
    rand_Seed(expected, 1415926535);
    // The entire generator state is compared, so the number of draws matters as much as the seed.
    // A set-up step that takes one more random number from this generator breaks the match, and
    // the count here must change with it.
    for (int32_t i = 0; i < 1 + 3 * aiWorld_SoldierCount(); ++i) rand_Float(expected, 1.0f);
    EXPECT_EQ(memcmp(gBattleRandom, expected, sizeof expected), 0);
    EXPECT_EQ(TraceLinesStarting("Multiplayer game").size(), 1u);
}

TEST_F(AiSetupTest, EveryMachineOfAMultiplayerBattleDrawsTheSamePolicyWhateverItsClock) {
    BattleFile file;
    file.games[0].gameType = GAME_MULTI;
    // The clock is static so that the lambda can read it without a capture.
    static int32_t clock;
    timeSeed_SetSource([] { return clock; });
    std::vector<int32_t> states[2];
    for (int machine = 0; machine < 2; ++machine) {
        clock = 1000 + 77 * machine;  // two machines' clocks apart
        aiPolicy_Reseed(aiPolicy_RandomState());
        Read(file);
        // The state is copied out before the battle ends, so that the second round cannot
        // overwrite it. Were it still dependent on the clock, 1000 and 1077 would leave two
        // different states.
        states[machine].assign(aiPolicy_RandomState(), aiPolicy_RandomState() + kRandStateWords);
        setupTest_EndBattle();
    }
    // The source is withdrawn so that later tests do not read this test's clock.
    timeSeed_SetSource(nullptr);
    EXPECT_EQ(states[0], states[1]);
}

// The local human is put second on purpose of the check: a lookup that simply returned the first
// player would fail the last line.
TEST_F(AiSetupTest, ANetworkedBattleHasALocalAndARemoteHuman) {
    BattleFile file;
    file.games[0].gameType = GAME_MULTI;
    file.players[0].control = CONTROL_REMOTE;
    file.players[1].control = CONTROL_HUMAN;
    Read(file);
    ASSERT_EQ(ai_kernel.playerCount, 2u);
    EXPECT_EQ(ai_kernel.players[0]->controlType, AI_CONTROL_REMOTE);
    EXPECT_EQ(ai_kernel.players[1]->controlType, AI_CONTROL_LOCAL);
    EXPECT_EQ(ai_HumanPlayer(), ai_kernel.players[1]);
}

TEST_F(AiSetupTest, AStrongholdLeftOpenStandsOnTheFlattestSpot) {
    BattleFile file;
    StrongholdBlock s{};
    s.clan = 20, s.definition = 1;  // x and z 0: the reader finds the spot
    file.strongholds.push_back(s);
    Read(file);
    float x, z, radius;
    aiSetup_GetStronghold(&x, &z, &radius);
    // A flat map: the first spot of the search, in the middle band.
    EXPECT_GE(x, 64.0f);
    EXPECT_LT(x, 192.0f);
    EXPECT_GE(z, 64.0f);
    EXPECT_LT(z, 192.0f);
    EXPECT_EQ(gAiDramaSiteClan, gBattleSite.clan);
    // The two clans above would also match if both were negative, so this line makes sure that a
    // real clan was set.
    EXPECT_GE(gAiDramaSiteClan, 0);
}

}  // namespace

namespace {

// The texts the 3D side loads each human's character by.
TEST_F(AiSetupTest, CharactersAreNamedByClanUnitAndWeapon) {
    BattleFile file;
    strcpy(file.clans[0].name, "English");
    file.units.clear();
    struct Case {
        int32_t army, offence, kind, mounted;
        const char* text;
    };
    const Case cases[] = {
        {30, 1, 0, 0, "English Knight=0 CClaymore CTarge CChainMail pigsarse"},
        {30, 1, 0, 0, "English Soldier 0=0 CClaymore CTarge CChainMail pigsarse"},
        {30, 5, 0, 0, "English Soldier 1=0 CShortSpear CTarge CChainMail pigsarse"},
        {30, 1, 0, 1, "cavalry=0 CClaymore CTarge CChainMail pigsarse"},
        {31, 1, 0, 0, "swordsman=1 CClaymore CTarge CChainMail pigsarse"},
        {31, 5, 0, 0, "spearsman=1 CShortSpear CTarge CChainMail pigsarse"},
        {31, 11, 0, 0, "bowman=1 CShortBow CTarge CChainMail pigsarse"},
        {31, 9, 0, 0, "axeman=1 CShortAxe CTarge CChainMail pigsarse"},
        {31, 14, 0, 0, "swordsman=1 CMace CTarge CChainMail pigsarse"},
        {31, 17, 0, 0, "spearsman=1 CPitchfork CTarge CChainMail pigsarse"},
        {31, 0, 0, 0, "peasant=1 leader for some fukup or other CAINoOffence CTarge CChainMail pigsarse"},
        {31, 1, UNIT_BERSERKERS, 0, "berserker=1 CClaymore CTarge CChainMail pigsarse"},
        {31, 1, 0, 1, "cavalry=1 CClaymore CTarge CChainMail pigsarse"},
    };
    // One slot counter per army, indexed by army id less 30. Army 31 uses slots 0 to 8, so it has
    // room for one more row before slot 10 would be refused.
    int32_t slot[2] = {};
    for (const Case& c : cases) {
        // Each unit has exactly one soldier, which is what lets soldier i be checked against row i
        // below.
        UnitBlock u = BattleFile::Unit(c.army, slot[c.army - 30]++, 1);
        u.offence = c.offence, u.kind = c.kind, u.mounted = c.mounted;
        file.units.push_back(u);
    }
    for (int32_t i = 0; i < 2; ++i) {
        LeaderBlock l{};
        l.id = 50 + i, l.clan = 20 + i, l.offence = 2;
        snprintf(l.name, sizeof l.name, "Chief %d", i);
        file.leaders.push_back(l);
    }
    Read(file);
    ASSERT_EQ(aiWorld_SoldierCount(), int32_t(std::size(cases)));
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i) {
        CSoldier* s = aiWorld_GetSoldier(i);
        EXPECT_EQ(aiSetup_CharacterObject(s), cases[i].text);
        if (cases[i].mounted) {
            EXPECT_EQ(s->characterType, KIND_MOUNTED_SOLDIER);
        }
    }
    // A leader is named after the clan and not by the name in its block: "Chief 0" does not appear
    // in the text. The zeroed block also leaves it without defence or armour.
    EXPECT_EQ(aiSetup_CharacterObject(aiWorld_GetLeader(0)),
              "English Leader 0=0 CBroadSword CAINoDefence CAINoArmour pigsarse leader OKAY?");
    EXPECT_EQ(aiSetup_CharacterObject(aiWorld_GetLeader(1)),
              "Generic Leader=1 CBroadSword CAINoDefence CAINoArmour pigsarse leader OKAY?");
}

TEST_F(AiSetupTest, SiteBuildingsKeepTheirFileValues) {
    BattleFile file;
    VillageBlock v{};
    v.x = 4.0f, v.z = 4.2f, v.clan = 21;
    file.villages.push_back(v);
    struct Case {
        int32_t built;
        float damage, baseValue;
    };
    // A finished building keeps its damage as the base value. An unfinished one is shifted down by
    // one, 0.25 - 1 = -0.75, which makes it negative.
    const Case cases[] = {{1, 0.25f, 0.25f}, {0, 0.25f, -0.75f}};
    for (int32_t i = 0; i < 2; ++i) {
        BuildingBlock b{};
        b.id = 60 + i, b.kind = BUILDING_VILLAGE, b.built = cases[i].built, b.damage = cases[i].damage;
        b.modelType = i ? kTestBarn : kTestHouse;
        b.goods[7] = 3 + i, b.value = 11 + i;
        file.buildings.push_back(b);
    }
    BuildingBlock other = file.buildings[0];
    other.kind = BUILDING_RESULTS;  // neither a village's nor a stronghold's
    file.buildings.push_back(other);
    Read(file);
    ASSERT_EQ(aiModel_Count(), 2);
    float vx, vz, radius;
    aiSetup_GetVillage(&vx, &vz, &radius);
    EXPECT_NEAR(vz, 134.4f, 1e-3f);
    for (int32_t i = 0; i < 2; ++i) {
        // The cast relies on the two models being the village's buildings, as the count asserted
        // above and the file's contents ensure.
        const auto* b = static_cast<const CAIBuilding*>(aiModel_Get(i));
        EXPECT_EQ(b->buildingId, 60 + i);
        EXPECT_FLOAT_EQ(b->baseValue, cases[i].baseValue);
        EXPECT_EQ(b->storeCounts[7], 3 + i);
        EXPECT_EQ(b->blockValue, 11 + i);
        EXPECT_EQ(b->clan, 1);
        EXPECT_EQ(b->state & (1u << 6), 0u);
        ASSERT_NE(b->GetCell(), nullptr);
        // The village's radius must reach the far edge of every building, that is, its distance
        // from the centre plus its own radius, with a little slack for rounding.
        EXPECT_GE(radius, std::hypot(b->x - vx, b->y - vz) + b->radius - 1e-3f);
    }
    EXPECT_GE(radius, 4.096f);
}

TEST_F(AiSetupTest, ASinglePlayerBattleSeedsFromTheTimeOfDay) {
    // The source must be set before Read, which takes the seed from it. The draws that follow are
    // the same in number as in a multiplayer battle; only the seed differs.
    timeSeed_SetSource([] { return int32_t(123457); });
    BattleFile file;
    Read(file);
    timeSeed_SetSource(nullptr);
    int32_t expected[kRandStateWords];
    rand_Seed(expected, 123457);
    for (int32_t i = 0; i < 1 + 3 * aiWorld_SoldierCount(); ++i) rand_Float(expected, 1.0f);
    EXPECT_EQ(memcmp(gBattleRandom, expected, sizeof expected), 0);
}

}  // namespace
