// The news screen: its count line, the date lines that group the items,
// and scrolling an item at a time while items are left below.
#include <gtest/gtest.h>

#include <string>

#include "strategy/screens/rm_screens.h"
#include "strategy/screens/tests/panel_fixture.h"
#include "strategy/sim/news.h"
#include "platform/sound/battle_sound.h"

namespace map_test {
namespace {

class NewsPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        LoadTextDb(MakeTextDb({{9, "January"}, {10, "February"}, {1778, "items"}, {1779, "item"}, {1780, "No news"}}));
        news_RegisterClasses();
        news_Log = new news_system;
        PanelIs(PANEL_INFO);
        gNewsScroll = 0;
        gNewsMore = 0;
        bsnd_ResetRecord();
    }
    void TearDown() override {
        news_Log = nullptr;
        gNewsScroll = 0;
        gNewsMore = 0;
        PanelTest::TearDown();
    }
    // Items given oldest first, so the last is shown on top.
    void Items(int n, int day = 3, int month = 0) {
        for (int i = 0; i < n; ++i) news_Log->Add(day, month, ("news " + std::to_string(i)).c_str());
    }
    void Draw() {
        ClearView();
        rmScreen_NewsPanelDraw();
    }
    // A one-line item takes 30 pixels: its line and the gap.
    bool DateLineAt(int row) { return Drawn(20, 50 + 30 * row, 110, 50 + 30 * row + 15) > 0; }
    bool UpArrow() { return Drawn(650, 225, 666, 250) > 0; }
    bool DownArrow() { return Drawn(650, 260, 666, 285) > 0; }
    void Wheel(int dz) {
        mouseState.dz = dz;
        rmScreen_TnewsInput();
        mouseState.dz = 0;
    }
};

TEST_F(NewsPanel, AnEmptyLogShowsOnlyTheCountLine) {
    Draw();
    EXPECT_GT(Drawn(20, 4, 200, 20), 0);
    EXPECT_EQ(Drawn(0, 40, 700, 500), 0);
    EXPECT_EQ(gNewsMore, 0);
    Wheel(-120);
    EXPECT_EQ(gNewsScroll, 0);
    EXPECT_EQ(gBsndRecord.plays, 0);
}

TEST_F(NewsPanel, AnItemShowsItsDateOnlyWhenItDiffersFromTheItemAbove) {
    // Newest first: three of the 4th of January, one of the 5th, one of the
    // 4th of February.
    news_Log->Add(3, 1, "february");
    news_Log->Add(4, 0, "fifth");
    Items(3, 3, 0);
    Draw();
    const bool expected[5] = {true, false, false, true, true};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(DateLineAt(row), expected[row]) << row;
    for (int row = 0; row < 5; ++row) EXPECT_GT(Drawn(120, 50 + 30 * row, 600, 65 + 30 * row), 0) << row;
}

TEST_F(NewsPanel, TheDateLineNamesTheDayWithItsSuffixAndTheMonth) {
    struct Case {
        int day, month;
        const char* text;
    } cases[] = {{1, 0, "1st January."},   {2, 0, "2nd January."},  {3, 0, "3rd January."},
                 {4, 1, "4th February."},  {11, 0, "11th January."}, {12, 0, "12th January."},
                 {13, 0, "13th January."}, {21, 0, "21st January."}, {22, 0, "22nd January."},
                 {23, 0, "23rd January."}, {31, 0, "31st January."}};
    for (const Case& c : cases) {
        char text[64];
        rmScreen_NewsDateText(c.day, c.month, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

// Thirteen one-line items reach past 370 pixels; the thirteenth is drawn whole.
TEST_F(NewsPanel, ScrollingGoesAnItemAStepWhileItemsAreLeftBelow) {
    Items(13);
    Draw();
    EXPECT_EQ(gNewsMore, 0) << "the thirteenth item is the last";
    EXPECT_FALSE(DownArrow());

    news_Log->Add(3, 0, "one more");
    news_Log->Add(3, 0, "and another");
    Draw();
    EXPECT_EQ(gNewsMore, 1);
    EXPECT_TRUE(DownArrow());
    EXPECT_FALSE(UpArrow());

    Wheel(-120);
    EXPECT_EQ(gNewsScroll, 1);
    EXPECT_EQ(gFullRedraw, 1);
    EXPECT_EQ(gBsndRecord.lastSlot, 5);
    Draw();
    EXPECT_EQ(gNewsMore, 1);
    EXPECT_TRUE(UpArrow());
    Wheel(-120);
    Draw();
    EXPECT_EQ(gNewsScroll, 2);
    EXPECT_EQ(gNewsMore, 0) << "items 2 to 14 fill the list to its end";
    Wheel(-120);
    EXPECT_EQ(gNewsScroll, 2);
    Wheel(120);
    EXPECT_EQ(gNewsScroll, 1);

    // The up arrow under a new press of the left button.
    MouseAt(655, 230);
    mouseState.leftHeld = 1;
    gPanelMouse.held = 0;
    rmScreen_TnewsInput();
    EXPECT_EQ(gNewsScroll, 0);
    mouseState.leftHeld = 0;
}

}  // namespace
}  // namespace map_test
