// State 8 on the default data set, headless, with the clock and the keys
// driven by the test and a recording GL: when it ticks and when it draws,
// the abort keys and the options' ABANDON FIELD, where it goes back to, and what it leaves
// behind (the set-up file it fought, "Results", the outcome movie).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_world.h"
#include "battle/battle_commands.h"
#include "battle/battle_ui_select.h"
#include "battle/battle_ui_tools.h"
#include "battle/battle_description.h"
#include "platform/media/movie.h"
#include "battle/battle_state.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_popup.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "platform/host/headless.h"
#include "platform/host/keys.h"
#include "tools/tests/built_data.h"

namespace {

class BattleState : public BuiltDataTest {
protected:
    void SetUp() override {
        BuiltDataTest::SetUp();
        mPrevious = kernel_SetGlobal(&mKernel);
        boot_RegisterAll();
        ASSERT_EQ(display_StartHeadless(800, 600), 1);
        dad_Init();
        dad_OpenArchive();
        boot_Startup();
        glFake_Install();
        hostHeadless_SetClock(0);
        std::memset(keyState, 0, sizeof keyState);
        gVidlocks.mQueued = 0;
        movie_SetPath(kIntroMoviePath);
        std::filesystem::remove("results");
    }
    void TearDown() override {
        std::memset(keyState, 0, sizeof keyState);
        gameFile_Reset();
        gl_UseLibrary();
        dad_CloseArchive();
        host_Shutdown();
        kernel_SetGlobal(mPrevious);
    }

    // Enters state 8 from `from` at clock 0, as the kernel loop would.
    void Start(int from) {
        mKernel.SetState(from);
        mKernel.SetState(STATE_BATTLE);
        At(0);
        battle_Startup();
    }
    // A battle written from a description as `battle make` reads one, left
    // open as the strategic game leaves the file it hands over, and started.
    void StartDescribed(const char* text, size_t length) {
        BattleDescription d;
        std::string error;
        ASSERT_TRUE(battleDesc_Parse(text, length, &d, &error)) << error;
        gameFile_OpenWrite("Dummy", "Handed over");
        battleDesc_WriteBlocks(d);
        Start(STATE_STRATEGIC);
    }
    void At(uint32_t ms) {
        hostHeadless_SetClock(ms);
        mKernel.UpdateTimes();
    }
    static int Frames() { return glFake_Count("SwapBuffers"); }
    // Passes until the battle asks to leave; how many it took (or the cap).
    int PassesToLeave(int cap, uint32_t msPerPass) {
        for (int i = 1; i <= cap; ++i) {
            At(uint32_t(mKernel.TimeInState()) + msPerPass);
            battle_FrameStep();
            if (mKernel.State() != STATE_BATTLE) return i;
        }
        return cap + 1;
    }
    // The local human, made here when the set-up made none.
    static CAIPlayer* Human() {
        if (!ai_HumanPlayer()) {
            CAIPlayer* player = new CAIPlayer();
            player->SetControl(CONTROL_HUMAN);
        }
        return ai_HumanPlayer();
    }

