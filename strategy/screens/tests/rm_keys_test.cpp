// The strategic keys: each global key's effect in its order, the map keys,
// the workforce keys, the waited keys' hold on the frame and the shell's
// latched keys, and the rename typed with Home through the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx2d/text_entry.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "strategy/screens/calendar_draw.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/rm_timestep.h"
#include "strategy/sim/sim_state.h"

using frame_test::FrameTest;

namespace {

int gExitStatus = -1;
int gExits = 0;
void RecordExit(int status) {
    gExitStatus = status;
    ++gExits;
}

class KeysTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        mLocations = MakeLocations({5, 6, 7});
        Enter(SCREEN_CMAP);
        rmScreen_ResetKeys();
        rmScreen_SetExit(RecordExit);
        gExits = 0;
        gExitStatus = -1;
        gShowAll = 0;
        gAutomanageFractal = 0;
        event_ResetQueue();
    }
    void TearDown() override {
        memset(keyState, 0, 256);
        rmScreen_SetExit(nullptr);
        textEntry_Reset();
        textEntry_SetFinishHook(nullptr);
        gShowAll = 0;
        FrameTest::TearDown();
    }
    void Keys(std::initializer_list<int> keys) {
        memset(keyState, 0, 256);
        for (int k : keys) keyState[k] = 0x80;
    }
    // The global keys with exactly these keys down.
    void Global(std::initializer_list<int> keys) {
        Keys(keys);
        rmScreen_GlobalKeys();
    }
    // A kernel pass's worth of keyboard: exactly these keys held on the
    // host, read into keyState, then one frame.  A waited key's handler
    // reads on until the person lets go, which is queued after its press.
    void HostFrame(std::initializer_list<int> keys, bool letGo = false) {
        const uint32_t pass = hostHeadless_Pass();
        for (int k = 1; k < 256; ++k) hostHeadless_At(pass, {HEADLESS_KEY_UP, k});
        for (int k : keys) hostHeadless_At(pass, {HEADLESS_KEY_DOWN, k});
        if (letGo)
            for (int k : keys) hostHeadless_Step(pass, {HEADLESS_KEY_UP, k});
        host_BeginPass();
        gInput.ReadKeyboard(keyState);
        Frame();
    }
    const event_type* Page(int i = 0) const { return i < gEventQueue.count ? &gEventPages[i] : nullptr; }
    std::vector<loc_eco*> mLocations;
};

}  // namespace

TEST_F(KeysTest, EscapeAloneAsksForTheGameOptionsAndWithBackspaceLeavesItToTheKernel) {
    Global({KEY_ESCAPE, KEY_BACK});
    EXPECT_EQ(gEventQueue.count, 0);
    Global({KEY_ESCAPE});
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_STREQ(Page()->text, "GAME OPTIONS");
    EXPECT_EQ(Page()->category, 9);
    EXPECT_EQ(Page()->kind, -3);
    EXPECT_EQ(Page()->buttonSet, 0);
    // The page shows from the next frame on and stops the keys.
    Keys({KEY_ESCAPE});
    Frame();
    Frame();
    EXPECT_EQ(gEventQueue.count, 1);
}

TEST_F(KeysTest, LeftCtrlXEndsTheProgramWithStatusZero) {
    for (auto keys : {std::vector<int>{KEY_X}, {KEY_RCONTROL, KEY_X}, {KEY_LCONTROL}}) {
        memset(keyState, 0, 256);
        for (int k : keys) keyState[k] = 0x80;
        rmScreen_GlobalKeys();
    }
    EXPECT_EQ(gExits, 0);
    Global({KEY_LCONTROL, KEY_X});
    EXPECT_EQ(gExits, 1);
    EXPECT_EQ(gExitStatus, 0);
}

TEST_F(KeysTest, ShiftCtrlFTogglesTheFractalPictureAndRedrawsAll) {
    for (int16_t before : {0, 1, 7}) {
        gAutomanageFractal = before;
        gFullRedraw = 0;
        Global({KEY_LSHIFT, KEY_LCONTROL, KEY_F});
        EXPECT_EQ(gAutomanageFractal, before == 1 ? 0 : 1);
        EXPECT_EQ(gFullRedraw, 1);
    }
    gAutomanageFractal = 0;
    Global({KEY_RSHIFT, KEY_LCONTROL, KEY_F});
    Global({KEY_LSHIFT, KEY_F});
    EXPECT_EQ(gAutomanageFractal, 0);
}

