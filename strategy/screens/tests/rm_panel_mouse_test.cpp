// The panels' mouse under a clock the test moves: the press pulse repeating
// faster the longer a button is held, the double click, and the hover
// regions forgotten when the mouse goes onto another surface.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx2d/surface.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_frame.h"

namespace {

uint32_t sPanelNow = 0;
uint32_t PanelNow() { return sPanelNow; }

class PanelMouse : public ::testing::Test {
protected:
    void SetUp() override {
        rmScreen_ResetFrame();
        rmScreen_SetSources(PanelNow, nullptr);
        mouseState = {};
        memset(keyState, 0, 256);
        gHoveredSurface = 0;
        sPanelNow = 50000;
    }
    void TearDown() override {
        rmScreen_SetSources(nullptr, nullptr);
        rmScreen_ResetFrame();
        memset(keyState, 0, 256);
        mouseState = {};
        gHoveredSurface = 0;
    }
    // One frame's update with the region 7 declared over (10, 10)-(20, 20).
    void Update() {
        rmScreen_MouseUpdate();
        rmScreen_HoverRegion(7, 10, 10, 20, 20);
    }
    void Press(bool down) { mouseState.leftHeld = down ? 1 : 0; }
    void At(int16_t x, int16_t y) {
        gPanelMouse.x = x;
        gPanelMouse.y = y;
    }
    // Holds the button from now for ms, a frame every millisecond; the
    // milliseconds after the press at which the pulse was 1.
    std::vector<uint32_t> HoldFor(uint32_t ms) {
        std::vector<uint32_t> pulses;
        const uint32_t start = sPanelNow;
        Press(true);
        for (uint32_t t = 0; t <= ms; ++t) {
            sPanelNow = start + t;
            Update();
            if (gPanelMouse.pressPulse) pulses.push_back(t);
        }
        Press(false);
        return pulses;
    }
};

TEST_F(PanelMouse, HeldButtonRepeatsFasterAndFasterAndLeftShiftStartsFast) {
    // Each tick's gap to the next is the level's period, then the clock must
    // be past it: 101 ms at level 1, then 51, 34, 26 and 21 ms.
    struct Case {
        const char* what;
        bool shift;
        uint32_t firstRepeat;
        std::vector<std::pair<size_t, uint32_t>> gapAfterTick;  // tick n (1 = first repeat) -> gap
    } cases[] = {
        {"plain", false, 333, {{1, 101}, {5, 101}, {6, 51}, {10, 51}, {11, 34}, {20, 34}, {21, 26}, {30, 26}, {31, 21}, {40, 21}}},
        {"left Shift", true, 111, {{1, 21}, {6, 21}, {30, 21}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        keyState[KEY_LSHIFT] = c.shift ? 0x80 : 0;
        std::vector<uint32_t> pulses = HoldFor(2500);
        ASSERT_GE(pulses.size(), 42u);
        EXPECT_EQ(pulses[0], 0u);  // the press itself
        EXPECT_EQ(pulses[1], c.firstRepeat);
        for (auto [tick, gap] : c.gapAfterTick) EXPECT_EQ(pulses[tick + 1] - pulses[tick], gap) << "after tick " << tick;
        EXPECT_EQ(gPanelMouse.pressEdge, 0);
    }
}

TEST_F(PanelMouse, EdgeOnlyOnTheFrameOfThePress) {
    Press(true);
    Update();
    EXPECT_EQ(gPanelMouse.pressEdge, 1);
    EXPECT_EQ(gPanelMouse.changed, 1);
    sPanelNow += 10;
    Update();
    EXPECT_EQ(gPanelMouse.pressEdge, 0);
    EXPECT_EQ(gPanelMouse.pressPulse, 0);
    EXPECT_EQ(gPanelMouse.changed, 0);
}

TEST_F(PanelMouse, DoubleClickNeedsSameRegionWithinHalfASecondAndThreePixels) {
    struct Case {
        const char* what;
        uint32_t gap;
        int16_t secondX;  // first press at 15, inside region 7
        bool doubleClick;
    } cases[] = {
        {"499 ms, same place", 499, 15, true},
        {"500 ms", 500, 15, false},
        {"3 pixels away", 200, 18, true},
        {"4 pixels away, still in the region", 200, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        At(15, 15);
        Update();  // the region is hovered before the press
        Press(true);
        Update();
        EXPECT_EQ(gPanelMouse.doubleClick, 0);
        sPanelNow += 50;
        Press(false);
        Update();
        sPanelNow += c.gap - 50;
        At(c.secondX, 15);
        Update();
        Press(true);
        Update();
        EXPECT_EQ(gPanelMouse.doubleClick, c.doubleClick ? 1 : 0);
    }
}

TEST_F(PanelMouse, ThirdQuickPressMakesNoSecondDoubleClick) {
    At(15, 15);
    Update();
    std::vector<int> clicks;
    for (int press = 0; press < 3; ++press) {
        Press(true);
        Update();
        clicks.push_back(gPanelMouse.doubleClick);
        sPanelNow += 100;
        Press(false);
        Update();
        sPanelNow += 100;
    }
    EXPECT_EQ(clicks, (std::vector<int>{0, 1, 0}));
}

TEST_F(PanelMouse, RegionOutsideAfterAHitLeavesNoRegionHovered) {
    At(15, 15);
    rmScreen_MouseUpdate();
    rmScreen_HoverRegion(7, 10, 10, 20, 20);
    EXPECT_EQ(gPanelMouse.hoveredRegion, 7);
    EXPECT_EQ(gPanelMouse.changed, 1);
    rmScreen_HoverRegion(8, 30, 30, 40, 40);
    EXPECT_EQ(gPanelMouse.hoveredRegion, -1);
    EXPECT_EQ(gPanelMouse.hover[7], 1);
    // Edges are inside; a region number past 79 is ignored.
    At(20, 10);
    rmScreen_HoverRegion(7, 10, 10, 20, 20);
    EXPECT_EQ(gPanelMouse.hoveredRegion, 7);
    rmScreen_HoverRegion(80, 0, 0, 100, 100);
    EXPECT_EQ(gPanelMouse.hoveredRegion, 7);
    rmScreen_MouseUpdate();
    EXPECT_EQ(gPanelMouse.hoveredRegion, -1);
    EXPECT_EQ(gPanelMouse.changed, 0);
}

TEST_F(PanelMouse, AnotherSurfaceUnderTheMouseForgetsEveryHoverAndRedrawsWhole) {
    At(15, 15);
    Update();
    rmScreen_HoverRegion(60, 0, 0, 40, 40);
    ASSERT_EQ(gPanelMouse.hover[7], 1);
    rmScreen_MouseUpdate();
    EXPECT_EQ(gPanelMouse.changed, 0);
    EXPECT_EQ(gFullRedraw, 0);
    gHoveredSurface = 3;
    rmScreen_MouseUpdate();
    for (int r = 0; r < RM_HOVER_REGIONS; ++r) ASSERT_EQ(gPanelMouse.hover[r], 0) << r;
    EXPECT_EQ(gPanelMouse.changed, 1);
    EXPECT_EQ(gFullRedraw, 1);
}

}  // namespace