    CKernel mKernel{32u << 20, kKernelAnyBase};
    CKernel* mPrevious = nullptr;
};

TEST_F(BattleState, APassTenSecondsLateRunsFiftyTicksThenAFrameThenTicksOn) {
    Start(STATE_STRATEGIC);
    const uint32_t tick0 = ai_kernel.tick;
    glFake_ClearCalls();
    At(10000);
    for (uint32_t i = 1; i <= 50; ++i) {
        battle_FrameStep();
        ASSERT_EQ(battle_TickRun(), i);
    }
    EXPECT_EQ(ai_kernel.tick - tick0, 50u);
    EXPECT_EQ(Frames(), 0);
    battle_FrameStep();  // the run is full: a frame, though ticks are due
    EXPECT_EQ(battle_TickRun(), 0u);
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(battle_LastRenderTime(), 9900u);
    battle_FrameStep();
    EXPECT_EQ(ai_kernel.tick - tick0, 51u);
    EXPECT_EQ(battle_TickRun(), 1u);
    battle_Shutdown();
}

TEST_F(BattleState, NoFrameInTheFirstHundredMillisecondsButTicksWhenDue) {
    Start(STATE_STRATEGIC);
    const uint32_t tick0 = ai_kernel.tick;
    glFake_ClearCalls();
    for (uint32_t ms : {0u, 0u, 30u, 60u, 60u, 99u}) {
        At(ms);
        battle_FrameStep();
    }
    EXPECT_EQ(ai_kernel.tick - tick0, 2u);  // due at 0 and at 50
    EXPECT_EQ(Frames(), 0);
    EXPECT_EQ(battle_LastRenderTime(), 0u);
    At(140);
    battle_FrameStep();  // the tick due at 100
    battle_FrameStep();
    EXPECT_EQ(ai_kernel.tick - tick0, 3u);
    EXPECT_EQ(Frames(), 1);
    EXPECT_EQ(battle_LastRenderTime(), 40u);
    battle_Shutdown();
}

TEST_F(BattleState, ABattleGoesBackToTheStrategicGameOrTheFrontEndsResults) {
    const struct {
        int from, back;
    } cases[] = {{STATE_STRATEGIC, STATE_STRATEGIC}, {STATE_FRONTEND, STATE_FRONTEND_RESULTS},
                 {STATE_FRONTEND_RESULTS, STATE_FRONTEND_RESULTS}, {STATE_NONE, STATE_FRONTEND_RESULTS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        Start(c.from);
        EXPECT_EQ(battle_ReturnState(), c.from);
        // Left Ctrl and X abandon the field at once.
        keyState[KEY_LCONTROL] = keyState[KEY_X] = 0x80;
        EXPECT_EQ(PassesToLeave(1, 50), 1);
        EXPECT_EQ(mKernel.State(), c.back);
        std::memset(keyState, 0, sizeof keyState);
        battle_Shutdown();
    }
}

TEST_F(BattleState, AbortKeysLeaveAResultAlreadySetAlone) {
    // Ctrl + X + Space makes the undecided human the winner.
    Start(STATE_STRATEGIC);
    CAIPlayer* human = Human();
    ASSERT_NE(human, nullptr);
    keyState[KEY_LCONTROL] = keyState[KEY_X] = keyState[KEY_SPACE] = 0x80;
    At(10);
    battle_FrameStep();
    EXPECT_EQ(human->outcome, AI_OUTCOME_WON);
    EXPECT_EQ(ai_kernel.gameResult, 1);
    // Once it is counting down, neither Ctrl + X + Space on a human with a
    // status nor Ctrl + X alone changes it.
    keyState[KEY_SPACE] = 0;
    battle_FrameStep();
    EXPECT_EQ(ai_kernel.gameResult, 1);
    EXPECT_EQ(human->outcome, AI_OUTCOME_WON);
    EXPECT_EQ(mKernel.State(), STATE_BATTLE);
    std::memset(keyState, 0, sizeof keyState);
    // The win's countdown runs out in ticks, then the battle leaves.
    EXPECT_LT(PassesToLeave(2000, 25), 2000);
    EXPECT_EQ(ai_GetGameResult(), 1);
    battle_Shutdown();
    // The outcome table's movie goes to the program's movie queue, which
    // plays it when the state is left, as the front end's movies play.
    const int32_t movie = battle_OutcomeMovie(ai_kernel.dramaType, AI_OUTCOME_WON);
    EXPECT_EQ(gVidlocks.mQueued, movie != 0 ? 1 : 0);
    if (movie != 0 && movie_PathOfCode(movie)) {
        EXPECT_STREQ(gMoviePath, movie_PathOfCode(movie));
    }
}

TEST_F(BattleState, EscapeOpensTheOptionsWhoseAbandonFieldEndsTheBattleTwentyTicksLater) {
    Start(STATE_STRATEGIC);
    At(200);
    while (battle_TickRun() != 0 || battle_LastRenderTime() == 0) battle_FrameStep();  // caught up
    keyState[KEY_ESCAPE] = 0x80;
    int passes = 0;
    while (gBattleUi.popupMode != POPUP_OPTIONS && passes++ < 10) battle_FrameStep();  // the next frame sees the key
    keyState[KEY_ESCAPE] = 0;
    ASSERT_EQ(gBattleUi.popupMode, POPUP_OPTIONS);
    EXPECT_EQ(ai_kernel.gameResult, 0);  // opening the options decides nothing
    // What ABANDON FIELD asks (its click is the popup's own test): the
    // battle goes on twenty ticks, then the state is left.
    ai_SetGameResult(-2, 20);
    const uint32_t tick0 = ai_kernel.tick;
    EXPECT_EQ(ai_kernel.gameResult, -2);
    EXPECT_EQ(ai_GetGameResult(), 0);
    EXPECT_EQ(mKernel.State(), STATE_BATTLE);
    EXPECT_LT(PassesToLeave(200, 50), 200);
    EXPECT_EQ(ai_GetGameResult(), -2);
    EXPECT_EQ(ai_kernel.tick - tick0, 20u);
    battle_Shutdown();
}

TEST_F(BattleState, WithoutAHandedOverFileTheDefaultTestBattleIsFoughtAndResultsWritten) {
    // No keyboard to answer the test battles' menu: its default is fought.
    Start(STATE_STRATEGIC);
    gameFile_OpenRead("Dummy");
    std::vector<std::string> players;
    PlayerBlock player;
    while (block_Find(&player)) players.push_back(player.name);
    gameFile_Close();
    EXPECT_EQ(players, (std::vector<std::string>{"Human", "Computer"}));
    EXPECT_EQ(ai_GetDrama(), DRAMA_PASTORAL);
    keyState[KEY_LCONTROL] = keyState[KEY_X] = 0x80;
    EXPECT_EQ(PassesToLeave(1, 50), 1);
    battle_Shutdown();
    EXPECT_TRUE(std::filesystem::exists("results"));
    EXPECT_EQ(gVidlocks.mQueued, 0);  // a pastoral battle has none
}

TEST_F(BattleState, AHandedOverFileIsFoughtAsItIs) {
    const char text[] =
        "drama covert\ncentre 136 247\n"
        "side A human\nclan \"McA\"\narmy 136 246.9\nsoldiers 3 dagger none none\n"
        "side B computer\nclan \"McB\"\narmy 136 247.1\nsoldiers 3 club none none\n";
    ASSERT_NO_FATAL_FAILURE(StartDescribed(text, sizeof text - 1));
    EXPECT_EQ(ai_GetDrama(), DRAMA_COVERT);
    keyState[KEY_LCONTROL] = keyState[KEY_X] = 0x80;
    EXPECT_EQ(PassesToLeave(1, 50), 1);
    battle_Shutdown();
    EXPECT_EQ(gVidlocks.mQueued, 0);  // a covert battle not won has none
}

// The largest battle the tables take, its armies standing among the
// houses of a village of 94: every soldier, villager and leader is set
// down outside every house's walls (a quarter of them began inside, out of
// reach of every blow, and every arrow at them struck the wall).
TEST_F(BattleState, InALargeVillageNobodyBeginsInsideAHouse) {
    const char text[] =
        "drama battle\ncentre 136 247\nsite village 200 94 owner 1\n"
        "side User human\nclan \"McHuman\"\narmy 135.906 246.984\n"
        "soldiers 104 claymore targe leather\nsoldiers 52 longspear none leather\n"
        "soldiers 52 crossbow none chainmail\nleader \"Fergus\" claymore targe chainmail\n"
        "side Computer computer\nclan \"McComputerControlled\"\narmy 136.094 247.016\n"
        "soldiers 104 broadsword targetshield leather\nsoldiers 52 shortaxe targe none\n"
        "soldiers 52 longbow none leather\nleader \"Donald\" claymore targe chainmail\n";
    ASSERT_NO_FATAL_FAILURE(StartDescribed(text, sizeof text - 1));
    int houses = 0;
    for (int i = 0; i < aiModel_Count(); ++i)
        if (CAIModel* m = aiModel_Get(i); m && m->IsKindOf(CAIBuilding::sClassEntry->id)) ++houses;
    EXPECT_GE(houses, 60);
    std::vector<const CAIHuman*> people;
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i)
        if (const CSoldier* s = aiWorld_GetSoldier(i)) people.push_back(s);
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i)
        if (const CLeader* l = aiWorld_GetLeader(i)) people.push_back(l);
    EXPECT_GE(people.size(), 400u);
    int inside = 0;
    for (const CAIHuman* h : people) {
        const float at[2] = {h->x, h->y};
        if (aiMap_ModelAt(at, 0.0f, nullptr)) ++inside;
    }
    EXPECT_EQ(inside, 0);
    battle_Shutdown();
}