TEST_F(KeysTest, TheClockSpeedStepsByAFifthAndStopsExactlyAtNoughtAndNinety) {
    gCalendar.clockSpeed = 0;
    Global({KEY_PERIOD});
    EXPECT_FLOAT_EQ(gCalendar.clockSpeed, 0.2f);
    for (int i = 0; i < 500; ++i) Global({KEY_PERIOD});
    EXPECT_EQ(gCalendar.clockSpeed, 90.0f);
    Global({KEY_COMMA});
    EXPECT_FLOAT_EQ(gCalendar.clockSpeed, 89.8f);
    for (int i = 0; i < 500; ++i) Global({KEY_COMMA});
    EXPECT_EQ(gCalendar.clockSpeed, 0.0f);
}

TEST_F(KeysTest, NSkipsADayExceptOnTheMilitaryScreen) {
    gScreenLink.daySkip = 0;
    Global({KEY_N});
    EXPECT_EQ(gScreenLink.daySkip, 1);
    gScreenLink.daySkip = 0;
    gRmScreen.currentScreen = SCREEN_TMILITAR;
    Global({KEY_N});
    EXPECT_EQ(gScreenLink.daySkip, 0);
}

TEST_F(KeysTest, F1TogglesTheDayRunUnlessAButtonIsHeld) {
    const struct {
        uint8_t before;
        uint16_t left, right;
        uint8_t after;
    } cases[] = {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 0, 0}};
    for (const auto& c : cases) {
        gScreenLink.fastMode = c.before;
        mouseState.leftHeld = c.left;
        mouseState.rightHeld = c.right;
        Global({KEY_F1});
        EXPECT_EQ(gScreenLink.fastMode, c.after);
    }
    mouseState = {};
}

TEST_F(KeysTest, NextAndPreviousClanWrapWithinTheCampaign) {
    const struct {
        uint8_t campaign;
        int clan, step, next;
    } cases[] = {{0, 5, 1, 6}, {0, 61, 1, 1}, {0, 1, -1, 61}, {0, 30, -1, 29},
                 {1, 62, 1, 63}, {1, 68, 1, 62}, {1, 62, -1, 68}};
    for (const auto& c : cases) {
        gScreenLink.campaign = c.campaign;
        EXPECT_EQ(rmScreen_NextClan(c.clan, c.step), c.next) << int(c.campaign) << " " << c.clan;
    }
    gScreenLink.campaign = 0;
}

TEST_F(KeysTest, PageUpMakesTheNextClansLocationCurrentAndEntersTheScreenAnew) {
    ASSERT_EQ(gStrat.currentClan, 5);
    Global({KEY_PRIOR});
    EXPECT_EQ(gStrat.currentClan, 6);
    EXPECT_EQ(gStrat.currentLocation, mLocations[1]);
    EXPECT_EQ(gPendingScreen, SCREEN_CMAP);
    Global({KEY_NEXT});
    EXPECT_EQ(gStrat.currentClan, 5);
    EXPECT_EQ(gStrat.currentLocation, mLocations[0]);
}

TEST_F(KeysTest, ShiftSlashPostsTheTestPage) {
    Global({KEY_SLASH});
    EXPECT_EQ(gEventQueue.count, 0);
    Global({KEY_RSHIFT, KEY_SLASH});
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_EQ(strncmp(Page()->text, "Long string used for testing, long string", 41), 0);
    EXPECT_EQ(Page()->category, 8);
    EXPECT_EQ(Page()->buttonSet, 4);
    EXPECT_EQ(Page()->callback, rmScreen_TestPageChosen);
}

TEST_F(KeysTest, LTogglesShowAllAndMarksThePanelsChanged) {
    gPanelMouse.changed = 0;
    Global({KEY_L});
    EXPECT_EQ(gShowAll, 1);
    EXPECT_EQ(gPanelMouse.changed, 1);
    gShowAll = 5;
    Global({KEY_L});
    EXPECT_EQ(gShowAll, 0);
}

