// SIGTERM and SIGINT: the first is the window's close, heard once at the
// next pump; a second, or one while a message box holds the program, ends
// the process at once; a run's end forgets the signal it answered.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/host/host.h"
#include "platform/host/window.h"

namespace {

int gClosesHeard = 0;
void CountCloses(int message, int param) {
    if (message == WIN_CLOSE) ++gClosesHeard;
    win_BasicWindowProc(message, param);
}

void DefaultSignals() {
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

}  // namespace

TEST(HostSignal, TheFirstIsTheWindowsCloseOnceAndTheRunsEndForgetsIt) {
    for (int sig : {SIGTERM, SIGINT}) {
        ASSERT_TRUE(host_Init(HOST_HEADLESS));
        ASSERT_TRUE(host_OpenWindow("t", 800, 600, false));
        gClosesHeard = 0;
        win_SetWindowProc(CountCloses);
        hostSignal_Install();
        EXPECT_EQ(host_QuitRequested(), 0);
        raise(sig);
        EXPECT_EQ(hostSignal_Pending(), sig);
        EXPECT_EQ(host_QuitRequested(), 1);
        EXPECT_EQ(win_PumpMessages(), 1);
        EXPECT_EQ(gClosesHeard, 1);
        EXPECT_FALSE(host_HasWindow());
        // Still a quit, but no second close.
        EXPECT_EQ(win_PumpMessages(), 1);
        EXPECT_EQ(gClosesHeard, 1);
        win_SetWindowProc(nullptr);
        host_Shutdown();
        // A run started after this one in the process is not told to quit.
        EXPECT_EQ(hostSignal_Pending(), 0) << sig;
        EXPECT_EQ(host_QuitRequested(), 0) << sig;
        DefaultSignals();
    }
}

TEST(HostSignalDeathTest, ASecondOrOneDuringAMessageBoxEndsTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            hostSignal_Install();
            raise(SIGTERM);
            raise(SIGTERM);
        },
        testing::ExitedWithCode(128 + SIGTERM), "glenmorven: stopped");
    EXPECT_EXIT(
        {
            hostSignal_Install();
            hostSignal_InBox(true);
            raise(SIGINT);
        },
        testing::ExitedWithCode(128 + SIGINT), "stopped while a message was shown");
}
