// The town screens' small displays: the workforce pies, the status bar's
// size, change and rate, the overview's capacity bars and words, founding
// and abandoning a location, and the caravans screen's list.
#include <gtest/gtest.h>

#include "gfx2d/shapes.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/screens/tests/map_fixture.h"
#include "strategy/sim/tests/text_fixture.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/sim_state.h"

namespace map_test {
namespace {

class TownPanels : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        draw2d_InitPieRects();
        for (int16_t& cap : gEcoJobCaps) cap = 0;
        gEcoBuilderCap = 0;
        gTownMapShown = 0;
        gSpyMode = 0;
        gSpyModeLocation = nullptr;
        gCaravanFilter = 0;
        gCaravanScroll = 0;
        gCaravanCount = 0;
        // As the boot registers it: a record's going reaches the screens.
        screenLink_SetForgetHook(mapView_ForgetRecord);
    }
    void TearDown() override {
        for (int16_t& cap : gEcoJobCaps) cap = 0;
        gEcoBuilderCap = 0;
        gTownMapShown = 0;
        gSpyMode = 0;
        gSpyModeLocation = nullptr;
        event_ResetQueue();
        // The caravans live in the test's heap: a ring head left behind
        // would point into freed memory for the next test of the process.
        caravan_DeleteAll();
        screenLink_SetForgetHook(nullptr);
        MapTest::TearDown();
    }
    void ClearScreen() {
        surface_type* s = &gSurfaces[mScreen];
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) reinterpret_cast<uint16_t*>(s->pixels + y * s->pitch)[x] = 0;
    }
    // Pixels of pie n's rectangle on the view holding the value.
    int CountInPie(int n, uint16_t value) {
        const int16_t* r = gPieRects[n];
        int count = 0;
        for (int y = r[2]; y < r[3]; ++y)
            for (int x = r[0]; x < r[1]; ++x) count += ViewPixel(x, y) == value;
        return count;
    }
};

// On a black view the inner disc takes the workers' tint and the ring the
// free places' tint (a location the player manages).
TEST_F(TownPanels, EachPieShowsItsJobsWorkersAndTheFreePlacesOfItsOwnCapacity) {
    View(300, 300, 1.0f, 32, 24);
    const uint16_t disc = pix16_PackRgb(15, 11, 4), ring = pix16_PackRgb(1, 6, 5);
    struct Case {
        const char* what;
        int job, workers;
        int capacity, places;  // capacity 8 is the builders'
        int pie;
        bool hasDisc, hasRing;
    } cases[] = {
        {"no workers: only the ring", 0, 0, 0, 25, 0, false, true},
        {"as many workers as places: only the disc", 0, 25, 0, 25, 0, true, false},
        {"more workers than places: no ring", 0, 40, 0, 25, 0, true, false},
        {"the idle have no ring", 8, 50, 0, 90, 8, true, false},
        {"pie 1 is job 3 with capacity 2", 3, 0, 2, 40, 1, false, true},
        {"pie 2 is job 1 with capacity 1", 1, 0, 1, 40, 2, false, true},
        {"pie 1 ignores capacity 1", 3, 0, 1, 40, 1, false, false},
        {"pie 6 is job 6 with capacity 7", 6, 0, 7, 40, 6, false, true},
        {"pie 7 ignores capacity 7", 7, 0, 7, 40, 7, false, false},
        {"pie 9 is the builders' with their capacity", 9, 10, 8, 60, 9, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loc_eco* l = Place("A", 1, 4, 4);
        l->population = 100.0f;
        for (int16_t& people : l->jobs) people = 0;
        l->jobs[c.job] = int16_t(c.workers);
        for (int16_t& cap : gEcoJobCaps) cap = 0;
        gEcoBuilderCap = 0;
        if (c.capacity == 8) gEcoBuilderCap = int16_t(c.places);
        else gEcoJobCaps[c.capacity] = int16_t(c.places);
        ClearView();
        rmScreen_TownPiesDraw(l);
        EXPECT_EQ(CountInPie(c.pie, disc) > 0, c.hasDisc);
        EXPECT_EQ(CountInPie(c.pie, ring) > 0, c.hasRing);
        delete l;
    }
}

TEST_F(TownPanels, ALocationOfFewerThanOnePersonDrawsNoPies) {
    View(300, 300, 1.0f, 32, 24);
    loc_eco* l = Place("A", 1, 4, 4);
    l->jobs[JOB_IDLE] = 5;
    gEcoJobCaps[0] = 20;
    for (float people : {0.0f, 0.9f, -3.0f}) {
        l->population = people;
        ClearView();
        rmScreen_TownPiesDraw(l);
        EXPECT_EQ(Count(0), 300 * 300) << people;
    }
}

TEST_F(TownPanels, SizeClassesAndStatusTakeTheNearestName) {
    struct Case {
        float population;
        int sizeClass, text;
    } cases[] = {
        {1599.0f, 3, 440}, {64.0f, 0, 437},  {144.0f, 0, 437},  // sqrt 12 x 0.125 - 1 = 0.5
        {400.0f, 1, 438},  {1600.0f, 4, 440}, {0.5f, -1, 437},   {5000.0f, 7, 440},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rmScreen_SizeClass(c.population), c.sizeClass) << c.population;
        EXPECT_EQ(rmScreen_SizeNameText(rmScreen_SizeClass(c.population)), c.text) << c.population;
    }
    const int statusText[][2] = {{1, 423}, {7, 429}, {4, 426}, {0, 423}, {8, 429}, {255, 429}};
    for (const auto& s : statusText) EXPECT_EQ(rmScreen_StatusNameText(s[0]), s[1]) << s[0];
}

