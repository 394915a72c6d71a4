// The location table and the stores table: sorting by a header, what a
// foreign location shows, scrolling, the clan grid and a location with
// nothing in store.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "strategy/screens/rm_tables.h"
#include "strategy/screens/tests/panel_fixture.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/rm_goods_access.h"

namespace map_test {
namespace {

class Tables : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        PanelIs(PANEL_INFO);
        rmScreen_TablesReset();
        gTableScroll = gClanGridScroll = gStoresScroll = 0;
        for (int c = 1; c <= CLAN_LAST; ++c) {
            clan_record* r = clan_Get(c);
            std::snprintf(r->nameText, sizeof r->nameText, "Clan%d", c);
            r->name = r->nameText;
        }
    }
    void TearDown() override {
        rmScreen_TablesReset();
        gScreenLink.campaign = 0;
        mouseState = {};
        PanelTest::TearDown();
    }
    std::string Order() {
        std::string names;
        const rmTable_List& list = rmScreen_TableList();
        for (int i = 0; i < list.count; ++i) names += std::string(list.rows[i]->name) + " ";
        return names;
    }
    // A new press of the left button at a point of the panel.
    void Press(int x, int y, bool doubleClick = false) { PressOn([] { rmScreen_LocationTableClick(); }, x, y, doubleClick); }
    static int HeaderX(int column) {
        static const int bounds[] = {0, 83, 151, 204, 272, 340, 408, 476, 544, 612, 666};
        return 12 + (bounds[column] + bounds[column + 1]) / 2;
    }
};

TEST_F(Tables, TheSortedColumnsHeaderTwiceRestoresTheOrderAndAnotherColumnKeepsTheReversal) {
    AddLocation("Bree", 1)->population = 300;
    AddLocation("Ayr", 1)->population = 100;
    AddLocation("Cul", 1)->population = 200;
    AddLocation("Dun", 2)->population = 900;  // another clan's
    rmScreen_LocationTableCollect();
    EXPECT_EQ(Order(), "Ayr Bree Cul ");
    Press(HeaderX(7), 55);
    EXPECT_EQ(gTableSortColumn, 7);
    EXPECT_EQ(gFullRedraw, 1);
    EXPECT_EQ(Order(), "Ayr Bree Cul ") << "the order of the last collection";
    rmScreen_LocationTableCollect();
    EXPECT_EQ(Order(), "Bree Cul Ayr ");
    Press(HeaderX(7), 55);
    rmScreen_LocationTableCollect();
    EXPECT_EQ(Order(), "Ayr Cul Bree ");
    Press(HeaderX(7), 55);
    rmScreen_LocationTableCollect();
    EXPECT_EQ(Order(), "Bree Cul Ayr ");
    Press(HeaderX(7), 55);
    Press(HeaderX(0), 55);
    rmScreen_LocationTableCollect();
    EXPECT_EQ(Order(), "Cul Bree Ayr ") << "names, still reversed";
    // Between two columns no header is hit.
    Press(12 + 83, 55);
    EXPECT_EQ(gTableSortColumn, 0);
}

TEST_F(Tables, AForeignLocationWithoutASpyShowsOnlyItsNameAndCannotBeChosen) {
    AddLocation("Home", 1);
    AddLocation("Far", 2)->population = 500;
    gTableClan = 2;
    Press(100, 75);
    EXPECT_EQ(gTableHoverRow, -1);
    EXPECT_EQ(gTableSelected, -1);
    ClearView();
    rmScreen_LocationTableDraw();
    EXPECT_GT(Drawn(14, 72, 90, 88), 0) << "the name";
    EXPECT_EQ(Drawn(100, 72, 660, 88), 0) << "no other column";

    // The own clan's row may be chosen; a double click opens its town.
    gTableClan = 1;
    Press(100, 75);
    EXPECT_EQ(gTableSelected, 0);
    ClearView();
    rmScreen_LocationTableDraw();
    EXPECT_GT(Drawn(100, 72, 660, 88), 0);
    Press(100, 75, true);
    EXPECT_EQ(gPendingScreen, SCREEN_TMAIN);
    EXPECT_STREQ(gStrat.currentLocation->name, "Home");
}

