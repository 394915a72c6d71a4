// The front end's screens: buttons lit, pressed and acting on the frame
// after the release; the main menu's locked skirmish and hidden corner; the
// options' sliders and volumes; the key list's pages; the demo screens'
// bars; the feature's thumbnails; Escape acting on its release only.
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/fd_net_result.h"
#include "frontend/tests/screens_fixture.h"
#include "gfx2d/colour.h"
#include "kernel/kernel_states.h"
#include "platform/cdmusic/cd_drive.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/sound/battle_sound.h"
#include "strategy/sim/tests/text_fixture.h"

using screens_test::kBackground;
using screens_test::ScreensTest;

namespace {

// The menu panel's corner and a mouse y on each button.
constexpr int kMenuX = 78, kMenuY = 153;
int MenuRow(int panelY) { return kMenuY + panelY; }

}  // namespace

TEST_F(ScreensTest, MenuButtonIsLitThenPressedThenActsOnTheFrameAfterTheRelease) {
    Enter(FD_SCREEN_MAIN_MENU);
    gFdCampaign.raidResult = 3;
    Frame(200, MenuRow(20));
    EXPECT_EQ(At(kMenuX + 6, kMenuY + 7), 1206);
    Frame(200, MenuRow(20), 5);
    EXPECT_EQ(At(kMenuX + 6, kMenuY + 7), 1212);
    EXPECT_EQ(gFd.pendingScreen, 0);
    Frame(200, MenuRow(20), 0, 1);
    EXPECT_EQ(At(kMenuX + 6, kMenuY + 7), 1212);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_RAID);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 1);
    // The raid button starts the campaign again.
    EXPECT_EQ(gFdCampaign.raidResult, 0);
    // Off the buttons' panel the restored background shows.
    Frame(600, 300);
    EXPECT_EQ(At(kMenuX + 6, kMenuY + 7), kBackground);
}

TEST_F(ScreensTest, MenuButtonsByRowAndTheirActions) {
    struct Case {
        int panelY;
        int drawY;
        int lit;
        int pending;
        int state;
    } cases[] = {
        {130, 122, 1208, 0, STATE_INTRO},   {200, 180, 1209, FD_SCREEN_FEATURE, 0},
        {250, 237, 1210, FD_SCREEN_OPTIONS, 0}, {300, 294, 1211, 0, STATE_QUIT},
    };
    for (const Case& c : cases) {
        Enter(FD_SCREEN_MAIN_MENU);
        gFd.pendingScreen = 0;
        gFd.fullRedrawRequest = 0;
        mKernel.SetState(STATE_FRONTEND);
        Frame(200, MenuRow(c.panelY));
        EXPECT_EQ(At(kMenuX + 6, kMenuY + c.drawY), c.lit) << c.panelY;
        Frame(200, MenuRow(c.panelY), 0, 1);
        EXPECT_EQ(gFd.pendingScreen, c.pending) << c.panelY;
        if (c.state) {
            EXPECT_EQ(mKernel.State(), c.state) << c.panelY;
        }
    }
    // Quit draws nothing on its release; the intro asks for a full redraw.
    EXPECT_EQ(At(kMenuX + 6, kMenuY + 294), kBackground);
    Enter(FD_SCREEN_MAIN_MENU);
    Frame(200, MenuRow(130), 0, 1);
    EXPECT_EQ(gFd.fullRedrawRequest, 1);
}

TEST_F(ScreensTest, SkirmishButtonIsAbsentUntilARaidUnlocksIt) {
    Enter(FD_SCREEN_MAIN_MENU);
    Frame(200, MenuRow(70));
    EXPECT_NE(At(kMenuX + 6, kMenuY + 64), 1207);
    Frame(200, MenuRow(70), 0, 1);
    EXPECT_EQ(gFd.pendingScreen, 0);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 0);
    gFdCampaign.skirmishUnlocked = 1;
    Frame(200, MenuRow(70));
    EXPECT_EQ(At(kMenuX + 6, kMenuY + 64), 1207);
    Frame(200, MenuRow(70), 0, 1);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_SKIRMISH);
}

