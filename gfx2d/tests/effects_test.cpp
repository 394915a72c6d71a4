// Surface effects, the background under panels and the carried goods item.
#include <cstring>
#include <string>
#include <vector>

#include "gfx2d/background.h"
#include "gfx2d/colour.h"
#include "gfx2d/cursor_item.h"
#include "gfx2d/effects.h"
#include "gfx2d/font.h"
#include "gfx2d/pix16.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "gfx2d/tests/golden.h"
#include "platform/host/headless.h"

namespace {

TooltipMouse gMouse = {};
// Mouse source passed to draw2d_SetTooltipSources. It copies gMouse each time it is asked, so a
// test moves the pointer just by assigning gMouse.
void FakeMouse(TooltipMouse* m) { *m = gMouse; }

class EffectsTest : public Gfx2dTest {
protected:
    // Tests that loop over both pixel forms call this at the end of each pass, and the framework
    // calls it once more after the body, so every step here must stand being repeated.
    void TearDown() override {
        // Tests point this at a vector local to their body, which is destroyed before the
        // framework's teardown, so the pointer must not reach the next test.
        gBackground = nullptr;
        memset(&gCursorItem, 0, sizeof gCursorItem);
        // Done ahead of the base teardown, which destroys the display and resets the kernel heap.
        draw2d_FreeFadeTable();
        Gfx2dTest::TearDown();
    }
};

}  // namespace

TEST_F(EffectsTest, BevelBarsSaturateEachChannel) {
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "555" : "565");
        StartScreen(6, 5, is555);
        Fill(Screen(), pix16_PackRgb(25, 10, 31));
        // Red gets 20, green 4 and blue 2. Red and blue end at 31 in every row (even half of red
        // gives 25 + 10, cut to 31), so green alone tells the rows apart: 10 + 2, 10 + 8 and 10 +
        // 4.
        draw2d_BevelBar(Screen(), 1, 0, 4, 5, 20, 4, 2);
        // Rows 0 and 4 get half, row 1 twice, rows 2 and 3 the additions;
        // green doubles first on 565, so its five bits show the same steps.
        const uint16_t half = pix16_PackRgb(31, 12, 31), twice = pix16_PackRgb(31, 18, 31),
                       plain = pix16_PackRgb(31, 14, 31), untouched = pix16_PackRgb(25, 10, 31);
        EXPECT_EQ(ImageText(Screen(), {{half, 'h'}, {twice, 'T'}, {plain, 'p'}, {untouched, '.'}}),
                  Rows({".hhhh.", ".TTTT.", ".pppp.", ".pppp.", ".hhhh."}));
        // Off the surface: cut to it.
        draw2d_BevelBar(Screen(), -10, -10, 100, 100, 1, 1, 1);
        // The bar's own top row lies at -10, so this pixel is in its plain part and gains the full
        // 1 per channel. Were the edge rows taken from the cut rectangle, it would get the half
        // step instead.
        EXPECT_EQ(Pixel(Screen(), 0, 0), pix16_PackRgb(26, 11, 31));
        TearDown();
    }
}

TEST_F(EffectsTest, InvertAndDimThreeTimesOverPresents) {
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "555" : "565");
        StartScreen(4, 2, is555);
        Fill(Screen(), pix16_PackRgb(31, 31, 31));
        draw2d_InvertSurface(Screen());
        // All sixteen bits flip, the unused top bit of 555 included. The cast is needed because ~
        // works on int.
        EXPECT_EQ(Pixel(Screen(), 3, 1), uint16_t(~pix16_PackRgb(31, 31, 31)));
        Fill(Screen(), pix16_PackRgb(31, 16, 8));
        const uint32_t before = hostHeadless_PresentCount();
        for (int i = 0; i < 3; ++i) draw2d_DimAndPresent(Screen());
        EXPECT_EQ(hostHeadless_PresentCount(), before + 3);
        // Each step halves and rounds down: 31, 15, 7, 3 for red, 16, 8, 4, 2 for green and 8, 4,
        // 2, 1 for blue.
        EXPECT_EQ(Pixel(Screen(), 0, 0), pix16_PackRgb(3, 2, 1));
        // The last present showed the third step, and drawing goes on.
        int w, h;
        bool frame555;
        EXPECT_EQ(hostHeadless_Front(&w, &h, &frame555)[0], pix16_PackRgb(3, 2, 1));
        EXPECT_EQ(gLockedPixels, Screen()->pixels);
        TearDown();
    }
}

