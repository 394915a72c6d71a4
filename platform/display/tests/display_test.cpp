// The display object on the headless host: the mode table and its budget,
// mode changes, images and their presentation, release and re-creation.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/display/display.h"
#include "platform/host/headless.h"
#include "platform/host/input.h"
#include "platform/host/window.h"
#include "testsupport/test_env.h"

namespace {

// Drives the one global display object over the headless host and reads the results from the
// display's globals and the host's counters. A typical test adjusts the headless host, calls Init
// to build the mode table, picks a mode by size or by index, then fills the back image by hand and
// presents it. Index 0 is the desktop mode, where the picture goes to a window's rectangle; the
// other indices are image modes. Since the globals outlive a test, the fixture resets them and
// destroys the display each time.
constexpr HostMode k565 = {800, 600, 16, 0xF800, 0x07E0, 0x001F, 0};

class DisplayTest : public testing::Test {
protected:
    // The host and data directory members are already built when this body runs. The pixel format
    // is reset here and in the destructor because one test changes it.
    DisplayTest() {
        gPixelFormat = 2;
        mouseState = MouseState{};
    }
    ~DisplayTest() override {
        gDisplay.Destroy();
        gPixelFormat = 2;
    }
    // The pitch counts bytes, so the row is found on the byte pointer and only then indexed as
    // 16-bit pixels. It therefore suits 16-bit images only.
    uint16_t Back(int x, int y) const {
        return reinterpret_cast<const uint16_t*>(gBackSurface->pixels + y * gBackSurface->pitch)[x];
    }
    // Writes the visible width of each row and leaves the padding bytes of the pitch as they were.
    void FillBack(uint16_t v) {
        for (uint32_t y = 0; y < gBackSurface->height; ++y)
            for (uint32_t x = 0; x < gBackSurface->width; ++x)
                reinterpret_cast<uint16_t*>(gBackSurface->pixels + y * uint32_t(gBackSurface->pitch))[x] = v;
    }

    // Members are destroyed after the destructor's body, so the host is still there when the
    // display is destroyed. Being declared second, the host also goes before the directory.
    TempDataDir mDir;
    HeadlessHostScope mHost;
};

}  // namespace

// The desktop takes 1000 x 1000 x 2 = 2 000 000 bytes and the expected budget is twice that. The
// big mode is listed once free memory plus budget reaches its size: 20 000 000 + 4 000 000 is just
// enough, and one byte less is not. The last case drops back from four modes to three, so Init
// must start the table afresh and not add to it.
TEST_F(DisplayTest, TheTableHoldsTheDesktopThenTheModesThatFitTheBudget) {
    HostMode m555 = {640, 480, 16, 0x7C00, 0x03E0, 0x001F, 0};
    HostMode big = {4000, 3000, 16, 0xF800, 0x07E0, 0x001F, 0};  // 24 000 000 bytes
    hostHeadless_SetDesktop({1000, 1000, 16, 0xF800, 0x07E0, 0x001F, 0});  // budget 4 000 000
    hostHeadless_SetModes({k565, m555, big});
    struct Case {
        uint32_t freeMemory;
        int32_t count;
    } cases[] = {{19999999, 3}, {20000000, 4}, {0, 3}};
    for (const Case& c : cases) {
        hostHeadless_SetFreeVideoMemory(c.freeMemory);
        gDisplay.Init();
        EXPECT_EQ(gModeCount, c.count) << c.freeMemory;
        EXPECT_EQ(gDisplay.DesktopBudget(), 4000000u);
    }
    EXPECT_EQ(gModeTable[0].width, 1000u);
    // Bit 10 of the green mask tells 565 from 555.
    EXPECT_EQ(gModeTable[1].greenMask, 0x07E0u);
    EXPECT_NE(gModeTable[1].greenMask & 0x400, 0u);
    EXPECT_EQ(gModeTable[2].greenMask, 0x03E0u);
    EXPECT_EQ(gModeTable[2].greenMask & 0x400, 0u);
}

