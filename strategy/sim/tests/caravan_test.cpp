// Caravans between two locations: a whole round trip, buying within the
// price limit, the seller's offer, the empty caravan's page, the daily pass
// over the ring, re-routing without a route, and relocation.
#include <cstring>

#include "kernel/crand.h"
#include "strategy/sim/calendar.h"

#include "strategy/sim/eco_market.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/tests/trade_fixture.h"

namespace {

class Caravans : public TradeWorld {
protected:
    void SetUp() override {
        TradeWorld::SetUp();
        mHome = Place("Home", 1, 2);
        mSeller = Place("Seller", 2, 17);
        mSeller->stock10 = 100.0f;
        mSeller->offered[GOODS_HARVEST] = 30;
        mSeller->money = 0.0f;
    }

    // A caravan sent as the market sends one: purse paid, one pack animal.
    caravan* Send(int amount, int limit) {
        caravan* c = caravan_Send(mHome, mSeller, Line(GOODS_HARVEST, amount, limit), 3.0f, 1);
        if (c) {
            c->purse = amount * limit;
            c->animals5 = 1;
        }
        return c;
    }

    // Days until the caravan comes home; -1 when it has not in 100.
    int DaysHome() {
        for (int day = 1; day <= 100; ++day) {
            caravan_DailyPass();
            if (gCaravans.count == 0) return day;
        }
        return -1;
    }

    loc_eco* mHome = nullptr;
    loc_eco* mSeller = nullptr;
};

TEST_F(Caravans, ARoundTripBuysPaysAndBringsGoodsMoneyAnimalsAndPlagueHome) {
    mSeller->plagueDays = 4;
    caravan* c = Send(20, 10);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->route->count, 16);
    EXPECT_EQ(c->daysLeft, 10);
    EXPECT_EQ(mHome->sentCaravanCount, 1);
    mHome->money = 800.0f;  // the market paid the purse

    // Out at 3 points a day: points 3, 6, ..., 15, then past the end.
    for (int day = 1; day <= 5; ++day) {
        caravan_DailyPass();
        EXPECT_EQ(c->x, float(2 + 3 * day)) << day;
        EXPECT_EQ(c->state, CARAVAN_BUYING);
    }
    caravan_DailyPass();
    EXPECT_EQ(c->state, CARAVAN_RETURNING);
    EXPECT_EQ(c->x, 17.0f);
    EXPECT_EQ(c->amounts[0], 20);
    EXPECT_EQ(c->purse, 0);
    EXPECT_EQ(c->plague, 1);
    EXPECT_EQ(mSeller->stock10, 80.0f);
    EXPECT_EQ(mSeller->offered[GOODS_HARVEST], 10);
    EXPECT_EQ(mSeller->money, 200.0f);
    // A fair price pulls the buyer's relation toward level 2: 0 + 0.4 x 0.1.
    EXPECT_FLOAT_EQ(Relation(1, 2), 0.04f);
    EXPECT_EQ(Relation(2, 1), 0.0f);

    const int back = DaysHome();
    EXPECT_EQ(back, 7);  // 15, 12, ..., 0, then below 0
    EXPECT_EQ(mHome->stock10, 20.0f);
    EXPECT_EQ(mHome->money, 800.0f);
    EXPECT_EQ(mHome->tradeWord, 21);
    EXPECT_EQ(mHome->stock5, 1.0f);
    EXPECT_EQ(mHome->plagueExposure, 1.0f);
    EXPECT_EQ(mHome->sentCaravanCount, 0);
    EXPECT_EQ(mHome->sentCaravans, nullptr);
    EXPECT_EQ(gCaravans.head, nullptr);
}

