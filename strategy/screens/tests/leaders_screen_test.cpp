// The leaders screen: who is listed for which clan, the count line,
// scrolling the list, paging the details with the keys, choosing a clan in
// the grid, and the go-to and dismiss buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/sound/battle_sound.h"
#include "strategy/screens/rm_keys.h"
#include "strategy/screens/rm_leaders.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_tables.h"
#include "strategy/screens/tests/panel_fixture.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/spy.h"

namespace map_test {
namespace {

class LeadersScreen : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        LoadTextDb(MakeTextDb({{482, "Alan"}, {534, "Bruce"}, {618, "leader"}, {619, "leaders"},
                               {620, "None"}, {1019, "Dismiss"}}));
        PanelIs(PANEL_INFO);
        rmScreen_LeadersReset();
        gScreenLink.selectedLeader = -1;
        MakeClanData();
        for (int c = 1; c <= CLAN_LAST; ++c) {
            clan_record* r = clan_Get(c);
            std::snprintf(r->nameText, sizeof r->nameText, "Clan%d", c);
            r->name = r->nameText;
        }
        leader_CreateAll();
        for (leaders_type& l : gLeaderArray->leaders) l.forename = 482, l.surname = 534;
        event_ResetQueue();
        bsnd_ResetRecord();
    }
    void TearDown() override {
        rmScreen_LeadersReset();
        event_ResetQueue();
        gLeaderArray = nullptr;
        gTableClan = 0;
        mouseState = {};
        memset(keyState, 0, 256);
        PanelTest::TearDown();
    }
    // Leaders first .. first + n - 1 based at the location.
    static void Base(loc_eco* l, int first, int n) {
        for (int i = first; i < first + n; ++i) leader_AssignToLocation(l, i, 3);
    }
    static void Spy(int clan, loc_eco* at) {
        CSpy* s = new CSpy(clan, at);
        clan_Data(clan)->AddSpy(s);
    }
    std::string Listed() {
        std::string out;
        for (int i = 0; i < gLeaders.count; ++i) out += std::to_string(gLeaders.list[i]) + " ";
        return out;
    }
    // One frame's input with the mouse at (x, y) of the body.
    void Input(int x, int y) {
        MouseAt(x, y);
        rmScreen_LeadersClick();
    }
    // A new press of the left button at a point of the body.
    void Press(int x, int y, bool doubleClick = false) { PressOn(rmScreen_LeadersClick, x, y, doubleClick); }
};

TEST_F(LeadersScreen, TheListShowsTheShownClansLeadersAndForeignOnesOnlyWhereSpied) {
    loc_eco* home = AddLocation("Home", 1);
    loc_eco* spied = AddLocation("Spied", 2);
    loc_eco* hidden = AddLocation("Hidden", 2);
    Base(home, 0, 2);
    Base(spied, 2, 1);
    Base(hidden, 3, 1);
    Spy(1, spied);
    gLeaders.view = LEADERS_VIEW_LIST;
    struct Case {
        int shown;
        int16_t showAll;
        const char* listed;
    } cases[] = {
        {0, 0, "0 1 "},       // the player's clan
        {2, 0, "2 "},         // only where the player spies
        {2, 1, "0 1 2 3 "},   // reveal-all lists every based leader
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown * 10 + c.showAll);
        gLeadersShownClan = int16_t(c.shown);
        gShowAll = c.showAll;
        rmScreen_LeadersCollect();
        EXPECT_EQ(Listed(), c.listed);
    }
    // The details list is always the player's own leaders.
    gShowAll = 0;
    gLeaders.view = LEADERS_VIEW_DETAILS;
    rmScreen_LeadersCollect();
    EXPECT_EQ(Listed(), "0 1 ");
}

TEST_F(LeadersScreen, AClanWithoutBasedLeadersShowsTheNoneLineAndAnEmptyList) {
    AddLocation("Home", 1);
    gLeaders.view = LEADERS_VIEW_LIST;
    ClearView();
    rmScreen_LeadersListDraw();
    EXPECT_EQ(gLeaders.count, 0);
    EXPECT_EQ(FontPixels(10, 0, 0, 200, 20), int(std::strlen("None")));
    EXPECT_EQ(Drawn(0, 75, 640, 330), 0) << "no rows";
    // One leader: the count and the singular.
    Base(gStrat.currentLocation, 0, 1);
    ClearView();
    rmScreen_LeadersListDraw();
    EXPECT_EQ(FontPixels(10, 0, 0, 200, 20), int(std::strlen("1leader")));
    EXPECT_GT(Drawn(0, 75, 640, 95), 0) << "his row";
}

