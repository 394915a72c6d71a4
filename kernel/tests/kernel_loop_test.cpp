// The game-state loop with scripted states on the headless host: order of
// calls and trace texts, success tests, the F1 pattern, pause and resume with
// a fake clock, the quit keys, unknown states and the swap files at exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/host/keys.h"
#include "testsupport/test_env.h"

namespace {

// What each scripted call does, by name ("fe update"), and what was called.
std::map<std::string, std::function<void()>> gOn;
std::vector<std::string> gCalls;

void Do(const char* name) {
    gCalls.push_back(name);
    auto it = gOn.find(name);
    if (it != gOn.end()) it->second();
}

#define SCRIPTED(role)                            \
    void role##Startup() { Do(#role " startup"); } \
    void role##Update() { Do(#role " update"); }   \
    void role##Shutdown() { Do(#role " shutdown"); }
SCRIPTED(intro)
SCRIPTED(fe)
SCRIPTED(rm)
SCRIPTED(battle)
SCRIPTED(net)
#undef SCRIPTED

KernelProgram Scripted() {
    KernelProgram p;
    p.intro = {introStartup, introUpdate, introShutdown};
    p.frontEnd = {feStartup, feUpdate, feShutdown};
    p.strategic = {rmStartup, rmUpdate, rmShutdown};
    p.battle = {battleStartup, battleUpdate, battleShutdown};
    p.netBattle = {netStartup, netUpdate, netShutdown};
    return p;
}

class KernelLoop : public testing::Test {
protected:
    KernelLoop() : kernel(64 * 1024, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        gOn.clear();
        gCalls.clear();
        // The loop looks at the keys of the last read before it reads them
        // again: keys a previous test left held must not quit this one.
        memset(keyState, 0, sizeof keyState);
    }
    ~KernelLoop() override { kernel_SetGlobal(previous); }

    void Request(const char* call, int state) {
        gOn[call] = [this, state] { kernel.SetState(state); };
    }
    // The trace lines after the log's two header lines.
    std::vector<std::string> Trace() {
        std::vector<std::string> lines = dir.TraceLines();
        return std::vector<std::string>(lines.begin() + 3, lines.end());
    }
    int Count(const std::string& call) {
        return int(std::count(gCalls.begin(), gCalls.end(), call));
    }

    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel;
    CKernel* previous;
};

}  // namespace

