// The page after a networked battle: read from its "Results" and the
// battle's account of who left, told as who won and who lost and whose
// machine left or was given up on, with the demo campaign left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/battle_net_end.h"
#include "frontend/fd_demo.h"
#include "frontend/fd_net_result.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "strategy/sim/tests/text_fixture.h"
#include "testsupport/test_env.h"

namespace {

// Everything of the demo campaign a results file could change.
std::string DemoSnapshot() {
    // Flattens the state into one string, so that a single EXPECT_EQ before and after a read
    // covers it all and a failure prints both versions side by side. A field added to the campaign
    // must be added here too, or a change to it goes unnoticed.
    std::string s;
    const fd_CampaignFlags& f = gFdCampaign;
    for (int32_t v : {f.skirmishUnlocked, f.raidLeaderLost, f.skirmishWon, f.skirmishLostWithLeader, f.raidResult,
                      f.skirmishResult, f.pickerEnabled})
        s += std::to_string(v) + ",";
    // The rows run to FD_DEMO_ROWS whatever RowCount says, so a write to a row past the army's
    // count shows as well.
    for (const TCdemo_army& a : gDemoArmies) {
        s += std::string("|") + a.ArmyName() + "/" + a.LeaderName() + ":" + std::to_string(a.RowCount());
        for (int row = 0; row < FD_DEMO_ROWS; ++row)
            s += " " + std::to_string(a.Soldiers(row)) + "." + std::to_string(a.Weapon(row)) + "." +
                 std::to_string(a.Shield(row)) + "." + std::to_string(a.Armour(row));
    }
    // One letter per building: only burnt or not is compared, not the mark's value.
    for (int i = 0; i < FD_VILLAGE_BUILDINGS; ++i) s += gDemoVillage.BurntMark(i) != 0.0f ? "B" : "-";
    return s;
}

// The struct starts zeroed and snprintf cuts a name too long for the field, so the name is
// terminated at any length.
NetDeparture Departure(const char* name, NetDepartureKind kind, bool local) {
    NetDeparture d{};
    snprintf(d.name, sizeof d.name, "%s", name);
    d.kind = kind;
    d.local = local ? 1 : 0;
    return d;
}

// Each test gets its own data directory and kernel, but the text database, the demo campaign and
// the last battle's end are globals, which SetUp fills and TearDown clears in part.
class NetResultPage : public ::testing::Test {
protected:
    void SetUp() override {
        mKernel.SetState(STATE_FRONTEND_RESULTS);
        textDb_Reset();
        // Text 1610 is shown for a side whose name is empty, and 1611 closes the account when the
        // session itself was lost.
        LoadTextDb(MakeTextDb({{1610, "A player"}, {1611, "The network has failed."}}));
        // A campaign under way: the skirmish open, the raid's loot home.
        fd_InitDemoArmies();
        // Values other than a fresh campaign's zeros, so that a read that reset the campaign would
        // show in DemoSnapshot just as one that wrote to it.
        gFdCampaign.skirmishUnlocked = 1;
        gFdCampaign.raidResult = 1;
        gDemoVillage.Burn(3);
    }
    void TearDown() override {
        gameFile_Reset();
        textDb_Reset();
        // An empty end, so that a later test does not find this one's departures.
        battleNet_SetLastEnd(NetBattleEnd{});
        fd_ForgetNetResult();
    }
    // The networked battle's "Results" as the battle writes them: a
    // multiplayer battle drama whose army has no leader, its first side's
    // survivors in army 0, as a demo skirmish's would be.
    static void WriteResults(const std::vector<PlayerBlock>& players) {
        gameFile_OpenWrite("Results", "Results");
        block_Write(GameBlock{GAME_MULTI, DRAMA_BATTLE, {}});
        for (const PlayerBlock& p : players) block_Write(p);
        ArmyBlock army{};
        // No leader is linked to the army; the leader block below likewise has -1 for clan and
        // holder, so nothing in the file ties the two together.
        army.leader = -1;
        block_Write(army);
        LeaderBlock dead{};
        dead.id = 1;
        strcpy(dead.name, "Fallen");
        dead.clan = dead.holder = -1;
        block_Write(dead);
        UnitBlock u{};
        u.slot = 0;
        u.soldiers = 3;
        block_Write(u);
        // The file has to be closed before fd_ReadResults opens it.
        gameFile_Close();
    }
    static PlayerBlock Player(const char* name, int32_t control, int32_t outcome) {
        PlayerBlock p{};
        snprintf(p.name, sizeof p.name, "%s", name);
        p.control = control;
        p.outcome = outcome;
        return p;
    }

