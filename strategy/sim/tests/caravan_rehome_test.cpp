// A caravan taken out of the ring and put back, and what becomes of the
// caravans of a location that goes: they pass to the next location of its
// clan, or go with it, and those heading for it turn back.  At the end of a
// campaign, when every location goes, none of that happens.
#include "strategy/sim/loc_rehome.h"
#include "strategy/sim/tests/trade_fixture.h"

namespace {

class Rehoming : public TradeWorld {
protected:
    void SetUp() override {
        TradeWorld::SetUp();
        mHome = Place("Home", 1, 2);
        mSeller = Place("Seller", 2, 17);
        mOther = Place("Other", 1, 8, 2);
    }

    caravan* Send(loc_eco* from, loc_eco* to) {
        caravan* c = caravan_Send(from, to, Line(GOODS_HARVEST, 5, 10), 3.0f, 1);
        EXPECT_NE(c, nullptr);
        return c;
    }
    static std::vector<caravan*> Sent(const loc_eco* l) {
        std::vector<caravan*> out;
        const sent_caravans* node = l->sentCaravans;
        for (int i = 0; node && i < l->sentCaravanCount; ++i, node = node->next) out.push_back(node->sent);
        return out;
    }

    loc_eco* mHome = nullptr;
    loc_eco* mSeller = nullptr;
    loc_eco* mOther = nullptr;
};

TEST_F(Rehoming, UnlinkingMovesTheHeadOnAndLinkingPutsTheCaravanAtTheTail) {
    caravan* a = Send(mHome, mSeller);
    caravan* b = Send(mHome, mSeller);
    caravan* c = Send(mSeller, mHome);
    // Unlinking frees a node, and the next allocation may close the gap.
    const CKernelPin pins[] = {CKernelPin(a), CKernelPin(b), CKernelPin(c), CKernelPin(mOther)};
    ASSERT_EQ(Ring(), (std::vector<caravan*>{a, b, c}));

    caravan_UnlinkFromRing(mHome, a);  // the head
    EXPECT_EQ(Ring(), (std::vector<caravan*>{b, c}));
    EXPECT_EQ(gCaravans.count, 2);
    EXPECT_EQ(Sent(mHome), (std::vector<caravan*>{b}));
    EXPECT_EQ(a->next, nullptr);

    caravan_LinkToRing(mOther, a);
    EXPECT_EQ(Ring(), (std::vector<caravan*>{b, c, a}));
    EXPECT_EQ(gCaravans.count, 3);
    EXPECT_EQ(Sent(mOther), (std::vector<caravan*>{a}));
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->next, b);
    a->home = mOther;

    // Down to nothing: the head is none at a count of 0, and the first to
    // come back is a ring of its own.
    caravan_UnlinkFromRing(mHome, b);
    caravan_UnlinkFromRing(mSeller, c);
    caravan_UnlinkFromRing(mOther, a);
    EXPECT_EQ(gCaravans.count, 0);
    EXPECT_EQ(gCaravans.head, nullptr);
    EXPECT_EQ(mHome->sentCaravanCount + mSeller->sentCaravanCount + mOther->sentCaravanCount, 0);
    caravan_LinkToRing(mSeller, c);
    EXPECT_EQ(Ring(), (std::vector<caravan*>{c}));
    EXPECT_EQ(c->next, c);
    EXPECT_EQ(c->prev, c);
    // The two left out belong to no ring: deleting them touches none.
    delete a;
    delete b;
    EXPECT_EQ(gCaravans.count, 1);
}

TEST_F(Rehoming, AGoingLocationsCaravansPassToTheNextOfItsClanAndThoseHeadingForItTurnBack) {
    caravan* out = Send(mHome, mSeller);
    caravan* in = Send(mSeller, mHome);
    caravan* past = Send(mSeller, mOther);
    // The going location leaves a gap that later allocations may close.
    const CKernelPin pins[] = {CKernelPin(out), CKernelPin(in), CKernelPin(past), CKernelPin(mOther),
                               CKernelPin(mSeller)};
    caravan_DailyPass();
    const float x = out->x, y = out->y;
    ASSERT_NE(x, float(mOther->mapX));
    const float inSpeed = in->speed;

    delete mHome;

    EXPECT_EQ(gCaravans.count, 3);
    EXPECT_EQ(out->home, mOther);
    EXPECT_EQ(Sent(mOther), (std::vector<caravan*>{out}));
    EXPECT_EQ(Ring().back(), out);  // back in at the tail
    // Called home from where it stands, at speed 1, on a route that starts
    // there.
    EXPECT_EQ(out->destination, mOther);
    EXPECT_EQ(out->speed, 1.0f);
    EXPECT_EQ(out->progress, 0);
    ASSERT_NE(out->route, nullptr);
    EXPECT_EQ(out->route->points[0].x, int(x));
    EXPECT_EQ(out->route->points[0].y, int(y));
    EXPECT_EQ(out->x, x);
    // The seller's caravan to the going location turns back; the one to
    // another location goes on.
    EXPECT_EQ(in->state, CARAVAN_RETURNING);
    EXPECT_EQ(in->speed, -inSpeed);
    EXPECT_EQ(past->state, CARAVAN_BUYING);
    EXPECT_EQ(past->destination, mOther);
}

