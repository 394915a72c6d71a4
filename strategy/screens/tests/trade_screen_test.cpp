// The town trade screen through whole frames: caravans started, loaded and
// sent with the mouse, the treasury, prices and the caravan list, and the
// screen's pictures probed in both pixel forms.
#include <gtest/gtest.h>

#include "gfx2d/colour.h"
#include "gfx2d/cursor_item.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/screens/map_input.h"
#include "strategy/screens/rm_town_panels.h"
#include "strategy/screens/rm_trade.h"
#include "strategy/screens/tests/frame_fixture.h"
#include "strategy/sim/army.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/rm_goods_access.h"

namespace frame_test {
namespace {

// What the screen asked of the caravan sender, and whether a route exists.
struct SendRecord {
    int calls;
    loc_eco* home;
    loc_eco* destination;
    float speed;
    int lineCount;
    bool noRoute;
};
SendRecord gSent;

caravan* RecordSend(loc_eco* home, loc_eco* destination, const caravan_Lines& lines, float speed, int lineCount) {
    ++gSent.calls;
    gSent.home = home;
    gSent.destination = destination;
    gSent.speed = speed;
    gSent.lineCount = lineCount;
    if (gSent.noRoute) return nullptr;
    return new caravan(home, destination, lines, speed, lineCount);
}

constexpr int kGoods = 30;  // a goods type kept in type order

class TradeScreen : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        gTradeOrder = nullptr;
        caravan_ResetRing();
        gSent = {};
        rmScreen_SetCaravanSender(RecordSend);
        mL = MakeLocations({5, 5, 6});
        mHere = mL[0];
        mHere->tradeWord = 3;
        mHere->stock7 = 5.0f;
        mHere->stock5 = 5.0f;
        mHere->money = 100.0f;
        gTradeCarts = 1;
        rmScreen_TradeClearCursor();
        Enter(SCREEN_TTRADE);
    }
    void TearDown() override {
        rmScreen_SetCaravanSender(nullptr);
        rmScreen_TradeClearCursor();
        gTradeOrder = nullptr;
        caravan_ResetRing();
        FrameTest::TearDown();
    }
    void Over(int panel, int x, int y) {
        const surface_type& s = gSurfaces[gPanels[panel].index];
        MouseAt(s.x + x, s.y + y);
        gNow += 20;
        Frame();
    }
    // A press and release on the panel's point; double for a second press
    // soon after.
    void Click(int panel, int x, int y, bool right = false) {
        Over(panel, x, y);
        (right ? gMouse.rightHeld : gMouse.leftHeld) = 1;
        gNow += 20;
        Frame();
        gMouse.leftHeld = gMouse.rightHeld = 0;
        gNow += 20;
        Frame();
    }
    void DoubleClick(int panel, int x, int y) {
        Click(panel, x, y);
        Click(panel, x, y);
    }
    // An order of the carts given, bound for the destination, with the map
    // over the caravan panel as the order's start leaves it.
    caravan* Order(loc_eco* to, int16_t transport, uint8_t lines) {
        caravan* order = rmScreen_TradeOrder();
        gTradeStage = 2;
        gTradeTransport = transport;
        gTradeCarts = lines;
        order->home = mHere;
        order->destination = to;
        order->lineCount = lines;
        order->purse = 0;
        for (int i = 0; i < CARAVAN_LINES; ++i) order->goods[i] = 0, order->amounts[i] = 0;
        Over(PANEL_INFO, 5, 5);
        Over(PANEL_INFO, 6, 5);
        return order;
    }
    uint16_t PanelPixel(int panel, int x, int y) const {
        const surface_type& s = gSurfaces[gPanels[panel].index];
        return ScreenPixel(s.x + x, s.y + y);
    }
    static uint16_t B(int n) { return uint16_t(0x0A00 + n); }

    std::vector<loc_eco*> mL;
    loc_eco* mHere = nullptr;
};

