// SIGTERM and SIGINT: the first is the window's close, heard once at the
// next pump; a second, or one while a message box holds the program, ends
// the process at once, and a box drawn by a child of its own goes with it;
// a run's end forgets the signal it answered.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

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

TEST(HostSignal, ABoxForkedAsAChildEndsWithItsProgram) {
    // The test takes the orphaned box as its own child, so that it can see it end.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        hostSignal_Install();
        hostSignal_InBox(true);
        // The box's own process, as a toolkit forks it; it would wait for a click.
        const pid_t box = fork();
        if (box == 0) {
            for (int i = 0; i < 300; ++i) usleep(100000);
            _exit(0);
        }
        ssize_t ignored = write(pipeEnds[1], &box, sizeof box);
        (void)ignored;
        raise(SIGTERM);
        _exit(0);
    }
    close(pipeEnds[1]);
    pid_t box = -1;
    ASSERT_EQ(read(pipeEnds[0], &box, sizeof box), ssize_t(sizeof box));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
        ended = waitpid(box, &status, WNOHANG) == box;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!ended) {
        kill(box, SIGKILL);
        waitpid(box, &status, 0);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(ended) << "the box outlived its program";
}
