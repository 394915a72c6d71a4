// The town screens' building panel: the duration text, the modes' drawing
// where it computes something, the worked-land map, the panel's input in
// each mode and the build list's constructions.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gfx2d/colour.h"
#include "platform/sound/battle_sound.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/start_tables.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/text_db.h"
#include "strategy/sim/tests/text_fixture.h"

namespace {

using frame_test::FrameTest;

class BuildingPanelTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        std::map<int, std::string> texts = {{28, "D"}, {29, "W"}, {30, "M"}, {31, "Y"}};
        LoadTexts(texts);
        mLocations = MakeLocations({1});
        l = mLocations.front();
        loc_InitTroopTypes();
        Enter(SCREEN_TWORKERS);
        bsnd_ResetRecord();
        ResetPanelState();
    }
    void TearDown() override {
        ResetPanelState();
        textDb_Reset();
        FrameTest::TearDown();
    }
    static void ResetPanelState() {
        gEquipListScroll = gBuildListScroll = 0;
        gRationSliderDrag = gBuildSliderDrag = gAutoPointDrag = 0;
        gPlaceStrongholdMode = 0;
        gAutomanageFractal = 0;
        const double view[4] = {-3.0, 0.7, 1.2, -1.2};
        std::memcpy(gFractalView, view, sizeof view);
        memset(keyState, 0, 256);
    }
    static void LoadTexts(std::map<int, std::string> texts) { LoadTextDb(MakeTextDb(std::move(texts))); }

    surface_type& Info() { return gSurfaces[gPanels[PANEL_INFO].index]; }
    // One frame of the panel's input with the mouse at a panel point.
    void Input(int x, int y, bool held) {
        frame_test::gNow += 20;
        gHoveredSurface = gPanels[PANEL_INFO].index;
        gPanelMouse.x = int16_t(x);
        gPanelMouse.y = int16_t(y);
        mouseState.leftHeld = held ? 1 : 0;
        rmScreen_LocationPanelInput();
    }
    // A press and its release at a panel point.
    void Click(int x, int y) {
        Input(x, y, false);
        Input(x, y, true);
        Input(x, y, false);
    }
    loc_building* AddBuilding(int type, int16_t state, uint8_t flag = 1) {
        auto* b = new loc_building(type, l->buildingRing, flag);
        b->complete = state;
        return b;
    }

    std::vector<loc_eco*> mLocations;
    loc_eco* l = nullptr;
};

TEST_F(BuildingPanelTest, DurationTextChoosesItsUnitAndStaysWithinItsBuffer) {
    const struct {
        int32_t days;
        const char* text;
    } cases[] = {{20, "20 D"}, {21, "3 W"}, {55, "7 W"}, {56, "2 M"}, {699, "24 M"},
                 {700, "2 Y"}, {0, "0 D"},  {-5, "-5 D"}};
    for (const auto& c : cases) EXPECT_STREQ(rmScreen_DurationText(c.days), c.text) << c.days;

    // A unit text longer than the buffer is cut, not written past it.
    LoadTexts({{28, std::string(200, 'x')}});
    EXPECT_EQ(std::strlen(rmScreen_DurationText(3)), 59u);
}

TEST_F(BuildingPanelTest, ModeZeroIsReadAsElevenAndModesAboveElevenDrawNothing) {
    surface_type& s = Info();
    auto snapshot = [&] {
        std::vector<uint16_t> px;
        for (int y = 0; y < s.height; ++y) {
            const uint16_t* row = reinterpret_cast<const uint16_t*>(s.pixels + y * s.pitch);
            px.insert(px.end(), row, row + s.width);
        }
        return px;
    };
    for (int y = 0; y < s.height; ++y) memset(s.pixels + y * s.pitch, 0x55, size_t(s.width) * 2);
    const std::vector<uint16_t> before = snapshot();
    l->periodicUpdate = 1;  // mode 11 then writes its triangle

    gBuildingPanelMode = 12;
    rmScreen_BuildingPanelDraw();
    EXPECT_EQ(gBuildingPanelMode, 12);
    EXPECT_EQ(snapshot(), before);
    gBuildingPanelMode = 9;
    rmScreen_BuildingPanelDraw();
    EXPECT_EQ(snapshot(), before);

    gBuildingPanelMode = 0;
    rmScreen_BuildingPanelDraw();
    EXPECT_EQ(gBuildingPanelMode, 11);
    EXPECT_NE(snapshot(), before);  // the automanagement background
}