// Without a leader of his clan the player finds the list where the details
// sheet would be empty: the "None" line, his clan's name and the grid of
// clans; the same the moment his last leader is dismissed.
TEST_F(LeadersScreen, WithoutLeadersTheScreenShowsTheListWithItsLineAndTheClanGrid) {
    loc_eco* home = AddLocation("Home", 1);
    for (float& r : clan_Get(1)->relation) r = -2.0f;  // met nobody ...
    clan_Get(1)->relation[2 - 1] = 0.5f;                 // ... but clan 2
    for (int leaders : {0, 1}) {
        SCOPED_TRACE(leaders);
        rmScreen_LeadersReset();
        ASSERT_EQ(gLeaders.view, LEADERS_VIEW_DETAILS);
        if (leaders) {
            Base(home, 0, 1);
            Input(5, 300);
            EXPECT_EQ(gLeaders.view, LEADERS_VIEW_DETAILS) << "his one leader's sheet";
            leader_RemoveFromLocation(0);
        }
        gPanels[PANEL_INFO].redraw = 0;
        Input(5, 300);
        EXPECT_EQ(gLeaders.view, LEADERS_VIEW_LIST);
        EXPECT_EQ(gPanels[PANEL_INFO].redraw, 1);
        ClearView();
        rmScreen_LeadersListDraw();
        EXPECT_EQ(FontPixels(10, 0, 0, 200, 20), int(std::strlen("None")));
        EXPECT_EQ(FontPixels(4, 0, 330, 300, 360), int(std::strlen("Clan1")));
        EXPECT_EQ(gLeaders.clanCount, 2);
        EXPECT_GT(Drawn(13, 370, 13 + 2 * 160, 390), 2 * (158 + 18) * 2) << "two cells outlined";
        EXPECT_EQ(Drawn(13 + 2 * 160 + 2, 370, 653, 450), 0) << "no third cell";
    }
}

TEST_F(LeadersScreen, FourteenLeadersScrollByOneRowAndThirteenDoNot) {
    loc_eco* home = AddLocation("Home", 1);
    Base(home, 0, 10);
    loc_eco* second = AddLocation("Second", 1);
    Base(second, 10, 3);
    gLeaders.view = LEADERS_VIEW_LIST;
    mouseState.dz = -120;
    Input(100, 200);
    EXPECT_EQ(gLeaders.scroll, 0) << "13 leaders fill the rows";
    Base(second, 13, 1);
    for (int i = 0; i < 3; ++i) Input(100, 200);
    EXPECT_EQ(gLeaders.scroll, 1);
    // The wheel over the grid leaves the list alone.
    mouseState.dz = 120;
    Input(100, 400);
    EXPECT_EQ(gLeaders.scroll, 1);
    Input(100, 200);
    EXPECT_EQ(gLeaders.scroll, 0);
    // A list that shrank below its scroll starts again at the top.
    gLeaders.scroll = 1;
    mouseState.dz = 0;
    leader_RemoveFromLocation(13);
    Input(100, 200);
    EXPECT_EQ(gLeaders.scroll, 0);
}

TEST_F(LeadersScreen, HoldingRightStepsALeaderAFrameAndWrapsToTheFirst) {
    Base(AddLocation("Home", 1), 4, 3);
    gLeaders.view = LEADERS_VIEW_DETAILS;
    keyState[KEY_RIGHT] = 0x80;
    const int16_t expected[] = {1, 2, 0, 1};
    for (int16_t e : expected) {
        Input(5, 300);
        EXPECT_EQ(gLeaders.detailsIndex, e);
        EXPECT_EQ(gScreenLink.selectedLeader, e) << "the selection follows";
    }
    keyState[KEY_RIGHT] = 0;
    keyState[KEY_LEFT] = 0x80;
    Input(5, 300);
    Input(5, 300);
    EXPECT_EQ(gLeaders.detailsIndex, 0) << "Left stops at the first";
}

