// The front end's screen machine: switches, the frame's order, the button
// counters, the fade and the present, F1, and the state's start and end.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/fd_demo.h"
#include "frontend/tests/fd_fixture.h"
#include "kernel/game_blocks.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/sound/battle_sound.h"

using namespace fd_test;

namespace {

class FdMachine : public FrontEndTest {};

int Count(int screen, int slot) { return gCalls[screen][slot]; }

}  // namespace

TEST_F(FdMachine, StartupOpensTheMainMenuUnfadedWithItsBackgroundAndBank) {
    StartMachine();
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_MAIN_MENU);
    EXPECT_EQ(gFd.pendingScreen, 0);
    EXPECT_EQ(gFd.fade, 0);
    EXPECT_EQ(Count(1, 4), 1);
    // The picture is the right way up and in the display's form.
    EXPECT_EQ(gBackground[0], BackgroundValue(1, 0));
    EXPECT_EQ(gBackground[800 * 599], BackgroundValue(1, 599));
    // The screen's bank follows the resident frames.
    EXPECT_EQ(gResidentFrames, kResidentFrames);
    EXPECT_EQ(gAppendedFrames, 12);
    EXPECT_EQ(FrameValue(FD_FIRST_SCREEN_FRAME), BankValue(0x0100));

    const uint32_t presents = hostHeadless_PresentCount();
    gDrawMarks = true;
    Pass();
    // The first frame runs the first-frame slot on its layout step and
    // presents once, without the fade.
    EXPECT_EQ(Count(1, 6), 1);
    EXPECT_EQ(hostHeadless_PresentCount(), presents + 1);
    EXPECT_EQ(ScreenPixel(0, 0), 0);  // nothing copied the background: the counting screens draw nothing
}

TEST_F(FdMachine, AFrameRunsTheSlotsInTheirOrder) {
    StartMachine();
    gOrder.clear();
    Pass();
    const std::vector<std::string> first = {"1:1", "1:6", "1:3", "1:0", "1:5", "1:2"};
    EXPECT_EQ(gOrder, first);
    gOrder.clear();
    Pass();
    const std::vector<std::string> later = {"1:1", "1:3", "1:0", "1:5", "1:2"};
    EXPECT_EQ(gOrder, later);
}

TEST_F(FdMachine, ASwitchEntersAtOnceRunsTheFirstFrameOnItsLayoutAndFadesInFiveSteps) {
    StartMachine();
    Pass();
    gFd.pendingScreen = FD_SCREEN_OPTIONS;
    gOrder.clear();
    const uint32_t presents = hostHeadless_PresentCount();
    Pass();
    const std::vector<std::string> order = {"2:4", "2:1", "2:6", "2:3", "2:0", "2:5", "2:2"};
    EXPECT_EQ(gOrder, order);
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_OPTIONS);
    // The switch marks nothing by itself: the new screen's full redraw
    // and the fade come from the frame being presented.
    gFd.pendingScreen = FD_SCREEN_KEYS;
    gDrawMarks = true;
    Pass();
    EXPECT_EQ(hostHeadless_PresentCount(), presents + 5 + 1);
    EXPECT_EQ(gFd.fade, 0);
    EXPECT_EQ(gFd.fullRedrawRequest, 1);
    EXPECT_EQ(gAppendedFrames, 4);  // keys: "back.bin"
    // The request becomes the next frame's redraw flag.
    Pass();
    EXPECT_EQ(gFd.redraw, 1);
    EXPECT_EQ(gFd.fullRedrawRequest, 0);
    Pass();
    EXPECT_EQ(gFd.redraw, 0);
}

TEST_F(FdMachine, TheFadeBlendsFromThePictureOnShowToTheNewOne) {
    StartMachine();
    gDrawCopies = true;
    Pass();
    hostHeadless_KeepFrames(true);
    gFd.pendingScreen = 20;
    Pass();
    const std::vector<HeadlessFrame> frames = hostHeadless_Frames();
    hostHeadless_KeepFrames(false);
    ASSERT_EQ(frames.size(), 6u);
    // Screen 1's picture has red 1, screen 20's red 20: each step moves
    // further from the old one, and the last present is the new screen.
    auto red = [](const HeadlessFrame& f) { return (f.pixels[800 * 300] >> 10) & 31; };
    EXPECT_EQ(red(frames[0]), 10);
    for (size_t i = 1; i < 5; ++i) EXPECT_GT(red(frames[i]), red(frames[i - 1])) << i;
    EXPECT_EQ(frames[5].pixels[800 * 300], BackgroundValue(20, 300));
}

TEST_F(FdMachine, AScreenAnsweringItsOwnNumberEntersAgainAndFadesAgain) {
    StartMachine();
    Pass();
    gNextAnswer = FD_SCREEN_MAIN_MENU;
    Pass();
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_MAIN_MENU);
    gNextAnswer = 0;
    gDrawMarks = true;
    const uint32_t presents = hostHeadless_PresentCount();
    Pass();
    EXPECT_EQ(Count(1, 4), 2);
    EXPECT_EQ(Count(1, 6), 2);
    EXPECT_EQ(hostHeadless_PresentCount(), presents + 6);
}