// Glyphs of every font are one pixel here, so the status bar's font-9
// glyphs count its characters.
TEST_F(TownPanels, TheChangeShowsAPlusOnlyWhenPeopleAreGained) {
    gPanels[PANEL_STATUS_BAR].index = mScreen;
    mCountOn = &gSurfaces[mScreen];
    loc_eco* l = Place("A", 1, 4, 4);
    gStrat.graphHorizon = 10;
    struct Case {
        float births, deaths, immigrants, emigrants;
        int change, extraGlyphs;  // beyond those of a change of 0
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0, 0},
        {0.5f, 0.0f, 0.3f, 0.1f, 7, 1},   // "+7"
        {0.0f, 1.0f, 0.0f, 0.2f, -12, 2}, // "-12"
        {0.2f, 0.2f, 0.0f, 0.0f, 0, 0},
    };
    int zeroGlyphs = -1;
    for (const Case& c : cases) {
        l->births = c.births;
        l->deaths = c.deaths;
        l->immigrants = c.immigrants;
        l->emigrants = c.emigrants;
        EXPECT_EQ(rmScreen_PopulationChange(l), c.change);
        ClearScreen();
        rmScreen_TownStatusBar(l, 1);
        if (zeroGlyphs < 0) zeroGlyphs = Count(Glyph(9));
        EXPECT_EQ(Count(Glyph(9)) - zeroGlyphs, c.extraGlyphs) << c.change;
    }
}