TEST_F(KeysTest, ZoomAndScrollKeysActOnlyWhileTheMapShows) {
    const struct {
        std::vector<int> keys;
        int32_t wheel;
        bool overMap;
        double zoomVelocity;
    } cases[] = {
        {{KEY_MINUS}, 0, false, 0.008},
        {{KEY_EQUALS}, 0, false, -0.008},
        {{}, -120, true, 0.04},
        {{}, 120, true, -0.04},
        {{}, 120, false, 0.0},
        {{KEY_MINUS, KEY_EQUALS}, 0, false, 0.0},
    };
    const int16_t map = gPanels[PANEL_MAP].index;
    ASSERT_GE(map, 0);
    for (const auto& c : cases) {
        gMapView.zoomVelocity = 0;
        memset(keyState, 0, 256);
        for (int k : c.keys) keyState[k] = 0x80;
        mouseState.dz = c.wheel;
        gHoveredSurface = c.overMap ? map : 0;
        rmScreen_GlobalKeys();
        EXPECT_NEAR(gMapView.zoomVelocity, c.zoomVelocity, 1e-9);
    }
    gMapView.scrollVelocityX = 0;
    Global({KEY_RIGHT});
    EXPECT_GT(gMapView.scrollVelocityX, 0);
    // No map: nothing.
    gPanels[PANEL_MAP].shown = 0;
    gMapView.zoomVelocity = 0;
    gMapView.scrollVelocityX = 0;
    Global({KEY_MINUS, KEY_RIGHT});
    EXPECT_EQ(gMapView.zoomVelocity, 0);
    EXPECT_EQ(gMapView.scrollVelocityX, 0);
    mouseState = {};
}