namespace {

// A 565 pixel as 0-31 fields.
int Red(uint16_t p) { return p >> 11; }
int Green(uint16_t p) { return (p >> 6) & 31; }
int Blue(uint16_t p) { return p & 31; }
// A button the campaign does not offer: its background dimmed to grey.
bool Dimmed(uint16_t p) { return p != kBackground && Red(p) == Green(p) && Green(p) == Blue(p) && Red(p) > 0; }

}  // namespace

// The background shows every button: a locked skirmish is dimmed to grey
// over the whole of its button, the others keep their colour, and the line
// under it says what opens it; once unlocked it is the background's own.
TEST_F(ScreensTest, ALockedSkirmishLooksDisabledAndSaysWhatOpensIt) {
    mBackground.assign(800 * 600, 0x7B4F);  // a bright blue-green, not grey
    textDb_Reset();
    LoadTextDb(MakeTextDb({{1927, "Bring loot home"}}));
    Enter(FD_SCREEN_MAIN_MENU);
    Frame(600, 300);
    for (int x : {6, 180, 349})
        for (int y : {64, 78, 92}) {
            const uint16_t p = At(kMenuX + x, kMenuY + y);
            EXPECT_EQ(Red(p), Green(p)) << x << "," << y;
            EXPECT_EQ(Green(p), Blue(p)) << x << "," << y;
            EXPECT_LT(Red(p) + Green(p) + Blue(p), Red(0x7B4F) + Green(0x7B4F) + Blue(0x7B4F));
            EXPECT_GT(Red(p), 0);
        }
    EXPECT_EQ(At(kMenuX + 350, kMenuY + 78), 0x7B4F);  // beside the button
    EXPECT_EQ(At(kMenuX + 6, kMenuY + 7), 0x7B4F);     // the raid button
    EXPECT_EQ(At(kMenuX + 6, kMenuY + 122), 0x7B4F);   // the intro button
    // The reason in the gap below the button: the font's glyphs (frames of
    // value 1 here) centred under it.
    int glyphs = 0, left = 800, right = 0;
    for (int y = kMenuY + 93; y < kMenuY + 108; ++y)
        for (int x = kMenuX; x < kMenuX + 356; ++x)
            if (At(x, y) == 0x0001) {
                ++glyphs;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(glyphs, 10);
    EXPECT_NEAR((left + right) / 2, kMenuX + 6 + 172, 3);

    gFdCampaign.skirmishUnlocked = 1;
    Frame(600, 300);
    EXPECT_EQ(At(kMenuX + 180, kMenuY + 78), 0x7B4F);
    EXPECT_EQ(At(kMenuX + 180, kMenuY + 100), 0x7B4F);
    textDb_Reset();
}

TEST_F(ScreensTest, TheHiddenCornerEnablesThePicker) {
    Enter(FD_SCREEN_MAIN_MENU);
    Frame(600, 570, 0, 1);
    EXPECT_EQ(gFdCampaign.pickerEnabled, 0);
    Frame(700, 570);
    EXPECT_EQ(gFdCampaign.pickerEnabled, 0);
    Frame(700, 570, 0, 1);
    EXPECT_EQ(gFdCampaign.pickerEnabled, 1);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 1);
}

TEST_F(ScreensTest, AFinishedCampaignStartsOverOnTheMenusFirstFrame) {
    gFdCampaign.raidResult = 4;
    fd_ResetAfterCampaign();
    EXPECT_EQ(gFdCampaign.raidResult, 4);
    for (int32_t fd_CampaignFlags::*flag : {&fd_CampaignFlags::raidLeaderLost, &fd_CampaignFlags::skirmishWon,
                                            &fd_CampaignFlags::skirmishLostWithLeader}) {
        gFdCampaign = {};
        gFdCampaign.raidResult = 4;
        gFdCampaign.*flag = 1;
        fd_ResetAfterCampaign();
        EXPECT_EQ(gFdCampaign.raidResult, 0);
    }
}