TEST_F(Caravans, HalfThePriceLimitBuysHalfAndSoursTheRelation) {
    mSeller->prices[GOODS_HARVEST].current = 10.0f;
    caravan* c = Send(20, 5);
    c->purse = 200;
    c->progress = 100;  // arrives at the next step
    crand_Seed(3);
    caravan_DailyPass();
    const int after = crand_Next();
    EXPECT_EQ(c->amounts[0], 10);
    EXPECT_EQ(c->purse, 100);
    EXPECT_EQ(mSeller->stock10, 90.0f);
    // One draw was made against the limit, which it always passes.
    crand_Seed(3);
    crand_Next();
    EXPECT_EQ(after, crand_Next());
    // -P / L = -2: toward level 5 by (-0.8 - 0) x 2 x 0.1.
    EXPECT_FLOAT_EQ(Relation(1, 2), -0.16f);
}

TEST_F(Caravans, TheOfferNeverGoesBelowZeroAndNoMoreThanTheStockIsBought) {
    mSeller->offered[GOODS_HARVEST] = 5;
    mSeller->stock10 = 12.5f;
    caravan* c = Send(20, 10);
    c->progress = 100;
    caravan_DailyPass();
    EXPECT_EQ(c->amounts[0], 12);
    EXPECT_EQ(mSeller->offered[GOODS_HARVEST], 0);
    EXPECT_FLOAT_EQ(mSeller->stock10, 0.5f);
    EXPECT_EQ(mSeller->money, 120.0f);

    // A store in debt sells nothing and takes no money.
    mSeller->stock10 = -4.0f;
    caravan* d = Send(20, 10);
    d->progress = 100;
    caravan_DailyUpdate(d);
    EXPECT_EQ(d->amounts[0], 0);
    EXPECT_EQ(mSeller->stock10, -4.0f);
    EXPECT_EQ(mSeller->money, 120.0f);
}

TEST_F(Caravans, AnEmptyFirstLinePostsThePageAndTurnsBackWithoutBuying) {
    caravan* c = Send(0, 10);
    c->progress = 100;
    caravan_DailyPass();
    ASSERT_EQ(gEventQueue.count, 1);
    const event_type* page = &gEventPages[0];
    EXPECT_STREQ(page->text, "Our messenger reached the Clan2 at Seller.");
    EXPECT_EQ(page->category, CARAVAN_PAGE_CATEGORY);
    EXPECT_EQ(page->data, c);
    EXPECT_EQ(page->caravan, c);  // the deal the page offers is this caravan's
    EXPECT_EQ(page->callback, nullptr);
    EXPECT_EQ(c->state, CARAVAN_RETURNING);
    EXPECT_EQ(mSeller->stock10, 100.0f);
    EXPECT_EQ(Relation(1, 2), 0.0f);
    // A page still queued never names a caravan that is gone.
    caravan_Delete(c);
    EXPECT_EQ(gEventPages[0].data, nullptr);
    EXPECT_EQ(gEventPages[0].caravan, nullptr);
}

TEST_F(Caravans, ThePassEndsOneCaravanSoonerForEachThatCameHome) {
    caravan* a = Send(10, 10);
    caravan* b = Send(10, 10);
    caravan* c = Send(10, 10);
    ASSERT_EQ(Ring(), (std::vector<caravan*>{a, b, c}));
    caravan_TurnBack(a);
    a->progress = 0;  // home at the next step
    caravan_DailyPass();
    EXPECT_EQ(gCaravans.count, 2);
    EXPECT_EQ(b->progress, 3);
    EXPECT_EQ(c->progress, 0);  // waits for the next day
    EXPECT_EQ(mHome->sentCaravanCount, 2);
    caravan_DailyPass();
    EXPECT_EQ(b->progress, 6);
    EXPECT_EQ(c->progress, 3);
}

// The two locations with water between them: walls where it meets the land.
class CaravansAcrossWater : public Caravans {
protected:
    void SetUp() override {
        mWater = {10, 11};
        Caravans::SetUp();
    }
};

