// The front end's drawing additions: the centred and direct blits, the
// centred text that presents, the greying, and the cursor's save and
// restore, on both pixel forms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx2d/fd_cursor.h"
#include "gfx2d/fd_draw.h"
#include "gfx2d/pix16.h"
#include "gfx2d/tests/font_fixture.h"
#include "platform/host/headless.h"

namespace {

class FdDraw : public Gfx2dTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { StartScreen(64, 48, GetParam()); }
    // A sub-surface of 20 x 10 at (10, 8) on a screen of 0x0101.
    surface_type* Panel() {
        Fill(Screen(), 0x0101);
        draw2d_CreateSubSurface(&mPanel, Screen(), 10.0f / 64, 8.0f / 48, 30.0f / 64, 18.0f / 48, 0, 0);
        return &gSurfaces[mPanel];
    }
    // Every screen pixel outside the panel is untouched.
    void ExpectOutsideUntouched() {
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                if (x < 10 || x >= 30 || y < 8 || y >= 18) {
                    ASSERT_EQ(Pixel(Screen(), x, y), 0x0101) << x << "," << y;
                }
            }
    }
    // A bank pixel as loaded: banks are converted to the display's form.
    static uint16_t V(int v) { return GetParam() ? pix16_To555(uint16_t(v)) : uint16_t(v); }
    int16_t mPanel = 0;
};

TEST_P(FdDraw, TheCentredBlitPutsHalfTheWidthRoundedDownLeftOfThePoint) {
    LoadResident({Art(5, 2, 0x0222), Art(6, 2, 0x0333)});
    Fill(Screen(), 0);
    fd_BlitCentred(Screen(), 20, 4, 0);
    EXPECT_EQ(Pixel(Screen(), 17, 4), 0);
    EXPECT_EQ(Pixel(Screen(), 18, 4), V(0x0222));
    EXPECT_EQ(Pixel(Screen(), 22, 5), V(0x0222));
    EXPECT_EQ(Pixel(Screen(), 23, 4), 0);
    fd_BlitCentred(Screen(), 40, 10, 1);
    EXPECT_EQ(Pixel(Screen(), 37, 10), V(0x0333));
    EXPECT_EQ(Pixel(Screen(), 36, 10), 0);
}

TEST_P(FdDraw, DirectBlitsAreClippedToTheSurfaceOnEveryEdge) {
    // 6 x 6 with its offsets, a transparent pixel in its middle.
    SpriteArt art = Art(6, 6, 0x0444, 1, 2);
    art.pixels[2 * 6 + 2] = 0;
    LoadResident({art});
    surface_type* panel = Panel();
    const struct {
        int x, y;
    } places[] = {{-4, -5}, {17, -5}, {-4, 7}, {17, 7}, {-50, 3}, {100, 3}, {5, 1}};
    for (const auto& at : places) {
        Fill(panel, 0);
        fd_BlitDirect(panel, at.x, at.y, 0);
        ExpectOutsideUntouched();
        for (int y = 0; y < panel->height; ++y)
            for (int x = 0; x < panel->width; ++x) {
                const int fx = x - (at.x + 1), fy = y - (at.y + 2);
                const bool inFrame = fx >= 0 && fx < 6 && fy >= 0 && fy < 6 && !(fx == 2 && fy == 2);
                ASSERT_EQ(Pixel(panel, x, y), inFrame ? V(0x0444) : 0) << at.x << "," << at.y << ": " << x << "," << y;
            }
    }
}

TEST_P(FdDraw, ThePresentingFormsShowTheImageAndLeaveItLocked) {
    LoadTestFonts();
    const uint32_t before = hostHeadless_PresentCount();
    fd_BlitDirectPresent(Screen(), 70, 70, 5);  // wholly off the surface: nothing drawn, still shown
    EXPECT_EQ(hostHeadless_PresentCount(), before + 1);
    EXPECT_NE(gLockedPixels, nullptr);

    Fill(Screen(), 0);
    // "Ab" in font 1: glyphs 1 and 28, advances 4 and 3, so 7 wide and
    // starting 3 left of the centre; "\x01" has no glyph and moves on like
    // "t" (glyph 46, advance 5) without drawing.
    const int32_t total = fd_DrawTextCentredPresent(Screen(), 20, 4, "A\x01" "b");
    EXPECT_EQ(total, Advance(1) + Advance(46) + Advance(28));
    EXPECT_EQ(hostHeadless_PresentCount(), before + 2);
    const int left = 20 - total / 2;
    EXPECT_EQ(Pixel(Screen(), left, 4), 0);  // the x offset of 1
    EXPECT_EQ(Pixel(Screen(), left + 1, 4), V(0x1000 + 1));
    EXPECT_EQ(Pixel(Screen(), left + Advance(1) + 1, 4), 0);
    EXPECT_EQ(Pixel(Screen(), left + Advance(1) + Advance(46) + 1, 4), V(0x1000 + 28));
}