TEST_F(DisplayTest, AnImageModeMakesImagesSetsTheMouseAndAnUnlistedModeChangesNothing) {
    gDisplay.Init();
    hostHeadless_At(0, {HEADLESS_MOUSE_MOVE, 30, 30});
    host_BeginPass();
    win_PumpMessages();
    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    EXPECT_EQ(gWindowed, 0);
    EXPECT_EQ(gModeTable[gModeIndex].width, 800u);
    EXPECT_EQ(gDisplayWidth, 800u);
    EXPECT_EQ(gDisplayBpp, 16u);
    // 600 rows times 2 bytes a pixel: the height, not the width, scaled by the pixel size.
    EXPECT_EQ(gDisplayHeightBytes, 1200u);
    ASSERT_NE(gBackSurface, nullptr);
    EXPECT_EQ(gBackSurface->width, 800u);
    EXPECT_EQ(gClientScreenRect.left, 0);
    EXPECT_EQ(gClientScreenRect.right, 800);
    EXPECT_EQ(mouseState.x, 200);
    EXPECT_EQ(mouseState.y, 200);
    int32_t cx, cy;
    hostHeadless_CursorPlace(&cx, &cy);
    EXPECT_EQ(cx, 150);
    EXPECT_EQ(cy, 150);
    // The limits are the image's; the motion before the change is dropped.
    gInput.ReadMouseRelative();
    EXPECT_EQ(mouseState.dx, 0);
    EXPECT_EQ(gInput.mMaxX, 800);
    EXPECT_EQ(gInput.mMaxY, 599);

    // Keeping the same pointer and index shows that a refused mode is turned down before the
    // current images are touched.
    HostImage* back = gBackSurface;
    int32_t index = gModeIndex;
    // Each row misses in its own way: another size, another depth, one row too many, and all
    // zeros. Width, height and depth must all match a listed mode.
    const int cases[][3] = {{1280, 1024, 16}, {800, 600, 32}, {800, 601, 16}, {0, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(gDisplay.SetMode(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2])), 0);
        EXPECT_EQ(gBackSurface, back);
        EXPECT_EQ(gModeIndex, index);
    }
    // The nearest indices outside the table, one below its start and one past its end.
    EXPECT_EQ(gDisplay.SetModeIndex(-1), 0);
    EXPECT_EQ(gDisplay.SetModeIndex(kModeTableSize), 0);
    EXPECT_EQ(gBackSurface, back);
}