TEST_F(TownPanels, TheRateMovesAHundredthAFrameWhileAButtonIsHeldOverIt) {
    gPanels[PANEL_STATUS_BAR].index = mScreen;
    gHoveredSurface = mScreen;
    loc_eco* l = Place("A", 1, 4, 4);
    struct Case {
        int16_t x;
        bool left, right;
        float from, after;
    } cases[] = {
        {520, true, false, 0.99f, 1.0f},  // held at the top, not 1.02
        {508, false, true, 0.02f, 0.0f},
        {551, true, false, 0.5f, 0.53f},
        {507, true, false, 0.5f, 0.5f},   // beside the number
        {552, false, true, 0.5f, 0.5f},
        {530, false, false, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        l->incomeRate = c.from;
        gPanelMouse.x = c.x;
        mouseState.leftHeld = c.left;
        mouseState.rightHeld = c.right;
        for (int frame = 0; frame < 3; ++frame) rmScreen_TownStatusBar(l, 1);
        EXPECT_NEAR(l->incomeRate, c.after, 1e-5f) << c.x;
        EXPECT_GE(l->incomeRate, 0.0f);
        EXPECT_LE(l->incomeRate, 1.0f);
    }
    mouseState = {};
}

TEST_F(TownPanels, CapacityBarsFitIn120PixelsWithTheMarkerAtTheLimit) {
    struct Case {
        float built, planned;
        float a, b, limit;
        int marker;
    } cases[] = {
        {0.5f, 1.5f, 40.0f, 80.0f, 80.0f, 1},   // 60 + 120 scaled by 120 / 180
        {0.25f, 0.5f, 30.0f, 30.0f, 120.0f, 0},
        {0.5f, 0.505f, 60.0f, 0.0f, 120.0f, 0}, // less than a pixel planned draws none
        {1.0f, 1.0f, 120.0f, 0.0f, 120.0f, 1},
        {0.0f, 0.0f, 0.0f, 0.0f, 120.0f, 0},
    };
    for (const Case& c : cases) {
        const rmScreen_CapacityBar bar = rmScreen_CapacityBarOf(c.built, c.planned);
        EXPECT_NEAR(bar.built, c.a, 1e-3f) << c.built << " " << c.planned;
        EXPECT_NEAR(bar.planned, c.b, 1e-3f) << c.built << " " << c.planned;
        EXPECT_NEAR(bar.limit, c.limit, 1e-3f) << c.built << " " << c.planned;
        EXPECT_EQ(bar.marker, c.marker) << c.built << " " << c.planned;
    }
}

TEST_F(TownPanels, HealthAndMoraleWords) {
    const float values[] = {0.0f, 0.5f, 1.0f, 0.17f};
    const int health[] = {430, 432, 435, 431};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rmScreen_HealthText(values[i]), health[i]) << values[i];
        EXPECT_EQ(rmScreen_MoraleText(values[i]), health[i] + 12) << values[i];
    }
}

TEST_F(TownPanels, AClickInTheClansOwnTerritoryFoundsALocationWithFifteenPercent) {
    clan_InitTable();
    View(300, 300, 1.0f, 32, 24);
    loc_eco* l = Place("A", 1, 4, 4);
    l->population = 1000.0f;
    l->jobs[JOB_IDLE] = 1000;
    loc_MakeCurrent(l);
    territory_Get(1)->owner = 1;
    territory_Get(2)->owner = 2;
    struct Case {
        int cellX, cellY;
        uint8_t locationsThere;
        bool founds;
    } cases[] = {
        {40, 10, 0, false},  // another clan's territory
        {10, 10, 4, false},  // a full territory
        {10, 10, 1, true},
    };
    for (const Case& c : cases) {
        territory_Get(1)->locationCount = c.locationsThere;
        const int before = gStrat.locationCount;
        EXPECT_EQ(rmScreen_FoundLocationAnswer(0, nullptr), 0);
        EXPECT_EQ(gTownMapShown, 1);
        int32_t x = 0, y = 0;
        ToView(c.cellX, c.cellY, &x, &y);
        CursorAt(x, y);
        mouseState.leftHeld = 1;
        rmScreen_TmainButtons();
        mouseState.leftHeld = 0;
        EXPECT_EQ(gTownMapShown, 0) << c.cellX;  // hidden whatever the click hit
        EXPECT_EQ(gStrat.locationCount, before + (c.founds ? 1 : 0)) << c.cellX;
    }
    EXPECT_EQ(gStrat.currentLocation, l);
    EXPECT_EQ(l->population, 850.0f);
    EXPECT_EQ(l->prev->population, 150.0f);
    EXPECT_EQ(l->prev->territory, 1);
}

