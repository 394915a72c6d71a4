// The results writer: an abandoned battle's losses, who comes back from off
// the field, escapes and prisoners, the goods carried home, every block of
// "Results" read back, and the AI world gone afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/agents/ai_agents.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "battle/ai_results.h"
#include "battle/ai_setup.h"
#include "battle/equipment_codes.h"
#include "battle/world_clock.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "game/boot.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "kernel/random.h"
#include "testsupport/test_env.h"

namespace {

// What "Results" holds, block code by block code.
struct ResultsFile {
    // Each list keeps its blocks in the order they were found, so the tests can pick one out by
    // index. A kind that was not written leaves its list empty.
    std::vector<ScriptBlock> scripts;
    std::vector<GameBlock> games;
    std::vector<WorldBlock> worlds;
    std::vector<MapBlock> maps;
    std::vector<PlayerBlock> players;
    std::vector<ClanBlock> clans;
    std::vector<LeaderBlock> leaders;
    std::vector<ArmyBlock> armies;
    std::vector<UnitBlock> units;
    std::vector<VehicleBlock> vehicles;
    std::vector<BuildingBlock> buildings;
};

// The type of T decides which blocks are found. One local is filled again and again, and a copy of
// it is kept each time, until block_Find reports no more.
template <typename T> void ReadAll(std::vector<T>* out) {
    T b;
    while (block_Find(&b)) out->push_back(b);
}

// Call it after aiSetup_WriteResults. The kinds are asked for in the same order as the writer's
// phases, the order checked by the last test. The file is closed before the lists are returned, so
// they stand on their own.
ResultsFile ReadResults() {
    ResultsFile r;
    gameFile_OpenRead("Results");
    ReadAll(&r.scripts), ReadAll(&r.games), ReadAll(&r.worlds), ReadAll(&r.maps), ReadAll(&r.players);
    ReadAll(&r.clans), ReadAll(&r.leaders), ReadAll(&r.armies), ReadAll(&r.units), ReadAll(&r.vehicles);
    ReadAll(&r.buildings);
    gameFile_Close();
    return r;
}

// Makes a casualty of a leader, a soldier or a building alike. Both the condition and the human
// bit have to change. For a leader this alone does not settle his fate: the writer may still bring
// him back as routed or escaped.
void Kill(CAIArtefact* a) {
    a->SetCondition(ARTEFACT_DEAD);
    a->state &= ~kArtefactHumanBit;
}

// A battle's AI world as the set-up leaves it, on a flat map round a known
// centre; the test builds the sides.
class AiResults : public ::testing::Test {
protected:
    // The test's own kernel of 8 MB becomes the global one before the body runs, so the set-up
    // calls below work on it. The seed is fixed, which makes the chances in the results come out
    // the same in every run.
    AiResults() : kernel(1u << 23, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        boot_RegisterAll();
        ai3DFake_Reset();
        aiRoot_Create(kAIRootDefaultSize);
        ai_Reset();
        ai_SetGameType(AI_GAME_SINGLE);
        ai_SetDrama(DRAMA_BATTLE);
        aiAgents_Init();
        aiWorld_Init();
        aiVehicle_Init();
        aiOrdnance_Init();
        aiModel_ForgetModels();
        aiMap_Init();
        ai3DGround_InstallFlat(0.0f);
        aiMap_BuildGrid(12000.0f, 34000.0f);
        worldClock_Reset();
        rand_Seed(gBattleRandom, 5);
    }
    // The writer takes the AI world down itself, so after most tests only the last three steps
    // apply. The former kernel is put back here because the member kernel is destroyed right after
    // this body.
    ~AiResults() override {
        if (aiRoot_Exists()) {  // a test that stopped before the writer ran
            aiMap_End();
            aiWorld_Uninit();
            ai_End();
            aiPolicy_FreeLoadedRecords();
            aiRoot_Destroy();
        }
        gameFile_Reset();
        ai3DFake_Leave();
        kernel_SetGlobal(previous);
    }

