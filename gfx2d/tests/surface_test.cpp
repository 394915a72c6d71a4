// Surfaces: layout from fractions, change flags, hit testing, scrolling and
// the presentation of marked frames.
#include <cstring>

#include "kernel/kernel.h"
#include "gfx2d/tests/gfx_fixture.h"
#include "platform/host/headless.h"

using SurfaceTest = Gfx2dTest;

TEST_F(SurfaceTest, ScreenSurfaceCoversTheLockedImage) {
    StartScreen(800, 600, false);
    const surface_type* s = Screen();
    EXPECT_EQ(mScreen, 0);
    EXPECT_EQ(s->width, 800);
    EXPECT_EQ(s->height, 600);
    EXPECT_EQ(s->pitch, gLockDesc.pitch);
    EXPECT_EQ(s->bytesPerPixel, 2);
    EXPECT_EQ(s->x, 0);
    EXPECT_EQ(s->y, 0);
    // The surface owns no pixels: it points straight into the locked image, so drawing on it
    // writes there.
    EXPECT_EQ(s->pixels, gLockedPixels);
}

// Width and height come from the difference of the fractions, not from the rounded edges: in the
// second case the edges lie at rows 550 and 590, yet the height is 39. Fractions are brought into
// 0 to 1 before that, so -0.1 to 0.5 gives 400 columns rather than 480.
TEST_F(SurfaceTest, SubSurfacesFromFractions) {
    StartScreen(800, 600, false);
    struct Case {
        float x0, y0, x1, y1;
        int x, y, width, height;
    } cases[] = {
        {0.0125f, 0.016666668f, 0.9875f, 0.98333335f, 10, 10, 780, 580},
        // Single-precision fractions: 0.98333335 - 0.9166667 gives 39.99999 rows.
        {0.7875f, 0.9166667f, 0.975f, 0.98333335f, 630, 550, 150, 39},
        {0, 0, 1, 1, 0, 0, 800, 600},
        {0.5f, 0.5f, 0.5f, 0.75f, 400, 300, 0, 150},
        // Outside the parent: kept inside it.
        {-0.1f, 0.9f, 0.5f, 1.2f, 0, 540, 400, 60},
        {1.5f, 0, 2, 1, 800, 0, 0, 600},
    };
    for (const Case& c : cases) {
        // Keeps the screen in slot 0 and forgets the panel of the previous case, so each case gets
        // index 1 and the table doesn't fill up.
        gSurfaceCount = 1;
        int16_t index;
        draw2d_CreateSubSurface(&index, Screen(), c.x0, c.y0, c.x1, c.y1, 0, 0);
        const surface_type& s = gSurfaces[index];
        EXPECT_EQ(index, 1);
        EXPECT_EQ(s.x, c.x) << c.x0;
        EXPECT_EQ(s.y, c.y) << c.y0;
        EXPECT_EQ(s.width, c.width) << c.x0;
        EXPECT_EQ(s.height, c.height) << c.y0;
        EXPECT_EQ(s.pixels - Screen()->pixels, c.x * 2 + c.y * Screen()->pitch) << c.x0;
    }
}

