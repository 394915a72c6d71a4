// The screens over the data the builder makes: the main menu as the player
// first sees it, and with a button lit, on both pixel forms; then a walk
// through the menu, the options' slider, the key list and the feature.
#include <gtest/gtest.h>

#include <string>

#include "frontend/fd_screens_parts.h"
#include "frontend/tests/fd_fixture.h"
#include "tools/databuild/databuild_frontend.h"
#include "tools/databuild/databuild_spritebanks.h"
#include "tools/databuild/databuild_textdb.h"

namespace {

class RealDataTest : public fd_test::FrontEndTest, public ::testing::WithParamInterface<bool> {
protected:
    RealDataTest() { mIs555 = GetParam(); }
    void SetUp() override {
        FrontEndTest::SetUp();
        // The fixture's numbered archive gives way to the builder's pictures.
        dad_CloseArchive();
        DataBuild build;
        build.outDir = mDir.Path();
        build.sourceDir = GLEN_SOURCE_DIR "/data";
        std::string error;
        ASSERT_TRUE(databuild_SpriteBanks(build, &error)) << error;
        ASSERT_TRUE(databuild_TextDb(build, &error)) << error;
        ASSERT_TRUE(databuild_FrontEnd(build, &error)) << error;
        build.archive.Write(mDir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
        textDb_Load();
        fd_ResetScreenState();
        // The sound at full volume, as a program starts, whatever a test
        // before this one set: the options screen reads its slider from it.
        gSound.SetEffectsVolume(1.0f);
        gSound.SetVoiceVolume(1.0f);
        // As after the intro, which lays out no 2D surface: the first
        // frame's screen surface is new, so the whole screen is drawn.
        draw2d_ResetSurfaces();
        StartMachine(gFdScreenTable);
    }

    // The image last presented, in the display's form.
    std::vector<uint16_t> Front() {
        int w = 0, h = 0;
        bool is555 = false;
        std::vector<uint16_t> image = hostHeadless_Front(&w, &h, &is555);
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 600);
        EXPECT_EQ(is555, mIs555);
        return image;
    }
    // Pixels of the presented image that are not the background, outside
    // the given rectangle and the locked skirmish's (its button dimmed and
    // the line under it, from the menu panel's left to its right).
    int StrayPixels(const std::vector<uint16_t>& front, int x0, int y0, int w, int h) {
        int stray = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) continue;
                if (x >= 78 && x < 434 && y >= 217 && y < 262) continue;
                stray += front[size_t(y) * 800 + size_t(x)] != gBackground[size_t(y) * 800 + size_t(x)];
            }
        return stray;
    }
    void Release(int x, int y) {
        MouseAt(x, y);
        fd_test::gMouse.leftHeld = 1;
        Pass();
        fd_test::gMouse.leftHeld = 0;
        Pass();
        Pass();  // the frame after the release acts
    }
};

}  // namespace

TEST_P(RealDataTest, TheMainMenuIsItsBackgroundAndALitButtonIsItsFrame) {
    MouseAt(600, 40);
    Pass();
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_MAIN_MENU);
    std::vector<uint16_t> front = Front();
    EXPECT_EQ(StrayPixels(front, 0, 0, 0, 0), 0);
    // No raid has unlocked the skirmish: its button is not as the
    // background has it.
    EXPECT_NE(front[size_t(230) * 800 + 120], gBackground[size_t(230) * 800 + 120]);
    // The raid button under the mouse: exactly its lit frame at (84, 160).
    MouseAt(200, 173);
    Pass();
    front = Front();
    const sprite_frame* lit = draw2d_Frame(1206);
    ASSERT_NE(lit, nullptr);
    const uint16_t* pixels = draw2d_FramePixels(lit);
    int differ = 0;
    for (int y = 0; y < lit->height; ++y)
        for (int x = 0; x < lit->width; ++x)
            differ += front[size_t(160 + y) * 800 + size_t(84 + x)] != pixels[y * lit->width + x];
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(StrayPixels(front, 84, 160, lit->width, lit->height), 0);
    // And it looks different from the unlit one under it.
    EXPECT_NE(front[size_t(173) * 800 + 120], gBackground[size_t(173) * 800 + 120]);
}

TEST_P(RealDataTest, EveryScreenOfTheMenuAnswers) {
    MouseAt(600, 40);
    Pass();
    // Options: drag the sound knob to the left end.
    Release(200, 153 + 250);
    Pass();
    ASSERT_EQ(gFd.currentScreen, FD_SCREEN_OPTIONS);
    const int knob = 406 + 15 * gFdScreens.slider[1] + 14;
    MouseAt(knob, 191 + 80);
    fd_test::gMouse.leftHeld = 1;
    Pass();
    Pass();
    for (int x = knob; x > 406 + 2; x -= 20) {
        MouseAt(x, 191 + 80);
        Pass();
    }
    MouseAt(406 + 3, 191 + 80);
    Pass();
    fd_test::gMouse.leftHeld = 0;
    Pass();
    EXPECT_EQ(gFdScreens.slider[1], 0);
    EXPECT_FLOAT_EQ(gSound.EffectsAttenuation(), 1.0f);
    // The keys button, then the key list's second page and back.
    MouseAt(141 + 50, 198 + 190);
    fd_test::gMouse.leftHeld = 1;
    Pass();
    fd_test::gMouse.leftHeld = 0;
    Pass();
    Pass();
    ASSERT_EQ(gFd.currentScreen, FD_SCREEN_KEYS);
    Release(35 + 700, 560);
    EXPECT_EQ(gFdScreens.keysPage, 1);
    Release(60, 560);
    Pass();
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_OPTIONS);
    Release(60, 560);
    Pass();
    ASSERT_EQ(gFd.currentScreen, FD_SCREEN_MAIN_MENU);
    // The feature screen, a screenshot and back.
    Release(200, 153 + 200);
    Pass();
    ASSERT_EQ(gFd.currentScreen, FD_SCREEN_FEATURE);
    Release(35 + 40, 174 + 30);
    Pass();
    ASSERT_EQ(gFd.currentScreen, FD_SCREEN_FIRST_SHOT);
    Release(400, 100);
    Pass();
    EXPECT_EQ(gFd.currentScreen, FD_SCREEN_FEATURE);
    Pass();
    EXPECT_EQ(StrayPixels(Front(), 0, 0, 0, 0), 0) << "nothing is lit with the mouse off the buttons";
}

INSTANTIATE_TEST_SUITE_P(BothForms, RealDataTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "555" : "565"; });
