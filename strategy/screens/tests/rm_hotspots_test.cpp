// The tab bar (hit test, hover colours, the wipe into a clicked tab's
// screen) and the hotspots (registration, the frame's hit test with one
// callback a press, the two ways of drawing), and the clan map's toggle
// row on its button bar.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sound/battle_sound.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_hotspots.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/event_queue.h"

using frame_test::FrameTest;

namespace {

// Drives the tab bar directly: the mouse goes into the global mouseState and rmScreen_TabsUpdate
// is called by hand, so one call is one step of hover or wipe.
class TabsTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Enter(SCREEN_CMAP);
        rmScreen_TabsInit();
        // Reset last, after the screen is entered, so the play counts the tests read cover only
        // what the test itself does.
        bsnd_ResetRecord();
    }
    // Paints a tab's square in its own colour, as a background carries it,
    // with one pixel of another colour inside.
    void PaintTab(int tab) {
        // Tabs are numbered from 1, so tab 3 starts at 174 + 38 * 2 = 250.
        const int x0 = RM_TAB_LEFT + RM_TAB_STRIDE * (tab - 1);
        for (int y = RM_TAB_TOP; y < RM_TAB_TOP + RM_TAB_SIZE; ++y)
            for (int x = x0; x < x0 + RM_TAB_SIZE; ++x) Put(x, y, rmScreen_TabColour(tab));
        // This pixel shows that lighting a tab swaps matching pixels only and does not fill the
        // square.
        Put(x0 + 3, RM_TAB_TOP + 3, kOther);
    }
    // The row offset is added before the cast and the column after it, so x counts 16-bit pixels
    // while the pitch counts in the units of the pixels pointer.
    void Put(int x, int y, uint16_t v) { reinterpret_cast<uint16_t*>(Screen()->pixels + y * Screen()->pitch)[x] = v; }
    uint16_t At(int x, int y) const { return ScreenPixel(x, y); }
    // The return value carries the state of the bar: 0 when no wipe is under way (also on the
    // click that starts one), -1 during the wipe, and the tab's number on its last step.
    int Update(int x, int y, bool left = false) {
        mouseState.x = x;
        mouseState.y = y;
        mouseState.leftHeld = left ? 1 : 0;
        return rmScreen_TabsUpdate();
    }
    static constexpr uint16_t kOther = 0x1234;
};

}  // namespace