TEST_F(DisplayTest, ClearBlacksEveryRowAndLeavesAPaddedPitchsPaddingAlone) {
    hostHeadless_SetPitchPadding(6);
    gDisplay.Init();
    ASSERT_EQ(gDisplay.SetMode(640, 480, 16), 1);
    // 1280 bytes of pixels and 6 of padding, so bytes 1280 to 1285 of a row must keep the 0xAB
    // written below.
    ASSERT_EQ(gBackSurface->pitch, 640 * 2 + 6);
    memset(gBackSurface->pixels, 0xAB, size_t(gBackSurface->pitch) * gBackSurface->height);
    gDisplay.Clear();
    EXPECT_EQ(gLockedPixels, gBackSurface->pixels);
    // The step of 479 visits just the first and the last row.
    for (uint32_t y = 0; y < 480; y += 479) {
        const uint8_t* row = gBackSurface->pixels + y * uint32_t(gBackSurface->pitch);
        EXPECT_EQ(row[0], 0);
        EXPECT_EQ(row[1279], 0);
        for (int p = 1280; p < 1286; ++p) EXPECT_EQ(row[p], 0xAB) << y;
    }
    // Cleared and shown.
    EXPECT_EQ(hostHeadless_PresentCount(), 1u);
    int w, h;
    EXPECT_EQ(hostHeadless_Front(&w, &h, nullptr)[0], 0);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST_F(DisplayTest, ImageModesPresentTheWholeBackImageThroughTheInstalledCopy) {
    // With this format the frame is reported as 555, where 0x7C00 is full red.
    gPixelFormat = 0;
    hostHeadless_KeepFrames(true);
    gDisplay.Init();
    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    FillBack(0x7C00);
    gDisplay.Present();
    ASSERT_EQ(hostHeadless_Frames().size(), 1u);
    const HeadlessFrame& f = hostHeadless_Frames()[0];
    EXPECT_EQ(f.width, 800);
    EXPECT_TRUE(f.is555);
    // The last pixel of the last row; a kept frame is indexed by its width alone, with no pitch.
    EXPECT_EQ(f.pixels[799 + 599 * 800], 0x7C00);
    // The primary is the picture on show, lockable for reading.
    LockDesc primary;
    ASSERT_TRUE(gDisplay.LockPrimary(&primary));
    EXPECT_EQ(reinterpret_cast<uint16_t*>(primary.surface)[0], 0x7C00);
    // The other present variants are the same present.
    gDisplay.FlipPresent();
    gDisplay.BltPresent();
    gDisplay.BltFastPresent();
    // One frame from Present above and one from each of the three variants.
    EXPECT_EQ(hostHeadless_Frames().size(), 4u);
}

TEST_F(DisplayTest, TheDesktopModeRecordsTheDesktopAndPresentsOnlyTheClientRectangle) {
    hostHeadless_SetDesktop({1024, 768, 16, 0xF800, 0x07E0, 0x001F, 0});
    // With an 800 x 600 client area this puts the client rectangle at 100 to 900 across and 50 to
    // 650 down, right and bottom edges excluded. The pixel checks below probe both sides of those
    // edges.
    hostHeadless_SetWindowPlace(100, 50);
    gDisplay.Init();
    ASSERT_EQ(gDisplay.SetModeIndex(0), 1);
    EXPECT_EQ(gWindowed, 1);
    EXPECT_EQ(gWindowRect.right, 1024);
    EXPECT_EQ(gWindowRect.bottom, 768);
    // The images are the client area's size at the desktop's depth.
    EXPECT_EQ(gModeTable[0].width, 800u);
    EXPECT_EQ(gModeTable[0].bitsPerPixel, 16u);
    EXPECT_EQ(gModeTable[0].greenMask, 0x07E0u);
    EXPECT_EQ(gBackSurface->width, 800u);
    EXPECT_EQ(gPrimarySurface->width, 1024u);
    EXPECT_EQ(gClientScreenRect.left, 100);
    EXPECT_EQ(gClientScreenRect.bottom, 650);
    // Marks the whole desktop, 0x1111 in each 16-bit pixel, so that a present reaching outside the
    // client rectangle would show.
    memset(gPrimarySurface->pixels, 0x11, size_t(gPrimarySurface->pitch) * gPrimarySurface->height);
    FillBack(0x2222);
    gDisplay.Present();
    auto primary = [](int x, int y) {
        return reinterpret_cast<const uint16_t*>(gPrimarySurface->pixels + y * gPrimarySurface->pitch)[x];
    };
    EXPECT_EQ(primary(99, 50), 0x1111);
    EXPECT_EQ(primary(100, 49), 0x1111);
    EXPECT_EQ(primary(100, 50), 0x2222);
    EXPECT_EQ(primary(899, 649), 0x2222);
    EXPECT_EQ(primary(900, 649), 0x1111);
    EXPECT_EQ(primary(899, 650), 0x1111);
    int w, h;
    const std::vector<uint16_t>& front = hostHeadless_Front(&w, &h, nullptr);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(front[0], 0x2222);
    // On a 32-bit desktop the images are 32-bit.
    hostHeadless_SetDesktop({1024, 768, 32, 0xFF0000, 0xFF00, 0xFF, 0});
    // No new Init is needed: choosing index 0 again reads the desktop as it is now.
    ASSERT_EQ(gDisplay.SetModeIndex(0), 1);
    EXPECT_EQ(gBackSurface->bitsPerPixel, 32u);
    EXPECT_EQ(gModeTable[0].bitsPerPixel, 32u);
}

TEST_F(DisplayTest, ReleasingAllGivesTheWindowBackAndTheNextModeMakesItAnew) {
    gDisplay.Init();
    ASSERT_EQ(gDisplay.SetModeIndex(0), 1);
    EXPECT_EQ(hostHeadless_PresentationsMade(), 1u);
    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);  // desktop to image: made anew
    EXPECT_EQ(hostHeadless_PresentationsReleased(), 1u);
    EXPECT_EQ(hostHeadless_PresentationsMade(), 2u);
    ASSERT_EQ(gDisplay.SetMode(640, 480, 16), 1);  // within the image modes: kept
    EXPECT_EQ(hostHeadless_PresentationsMade(), 2u);
    // Taken on purpose, so that the change of mode and the release have a lock to drop;
    // gLockedPixels must be null afterwards.
    gDisplay.LockBack();
    // As the battle does before it makes its OpenGL context.
    ASSERT_EQ(gDisplay.SetModeIndex(0), 1);
    gDisplay.ReleaseSurfaces(1);
    EXPECT_EQ(gLockedPixels, nullptr);
    EXPECT_EQ(gBackSurface, nullptr);
    EXPECT_FALSE(host_HasPresentation());
    EXPECT_FALSE(gDisplay.HasPresenter());
    uint32_t released = hostHeadless_PresentationsReleased();
    // A repeated release must be harmless, which the unchanged count of released presentations
    // shows.
    gDisplay.ReleaseSurfaces(1);  // again: nothing more
    EXPECT_EQ(hostHeadless_PresentationsReleased(), released);
    gDisplay.Clear();  // nothing to clear or show
    uint32_t presents = hostHeadless_PresentCount();
    EXPECT_EQ(hostHeadless_PresentCount(), presents);
    // After the battle.
    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    EXPECT_TRUE(host_HasPresentation());
    gDisplay.Clear();
    EXPECT_EQ(hostHeadless_PresentCount(), presents + 1);
}

