// The tooltip: its delay, sliding in, the push of a held button, placement
// and the background it puts back.
#include <cstring>

#include "gfx2d/tests/font_fixture.h"

namespace {

uint32_t gFakeNow = 0;
TooltipMouse gFakeMouse = {};
uint32_t FakeClock() { return gFakeNow; }
void FakeMouse(TooltipMouse* m) { *m = gFakeMouse; }

constexpr uint16_t kBack = 0x8410;

class TooltipTest : public Gfx2dTest {
protected:
    void SetUp() override {
        StartScreen(800, 600, false);
        LoadTestFonts();
        Fill(Screen(), kBack);
        gFakeNow = 1000;
        gFakeMouse = {400, 300, false};
        draw2d_SetTooltipSources(FakeClock, FakeMouse);
    }
    // One strategic frame at time now: restore, clear, hover, draw.
    void Frame(uint32_t now, const char* text) {
        gFakeNow = now;
        draw2d_RestoreTooltipBackground();
        EXPECT_TRUE(Untouched()) << "background not restored at " << now;
        draw2d_ClearTooltipRequest();
        draw2d_SetTooltip(text);
        draw2d_DrawTooltip();
    }
    bool Untouched() {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (Pixel(Screen(), x, y) != kBack) return false;
        return true;
    }
    // Columns of the box's top border row.
    int BorderWidth(int x, int y) {
        int w = 0;
        while (Pixel(Screen(), x + w, y) == 0xFFEF) ++w;
        return w;
    }
};

}  // namespace

TEST_F(TooltipTest, AppearsAfterItsDelaySlidingInOverTheLast200ms) {
    const char* text = "Tooltips";
    const int tw = draw2d_TextWidth(text, kTooltipFont);
    const int W = tw + kTooltipMargin + 2;
    Frame(1000, text);  // first request: due at 1500
    int32_t x, y;
    for (uint32_t t = 1016; t < 1300; t += 16) {
        Frame(t, text);
        EXPECT_TRUE(Untouched()) << t;
    }
    draw2d_TooltipPosition(&x, &y);
    EXPECT_EQ(x, 400 - tw / 2 - kTooltipMargin / 2);
    EXPECT_EQ(y, 270);

    Frame(1400, text);  // half way: a box half as wide, text cut to what fits
    EXPECT_EQ(BorderWidth(x, y), W / 2);
    const int shown = draw2d_TextWidth("Tool", kTooltipFont);
    bool textInside = false;
    for (int col = x; col < x + W; ++col)
        if (Pixel(Screen(), col, y + 2) >= 0x1000 && Pixel(Screen(), col, y + 2) < 0x1100) textInside = true;
    EXPECT_TRUE(textInside);
    EXPECT_LT(shown + 2, W / 2 + 8);

    Frame(1500, text);  // whole
    EXPECT_EQ(BorderWidth(x, y), W);
    EXPECT_EQ(Pixel(Screen(), x + 1, y + 1), (kBack >> 2) & 0x39E7);
    EXPECT_EQ(Pixel(Screen(), x + 3, y + 2), 0x1000 + gFontMap[uint8_t('T')]);
    Frame(5000, text);
    EXPECT_EQ(BorderWidth(x, y), W);

    // A frame without a request draws nothing.
    gFakeNow = 5016;
    draw2d_RestoreTooltipBackground();
    draw2d_ClearTooltipRequest();
    draw2d_DrawTooltip();
    EXPECT_TRUE(Untouched());
}

TEST_F(TooltipTest, ANewTextStartsTheDelayAgainAndAHeldButtonPushesIt) {
    Frame(1000, "One");
    Frame(1600, "One");
    EXPECT_FALSE(Untouched());
    Frame(1616, "Two");
    EXPECT_TRUE(Untouched());
    Frame(2116, "Two");
    EXPECT_FALSE(Untouched());

    gFakeMouse.buttonHeld = true;
    Frame(3000, "Two");  // due at 4500
    gFakeMouse.buttonHeld = false;
    Frame(4200, "Two");
    EXPECT_TRUE(Untouched());
    Frame(4500, "Two");
    EXPECT_FALSE(Untouched());
    Frame(4516, nullptr);
    EXPECT_TRUE(Untouched());
}

TEST_F(TooltipTest, Placement) {
    const char* text = "Edge";
    const int tw = draw2d_TextWidth(text, kTooltipFont);
    struct Case {
        int mx, my;
        int x, y;
    } cases[] = {
        {799, 300, 800 - (tw + 14), 270},  // ends at 792 at the latest
        {0, 0, 14, 14},
        {5, 599, 14, 569},
    };
    for (const Case& c : cases) {
        gFakeMouse = {c.mx, c.my, false};
        draw2d_SetTooltip(text);
        draw2d_SetTooltip(text);
        int32_t x, y;
        draw2d_TooltipPosition(&x, &y);
        EXPECT_EQ(x, c.x) << c.mx;
        EXPECT_EQ(y, c.y) << c.my;
        EXPECT_LE(x + tw + kTooltipMargin + 2, 792);
    }
}

TEST_F(TooltipTest, BoxOnBothFormsAndClippedAtTheEdges) {
    draw2d_DrawTooltipBox(Screen(), 10, 10, 8, 6);
    EXPECT_EQ(Pixel(Screen(), 10, 10), 0xFFEF);
    EXPECT_EQ(Pixel(Screen(), 17, 15), 0xFFEF);
    EXPECT_EQ(Pixel(Screen(), 11, 11), (kBack >> 2) & 0x39E7);
    EXPECT_EQ(Pixel(Screen(), 18, 10), kBack);
    // Small boxes have no border.
    draw2d_DrawTooltipBox(Screen(), 30, 30, 4, 6);
    EXPECT_EQ(Pixel(Screen(), 30, 30), kBack);
    EXPECT_EQ(Pixel(Screen(), 31, 31), (kBack >> 2) & 0x39E7);
    // Partly outside the screen: only the inside part is drawn.
    draw2d_DrawTooltipBox(Screen(), -5, 590, 20, 20);
    draw2d_DrawTooltipBox(Screen(), 790, -5, 20, 20);
    EXPECT_EQ(Pixel(Screen(), 14, 599), 0xFFEF);

    TearDown();
    StartScreen(40, 40, true);
    Fill(Screen(), 0x7FFF);
    draw2d_DrawTooltipBox(Screen(), 0, 0, 10, 10);
    EXPECT_EQ(Pixel(Screen(), 5, 5), (0x7FFF >> 2) & 0x1CE7);
    EXPECT_EQ(Pixel(Screen(), 0, 5), 0xFFEF);
}

TEST_F(TooltipTest, ALongTextNeverOverrunsTheSaveBuffer) {
    std::string text(255, 'W');
    gFakeMouse = {400, 300, false};
    Frame(1000, text.c_str());
    Frame(1600, text.c_str());
    Frame(1616, text.c_str());  // restores: AddressSanitizer checks the buffer
}

TEST_F(TooltipTest, ATextLongerThanItsCopyStillAppears) {
    // Only 255 characters are kept; asking with the whole text every frame
    // is still the same tooltip, so its delay runs out.
    std::string text(300, 'i');
    Frame(1000, text.c_str());
    Frame(1600, text.c_str());
    EXPECT_FALSE(Untouched());
}
