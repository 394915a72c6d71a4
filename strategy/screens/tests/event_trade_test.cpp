// The caravan trade deal: offers, picking up and dropping goods, the slot's
// limit, accepting with a short purse, refusing, and goods the location
// cannot sell.
#include <string>

#include "strategy/screens/tests/event_fixture.h"
#include "strategy/sim/caravan.h"
#include "strategy/sim/loc_stock.h"

using namespace event_test;

namespace {

// Page pixels of deal slot i and offer i.
int SlotX(int i) { return 120 + 30 * i; }
int OfferX(int i) { return 405 + 30 * i; }
constexpr int kRowY = 150;

class EventTradeTest : public EventPageTest {
protected:
    void SetUp() override {
        EventPageTest::SetUp();
        mPlace = MakeLocations({4}).front();
        for (int g = 0; g < GOODS_COUNT; ++g) {
            mPlace->offered[g] = 0;
            mPlace->prices[g].current = 10.7f;  // a price of 10
        }
        // A caravan of the heap, in no ring: the deal reads and fills it.
        mCaravan = new caravan();
        mCaravan->destination = mPlace;
        mCaravan->purse = 1000;
        mCaravan->lineCount = 5;
    }
    // The deal page for the caravan, drawn once.
    void Open() {
        event_type* page = event_Post("", 3, 0, 0, Record, nullptr, 0);
        page->caravan = mCaravan;
        Frame();
    }
    // n left clicks on offer i, then n right clicks on slot k.
    void Move(int offer, int slot, int n) {
        for (int k = 0; k < n; ++k) Click(OfferX(offer), kRowY);
        for (int k = 0; k < n; ++k) Click(SlotX(slot), kRowY, true);
    }
    loc_eco* mPlace = nullptr;
    caravan* mCaravan = nullptr;
};

}  // namespace

TEST_F(EventTradeTest, OffersAreTheFirstFiveWantedGoods) {
    for (int g : {2, 7, 9, 20, 30, 40}) mPlace->offered[g] = 3;
    Open();
    ASSERT_EQ(gEventDeal.offerCount, 5);
    std::vector<int> offers(gEventDeal.offers, gEventDeal.offers + 5);
    EXPECT_EQ(offers, (std::vector<int>{2, 7, 9, 20, 30}));
    EXPECT_EQ(PagePixel(395, 140), 0x4000 + 2);  // goods icons
    EXPECT_EQ(PagePixel(395 + 4 * 30, 140), 0x4000 + 30);
}

TEST_F(EventTradeTest, PickUpPutBackDropAndTakeBack) {
    mPlace->offered[3] = 60;
    Open();
    Click(OfferX(0), kRowY);
    Click(OfferX(0), kRowY);
    EXPECT_EQ(gEventDeal.carried, 3);
    EXPECT_EQ(gCursorItem.number, 2);
    EXPECT_EQ(gCursorItem.frame, EVENT_GOODS_ICON + 3);
    Click(OfferX(0), kRowY, true);  // one back
    EXPECT_EQ(gCursorItem.number, 1);
    Click(SlotX(1), kRowY, true);  // dropped into slot 1
    EXPECT_EQ(gEventDeal.carried, -1);
    EXPECT_EQ(gCursorItem.frame, 0);
    EXPECT_EQ(gEventDeal.slots[1].goods, 3);
    EXPECT_EQ(gEventDeal.slots[1].quantity, 1);
    EXPECT_EQ(gEventDeal.total, 10);
    Click(SlotX(1), kRowY);  // taken back: the slot empties
    EXPECT_EQ(gEventDeal.slots[1].goods, EVENT_DEAL_EMPTY);
    EXPECT_EQ(gEventDeal.carried, 3);
    EXPECT_EQ(gEventDeal.total, 0);
}