TEST_F(BuildingPanelTest, BuildersCountEveryBuildingOfTheRingAndFindTheLastConstruction) {
    int32_t counts[5];
    rmScreen_BuildStripCounts(l, 0, counts);
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 5), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(rmScreen_FindConstruction(l, 30), nullptr);

    AddBuilding(30, 1);
    rmScreen_BuildStripCounts(l, 0, counts);
    EXPECT_EQ(counts[0], 1);  // a ring of one is counted once

    AddBuilding(1002, 1);
    AddBuilding(30, 1);
    loc_building* last = AddBuilding(29, 0);
    rmScreen_BuildStripCounts(l, 0, counts);
    // Entries 2 and 4 both name type 1002.
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 5), (std::vector<int32_t>{2, 1, 1, 0, 1}));
    rmScreen_BuildStripCounts(l, 4, counts);
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 5), (std::vector<int32_t>{1, 0, 0, 0, 0}));
    EXPECT_EQ(rmScreen_FindConstruction(l, 29), last);
    EXPECT_EQ(rmScreen_FindConstruction(l, 30), nullptr);

    char text[80];
    EXPECT_STREQ(rmScreen_RemainingText(-1, text, sizeof text), "? remaining");
    EXPECT_STREQ(rmScreen_RemainingText(30, text, sizeof text), "4 W remaining");
}

class TrianglePicture : public BuildingPanelTest {
protected:
    static constexpr int kW = 242;
    void Make(int height, uint16_t fill) {
        mPixels.assign(size_t(kW) * size_t(height), fill);
        mSurface = {};
        mSurface.pixels = reinterpret_cast<uint8_t*>(mPixels.data());
        mSurface.width = kW;
        mSurface.height = height;
        mSurface.pitch = kW * 2;
        mSurface.bytesPerPixel = 2;
    }
    uint16_t At(int x, int y) const { return mPixels[size_t(y) * kW + size_t(x)]; }
    std::vector<uint16_t> mPixels;
    surface_type mSurface{};
};

TEST_F(TrianglePicture, RadialPictureSpansItsRowsAndKeepsEachComponentWithinFiveBits) {
    l->taxRate = 0.5f;
    l->clanValueC = 0.3f;
    l->clanValueB = 0.2f;
    l->workerScreen[0] = 73;
    l->workerScreen[1] = 50;
    Make(200, 0);
    rmScreen_AutomanagePicture(&mSurface, l, 0);
    // The widest row, 101, runs from column 48 to 194.
    const int y = 59 + 101;
    EXPECT_EQ(At(47, y), 0);
    EXPECT_NE(At(48, y), 0);
    EXPECT_NE(At(194, y), 0);
    EXPECT_EQ(At(195, y), 0);
    EXPECT_EQ(At(122, 58), 0);  // nothing above the apex row
    EXPECT_EQ(At(122, 59 + 102), 0);
    // On the point itself the shade is 1 / sqrt(2) + 0.3 of the weights x 25.
    EXPECT_EQ(At(49 + 73, 59 + 50), pix16_PackRgb(12, 7, 5));

    // The whole weight on red over a bright blue background would need 40.
    l->taxRate = 1.0f;
    l->clanValueC = l->clanValueB = 0.0f;
    Make(200, 31);
    rmScreen_AutomanagePicture(&mSurface, l, 0);
    EXPECT_EQ(At(49 + 73, 59 + 50), pix16_PackRgb(31, 15, 15));
}

TEST_F(TrianglePicture, PicturesStayWithinASurfaceShorterThanTheTriangle) {
    l->periodicUpdate = 1;
    l->taxRate = l->clanValueC = l->clanValueB = 1.0f / 3.0f;
    Make(100, 7);
    rmScreen_AutomanagePicture(&mSurface, l, 0);
    rmScreen_AutomanagePicture(&mSurface, l, 1);
    EXPECT_NE(At(122, 99), 7);
    EXPECT_EQ(At(122, 58), 7);
}