// A soldier unit of the player's own stockade, ordered into one of its
// towers the way the interface orders it (the tower as the target, order
// 9), walks in: the tower's data has a door, so its model can be entered.
// A pastoral battle, so that nobody fights and no drama takes the unit.
TEST_F(BattleState, SoldiersOrderedIntoTheirOwnTowerWalkIn) {
    const char text[] =
        "drama pastoral\ncentre 136 247\nsite stronghold 1 owner 1\n"
        "side A human\nclan \"McA\"\narmy 136 247\nsoldiers 4 dagger none none\n"
        "side B computer\nclan \"McB\"\narmy 139 244\nsoldiers 1 club none none\n";
    ASSERT_NO_FATAL_FAILURE(StartDescribed(text, sizeof text - 1));
    const CAIPlayer* me = ai_HumanPlayer();
    ASSERT_NE(me, nullptr);
    CUnit* unit = nullptr;
    for (int32_t u = 0; u < aiWorld_UnitCount() && !unit; ++u)
        if (CUnit* x = aiWorld_GetUnit(u); x && x->livingCount > 0 && x->living[0]->owner == me->index) unit = x;
    ASSERT_NE(unit, nullptr);
    // The own tower nearest the unit that the order can move into.
    CAIBuilding* tower = nullptr;
    float best = 0.0f;
    int walls = 0;
    for (int i = 0; i < aiModel_Count(); ++i) {
        CAIModel* a = aiModel_Get(i);
        if (!a || !a->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        auto* b = static_cast<CAIBuilding*>(a);
        // A palisade has no door: nobody is ordered into it.
        if (gModelTypes[b->type].style == 5) {
            ++walls;
            EXPECT_EQ(b->vehicleEntry, 0);
        }
        if (!(b->buildingFlags & 0x10) || !b->vehicleEntry || b->clan != unit->clan) continue;
        const float dx = b->x - unit->centreX, dz = b->y - unit->centreZ, d2 = dx * dx + dz * dz;
        if (!tower || d2 < best) tower = b, best = d2;
    }
    ASSERT_NE(tower, nullptr) << "the stockade's towers have doors";
    EXPECT_GT(walls, 0);
    // The interface sees an own building it can move the selection into.
    BattleUiBuilding seen{};
    ASSERT_TRUE(battleUi_ToolWorld()->building(aiRoot_OffsetOf(tower), &seen));
    EXPECT_TRUE(seen.vehicleEntry);
    EXPECT_TRUE(seen.side == UI_SIDE_OWN || seen.side == UI_SIDE_OTHER);
    cmd_SelectUnit(int(unit->tableIndex));
    cmd_ToggleTarget(aiRoot_OffsetOf(tower));
    gPendingOrder = {9, -1.0f, -1.0f, kNoHeading};
    cmd_GiveOrder();
    int inside = 0;
    for (int pass = 0; pass < 4000 && inside == 0; ++pass) {
        At(uint32_t(mKernel.TimeInState()) + 10000);
        battle_FrameStep();
        ASSERT_EQ(mKernel.State(), STATE_BATTLE);
        for (uint32_t k = 0; k < unit->rosterCount; ++k) {
            const CSoldier* s = unit->roster[k];
            if (s && s->IsInside() && s->floor && s->floor->owner == tower) ++inside;
        }
    }
    EXPECT_GT(inside, 0) << "nobody walked into the tower";
    battle_Shutdown();
}

}  // namespace