TEST_F(EventTradeTest, DealCases) {
    struct Case {
        const char* name;
        int goods, wanted, stock, money, moved;
        int slotQuantity;                // in the slot before accepting
        int lineAmount, moneyLeft, stockLeft;
    } cases[] = {
        // A slot takes 50 at most; the rest stays on the cursor.
        {"fifty a slot", 3, 60, 100, 1000, 55, 50, 50, 500, 50},
        // 20 units at 10 are 200, the purse holds 155: from 19 units down
        // the cost is trunc(q x 10.7), and 14 units (149) fit.
        {"partial money", 5, 30, 100, 155, 20, 20, 14, 6, 86},
        // Only 12 in stock.
        {"limited by stock", 6, 30, 12, 1000, 20, 20, 12, 880, 0},
        // Goods above 20 read no stock: the line takes the type and 0.
        {"goods over 20", 25, 30, 0, 1000, 4, 4, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        event_ResetQueue();
        event_ResetScreen();
        for (int g = 0; g < GOODS_COUNT; ++g) mPlace->offered[g] = 0;
        mPlace->offered[c.goods] = int16_t(c.wanted);
        loc_SetStock(mPlace, c.goods, int16_t(c.stock));
        mCaravan->purse = c.money;
        for (int i = 0; i < 5; ++i) mCaravan->goods[i] = 0, mCaravan->amounts[i] = 0;
        // A larger purse while picking, so that the deal can ask more than
        // it can pay.
        const int32_t purse = mCaravan->purse;
        mCaravan->purse = 10000;
        Open();
        Move(0, 0, c.moved);
        EXPECT_EQ(gEventDeal.slots[0].quantity, c.slotQuantity) << c.name;
        mCaravan->purse = purse;
        Click(100, 330);  // accept
        EXPECT_EQ(gEventQueue.count, 0) << c.name;
        EXPECT_EQ(mCaravan->goods[0], c.goods) << c.name;
        EXPECT_EQ(mCaravan->amounts[0], c.lineAmount) << c.name;
        EXPECT_EQ(mCaravan->purse, c.moneyLeft) << c.name;
        EXPECT_EQ(loc_GetStock(mPlace, c.goods), c.stockLeft) << c.name;
        EXPECT_EQ(gCursorItem.frame, 0) << c.name;  // nothing carried off the page
    }
}

TEST_F(EventTradeTest, PickingStopsAtTheWantedAmountAndThePurse) {
    mPlace->offered[3] = 4;
    mPlace->offered[4] = 100;
    mCaravan->purse = 75;
    Open();
    for (int k = 0; k < 6; ++k) Click(OfferX(0), kRowY);
    EXPECT_EQ(gCursorItem.number, 4);  // all that is wanted
    Click(SlotX(0), kRowY, true);
    Click(SlotX(0), kRowY, true);
    Click(SlotX(0), kRowY, true);
    Click(SlotX(0), kRowY, true);
    for (int k = 0; k < 6; ++k) Click(OfferX(1), kRowY);
    EXPECT_EQ(gCursorItem.number, 3);  // 40 in the slot, 30 carried: 75 allows no more
    EXPECT_FALSE(event_TradeCanAdd(event_ShownPage(), 4));
}

TEST_F(EventTradeTest, RefusingClearsTheCaravansLines) {
    mPlace->offered[3] = 10;
    mCaravan->goods[2] = 7;
    mCaravan->amounts[2] = 9;
    Open();
    Click(400, 330);  // refuse
    EXPECT_EQ(gEventQueue.count, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mCaravan->goods[i], 0);
        EXPECT_EQ(mCaravan->amounts[i], 0);
    }
    EXPECT_EQ(mCaravan->purse, 1000);
}

TEST_F(EventTradeTest, ADealWithoutItsCaravanShowsNothingAndClosesOnEnter) {
    event_Post("", 3, 0, 0, Record, nullptr, 0);
    Frame();
    EXPECT_EQ(gEventDeal.offerCount, 0);
    Click(OfferX(0), kRowY);
    EXPECT_EQ(gCursorItem.frame, 0);
    keyState[KEY_RETURN] = 0x80;
    Frame();
    EXPECT_EQ(gEventQueue.count, 0);
}