TEST_F(TrianglePicture, AlternativePictureColoursByTheEscape) {
    // Row 50 has ci 0; dx 50 is c = 0 (inside), dx 108 is c = 0.58, which
    // leaves the disc of radius 2 on its fourth step with re^2 = 6.74.
    const double view[4] = {-0.5, 0.5, 0.5, -0.5};
    std::memcpy(gFractalView, view, sizeof view);
    Make(200, 0x1234);
    rmScreen_AutomanagePicture(&mSurface, l, 1);
    EXPECT_EQ(At(49 + 50, 59 + 50), 0);
    EXPECT_EQ(At(49 + 108, 59 + 50), pix16_PackRgb(31, 0, 31));
}

TEST_F(BuildingPanelTest, WorkedLandMapOfRadiusTwoHasFiveCellsOfFortyAndBarsInTheCellColour) {
    l->population = 16.0f;  // sqrt(16) / 6 + 1.8 = 2.47
    const rmScreen_WorkedLandGrid g = rmScreen_WorkedLandGridOf(l);
    EXPECT_EQ(g.radius, 2);
    EXPECT_EQ(g.cell, 40);
    EXPECT_EQ(g.size, 200);
    EXPECT_EQ(g.x, 12);
    EXPECT_EQ(g.y, 8);

    std::vector<uint8_t> resources(size_t(gScreenLink.mapWidth) * size_t(gScreenLink.mapHeight), 0);
    const int cx = l->mapX + 1, cy = l->mapY;
    resources[size_t(cy) * size_t(gScreenLink.mapWidth) + size_t(cx)] = 9;
    gPalettes[1][27] = 80;   // blue
    gPalettes[1][28] = 160;  // green
    gPalettes[1][29] = 240;  // red
    gScreenLink.mapLayers[MAP_LAYER_RESOURCE] = resources.data();
    new unit_of_worked_land(l, int16_t(cx), int16_t(cy), 0, 1, 20, 0, 0, 0, 0, l->landRing);
    surface_type& s = gSurfaces[gPanels[PANEL_GRAPH_AREA].index];
    rmScreen_WorkedLandMapDraw(l);
    // The cell right of the location: a bar from y 127 up, 39 x 39.
    const uint16_t colour = uint16_t((240 >> 3) << 11 | (160 >> 2) << 5 | 80 >> 3);
    const uint16_t* row = reinterpret_cast<const uint16_t*>(s.pixels + 110 * s.pitch);
    EXPECT_EQ(row[133 + 10], colour);
    EXPECT_NE(row[93 + 10], colour);
    gScreenLink.mapLayers[MAP_LAYER_RESOURCE] = nullptr;
    memset(gPalettes[1], 0, sizeof gPalettes[1]);
}

TEST_F(BuildingPanelTest, NumpadKeysAddToTheStoresEveryFrameTheyAreHeld) {
    const int32_t before = rm_GetLocationGoods(l, 0);
    keyState[KEY_NUMPAD5] = 0x80;
    for (int i = 0; i < 10; ++i) Input(300, 300, false);
    EXPECT_EQ(rm_GetLocationGoods(l, 0), before + 2000);
    EXPECT_EQ(gStrat.locationChanged, 1);
}

TEST_F(BuildingPanelTest, ConvertPlaysAnAnimalPerFiveAndConvertsTheAmounts) {
    gBuildingPanelMode = 1;
    l->stock5 = l->stock6 = l->stock7 = 100.0f;
    l->cull5 = 0;
    l->cull6 = 7;
    l->cull7 = 12;
    Input(220, 150, false);
    bsnd_ResetRecord();
    Input(220, 150, true);
    EXPECT_EQ(gBsndRecord.slotPlays[12], 0);  // cow
    EXPECT_EQ(gBsndRecord.slotPlays[11], 2);  // sheep
    EXPECT_EQ(gBsndRecord.slotPlays[10], 3);  // horse
    EXPECT_FLOAT_EQ(l->stock5, 100.0f);
    EXPECT_FLOAT_EQ(l->stock6, 93.0f);
    EXPECT_FLOAT_EQ(l->stock7, 88.0f);
    EXPECT_EQ(gFullRedraw, 1);

    // An amount above its stock falls back to the stock in the same frame.
    l->stock6 = 30.0f;
    l->cull6 = 50;
    Input(10, 10, false);
    EXPECT_EQ(l->cull6, 30);
}