    // File ids such as 11 differ from the player's index, which is what a clan is tied to. The
    // results must come back with the file id, so a mix-up of the two would show.
    static CAIPlayer* Player(int32_t id, int32_t control, const char* name) {
        CAIPlayer* p = static_cast<CAIPlayer*>(aiClass_CreateByName("CPlayer"));
        p->SetControl(control);
        p->SetName(name);
        p->reserved = id;  // where the set-up keeps a player's file id
        return p;
    }
    // The clan id is for the file. Armies, leaders and captors refer to the clan by tableIndex
    // instead.
    static CClan* Clan(const CAIPlayer* p, int32_t id, const char* name) {
        CClan* c = new CClan();
        c->clanId = id;
        c->SetName(name);
        c->SetPlayer(p->index);
        return c;
    }
    static CArmy* Army(const CClan* c, int32_t id) {
        CArmy* a = new CArmy();
        a->armyId = id;
        a->SetClan(int32_t(c->tableIndex));
        return a;
    }
    // Each soldier joins the unit by its table index; a count of 1 or more gives the unit
    // survivors to write.
    static CUnit* Unit(const CArmy* a, int32_t slot, int soldiers) {
        CUnit* u = new CUnit();
        u->SetArmy(int32_t(a->tableIndex));
        u->SetSlot(slot);
        for (int i = 0; i < soldiers; ++i) {
            CSoldier* s = new CSoldier();
            s->SetUnit(int32_t(u->tableIndex));
        }
        return u;
    }
    // The clan is copied from the army, so the army must have its clan first, as Army() sees to.
    static CLeader* Leader(const CArmy* a, int32_t id, const char* name) {
        CLeader* l = new CLeader();
        l->leaderId = id;
        l->SetName(name);
        l->SetClan(a->clan);
        l->SetArmy(int32_t(a->tableIndex));
        return l;
    }
    static CAIObject* Make(const char* className) { return aiClass_CreateByName(className); }

    // A player who is neither side of the fight: keeps a battle of three
    // sides, so that no leader escapes by chance.
    static void ThirdSide() { Player(9, AI_CONTROL_COMPUTER, "Onlooker"); }