TEST_P(FdDraw, GreyingWritesTheGreenLevelIntoEveryField) {
    surface_type* panel = Panel();
    const bool is555 = GetParam();
    // Pure red, pure green, pure blue and a mixed pixel, in the form used.
    const uint16_t red = is555 ? 0x7C00 : 0xF800, green = is555 ? 0x03E0 : 0x07E0, blue = 0x001F;
    const uint16_t mixed = is555 ? uint16_t(3 << 10 | 12 << 5 | 20) : uint16_t(3 << 11 | 25 << 5 | 20);
    uint16_t* row = reinterpret_cast<uint16_t*>(panel->pixels);
    row[0] = red;
    row[1] = green;
    row[2] = blue;
    row[3] = mixed;
    const uint32_t before = hostHeadless_PresentCount();
    fd_GreySurface(panel);
    EXPECT_EQ(hostHeadless_PresentCount(), before + 1);
    auto grey = [is555](uint16_t level) {
        return is555 ? uint16_t(level << 10 | level << 5 | level) : uint16_t(level << 11 | level << 6 | level);
    };
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], grey(31));
    EXPECT_EQ(row[2], 0);
    EXPECT_EQ(row[3], grey(12));  // 555 green 12; 565 green 25 >> 1
    // The level of the untouched 0x0101 of the panel, and nothing outside it.
    EXPECT_EQ(Pixel(panel, 5, 5), grey(is555 ? 8 : 4));
    ExpectOutsideUntouched();
}

TEST_P(FdDraw, TheCursorPutsBackExactlyWhatItCoveredAtEveryCorner) {
    LoadTestFonts();
    std::vector<uint16_t> before;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) before.push_back(uint16_t(x * 64 + y + 1));
    auto paint = [&] {
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) reinterpret_cast<uint16_t*>(Screen()->pixels + y * Screen()->pitch)[x] = before[size_t(y * 64 + x)];
    };
    const struct {
        int x, y;
    } places[] = {{0, 0}, {2, 3}, {63, 47}, {60, 1}, {1, 45}, {30, 20}};
    CFDcursor cursor;
    cursor.SetCount(7, 1);
    cursor.SetLayers(1, 2, 3);
    for (const auto& at : places) {
        paint();
        cursor.Draw(Screen(), at.x, at.y);
        bool changed = false;
        for (int y = 0; y < 48 && !changed; ++y)
            for (int x = 0; x < 64; ++x) changed = changed || Pixel(Screen(), x, y) != before[size_t(y * 64 + x)];
        EXPECT_TRUE(changed) << at.x << "," << at.y;
        cursor.Restore(Screen());
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(Pixel(Screen(), x, y), before[size_t(y * 64 + x)]) << at.x << "," << at.y << ": " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, FdDraw, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "555" : "565"; });

std::vector<int32_t> gSounds;
void RecordSound(int32_t slot) { gSounds.push_back(slot); }

TEST(FdCursorCount, CountChangesSoundUnlessSilentAndZeroClearsTheLayers) {
    fdCursor_SetSound(RecordSound);
    gSounds.clear();
    CFDcursor cursor;
    EXPECT_EQ(cursor.mCount, 0);
    EXPECT_FALSE(cursor.AnyLayer());
    cursor.SetLayers(0, 9, 0);
    EXPECT_EQ(cursor.OnlyLayer(), 9);
    cursor.SetCount(3, 0);
    cursor.SetCount(1, 0);
    cursor.SetCount(1, 0);
    cursor.SetCount(5, 1);
    cursor.CountUp();
    EXPECT_EQ(gSounds, (std::vector<int32_t>{35, 36, 35}));
    EXPECT_EQ(cursor.mCount, 6);
    cursor.SetLayers(4, 0, 6);
    EXPECT_EQ(cursor.OnlyLayer(), 0);
    EXPECT_TRUE(cursor.LayersAre(4, -1, 6));
    EXPECT_TRUE(cursor.LayersAre(4, 0, 6));
    EXPECT_FALSE(cursor.LayersAre(4, 5, 6));
    cursor.SetCount(1, 1);
    cursor.CountDown();
    EXPECT_EQ(gSounds.back(), 36);
    EXPECT_FALSE(cursor.AnyLayer());
    cursor.SetLayers(1, 2, 3);
    cursor.SetCount(0, 1);
    EXPECT_FALSE(cursor.AnyLayer());
    fdCursor_SetSound(nullptr);
}

}  // namespace