// The going record is freed: a caravan that kept it as its destination
// would read a freed block each day, and a heap image would not carry it.
// One heading there and one already on its way back, of another home, each
// forget it; the one on its way back keeps going home, and both arrive
// there with what they carry.
TEST_F(Rehoming, CaravansHeadingForAGoingLocationForgetItAndComeHome) {
    caravan* going = Send(mSeller, mHome);
    caravan* back = Send(mOther, mHome);
    const CKernelPin pins[] = {CKernelPin(going), CKernelPin(back), CKernelPin(mOther), CKernelPin(mSeller)};
    caravan_DailyPass();
    caravan_TurnBack(back);
    const float goingSpeed = going->speed, backSpeed = back->speed;
    const float sellerMoney = mSeller->money, otherMoney = mOther->money;
    going->purse = 7;
    back->purse = 11;

    delete mHome;

    for (caravan* c : {going, back}) {
        EXPECT_EQ(c->destination, nullptr);
        EXPECT_EQ(c->state, CARAVAN_RETURNING);
    }
    EXPECT_EQ(going->speed, -goingSpeed);
    EXPECT_EQ(back->speed, backSpeed);  // not turned a second time
    for (int day = 0; day < 60 && gCaravans.count > 0; ++day) caravan_DailyPass();
    EXPECT_EQ(gCaravans.count, 0);
    EXPECT_EQ(mSeller->money, sellerMoney + 7.0f);
    EXPECT_EQ(mOther->money, otherMoney + 11.0f);
}

TEST_F(Rehoming, ACaravanStandingOnItsNewHomeIsNotRerouted) {
    caravan* c = Send(mHome, mSeller);
    const CKernelPin pins[] = {CKernelPin(c), CKernelPin(mOther), CKernelPin(mSeller)};
    c->x = float(mOther->mapX);
    c->y = float(mOther->mapY);
    const route_path* route = c->route;
    delete mHome;
    EXPECT_EQ(c->home, mOther);
    EXPECT_EQ(c->route, route);
    EXPECT_EQ(c->destination, mSeller);
    EXPECT_EQ(c->speed, 3.0f);
}

TEST_F(Rehoming, ACaravanWhoseClanHoldsNoOtherLocationGoesWithItsGoods) {
    Send(mSeller, mHome);
    caravan* kept = Send(mHome, mSeller);
    const CKernelPin pins[] = {CKernelPin(kept), CKernelPin(mHome)};
    delete mSeller;
    EXPECT_EQ(Ring(), (std::vector<caravan*>{kept}));
    EXPECT_EQ(kept->state, CARAVAN_RETURNING);
    EXPECT_EQ(mHome->sentCaravanCount, 1);
}

TEST_F(Rehoming, WhenTheWholeRingGoesNoCaravanIsRehomedOrTurned) {
    caravan* out = Send(mHome, mSeller);
    caravan* in = Send(mSeller, mHome);
    const route_path* route = out->route;
    // The end of a campaign: the routes and the tables go first.
    route_FreeTables();
    loc_DeleteAll();
    EXPECT_EQ(gStrat.locationCount, 0);
    EXPECT_EQ(gStrat.deletingAll, 0);
    EXPECT_EQ(gCaravans.count, 2);
    EXPECT_EQ(out->route, route);
    EXPECT_EQ(out->state, CARAVAN_BUYING);
    EXPECT_EQ(in->state, CARAVAN_BUYING);
    // Their homes are gone with the heap they are in: forget them.
    caravan_ResetRing();
}

}  // namespace