    // The order of the members matters: initialisers run in order of declaration, and previous is
    // set by a call that takes the address of kernel.
    TempDataDir dir;
    CKernel kernel;
    CKernel* previous;
};

// The user has 5 + 25 + 1 = 31 soldiers in two armies and no leader, and none of them comes back.
// The single unit left in the file is the computer's four.
TEST_F(AiResults, AnAbandonedBattleWithoutLeadersLosesEveryHumanSoldier) {
    CAIPlayer* user = Player(11, AI_CONTROL_LOCAL, "User");
    CAIPlayer* computer = Player(22, AI_CONTROL_COMPUTER, "Computer");
    CAIPlayer* beaten = Player(33, AI_CONTROL_COMPUTER, "Beaten");
    CArmy* own = Army(Clan(user, 1, "Own"), 100);
    Unit(own, 0, 5);
    Unit(own, 3, 25);
    // Clan 0 of the world is the first one created, the user's own, so this is a second army on
    // the same side.
    CArmy* second = Army(aiWorld_GetClan(0), 101);
    Unit(second, 9, 1);
    Unit(Army(Clan(computer, 2, "Theirs"), 200), 0, 4);
    Clan(beaten, 3, "Gone");
    beaten->outcome = AI_OUTCOME_LOST;
    ai_SetGameResult(-2, 0);

    aiSetup_WriteResults();

    const ResultsFile r = ReadResults();
    ASSERT_EQ(r.units.size(), 1u);
    EXPECT_EQ(r.units[0].army, 200);
    EXPECT_EQ(r.units[0].soldiers, 4);
    ASSERT_EQ(r.players.size(), 3u);
    EXPECT_STREQ(r.players[0].name, "User");
    EXPECT_EQ(r.players[0].id, 11);
    EXPECT_EQ(r.players[0].control, CONTROL_HUMAN);
    EXPECT_EQ(r.players[0].outcome, OUTCOME_LOST);
    // The user's loss makes the undecided computer player the winner.
    EXPECT_EQ(r.players[1].outcome, OUTCOME_WON);
    EXPECT_EQ(r.players[2].outcome, OUTCOME_LOST);  // decided before, stays
    EXPECT_EQ(aiRoot_Exists(), 0);
}

// Covers all three kinds of control, with the players made in another order than usual. A local
// player is written as a human one.
TEST_F(AiResults, EachPlayersControlIsWrittenBack) {
    Player(11, AI_CONTROL_REMOTE, "Far");
    Player(22, AI_CONTROL_LOCAL, "Near");
    Player(33, AI_CONTROL_COMPUTER, "Computer");
    ai_SetGameResult(-2, 0);
    aiSetup_WriteResults();
    const ResultsFile r = ReadResults();
    ASSERT_EQ(r.players.size(), 3u);
    EXPECT_EQ(r.players[0].control, CONTROL_REMOTE);
    EXPECT_EQ(r.players[1].control, CONTROL_HUMAN);
    EXPECT_EQ(r.players[2].control, CONTROL_COMPUTER);
}

// Calls the marking step directly, because the full writer would destroy the AI world and leave no
// rosters to look at.
TEST_F(AiResults, AnAbandoningLeaderCostsSoldiersByHisThirdAbility) {
    CAIPlayer* user = Player(11, AI_CONTROL_LOCAL, "User");
    CClan* own = Clan(user, 1, "Own");
    CArmy* enemy = Army(Clan(Player(22, AI_CONTROL_COMPUTER, "Computer"), 2, "Theirs"), 200);
    Unit(enemy, 0, 10);
    ThirdSide();
    // Each leader commands one army of one unit of 10.  A draw above his
    // third ability kills him: 1.0 always lives, 0.0 always dies, and for
    // 0.5 the battle's generator is pinned to a third draw below it.
    struct Case {
        float third;
        int32_t survivors;
        bool leaderLives;
    } cases[] = {{1.0f, 0, true}, {0.0f, 10, false}, {0.5f, 5, true}};
    // The soldiers lost are the third ability times the unit's size: 1.0 costs all 10, 0.5 costs 5
    // and 0.0 none, so that leader dies with his men unharmed.
    std::vector<CArmy*> armies;
    std::vector<CLeader*> leaders;
    for (size_t i = 0; i < std::size(cases); ++i) {
        armies.push_back(Army(own, int32_t(100 + i)));
        Unit(armies.back(), 2, 10);
        leaders.push_back(Leader(armies.back(), int32_t(i), "L"));
        leaders.back()->stats[2] = cases[i].third;
    }
    // The search uses a generator state of its own and then seeds the battle's generator with the
    // seed it found. The leaders draw in order, one each. The first draw may be anything, since
    // nothing exceeds 1.0. The second must be above 0.0 to kill, and the third below 0.5 to spare.
    int32_t probe[kRandStateWords];
    for (int32_t seed = 1;; ++seed) {
        rand_Seed(probe, seed);
        rand_Float(probe, 1.0f);
        if (rand_Float(probe, 1.0f) > 0.0f && rand_Float(probe, 1.0f) < 0.5f) {
            rand_Seed(gBattleRandom, seed);
            break;
        }
    }
    // The flag and the census come after the last unit is built and before the losses, so that the
    // counts cover every soldier made above.
    gAiWorldChanged = 1;
    aiWorld_Census();

    aiResults_MarkAbandonLosses();

    for (size_t i = 0; i < std::size(cases); ++i) {
        // The index is the slot given to Unit(), not the order of creation.
        const CUnit* u = armies[i]->units[2];
        ASSERT_NE(u, nullptr);
        EXPECT_EQ(int32_t(u->livingCount), cases[i].survivors) << cases[i].third;
        EXPECT_EQ(leaders[i]->Condition() == ARTEFACT_ALIVE, cases[i].leaderLives) << cases[i].third;
        // The first of the roster fall.
        for (int k = 0; k < 10; ++k)
            EXPECT_EQ(u->roster[k]->Condition() == ARTEFACT_DEAD, k < 10 - cases[i].survivors) << k;
    }
    EXPECT_EQ(enemy->units[0]->livingCount, 10u);  // only the abandoning side loses
    EXPECT_EQ(user->outcome, AI_OUTCOME_LOST);
}

// Two leaders die on paper. One carries the mark of having left the battle and is written whole;
// the other is not marked and is reduced to a name.
TEST_F(AiResults, ALeaderWhoRoutedOffTheFieldIsWrittenAliveWithHisValuesAndEquipment) {
    CAIPlayer* user = Player(11, AI_CONTROL_LOCAL, "User");
    Player(22, AI_CONTROL_COMPUTER, "Computer");
    ThirdSide();
    CClan* own = Clan(user, 7, "Own");
    CArmy* a = Army(own, 100);
    Unit(a, 0, 3);
    CLeader* routed = Leader(a, 41, "Fergus mac Roich");
    routed->blockValue = 0.7f;
    const float stats[5] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    memcpy(routed->stats, stats, sizeof stats);
    // These four go into the tuning words in another order, and one of them is turned round: rank
    // becomes word 0, 1 - tuneB word 1 (1 - 0.25 = 0.75), tuneC word 2 and tuneA word 3.
    routed->rank = 0.6f, routed->tuneA = 0.9f, routed->tuneB = 0.25f, routed->tuneC = 0.8f;
    // The equipment is made from the class that belongs to a file code, so the block must give
    // back the same codes: 3, 4 and 2.
    routed->Equip(Make(aiSetup_OffenceClassName(3)));
    routed->Equip(Make(aiSetup_DefenceClassName(4)));
    routed->Equip(Make(aiSetup_ArmourClassName(2)));
    routed->stores[5] = 12;
    // This mark, set besides the dead condition, is what separates a rout from a death.
    routed->humanFlags |= HUMAN_LEFT_BATTLE;
    Kill(routed);
    // High values do not help him: with a third side on the field there is no chance of escape.
    CLeader* fallen = Leader(Army(own, 101), 42, "Dead");
    fallen->stats[0] = 0.9f;
    fallen->blockValue = 0.5f;
    Kill(fallen);

    aiSetup_WriteResults();

    const ResultsFile r = ReadResults();
    ASSERT_EQ(r.leaders.size(), 2u);
    const LeaderBlock& l = r.leaders[0];
    EXPECT_EQ(l.id, 41);
    EXPECT_STREQ(l.name, "Fergus mac Roich");
    EXPECT_EQ(l.clan, 7);
    EXPECT_EQ(l.holder, 7);
    EXPECT_EQ(l.value, 0.7f);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(l.abilities[k], stats[k]) << k;
    EXPECT_EQ(l.tuning[0], 0.6f);
    EXPECT_EQ(l.tuning[1], 0.75f);
    EXPECT_EQ(l.tuning[2], 0.8f);
    EXPECT_EQ(l.tuning[3], 0.9f);
    EXPECT_EQ(l.offence, 3);
    EXPECT_EQ(l.defence, 4);
    EXPECT_EQ(l.armour, 2);
    EXPECT_EQ(l.mounted, 0);
    // The dead one keeps only his id and name.
    LeaderBlock dead{};
    dead.id = 42;
    strcpy(dead.name, "Dead");
    dead.clan = dead.holder = -1;
    // Compares every byte, so the value, abilities and equipment must all be 0, and so must the
    // rest of the name field behind its end. A new field that is kept for the dead would fail
    // here.
    EXPECT_EQ(memcmp(&r.leaders[1], &dead, sizeof dead), 0);
    // The routed leader brought his goods to his army's clan.
    ASSERT_EQ(r.clans.size(), 1u);
    EXPECT_EQ(r.clans[0].goods[5], 12);
    // Both armies are written, the one without any unit included, and the army names its leader by
    // file id.
    ASSERT_EQ(r.armies.size(), 2u);
    EXPECT_EQ(r.armies[0].leader, 41);
    EXPECT_EQ(r.armies[0].clan, 7);
}

// With just two players the chance of escape is open. Both leaders are dead and neither is marked
// as having left, so the first ability alone decides.
TEST_F(AiResults, InATwoSidedBattleALeaderEscapesByHisFirstAbility) {
    CAIPlayer* user = Player(11, AI_CONTROL_LOCAL, "User");
    Player(22, AI_CONTROL_COMPUTER, "Computer");
    CArmy* a = Army(Clan(user, 1, "Own"), 100);
    Unit(a, 0, 2);
    // A draw in [0, 2) below first ability + 0.5: 1.5 always, -0.5 never.
    CLeader* sure = Leader(a, 1, "Sure");
    sure->stats[0] = 1.5f;
    Kill(sure);
    CLeader* never = Leader(Army(aiWorld_GetClan(0), 101), 2, "Never");
    never->stats[0] = -0.5f;
    Kill(never);

    aiSetup_WriteResults();

    const ResultsFile r = ReadResults();
    ASSERT_EQ(r.leaders.size(), 2u);
    EXPECT_EQ(r.leaders[0].clan, 1);  // alive
    EXPECT_EQ(r.leaders[1].clan, -1);  // dead
}

// Two captives end up with the same holder for opposite reasons: one stays with clan 2 because it
// won, the other returns to clan 2 because his captors lost.
TEST_F(AiResults, APrisonerStaysOneOnlyWhenHisCaptorsWon) {
    CAIPlayer* user = Player(11, AI_CONTROL_LOCAL, "User");
    CAIPlayer* computer = Player(22, AI_CONTROL_COMPUTER, "Computer");
    ThirdSide();
    CClan* own = Clan(user, 1, "Own");
    CClan* theirs = Clan(computer, 2, "Theirs");
    CArmy* a = Army(own, 100);
    Unit(a, 0, 2);
    CLeader* held = Leader(a, 5, "Held");
    // spare2 holds the captor clan's table index, while the file gives that clan's id.
    held->spare2 = int32_t(theirs->tableIndex);
    held->stores[0] = 3;
    CLeader* freed = Leader(Army(theirs, 200), 6, "Freed");
    freed->spare2 = int32_t(own->tableIndex);
    freed->stores[0] = 4;
    computer->outcome = AI_OUTCOME_WON;
    user->outcome = AI_OUTCOME_LOST;

    aiSetup_WriteResults();

    const ResultsFile r = ReadResults();
    ASSERT_EQ(r.leaders.size(), 2u);
    EXPECT_EQ(r.leaders[0].holder, 2);
    EXPECT_EQ(r.leaders[1].holder, 2);  // his own clan: the captors lost
    // Goods go with the prisoner to his captors, and with the freed home.
    EXPECT_EQ(r.clans[0].goods[0], 0);
    // The 3 of the prisoner and the 4 of the freed leader both reach clan 2, which makes 7.
    EXPECT_EQ(r.clans[1].goods[0], 7);
}

// Goods 2 start at 100 in the clan's store. One living soldier adds 6, and the thousands on the
// dead are lost, so 106 comes back.
TEST_F(AiResults, UnitsWithSurvivorsAreWrittenAndTheDeadTakeNoGoodsHome) {
    CAIPlayer* user = Player(11, AI_CONTROL_LOCAL, "User");
    Player(22, AI_CONTROL_COMPUTER, "Computer");
    ThirdSide();
    CClan* own = Clan(user, 1, "Own");
    own->positiveCounts[2] = 100;
    CArmy* a = Army(own, 100);
    CUnit* wiped = Unit(a, 0, 3);
    CUnit* kept = Unit(a, 4, 5);
    // The file's codes are turned into class ids here, and the writer has to turn them back into
    // 16 and 1. An armour class of 0 stands for no armour.
    kept->offenceClass = int32_t(aiSetup_OffenceClassId(16));
    kept->defenceClass = int32_t(aiSetup_DefenceClassId(1));
    kept->armourClass = 0;
    kept->flags = 1;
    const float tuning[4] = {0.5f, 0.125f, 0.25f, 0.75f};
    memcpy(kept->tuning, tuning, sizeof tuning);
    // The loop below runs to rosterCount and picks soldiers by roster place, so the census has to
    // come first.
    gAiWorldChanged = 1;
    aiWorld_Census();
    for (uint32_t k = 0; k < wiped->rosterCount; ++k) {
        wiped->roster[k]->stores[2] = 1000;
        Kill(wiped->roster[k]);
    }
    // One of five falls, which leaves the 4 soldiers expected in the block. The unit in slot 0 has
    // lost all three and is not written at all.
    Kill(kept->roster[1]);
    kept->roster[1]->stores[2] = 1000;
    kept->roster[0]->stores[2] = 6;
    kept->roster[4]->stores[49] = 2;

    aiSetup_WriteResults();

    const ResultsFile r = ReadResults();
    ASSERT_EQ(r.units.size(), 1u);
    const UnitBlock& u = r.units[0];
    EXPECT_EQ(u.army, 100);
    EXPECT_EQ(u.slot, 4);
    EXPECT_EQ(u.soldiers, 4);
    EXPECT_EQ(u.offence, 16);
    EXPECT_EQ(u.defence, 1);
    EXPECT_EQ(u.armour, 0);
    EXPECT_EQ(u.mounted, 1);
    EXPECT_EQ(u.tuning[0], 0.5f);
    // The second tuning word is written as one minus its value, 1 - 0.125 = 0.875. The other three
    // go out unchanged.
    EXPECT_EQ(u.tuning[1], 0.875f);
    EXPECT_EQ(u.tuning[2], 0.25f);
    EXPECT_EQ(u.tuning[3], 0.75f);
    EXPECT_EQ(u.kind, 0);
    EXPECT_EQ(r.clans[0].goods[2], 106);
    EXPECT_EQ(r.clans[0].goods[49], 2);
}

TEST_F(AiResults, BuildingsAndVehiclesAreWrittenWithTheirStateAndCarryTheirGoodsHome) {
    CAIPlayer* user = Player(11, AI_CONTROL_LOCAL, "User");
    Player(22, AI_CONTROL_COMPUTER, "Computer");
    ThirdSide();
    CClan* own = Clan(user, 1, "Own");
    CArmy* a = Army(own, 100);
    Unit(a, 0, 1);
    struct Case {
        float base, health;
        int32_t built;
        float damage;
    } cases[] = {{-0.25f, 50.0f, 0, 0.75f}, {-1.0f, 50.0f, 0, 0.0f}, {0.0f, 30.0f, 1, 0.4f}, {2.0f, 0.0f, 1, 1.0f}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        CAIBuilding* b = new CAIBuilding();
        b->buildingId = int32_t(500 + i);
        b->baseValue = cases[i].base;
        b->health = cases[i].health;
        // The building's y is the ground's second axis and comes back as the block's z.
        b->x = 10.5f + float(i), b->y = 20.25f;
        b->facing = 1024;
        b->SetClan(int32_t(own->tableIndex));
        b->storeCounts[3] = 1;
    }
    // Index 3 is the fourth building made above. It is still written like the others, but only
    // three of the four units of goods 3 reach the clan.
    Kill(aiModel_Get(3));  // a fallen building takes nothing home
    // Has a clan but no army, so its army and slot are written as -1 while its goods still find
    // their way home.
    CAIVehicle* loose = new CAIVehicle();
    loose->vehicleId = 61;
    loose->type = VEHICLE_CATAPULT;
    loose->counts[7] = 9;
    loose->SetClan(int32_t(own->tableIndex));
    CAIVehicle* ranked = new CAIVehicle();
    ranked->vehicleId = 62;
    ranked->type = VEHICLE_RAM;
    ranked->SetArmy(int32_t(a->tableIndex));
    ranked->SetSlot(6);

    aiSetup_WriteResults();

    const ResultsFile r = ReadResults();
    ASSERT_EQ(r.buildings.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const BuildingBlock& b = r.buildings[i];
        EXPECT_EQ(b.id, int32_t(500 + i));
        EXPECT_EQ(b.kind, 12);
        EXPECT_EQ(b.built, cases[i].built) << i;
        EXPECT_FLOAT_EQ(b.damage, cases[i].damage) << i;
        EXPECT_EQ(b.x, 10.5f + float(i));
        EXPECT_EQ(b.z, 20.25f);
        EXPECT_EQ(b.heading, 1024);
        EXPECT_EQ(b.goods[3], 0);
    }
    ASSERT_EQ(r.vehicles.size(), 2u);
    EXPECT_EQ(r.vehicles[0].id, 61);
    EXPECT_EQ(r.vehicles[0].type, VEHICLE_CATAPULT);
    EXPECT_EQ(r.vehicles[0].army, -1);
    EXPECT_EQ(r.vehicles[0].slot, -1);
    // The vehicle's block still lists its 9 although the clan receives them as well; the
    // buildings' blocks show 0 for the goods they gave up.
    EXPECT_EQ(r.vehicles[0].goods[7], 9);
    EXPECT_EQ(r.vehicles[1].army, 100);
    EXPECT_EQ(r.vehicles[1].slot, 6);
    EXPECT_EQ(r.clans[0].goods[3], 3);
    EXPECT_EQ(r.clans[0].goods[7], 9);
}

TEST_F(AiResults, TheFileCarriesTheBattleAndTheAiWorldGoesAfterwards) {
    aiPolicy_CreateFile(kPolicyBattleSeed);
    CAIPlayer* user = Player(11, AI_CONTROL_LOCAL, "User");
    CClan* own = Clan(user, 1, "Own");
    // SetId is called on top of the clanId set by the helper, here and for the second clan, and
    // the policy count below must then be 2. The onlooker has no clan and adds nothing.
    own->SetId(1);
    Unit(Army(own, 100), 0, 1);
    Clan(Player(22, AI_CONTROL_COMPUTER, "Computer"), 2, "Theirs")->SetId(2);
    ThirdSide();
    worldClock_SetTime(14, 37);
    worldClock_SetDate(3, 9, 1314);
    ASSERT_EQ(aiPolicy_LoadedCount(), 2);

    aiSetup_WriteResults();

    EXPECT_EQ(aiRoot_Exists(), 0);
    // The writer must also free the loaded policy records, not just the AI root.
    EXPECT_EQ(aiPolicy_LoadedCount(), 0);
    const ResultsFile r = ReadResults();
    ASSERT_EQ(r.scripts.size(), 1u);
    EXPECT_STREQ(r.scripts[0].name, "AIDefs");
    ASSERT_EQ(r.games.size(), 1u);
    EXPECT_EQ(r.games[0].gameType, GAME_SINGLE);
    EXPECT_EQ(r.games[0].drama, DRAMA_BATTLE);
    ASSERT_EQ(r.worlds.size(), 1u);
    EXPECT_EQ(r.worlds[0].hours, 14);
    EXPECT_EQ(r.worlds[0].minutes, 37);
    EXPECT_EQ(r.worlds[0].day, 3);
    EXPECT_EQ(r.worlds[0].month, 9);
    EXPECT_EQ(r.worlds[0].year, 1314);
    EXPECT_EQ(r.worlds[0].weatherAngle, 0.0f);
    ASSERT_EQ(r.maps.size(), 1u);
    // The grid was built round 12000, 34000 in ground units, and the file counts in thousands.
    EXPECT_FLOAT_EQ(r.maps[0].centreX, 12.0f);
    EXPECT_FLOAT_EQ(r.maps[0].centreZ, 34.0f);
    EXPECT_EQ(r.maps[0].cellFlag, 1);
    EXPECT_EQ(r.maps[0].baseBlock, 1);
    ASSERT_EQ(r.clans.size(), 2u);
    EXPECT_STREQ(r.clans[1].name, "Theirs");
    EXPECT_EQ(r.clans[1].id, 2);
    // The clan names its player by file id, 22, and not by the player's index.
    EXPECT_EQ(r.clans[1].player, 22);
    // The phases are traced in order.
    std::vector<std::string> phases;
    // Keeps what follows the 8 characters of "Output: " and passes over every other line of the
    // trace. The list must match in full, so a new phase in the writer needs an entry here.
    for (const std::string& line : dir.TraceLines())
        if (line.find("Output: ") != std::string::npos) phases.push_back(line.substr(line.find("Output: ") + 8));
    const std::vector<std::string> expected = {"Script",  "Game",  "World", "Map",      "Players",  "Clans",
                                               "Leaders", "Armies", "Units", "Vehicles", "Buildings"};
    EXPECT_EQ(phases, expected);
}

}  // namespace