TEST_F(TabsTest, EachTabIsItsThirtyThreeColumnsAndTheGapsBelongToNone) {
    // The cases sit on both sides of each limit. Tab 1 covers x 174 to 206 and y 552 to 584; 207
    // to 211 is gap, and tab 2 starts at 212. Tab 12 ends at 624, so 625 is past the bar.
    const struct {
        int x, y, tab;
    } cases[] = {
        {174, 552, 1}, {206, 552, 1}, {207, 560, 0}, {211, 560, 0}, {212, 560, 2}, {244, 584, 2}, {245, 584, 0},
        {173, 560, 0}, {174, 551, 0}, {174, 585, 0}, {592, 560, 12}, {624, 560, 12}, {625, 560, 0}, {630, 560, 0},
        {174 + 38 * 6, 570, 7}, {174 + 38 * 7, 570, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(rmScreen_TabAt(c.x, c.y), c.tab) << c.x << "," << c.y;
}

TEST_F(TabsTest, HoverLightsTheTabAndMovingOnGivesItsColourBack) {
    // Both squares must be painted before the first update, because the hover colour replaces
    // pixels already on the screen.
    PaintTab(3);
    PaintTab(9);
    const int x3 = RM_TAB_LEFT + 2 * RM_TAB_STRIDE, x9 = RM_TAB_LEFT + 8 * RM_TAB_STRIDE;
    EXPECT_EQ(Update(x3 + 10, 560), 0);
    EXPECT_EQ(gTabs.hovered, 3);
    EXPECT_EQ(At(x3, RM_TAB_TOP), RM_TAB_HOVER_565);
    EXPECT_EQ(At(x3 + 32, RM_TAB_TOP + 32), RM_TAB_HOVER_565);
    EXPECT_EQ(At(x3 + 3, RM_TAB_TOP + 3), kOther);  // only the tab's colour lights
    EXPECT_EQ(At(x9, RM_TAB_TOP), RM_TAB_TOWN_565);
    // The mouse goes from tab 3 to tab 9 with no update in between, so a single call has to
    // restore the old tab and light the new one.
    EXPECT_EQ(Update(x9 + 1, 583), 0);
    EXPECT_EQ(At(x3, RM_TAB_TOP), RM_TAB_CLAN_565);
    EXPECT_EQ(At(x3 + 32, RM_TAB_TOP + 32), RM_TAB_CLAN_565);
    EXPECT_EQ(At(x9, RM_TAB_TOP), RM_TAB_HOVER_565);
    EXPECT_EQ(At(x9 + 3, RM_TAB_TOP + 3), kOther);
    // Off the bar every tab has its own colour again.
    Update(400, 300);
    EXPECT_EQ(gTabs.hovered, 0);
    EXPECT_EQ(At(x9 + 20, RM_TAB_TOP + 20), RM_TAB_TOWN_565);
    // Hovering alone plays no sound; the click test expects exactly one.
    EXPECT_EQ(gBsndRecord.plays, 0);
}

TEST_F(TabsTest, TheColoursFollowThePixelForm) {
    // Form 0 selects the 555 values and form 1 the 565 ones. Tabs 1 to 7 share the clan colour and
    // 8 to 12 the town colour, so 7 and 8 are the pair to check.
    gPixelFormat = 0;
    EXPECT_EQ(rmScreen_TabColour(1), RM_TAB_CLAN_555);
    EXPECT_EQ(rmScreen_TabColour(7), RM_TAB_CLAN_555);
    EXPECT_EQ(rmScreen_TabColour(8), RM_TAB_TOWN_555);
    EXPECT_EQ(rmScreen_TabHoverColour(), RM_TAB_HOVER_555);
    gPixelFormat = 1;
    EXPECT_EQ(rmScreen_TabColour(12), RM_TAB_TOWN_565);
}

TEST_F(TabsTest, AClickWipesInTwentySixStepsWithTheCalendarStoppedThenNamesTheTab) {
    // Set beforehand so that the click can be seen to clear it.
    gSpyMode = 1;
    const int x5 = RM_TAB_LEFT + 4 * RM_TAB_STRIDE;
    const int cx = x5 + 16, cy = RM_TAB_TOP + 16;
    // The click only starts the wipe and still returns 0. The 26 steps are the calls after it: 25
    // return -1 and the last returns 5.
    EXPECT_EQ(Update(x5 + 5, 560, true), 0);
    EXPECT_EQ(gTabs.wiping, 5);
    EXPECT_EQ(gCalendarRunning, 0);
    EXPECT_EQ(gSpyMode, 0);
    EXPECT_EQ(gBsndRecord.plays, 1);
    EXPECT_EQ(gBsndRecord.lastSlot, 1);
    const uint16_t centre = At(cx, cy);
    // Were the centre already black, the later check that it outlives the first step would prove
    // nothing.
    ASSERT_NE(centre, 0);
    // The first step clears the edges only.
    EXPECT_EQ(Update(0, 0), -1);
    EXPECT_EQ(At(400, 0), 0);
    EXPECT_EQ(At(0, 300), 0);
    EXPECT_EQ(At(799, 300), 0);
    EXPECT_EQ(At(400, 599), 0);
    EXPECT_EQ(At(cx, cy), centre);
    for (int step = 2; step <= 25; ++step) EXPECT_EQ(Update(0, 0), -1) << step;
    // After 25 steps the cleared area has closed in to within 20 pixels of the tab's centre, which
    // is (342, 568).
    EXPECT_EQ(At(cx - 20, cy), 0);
    EXPECT_EQ(At(cx, cy - 20), 0);
    EXPECT_EQ(Update(0, 0), 5);
    EXPECT_EQ(gTabs.wiping, 0);
    // The last step passes the centre: nothing of the screen is left.
    int lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) lit += At(x, y) != 0;
    EXPECT_EQ(lit, 0);
}

TEST_F(TabsTest, AClickThroughTheFrameEntersTheTabsScreenEvenTheShownOne) {
    // The screen constants double as tab numbers. SetUp has already entered SCREEN_CMAP, so the
    // first round clicks the tab of the screen on show.
    for (int tab : {SCREEN_CMAP, SCREEN_TNEWS}) {
        SCOPED_TRACE(tab);
        MouseAt(RM_TAB_LEFT + RM_TAB_STRIDE * (tab - 1) + 10, 570);
        // The button goes into the fixture's mouse, not mouseState, since here a whole frame runs.
        // It is down for one frame only, so there is a single click.
        frame_test::gMouse.leftHeld = 1;
        Frame();
        frame_test::gMouse.leftHeld = 0;
        EXPECT_EQ(gCalendarRunning, 0);
        for (int i = 0; i < RM_TAB_WIPE_FRAMES - 1; ++i) {
            // Cleared before each frame, so a 1 afterwards means that very frame asked for the
            // redraw.
            gRedrawFrame = 0;
            Frame();
            EXPECT_EQ(gRedrawFrame, 1);
        }
        EXPECT_EQ(gPendingScreen, 0);
        Frame();
        EXPECT_EQ(gPendingScreen, tab);
        // Moved off the bar before the next frame, which takes up the pending screen; entering it
        // also starts the calendar that the click stopped.
        MouseAt(5, 5);
        Frame();
        EXPECT_EQ(gRmScreen.currentScreen, tab);
        EXPECT_EQ(gCalendarRunning, 1);
    }
}

TEST_F(TabsTest, NothingHappensWhileTheMapsZoomDragRuns) {
    gMapZoomDrag.active = 1;
    // The point lies inside tab 1 with the button down, so without the drag this would both light
    // the tab and start a wipe.
    EXPECT_EQ(Update(RM_TAB_LEFT + 1, 560, true), 0);
    EXPECT_EQ(gTabs.wiping, 0);
    EXPECT_EQ(gTabs.hovered, 0);
    gMapZoomDrag.active = 0;
}

namespace {

// Indexed by callback number. These start at 1, so slot 0 stays unused.
int gCalls[RM_HOTSPOT_CALLBACKS + 1];
void Callback1() { ++gCalls[1]; }
void Callback2() { ++gCalls[2]; }

class HotspotTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Enter(SCREEN_CSETTLE);
        memset(gCalls, 0, sizeof gCalls);
        // Three 10 x 8 frames after the screen's banks.
        mFirst = int16_t(draw2d_FrameCount());
        std::vector<uint8_t> bank = Bank({Art(10, 8, 0x1111), Art(10, 8, 0x2222), Art(10, 8, 0x3333),
                                          Art(4, 4, 0x4444)});
        draw2d_AppendSpriteBankBytes("test bank", bank.data(), bank.size());
        rmScreen_HotspotClear();
        // This fills every slot, so the test's own callbacks must be installed after it or they
        // would be overwritten.
        rmScreen_HotspotSetScreenCallbacks();
        gHotspotCallbacks[1] = Callback1;
        gHotspotCallbacks[2] = Callback2;
        mRedraw = 0;
    }
    void TearDown() override {
        // Registered hotspots hold the address of mRedraw, a member of this fixture, so they are
        // dropped before it goes away.
        rmScreen_HotspotClear();
        FrameTest::TearDown();
    }
    // A frame of the hit test with the mouse at a screen point.
    void Process(int x, int y, bool left, uint16_t heldFrames) {
        mouseState.x = x;
        mouseState.y = y;
        mouseState.leftHeld = left ? 1 : 0;
        // A count of 0 with the button down marks a new press; a higher count is a button still
        // held, which fires no callback.
        gRmScreen.leftHeldFrames = heldFrames;
        rmScreen_HotspotProcess();
    }
    // A surface of 100 x 75 at (300, 150).
    int16_t Panel() {
        int16_t i = -1;
        // The four fractions are left, top, right and bottom of the 800 x 600 screen: 300, 150,
        // 400 and 225.
        draw2d_CreateSubSurface(&i, Screen(), 0.375f, 0.25f, 0.5f, 0.375f, 0, 0);
        return i;
    }
    int16_t mFirst = 0;
    uint8_t mRedraw = 0;
};

}  // namespace