TEST_F(KernelLoop, RunsStatesInOrderWithTheirTraceTextsAndEmptiesTheHeapBetweenThem) {
    Request("intro update", 4);
    int feVisits = 0;
    gOn["fe update"] = [&] { kernel.SetState(feVisits == 2 ? STATE_QUIT : STATE_STRATEGIC); };
    gOn["fe startup"] = [&] {
        ++feVisits;
        EXPECT_EQ(kernel.TotalUsed(), 0u);
    };
    int rmVisits = 0;
    gOn["rm startup"] = [&] {
        ++rmVisits;
        if (rmVisits == 1) {
            EXPECT_EQ(kernel.TotalUsed(), 0u);  // a new campaign: emptied
            kernel.AllocUp(100);
        } else {
            // Back from the battle: its own heap is gone, the image is back.
            EXPECT_EQ(kernel.TotalUsed(), chain_BlockSize(100));
        }
    };
    gOn["rm update"] = [&] { kernel.SetState(rmVisits == 1 ? STATE_BATTLE : STATE_FRONTEND); };
    gOn["battle startup"] = [&] {
        EXPECT_EQ(kernel.PreviousState(), STATE_STRATEGIC);
        EXPECT_EQ(kernel.TotalUsed(), 0u);
        kernel.AllocUp(300);
        kernel.AllocDown(100);  // still live when the battle ends
    };
    Request("battle update", 6);

    kernel.Run(Scripted());

    EXPECT_EQ(kernel.State(), STATE_QUIT);
    std::vector<std::string> expectedCalls = {
        "intro startup",  "intro update",  "intro shutdown", "fe startup",     "fe update",
        "fe shutdown",    "rm startup",    "rm update",      "rm shutdown",    "battle startup",
        "battle update",  "battle shutdown", "rm startup",   "rm update",      "rm shutdown",
        "fe startup",     "fe update",     "fe shutdown"};
    EXPECT_EQ(gCalls, expectedCalls);
    std::vector<std::string> expectedTrace = {
        "Enter:  Kernel: Intro startup",
        "Leave:  Kernel: Intro startup - success",
        "Enter:  Kernel: intro shutdown",
        "Leave:  Kernel: intro shutdown",
        "Enter:  Kernel: Front end startup",
        "Leave:  Kernel: Front end startup - success",
        "Enter:  Kernel: Front end shutdown",
        "Leave:  Kernel: Front end shutdown",
        "Enter:  Kernel: Resource management startup",
        "Leave:  Kernel: Resource management startup - success",
        "Enter:  Kernel: Resource management shutdown",
        "Leave:  Kernel: Resource management shutdown",
        "Enter:  Kernel: 3D interlude startup",
        "Leave:  Kernel: 3D interlude startup - success",
        "Enter:  Kernel: 3D interlude shutdown",
        "Leave:  Kernel: 3D interlude shutdown",
        "Enter:  Kernel: Resource management startup",
        "Leave:  Kernel: Resource management startup - success",
        "Enter:  Kernel: Resource management shutdown",
        "Leave:  Kernel: Resource management shutdown",
        "Enter:  Kernel: Front end startup",
        "Leave:  Kernel: Front end startup - success",
        "Enter:  Kernel: Front end shutdown",
        "Leave:  Kernel: Front end shutdown"};
    EXPECT_EQ(Trace(), expectedTrace);
    EXPECT_EQ(kernel.TotalUsed(), 0u);  // quitting empties the heap too
}

struct StartupCase {
    const char* name;
    int state;                 // the state started
    const char* startupCall;
    int requestedByStartup;    // 0: none
    bool succeeds;
    const char* resultText;
};

class KernelStartup : public KernelLoop, public testing::WithParamInterface<StartupCase> {};

