// The automatic trade: offers, the sellers a location may buy from, the
// cheapest of them, purchases within the money and the allowance, and the
// goods the forecast sees arriving.
#include "strategy/sim/eco_market.h"
#include "strategy/sim/eco_trade_plan.h"
#include "strategy/sim/tests/trade_fixture.h"

namespace {

using EcoMarket = TradeWorld;

// Every series far above its demand: each is a surplus.
void PlentyForecast() {
    for (float& lowest : gEcoForecast.lowest) lowest = 10000.0f;
}

int OfferedGoods(const loc_eco* l) {
    int n = 0;
    for (int16_t amount : l->offered) n += amount != 0 ? 1 : 0;
    return n;
}

TEST(EcoRelationTerm, WrapsAsAByte) {
    struct Case {
        float relation;
        int term;
    };
    const Case cases[] = {{0.0f, 3}, {-0.1f, 5}, {-0.15f, 0}, {0.2f, 255}, {0.8f, 240}};
    for (const Case& c : cases) EXPECT_EQ(eco_RelationTerm(c.relation), c.term) << c.relation;
}

TEST_F(EcoMarket, AtMostFiveOffersTheLargestFirstAndNoneOfASeriesRunningShort) {
    loc_eco* l = Place("Here", 1, 2);
    l->taxRate = 0.5f;
    l->clanValueB = 0.3f;
    l->clanValueC = 0.2f;
    for (int g = GOODS_FOOD_1; g <= GOODS_FOOD_4; ++g) *loc_StockField(l, g) = 50.0f;
    PlentyForecast();
    l->shortages[3].amount = 12.0f;  // goods 11 runs short
    l->offered[GOODS_STONE] = 99;    // from an earlier planning
    eco_PlanWantedGoods(l);
    EXPECT_EQ(OfferedGoods(l), 5);
    EXPECT_EQ(l->offered[GOODS_PLAIN_CROP], 0);

    eco_TradeEntry entries[ECO_TRADE_ENTRIES_MAX];
    const int n = eco_OfferList(l, entries, ECO_TRADE_ENTRIES_MAX);
    EXPECT_EQ(n, 18);  // 19 series, one short
    for (int i = 0; i < n; ++i) {
        EXPECT_NE(entries[i].goods, GOODS_PLAIN_CROP);
        EXPECT_EQ(l->offered[entries[i].goods] != 0, i < 5 && entries[i].amount != 0) << i;
        if (i > 0) {
            EXPECT_LE(eco_CompareOffered(l, entries[i - 1], entries[i]), 0) << i;
        }
    }
    // The food is offered as its richest goods, its whole stock.
    l->prices[GOODS_FOOD_3].current = 11.0f;
    eco_OfferList(l, entries, ECO_TRADE_ENTRIES_MAX);
    bool food = false;
    for (int i = 0; i < n; ++i)
        if (entries[i].goods >= GOODS_FOOD_1 && entries[i].goods <= GOODS_FOOD_4) {
            food = true;
            EXPECT_EQ(entries[i].goods, GOODS_FOOD_3);
            EXPECT_EQ(entries[i].amount, 50);
        }
    EXPECT_TRUE(food);
}

TEST_F(EcoMarket, SellersAreOtherLocationsOfClansMetAndNotHostile) {
    loc_eco* here = Place("Here", 1, 2);
    loc_eco* own = Place("Own", 1, 6);
    loc_eco* friendly = Place("Friendly", 2, 10);
    loc_eco* hostile = Place("Hostile", 3, 14);
    loc_eco* unmet = Place("Unmet", 4, 18);
    SetRelation(1, 3, -0.5f);
    SetRelation(1, 4, RELATION_UNMET);
    for (loc_eco* l : {here, own, friendly, hostile, unmet}) l->offered[GOODS_HARVEST] = 10;
    friendly->offered[GOODS_STONE] = 4;
    eco_FindSellers();
    const loc_SellerRing& ring = here->sellerRings[GOODS_HARVEST];
    ASSERT_EQ(ring.count, 2);
    std::vector<std::string> names;
    const item_sellers* node = ring.head;
    for (int i = 0; i < ring.count; ++i, node = node->next) names.push_back(node->seller->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Own", "Friendly"}));
    EXPECT_EQ(here->sellerRings[GOODS_STONE].count, 1);
    EXPECT_EQ(here->sellerRings[GOODS_TIMBER].count, 0);
    // A new search starts from empty rings.
    friendly->offered[GOODS_HARVEST] = 0;
    eco_FindSellers();
    EXPECT_EQ(here->sellerRings[GOODS_HARVEST].count, 1);
    EXPECT_EQ(here->sellerRings[GOODS_STONE].count, 1);
}

// A town the plague holds sells like any other: the caravans that buy
// there carry the plague home with their goods.
TEST_F(EcoMarket, ATownThePlagueHoldsSellsLikeAnyOther) {
    loc_eco* here = Place("Here", 1, 2);
    loc_eco* sick = Place("Sick", 1, 6);
    loc_eco* well = Place("Well", 1, 10);
    for (loc_eco* l : {sick, well}) l->offered[GOODS_HARVEST] = 10;
    sick->plagueDays = 12;
    sick->condition = 7;
    eco_FindSellers();
    const loc_SellerRing& ring = here->sellerRings[GOODS_HARVEST];
    ASSERT_EQ(ring.count, 2);
    bool sickSells = false;
    const item_sellers* n = ring.head;
    for (int k = 0; n && k < ring.count; ++k, n = n->next) sickSells |= n->seller == sick;
    EXPECT_TRUE(sickSells);
}

TEST_F(EcoMarket, TheCheapestSellerWinsAndAnOrderOnTheWayEndsTheSearch) {
    loc_eco* here = Place("Here", 1, 2);
    loc_eco* cheap = Place("Cheap", 2, 12);
    loc_eco* dear = Place("Dear", 3, 12, 7);
    cheap->prices[GOODS_HARVEST].current = 10.0f;
    dear->prices[GOODS_HARVEST].current = 12.0f;
    cheap->offered[GOODS_HARVEST] = 20;  // short of the 40 wanted: 20 x 6 more
    dear->offered[GOODS_HARVEST] = 50;
    eco_FindSellers();
    int amount = 40;
    EXPECT_EQ(eco_FindBestSeller(here, GOODS_HARVEST, &amount), cheap);
    EXPECT_EQ(amount, 20);  // what the seller offers
    // The own clan's relation term (240) outweighs a small price difference.
    SetRelation(1, 2, 0.8f);
    amount = 40;
    EXPECT_EQ(eco_FindBestSeller(here, GOODS_HARVEST, &amount), dear);
    EXPECT_EQ(amount, 50);

    new caravan(here, dear, Line(GOODS_HARVEST, 5, 12), 3.0f, 1);
    EXPECT_EQ(eco_AmountOnOrder(here, dear, GOODS_HARVEST), 5);
    EXPECT_EQ(eco_AmountOnOrder(here, cheap, GOODS_HARVEST), 0);
    amount = 40;
    EXPECT_EQ(eco_FindBestSeller(here, GOODS_HARVEST, &amount), nullptr);
    EXPECT_EQ(amount, 40);
}

// Wanted: 25 of goods 10 and of goods 1 (both series at 0 in the forecast,
// demand 50 each); nothing else.
void WantHarvestAndStone() {
    PlentyForecast();
    gEcoForecast.lowest[0] = 0.0f;
    gEcoForecast.lowest[7] = 0.0f;
}

TEST_F(EcoMarket, APurchaseTheMoneyCannotPayIsSkippedAndTheNextIsMade) {
    loc_eco* here = Place("Here", 1, 2);
    loc_eco* seller = Place("Seller", 2, 20);
    here->money = 1000.0f;
    here->stock5 = 3.0f;
    seller->prices[GOODS_HARVEST].current = 100.0f;  // 25 cost 2500
    seller->prices[GOODS_STONE].current = 10.5f;     // 25 cost 250
    seller->offered[GOODS_HARVEST] = 25;
    seller->offered[GOODS_STONE] = 25;
    WantHarvestAndStone();
    eco_FindSellers();
    eco_SendBuyingCaravans();
    ASSERT_EQ(gCaravans.count, 1);
    const caravan* c = gCaravans.head;
    EXPECT_EQ(c->destination, seller);
    EXPECT_EQ(c->lineCount, 1);
    EXPECT_EQ(c->goods[0], GOODS_STONE);
    EXPECT_EQ(c->amounts[0], 25);
    EXPECT_EQ(c->priceLimits[0], 10);
    EXPECT_EQ(c->purse, 250);
    EXPECT_EQ(c->animals5, 1);
    EXPECT_FLOAT_EQ(here->money, 750.0f);
    EXPECT_EQ(here->tradeWord, 19);
    EXPECT_EQ(here->stock5, 2.0f);
    EXPECT_EQ(here->sentCaravanCount, 1);
    EXPECT_EQ(c->daysLeft, 12);  // 19 points at 3 a day, twice

    // With the money both go, as two lines of one caravan, and the second
    // pack animal is of goods 7 once goods 5 is gone.
    caravan_DeleteAll();
    here->money = 5000.0f;
    here->stock5 = 1.0f;
    here->stock7 = 1.0f;
    eco_SendBuyingCaravans();
    ASSERT_EQ(gCaravans.count, 1);
    c = gCaravans.head;
    EXPECT_EQ(c->lineCount, 2);
    EXPECT_EQ(c->purse, 2750);
    EXPECT_EQ(c->animals5, 1);
    EXPECT_EQ(c->animals7, 1);
    EXPECT_EQ(here->tradeWord, 17);

    // A herd under one head (a float after births and slaughter) gives no
    // pack animal: the stock never goes below zero, and goods 7 serves.
    struct Herds {
        float five, seven;
        int animals5, animals7;
        float fiveAfter, sevenAfter;
    };
    for (const Herds& h : {Herds{0.876f, 1.5f, 0, 1, 0.876f, 0.5f}, Herds{1.25f, 0.5f, 1, 0, 0.25f, 0.5f},
                           Herds{0.5f, 0.5f, 0, 0, 0.5f, 0.5f}}) {
        caravan_DeleteAll();
        here->money = 5000.0f;
        here->tradeWord = 10;
        here->stock5 = h.five;
        here->stock7 = h.seven;
        eco_SendBuyingCaravans();
        ASSERT_EQ(gCaravans.count, 1) << h.five;
        c = gCaravans.head;
        EXPECT_EQ(c->animals5, h.animals5) << h.five;
        EXPECT_EQ(c->animals7, h.animals7) << h.five;
        EXPECT_GE(here->stock5, 0.0f) << h.five;
        EXPECT_GE(here->stock7, 0.0f) << h.five;
        EXPECT_FLOAT_EQ(here->stock5, h.fiveAfter) << h.five;
        EXPECT_FLOAT_EQ(here->stock7, h.sevenAfter) << h.five;
    }
}

TEST_F(EcoMarket, NoAllowanceNoNewCaravanAndNeverOnesOwnSeller) {
    loc_eco* here = Place("Here", 1, 2);
    here->offered[GOODS_HARVEST] = 25;
    here->stock5 = 2.0f;
    WantHarvestAndStone();
    eco_FindSellers();
    eco_SendBuyingCaravans();
    EXPECT_EQ(gCaravans.count, 0);

    loc_eco* seller = Place("Seller", 2, 20);
    seller->offered[GOODS_HARVEST] = 25;
    here->tradeWord = 0;
    eco_FindSellers();
    eco_SendBuyingCaravans();
    EXPECT_EQ(gCaravans.count, 0);
    EXPECT_FLOAT_EQ(here->money, 1000.0f);
}

TEST_F(EcoMarket, TheAllowanceGrowsDailyToTenAndNoFurther) {
    loc_eco* here = Place("Here", 1, 2);  // no pack animals: plans, buys nothing
    PlentyForecast();
    for (int16_t start : {int16_t(0), int16_t(9), int16_t(10), int16_t(14), int16_t(-3)}) {
        here->tradeWord = start;
        eco_PlanTrade();
        EXPECT_EQ(here->tradeWord, start < 10 ? start + 1 : start) << start;
    }
    EXPECT_EQ(OfferedGoods(here), 5);
}

TEST_F(EcoMarket, TheForecastCountsWhatTheCaravansBringOnTheirDay) {
    loc_eco* here = Place("Here", 1, 2);
    loc_eco* there = Place("There", 2, 20);
    caravan_Lines lines{};
    const int goods[] = {GOODS_HARVEST, GOODS_FOOD_2, 30, GOODS_SIEGE_TOWER, GOODS_HARVEST};
    const int amounts[] = {20, 5, 2, 1, 3};
    for (int i = 0; i < 5; ++i) {
        lines.goods[i] = uint8_t(goods[i]);
        lines.amounts[i] = int16_t(amounts[i]);
    }
    caravan* c = new caravan(here, there, lines, 3.0f, 5);
    c->daysLeft = 4;
    EXPECT_EQ(eco_ArrivingGoods(GOODS_HARVEST, 4), 23.0f);
    EXPECT_EQ(eco_ArrivingGoods(GOODS_HARVEST, 3), 0.0f);
    EXPECT_EQ(eco_ArrivingFood(4), 5.0f);
    EXPECT_EQ(eco_ArrivingEquipment(4), 2.0f);  // the siege tower is not counted
    float planned[FORECAST_SERIES_COUNT];
    eco_PlannedTrade(here, 4, planned);
    EXPECT_EQ(planned[0], 23.0f);
    EXPECT_EQ(planned[ECO_SERIES_FOOD], 5.0f);
    EXPECT_EQ(planned[ECO_SERIES_EQUIPMENT], 2.0f);
    EXPECT_EQ(planned[7], 0.0f);
    eco_PlannedTrade(there, 4, planned);
    EXPECT_EQ(planned[0], 0.0f);
}

}  // namespace