TEST_F(ScreensTest, StandardDrawCopiesTheBackgroundOnlyOnARedraw) {
    Enter(FD_SCREEN_MAIN_MENU);
    Fill(Screen(), 0x7777);
    Frame(600, 300);
    // No redraw: only the marked menu panel gets its background back.
    EXPECT_EQ(At(10, 10), 0x7777);
    EXPECT_EQ(At(kMenuX + 300, kMenuY + 100), kBackground);
    Fill(Screen(), 0x7777);
    Frame(600, 300, 0, 0, true);
    EXPECT_EQ(At(10, 10), kBackground);
    EXPECT_TRUE(gSurfaceMarks[gFd.screenSurface]);
}

TEST_F(ScreensTest, EscapeActsOnItsReleaseOnly) {
    // The keys' and the feature's Escape lead to the skirmish only once a
    // raid has unlocked it; before, where their back buttons lead.
    struct Case {
        int screen;
        int key;
        int unlocked;
        int pending;
        int sounds;
    } cases[] = {
        {FD_SCREEN_MAIN_MENU, KEY_ESCAPE, 0, FD_SCREEN_FEATURE, 0},
        {FD_SCREEN_KEYS, KEY_ESCAPE, 1, FD_SCREEN_SKIRMISH, 1},
        {FD_SCREEN_KEYS, KEY_ESCAPE, 0, FD_SCREEN_OPTIONS, 1},
        {FD_SCREEN_FEATURE, KEY_ESCAPE, 1, FD_SCREEN_SKIRMISH, 0},
        {FD_SCREEN_FEATURE, KEY_ESCAPE, 0, FD_SCREEN_MAIN_MENU, 0},
        {FD_SCREEN_FIRST_SHOT, KEY_ESCAPE, 0, FD_SCREEN_FEATURE, 1},
        {FD_SCREEN_LAST_SHOT, KEY_RETURN, 0, FD_SCREEN_FEATURE, 1},
    };
    for (const Case& c : cases) {
        gFdCampaign.skirmishUnlocked = c.unlocked;
        Enter(c.screen);
        gFd.pendingScreen = 0;
        bsnd_ResetRecord();
        keyState[c.key] = 0x80;
        for (int i = 0; i < 3; ++i) Frame(600, 20);
        EXPECT_EQ(gFd.pendingScreen, 0) << c.screen;
        keyState[c.key] = 0;
        Frame(600, 20);
        EXPECT_EQ(gFd.pendingScreen, c.pending) << c.screen;
        EXPECT_EQ(Plays(FD_SOUND_BUTTON), c.sounds) << c.screen;
        gFd.pendingScreen = 0;
        Frame(600, 20);
        EXPECT_EQ(gFd.pendingScreen, 0) << c.screen << ": once per release";
    }
}

// ---- options ----

namespace {

constexpr int kSlidersX = 406, kSlidersY = 191, kLabelsX = 141, kLabelsY = 198;

}  // namespace

TEST_F(ScreensTest, OptionsReadTheVolumesOnTheFirstFrame) {
    Enter(FD_SCREEN_OPTIONS);
    gSound.SetEffectsVolume(0.75f);
    gFd.hoverCounter[0] = 7;
    fd_OptionsFirstFrame();
    // No CD drive answers: its volume reads 0.9, which is 14.
    EXPECT_EQ(gFdScreens.slider[0], 14);
    EXPECT_EQ(gFdScreens.slider[1], 12);
    EXPECT_EQ(gFd.hoverCounter[0], 0);
    // Every frame puts the sound slider's volume back.
    gFdScreens.slider[1] = 4;
    Frame(20, 20);
    EXPECT_FLOAT_EQ(gSound.EffectsAttenuation(), 0.75f);
    EXPECT_FLOAT_EQ(gSound.VoiceAttenuation(), 0.75f);
}