TEST_P(KernelStartup, SucceedsWhenTheStateIsTheOneItWasStartedForAndShutsDownEitherWay) {
    const StartupCase& t = GetParam();
    // The intro hands over to the tested state, which is left for quit.
    Request("intro startup", t.state);
    if (t.requestedByStartup) Request(t.startupCall, t.requestedByStartup);
    for (const char* update : {"fe update", "rm update", "battle update", "net update"})
        Request(update, STATE_QUIT);
    // A failed startup leaves for its request, whose first pass quits.
    kernel.Run(Scripted());
    std::vector<std::string> trace = Trace();
    ASSERT_GE(trace.size(), 6u);
    EXPECT_EQ(trace[1], "Leave:  Kernel: intro startup - FAILED");
    EXPECT_EQ(trace[5], std::string("Leave:  ") + t.resultText);
    std::string role = std::string(t.startupCall).substr(0, std::string(t.startupCall).find(' '));
    EXPECT_EQ(Count(role + " update"), t.succeeds ? 1 : 0);
    EXPECT_EQ(Count(role + " shutdown"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KernelStartup,
    testing::Values(
        StartupCase{"FrontEnd", 4, "fe startup", 0, true, "Kernel: Front end startup - success"},
        StartupCase{"FrontEndResultsTurnedTo4", 5, "fe startup", 4, true,
                    "Kernel: Front end startup - success"},
        StartupCase{"LoadGameTurnedTo6", 12, "rm startup", 6, true,
                    "Kernel: Resource management startup - success"},
        StartupCase{"Campaign2TurnedTo6", 13, "rm startup", 6, true,
                    "Kernel: Resource management startup - success"},
        StartupCase{"LoadGameFailing", 12, "rm startup", 2, false,
                    "Kernel: Resource management startup - FAILED"},
        StartupCase{"StrategicRequestsFrontEnd", 6, "rm startup", 4, false,
                    "Kernel: Resource management startup - FAILED"},
        StartupCase{"Battle", 8, "battle startup", 0, true,
                    "Kernel: 3D interlude startup - success"},
        StartupCase{"NetBattle", 10, "net startup", 0, true, "Kernel: 3D network game - success"},
        StartupCase{"NetBattleFails", 10, "net startup", 6, false,
                    "Kernel: 3D network game startup - FAILED"}),
    [](const testing::TestParamInfo<StartupCase>& info) { return info.param.name; });

TEST_F(KernelLoop, NetworkShutdownKeepsItsTwoBlanks) {
    Request("intro startup", STATE_NETBATTLE);
    Request("net update", STATE_QUIT);
    kernel.Run(Scripted());
    std::vector<std::string> trace = Trace();
    EXPECT_EQ(trace.back(), "Leave:  Kernel: 3D network game  shutdown");
}

TEST_F(KernelLoop, F1PatternGivesTheStrategicStartupPreviousStateZeroAndAnEmptyHeap) {
    Request("intro startup", STATE_FRONTEND);
    gOn["fe update"] = [&] {
        kernel.AllocUp(500);
        kernel.SetState(STATE_NONE);
        kernel.SetState(STATE_STRATEGIC);
    };
    int seenPrevious = -1;
    uint32_t seenUsed = 1;
    gOn["rm startup"] = [&] {
        seenPrevious = kernel.PreviousState();
        seenUsed = kernel.TotalUsed();
    };
    Request("rm update", STATE_QUIT);
    kernel.Run(Scripted());
    EXPECT_EQ(seenPrevious, STATE_NONE);
    EXPECT_EQ(seenUsed, 0u);
    EXPECT_EQ(Count("fe update"), 1);  // the request ended the front end's passes
}

TEST_F(KernelLoop, PauseTogglesOnThePressAndTheClocksStandStillWhilePaused) {
    hostHeadless_SetClockPerPass(10);
    Request("intro startup", STATE_FRONTEND);
    std::vector<int32_t> timeInState;
    std::vector<int> firstPass;
    gOn["fe startup"] = [&] { kernel.AllowPause(1); };
    gOn["fe update"] = [&] {
        timeInState.push_back(kernel.TimeInState());
        firstPass.push_back(kernel.FirstPass());
        if (timeInState.size() == 6) kernel.SetState(STATE_QUIT);
    };
    // Passes count from 0 with the intro's passes none: the front end's
    // passes are 0, 1, 2 ...  SysRq is held over passes 2 to 5 (one press),
    // released, and pressed again at pass 9.
    hostHeadless_At(2, {HEADLESS_KEY_DOWN, KEY_SYSRQ});
    hostHeadless_At(6, {HEADLESS_KEY_UP, KEY_SYSRQ});
    hostHeadless_KeyTap(9, KEY_SYSRQ);
    kernel.Run(Scripted());
    // Updates ran on passes 0, 1, 2 (the press pauses after it), then 10, 11, 12.
    ASSERT_EQ(timeInState.size(), 6u);
    // The value read in pass n is the time at the end of the previous pass.
    EXPECT_EQ(timeInState[0], 0);
    EXPECT_EQ(timeInState[1], 10);
    EXPECT_EQ(timeInState[2], 20);
    EXPECT_EQ(timeInState[3], 30);  // no jump over the paused passes
    EXPECT_EQ(timeInState[4], 40);
    EXPECT_EQ(firstPass[0], 1);
    EXPECT_EQ(firstPass[1], 0);
    // 130 ms went by; the seven paused passes are not counted.
    EXPECT_EQ(kernel.TimeInState(), 60);
    EXPECT_EQ(kernel.RunningTime(), 60);
}

TEST_F(KernelLoop, PauseKeyIsIgnoredWhereItIsNotAllowedAndInTheBattle) {
    hostHeadless_SetClockPerPass(10);
    Request("intro startup", STATE_BATTLE);
    gOn["battle startup"] = [&] { kernel.AllowPause(1); };
    gOn["battle update"] = [&] {
        if (Count("battle update") == 4) kernel.SetState(STATE_QUIT);
    };
    hostHeadless_At(1, {HEADLESS_KEY_DOWN, KEY_SYSRQ});
    kernel.Run(Scripted());
    EXPECT_EQ(kernel.Paused(), 0);
    EXPECT_EQ(Count("battle update"), 4);
}

// A pause taken on the strategic pass that asks for the battle must not
// freeze the battle; it is still set when the strategic game comes back.
class KernelLoopPauseIntoBattle : public KernelLoop,
                                  public testing::WithParamInterface<bool> {};

TEST_P(KernelLoopPauseIntoBattle, StopsNoneOfTheBattlesPasses) {
    bool held = GetParam();
    Request("intro startup", STATE_STRATEGIC);
    gOn["rm startup"] = [&] { kernel.AllowPause(1); };
    gOn["rm update"] = [&] {
        kernel.SetState(Count("battle update") ? STATE_QUIT : STATE_BATTLE);
    };
    std::vector<int> firstPass;
    gOn["battle update"] = [&] {
        firstPass.push_back(kernel.FirstPass());
        if (Count("battle update") == 3) kernel.SetState(STATE_STRATEGIC);
    };
    // Strategic pass 0 asks for the battle (passes 1 to 3); the strategic
    // game is back from pass 4, still paused, until SysRq is pressed again
    // at pass 8; its update at pass 9 ends the run.  Tapped once, or held
    // through every battle pass.
    if (held) {
        hostHeadless_At(0, {HEADLESS_KEY_DOWN, KEY_SYSRQ});
        hostHeadless_At(4, {HEADLESS_KEY_UP, KEY_SYSRQ});
    } else {
        hostHeadless_KeyTap(0, KEY_SYSRQ);
    }
    hostHeadless_KeyTap(8, KEY_SYSRQ);
    kernel.Run(Scripted());
    EXPECT_EQ(Count("battle update"), 3);
    EXPECT_EQ(firstPass, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Count("battle shutdown"), 1);
    EXPECT_EQ(Count("rm update"), 2);
    EXPECT_EQ(hostHeadless_Pass(), 10u);
    EXPECT_EQ(kernel.State(), STATE_QUIT);
}

INSTANTIATE_TEST_SUITE_P(SysRq, KernelLoopPauseIntoBattle, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Held" : "Tapped");
                         });

TEST_F(KernelLoop, EscapeWithBackspaceQuitsAfterTheShutdownWhateverWasRequested) {
    Request("intro startup", STATE_STRATEGIC);
    // The strategic game asks for the battle in the same pass as the keys.
    gOn["rm update"] = [&] {
        if (key_Held(keyState, KEY_ESCAPE)) kernel.SetState(STATE_BATTLE);
    };
    hostHeadless_At(3, {HEADLESS_KEY_DOWN, KEY_ESCAPE});
    hostHeadless_At(3, {HEADLESS_KEY_DOWN, KEY_BACK});
    dir.WriteFile("Kernel6.swp", "x");
    dir.WriteFile("Kernel0.swp", "x");
    dir.WriteFile("Kernel10.swp", "x");
    kernel.Run(Scripted());
    EXPECT_EQ(kernel.State(), STATE_QUIT);
    EXPECT_EQ(Count("rm shutdown"), 1);
    EXPECT_EQ(Count("battle startup"), 0);
    // The swap files 0 to 9 go at exit; others are not the kernel's.
    EXPECT_FALSE(std::filesystem::exists(dir.HostPath("Kernel6.swp")));
    EXPECT_FALSE(std::filesystem::exists(dir.HostPath("Kernel0.swp")));
    EXPECT_TRUE(std::filesystem::exists(dir.HostPath("Kernel10.swp")));
}

TEST_F(KernelLoop, ClosingTheWindowRequestsQuit) {
    Request("intro startup", STATE_FRONTEND);
    hostHeadless_At(4, {HEADLESS_CLOSE});
    kernel.Run(Scripted());
    EXPECT_EQ(kernel.State(), STATE_QUIT);
    // The window is gone on pass 4: that pass runs nothing.
    EXPECT_EQ(Count("fe update"), 4);
    EXPECT_EQ(Count("fe shutdown"), 1);
}

TEST_F(KernelLoop, InactiveApplicationRunsNoPassFunctionButAStatesFirst) {
    Request("intro startup", STATE_FRONTEND);
    gOn["fe update"] = [&] {
        if (Count("fe update") == 2) kernel.SetState(STATE_QUIT);
    };
    hostHeadless_At(0, {HEADLESS_ACTIVATE, 0});
    hostHeadless_At(5, {HEADLESS_ACTIVATE, 1});
    kernel.Run(Scripted());
    EXPECT_EQ(Count("fe update"), 2);
    // The front end's first pass (0) draws its screen in the window without
    // the focus, 1 to 4 wait for it, 5 runs.
    EXPECT_EQ(hostHeadless_Pass(), 6u);
}

TEST_F(KernelLoop, FailedStartupAskingForState2GoesToTheFrontEndOrQuitsWhenThatFailed) {
    Request("intro startup", STATE_STRATEGIC);
    Request("rm startup", STATE_FAILED);
    int feStarts = 0;
    gOn["fe startup"] = [&] {
        ++feStarts;
        kernel.SetState(STATE_FAILED);  // the front end cannot start either
    };
    kernel.Run(Scripted());
    EXPECT_EQ(feStarts, 1);
    EXPECT_EQ(kernel.State(), STATE_QUIT);
    std::vector<std::string> trace = Trace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Kernel: no game state 2, going to state 4"),
              trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Kernel: no game state 2, going to state 1"),
              trace.end());
}

