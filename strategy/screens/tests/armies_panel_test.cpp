// The armies panel: scrolling 13 rows, which clicks select an army, the
// way to the army's home, the selected index held to the ring, the upkeep
// and an army without a leader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_military.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/tests/panel_fixture.h"
#include "strategy/sim/army.h"
#include "strategy/sim/leader.h"

namespace map_test {
namespace {

// Drives the armies panel's click and draw functions against armies created at one home location,
// then checks the results in globals and on the drawn surface. Each test builds its armies through
// the fixture, sends mouse input to the click handler and reads the scroll offset, the selected
// index or the pending screen. All of this state is global, so it is reset both before and after
// each test.
class ArmiesPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        PanelIs(PANEL_INFO);
        gPanels[PANEL_SCREEN] = {1, 1, 0};  // rows and details share the one surface here
        rmScreen_ArmiesReset();
        rmScreen_MilitaryReset();
        gMilitary.selectedCount = -1;
        mHome = AddLocation("Home", 1);
    }
    void TearDown() override {
        rmScreen_ArmiesReset();
        rmScreen_MilitaryReset();
        gLeaderArray = nullptr;
        mouseState = {};
        PanelTest::TearDown();
    }
    // Constructing the army with mHome is enough to place it there, so Armies can ignore the
    // returned pointer.
    army* Army(int men, uint8_t order = ARMY_AT_HOME) {
        army* a = new army(mHome);
        a->slots[0].men = int16_t(men);
        a->slots[0].troopType = 3;
        a->order = order;
        return a;
    }
    void Armies(int n) {
        for (int i = 0; i < n; ++i) Army(5);
    }
    // Runs the handler once without a press. mouseState.dz keeps its value between calls, so each
    // call counts as another wheel notch.
    void Input(int x, int y) {
        MouseAt(x, y);
        rmScreen_ArmiesPanelClick();
    }
    void Press(int x, int y, bool doubleClick = false) { PressOn(rmScreen_ArmiesPanelClick, x, y, doubleClick); }
    loc_eco* mHome = nullptr;
};

TEST_F(ArmiesPanel, FourteenArmiesScrollByOneRowAndThirteenDoNot) {
    Armies(13);
    mouseState.dz = -120;
    Input(100, 100);
    EXPECT_EQ(gArmies.scroll, 0);
    Armies(1);
    // 14 armies less 13 visible rows leaves a furthest offset of 1, so three notches must still
    // end there.
    for (int i = 0; i < 3; ++i) Input(100, 100);
    EXPECT_EQ(gArmies.scroll, 1);
    mouseState.dz = 120;
    Input(100, 100);
    Input(100, 100);
    EXPECT_EQ(gArmies.scroll, 0);
    // The arrows page too: the down arrow with a press pulse.
    mouseState.dz = 0;
    Press(655, 220);
    EXPECT_EQ(gArmies.scroll, 1);
}

