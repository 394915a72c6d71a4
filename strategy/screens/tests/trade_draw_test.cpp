// The trade panel's drawing: the goods list it builds for the input, the
// list cells of wanted and unwanted goods, and which price the list shows.
#include <gtest/gtest.h>

#include "gfx2d/cursor_item.h"
#include "strategy/screens/rm_trade.h"
#include "strategy/screens/tests/map_fixture.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/sim_state.h"

namespace map_test {
namespace {

constexpr int kGoods = 30;
// The list cell, a resident frame, shows the value of the glyph block it
// falls in.
constexpr uint16_t kCellValue = uint16_t(kGlyphValue + 2260 / kGlyphsPerFont);

class TradeDraw : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        MakeMap(16, 16);
        View(300, 500, 1.0f, 8, 8);
        gPanels[PANEL_INFO].index = 1;
        gPanels[PANEL_STORES_HEADER].index = -1;
        gHoveredSurface = 0;
        // The screen banks are not loaded: their frames draw nothing.
        gRmScreen.secondBankBase = draw2d_FrameCount();
        mHere = Place("Here", 1, 2, 2);
        mOwn = Place("Own", 1, 3, 3);
        mForeign = Place("Far", 2, 12, 12);
        loc_MakeCurrent(mHere);
        for (loc_eco* l : {mHere, mOwn, mForeign}) {
            for (int t = 0; t < GOODS_COUNT; ++t) {
                rm_AddLocationGoods(l, int16_t(t), int16_t(-rm_GetLocationGoods(l, int16_t(t))));
                l->offered[t] = 0;
            }
            for (uint8_t& slot : l->tradeShares) slot = 100;
        }
        rm_AddLocationGoods(mHere, kGoods, 25);
        gTradeOrder = nullptr;
        gTradeStage = 1;
        gTradePage = 1;
        gTradeListScroll = 0;
        rmScreen_TradeClearCursor();
    }
    void TearDown() override {
        gTradeOrder = nullptr;
        rmScreen_TradeClearCursor();
        gPanels[PANEL_INFO].index = -1;
        MapTest::TearDown();
    }
    // The order bound for the destination with one line.
    caravan* Order(loc_eco* to, int amount) {
        caravan* order = rmScreen_TradeOrder();
        order->home = mHere;
        order->destination = to;
        order->lineCount = 1;
        order->goods[0] = kGoods;
        order->amounts[0] = int16_t(amount);
        order->purse = 0;
        return order;
    }
    int Listed(int type) const {
        for (int m = 0; m < gTradeListCount; ++m)
            if (gTradeListTypes[m] == type) return gTradeListAmounts[m];
        return -1;
    }
    void Draw() {
        ClearView();
        rmScreen_TradePanelDraw();
    }

    loc_eco* mHere = nullptr;
    loc_eco* mOwn = nullptr;
    loc_eco* mForeign = nullptr;
};

// After a send the order keeps its lines until the next order empties
// them, so the list shows the stock less those lines and the cursor's load.
TEST_F(TradeDraw, TheListShowsTheStockLessTheOrdersLinesAndTheCursor) {
    Draw();
    EXPECT_EQ(gTradeListCount, 1);
    EXPECT_EQ(Listed(kGoods), 25);
    Order(mOwn, 10);
    gTradeStage = 1;
    Draw();
    EXPECT_EQ(Listed(kGoods), 15);
    gCarriedGoods = kGoods;
    gCursorItem.frame = int16_t(2170 + kGoods);
    gCursorItem.number = 3;
    Draw();
    EXPECT_EQ(Listed(kGoods), 12);
    // The show-all switch lists the empty stocks too.
    gShowAll = 1;
    Draw();
    EXPECT_EQ(gTradeListCount, GOODS_COUNT);
}

TEST_F(TradeDraw, StageTwoListsNothingBeforeADestinationAndTheWantedGoodsOfAForeignOne) {
    Order(nullptr, 10);
    gTradeStage = 2;
    Draw();
    EXPECT_EQ(gTradeListCount, 0);
    mForeign->offered[7] = 4;
    mForeign->offered[kGoods] = 1;
    gTradeOrder->destination = mForeign;
    Draw();
    ASSERT_EQ(gTradeListCount, 2);
    EXPECT_EQ(gTradeListTypes[0], 7);
    EXPECT_EQ(gTradeListTypes[1], kGoods);
    // One of the player's own: the stock, as while browsing.
    gTradeOrder->destination = mOwn;
    Draw();
    EXPECT_EQ(gTradeListCount, 1);
    EXPECT_EQ(Listed(kGoods), 15);
}

// A wanted good is listed without the cell frame while the player's own
// stock is shown; a foreign deal frames every cell.
TEST_F(TradeDraw, WantedGoodsGoWithoutTheCellFrame) {
    struct Case {
        const char* what;
        bool wanted;
        bool foreign;
        bool cell;
    } cases[] = {
        {"unwanted", false, false, true},
        {"wanted", true, false, false},
        {"wanted, foreign deal", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mHere->tradeShares[0] = c.wanted ? uint8_t(kGoods) : 100;
        mForeign->offered[kGoods] = 2;
        if (c.foreign) {
            Order(mForeign, 0);
            gTradeStage = 2;
        } else {
            gTradeStage = 1;
        }
        Draw();
        EXPECT_EQ(Pixel(ViewSurface(), 11, 171) == kCellValue, c.cell);
        EXPECT_NE(Pixel(ViewSurface(), 14, 175), 0);  // the icon either way
    }
}

// With automatic trading the list shows the price in force, without it the
// price the economy proposes: four digits against one.
TEST_F(TradeDraw, TheListShowsThePriceOrTheMarketPriceByAutomaticTrading) {
    mHere->prices[kGoods].current = 7.9f;
    mHere->prices[kGoods].pending = 1234.0f;
    mHere->autoTrade = 1;
    Draw();
    const int withPrice = Count(Glyph(0));
    mHere->autoTrade = 0;
    Draw();
    EXPECT_EQ(Count(Glyph(0)) - withPrice, 3);
}

}  // namespace
}  // namespace map_test