TEST_F(BuildingPanelTest, SliderStepsTowardTheMouseThenDragsAndRecomputesOnRelease) {
    gBuildingPanelMode = 1;
    l->rationShare = 0.2f;
    const int x = 187;  // (187 - 8) / 224 = 0.799
    Input(x, 80, false);
    gStrat.locationChanged = 0;
    Input(x, 80, true);  // the press itself stores nothing
    EXPECT_FLOAT_EQ(l->rationShare, 0.2f);
    Input(x, 80, true);
    EXPECT_NEAR(l->rationShare, 0.21f, 1e-6);
    Input(x, 80, true);
    EXPECT_NEAR(l->rationShare, 0.22f, 1e-6);
    EXPECT_EQ(gStrat.locationChanged, 1);
    frame_test::gNow += 400;  // past the first repeat delay: a repeat tick
    Input(x, 80, true);
    EXPECT_NEAR(l->rationShare, 0.27f, 1e-6);

    // Within 0.05 of the mouse the knob is taken and follows it, and the
    // economy waits for the release.
    l->rationShare = 0.78f;
    Input(x, 80, true);
    EXPECT_EQ(gRationSliderDrag, 1);
    Input(x - 20, 80, true);
    EXPECT_NEAR(l->rationShare, (x - 20 - 8) * 0.00446429f, 1e-5);
    EXPECT_EQ(gStrat.locationChanged, 0);
    Input(x - 20, 80, false);
    EXPECT_EQ(gRationSliderDrag, 0);
    EXPECT_EQ(gStrat.locationChanged, 1);
}

TEST_F(BuildingPanelTest, RationButtonCyclesTheThreeLevelsAndLeavesOthers) {
    gBuildingPanelMode = 1;
    const struct {
        float from, to;
    } cases[] = {{1.0f, 0.5f}, {0.5f, 0.25f}, {0.25f, 1.0f}, {0.7f, 0.7f}};
    for (const auto& c : cases) {
        l->rationSize = c.from;
        Click(100, 110);
        EXPECT_FLOAT_EQ(l->rationSize, c.to) << c.from;
    }
}

TEST_F(BuildingPanelTest, TroopTypeAboveTheArmourersLevelCannotBeSwitchedOn) {
    gBuildingPanelMode = 6;
    int locked = -1;
    for (int t = 0; t < 5 && locked < 0; ++t)
        if (gStartTables.troopTypes[t].valueB >= 1) locked = t;
    ASSERT_GE(locked, 0);
    l->armourerExp = 0.0f;
    Click(30 + 39 * locked, 50);  // its strip slot
    EXPECT_EQ(l->jobSettings[6], locked + 1);
    Click(210, 100);  // the switch
    EXPECT_EQ(l->armourerItem, 0);

    l->armourerExp = 1.0f;
    Click(210, 100);
    EXPECT_EQ(l->armourerItem, locked + 1);
    l->armourerExp = 0.0f;
    Click(210, 100);  // switching off always works
    EXPECT_EQ(l->armourerItem, 0);

    // The strip scrolls within 0..19.
    gEquipListScroll = 19;
    Click(230, 50);
    EXPECT_EQ(gEquipListScroll, 19);
}

TEST_F(BuildingPanelTest, StrongholdEntryStartsPlacementAndThenThePanelIgnoresInput) {
    gBuildingPanelMode = 10;
    gWorkforceMapMode = 0;
    Click(30 + 39 * 3, 50);  // entry 3, type 1001
    EXPECT_EQ(l->strongholdNotice, 3);
    EXPECT_EQ(gPlaceStrongholdMode, 2);
    EXPECT_EQ(gWorkforceMapMode, 2);
    Click(30, 50);
    EXPECT_EQ(l->strongholdNotice, 3);
    Click(210, 85);
    EXPECT_EQ(l->strongholdNotice, 3);
}