TEST_F(CaravansAcrossWater, NoRouteNoCaravanAndARerouteWithoutOneArrivesAtOnce) {
    EXPECT_EQ(caravan_Send(mHome, mSeller, Line(GOODS_HARVEST, 5, 10), 3.0f, 1), nullptr);
    EXPECT_EQ(gCaravans.count, 0);
    EXPECT_EQ(mHome->sentCaravanCount, 0);

    loc_eco* near = Place("Near", 1, 6);
    caravan* c = caravan_Send(mHome, near, Line(GOODS_HARVEST, 5, 10), 3.0f, 1);
    ASSERT_NE(c, nullptr);
    gCalendar.gameSeconds = 86400 * 3;
    caravan_Reroute(c, 2, 5, mSeller, 1.0f);
    gCalendar.gameSeconds = 0;
    EXPECT_EQ(c->route, nullptr);
    EXPECT_EQ(c->destination, mSeller);
    EXPECT_EQ(c->timeStamp, 86400u * 3u);
    EXPECT_EQ(c->daysLeft, 0);
    EXPECT_EQ(caravan_Travel(c), 1);
    EXPECT_EQ(c->x, 17.0f);
    // A route found again is walked from its start.
    caravan_Reroute(c, 2, 5, near, 1.0f);
    ASSERT_NE(c->route, nullptr);
    EXPECT_EQ(c->daysLeft, 10);  // 5 points at 1 a day, twice
    EXPECT_EQ(caravan_Travel(c), 0);
    EXPECT_EQ(c->x, 3.0f);
}

TEST_F(Caravans, DeletingOneClearsTheMapViewAndItsNodeAndSelfTradeChangesNothing) {
    caravan* a = Send(10, 10);
    caravan* b = Send(10, 10);
    gScreenLink.viewCaravan = a;
    caravan_Delete(a);
    EXPECT_EQ(gScreenLink.viewCaravan, nullptr);
    EXPECT_EQ(mHome->sentCaravanCount, 1);
    EXPECT_EQ(mHome->sentCaravans->sent, b);
    EXPECT_EQ(Ring(), (std::vector<caravan*>{b}));
    EXPECT_EQ(caravan_HomeClan(b), 1);
    EXPECT_EQ(caravan_IsAtHome(b), 1);

    clan_TradeRelationChange(1, 1, 5.0f);
    clan_TradeRelationChange(1, 1, -5.0f);
    EXPECT_EQ(Relation(1, 1), RELATION_SELF);
    // Pulls are capped at 10: one step reaches the level's own value.
    clan_TradeRelationChange(1, 2, 50.0f);
    EXPECT_FLOAT_EQ(Relation(1, 2), clan_LevelToRelation(2));
    clan_TradeRelationChange(1, 3, -50.0f);
    EXPECT_FLOAT_EQ(Relation(1, 3), clan_LevelToRelation(5));
    eco_ResetMarket();
    EXPECT_EQ(gCaravans.count, 0);
    EXPECT_EQ(gCaravans.head, nullptr);
    gCaravans.head = b;  // the fixture deletes it
    gCaravans.count = 1;
}

TEST_F(Caravans, CompactionMovesEveryPointerOfBothRecords) {
    void* hole = mKernel.AllocUp(4096);
    caravan* a = Send(10, 10);
    caravan* b = Send(10, 10);
    a->guard = reinterpret_cast<army*>(mSeller);  // any record of the heap
    mKernel.Free(hole);
    mKernel.Compact();
    // The ring head is registered; the records moved down by the hole.
    a = gCaravans.head;
    b = a->next;
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->prev, b);
    EXPECT_EQ(a->home, gStrat.currentLocation);
    EXPECT_EQ(std::strcmp(a->destination->name, "Seller"), 0);
    EXPECT_EQ(reinterpret_cast<loc_eco*>(a->guard), a->destination);
    EXPECT_EQ(a->route->points[0].x, 2);
    const sent_caravans* node = a->home->sentCaravans;
    EXPECT_EQ(node->sent, a);
    EXPECT_EQ(node->next->sent, b);
    EXPECT_EQ(node->next->next, node);
    EXPECT_EQ(node->home, a->home);
    a->guard = nullptr;
}

}  // namespace