TEST_F(LeadersScreen, TheGridChoosesClanOneWithoutTouchingTheLocationTable) {
    loc_eco* home = AddLocation("Home", 2);
    loc_eco* far = AddLocation("Far", 1);
    Base(home, 0, 1);
    Base(far, 5, 2);
    Spy(2, far);
    clan_Get(2)->relation[1 - 1] = 0.5f;
    gLeaders.view = LEADERS_VIEW_LIST;
    rmScreen_LeadersCollect();
    ASSERT_GE(gLeaders.clanCount, 2);
    EXPECT_EQ(gLeaders.clans[0], 1);
    EXPECT_EQ(gLeaders.clans[1], 2);
    gTableClan = 7;
    Press(13 + 20, 375);  // the first cell: clan 1
    EXPECT_EQ(rmScreen_LeadersShownClan(), 1);
    EXPECT_EQ(gTableClan, 7);
    // The shown clan holds across frames and lists clan 1's spied leaders.
    Input(300, 200);
    EXPECT_EQ(rmScreen_LeadersShownClan(), 1);
    EXPECT_EQ(Listed(), "5 6 ");
    // Another clan's leaders cannot be selected, sent to or dismissed.
    Press(100, 80);
    EXPECT_EQ(gScreenLink.selectedLeader, -1);
    gScreenLink.selectedLeader = 0;
    Press(620, 20);
    Press(660, 20);
    EXPECT_EQ(gPendingScreen, 0);
    EXPECT_EQ(event_ShownPage(), nullptr);
    // The player's own cell brings his clan back.
    Press(13 + 160 + 20, 375);
    EXPECT_EQ(rmScreen_LeadersShownClan(), 2);
    EXPECT_EQ(Listed(), "0 ");
}

TEST_F(LeadersScreen, ARowIsSelectedADoubleClickOpensItsDetailsAndTheButtonsActOnIt) {
    loc_eco* home = AddLocation("Home", 1);
    loc_eco* other = AddLocation("Other", 1);
    Base(home, 0, 1);
    Base(other, 1, 1);
    gLeaders.view = LEADERS_VIEW_LIST;
    Press(100, 67 + 20 + 5);  // the second row
    EXPECT_EQ(gScreenLink.selectedLeader, 1);
    Press(100, 67 + 25, true);
    EXPECT_EQ(gLeaders.view, LEADERS_VIEW_DETAILS);
    EXPECT_EQ(gLeaders.detailsIndex, 1);
    // Go to his home's military screen.
    Press(620, 20);
    EXPECT_EQ(gPendingScreen, SCREEN_TMILITAR);
    EXPECT_EQ(gStrat.currentLocation, other);
    gPendingScreen = 0;
    // Dismiss him: the question names him, and yes takes him from his home.
    Press(660, 20);
    event_type* page = event_ShownPage();
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->text, "Dismiss\tAlan Bruce?");
    ASSERT_NE(page->callback, nullptr);
    page->callback(0, page->data);
    EXPECT_EQ(gLeaderArray->leaders[1].home, nullptr);
    EXPECT_EQ(gScreenLink.selectedLeader, -1);
}

// A list row as wide as "W. Montgomery", "Northumberland" and a two-digit
// rating are in the shipped font 0 (a letter a pixel here): it fits before
// the first stat icon whole, the home and the rating leaning right; a row
// too wide for that cuts the home and still ends before the icon; a short
// row keeps each cell on its column.
TEST_F(LeadersScreen, AListRowUsesTheRoomBeforeTheIconsBeforeItCutsAHome) {
    struct Case {
        const char* what;
        int name, home, rating;
        bool homeWhole;
    } cases[] = {
        {"crowded, fits", 82, 91, 14, true},
        {"too wide", 82, 98, 14, false},
        {"short", 40, 50, 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char whole[RM_LEADER_ROW_CELLS][RM_ROW_TEXT] = {};
        const int widths[RM_LEADER_ROW_CELLS] = {c.name, c.home, c.rating};
        for (int i = 0; i < RM_LEADER_ROW_CELLS; ++i) std::memset(whole[i], 'M', size_t(widths[i]));
        rmScreen_LeaderRow row;
        rmScreen_FitLeaderRow(whole, &row);
        EXPECT_STREQ(row.text[0], whole[0]);
        EXPECT_STREQ(row.text[2], whole[2]);
        EXPECT_EQ(std::strcmp(row.text[1], whole[1]) == 0, c.homeWhole) << row.text[1];
        // Left edges: the name's x, the others centred on theirs.
        int left[RM_LEADER_ROW_CELLS], width[RM_LEADER_ROW_CELLS];
        for (int i = 0; i < RM_LEADER_ROW_CELLS; ++i) {
            width[i] = draw2d_TextWidth(row.text[i], 0);
            left[i] = i == 0 ? row.x[0] : row.x[i] - width[i] / 2;
        }
        // More than a space of font 0 (6 pixels) apart, and before the icon.
        EXPECT_GE(left[1], left[0] + width[0] + 8);
        EXPECT_GE(left[2], left[1] + width[1] + 8);
        EXPECT_LE(left[2] + width[2], RM_LEADER_FIRST_ICON - 7);
        if (c.name == 40) {
            EXPECT_EQ(row.x[0], 16);
            EXPECT_EQ(row.x[1], 141);
            EXPECT_EQ(row.x[2], 200);
        }
    }
}

}  // namespace
}  // namespace map_test