TEST_F(KeysTest, MapKeysFlipTheirSwitchesAndCycleMarkersAndCaravans) {
    gMapView.resourceView = 0;
    gMapView.relationTint = 1;
    Keys({KEY_R});
    rmScreen_MapKeys();
    EXPECT_EQ(gMapView.resourceView, 1);
    EXPECT_EQ(gPanels[PANEL_MAP_SIDE].redraw, 1);
    Keys({KEY_T});
    rmScreen_MapKeys();
    EXPECT_EQ(gMapView.relationTint, 0);
    gMapView.markers = 1;
    gMapView.caravans = 2;
    std::vector<int> markers, caravans;
    // Each is waited: the keyboard is read until the key is up, and the
    // keyboard here holds nothing, so C pressed with I is not seen then.
    for (int i = 0; i < 4; ++i) {
        Keys({KEY_I, KEY_C});
        gPanels[PANEL_BUTTON_BAR].redraw = 0;
        rmScreen_MapKeys();
        EXPECT_EQ(gPanels[PANEL_BUTTON_BAR].redraw, 1);
        Keys({KEY_C});
        rmScreen_MapKeys();
        markers.push_back(gMapView.markers);
        caravans.push_back(gMapView.caravans);
    }
    EXPECT_EQ(markers, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(caravans, (std::vector<int>{0, 1, 2, 0}));
    Keys({KEY_M});
    rmScreen_MapKeys();
    EXPECT_EQ(gPendingScreen, SCREEN_TWORKERS);
}

TEST_F(KeysTest, SpaceOverTheMapPullsTheViewAThirteenthOfTheWayToTheCursor) {
    const int16_t map = gPanels[PANEL_MAP].index;
    ASSERT_GE(map, 0);
    const surface_type& s = gSurfaces[map];
    gMapView.zoom = 1.0f;
    gMapView.centreX = 356;
    gMapView.centreY = 420;
    gHoveredSurface = map;
    gPanelMouse.x = int16_t(s.width / 2 + 130);
    gPanelMouse.y = int16_t(s.height / 2 - 65);
    Keys({});
    rmScreen_MapKeys();
    EXPECT_EQ(gMapFollowCursor, 0);
    EXPECT_EQ(gMapView.centreX, 356);
    Keys({KEY_SPACE});
    rmScreen_MapKeys();
    EXPECT_EQ(gMapFollowCursor, 1);
    EXPECT_EQ(gMapView.centreX, 366);
    EXPECT_EQ(gMapView.centreY, 415);
    // The workforce screen pulls a fifteenth.
    gMapInputSurface = map;
    Keys({KEY_SPACE});
    gPanelMouse.x = int16_t(s.width / 2 + 150);
    gPanelMouse.y = int16_t(s.height / 2);
    rmScreen_TworkersKeys();
    EXPECT_EQ(gMapView.centreX, 376);
    // Off the map nothing is pulled and the follow flag drops.
    gHoveredSurface = 0;
    rmScreen_MapKeys();
    EXPECT_EQ(gMapFollowCursor, 0);
    EXPECT_EQ(gMapView.centreX, 376);
}

TEST_F(KeysTest, TheHorizonKeysKeepItWithinFiveToThreeHundredSixtyFiveDays) {
    gPanels[PANEL_GRAPH_AREA].shown = 1;
    gStrat.graphHorizon = 15;
    for (int i = 0; i < 10; ++i) {
        Keys({KEY_LBRACKET});
        rmScreen_TworkersKeys();
    }
    EXPECT_EQ(gStrat.graphHorizon, 5);
    for (int i = 0; i < 100; ++i) {
        Keys({KEY_RBRACKET});
        rmScreen_TworkersKeys();
    }
    EXPECT_EQ(gStrat.graphHorizon, 365);
    gPanels[PANEL_GRAPH_AREA].shown = 0;
    Keys({KEY_LBRACKET});
    rmScreen_TworkersKeys();
    EXPECT_EQ(gStrat.graphHorizon, 365);
}

namespace {

// What the daily step did when its flags brought the location up to date.
int gLocationUpdates = 0, gForecasts = 0;
void CountLocation(loc_eco*) { ++gLocationUpdates; }
void CountForecast(loc_eco*) { ++gForecasts; }
void Nothing(loc_eco*) {}

}  // namespace

// Each request a key makes raises the flag the daily step reads, and the
// next step brings the location or its forecast up to date and clears it.
TEST_F(KeysTest, EveryKeysRequestIsSeenByTheNextDailyStep) {
    rm_DayCalls calls = rm_RealDayCalls();
    calls.updateJobCaps = CountLocation;
    calls.planConstruction = Nothing;
    calls.periodicUpdate = Nothing;
    calls.refreshForecast = CountForecast;
    calls.updatePrices = Nothing;
    calls.pickGoodsOfTheDay = Nothing;
    rm_SetDayCalls(&calls);
    gPanels[PANEL_GRAPH_AREA].shown = 1;
    gStrat.graphHorizon = 30;
    const struct {
        const char* what;
        int key;
        bool global;
        int updates, forecasts;
    } cases[] = {
        // Without automatic management a location brought up to date has
        // its forecast refreshed; with it, its periodic update runs.
        {"Page Up", KEY_PRIOR, true, 1, 1},   {"Page Down", KEY_NEXT, true, 1, 1},
        {"B", KEY_B, false, 1, 1},            {"A on", KEY_A, false, 1, 0},
        {"A off", KEY_A, false, 0, 0},        {"[", KEY_LBRACKET, false, 0, 1},
        {"]", KEY_RBRACKET, false, 0, 1},
    };
    for (loc_eco* l : mLocations) l->periodicUpdate = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gCalendar.newDay = 0;
        gStrat.locationChanged = 0;
        gStrat.forecastRequested = 0;
        Keys({c.key});
        if (c.global) rmScreen_GlobalKeys();
        else rmScreen_TworkersKeys();
        Keys({});
        gLocationUpdates = gForecasts = 0;
        rm_TimeStep();
        EXPECT_EQ(gLocationUpdates, c.updates);
        EXPECT_EQ(gForecasts, c.forecasts);
        EXPECT_EQ(gStrat.locationChanged, 0);
        EXPECT_EQ(gStrat.forecastRequested, 0);
    }
    EXPECT_EQ(gStrat.currentLocation->periodicUpdate, 0);  // on, then off again
    gPanels[PANEL_GRAPH_AREA].shown = 0;
    rm_SetDayCalls(nullptr);
}