namespace {

// A drive that keeps its volume (0-127), for the CD music slider.
int gDriveVolume = 0;
class VolumeDrive : public TCdDrive {
public:
    int Status() override { return CD_STOPPED; }
    int Tracks() override { return 14; }
    void TrackInfo(int track, uint32_t* start, uint32_t* end) override {
        *start = uint32_t(1000 * (track - 1));
        *end = *start + 1000;
    }
    uint32_t Id() override { return 7; }
    int Volume() override { return gDriveVolume; }
    void SetVolume(int volume) override { gDriveVolume = volume; }
    void Play(uint32_t, uint32_t) override {}
    void Pause() override {}
    void Resume() override {}
    void Stop() override {}
};
TCdDrive* OpenVolumeDrive(int drive) { return drive == 0 ? new VolumeDrive : nullptr; }

}  // namespace

TEST_F(ScreensTest, TheCdSliderReadsAndSetsTheDrivesVolume) {
    mDir.WriteFile("snd\\data\\redbook.txt", "7 1 2 3 4 5 6 7 8 9 10 11 12 13\n");
    cdDrive_SetOpener(OpenVolumeDrive);
    gDriveVolume = 64;
    gSndcd.Open();
    ASSERT_TRUE(gSndcd.HasDrive());
    Enter(FD_SCREEN_OPTIONS);
    fd_OptionsFirstFrame();
    EXPECT_EQ(gFdScreens.slider[0], 8);  // 64 / 127 of 16
    gFdScreens.slider[0] = 12;
    Frame(20, 20);
    EXPECT_EQ(gDriveVolume, 95);  // 0.75 of 127
    gSndcd.Shutdown();
    cdDrive_SetOpener(nullptr);
}

TEST_F(ScreensTest, DraggingAKnobHoldsZeroAndSixteenPastTheEnds) {
    Enter(FD_SCREEN_OPTIONS);
    gFdScreens.slider[0] = 14;
    const int y = kSlidersY + 20;
    // The knob of 14 is centred on 15 x 14 + 14.
    Frame(kSlidersX + 224, y, 1);
    EXPECT_EQ(gFdScreens.grabbed, 1);
    EXPECT_EQ(gFdScreens.slider[0], 14);
    EXPECT_EQ(At(kSlidersX + 15 * 14 + 4, kSlidersY + 9), 1218);
    for (int x : {240, 253, 260, 268}) Frame(kSlidersX + x, y, 1);
    EXPECT_EQ(gFdScreens.slider[0], 16);
    for (int x : {100, 5, 3, 1}) Frame(kSlidersX + x, y, 1);
    EXPECT_EQ(gFdScreens.slider[0], 0);
    EXPECT_EQ(At(kSlidersX + 4, kSlidersY + 9), 1218);
    // The label shows held while the button is down over its slider.
    EXPECT_EQ(At(kLabelsX + 1, kLabelsY + 2), 1214);
    // Letting go lets the knob go.
    Frame(kSlidersX + 100, y);
    EXPECT_EQ(gFdScreens.grabbed, 0);
    EXPECT_EQ(At(kLabelsX + 2, kLabelsY + 2), 1210);
    // The grab moves only the value, never the other slider.
    EXPECT_EQ(gFdScreens.slider[1], 0);
}