TEST_F(TownPanels, AbandoningMovesToTheClansNextLocationAndForgetsTheOld) {
    clan_InitTable();
    loc_eco* a = Place("A", 1, 4, 4);
    Place("B", 2, 40, 4);
    loc_eco* c = Place("C", 1, 8, 8);
    loc_MakeCurrent(a);
    gSpyMode = 1;
    gSpyModeLocation = a;
    gMapView.pickedObject = a;
    leader_CreateAll();
    leader_AssignToLocation(a, 3, 10);
    EXPECT_EQ(rmScreen_AbandonLocationAnswer(1, nullptr), 0);  // only answer 0 acts
    EXPECT_EQ(gStrat.locationCount, 3);
    EXPECT_EQ(rmScreen_AbandonLocationAnswer(0, nullptr), 0);
    EXPECT_EQ(gStrat.locationCount, 2);
    EXPECT_EQ(gStrat.currentLocation, c);
    EXPECT_EQ(gSpyModeLocation, nullptr);
    EXPECT_EQ(gSpyMode, 0);
    EXPECT_EQ(gMapView.pickedObject, nullptr);
    // Its leader lives on at the clan's next location.
    EXPECT_EQ(leader_Get(3)->home, c);
    ASSERT_EQ(c->leaderCount, 1);
    EXPECT_EQ(c->leaders[0], 3);
    leader_FreeArray();
}

TEST_F(TownPanels, TheClansLastLocationIsNotAbandoned) {
    clan_InitTable();
    loc_eco* a = Place("A", 1, 4, 4);
    Place("B", 2, 40, 4);
    loc_MakeCurrent(a);
    EXPECT_EQ(rmScreen_AbandonLocationAnswer(0, nullptr), 0);
    EXPECT_EQ(gStrat.locationCount, 2);
    EXPECT_EQ(gStrat.currentLocation, a);
    ASSERT_NE(event_ShownPage(), nullptr);  // the player is told why
}

TEST_F(TownPanels, TheCaravanListFiltersHoldsThirtyAndKeepsItsScrollInside) {
    loc_eco* home = Place("A", 1, 4, 4);
    loc_eco* other = Place("B", 1, 8, 8);
    loc_eco* foreign = Place("C", 2, 40, 4);
    loc_MakeCurrent(home);
    caravan_Lines lines = {};
    const uint8_t states[] = {CARAVAN_BUYING, CARAVAN_DELIVERING, CARAVAN_RETURNING};
    int made[3] = {};
    for (int i = 0; i < 36; ++i) {
        caravan* k = new caravan(i % 2 ? home : other, foreign, lines, 1.0f, 0);
        k->state = states[i % 3];
        ++made[i % 3];
    }
    new caravan(foreign, home, lines, 1.0f, 0);  // another clan's
    struct Case {
        int16_t filter;
        int count;
        uint8_t state;  // every listed caravan's, when one filter
    } cases[] = {{0, 30, 0}, {1, made[2], CARAVAN_RETURNING}, {2, made[0], CARAVAN_BUYING}};
    for (const Case& c : cases) {
        gCaravanFilter = c.filter;
        gCaravanScroll = 40;
        EXPECT_EQ(rmScreen_BuildCaravanList(), c.count) << c.filter;
        EXPECT_EQ(gCaravanCount, c.count);
        EXPECT_EQ(gCaravanScroll, c.count - 2);
        for (int i = 0; i < c.count; ++i) {
            ASSERT_NE(gCaravanList[i], nullptr);
            EXPECT_EQ(gCaravanList[i]->home->clan, 1);
            if (c.filter) {
                EXPECT_EQ(gCaravanList[i]->state, c.state);
            }
        }
    }
    gCaravanFilter = 0;
    gCaravanScroll = 3;
    rmScreen_BuildCaravanList();
    EXPECT_EQ(gCaravanScroll, 3);  // a scroll inside the list stays
    // A caravan that goes leaves no pointer in the list.
    caravan* first = gCaravanList[0];
    delete first;
    for (caravan* k : gCaravanList) EXPECT_NE(k, first);
}

