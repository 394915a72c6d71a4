// The panels beside the map on the caravans and messengers screens: the
// caravan card's goods row, the count line and arrows, the messengers list
// gathered from the clan and paged three at a time.
#include <gtest/gtest.h>

#include <string>

#include "strategy/screens/rm_screens.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/screens/tests/panel_fixture.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/text_db.h"
#include "strategy/sim/messenger.h"
#include "strategy/sim/screen_link.h"

namespace map_test {
namespace {

class AgentPanels : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        PanelIs(PANEL_INFO);
        // The screen's own bank: frame S + k tells k.
        gRmScreen.firstBankBase = gRmScreen.mapBankBase;
        gCaravanFilter = 0;
        gCaravanScroll = 0;
        gCaravanCount = 0;
        gMessengerCount = 0;
        gMessengerFirst = 0;
        gMessageMapShown = 0;
        caravan_ResetRing();
        screenLink_SetForgetHook(mapView_ForgetRecord);
    }
    void TearDown() override {
        screenLink_SetForgetHook(nullptr);
        for (CMessenger*& m : gMessengerList) m = nullptr;
        gMessengerCount = 0;
        for (caravan*& c : gCaravanList) c = nullptr;
        caravan_ResetRing();
        PanelTest::TearDown();
    }
    // A frame of the messengers screen with the wheel turned (-1 down).
    void InputFrame(int wheel) {
        mouseState.dz = wheel * 120;
        rmScreen_CmessageInput();
        mouseState.dz = 0;
    }
    CMessenger* Messenger(int clan, loc_eco* home, loc_eco* destination) {
        CMessenger* m = new CMessenger(clan, home);
        m->destination = destination;
        clan_AddMessenger(clan, m);
        return m;
    }
};

TEST_F(AgentPanels, GoodsIconsSpreadByTheLineCountWithin23To50Pixels) {
    struct Case {
        int lines, spacing;
    } cases[] = {{0, 50}, {1, 50}, {3, 50}, {4, 50}, {5, 42}, {10, 23}, {12, 23}};
    for (const Case& c : cases) EXPECT_EQ(rmScreen_CaravanGoodsSpacing(c.lines), c.spacing) << c.lines;
}

// Three lines carrying goods (a fourth empty) stand 50 apart from x - 50:
// the first icon at x - 56 and its quantity at x - 44.
TEST_F(AgentPanels, ACardOfThreeGoodsPutsItsFirstIconAtXLess56) {
    loc_eco* home = Place("A", 1, 4, 4);
    loc_eco* there = Place("B", 2, 40, 4);
    caravan_Lines lines = {};
    for (int i = 0; i < 4; ++i) {
        lines.goods[i] = uint8_t(i);
        lines.amounts[i] = int16_t(i == 2 ? 0 : 5);
    }
    caravan* c = new caravan(home, there, lines, 1.0f, 4);
    c->daysLeft = 0;
    c->purse = 0;
    ClearView();
    rmScreen_CaravanCardDraw(c, 125, 80);
    const uint16_t icon = Glyph(2170 / kGlyphsPerFont);
    for (int x : {125 - 56, 125 - 6, 125 + 44}) EXPECT_EQ(ViewPixel(x, 127), icon) << x;
    EXPECT_EQ(Drawn(0, 127, 700, 128), 3);
    // Each quantity is centred 12 pixels right of its icon.
    EXPECT_GT(Drawn(125 - 50, 142, 125 - 38, 143), 0);
    EXPECT_EQ(Drawn(0, 158, 700, 200), 0);  // no travel days, no purse
}

TEST_F(AgentPanels, WithNoCaravansOnlyTheCountLineShows) {
    ClearView();
    rmScreen_CaravansPanelDraw();
    EXPECT_GT(Drawn(0, 50, 260, 51), 0);
    EXPECT_EQ(Drawn(0, 60, 700, 500), 0);
}

TEST_F(AgentPanels, TheArrowsShowOnlyWhereTheListGoesOn) {
    loc_eco* home = Place("A", 1, 4, 4);
    loc_eco* there = Place("B", 2, 40, 4);
    loc_MakeCurrent(home);
    caravan_Lines lines = {};
    for (int i = 0; i < 3; ++i) new caravan(home, there, lines, 1.0f, 0);
    rmScreen_BuildCaravanList();
    struct Case {
        int16_t scroll;
        bool up, down;
    } cases[] = {{0, false, true}, {1, true, false}};
    for (const Case& c : cases) {
        gCaravanScroll = c.scroll;
        ClearView();
        rmScreen_CaravansPanelDraw();
        EXPECT_EQ(ViewPixel(226, 280) == Marker(6), c.up) << c.scroll;
        EXPECT_EQ(ViewPixel(226, 310) == Marker(3), c.down) << c.scroll;
    }
}

TEST_F(AgentPanels, AMessengerReadsItsRouteAndWhatItCarries) {
    loc_eco* home = Place("Dunmore", 1, 4, 4);
    loc_eco* there = Place("Kells", 2, 40, 4);
    MakeClanData();
    CMessenger* m = Messenger(1, home, home);
    char route[160], message[512];
    rmScreen_MessengerTexts(m, route, sizeof route, message, sizeof message);
    EXPECT_STREQ(route, "Returning home to Dunmore.");
    m->destination = there;
    rmScreen_MessengerTexts(m, route, sizeof route, message, sizeof message);
    EXPECT_STREQ(route, "Travelling from Dunmore to Kells.");
    const std::string kind = textDb_Text(1276 + m->action);
    EXPECT_EQ(std::string(message), kind + ".");
    char report[] = "They refuse";
    m->report = report;
    rmScreen_MessengerTexts(m, route, sizeof route, message, sizeof message);
    EXPECT_EQ(std::string(message), kind + ":  They refuse.");
    m->report = nullptr;
}

// Three messengers fit the panel: no arrows and no scrolling.  A fourth
// gives one step down and no more.
TEST_F(AgentPanels, MessengersPageThreeAtATime) {
    loc_eco* home = Place("A", 1, 4, 4);
    loc_eco* there = Place("B", 2, 40, 4);
    loc_MakeCurrent(home);
    MakeClanData();
    for (int i = 0; i < 3; ++i) Messenger(1, home, there);
    Messenger(2, there, home);  // another clan's
    InputFrame(-1);
    EXPECT_EQ(gMessengerCount, 3);
    EXPECT_EQ(gMessengerFirst, 0);
    ClearView();
    rmScreen_MessengersPanelDraw();
    EXPECT_NE(ViewPixel(226, 310), Marker(3));

    CMessenger* fourth = Messenger(1, home, there);
    InputFrame(-1);
    EXPECT_EQ(gMessengerCount, 4);
    EXPECT_EQ(gMessengerFirst, 1);
    EXPECT_EQ(gMessengerList[3], fourth);
    InputFrame(-1);
    EXPECT_EQ(gMessengerFirst, 1);
    ClearView();
    rmScreen_MessengersPanelDraw();
    EXPECT_EQ(ViewPixel(226, 280), Marker(6));
    EXPECT_NE(ViewPixel(226, 310), Marker(3));

    // One goes: back to three, the list starts at the top again and keeps
    // no pointer to it.
    delete fourth;
    for (CMessenger* m : gMessengerList) EXPECT_NE(m, fourth);
    InputFrame(0);
    EXPECT_EQ(gMessengerCount, 3);
    EXPECT_EQ(gMessengerFirst, 0);
}

}  // namespace
}  // namespace map_test