TEST_F(FdMachine, ANegativeAnswerPresentsAndAnUnmarkedFramePresentsNothing) {
    StartMachine();
    Pass();
    uint32_t presents = hostHeadless_PresentCount();
    Pass();
    EXPECT_EQ(hostHeadless_PresentCount(), presents);
    gNextAnswer = -1;
    Pass();
    EXPECT_EQ(hostHeadless_PresentCount(), presents + 1);
    EXPECT_EQ(gFd.pendingScreen, 0);
}

TEST_F(FdMachine, TheReleaseCounterIsOneTheFrameAfterAReleaseAndZeroTheNext) {
    StartMachine();
    Pass();
    gMouse.leftHeld = 1;
    for (int i = 0; i < 50; ++i) {
        Pass();
        EXPECT_EQ(gFd.leftRelease, 0) << i;
    }
    EXPECT_EQ(fd_LeftHeld(), 50);
    gMouse.leftHeld = 0;
    Pass();
    EXPECT_EQ(gFd.leftRelease, 1);
    EXPECT_EQ(fd_LeftHeld(), 0);
    Pass();
    EXPECT_EQ(gFd.leftRelease, 0);
    // The right button counts the same way on its own counters.
    gMouse.rightHeld = 1;
    Pass();
    EXPECT_EQ(fd_RightHeld(), 1);
    EXPECT_EQ(fd_LeftHeld(), 0);
    gMouse.rightHeld = 0;
    Pass();
    EXPECT_EQ(gFd.rightRelease, 1);
    EXPECT_EQ(gFd.leftRelease, 0);
}

TEST_F(FdMachine, APressRightAfterAReleaseKeepsTheReleaseCounterWhileHeld) {
    StartMachine();
    gMouse.leftHeld = 1;
    Pass();
    gMouse.leftHeld = 0;
    Pass();
    gMouse.leftHeld = 1;
    Pass();
    Pass();
    EXPECT_EQ(gFd.leftRelease, 1);
}

TEST_F(FdMachine, AButtonHeldPastTheCountersTopStillReadsHeld) {
    StartMachine();
    gMouse.leftHeld = 1;
    Pass();
    gRmScreen.leftHeldFrames = 65534;
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(fd_LeftHeld(), 65535);
    EXPECT_EQ(gFd.leftRelease, 0);
    gMouse.leftHeld = 0;
    Pass();
    EXPECT_EQ(gFd.leftRelease, 1);
}

TEST_F(FdMachine, MovingTheMouseZeroesTheHoverCounters) {
    StartMachine();
    Pass();
    gFd.hoverCounter[0] = 7;
    gFd.hoverCounter[1] = 9;
    Pass();
    EXPECT_EQ(gFd.hoverCounter[0], 7);
    MouseAt(300, 200);
    Pass();
    EXPECT_EQ(gFd.hoverCounter[0], 0);
    EXPECT_EQ(gFd.hoverCounter[1], 0);
    EXPECT_EQ(gFd.lastMouseX, 300);
    EXPECT_EQ(gFd.mouseY, 200);
}

TEST_F(FdMachine, F1QueuesTheMovieBeforeANewCampaignOnEveryScreenAndDuringASwitch) {
    StartMachine();
    for (int screen = 1; screen <= FD_SCREEN_COUNT; ++screen) {
        gFd.pendingScreen = uint8_t(screen);
        Pass();
        ASSERT_EQ(gFd.currentScreen, screen);
        mKernel.SetState(STATE_FRONTEND);
        gVidlocks.mQueued = 0;
        gVidlocks.mQueuedState = 0;
        // A switch is pending as F1 is read.
        gNextAnswer = int16_t(screen == 1 ? 2 : 1);
        keyState[KEY_F1] = 0x80;
        Pass();
        keyState[KEY_F1] = 0;
        gNextAnswer = 0;
        EXPECT_EQ(gVidlocks.mQueued, 1) << screen;
        EXPECT_STREQ(gMoviePath, movie_PathOfCode(1));
        // Queued while the front end was still the state.
        EXPECT_EQ(gVidlocks.mQueuedState, STATE_FRONTEND) << screen;
        EXPECT_EQ(mKernel.State(), STATE_STRATEGIC);
        EXPECT_EQ(mKernel.PreviousState(), STATE_NONE);
    }
}

// The strategic game leaves a screen surface of the front end's own size:
// the first frame back draws the whole menu all the same, not only its
// panels on the cleared display.
TEST_F(FdMachine, BackFromAStateWithAScreenOfTheSameSizeTheFirstFrameDrawsEverything) {
    StartMachine();
    Pass();
    fd_ReleaseAll();
    gDrawCopies = true;
    StartMachine();
    Pass();
    EXPECT_EQ(gFd.redraw, 1);
    EXPECT_EQ(ScreenPixel(10, 300), BackgroundValue(1, 300));
}