// An army at home is described by its men's average rank and loyalty; one
// without men has none to average and gets no such line.
TEST_F(TownPanels, AnArmyWithoutMenShowsNoQualityLine) {
    clan_InitTable();
    View(400, 300, 1.0f, 32, 24);
    gPanels[PANEL_SECOND_MAP].index = 1;
    gPanels[PANEL_SCREEN].index = mScreen;
    mCountOn = ViewSurface();
    loc_eco* l = Place("A", 1, 4, 4);
    loc_MakeCurrent(l);
    army* a = new army(l);
    for (int men : {0, 30}) {
        a->slots[0].men = int16_t(men);
        a->slots[0].troopType = 2;
        a->slots[0].rank = 0.5f;
        a->slots[0].loyalty = 0.5f;
        ClearView();
        rmScreen_LocationOverviewDraw();
        int qualityGlyphs = 0;  // font 1 on the row under the army's name
        for (int x = 0; x < 400; ++x) qualityGlyphs += ViewPixel(x, 140) == Glyph(1);
        EXPECT_EQ(qualityGlyphs > 0, men > 0) << men;
    }
}

// Under each capacity bar the room still being built, the bar's red part:
// houses, the stores with their treasury, the halls; never what stands.
TEST_F(TownPanels, TheCapacityCaptionsCountTheRoomBeingBuilt) {
    clan_InitTable();
    LoadTextDb(MakeTextDb({{1770, "x"}, {1771, "x"}, {1772, "x"}}));
    View(400, 300, 1.0f, 32, 24);
    gPanels[PANEL_SECOND_MAP].index = 1;
    gPanels[PANEL_SCREEN].index = mScreen;
    loc_eco* l = Place("A", 1, 4, 4);
    loc_MakeCurrent(l);
    l->population = l->populationShown = 265.0f;
    l->built1 = 280;
    l->built4 = 280;
    l->built16 = 700;
    l->built32 = 48;
    const struct {
        int16_t planned1, planned16, planned32, planned64, planned4;
        int glyphs[3];  // font 0 glyphs of each caption: the figure, one per word and its stop
    } cases[] = {
        {0, 0, 0, 0, 0, {1, 1, 1}},
        {40, 12, 8, 1, 12345, {2, 2, 5}},
    };
    // Captions drawn one glyph a character: digits, then the word "x" after a
    // space that draws none, then the stop.
    for (const auto& c : cases) {
        l->planned1 = c.planned1;
        l->planned16 = c.planned16;
        l->planned32 = c.planned32;
        l->planned64 = c.planned64;
        l->planned4 = c.planned4;
        ClearScreen();
        rmScreen_LocationOverviewDraw();
        for (int bar = 0; bar < 3; ++bar) {
            int n = 0;
            for (int y = 410 + 25 * bar; y < 410 + 25 * bar + 12; ++y)
                for (int x = 154; x < 400; ++x) n += Pixel(&gSurfaces[mScreen], x, y) == Glyph(0);
            EXPECT_EQ(n, c.glyphs[bar] + 2) << "bar " << bar << ", planned4 " << c.planned4;
        }
    }
}

// The button the spy mode bar draws is the one its input reads on the next
// frame: held down inside it ends spy mode and enters the map anew.
TEST_F(TownPanels, EndSpyModeActsOnlyInsideTheButtonTheBarDrew) {
    View(256, 200, 1.0f, 32, 24);
    gPanels[PANEL_MAP_SIDE].index = 1;
    loc_eco* l = Place("A", 2, 40, 4);
    struct Case {
        int dx, dy;  // from the button's top middle
        bool held, ends;
    } cases[] = {{0, 10, true, true}, {0, 10, false, false}, {0, 25, true, false}, {0, -5, true, false}};
    for (const Case& c : cases) {
        gSpyMode = 1;
        gSpyModeLocation = l;
        gPendingScreen = 0;
        ClearView();
        rmScreen_CmapSidePanelDraw();
        ASSERT_GT(gPanelButtonWidth, 0);
        ASSERT_GT(gPanelButtonY, 40);
        CursorAt(128 + c.dx, gPanelButtonY + c.dy);
        mouseState.leftHeld = c.held;
        rmScreen_CmapSidePanelInput();
        EXPECT_EQ(gSpyMode, c.ends ? 0 : 1) << c.dy;
        EXPECT_EQ(gPendingScreen, c.ends ? SCREEN_CMAP : 0) << c.dy;
    }
    mouseState = {};
}

}  // namespace
}  // namespace map_test