TEST_F(KeysTest, HomeRenamesTheLocationThroughTheFrameAndBlocksTheOtherKeys) {
    Enter(SCREEN_TMAIN);
    loc_eco* here = gStrat.currentLocation;
    ASSERT_NE(here, nullptr);
    ASSERT_TRUE(gInput.HasKeyboard());
    HostFrame({KEY_HOME}, true);
    EXPECT_EQ(gTextEntryActive, 1);
    EXPECT_STREQ(here->name, "");
    gCalendar.clockSpeed = 10;
    for (int k : {KEY_D, KEY_U, KEY_N, KEY_PERIOD, KEY_E}) {
        HostFrame({k});
        HostFrame({});
    }
    // The keys typed and did nothing else.
    EXPECT_STREQ(here->name, "dun.e");
    EXPECT_EQ(gCalendar.clockSpeed, 10.0f);
    EXPECT_EQ(gScreenLink.daySkip, 0);
    gFullRedraw = 0;
    HostFrame({KEY_RETURN});
    EXPECT_EQ(gTextEntryActive, 0);
    EXPECT_EQ(gFullRedraw, 1);
    EXPECT_STREQ(here->name, "dun.e");
    // The keys are back.
    HostFrame({KEY_PERIOD});
    EXPECT_FLOAT_EQ(gCalendar.clockSpeed, 10.2f);
}

TEST_F(KeysTest, ShellKeysFireOnceAPressAlsoWhileAPageShows) {
    Keys({KEY_F9});
    rm_ShellKeys();
    rm_ShellKeys();
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_STREQ(Page()->text, "LOAD GAME");
    EXPECT_EQ(Page()->kind, -2);
    EXPECT_EQ(Page()->buttonSet, 8);
    Keys({});
    rm_ShellKeys();
    Keys({KEY_F9});
    rm_ShellKeys();
    EXPECT_EQ(gEventQueue.count, 2);
    Keys({KEY_RCONTROL, KEY_S});
    rm_ShellKeys();
    rm_ShellKeys();
    ASSERT_EQ(gEventQueue.count, 3);
    EXPECT_STREQ(Page(2)->text, "SAVE GAME");
    EXPECT_EQ(Page(2)->kind, -1);
    EXPECT_EQ(Page(2)->buttonSet, 9);
}

// L is a waited key: Ctrl+L on a frame that runs the global keys shows
// everything and holds the frame until L is up, so the shell then finds L
// up and opens no LOAD GAME page.
TEST_F(KeysTest, AWaitedKeyHoldsTheFrameUntilReleasedSoCtrlLOnlyTogglesShowAll) {
    struct Keyboard {
        Keyboard() { gInput.Init(); }
        ~Keyboard() { gInput.Destroy(); }
    } keyboard;
    ASSERT_TRUE(gInput.HasKeyboard());
    const uint32_t pass = hostHeadless_Pass();
    hostHeadless_At(pass, {HEADLESS_KEY_DOWN, KEY_LCONTROL});
    hostHeadless_At(pass, {HEADLESS_KEY_DOWN, KEY_L});
    hostHeadless_Step(pass, {HEADLESS_CLOCK, 5});
    hostHeadless_Step(pass, {HEADLESS_CLOCK, 5});
    hostHeadless_Step(pass, {HEADLESS_KEY_UP, KEY_L});
    host_BeginPass();
    gInput.ReadKeyboard(keyState);
    ASSERT_TRUE(key_Held(keyState, KEY_L));
    rmScreen_GlobalKeys();
    EXPECT_EQ(gShowAll, 1);
    EXPECT_FALSE(key_Held(keyState, KEY_L));
    EXPECT_TRUE(key_Held(keyState, KEY_LCONTROL));
    rm_ShellKeys();
    EXPECT_EQ(gEventQueue.count, 0);
    // Skipping the global keys (a page showing), Ctrl+L opens the page.
    hostHeadless_At(pass + 1, {HEADLESS_KEY_DOWN, KEY_L});
    host_BeginPass();
    gInput.ReadKeyboard(keyState);
    rm_ShellKeys();
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_STREQ(Page()->text, "LOAD GAME");
}