TEST_F(ScreensTest, HoldingBesideTheKnobStepsEveryTenthFrame) {
    Enter(FD_SCREEN_OPTIONS);
    gFdScreens.slider[1] = 8;
    const int y = kSlidersY + 70;  // the sound slider
    for (int i = 0; i < 9; ++i) Frame(kSlidersX + 20, y, 1);
    EXPECT_EQ(gFdScreens.slider[1], 8);
    EXPECT_EQ(Plays(FD_SOUND_ARROW), 0);
    Frame(kSlidersX + 20, y, 1);
    EXPECT_EQ(gFdScreens.slider[1], 7);
    EXPECT_EQ(Plays(FD_SOUND_ARROW), 1);
    EXPECT_EQ(gFdScreens.grabbed, 0);
    for (int i = 0; i < 10; ++i) Frame(kSlidersX + 250, y, 1);
    EXPECT_EQ(gFdScreens.slider[1], 8);
    EXPECT_EQ(Plays(FD_SOUND_ARROW), 2);
    EXPECT_EQ(At(kLabelsX + 1, kLabelsY + 56), 1215);
    EXPECT_FLOAT_EQ(gSound.VoiceAttenuation(), 0.5f);
    // At 16 a step to the right does nothing.
    gFdScreens.slider[1] = 16;
    gFd.hoverCounter[1] = 0;
    for (int i = 0; i < 20; ++i) Frame(kSlidersX + 5, y, 1);
    EXPECT_EQ(gFdScreens.slider[1], 14);
}

TEST_F(ScreensTest, KeysButtonActsOnTheMouseObjectsRelease) {
    Enter(FD_SCREEN_OPTIONS);
    Frame(kLabelsX + 50, kLabelsY + 190);
    EXPECT_EQ(At(kLabelsX + 1, kLabelsY + 177), 1213);
    // The machine's counters do not act here.
    Frame(kLabelsX + 50, kLabelsY + 190, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, 0);
    mouseState.leftChanged = 1;
    mouseState.leftHeld = 0;
    Frame(kLabelsX + 50, kLabelsY + 190);
    EXPECT_EQ(At(kLabelsX + 1, kLabelsY + 177), 1217);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_KEYS);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 1);
    // Back to the main menu.
    gFd.pendingScreen = 0;
    mouseState = {};
    Frame(60, 560, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_MAIN_MENU);
}

// ---- keys ----

TEST_F(ScreensTest, KeyListPagesToggleAndStay) {
    std::map<int, std::string> texts;
    for (int id = 1875; id <= 1926; ++id) texts[id] = "K";
    textDb_Reset();
    LoadTextDb(MakeTextDb(texts));
    Enter(FD_SCREEN_KEYS);
    Frame(400, 300, 0, 0, true);
    EXPECT_EQ(At(142, 160), 0x0001);  // the first label, page 0
    EXPECT_EQ(At(342, 160), 0x0001);  // its key, on the label's line
    EXPECT_EQ(At(342, 165), kBackground);
    EXPECT_EQ(At(392, 178), kBackground);
    // The page button, at the bar's right end.
    Frame(35 + 700, 560);
    EXPECT_EQ(At(35 + 652, 548), 1208);
    Frame(35 + 700, 560, 0, 1);
    EXPECT_EQ(gFdScreens.keysPage, 1);
    EXPECT_EQ(gFd.fullRedrawRequest, 1);
    Frame(400, 300, 0, 0, true);
    EXPECT_EQ(At(142, 160), kBackground);
    EXPECT_EQ(At(142, 178), 0x0001);
    EXPECT_EQ(At(392, 178), 0x0001);
    EXPECT_EQ(At(392, 480), 0x0001);  // the last key of page 1
    // The page stays when the screen is entered again.
    Enter(FD_SCREEN_KEYS);
    EXPECT_EQ(gFdScreens.keysPage, 1);
    // Back goes to the options.
    Frame(60, 560, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_OPTIONS);
    textDb_Reset();
}

// ---- raid and skirmish ----

namespace {

constexpr int kBarX = 34, kBarY = 546;

}  // namespace