TEST_F(SurfaceTest, ChangeFlagsOnlyInTheFrameThatChangedTheLayout) {
    // Plays one frame's layout. Surfaces are made in the same order each time, so a panel gets the
    // same index as in the frame before and can be compared with its former self.
    auto layout = [](float left) {
        draw2d_BeginFrame();
        int16_t screen, panel;
        draw2d_CreateScreenSurface(&screen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
        draw2d_CreateSubSurface(&panel, &gSurfaces[screen], left, 0.1f, 0.9f, 0.9f, 0, 0);
        return panel;
    };
    StartScreen(800, 600, false);
    int16_t panel = layout(0.1f);
    EXPECT_EQ(gSurfaces[panel].sizeChanged, 1);
    EXPECT_EQ(gSurfaces[panel].moved, 1);
    panel = layout(0.1f);
    EXPECT_EQ(gSurfaces[0].sizeChanged, 0);
    EXPECT_EQ(gSurfaces[panel].sizeChanged, 0);
    EXPECT_EQ(gSurfaces[panel].moved, 0);
    // Must be read before the next layout, which overwrites the same slot. With the left edge
    // going from 0.1 to 0.2 the width falls from about 640 to 560, a scale of about 0.875.
    int32_t oldWidth = gSurfaces[panel].width;
    panel = layout(0.2f);
    EXPECT_EQ(gSurfaces[panel].sizeChanged, 1);
    EXPECT_EQ(gSurfaces[panel].moved, 1);
    EXPECT_FLOAT_EQ(gSurfaces[panel].scaleX, float(gSurfaces[panel].width) / float(oldWidth));
    // A new screen size shows in the next frame's flags.
    ASSERT_EQ(gDisplay.SetMode(640, 480, 16), 1);
    // The fractions are the same as before, but the flags follow the size in pixels, and layout()
    // looks up the current mode on each call.
    panel = layout(0.2f);
    EXPECT_EQ(gSurfaces[0].sizeChanged, 1);
    EXPECT_EQ(gSurfaces[panel].sizeChanged, 1);
    EXPECT_EQ(gSurfaces[0].width, 640);
}

// The first panel spans x 100 to 400 and y 75 to 300, the second x 200 to 600 and y 150 to 450.
// The comparisons are strict on both sides: x 100 misses and 101 hits, 599 hits and 600 misses. At
// (250, 200) both panels match and the lower index wins. A point in neither gives 0, which is also
// the index of the screen.
TEST_F(SurfaceTest, HitTestingExcludesEdgesAndPrefersTheLowerIndex) {
    StartScreen(800, 600, false);
    int16_t a, b;
    draw2d_CreateSubSurface(&a, Screen(), 0.125f, 0.125f, 0.5f, 0.5f, 0, 0);   // 100,75 400x225
    draw2d_CreateSubSurface(&b, Screen(), 0.25f, 0.25f, 0.75f, 0.75f, 0, 0);   // 200,150 400x300
    struct Case {
        int x, y, expect;
    } cases[] = {
        {100, 100, 0}, {101, 100, a}, {150, 75, 0}, {150, 76, a}, {250, 200, a},
        {200, 200, a}, {450, 200, b}, {599, 449, b}, {600, 300, 0}, {5, 5, 0},
    };
    for (const Case& c : cases) {
        draw2d_SurfaceAtPoint(c.x, c.y);
        EXPECT_EQ(gHoveredSurface, c.expect) << c.x << "," << c.y;
    }
}

TEST_F(SurfaceTest, ScrollDownThenUpRestoresTheMiddleRows) {
    StartScreen(40, 32, false);
    int16_t i;
    draw2d_CreateSubSurface(&i, Screen(), 0.25f, 0.25f, 0.75f, 0.875f, 1, 0);  // 10,8 20x20
    ASSERT_EQ(gSurfaces[i].height, 20);
    surface_type* s = &gSurfaces[i];
    // Each pixel records its own row and column, so after a scroll its value tells where it came
    // from: 1403 is row 14, column 3.
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) reinterpret_cast<uint16_t*>(s->pixels + y * s->pitch)[x] = uint16_t(y * 100 + x);
    // Row r moves to r + 5, so row 19 now shows row 14, and the old rows 15 to 19 are lost.
    draw2d_ScrollDown(s, 5);
    EXPECT_EQ(s->scrollOffset, -5);
    EXPECT_EQ(Pixel(s, 3, 5), 3);
    EXPECT_EQ(Pixel(s, 3, 19), 14 * 100 + 3);
    draw2d_ScrollUp(s, 5);
    EXPECT_EQ(s->scrollOffset, 0);
    // Stops five rows early, because the rows pushed out at the bottom don't come back with the
    // scroll up.
    for (int y = 0; y < s->height - 5; ++y)
        for (int x = 0; x < s->width; ++x) ASSERT_EQ(Pixel(s, x, y), y * 100 + x) << x << "," << y;
    // Scrolls larger than the surface move nothing out of it.
    draw2d_ScrollUp(s, 1000);
    // The offset grows by the surface's height of 20, not by the 1000 asked for.
    EXPECT_EQ(s->scrollOffset, 20);
    // A negative distance is ignored and does not turn into a scroll the other way.
    draw2d_ScrollDown(s, -3);
    EXPECT_EQ(s->scrollOffset, 20);
}