namespace {

// A key held over ten frames, as a normal press lasts, acts once; let go and
// pressed again, once more.
TEST_F(KeysTest, KeysHeldForTenFramesActOnce) {
    const int clan = gStrat.currentClan;
    for (int frame = 0; frame < 10; ++frame) HostFrame({KEY_PRIOR});
    EXPECT_EQ(gStrat.currentClan, rmScreen_NextClan(clan, 1));
    HostFrame({});
    for (int frame = 0; frame < 10; ++frame) {
        HostFrame({KEY_F1});
        EXPECT_EQ(gScreenLink.fastMode, 1) << frame;
    }
    gScreenLink.fastMode = 0;
    HostFrame({});
    // N asks for one day's skip, not one a frame (the day's step takes the
    // request in the frame that follows).
    int skips = 0;
    for (int frame = 0; frame < 10; ++frame) {
        gScreenLink.daySkip = 0;
        Global({KEY_N});
        skips += gScreenLink.daySkip;
        rmScreen_KeysFrameEnd();
    }
    EXPECT_EQ(skips, 1);
}

// The clock's controls are held, not pressed: the full stop and the comma,
// and either button over the time on the status bar, move the speed by a
// fifth on every frame, so that holding them for a few seconds changes the
// pace a player sees.
TEST_F(KeysTest, TheClockControlsMoveTheSpeedAFifthOnEveryFrameTheyAreHeld) {
    Enter(SCREEN_CSETTLE);
    Frame();
    const surface_type& bar = gSurfaces[gPanels[PANEL_STATUS_BAR].index];
    const calendar_Columns columns = calendar_Layout(bar.width);
    const int16_t clockX = int16_t(bar.x + (columns.clockLeft + columns.clockRight) / 2);
    const int16_t clockY = int16_t(bar.y + bar.height / 2);
    struct Case {
        const char* what;
        int key;
        bool left, right;
        int frames;
        float from, to;
    } cases[] = {
        {"full stop held", KEY_PERIOD, false, false, 30, 0.0f, 6.0f},
        {"comma held", KEY_COMMA, false, false, 25, 50.0f, 45.0f},
        {"full stop at the top", KEY_PERIOD, false, false, 10, 89.5f, 90.0f},
        {"comma at the bottom", KEY_COMMA, false, false, 10, 0.5f, 0.0f},
        {"left button on the time", 0, true, false, 30, 0.0f, 6.0f},
        {"right button on the time", 0, false, true, 25, 50.0f, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostFrame({});
        gCalendar.clockSpeed = c.from;
        frame_test::gMouse.x = c.key ? 5 : clockX;
        frame_test::gMouse.y = c.key ? 5 : clockY;
        frame_test::gMouse.leftHeld = c.left;
        frame_test::gMouse.rightHeld = c.right;
        for (int frame = 0; frame < c.frames; ++frame) {
            if (c.key) HostFrame({c.key});
            else HostFrame({});
        }
        EXPECT_NEAR(gCalendar.clockSpeed, c.to, 1e-3);
        frame_test::gMouse.leftHeld = frame_test::gMouse.rightHeld = 0;
        frame_test::gMouse.x = frame_test::gMouse.y = 5;
    }
}

// Typed faster than the frames: a letter pressed again within one pass of
// its release still types, and the name arrives whole.
TEST_F(KeysTest, TypedHelloArrivesWholeEvenWhenTheDoubledLetterComesWithinAPass) {
    Enter(SCREEN_TMAIN);
    loc_eco* here = gStrat.currentLocation;
    ASSERT_NE(here, nullptr);
    HostFrame({KEY_HOME}, true);
    ASSERT_EQ(gTextEntryActive, 1);
    const int word[] = {KEY_H, KEY_E, KEY_L, KEY_L, KEY_O};
    int held = 0;
    for (int k : word) {
        const uint32_t pass = hostHeadless_Pass();
        if (held) hostHeadless_At(pass, {HEADLESS_KEY_UP, held});
        hostHeadless_At(pass, {HEADLESS_KEY_DOWN, k});
        held = k;
        host_BeginPass();
        gInput.ReadKeyboard(keyState);
        Frame();
    }
    HostFrame({});
    EXPECT_STREQ(here->name, "hello");
    HostFrame({KEY_RETURN});
    EXPECT_EQ(gTextEntryActive, 0);
}

}  // namespace