TEST_F(ArmiesPanel, OnlyAClickOnARowHoldingAnArmySelectsIt) {
    Armies(2);
    // Rows start at y 70 and are 20 high: y 95 gives (95 - 70) / 20 = row 1, while y 115 falls in
    // row 2, which two armies leave empty. The right edge, x 660, still counts.
    struct Case {
        const char* what;
        int x, y;
        int selected;
    } cases[] = {
        {"below the last army", 100, 70 + 2 * 20 + 5, -1},
        {"beyond x 660", 661, 75, -1},
        {"above the rows", 100, 65, -1},
        {"the first row at its right end", 660, 75, 0},
        {"the second row", 100, 95, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a click that misses must leave -1 and can't pass on an earlier
        // selection.
        gMilitary.selectedCount = -1;
        Press(c.x, c.y);
        EXPECT_EQ(rmScreen_ArmiesSelected(), c.selected);
        EXPECT_EQ(gPendingScreen, 0);
    }
}

TEST_F(ArmiesPanel, ADoubleClickOrTheOpenButtonTakesTheArmysHomeToTheMilitaryScreen) {
    loc_eco* elsewhere = AddLocation("Elsewhere", 1);
    Armies(2);
    Press(100, 95);
    Press(100, 95, true);
    EXPECT_EQ(rmScreen_ArmiesSelected(), 1);
    EXPECT_EQ(gPendingScreen, SCREEN_TMILITAR);
    EXPECT_EQ(gStrat.currentLocation, mHome);

    // The open button needs a selected army.
    gPendingScreen = 0;
    loc_MakeCurrent(elsewhere);
    // The index is looked up among the current location's armies, so 0 finds nothing at Elsewhere
    // and an army once mHome is current again.
    gMilitary.selectedCount = 0;
    Press(660, 20);
    EXPECT_EQ(gPendingScreen, 0) << "Elsewhere has no armies";
    loc_MakeCurrent(mHome);
    Press(660, 20);
    EXPECT_EQ(gPendingScreen, SCREEN_TMILITAR);
}

TEST_F(ArmiesPanel, TheSelectedIndexIsHeldToTheRingAndADeletedArmyIsNeverDrawn) {
    army* a = Army(5);
    army* b = Army(7);
    gMilitary.selectedCount = 2;
    EXPECT_EQ(rmScreen_ArmiesSelected(), -1) << "beyond the ring";
    gMilitary.selectedCount = 1;
    EXPECT_EQ(rmScreen_ArmyAt(rmScreen_ArmiesSelected()), b);
    // Deleting b leaves one army, so index 1, valid a moment ago, now lies past the end.
    delete b;
    EXPECT_EQ(rmScreen_ArmiesSelected(), -1);
    EXPECT_EQ(rmScreen_ArmyAt(1), nullptr);
    ClearView();
    rmScreen_ArmiesPanelDraw();  // the sanitizer build catches a read of the deleted army
    // Drawn rows are read at other coordinates than clicks: the first row spans y 150 to 170 here,
    // against 70 to 90 for the mouse.
    EXPECT_GT(Drawn(60, 150, 720, 170), 0) << "the first army's row";
    EXPECT_EQ(Drawn(60, 170, 720, 190), 0) << "no second row";
    EXPECT_EQ(rmScreen_ArmyAt(0), a);
}

TEST_F(ArmiesPanel, UpkeepIsAShareOfTheMenPlusTheLeadersRating) {
    leader_CreateAll();
    gLeaderArray->leaders[4].worth = 9;
    struct Case {
        int men;
        uint8_t order;
        int leader;  // 1-based, 0 none
        int upkeep;
    } cases[] = {
        {20, ARMY_AT_HOME, 0, 4},
        {20, ARMY_TRAINING, 0, 6},
        {24, ARMY_AT_HOME, 0, 4},  // 4.8 truncated
        {20, ARMY_AT_HOME, 5, 4 + 9},
    };
    for (const Case& c : cases) {
        army* a = Army(c.men, c.order);
        a->leader = uint8_t(c.leader);
        EXPECT_EQ(rmScreen_ArmyUpkeep(a), c.upkeep) << c.men << " men, order " << int(c.order);
        delete a;
    }
}

TEST_F(ArmiesPanel, AnArmyWithoutALeaderSaysSoInItsRowAndItsDetails) {
    Army(5);
    gMilitary.selectedCount = 0;
    // Reloads both texts and clears the view, so each count reflects this draw alone.
    const auto draw = [&](const char* noLeaderRow, const char* noLeaderDetails) {
        LoadTextDb(MakeTextDb({{1762, noLeaderRow}, {710, noLeaderDetails}}));
        ClearView();
        rmScreen_ArmiesPanelDraw();
    };
    draw("Nobody", "Unled");
    // FontPixels counts one per character here, so "Nobody" gives 6.
    EXPECT_EQ(FontPixels(0, 340, 150, 400, 170), int(std::strlen("Nobody")));
    const int withText = FontPixels(1, 0, 425, 700, 445);
    draw("", "");
    EXPECT_EQ(FontPixels(0, 340, 150, 400, 170), 0);
    // The details area holds other text in the same font, so only the difference between the two
    // draws, 5 for "Unled", belongs to the missing leader.
    EXPECT_EQ(withText - FontPixels(1, 0, 425, 700, 445), int(std::strlen("Unled")));
}

}  // namespace
}  // namespace map_test