TEST_F(SurfaceTest, ScrollOfASurfaceAtTheImageBottomStaysInsideTheImage) {
    StartScreen(40, 30, false);
    int16_t i;
    draw2d_CreateSubSurface(&i, Screen(), 0.5f, 0.5f, 1, 1, 1, 0);  // its rows end the image
    // The surface starts at column 20 and includes the last row, so a move that took whole pitches
    // instead of the surface's width would run past the image's last row.
    draw2d_ScrollUp(&gSurfaces[i], 3);
    draw2d_ScrollDown(&gSurfaces[i], 7);
    SUCCEED();  // AddressSanitizer checks the moves
}

TEST_F(SurfaceTest, ClearAndCopy) {
    StartScreen(40, 30, false);
    Fill(Screen(), 0x1234);
    int16_t i;
    draw2d_CreateSubSurface(&i, Screen(), 0.25f, 0.5f, 0.5f, 1, 0, 0);
    // The surface covers columns 10 to 19 and rows 15 to 29. Columns 9 and 20 just outside it must
    // keep the fill.
    draw2d_ClearSurface(i);
    EXPECT_EQ(Pixel(Screen(), 9, 15), 0x1234);
    EXPECT_EQ(Pixel(Screen(), 10, 15), 0);
    EXPECT_EQ(Pixel(Screen(), 19, 29), 0);
    EXPECT_EQ(Pixel(Screen(), 20, 29), 0x1234);
    Pixel(Screen(), 0, 0);
    reinterpret_cast<uint16_t*>(gSurfaces[i].pixels)[1] = 0x4321;
    // The copy is a heap block that the caller owns and gives back with kernel_Free().
    uint8_t* copy = draw2d_CopySurface(&gSurfaces[i]);
    uint16_t first[2];
    memcpy(first, copy, 4);
    EXPECT_EQ(first[1], 0x4321);
    kernel_Free(copy);
}

TEST_F(SurfaceTest, ThirtyOneSurfacesInOneFrameAreRefused) {
    StartScreen(80, 60, false);
    // Counts from 1 because the screen already holds a slot. The loop fills the table exactly, and
    // the next surface is the one refused.
    for (int k = 1; k < kMaxSurfaces; ++k) {
        int16_t i;
        draw2d_CreateSubSurface(&i, Screen(), 0, 0, 1, 1, 0, 0);
    }
    int16_t i;
    EXPECT_FATAL(draw2d_CreateSubSurface(&i, Screen(), 0, 0, 1, 1, 0, 0), "Too many 2D surfaces");
}

TEST_F(SurfaceTest, OnlyAMarkedFramePresentsAndItPresentsOnce) {
    StartScreen(80, 60, false);
    EXPECT_EQ(draw2d_EndFrame(), 0);
    EXPECT_EQ(hostHeadless_PresentCount(), 0u);

    draw2d_BeginFrame();
    draw2d_CreateScreenSurface(&mScreen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    Fill(Screen(), 0xF800);
    // The mark is what makes draw2d_EndFrame() present; it has to come after draw2d_BeginFrame(),
    // which starts each frame unmarked.
    draw2d_MarkDirty(mScreen);
    EXPECT_EQ(draw2d_EndFrame(), 1);
    EXPECT_EQ(hostHeadless_PresentCount(), 1u);
    int w, h;
    bool is555;
    const std::vector<uint16_t>& front = hostHeadless_Front(&w, &h, &is555);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 60);
    EXPECT_FALSE(is555);
    // The bottom right pixel shows that the whole image arrived. The front image is indexed by its
    // width of 80, without a pitch.
    EXPECT_EQ(front[80 * 59 + 79], 0xF800);

    // The next frame starts unmarked: drawing alone shows nothing new.
    draw2d_BeginFrame();
    draw2d_CreateScreenSurface(&mScreen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    // A colour unlike the presented one, so the front image still reading 0xF800 proves that this
    // drawing was not shown.
    Fill(Screen(), 0x001F);
    EXPECT_EQ(draw2d_EndFrame(), 0);
    EXPECT_EQ(hostHeadless_PresentCount(), 1u);
    EXPECT_EQ(hostHeadless_Front(nullptr, nullptr, nullptr)[0], 0xF800);
}