TEST_F(ScreensTest, RaidBarOffersWhatTheCampaignAllows) {
    // Fresh campaign: back, spy and raid.
    Enter(FD_SCREEN_RAID);
    Frame(kBarX + 380, kBarY + 20);
    EXPECT_EQ(At(kBarX + 341, kBarY), 1231);
    Frame(kBarX + 700, kBarY + 20);
    EXPECT_EQ(At(kBarX + 629, kBarY), 1232);
    Frame(kBarX + 700, kBarY + 20, 0, 1);
    EXPECT_EQ(mKernel.State(), STATE_BATTLE);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 1);
    // The leader lost: only the back button answers.
    mKernel.SetState(STATE_FRONTEND);
    gFdCampaign.raidLeaderLost = 1;
    for (int x : {380, 700}) {
        Frame(kBarX + x, kBarY + 20, 0, 1);
        EXPECT_EQ(mKernel.State(), STATE_FRONTEND) << x;
    }
    EXPECT_TRUE(Dimmed(At(kBarX + 341, kBarY)));
    EXPECT_TRUE(Dimmed(At(kBarX + 700, kBarY + 20)));
    EXPECT_EQ(At(kBarX + 200, kBarY + 20), kBackground);
    Frame(kBarX + 30, kBarY + 20, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_MAIN_MENU);
    // Unlocked: the way on to the skirmish is always shown, lit over it.
    gFd.pendingScreen = 0;
    gFdCampaign = {};
    gFdCampaign.skirmishUnlocked = 1;
    Frame(400, 100);
    EXPECT_EQ(At(kBarX + 766 - 137, kBarY), 1236);
    Frame(kBarX + 380, kBarY + 20, 0, 1);
    EXPECT_EQ(mKernel.State(), STATE_FRONTEND) << "no spy mission once unlocked";
    EXPECT_TRUE(Dimmed(At(kBarX + 380, kBarY + 20)));
    Frame(kBarX + 700, kBarY + 20);
    EXPECT_EQ(At(kBarX + 766 - 137, kBarY), 1237);
    Frame(kBarX + 700, kBarY + 20, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_SKIRMISH);
}

TEST_F(ScreensTest, SkirmishBattleButtonUntilTheSkirmishIsDecided) {
    Enter(FD_SCREEN_SKIRMISH);
    Frame(kBarX + 20, kBarY + 20, 3);
    EXPECT_EQ(At(kBarX + 1, kBarY), 1232);
    Frame(kBarX + 700, kBarY + 20);
    EXPECT_EQ(At(kBarX + 629, kBarY), 1231);
    gFdCampaign.skirmishWon = 1;
    Frame(kBarX + 700, kBarY + 20, 0, 1);
    EXPECT_EQ(mKernel.State(), STATE_FRONTEND);
    EXPECT_TRUE(Dimmed(At(kBarX + 629, kBarY)));
    gFdCampaign.skirmishWon = 0;
    Frame(kBarX + 700, kBarY + 20, 0, 1);
    EXPECT_EQ(mKernel.State(), STATE_BATTLE);
}

// After a networked battle the skirmish screen is that battle's page: no
// demo skirmish starts from it, and the menu makes it the demo's again.
TEST_F(ScreensTest, ANetworkedBattlesPageStartsNoDemoSkirmishAndTheMenuForgetsIt) {
    gFdNetResult = {};
    gFdNetResult.shown = 1;
    Enter(FD_SCREEN_SKIRMISH);
    Frame(kBarX + 700, kBarY + 20, 0, 1);
    EXPECT_EQ(mKernel.State(), STATE_FRONTEND);
    EXPECT_TRUE(Dimmed(At(kBarX + 629, kBarY)));
    Frame(kBarX + 20, kBarY + 20, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_MAIN_MENU);
    Enter(FD_SCREEN_MAIN_MENU);
    EXPECT_EQ(gFdNetResult.shown, 0);
    Enter(FD_SCREEN_SKIRMISH);
    Frame(kBarX + 700, kBarY + 20, 0, 1);
    EXPECT_EQ(mKernel.State(), STATE_BATTLE);
}