TEST_F(HotspotTest, NineteenAreKeptAndTheTwentiethIsIgnored) {
    for (int i = 0; i < RM_MAX_HOTSPOTS; ++i)
        EXPECT_NE(rmScreen_HotspotAdd(int16_t(i), 0, mFirst, 0, 1, &mRedraw, 0, nullptr), nullptr);
    // A full table makes the add return null and leaves both counts as they were.
    EXPECT_EQ(rmScreen_HotspotAdd(50, 50, mFirst, 0, 1, &mRedraw, 0, nullptr), nullptr);
    EXPECT_EQ(gHotspotCount, RM_MAX_HOTSPOTS);
    EXPECT_EQ(gHotspotDrawCount, RM_MAX_HOTSPOTS);
    EXPECT_EQ(gHotspots[18].x, 18);
    // The size comes from the picture's frame, not from the caller.
    EXPECT_EQ(gHotspots[0].width, 10);
    EXPECT_EQ(gHotspots[0].height, 8);
    rmScreen_HotspotClear();
    EXPECT_EQ(gHotspotCount, 0);
    EXPECT_EQ(gHotspotDrawCount, 0);
}

TEST_F(HotspotTest, HoverPressAndLeaveEachChangeTheStateOnceWithOneCallbackAPress) {
    // For this 10 x 8 picture the hit area runs over x 100 to 108 and y 200 to 207. Pressed lasts
    // one frame: with the button still down the state falls back to hovered, which is one more
    // redraw but no second call.
    rmScreen_HotspotAdd(100, 200, mFirst, 0, 2, &mRedraw, 0, "tip");
    const struct {
        const char* what;
        int x, y;
        bool left;
        uint16_t held;
        int16_t state;
        uint8_t redraw;
        int calls;
    } steps[] = {
        {"outside", 50, 50, false, 0, HOTSPOT_NORMAL, 0, 0},
        {"over", 100, 200, false, 0, HOTSPOT_HOVERED, 1, 0},
        {"still over", 105, 207, false, 0, HOTSPOT_HOVERED, 0, 0},
        {"press", 105, 207, true, 0, HOTSPOT_PRESSED, 1, 1},
        {"held", 105, 207, true, 1, HOTSPOT_HOVERED, 1, 1},
        {"held on", 105, 207, true, 2, HOTSPOT_HOVERED, 0, 1},
        {"the right-most column", 109, 204, false, 0, HOTSPOT_NORMAL, 1, 1},
        {"the last column inside", 108, 204, false, 0, HOTSPOT_HOVERED, 1, 1},
        {"below", 105, 208, false, 0, HOTSPOT_NORMAL, 1, 1},
        {"left of it", 99, 204, true, 0, HOTSPOT_NORMAL, 0, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The hit test only raises the flag, so it is cleared here to show which steps change the
        // state.
        mRedraw = 0;
        Process(s.x, s.y, s.left, s.held);
        EXPECT_EQ(gHotspots[0].state, s.state);
        EXPECT_EQ(mRedraw, s.redraw);
        EXPECT_EQ(gCalls[2], s.calls);
        EXPECT_EQ(gCalls[1], 0);
        ASSERT_EQ(gHotspotDrawCount, 1);
        EXPECT_EQ(gHotspotDrawList[0].picture, mFirst + s.state);
    }
}

TEST_F(HotspotTest, AHotspotCountsFromItsSurfacesCorner) {
    // The hotspot at (5, 5) on the panel is at (305, 155) on the screen.
    const int16_t panel = Panel();
    ASSERT_EQ(gSurfaces[panel].x, 300);
    ASSERT_EQ(gSurfaces[panel].y, 150);
    rmScreen_HotspotAdd(5, 5, mFirst, panel, 1, &mRedraw, 0, nullptr);
    // (6, 6) would hit if the hotspot's position were read as screen coordinates; (306, 156) is
    // the same point once the panel's corner is added.
    Process(6, 6, true, 0);
    EXPECT_EQ(gCalls[1], 0);
    Process(306, 156, true, 0);
    EXPECT_EQ(gCalls[1], 1);
}

TEST_F(HotspotTest, ModeZeroDrawsFramePlusStateAndModeOneDrawsBackgroundThenBasePlusState) {
    const int16_t panel = Panel();
    surface_type* s = &gSurfaces[panel];
    rmScreen_HotspotAdd(0, 0, mFirst, panel, 1, &mRedraw, 0, nullptr);
    rmScreen_Hotspot* one = rmScreen_HotspotAddOffset(30, 10, 2, 3, mFirst, panel, 2, &mRedraw, 1, nullptr);
    ASSERT_NE(one, nullptr);
    one->backgroundFrame = int16_t(mFirst + 3);
    // Mode 1 takes its picture from this shared base plus the state, so hovered is mFirst + 1 and
    // pressed mFirst + 2; the hotspot's own frame is not what is drawn.
    gHotspotFrameBase = mFirst;
    // Hover the first, leave the second alone.
    Process(301, 151, false, 0);
    // A filler colour, so a pixel that still holds 0x0007 was not drawn on.
    Fill(s, 0x0007);
    rmScreen_HotspotDraw();
    EXPECT_EQ(Pixel(s, 0, 0), 0x2222);  // frame + 1
    EXPECT_EQ(Pixel(s, 28, 7), 0x4444);  // the background at (30 - 2, 10 - 3)
    EXPECT_EQ(Pixel(s, 31, 10), 0x4444);
    EXPECT_EQ(Pixel(s, 34, 12), 0x0007);  // no picture while normal
    // Press the second: base + 2 over its background.
    Process(335, 165, true, 0);
    // (335, 165) is (35, 15) on the panel, inside the second hotspot. The mouse has also left the
    // first, which returns to its normal picture.
    EXPECT_EQ(gCalls[2], 1);
    Fill(s, 0x0007);
    rmScreen_HotspotDraw();
    EXPECT_EQ(Pixel(s, 0, 0), 0x1111);
    EXPECT_EQ(Pixel(s, 28, 7), 0x4444);
    // The background covers (28, 7) to (31, 10) and the picture starts at (30, 10), so this shared
    // pixel shows that the picture is drawn last.
    EXPECT_EQ(Pixel(s, 31, 10), 0x3333);
    EXPECT_EQ(Pixel(s, 39, 17), 0x3333);
}

TEST_F(HotspotTest, OnlyTheMapScreenInstallsCallbacks) {
    rmScreen_HotspotSetScreenCallbacks();
    for (int i = 1; i <= RM_HOTSPOT_CALLBACKS; ++i) EXPECT_EQ(gHotspotCallbacks[i], rmScreen_NoHotspotCallback);
    // Set directly, without entering the map, because the choice of callbacks goes by the current
    // screen alone.
    gRmScreen.currentScreen = SCREEN_CMAP;
    rmScreen_HotspotSetScreenCallbacks();
    EXPECT_EQ(gHotspotCallbacks[1], mapView_ToggleTint);
    EXPECT_EQ(gHotspotCallbacks[6], mapView_ToggleSixth);
}

// The clan map's setup puts the six toggles on its button bar, 38 pixels
// apart; each shows its picture while its switch is clear (the armies'
// while set), and the picture follows the switch when a toggle or a key
// flips it.
TEST_F(FrameTest, TheClanMapRegistersItsToggleRowOnTheButtonBar) {
    // The switches are set before the screen is entered and are mixed on purpose, so the row holds
    // both toggles that show their picture and toggles that do not.
    gMapView.relationTint = 1;
    gMapView.resourceView = 0;
    gMapView.names = 1;
    gMapView.armiesHidden = 0;
    gMapView.caravans = 0;
    gMapView.sixth = 1;
    Enter(SCREEN_CMAP);
    Frame();
    const int16_t bar = gPanels[PANEL_BUTTON_BAR].index;
    ASSERT_GE(bar, 0);
    ASSERT_EQ(gHotspotCount, 6);
    const int32_t first = gRmScreen.firstBankBase;
    // One less than the hover frame, because the state is added when drawing: hovered is 1, which
    // lands on the hover frame itself.
    EXPECT_EQ(gHotspotFrameBase, first + RM_TOGGLE_HOVER_FRAME - 1);
    const bool shown[6] = {false, true, false, false, true, false};
    const int tips[6] = {865, 863, 864, 868, 870, 869};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const rmScreen_Hotspot& h = gHotspots[k];
        EXPECT_EQ(h.x, 38 * k);
        EXPECT_EQ(h.y, 0);
        EXPECT_EQ(h.surface, bar);
        EXPECT_EQ(h.frame, first + 185 + k);
        EXPECT_EQ(h.callback, k + 1);
        EXPECT_EQ(h.mode, 1);
        EXPECT_EQ(h.tooltipText, tips[k]);
        // Each toggle shares the bar's own redraw flag, so a change of state repaints the whole
        // bar.
        EXPECT_EQ(h.redraw, &gPanels[PANEL_BUTTON_BAR].redraw);
        EXPECT_EQ(h.backgroundFrame, shown[k] ? first + 185 + k : 0);
        EXPECT_EQ(gHotspotCallbacks[k + 1] != rmScreen_NoHotspotCallback, true);
    }
    // The bar shows the pictures of the clear switches.
    const surface_type& s = gSurfaces[bar];
    EXPECT_EQ(Pixel(&s, 38, 0), FrameValue(first + 186));
    EXPECT_NE(Pixel(&s, 0, 0), FrameValue(first + 185));
    // A key flips the tint off: its picture comes back on the next frame.
    gMapView.relationTint = 0;
    // With the flag cleared, the repaint has to come from the frame noticing that the switch
    // differs from the picture shown.
    gPanels[PANEL_BUTTON_BAR].redraw = 0;
    Frame();
    EXPECT_EQ(gHotspots[0].backgroundFrame, first + 185);
    EXPECT_EQ(Pixel(&s, 0, 0), FrameValue(first + 185));
    // Hiding the armies shows the fourth picture.
    gMapView.armiesHidden = 1;
    Frame();
    // The fourth toggle starts at 38 * 3 = 114.
    EXPECT_EQ(Pixel(&s, 114, 0), FrameValue(first + 188));
}