TEST_F(BuildingPanelTest, StartConstructionResumesAPausedOneElseBuildsANewLast) {
    loc_building* done = AddBuilding(30, 1);
    loc_building* under = AddBuilding(29, 0);
    loc_building* notConstruction = AddBuilding(29, 0, 0);
    rmScreen_PauseConstructions();
    EXPECT_EQ(done->complete, 1);
    EXPECT_EQ(under->complete, 2);
    EXPECT_EQ(notConstruction->complete, 0);

    rmScreen_StartConstruction(1);  // type 29: the paused one goes on
    EXPECT_EQ(under->complete, 0);
    EXPECT_EQ(l->buildingCount, 3);

    rmScreen_StartConstruction(0);  // type 30 has none paused: a new one
    ASSERT_EQ(l->buildingCount, 4);
    loc_building* made = l->buildingRing->prev;
    EXPECT_EQ(made->type, 30);
    EXPECT_EQ(made->flag, 1);
    EXPECT_EQ(made->complete, 0);
    EXPECT_EQ(gPlaceStrongholdMode, 0);
}

TEST_F(BuildingPanelTest, TriangleHitTestFollowsItsSides) {
    // The apex row itself lies outside: 73 x 1.3698 truncates to 99.
    const struct {
        int x, y;
        bool in;
    } cases[] = {{0, 100, true},  {146, 100, true}, {73, 1, true},   {73, 0, false}, {0, 99, false}, {36, 51, true},
                 {36, 50, false}, {110, 51, true},  {110, 50, false}, {-1, 100, false}, {73, 101, false}};
    for (const auto& c : cases) EXPECT_EQ(rmScreen_InTriangle(c.x, c.y), c.in) << c.x << "," << c.y;
}

TEST_F(BuildingPanelTest, DraggedPointSlidesOntoTheBaseAndTheCursorIsPutOnIt) {
    gBuildingPanelMode = 11;
    l->periodicUpdate = 1;
    Input(48 + 73, 60 + 50, false);
    Input(48 + 73, 60 + 50, true);
    EXPECT_EQ(l->workerScreen[0], 73);
    EXPECT_EQ(l->workerScreen[1], 50);
    EXPECT_EQ(gAutoPointDrag, 1);
    Input(48 + 200, 60 + 120, true);  // below the base, right of it
    EXPECT_EQ(l->workerScreen[0], 146);
    EXPECT_EQ(l->workerScreen[1], 100);
    // On the right corner the left one is past reach and the apex nearly.
    EXPECT_FLOAT_EQ(l->clanValueC, 0.0f);
    EXPECT_NEAR(l->clanValueB, 1.0 / (1.0 + (130.0 - std::hypot(73.0, 100.0)) / 130.0), 1e-5);
    EXPECT_FLOAT_EQ(l->taxRate + l->clanValueC + l->clanValueB, 1.0f);
    gStrat.locationChanged = 0;
    Input(48 + 200, 60 + 120, false);
    EXPECT_EQ(gAutoPointDrag, 0);
    EXPECT_EQ(gStrat.locationChanged, 1);
    EXPECT_EQ(mouseState.x, Info().x + 146 + 48);
    EXPECT_EQ(mouseState.y, Info().y + 100 + 60);

    // Switched off, the triangle does not react.
    l->periodicUpdate = 0;
    Click(48 + 73, 60 + 50);
    EXPECT_EQ(l->workerScreen[0], 146);

    // The alternative picture zooms its view instead of moving the point.
    l->periodicUpdate = 1;
    gAutomanageFractal = 1;
    Input(48 + 73, 60 + 50, false);
    Input(48 + 73, 60 + 50, true);
    EXPECT_DOUBLE_EQ(gFractalView[0], -2.9);
    EXPECT_DOUBLE_EQ(gFractalView[3], -1.1);
    EXPECT_EQ(l->workerScreen[0], 146);
}

}  // namespace