// The transport buttons start an order only with animals for every cart;
// on foot needs carts alone.
TEST_F(TradeScreen, ATransportStartsAnOrderOnlyWithAnAnimalForEachCart) {
    struct Case {
        const char* what;
        float horses, cattle;
        int button;  // x on the caravan panel
        int16_t stage, transport;
        uint8_t lineCount;
    } cases[] = {
        {"3 carts and 2 horses: the horses do nothing", 2, 0, 30, 1, -1, 0},
        {"3 carts, 2 horses and 3 cattle: cattle", 2, 3, 85, 2, 1, 3},
        {"3 horses", 3, 0, 30, 2, 0, 3},
        {"on foot", 0, 0, 140, 2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(SCREEN_TTRADE);
        mHere->stock7 = c.horses;
        mHere->stock5 = c.cattle;
        gTradeCarts = 3;
        gTradeTransport = -1;
        Click(PANEL_STORES_HEADER, c.button, 400);
        EXPECT_EQ(gTradeStage, c.stage);
        EXPECT_EQ(gTradeTransport, c.transport);
        if (c.stage == 2) {
            EXPECT_EQ(gTradeOrder->lineCount, c.lineCount);
            EXPECT_EQ(gTradeOrder->home, mHere);
            EXPECT_EQ(gTradeOrder->destination, nullptr);
            EXPECT_EQ(gTradeOrder->speed, 3.0f);
            EXPECT_EQ(gPanels[PANEL_MAP].shown, 1);
        }
    }
}

// Sending: the speed by transport, the lines cut to the stock for the
// player's own locations, the purse and the animals taken.
TEST_F(TradeScreen, SendingTakesStockPurseCartsAndAnimals) {
    struct Case {
        const char* what;
        int to;  // index of the destination
        int16_t transport;
        int16_t purse;
        float speed;
        int16_t line, stockAfter;
        float moneyAfter, horsesAfter, cattleAfter;
        uint8_t state;
    } cases[] = {
        {"own location, 40 of 25 in stock leaves with 25", 1, 0, 0, 30.0f, 25, 0, 100, 3, 5, CARAVAN_DELIVERING},
        {"own location by cattle", 1, 1, 0, 17.0f, 25, 0, 100, 5, 3, CARAVAN_DELIVERING},
        {"foreign: the purse goes, the stock stays", 2, 2, 20, 7.0f, 40, 25, 80, 5, 5, CARAVAN_BUYING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(SCREEN_TTRADE);
        mHere->tradeWord = 3;
        mHere->money = 100.0f;
        mHere->stock7 = mHere->stock5 = 5.0f;
        rm_AddLocationGoods(mHere, kGoods, int16_t(25 - rm_GetLocationGoods(mHere, kGoods)));
        caravan* order = Order(mL[size_t(c.to)], c.transport, 2);
        order->goods[0] = kGoods;
        order->amounts[0] = 40;
        order->purse = c.purse;
        const int before = gSent.calls;
        Click(PANEL_STORES_HEADER, 290, 125);
        ASSERT_EQ(gSent.calls, before + 1);
        EXPECT_EQ(gSent.speed, c.speed);
        EXPECT_EQ(gSent.lineCount, 1);
        EXPECT_EQ(gSent.destination, mL[size_t(c.to)]);
        const caravan* sent = gCaravans.head->prev;
        EXPECT_EQ(sent->amounts[0], c.line);
        EXPECT_EQ(sent->lineCount, 2);
        EXPECT_EQ(sent->state, c.state);
        EXPECT_EQ(sent->purse, c.purse);
        EXPECT_EQ(sent->animals7, c.transport == 0 ? 2 : 0);
        EXPECT_EQ(sent->animals5, c.transport == 1 ? 2 : 0);
        EXPECT_EQ(rm_GetLocationGoods(mHere, kGoods), c.stockAfter);
        EXPECT_EQ(mHere->money, c.moneyAfter);
        EXPECT_EQ(mHere->stock7, c.horsesAfter);
        EXPECT_EQ(mHere->stock5, c.cattleAfter);
        EXPECT_EQ(mHere->tradeWord, 1);
        EXPECT_EQ(gTradeStage, 1);
        EXPECT_EQ(gTradeOrder->purse, 0);
        EXPECT_EQ(gPanels[PANEL_MAP].shown, 0);  // the screen was entered anew
    }
}

TEST_F(TradeScreen, NothingIsSentWithoutARouteADestinationOrAForeignPurse) {
    rm_AddLocationGoods(mHere, kGoods, 25);
    struct Case {
        const char* what;
        int to;  // -1 none
        bool noRoute;
        int calls;
        int16_t stageAfter;
    } cases[] = {
        {"no destination", -1, false, 0, 2},
        {"foreign with an empty purse", 2, false, 0, 2},
        {"no route", 1, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Enter(SCREEN_TTRADE);
        gSent = {};
        gSent.noRoute = c.noRoute;
        caravan* order = Order(c.to < 0 ? nullptr : mL[size_t(c.to)], 0, 2);
        order->goods[0] = kGoods;
        order->amounts[0] = 10;
        Click(PANEL_STORES_HEADER, 290, 125);
        EXPECT_EQ(gSent.calls, c.calls);
        EXPECT_EQ(gTradeStage, c.stageAfter);
        EXPECT_EQ(gCaravans.count, 0);
        EXPECT_EQ(rm_GetLocationGoods(mHere, kGoods), 25);
        EXPECT_EQ(mHere->money, 100.0f);
        EXPECT_EQ(mHere->tradeWord, 3);
        EXPECT_EQ(mHere->stock7, 5.0f);
    }
}

// The treasury hands out what the purse has not already taken.
TEST_F(TradeScreen, TreasuryDoubleClickTakesAllButThePurse) {
    Order(mL[2], 0, 1)->purse = 30;
    mHere->money = 100.9f;
    DoubleClick(PANEL_INFO, 60, 140);
    EXPECT_EQ(gCarriedGoods, TRADE_CARRIES_MONEY);
    EXPECT_EQ(gCursorItem.number, 70);
    EXPECT_EQ(gCursorItem.frame, 2271);

    // Single clicks count up one by one, with the bag of the amount.
    rmScreen_TradeClearCursor();
    for (int16_t frame : {2269, 2269, 2270}) {
        gNow += 1000;  // no double click
        Click(PANEL_INFO, 60, 140);
        EXPECT_EQ(gCursorItem.frame, frame);
    }
    EXPECT_EQ(gCursorItem.number, 3);
    // The purse takes the load, coin by coin.
    gNow += 1000;
    Click(PANEL_STORES_HEADER, 200, 60, true);
    EXPECT_EQ(gTradeOrder->purse, 31);
    EXPECT_EQ(gCursorItem.number, 2);
}

TEST_F(TradeScreen, PriceButtonsStepByOneAndStopAtOne) {
    mHere->offered[kGoods] = 5;  // the first wanted slot
    mHere->autoTrade = 0;
    struct Case {
        float price;
        int y;  // the up or the down arrow
        float after;
    } cases[] = {{1.4f, 124, 1.0f}, {1.4f, 102, 2.4f}, {3.0f, 124, 2.0f}, {0.5f, 102, 1.5f}};
    for (const Case& c : cases) {
        mHere->prices[kGoods].current = c.price;
        gNow += 1000;
        Click(PANEL_INFO, 38, c.y);
        EXPECT_FLOAT_EQ(mHere->prices[kGoods].current, c.after) << c.price << " " << c.y;
    }
    // Automatic trading hides the buttons.
    mHere->autoTrade = 1;
    mHere->prices[kGoods].current = 4.0f;
    gNow += 1000;
    Click(PANEL_INFO, 38, 124);
    EXPECT_EQ(mHere->prices[kGoods].current, 4.0f);
}

TEST_F(TradeScreen, CaravanListScrollPastItsEndFallsBackToTheTop) {
    caravan_Lines lines = {};
    for (int i = 0; i < 4; ++i) new caravan(mHere, mL[1], lines, 3.0f, 1);
    gCaravanListScroll = 5;
    Over(PANEL_STORES_HEADER, 300, 200);
    EXPECT_EQ(gCaravanCount, 4);
    EXPECT_EQ(gCaravanListScroll, 0);
    Click(PANEL_STORES_HEADER, 408, 405);
    EXPECT_EQ(gCaravanListScroll, 1);
    gNow += 1000;
    Click(PANEL_STORES_HEADER, 408, 405);
    EXPECT_EQ(gCaravanListScroll, 1);  // the last three rows show
}

// Goods go from the list to the cursor, into a cart and back.
TEST_F(TradeScreen, GoodsRideFromTheListIntoACartAndBack) {
    rm_AddLocationGoods(mHere, kGoods, 12);
    caravan* order = Order(mL[1], 2, 2);
    ASSERT_GT(gTradeListCount, 0);
    int cell = -1;
    for (int m = 0; m < gTradeListCount; ++m)
        if (gTradeListTypes[m] == kGoods) cell = m;
    ASSERT_GE(cell, 0);
    ASSERT_LT(cell, 18);
    const int cx = 20 + 118 * (cell % 2), cy = 180 + 30 * (cell / 2);
    Click(PANEL_INFO, cx, cy);
    gNow += 1000;
    Click(PANEL_INFO, cx, cy);
    EXPECT_EQ(gCarriedGoods, kGoods);
    EXPECT_EQ(gCursorItem.number, 2);
    EXPECT_EQ(gCursorItem.frame, 2170 + kGoods);
    gNow += 1000;
    Click(PANEL_STORES_HEADER, 60, 50, true);  // cart 1
    EXPECT_EQ(order->goods[1], kGoods);
    EXPECT_EQ(order->amounts[1], 1);
    EXPECT_EQ(gCursorItem.number, 1);
    gNow += 1000;
    Click(PANEL_STORES_HEADER, 60, 50);  // and back
    EXPECT_EQ(order->amounts[1], 0);
    EXPECT_EQ(gCursorItem.number, 2);
    // The list shows the stock less what the order and the cursor hold.
    EXPECT_EQ(gTradeListAmounts[cell], 10);
}

// The guard chooser offers the armies idle at home; the one chosen goes with
// the caravan and is on guard from then on.
TEST_F(TradeScreen, TheChosenIdleArmyGuardsTheCaravan) {
    army* busy = new army(mHere);
    army* idle = new army(mHere);
    busy->order = 3;
    idle->order = 0;
    caravan* order = Order(mL[1], 2, 1);
    Click(PANEL_INFO, 60, 20);  // the guard page's tab
    EXPECT_EQ(gTradePage, 2);
    Click(PANEL_INFO, 100, 190);  // the guard box
    EXPECT_EQ(order->guard, idle);
    Click(PANEL_STORES_HEADER, 290, 125);
    ASSERT_EQ(gCaravans.count, 1);
    EXPECT_EQ(gCaravans.head->guard, idle);
    EXPECT_EQ(idle->order, 9);
    EXPECT_EQ(busy->order, 3);
    EXPECT_EQ(gTradeOrder->guard, nullptr);
}

// A good dropped with the right button on an empty wanted slot is wanted
// at its whole stock; a left click on the slot gives it up.
TEST_F(TradeScreen, AGoodDroppedOnAWantedSlotIsWantedAtItsStock) {
    for (int16_t& wanted : mHere->offered) wanted = 0;
    mHere->autoTrade = 0;
    rm_AddLocationGoods(mHere, kGoods, 12);
    Over(PANEL_INFO, 5, 5);
    int cell = -1;
    for (int m = 0; m < gTradeListCount; ++m)
        if (gTradeListTypes[m] == kGoods) cell = m;
    ASSERT_GE(cell, 0);
    ASSERT_LT(cell, 18);
    Click(PANEL_INFO, 20 + 118 * (cell % 2), 180 + 30 * (cell / 2));
    EXPECT_EQ(gCarriedGoods, kGoods);
    gNow += 1000;
    Click(PANEL_INFO, 30, 85, true);  // the first wanted slot
    EXPECT_EQ(mHere->offered[kGoods], 12);
    EXPECT_EQ(mHere->tradeShares[0], kGoods);
    EXPECT_EQ(gCursorItem.frame, 0);
    gNow += 1000;
    Click(PANEL_INFO, 30, 85);
    EXPECT_EQ(mHere->offered[kGoods], 0);
    EXPECT_EQ(mHere->tradeShares[0], 100);
}

// A click on the map takes its destination only from a picked location; the
// order's own home means none, and a new destination empties the order.
TEST_F(TradeScreen, OnlyAPickedLocationBecomesTheDestination) {
    caravan* order = Order(nullptr, 2, 2);
    struct Case {
        const char* what;
        void* picked;
        int32_t kind;
        loc_eco* to;
    } cases[] = {
        {"an army picked", mL[2], PICKED_ARMY, nullptr},
        {"a location picked", mL[2], PICKED_LOCATION, mL[2]},
        {"the home picked", mHere, PICKED_LOCATION, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        order->goods[0] = kGoods;
        order->amounts[0] = 5;
        order->purse = 7;
        gMapView.pickedObject = c.picked;
        gMapView.pickedKind = c.kind;
        gNow += 1000;
        Click(PANEL_MAP, 30, 30);
        EXPECT_EQ(order->destination, c.to);
        EXPECT_EQ(order->amounts[0], c.to ? 0 : 5);
        EXPECT_EQ(order->purse, c.to ? 0 : 7);
    }
    // A destination that goes is forgotten.
    screenLink_SetForgetHook(mapView_ForgetRecord);
    order->destination = mL[2];
    delete mL[2];
    EXPECT_EQ(order->destination, nullptr);
    screenLink_SetForgetHook(nullptr);
}

// The screen in both pixel forms: its pictures keep their stored values,
// the hover outline takes the form's white.
class TradeScreenForms : public TradeScreen, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        mIs555 = GetParam();
        TradeScreen::SetUp();
    }
};

TEST_P(TradeScreenForms, GoldenProbes) {
    mHere->autoTrade = 0;
    mHere->tradeWord = 2;
    caravan_Lines lines = {};
    lines.goods[0] = kGoods;
    lines.amounts[0] = 4;
    new caravan(mHere, mL[2], lines, 3.0f, 3);
    mHere->stock5 = 0.0f;
    Over(PANEL_INFO, 50, 20);  // over the guard tab
    Over(PANEL_INFO, 51, 20);
    // The banks' pictures come in 565; a 555 display takes them converted.
    const auto frame = [this](int n) {
        const uint16_t v = B(n);
        return mIs555 ? uint16_t(((v >> 1) & 0x7FE0) | (v & 0x1F)) : v;
    };
    const uint16_t white = mIs555 ? 0x7FFF : 0xFFDF;
    struct Probe {
        const char* what;
        int panel, x, y;
        uint16_t value;
    } probes[] = {
        {"goods tab", PANEL_INFO, 8, 4, frame(10)},
        {"first filter", PANEL_INFO, 140, 4, frame(12)},
        {"automatic trading off", PANEL_INFO, 175, 47, frame(36)},
        {"treasury", PANEL_INFO, 40, 130, frame(28)},
        {"guard tab outline", PANEL_INFO, 46, 6, white},
        {"guard tab outline's far corner", PANEL_INFO, 79, 39, white},
        {"card of a caravan on its way", PANEL_STORES_HEADER, 10, 60, frame(2)},
        {"its first empty cart", PANEL_STORES_HEADER, 10 + 9 + 90, 68, frame(32)},
        {"its second empty cart", PANEL_STORES_HEADER, 10 + 9 + 120, 68, frame(32)},
        {"its purse, empty", PANEL_STORES_HEADER, 190, 70, 0},  // not in this archive
        {"horses in stock", PANEL_STORES_HEADER, 8, 378, 0},
        {"cattle greyed without cattle", PANEL_STORES_HEADER, 63, 378, frame(44)},
        {"carts up arrow", PANEL_STORES_HEADER, 180, 381, frame(22)},
        {"carts down arrow", PANEL_STORES_HEADER, 180, 409, frame(25)},
    };
    // The empty purse and the goods icons are resident frames this archive
    // lacks: the background shows.
    const uint16_t background = PanelPixel(PANEL_STORES_HEADER, 200, 300);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(PanelPixel(p.panel, p.x, p.y), p.value ? p.value : background);
    }
    EXPECT_NE(PanelPixel(PANEL_STORES_HEADER, 10 + 9 + 60, 68), frame(32));  // cart 3 is in use
}

INSTANTIATE_TEST_SUITE_P(BothForms, TradeScreenForms, ::testing::Values(false, true));

}  // namespace
}  // namespace frame_test