TEST_F(Tables, ThirteenRowsDoNotScrollAndAFourteenthDoes) {
    for (int i = 0; i < 13; ++i) AddLocation(("L" + std::to_string(10 + i)).c_str(), 1);
    MouseAt(100, 100);
    mouseState.dz = -120;
    rmScreen_LocationTableClick();
    EXPECT_EQ(gTableScroll, 0);
    AddLocation("L99", 1);
    rmScreen_LocationTableClick();
    EXPECT_EQ(gTableScroll, 1);
    rmScreen_LocationTableClick();
    EXPECT_EQ(gTableScroll, 1);
    mouseState.dz = 120;
    rmScreen_LocationTableClick();
    rmScreen_LocationTableClick();
    EXPECT_EQ(gTableScroll, 0);
}

TEST_F(Tables, TheClanGridListsTheClansMetOfTheRunningCampaign) {
    gScreenLink.campaign = 1;
    AddLocation("Home", 63);
    clan_record* own = clan_Get(63);
    for (float& r : own->relation) r = -2.0f;  // none met
    own->relation[65 - 1] = 0.5f;
    own->relation[68 - 1] = -3.0f;
    rmScreen_LocationTableCollect();
    ASSERT_EQ(rmScreen_TableGridCount(), 2);
    EXPECT_EQ(rmScreen_TableGridClan(0), 63);
    EXPECT_EQ(rmScreen_TableGridClan(1), 65);
    gShowAll = 1;
    rmScreen_LocationTableCollect();
    std::vector<int> all;
    for (int i = 0; i < rmScreen_TableGridCount(); ++i) all.push_back(rmScreen_TableGridClan(i));
    EXPECT_EQ(all, (std::vector<int>{62, 63, 64, 65, 66, 67})) << "68 carries the marker";
    // A grid cell chooses the clan the table lists.
    Press(10 + 160 + 5, 375);
    EXPECT_EQ(gTableClan, 63);
    Press(10 + 3 * 160 + 5, 375);
    EXPECT_EQ(gTableClan, 65);
    EXPECT_EQ(gTableScroll, 0);
}

TEST_F(Tables, AStoreWithNoGoodsShowsOnlyItsName) {
    loc_eco* l = AddLocation("Empty", 1);
    for (int g = 0; g < 45; ++g) rm_AddLocationGoods(l, g, -rm_GetLocationGoods(l, g));
    ClearView();
    rmScreen_StoresTableDraw();
    EXPECT_GT(Drawn(10, 10, 100, 25), 0);
    EXPECT_EQ(Drawn(100, 0, 700, 100), 0);
    rm_AddLocationGoods(l, 14, 7);
    ClearView();
    rmScreen_StoresTableDraw();
    EXPECT_GT(Drawn(108, 0, 140, 60), 0) << "the first goods in the first place";
}

// Every amount a stock can reach fits in the room a three-digit one takes,
// cut toward zero so that no figure reads more than there is.
TEST(StoresAmounts, ShortFormsStayNarrowAndNeverRoundUp) {
    const struct {
        int32_t amount;
        const char* text;
    } cases[] = {
        {-5, "0"},        {0, "0"},          {7, "7"},          {999, "999"},        {1000, "1.0k"},
        {1299, "1.2k"},   {9999, "9.9k"},    {10000, "10k"},    {99999, "99k"},      {100000, "0.1m"},
        {456789, "0.4m"}, {999999, "0.9m"},  {1000000, "1.0m"}, {12345678, "12m"},   {999999999, "0.9b"},
        {INT32_MAX, "2.1b"},
    };
    for (const auto& c : cases) {
        char text[16];
        rmScreen_ShortAmount(c.amount, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.amount;
    }
    char small[3];
    rmScreen_ShortAmount(1299, small, sizeof small);
    EXPECT_STREQ(small, "1.") << "a short buffer is cut, not overrun";
}

// A location holding every goods type in thousands: all 45 are drawn inside
// the block, the second line under the name, none past the block's edge.
TEST_F(Tables, EveryGoodsTypeInThousandsFitsInItsBlock) {
    loc_eco* l = AddLocation("Full", 1);
    for (int g = 0; g < 45; ++g) rm_AddLocationGoods(l, g, 9999 - rm_GetLocationGoods(l, g));
    ClearView();
    rmScreen_StoresTableDraw();
    EXPECT_GT(Drawn(10, 50, 40, 100), 0) << "the second line starts under the name";
    EXPECT_EQ(Drawn(655, 0, 700, 100), 0) << "nothing past the block's right edge";
    EXPECT_GT(Drawn(600, 50, 655, 100), 0) << "the last goods on the second line";
}

}  // namespace
}  // namespace map_test