TEST_F(EffectsTest, RestoreBackgroundUnderAPanel) {
    StartScreen(800, 600, false);
    std::vector<uint16_t> background(800 * 600);
    // Since 7 is odd, the 16-bit values repeat only after 65536 pixels, so a copy shifted by a
    // column or a row cannot match.
    for (size_t i = 0; i < background.size(); ++i) background[i] = uint16_t(i * 7);
    gBackground = background.data();
    int16_t panel;
    // The four fractions are left, top, right and bottom of the parent, not a width and a height.
    draw2d_CreateSubSurface(&panel, Screen(), 0.7875f, 0.9166667f, 0.975f, 0.98333335f, 0, 0);
    const surface_type& p = gSurfaces[panel];
    draw2d_RestoreBackground(panel);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            ASSERT_EQ(Pixel(&p, x, y), background[size_t(p.y + y) * 800 + size_t(p.x + x)]) << x << "," << y;
    EXPECT_EQ(Pixel(Screen(), p.x - 1, p.y), 0);
    EXPECT_EQ(Pixel(Screen(), p.x, p.y - 1), 0);

    draw2d_CopyBackground();
    EXPECT_EQ(Pixel(Screen(), 799, 599), background[800 * 600 - 1]);
    gBackground = nullptr;
    draw2d_RestoreBackground(panel);  // no background: nothing
}

TEST_F(EffectsTest, RestoreBackgroundKeepsToTheBackgroundsSize) {
    // A screen larger than the background: the panel's part beyond 800 x
    // 600 keeps its pixels.
    StartScreen(1000, 700, false);
    std::vector<uint16_t> background(800 * 600, 0x1111);
    gBackground = background.data();
    Fill(Screen(), 0x2222);
    int16_t panel;
    draw2d_CreateSubSurface(&panel, Screen(), 0.7f, 0.8f, 0.9f, 0.9f, 0, 0);
    draw2d_RestoreBackground(panel);
    // The panel covers x 700 to 899 and y 560 to 629. The checks take its first pixel, the
    // background's last one, and the neighbours just past the background's right and bottom edges.
    EXPECT_EQ(Pixel(Screen(), 700, 560), 0x1111);
    EXPECT_EQ(Pixel(Screen(), 799, 599), 0x1111);
    EXPECT_EQ(Pixel(Screen(), 800, 599), 0x2222);
    EXPECT_EQ(Pixel(Screen(), 799, 600), 0x2222);
}