TEST_F(ScreensTest, RaidTextsShowTheResultOnlyAfterABattle) {
    std::map<int, std::string> texts;
    for (int id = 1832; id <= 1846; ++id) texts[id] = "T";
    textDb_Reset();
    LoadTextDb(MakeTextDb(texts));
    constexpr int kTextX = 253, kTextY = 235;
    Enter(FD_SCREEN_RAID);
    Frame(400, 100, 0, 0, true);
    EXPECT_EQ(At(kTextX, kTextY), 0x0001);
    EXPECT_EQ(At(kTextX + 20, kTextY + 40), 0x0001);
    EXPECT_EQ(At(kTextX, kTextY + 140), kBackground);
    gFdCampaign.raidResult = 3;
    // The text panel is drawn on a full redraw only.
    Frame(400, 100);
    EXPECT_EQ(At(kTextX, kTextY + 140), kBackground);
    Frame(400, 100, 0, 0, true);
    EXPECT_EQ(At(kTextX, kTextY + 140), 0x0001);
    EXPECT_EQ(At(kTextX + 20, kTextY + 180), 0x0001);
    textDb_Reset();
}

// A raid that brought nothing home says whether any raider came back with
// the leader; every other result keeps its own text.
TEST_F(ScreensTest, ARaidWithNoRaiderHomeSaysSo) {
    struct Case {
        int32_t result, survivors;
        int32_t text;
    } cases[] = {
        {4, 3, 1839},  // raiders home, nothing with them
        {4, 0, 1837},  // every raider fell: the leader alone
        {1, 0, 1836},  // loot, whoever brought it
        {3, 2, 1838},
        {5, 0, 1840},  // the leader fell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.result << " with " << c.survivors);
        gDemoArmies[0].ClearTroops();
        gDemoArmies[0].SetTroopRow(0, 0, 1, 0, 0);
        gDemoArmies[0].SetTroopRow(1, c.survivors, 1, 0, 0);
        gFdCampaign.raidResult = c.result;
        EXPECT_EQ(fd_RaidResultText(), c.text);
    }
    gFdCampaign.raidResult = 0;
    gDemoArmies[0].ClearTroops();
}

// ---- feature and screenshots ----

namespace {

constexpr int kThumbsX = 35, kThumbsY = 174;

}  // namespace

TEST_F(ScreensTest, ThumbnailsLightOutlineAndOpenTheirScreenshot) {
    Enter(FD_SCREEN_FEATURE);
    // Thumbnail 8: line 1, column 1, from (110, 90) on its panel.
    Frame(kThumbsX + 150, kThumbsY + 120);
    EXPECT_EQ(gFdScreens.featureHover, 8);
    EXPECT_EQ(At(kThumbsX + 110, kThumbsY + 90), 1218);
    Frame(kThumbsX + 150, kThumbsY + 120, 2);
    const uint16_t outline = pix16_PackRgb(0, 28, 5);
    EXPECT_EQ(At(kThumbsX + 110, kThumbsY + 90), outline);
    EXPECT_EQ(At(kThumbsX + 111, kThumbsY + 91), 1218);
    Frame(kThumbsX + 150, kThumbsY + 120, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_FIRST_SHOT + 8);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 1);
    // Between the thumbnails a release does nothing, and nothing is under
    // the mouse.
    gFd.pendingScreen = 0;
    Frame(kThumbsX + 95, kThumbsY + 30, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, 0);
    EXPECT_EQ(gFdScreens.featureHover, -1);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 1);
}

TEST_F(ScreensTest, ScreenshotReturnsToTheFeatureOnAnyRelease) {
    Enter(FD_SCREEN_FIRST_SHOT + 3);
    Fill(Screen(), 0x7777);
    Frame(400, 300, 0, 0, true);
    EXPECT_EQ(At(400, 300), kBackground);
    Frame(400, 300, 4);
    EXPECT_EQ(gFd.pendingScreen, 0);
    Frame(400, 300, 0, 1);
    EXPECT_EQ(gFd.pendingScreen, FD_SCREEN_FEATURE);
    EXPECT_EQ(Plays(FD_SOUND_BUTTON), 1);
}