TEST_F(FdMachine, AfterABattleTheResultsChooseTheRaidScreen) {
    // A raid whose leader came back with nothing.
    gameFile_OpenWrite("Results", "Results");
    block_Write(GameBlock{GAME_SINGLE, DRAMA_COVERT, {}});
    LeaderBlock leader{};
    leader.id = 5;
    strcpy(leader.name, "raider");
    block_Write(leader);
    gameFile_Close();
    mKernel.SetState(STATE_FRONTEND_RESULTS);
    gFdCampaign.skirmishUnlocked = 1;
    gFd.fullRedrawRequest = 1;  // as the raid button left it
    StartMachine();
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_RAID);
    EXPECT_EQ(gFdCampaign.raidResult, 4);
    // The first frame back draws everything.
    gDrawCopies = true;
    Pass();
    EXPECT_EQ(gFd.redraw, 1);
    EXPECT_EQ(ScreenPixel(10, 300), BackgroundValue(4, 300));
    EXPECT_EQ(gAppendedFrames, 22 + 11 + 1);
    // The demo campaign is kept, not reset.
    EXPECT_EQ(gFdCampaign.skirmishUnlocked, 1);
    // The raid screen's banks in order: the box after the raid buttons.
    EXPECT_EQ(FrameValue(1206 + 22), BankValue(0x0500));
    EXPECT_EQ(FrameValue(1239), BankValue(0x0600));
}

TEST_F(FdMachine, AShortBackgroundIsTheArchivesFatalReadNamingIt) {
    mShortScreen = 2;
    TearDown();
    SetUp();
    StartMachine();
    gFd.pendingScreen = FD_SCREEN_OPTIONS;
    EXPECT_FATAL(Pass(), "options.tga");
}

TEST_F(FdMachine, EveryScreenLoadsItsOwnBackground) {
    StartMachine();
    for (int screen = 1; screen <= FD_SCREEN_COUNT; ++screen) {
        gFd.pendingScreen = uint8_t(screen);
        Pass();
        EXPECT_EQ(gBackground[800 * 300], BackgroundValue(screen, 300)) << screen;
        static const int kFrames[] = {12, 13, 4, 34, 34, 18};
        // A screen without banks keeps the ones before it.
        EXPECT_EQ(gAppendedFrames, kFrames[screen <= 6 ? screen - 1 : 5]) << screen;
    }
    EXPECT_STREQ(fd_BackgroundPath(20), "fenwy\\data\\screens\\demoset\\sshot\\14.tga");
    EXPECT_STREQ(fd_BackgroundPath(0), "");
}

TEST_F(FdMachine, TheStartupRunsEveryStepAndTheShutdownGivesItAllBack) {
    gPixelFormat = 2;
    gSndcd.ResetCalls();
    fd_SetScreenTable(kCountingTable);
    fd_Startup();
    EXPECT_NE(gPixelFormat, 2);
    EXPECT_EQ(gDisplayWidth, 800u);
    EXPECT_EQ(gResidentFrames, kResidentFrames);
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_MAIN_MENU);
    for (int slot : {FD_SOUND_BUTTON, FD_SOUND_ARROW, FD_SOUND_TOGGLE}) EXPECT_NE(gSound.Entry(slot, 0).buffer, 0) << slot;
    ASSERT_GE(gSndcd.Calls().keptCount, 1u);
    EXPECT_EQ(gSndcd.Calls().kept[gSndcd.Calls().keptCount - 1], 0);
    EXPECT_EQ(textDb_Count(), 1929);
    EXPECT_EQ(gDisplay.CursorResource(), 241);
    EXPECT_TRUE(hostHeadless_CursorVisible());

    fd_Shutdown();
    EXPECT_EQ(gBackground, nullptr);
    EXPECT_EQ(draw2d_FrameCount(), 0);
    EXPECT_EQ(gBsndRecord.shutdowns, 1);
    EXPECT_EQ(gSound.Entry(FD_SOUND_BUTTON, 0).buffer, 0);
    EXPECT_EQ(gSound.LoadedSlots(), 0);
}

TEST_F(FdMachine, EachDemoBattleLeavesItsFileOpenAndStartsTheBattle) {
    for (void (*writer)() : {fd_WriteRaidSetup, fd_WriteSpySetup, fd_WriteSkirmishSetup}) {
        fd_InitDemoArmies();
        mKernel.SetState(STATE_FRONTEND);
        gFd.fullRedrawRequest = 0;
        writer();
        EXPECT_EQ(mKernel.State(), STATE_BATTLE);
        EXPECT_EQ(gFd.fullRedrawRequest, 1);
        // The battle's start closes it.
        EXPECT_EQ(gGameFile.mMode, uint32_t(GAMEFILE_WRITING));
        gameFile_Close();
    }
}