TEST_F(EffectsTest, CopyImageToSurfaceCutsWhatDoesNotFit) {
    StartScreen(4, 3, false);
    int16_t panel;
    draw2d_CreateSubSurface(&panel, Screen(), 0.25f, 0.0f, 0.75f, 1.0f, 0, 0);
    const uint16_t image[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // 3 x 3
    draw2d_CopyImageToSurface(&gSurfaces[panel], image, 3, 3);
    // The panel is columns 1 and 2, so 3, 6 and 9 are cut. The second row starts with 4 because
    // the source still advances by its full width of 3, not by the 2 pixels copied.
    EXPECT_EQ(ImageText(Screen(), {{0, '.'}, {1, 'a'}, {2, 'b'}, {4, 'd'}, {5, 'e'}, {7, 'g'}, {8, 'h'}}),
              Rows({".ab.", ".de.", ".gh."}));
}

TEST_F(EffectsTest, CursorItemAtTheMouseAndTakenAwayAgain) {
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "555" : "565");
        StartScreen(40, 30, is555);
        const uint16_t back = 0x0841;
        Fill(Screen(), back);
        // Frame 0: a 4 x 3 item; font 0's digits are 1 x 2 frames.
        std::vector<SpriteArt> frames(kGlyphsPerFont + 1, Art(1, 2, 0x7000));
        // Font 0 takes frames 0 to 132, so this is the first index left for the item. Its blue is
        // the same value in 565 and 555 and needs no conversion below.
        frames[133] = Art(4, 3, 0x001F);
        LoadResident(frames);
        draw2d_InitFont();
        gCursorItem.frame = 133;
        gCursorItem.number = 7;
        gCursorItem.font = 0;
        // The item at (mouse - 13), its number centred 2 rows below it.
        gMouse = {13 + 5, 13 + 2, false};
        // Set again on each pass, since TearDown clears the sources.
        draw2d_SetTooltipSources(nullptr, FakeMouse);
        draw2d_DrawCursorItem();
        const uint16_t digit = is555 ? pix16_To555(0x7000) : 0x7000;  // banks load as 565
        std::string image = ImageText(Screen(), {{back, '.'}, {0x001F, 'B'}, {digit, '7'}});
        // A row of text is 40 characters and a newline, so this compares the top ten rows.
        EXPECT_EQ(image.substr(0, 41 * 10),
                  Rows({"........................................", "........................................",
                        ".....BBBB...............................", ".....BBBB...............................",
                        ".....BBBB...............................", "........................................",
                        "........................................", ".......7................................",
                        ".......7................................", "........................................"}));
        draw2d_RestoreCursorItem();
        EXPECT_EQ(ImageText(Screen(), {{back, '.'}}).find_first_not_of(".\n"), std::string::npos);

        // Near the bottom-right corner the save is cut to the screen.
        gMouse = {13 + 38, 13 + 28, false};
        draw2d_DrawCursorItem();
        // The item lands at (38, 28) on a 40 x 30 screen, which leaves two columns and two rows to
        // save.
        EXPECT_EQ(gCursorItem.saveWidth, 2);
        EXPECT_EQ(gCursorItem.saveRows, 2);
        draw2d_RestoreCursorItem();
        EXPECT_EQ(ImageText(Screen(), {{back, '.'}}).find_first_not_of(".\n"), std::string::npos);
        // Top-left: the save starts at the corner.
        gMouse = {0, 0, false};
        draw2d_DrawCursorItem();
        EXPECT_EQ(gCursorItem.saveX, 0);
        // The save is 32 wide and would start at -13, so the 13 columns left of the screen come
        // off.
        EXPECT_EQ(gCursorItem.saveWidth, 32 - 13);
        draw2d_RestoreCursorItem();
        EXPECT_EQ(ImageText(Screen(), {{back, '.'}}).find_first_not_of(".\n"), std::string::npos);
        TearDown();
    }
}

TEST_F(EffectsTest, ScreenFadeOutToBlackAndInAgain) {
    StartScreen(8, 4, false);
    const uint16_t picture = pix16_PackRgb(31, 20, 10);
    Fill(Screen(), picture);
    draw2d_AllocFadeTable();
    draw2d_FadeSurface(0);
    // Read after the fade has begun, so the total includes its copy of the picture.
    const uint32_t usedBefore = gKernel->TotalUsed();
    EXPECT_EQ(draw2d_FadeSurfaceStep(), 1);  // level 252
    EXPECT_EQ(draw2d_FadeLevel(), 252);
    EXPECT_EQ(Pixel(Screen(), 0, 0), uint16_t(31 * 252 / 256 << 11 | 40 * 252 / 256 << 5 | 10 * 252 / 256));
    for (int i = 0; i < 30; ++i) draw2d_FadeSurfaceStep();
    EXPECT_EQ(draw2d_FadeLevel(), 132);
    // Level 256 - 31 * 4 = 132 scales the original picture, giving 15, 20 and 5. Scaling the
    // previous step's pixels would add up the rounding losses.
    EXPECT_EQ(Pixel(Screen(), 7, 3), uint16_t(31 * 132 / 256 << 11 | 40 * 132 / 256 << 5 | 10 * 132 / 256));
    int steps = 31;
    while (draw2d_FadeSurfaceStep()) ++steps;
    // The step that reaches black returns 0 and is not counted by the loop, hence the + 1: 256 / 4
    // = 64 steps.
    EXPECT_EQ(steps + 1, 64);
    EXPECT_EQ(Pixel(Screen(), 3, 2), 0);
    EXPECT_LT(gKernel->TotalUsed(), usedBefore);  // the copy went back
    EXPECT_EQ(draw2d_FadeSurfaceStep(), 0);

    // The fade out left the screen black, so the picture must be drawn again before a fade in can
    // lead back to it.
    Fill(Screen(), picture);
    draw2d_FadeSurface(1);
    draw2d_FadeSurfaceStep();
    EXPECT_EQ(Pixel(Screen(), 0, 0), 0);  // level 4 of 31 is 0
    while (draw2d_FadeSurfaceStep()) {
    }
    EXPECT_EQ(Pixel(Screen(), 0, 0), picture);
}
