// The workforce screen's job slots: a change balanced against the other
// jobs from the rotating pointer, the keys and the drag over a box, the
// lock under the right button, and the hover label.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "strategy/screens/rm_graph.h"
#include "strategy/screens/rm_tworkers.h"
#include "strategy/screens/tests/panel_fixture.h"
#include "strategy/sim/eco_crafts.h"
#include "strategy/sim/eco_land.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"
#include "platform/sound/battle_sound.h"

namespace map_test {
namespace {

class WorkerSlots : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        PanelIs(PANEL_WORKFORCE);
        for (int16_t& cap : gEcoJobCaps) cap = 100;
        gEcoBuilderCap = 100;
        mTown = AddLocation("Town", 1, 5, 5, 50.0f);
        for (int16_t& j : mTown->jobs) j = 5;
        for (uint8_t& l : mTown->jobLocks) l = 0;
        gWorkers = {};
        rmScreen_WorkersInitSlots();
        rmScreen_WorkersLoad();
    }
    void TearDown() override {
        for (int16_t& cap : gEcoJobCaps) cap = 0;
        gEcoBuilderCap = 0;
        memset(keyState, 0, 256);
        mouseState = {};
        gWorkers = {};
        PanelTest::TearDown();
    }
    int16_t Slot(int slot) const { return mTown->jobs[rmScreen_WorkersSlot(slot).job]; }
    void Lock(int slot) {
        mTown->jobLocks[rmScreen_WorkersSlot(slot).job] = 1;
        rmScreen_WorkersLoadLocks();
    }
    void OverSlot(int slot) {
        const rmWorkers_Slot& b = rmScreen_WorkersSlot(slot);
        MouseAt((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    int Total() const {
        int n = 0;
        for (int16_t j : mTown->jobs) n += j;
        return n;
    }
    loc_eco* mTown = nullptr;
};

TEST_F(WorkerSlots, AChangeIsBalancedRoundTheOtherJobsFromWhereTheLastOneStopped) {
    struct Step {
        int slot, value, cap;
        int expectSlot;   // the slot's count after
        int touched[5];   // slots that gave or took one, -1 none
        int delta;        // what each touched slot changed by
        int pointerAfter;
    } steps[] = {
        {2, 8, 100, 8, {0, 1, 3, -1, -1}, -1, 4},  // grows by 3, passing over itself
        {2, 6, 100, 6, {4, 5, -1, -1, -1}, +1, 6},  // shrinks by 2
        {0, 50, 5, 5, {6, -1, -1, -1, -1}, -1, 7},  // capped at 5: one more
        {8, 0, 100, 0, {7, 9, 0, 1, 2}, +1, 3},    // the idle give their 5 round the jobs
    };
    for (const Step& s : steps) {
        int16_t before[RM_JOB_SLOTS];
        for (int i = 0; i < RM_JOB_SLOTS; ++i) before[i] = Slot(i);
        rmScreen_WorkersSetJob(s.value, s.slot, s.cap);
        EXPECT_EQ(Slot(s.slot), s.expectSlot) << s.slot << " to " << s.value;
        EXPECT_EQ(gWorkers.balanceNext, s.pointerAfter) << s.slot << " to " << s.value;
        EXPECT_EQ(Total(), 50) << "the location keeps its people";
        for (int i = 0; i < RM_JOB_SLOTS; ++i) {
            if (i == s.slot) continue;
            bool touched = false;
            for (int t : s.touched) touched |= t == i;
            EXPECT_EQ(Slot(i) - before[i], touched ? s.delta : 0) << "slot " << i << " after " << s.slot;
        }
    }
}

TEST_F(WorkerSlots, AJobCannotChangeWhenEveryOtherJobIsLockedOrHasNothingToGive) {
    for (int s = 1; s < RM_JOB_SLOTS; ++s) Lock(s);
    rmScreen_WorkersSetJob(20, 0, 100);
    EXPECT_EQ(Slot(0), 5);
    rmScreen_WorkersSetJob(0, 0, 100);
    EXPECT_EQ(Slot(0), 5);

    // One unlocked job with two workers: the change shrinks to what it gave.
    mTown->jobLocks[rmScreen_WorkersSlot(5).job] = 0;
    mTown->jobs[rmScreen_WorkersSlot(5).job] = 2;
    rmScreen_WorkersLoadLocks();
    rmScreen_WorkersSetJob(20, 0, 100);
    EXPECT_EQ(Slot(0), 7);
    EXPECT_EQ(Slot(5), 0);

    // Giving back stops where the others are full.
    gEcoJobCaps[rmScreen_WorkersSlot(5).capacity] = 3;
    rmScreen_WorkersSetJob(0, 0, 100);
    EXPECT_EQ(Slot(5), 3);
    EXPECT_EQ(Slot(0), 4);
}

TEST_F(WorkerSlots, TheEqualsKeyAddsOneWorkerAFrameAndTheMinusKeyTakesOne) {
    OverSlot(4);
    keyState[KEY_EQUALS] = 0x80;
    for (int frame = 1; frame <= 3; ++frame) {
        rmScreen_WorkersUpdate();
        EXPECT_EQ(Slot(4), 5 + frame);
    }
    EXPECT_EQ(gStrat.locationChanged, 1);  // seen by the next frame's daily step
    keyState[KEY_EQUALS] = 0;
    keyState[KEY_MINUS] = 0x80;
    for (int frame = 0; frame < 10; ++frame) rmScreen_WorkersUpdate();
    EXPECT_EQ(Slot(4), 0) << "never below 0";
    EXPECT_EQ(Total(), 50);
    gStrat.locationChanged = 0;
}

TEST_F(WorkerSlots, ADragSetsTheJobFromTheDistanceToItsAnchorAndMissesOffThePanel) {
    const rmWorkers_Slot& b = rmScreen_WorkersSlot(0);
    mouseState.leftHeld = 1;
    MouseAt(b.anchorX, b.anchorY);
    rmScreen_WorkersUpdate();
    EXPECT_EQ(Slot(0), 0) << "at the anchor: (0 + 1) / 128 of the population squared";
    // Half-way along the diagonal: (64 + 1) / 128, squared, of 50 is 12.9.
    MouseAt(b.anchorX - 37, b.anchorY - 52);
    rmScreen_WorkersUpdate();
    EXPECT_EQ(Slot(0), 12);
    // The same point with the mouse over another surface hits no box.
    MouseAway();
    MouseAt(b.anchorX, b.anchorY);
    gHoveredSurface = 2;
    rmScreen_WorkersUpdate();
    EXPECT_EQ(Slot(0), 12);
    // While the map holds the mouse for its own drag nothing changes.
    MouseAt(b.anchorX, b.anchorY);
    gMapView.dragging = 1;
    rmScreen_WorkersUpdate();
    EXPECT_EQ(Slot(0), 12);
    gMapView.dragging = 0;
    // A location the simulation manages cannot be changed.
    mTown->periodicUpdate = 1;
    rmScreen_WorkersUpdate();
    EXPECT_EQ(Slot(0), 12);
}

TEST_F(WorkerSlots, TheRightButtonFlipsALockOncePerPress) {
    OverSlot(3);
    mouseState.rightHeld = 1;
    for (int frame = 0; frame < 5; ++frame) rmScreen_WorkersUpdate();
    EXPECT_EQ(mTown->jobLocks[rmScreen_WorkersSlot(3).job], 1);
    mouseState.rightHeld = 0;
    rmScreen_WorkersUpdate();
    mouseState.rightHeld = 1;
    rmScreen_WorkersUpdate();
    rmScreen_WorkersUpdate();
    EXPECT_EQ(mTown->jobLocks[rmScreen_WorkersSlot(3).job], 0);
}

TEST_F(WorkerSlots, TheLabelIsAskedForOnceAfterAHundredFramesAndAgainOnlyAfterLeaving) {
    LoadTextDb(MakeTextDb({{159 + 6, "Jewellers"}}));
    OverSlot(6);
    std::vector<int> redrawn;
    for (int frame = 1; frame <= 150; ++frame) {
        gPanels[PANEL_WORKFORCE].redraw = 0;
        rmScreen_WorkersUpdate();
        if (gPanels[PANEL_WORKFORCE].redraw) redrawn.push_back(frame);
    }
    EXPECT_EQ(redrawn, (std::vector<int>{1, 100}));
    EXPECT_EQ(gWorkers.hover[6], RM_SLOT_HOVER_LIMIT);
    ClearView();
    rmScreen_WorkersDrawBoxes(ViewSurface());
    EXPECT_GT(Drawn(0, 470, 200, 490), 0) << "the label";
    EXPECT_GT(Drawn(346, 297, 347, 402), 0) << "the box's outline";

    MouseAt(0, 0);
    gPanels[PANEL_WORKFORCE].redraw = 0;
    rmScreen_WorkersUpdate();
    EXPECT_EQ(gWorkers.hover[6], 0);
    EXPECT_EQ(gPanels[PANEL_WORKFORCE].redraw, 1);
    ClearView();
    rmScreen_WorkersDrawBoxes(ViewSurface());
    // Only the box's own name stays, inside its top edge: no outline, no
    // name at the foot.
    const rmWorkers_Slot& b = rmScreen_WorkersSlot(6);
    EXPECT_GT(FontPixels(0, b.left, b.top, b.right, b.top + 12), 0);
    EXPECT_EQ(Drawn(0, 0, 700, 500), FontPixels(0, b.left, b.top, b.right, b.top + 12));
}

// Every box names its job inside its top edge, centred over the box.
TEST_F(WorkerSlots, EachBoxNamesItsJobInsideItsTopEdge) {
    std::map<int, std::string> texts;
    for (int slot = 0; slot < RM_JOB_SLOTS; ++slot) texts[159 + slot] = "Job" + std::to_string(slot) + "Name";
    LoadTextDb(MakeTextDb(texts));
    ClearView();
    rmScreen_WorkersDrawBoxes(ViewSurface());
    int total = 0;
    for (int slot = 0; slot < RM_JOB_SLOTS; ++slot) {
        SCOPED_TRACE(slot);
        const rmWorkers_Slot& b = rmScreen_WorkersSlot(slot);
        const int inside = FontPixels(0, b.left, b.top, b.right + 1, b.top + 12);
        EXPECT_GT(inside, 0) << "no name in the box";
        total += inside;
        // Centred: as much of it left of the middle as right.
        const int mid = (b.left + b.right) / 2;
        const int left = FontPixels(0, b.left, b.top, mid, b.top + 12);
        const int right = FontPixels(0, mid + 1, b.top, b.right + 1, b.top + 12);
        EXPECT_LE(std::abs(left - right), 2) << left << " / " << right;
    }
    EXPECT_EQ(total, FontPixels(0, 0, 0, 700, 500)) << "a name outside its box";
}

// The information buttons take a choice once a press (a second press on the
// same one puts the panel back to none); the graph buttons on the goods
// strip choose the graph's kind while the button is down.
TEST_F(WorkerSlots, TheButtonRowsChooseTheInformationAndTheGraph) {
    gRmScreen.secondBankBase = 1000;
    gBuildingPanelMode = 11;
    bsnd_ResetRecord();
    MouseAt(224 + 5, 2 + 5);  // the builders' button
    mouseState.leftHeld = 1;
    for (int frame = 0; frame < 4; ++frame) rmScreen_WorkersButtonsInput();
    EXPECT_EQ(gBuildingPanelMode, 10);
    EXPECT_EQ(gBsndRecord.plays, 1);
    EXPECT_EQ(gWorkers.rowB[9][0], 1000 + 13);
    EXPECT_EQ(gWorkers.rowB[9][1], 1000 + 11);
    mouseState.leftHeld = 0;
    rmScreen_WorkersButtonsInput();
    mouseState.leftHeld = 1;
    rmScreen_WorkersButtonsInput();
    EXPECT_EQ(gBuildingPanelMode, 11);
    EXPECT_EQ(gWorkers.rowB[9][1], 0);
    mouseState.leftHeld = 0;

    PanelIs(PANEL_GOODS_STRIP);
    gWorkforceMapMode = 2;
    MouseAt(2 * 25 + 10, 10);
    rmScreen_WorkersButtonsInput();
    EXPECT_EQ(gWorkers.rowA[2][0], 1000);
    EXPECT_EQ(gGraphType, 0) << "hovering chooses nothing";
    mouseState.leftHeld = 1;
    rmScreen_WorkersButtonsInput();
    EXPECT_EQ(gGraphType, 3);
    EXPECT_EQ(gWorkforceMapMode, 1);
    EXPECT_EQ(gWorkers.rowA[2][0], 1001);
    EXPECT_EQ(gWorkers.rowA[2][1], 1000 + 1 + 3);
    EXPECT_EQ(gGraph.lineCount, 5);
    rmScreen_GraphClear();
    gGraphType = 0;
    gWorkforceMapMode = 2;
    gBuildingPanelMode = 0;
}

// The builders' information pages through the location's buildings: the
// previous arrow from the second on, the next one until the ring comes
// round; one step a press.
TEST_F(WorkerSlots, TheBuildersListPagesThroughTheBuildingsOneStepAPress) {
    for (int i = 0; i < 3; ++i) new loc_building(1 + i, mTown->buildingRing, 0);
    ASSERT_EQ(mTown->buildingCount, 3);
    PanelIs(PANEL_INFO);
    rmScreen_WorkersSelectInfo(10);
    loc_building* first = rmScreen_WorkersListBuilding();
    ASSERT_EQ(first, mTown->buildingRing);
    auto press = [this](int x, int y, int frames) {
        MouseAt(x, y);
        mouseState.leftHeld = 1;
        for (int f = 0; f < frames; ++f) rmScreen_WorkersArrowsInput();
        mouseState.leftHeld = 0;
        rmScreen_WorkersArrowsInput();
    };
    press(205, 85, 3);  // previous: none before the first
    EXPECT_EQ(gWorkers.listPosition, 0);
    press(205, 175, 3);
    EXPECT_EQ(gWorkers.listPosition, 1) << "held for three frames, one step";
    EXPECT_EQ(rmScreen_WorkersListBuilding(), first->next);
    press(205, 175, 1);
    press(205, 175, 1);
    EXPECT_EQ(gWorkers.listPosition, 2) << "the ring has come round";
    press(205, 85, 1);
    EXPECT_EQ(gWorkers.listPosition, 1);
    // Another choice has no list.
    rmScreen_WorkersSelectInfo(3);
    EXPECT_EQ(rmScreen_WorkersListBuilding(), nullptr);
    gBuildingPanelMode = 0;
}

}  // namespace
}  // namespace map_test