TEST_F(KernelLoop, LeftCtrlWithXHoldsTheProgramUntilReleased) {
    Request("intro startup", STATE_FRONTEND);
    uint32_t rmStartPass = 0;
    gOn["fe update"] = [&] {
        if (key_Held(keyState, KEY_X)) kernel.SetState(STATE_STRATEGIC);
    };
    gOn["rm startup"] = [&] { rmStartPass = hostHeadless_Pass(); };
    Request("rm update", STATE_QUIT);
    hostHeadless_At(2, {HEADLESS_KEY_DOWN, KEY_LCONTROL});
    hostHeadless_At(2, {HEADLESS_KEY_DOWN, KEY_X});
    hostHeadless_At(8, {HEADLESS_KEY_UP, KEY_X});
    kernel.Run(Scripted());
    EXPECT_EQ(rmStartPass, 9u);  // held over passes 3 to 7, released in pass 8
}

TEST_F(KernelLoop, ClocksFollowTheHostTick) {
    hostHeadless_SetClock(1000);
    kernel.ResetStates();
    Request("intro startup", STATE_FRONTEND);
    gOn["fe startup"] = [&] { hostHeadless_AdvanceClock(5); };
    gOn["fe update"] = [&] {
        hostHeadless_AdvanceClock(7);
        if (Count("fe update") == 2) kernel.SetState(STATE_QUIT);
    };
    kernel.Run(Scripted());
    EXPECT_EQ(kernel.FrameTick(), 1019u);
    EXPECT_EQ(kernel.LastPassLength(), 7);
    EXPECT_EQ(kernel.TimeInState(), 14);
    EXPECT_EQ(kernel.RunningTime(), 1019);
    hostHeadless_AdvanceClock(3);
    EXPECT_EQ(kernel.SinceFrame(), 3u);
}