TEST_F(DisplayTest, ALostPresentationIsMadeAnewAndTheImagesStay) {
    gDisplay.Init();
    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    HostImage* back = gBackSurface;
    FillBack(0x1234);
    // The reset is queued as an event and takes effect when the messages are pumped, so the pass
    // and the pump must come before the check.
    hostHeadless_At(0, {HEADLESS_RENDER_RESET});
    host_BeginPass();
    // The basic window procedure knows nothing of the display; the
    // program's does this on the message.
    win_PumpMessages();
    EXPECT_FALSE(host_HasPresentation());
    gDisplay.Restore();
    EXPECT_TRUE(host_HasPresentation());
    // The same image with the same pixel shows that Restore rebuilds just the presentation and the
    // caller need not draw again.
    EXPECT_EQ(gBackSurface, back);
    EXPECT_EQ(Back(5, 5), 0x1234);
}

TEST_F(DisplayTest, APresentationThatCannotBeMadeIsTracedAndReturnsZeroInEitherMode) {
    gDisplay.Init();
    hostHeadless_FailPresentation(true);
    // One desktop mode and one image mode, since both have to fail in the same way: zero returned,
    // no images and no lock.
    for (int32_t index : {0, 2}) {
        EXPECT_EQ(gDisplay.SetModeIndex(index), 0) << index;
        EXPECT_EQ(gBackSurface, nullptr);
        EXPECT_EQ(gLockedPixels, nullptr);
        gDisplay.Clear();  // the caller carries on
    }
    int traced = 0;
    for (const std::string& line : mDir.TraceLines())
        if (line.find("Video memory primary surface create failed") != std::string::npos) ++traced;
    // One line for each failed change of mode; the calls to Clear add none.
    EXPECT_EQ(traced, 2);
    hostHeadless_FailPresentation(false);
    // The table from the first Init still serves, so a failed mode can simply be tried again.
    EXPECT_EQ(gDisplay.SetModeIndex(2), 1);
}

TEST_F(DisplayTest, WithoutAWindowThereIsNoDisplayAtAll) {
    host_CloseWindow();
    EXPECT_FATAL(gDisplay.Init(), "Direct Draw Creation Failed");
}

TEST_F(DisplayTest, DestroyingTwiceIsHarmlessAndTheDisplayCanStartAgain) {
    gDisplay.Init();
    ASSERT_EQ(gDisplay.SetMode(800, 600, 16), 1);
    gDisplay.Destroy();
    EXPECT_EQ(gBackSurface, nullptr);
    EXPECT_FALSE(host_HasPresentation());
    uint32_t released = hostHeadless_PresentationsReleased();
    gDisplay.Destroy();
    EXPECT_EQ(hostHeadless_PresentationsReleased(), released);
    // Set without a second Init, so the mode table has to outlive Destroy.
    EXPECT_EQ(gDisplay.SetMode(800, 600, 16), 1);
}

// A character cell is 6 pixels wide and 9 high, so two characters cover x 0 to 11 and y 0 to 8.
// The stem of the second one is at 6 + 2 = 8, while x 12 and y 9 are the first pixels outside and
// keep the fill.
TEST_F(DisplayTest, TextGoesWhiteOnBlackToTheClientCorner) {
    gDisplay.Init();
    ASSERT_EQ(gDisplay.SetMode(640, 480, 16), 1);
    FillBack(0x1234);
    gDisplay.TextOut("I1");
    // "I" has its bar in the middle column, rows 1 to 7 of its cell.
    EXPECT_EQ(Back(2, 1), 0xFFFF);
    EXPECT_EQ(Back(2, 4), 0xFFFF);
    EXPECT_EQ(Back(0, 4), 0);       // the cell's background
    EXPECT_EQ(Back(2, 0), 0);
    EXPECT_EQ(Back(8, 4), 0xFFFF);  // "1" in the next cell
    EXPECT_EQ(Back(12, 4), 0x1234); // beyond the text
    EXPECT_EQ(Back(2, 9), 0x1234);
    gDisplay.SetCursorResource(106);
    EXPECT_EQ(gDisplay.CursorResource(), 106);
}