    // Members are built in this order and destroyed in reverse: the directory is there before the
    // kernel and outlives it.
    TempDataDir mDir;
    CKernel mKernel{24u << 20, kKernelAnyBase};
    // kernel_SetGlobal hands back the kernel it replaces, kept here for the destructor. This must
    // stand below mKernel, whose address it installs.
    CKernel* mPreviousKernel = kernel_SetGlobal(&mKernel);
    // The destructor's body runs before the members are destroyed, so the global never points at a
    // dead mKernel.
    ~NetResultPage() override { kernel_SetGlobal(mPreviousKernel); }
};

// The cases share one fixture without a new SetUp between them, so each sets the battle's end and
// writes the file anew; a case that changed the demo would fail on its own snapshot.
TEST_F(NetResultPage, TellsWhoWonAndWhoLeftAndLeavesTheDemoAsItWas) {
    const struct Case {
        const char* what;
        int32_t own, other;  // the outcomes of this machine's side, Alba, and of Bruce
        std::vector<NetDeparture> departures;
        int32_t sessionLost;
        const char* outcome;
    } cases[] = {
        {"won", OUTCOME_WON, OUTCOME_LOST, {}, 0, "Victory: your side, Alba, won the battle. Bruce lost."},
        {"lost", OUTCOME_LOST, OUTCOME_WON, {}, 0, "Defeat: your side, Alba, lost the battle. Bruce won."},
        {"the other left",
         OUTCOME_WON,
         OUTCOME_LOST,
         {Departure("Bruce", NET_DEPARTURE_LEFT, false)},
         0,
         "Victory: your side, Alba, won the battle. Bruce lost. Bruce's machine left the battle."},
        {"this machine given up on",
         OUTCOME_LOST,
         OUTCOME_WON,
         {Departure("Alba", NET_DEPARTURE_GIVEN_UP, true)},
         0,
         "Defeat: your side, Alba, lost the battle. Bruce won. This machine sent nothing for 30 seconds, and the "
         "others gave up on it."},
        {"the other given up on",
         OUTCOME_WON,
         OUTCOME_LOST,
         {Departure("Bruce", NET_DEPARTURE_GIVEN_UP, false)},
         0,
         "Victory: your side, Alba, won the battle. Bruce lost. Bruce's machine sent nothing for 30 seconds and was "
         "given up on."},
        {"this machine given up on for lateness",
         OUTCOME_LOST,
         OUTCOME_WON,
         {Departure("Alba", NET_DEPARTURE_LATE, true)},
         0,
         "Defeat: your side, Alba, lost the battle. Bruce won. This machine kept the others waiting 30 seconds in "
         "all within 90 seconds, and they gave up on it."},
        {"the other given up on for lateness",
         OUTCOME_WON,
         OUTCOME_LOST,
         {Departure("Bruce", NET_DEPARTURE_LATE, false)},
         0,
         "Victory: your side, Alba, won the battle. Bruce lost. Bruce's machine kept the others waiting 30 seconds in "
         "all within 90 seconds and was given up on."},
        {"this machine left",
         OUTCOME_LOST,
         OUTCOME_WON,
         {Departure("Alba", NET_DEPARTURE_LEFT, true)},
         0,
         "Defeat: your side, Alba, lost the battle. Bruce won. You left the battle."},
        {"the host lost",
         OUTCOME_WON,
         OUTCOME_LOST,
         {Departure("Bruce", NET_DEPARTURE_LOST, false)},
         0,
         "Victory: your side, Alba, won the battle. Bruce lost. The connection to Bruce's machine was lost."},
        {"the session failed", OUTCOME_UNDECIDED, OUTCOME_UNDECIDED, {}, 1,
         "The battle ended with your side, Alba, undecided. Bruce was left undecided. The network has failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetBattleEnd end{};
        // Copies the departures in order and counts them in the same step; the page tells them in
        // that order.
        for (const NetDeparture& d : c.departures) end.departures[end.count++] = d;
        end.sessionLost = c.sessionLost;
        battleNet_SetLastEnd(end);
        WriteResults({Player("Alba", CONTROL_HUMAN, c.own), Player("Bruce", CONTROL_REMOTE, c.other)});
        // Taken after the file is written and just before it is read, so a difference can only
        // come from fd_ReadResults.
        const std::string before = DemoSnapshot();

        EXPECT_EQ(fd_ReadResults(), FD_RESULTS_NETWORKED);
        EXPECT_EQ(DemoSnapshot(), before);
        EXPECT_EQ(gFdNetResult.shown, 1);
        EXPECT_STREQ(fd_NetResultHeading(), "The networked battle");
        EXPECT_EQ(fd_NetResultSides(), "Alba against Bruce. You led Alba.");
        EXPECT_EQ(fd_NetResultOutcome(), c.outcome);
        // Nothing of the demo's story.
        for (const std::string& text : {fd_NetResultSides(), fd_NetResultOutcome()})
            for (const char* word : {"leader", "campaign", "moor", "skirmish"})
                EXPECT_EQ(text.find(word), std::string::npos) << word;
    }
}

// Eight machines: the others that went one way, or came out of the battle
// one way, are told in one sentence where the first of them stands, so that
// the page holds them all.
TEST_F(NetResultPage, OtherMachinesThatWentOneWayAreToldInOneSentence) {
    // The late machines stand first, third and sixth among the others' departures, with Alba's own
    // late one between them. Alba's is worded as "This machine", so it keeps its own sentence and
    // is not joined to theirs.
    NetBattleEnd end{};
    // The braced list lives until the loop ends, so the references into it stay valid.
    for (const NetDeparture& d :
         {Departure("Bruce", NET_DEPARTURE_LATE, false), Departure("Comyn", NET_DEPARTURE_LEFT, false),
          Departure("Dunbar", NET_DEPARTURE_LATE, false), Departure("Alba", NET_DEPARTURE_LATE, true),
          Departure("Erskine", NET_DEPARTURE_GIVEN_UP, false), Departure("Fraser", NET_DEPARTURE_LATE, false),
          Departure("Gordon", NET_DEPARTURE_GIVEN_UP, false), Departure("Hay", NET_DEPARTURE_LOST, false)})
        end.departures[end.count++] = d;
    battleNet_SetLastEnd(end);
    std::vector<PlayerBlock> players = {Player("Alba", CONTROL_HUMAN, OUTCOME_LOST)};
    for (const char* name : {"Bruce", "Comyn", "Dunbar", "Erskine", "Fraser", "Gordon", "Hay"})
        players.push_back(Player(name, CONTROL_REMOTE, OUTCOME_LOST));
    WriteResults(players);
    EXPECT_EQ(fd_ReadResults(), FD_RESULTS_NETWORKED);
    // The sentences follow the first of each group: Bruce's at departure 1 takes in 3 and 6,
    // Comyn's is 2, Alba's 4, Erskine's at 5 takes in 7, and Hay's is 8. The names in the "lost"
    // sentence follow the player blocks instead.
    EXPECT_EQ(fd_NetResultOutcome(),
              "Defeat: your side, Alba, lost the battle. Bruce, Comyn, Dunbar, Erskine, Fraser, Gordon and Hay lost. "
              "Bruce's, Dunbar's and Fraser's machines kept the others waiting 30 "
              "seconds in all within 90 seconds and were given up on. Comyn's machine left the battle. This machine "
              "kept the others waiting 30 seconds in all within 90 seconds, and they gave up on it. Erskine's and "
              "Gordon's machines sent nothing for 30 seconds and were given up on. The connection to Hay's machine "
              "was lost.");
}

// Three sides, one the computer's, and a side without a name; a demo
// battle's results after the page put the demo's skirmish screen back.
TEST_F(NetResultPage, NamesEverySideAndADemoBattleAfterItIsTheDemosAgain) {
    NetBattleEnd end{};
    // A name ending in s takes a bare apostrophe: the page must say "Moss' machine", not "Moss's".
    end.departures[end.count++] = Departure("Moss", NET_DEPARTURE_LEFT, false);
    battleNet_SetLastEnd(end);
    // The human side is second here, so the player's own side has to be found by its control, not
    // by its place in the file.
    WriteResults({Player("Alba", CONTROL_REMOTE, OUTCOME_WON), Player("", CONTROL_HUMAN, OUTCOME_LOST),
                  Player("Moss", CONTROL_COMPUTER, OUTCOME_LOST)});
    EXPECT_EQ(fd_ReadResults(), FD_RESULTS_NETWORKED);
    // The sides keep the file's order, whereas the outcome below puts the player's own side first
    // and then Alba and Moss, in two sentences because their outcomes differ.
    EXPECT_EQ(fd_NetResultSides(), "Alba, A player and Moss, each against the others. You led A player.");
    EXPECT_EQ(fd_NetResultOutcome(),
              "Defeat: your side, A player, lost the battle. Alba won. Moss lost. Moss' machine left the battle.");

    // Written by hand because WriteResults always marks the game GAME_MULTI; this one is
    // GAME_SINGLE, with one human player and no army blocks.
    gameFile_OpenWrite("Results", "Results");
    block_Write(GameBlock{GAME_SINGLE, DRAMA_BATTLE, {}});
    PlayerBlock human = Player("Human", CONTROL_HUMAN, OUTCOME_WON);
    block_Write(human);
    gameFile_Close();
    EXPECT_EQ(fd_ReadResults(), FD_RESULTS_SKIRMISH);
    // Reading a demo battle is enough to drop the networked page: nothing here calls
    // fd_ForgetNetResult or enters the menu first.
    EXPECT_EQ(gFdNetResult.shown, 0);
    // This time the human's OUTCOME_WON does reach the campaign, which the networked reads left
    // alone.
    EXPECT_EQ(gFdCampaign.skirmishWon, 1);
}

}  // namespace
