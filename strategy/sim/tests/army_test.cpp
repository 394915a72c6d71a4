// Armies: their making and numbering, pay and speed, names, orders and what
// they do on arrival, recall, disbanding, the end of an army on the march,
// a location that goes, garrison counts, sieges on a stronghold's completion
// and a territory changing hands.
#include <cstring>
#include <string>

#include "strategy/sim/equipment_tables.h"
#include "strategy/sim/news.h"
#include "strategy/sim/record_names.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/army_fixture.h"
#include "testsupport/fatal_catch.h"

namespace {

class Armies : public ArmyWorld {
protected:
    void SetUp() override {
        ArmyWorld::SetUp();
        mHome = Town("Home", 1, 2);
        mFoe = Town("Foe", 2, 14);
        mAlly = Town("Ally", 1, 20);
        gStrat.currentClan = 1;  // the player plays the home's clan
        leader_CreateAll();
    }
    ~Armies() override {
        delete news_Log;
        news_Log = nullptr;
    }
    // The fatal text the call ends with, "" when it returns.
    template <class F>
    static std::string FatalText(F call) {
        ScopedFatalCatch fatal;
        try {
            call();
        } catch (const FatalErrorCaught& e) {
            return e.text;
        }
        return "";
    }
    static void StartNews() {
        news_RegisterPointers();
        news_Log = new news_system();
    }

    loc_eco* mHome = nullptr;
    loc_eco* mFoe = nullptr;
    loc_eco* mAlly = nullptr;
};

TEST_F(Armies, ANewArmyStandsAtHomeInItsRingAndItsClansList) {
    army* a = Army(mHome);
    army* b = Army(mHome);
    EXPECT_EQ(a->order, ARMY_AT_HOME);
    EXPECT_EQ(a->x, 2.0f);
    EXPECT_EQ(a->y, 5.0f);
    EXPECT_EQ(a->speed, 10.0f);
    EXPECT_EQ(a->orderLocation, mHome);
    EXPECT_EQ(a->clan, 1);
    EXPECT_EQ(a->number, 1);
    EXPECT_EQ(b->number, 2);
    EXPECT_GE(a->typeText, 468);
    EXPECT_LE(a->typeText, 475);
    EXPECT_TRUE(army_IsAtHome(a));
    EXPECT_EQ(OwnArmies(mHome), (std::vector<army*>{a, b}));
    EXPECT_EQ(mHome->armyCount, 2);
    EXPECT_EQ(Listed(*clan_ArmyList(1)), (std::vector<army*>{a, b}));
    EXPECT_EQ(clan_ArmyList(2)->Count(), 0);
}

TEST_F(Armies, TheHundredthArmyOfALocationIsNumberOne) {
    std::vector<int> numbers;
    // Not kept: each is read before the next is made.
    for (int k = 0; k < 100; ++k) numbers.push_back((new army(mFoe))->number);
    EXPECT_EQ(numbers[0], 1);
    EXPECT_EQ(numbers[98], 99);
    EXPECT_EQ(numbers[99], 1);
    EXPECT_EQ(mFoe->armyCount, 100);
    EXPECT_EQ(clan_ArmyList(2)->Count(), 100);
}

TEST_F(Armies, AClanNumberOutsideTheTableIsFatal) {
    EXPECT_NE(FatalText([] { clan_ArmyList(69); }).find("Clan army list"), std::string::npos);
    EXPECT_NE(FatalText([] { clan_ArmyList(-1); }).find("outside 0-68"), std::string::npos);
    EXPECT_NE(clan_ArmyList(0), nullptr);
}

TEST_F(Armies, UpkeepPaysTheSlotsInOrderUntilTheMoneyRunsOut) {
    struct Case {
        uint8_t order;
        float money;
        int slots;             // each of 30 men at loyalty 0.2 and rank 0.5
        float loyalty[3];
        float rank[3];
        float moneyAfter;
    } cases[] = {
        // Paid: loyalty drifts toward 0.5, rank stays.
        {ARMY_AT_HOME, 10.0f, 1, {0.2006f}, {0.5f}, 9.8f},
        // Training costs half as much again, drifts toward 1 and drills.
        {ARMY_TRAINING, 10.0f, 1, {0.2016f}, {0.502f}, 9.7f},
        // The money runs out in the second slot: the first is paid in full,
        // the second loses by the unpaid share, the third at the full rate.
        {ARMY_AT_HOME, 0.3f, 3, {0.2006f, 0.1998f, 0.1996f}, {0.5f, 0.5f, 0.5f}, 0.0f},
        // Training unpaid: no drill at all.
        {ARMY_TRAINING, 0.0f, 1, {0.1996f}, {0.5f}, 0.0f},
    };
    for (const Case& c : cases) {
        army* a = Army(mHome, {});
        for (int s = 0; s < c.slots; ++s) {
            army_SetMen(a, s, 30);
            a->slots[s].loyalty = 0.2f;
            a->slots[s].rank = 0.5f;
        }
        a->order = c.order;
        mHome->money = c.money;
        army_DailyUpkeep(a);
        for (int s = 0; s < c.slots; ++s) {
            EXPECT_NEAR(a->slots[s].loyalty, c.loyalty[s], 1e-6f) << int(c.order) << " slot " << s;
            EXPECT_NEAR(a->slots[s].rank, c.rank[s], 1e-6f) << int(c.order) << " slot " << s;
        }
        EXPECT_NEAR(mHome->money, c.moneyAfter, 1e-5f) << int(c.order);
    }
}

TEST_F(Armies, AnArmyMarchesAtTheSpeedOfItsSlowestSlot) {
    struct Slot {
        int slot, men, type, armour;
    };
    struct Case {
        std::vector<Slot> slots;
        float speed;
    } cases[] = {
        {{}, 5.0f},                                    // no men: the speed before the first slot
        {{{0, 10, 23, 0}, {1, 10, 23, 0}}, 13.0f},     // mounted; the empty slots repeat 13
        {{{0, 10, 23, 0}, {1, 10, 6, 0}}, 5.0f},       // one foot unit
        {{{0, 10, 23, 0}, {4, 1, 23, 3}}, 3.0f},       // heavy armour, whatever the others
        {{{3, 10, 23, 0}}, 5.0f},                      // empty slots before it run at 5
    };
    for (const Case& c : cases) {
        army* a = Army(mHome, {});
        for (const Slot& s : c.slots) {
            army_SetMen(a, s.slot, s.men);
            army_SetTroopType(a, s.slot, s.type);
            army_SetArmourCode(a, s.slot, s.armour);
        }
        EXPECT_EQ(army_MarchSpeed(a), c.speed) << c.slots.size();
    }
}

TEST_F(Armies, NamesWithTheirOrdinalAndCutToAWidthWithAnApostrophe) {
    army* a = Army(mHome);
    char name[64];
    struct Case {
        int number, width;
        const char* name;
    } cases[] = {
        {22, 0, "22nd Home Guard"},
        {11, 0, "11th Home Guard"},
        {3, 0, "3rd Home Guard"},
        // Headless, each character is 8 pixels: 80 holds nine and the mark,
        // which is counted in the width; no space is left before the mark.
        {22, 80, "22nd Home'"},
        {22, 96, "22nd Home G'"},
        {22, 120, "22nd Home Guard"},  // fits exactly: not cut
        {22, 8, "22nd'"},              // never below four characters
    };
    for (const Case& c : cases) {
        a->number = int16_t(c.number);
        EXPECT_STREQ(army_DisplayName(a, 3, c.width, name, sizeof name), c.name) << c.width;
    }
    // A buffer too small for the cut name still ends with the mark.
    char small[6];
    EXPECT_STREQ(army_DisplayName(a, 3, 16, small, sizeof small), "22nd'");

    // The pages and the battle name it whole, as the screens do.
    army_FileName(a, name, sizeof name);
    EXPECT_EQ(std::string(name), "22nd Home " + std::string(textDb_Text(ARMY_ORDER_TEXT_FIRST + a->order)));
    char small2[6];
    army_FileName(a, small2, sizeof small2);
    EXPECT_STREQ(small2, "22nd ");
    struct Order {
        int code;
        const char* name;
    } orders[] = {{0, "Idle"}, {5, "Guard"}, {8, "Sieging"}, {9, "Nobbed in the style of big"}, {-1, "Nobbed in the style of big"}};
    for (const Order& o : orders) EXPECT_STREQ(army_OrderName(o.code), o.name);
}

TEST_F(Armies, OnArrivalEachOrderJoinsStandsOrTurnsAsItShould) {
    StartNews();
    loc_eco* keep = Town("Keep", 3, 8);
    loc_building* keepWall = Stronghold(keep);
    loc_building* allyWall = Stronghold(mAlly);
    enum Where { kPoint, kFoe, kAlly, kKeep, kHome };
    struct Case {
        uint8_t order;
        Where where;
        uint8_t after;
        int32_t side;          // the join's side code, 0 none
        bool present;          // stands in the target's armies present
        bool patrolling;       // in the territory's army list
        const char* news;      // the newest news item, null for none
    } cases[] = {
        {ARMY_RAID, kFoe, ARMY_STATIONED, 3, false, false, nullptr},
        {ARMY_RAID, kAlly, ARMY_STATIONED, 0, true, false, nullptr},   // its own clan's: stationed
        {ARMY_ENVOY, kAlly, ARMY_STATIONED, 11, false, false, nullptr}, // an envoy joins even at home
        {ARMY_PATROL, kPoint, ARMY_PATROLLING, 0, false, true, nullptr},
        {ARMY_GARRISON, kAlly, ARMY_AT_HOME, 0, false, false, nullptr},
        {ARMY_ATTACK, kFoe, ARMY_STATIONED, 1, false, false, nullptr},
        {ARMY_RETURNING, kAlly, ARMY_STATIONED, 0, true, false, "reached Ally."},
        {ARMY_RETURNING, kHome, ARMY_IDLE, 0, false, false, "is home at Home."},
        // Last: a besieger keeps its order and would join again each day.
        {ARMY_SIEGE, kKeep, ARMY_SIEGE, 7, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.order) * 10 + int(c.where));
        gBattleList.DeleteAll();
        army* a = Army(mHome);
        if (c.where == kHome) a->x = 10.0f;  // out in the field
        loc_eco* target = c.where == kFoe ? mFoe : c.where == kAlly ? mAlly : c.where == kKeep ? keep
                          : c.where == kHome ? mHome : nullptr;
        int x = target ? target->mapX : 10, y = target ? target->mapY : 5;
        if (c.order == ARMY_GARRISON) x = allyWall->mapX, y = allyWall->mapY;
        if (c.order == ARMY_SIEGE) x = keepWall->mapX, y = keepWall->mapY;
        army_GiveOrder(a, int16_t(x), int16_t(y), target, c.order);
        ASSERT_NE(a->route, nullptr);
        EXPECT_EQ(a->moving, 1);
        const int newsBefore = news_Log->count;
        MarchUntilStopped(a);
        EXPECT_EQ(a->route, nullptr);
        EXPECT_EQ(a->x, float(x));
        EXPECT_EQ(a->y, float(y));
        EXPECT_EQ(a->order, c.after);
        EXPECT_EQ(gBattleList.Count(), c.side ? 1 : 0);
        if (const CBattle* b = gBattleList.GetHead(); c.side && b) {
            EXPECT_EQ(Listed(b->attackers), std::vector<army*>{a});
            EXPECT_EQ(b->attackers.sideCode, c.side);
            EXPECT_EQ(b->mission, c.order);
            EXPECT_EQ(b->x, x);
            EXPECT_EQ(b->y, y);
            EXPECT_EQ(b->stronghold, c.order == ARMY_SIEGE ? keepWall : nullptr);
        }
        EXPECT_EQ(target && target->armiesPresent.Contains(a), c.present);
        EXPECT_EQ(territory_Get(1)->armies.Contains(a) == 1, c.patrolling);
        if (c.order == ARMY_GARRISON) {
            EXPECT_EQ(a->targetLocation, nullptr);
        }
        if (c.where == kHome) {
            EXPECT_EQ(a->moving, 0);
        }
        if (c.news) {
            ASSERT_EQ(news_Log->count, newsBefore + 1);
            EXPECT_NE(std::string(news_Log->GetText(0)).find(c.news), std::string::npos) << news_Log->GetText(0);
        } else {
            EXPECT_EQ(news_Log->count, newsBefore);
        }
    }
}

TEST_F(Armies, AnAttackOnAClanWithAStrongholdNearBecomesASiege) {
    // A keep of the foe's clan five cells from the foe.
    loc_eco* keep = Town("Keep", 2, 9);
    loc_building* wall = Stronghold(keep);
    army* a = Army(mHome);
    army_OrderToLocation(a, mFoe, ARMY_ATTACK);
    EXPECT_EQ(a->order, ARMY_SIEGE);
    EXPECT_EQ(a->siegeLocation, keep);
    EXPECT_EQ(a->targetLocation, mFoe);
    EXPECT_EQ(a->targetX, wall->mapX);
    EXPECT_NE(a->route, nullptr);

    // A garrison or siege order on a point without a stronghold is fatal.
    army* b = Army(mHome);
    EXPECT_EQ(FatalText([&] { army_OrderToLocation(b, mFoe, ARMY_GARRISON); }), "No Castle !!!!!!");
    EXPECT_EQ(FatalText([&] { army_OrderToLocation(b, mFoe, ARMY_SIEGE); }), "No Castle !!!!!!");
}

TEST_F(Armies, AnArmyDeletedOnTheMarchIsForgottenByEverythingThatNamedIt) {
    army* gone = Army(mHome);
    army* other = Army(mHome);
    army* patrol = Army(mHome);
    army_OrderToLocation(gone, mFoe, ARMY_RAID);
    army_OrderToLocation(other, mFoe, ARMY_RAID);
    army_GiveOrder(patrol, 4, 5, nullptr, ARMY_PATROL);
    caravan* c = Keep(caravan_Send(mHome, mAlly, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
    c->guard = gone;
    other->encounter = gone;
    gScreenLink.viewArmy = gone;
    MarchDay();
    ASSERT_EQ(patrol->order, ARMY_PATROLLING);
    ASSERT_TRUE(territory_Get(1)->armies.Contains(patrol));
    ASSERT_FALSE(army_IsAtHome(gone));

    Forget(gone);
    delete gone;
    EXPECT_EQ(OwnArmies(mHome), (std::vector<army*>{other, patrol}));
    EXPECT_EQ(Listed(*clan_ArmyList(1)), (std::vector<army*>{other, patrol}));
    EXPECT_EQ(c->guard, nullptr);
    EXPECT_EQ(other->encounter, nullptr);
    EXPECT_EQ(gScreenLink.viewArmy, nullptr);
    // A patrol goes from its territory's list with it.
    Forget(patrol);
    delete patrol;
    EXPECT_EQ(territory_Get(1)->armies.Count(), 0);

    // The march goes on for the one left.
    MarchUntilStopped(other);
    EXPECT_EQ(other->order, ARMY_STATIONED);
    ASSERT_EQ(gBattleList.Count(), 1);
    EXPECT_EQ(Listed(gBattleList.GetHead()->attackers), std::vector<army*>{other});
}

TEST_F(Armies, RecallDetachesAGuardOrFailsFatallyWhenItGuardsNothing) {
    army* a = Army(mHome);
    a->order = ARMY_GUARD;
    EXPECT_EQ(FatalText([&] { army_Recall(a); }), "Guarding the concept of a caravan only");
    caravan* c = Keep(caravan_Send(mHome, mAlly, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(FatalText([&] { army_Recall(a); }), "Guarding army id not attached to a caravan");

    c->guard = a;
    a->x = 10.0f;  // with its caravan, out in the field
    army_Recall(a);
    EXPECT_EQ(c->guard, nullptr);
    EXPECT_EQ(a->order, ARMY_RETURNING);
    EXPECT_EQ(a->targetLocation, mHome);
    EXPECT_NE(a->route, nullptr);
    // At home it just stops.
    army* b = Army(mHome);
    b->moving = 1;
    army_Recall(b);
    EXPECT_EQ(b->order, ARMY_IDLE);
    EXPECT_EQ(b->moving, 0);
}

TEST_F(Armies, AGuardFollowsItsCaravanOnWholeCells) {
    caravan* c = Keep(caravan_Send(mHome, mAlly, Line(GOODS_HARVEST, 5, 10), 1.5f, 1));
    army* g = Army(mHome);
    c->guard = g;
    g->order = ARMY_GUARD;
    caravan_Travel(c);
    EXPECT_EQ(g->x, float(int(c->x)));
    EXPECT_EQ(g->y, float(int(c->y)));
    EXPECT_NE(g->x, 2.0f);
    while (!caravan_Travel(c)) {}
    EXPECT_EQ(g->x, 20.0f);
    EXPECT_EQ(g->targetLocation, mAlly);
}

TEST_F(Armies, DisbandingReturnsTheEquipmentAndTheMen) {
    army* a = Army(mHome, {});
    const struct {
        int slot, men, type, shield, armour;
    } slots[] = {{0, 10, 8, 2, 1}, {1, 3, 30, 0, 0}, {2, 4, 5, 0, 3}, {3, 0, 6, 1, 1}};
    for (const auto& s : slots) {
        army_SetMen(a, s.slot, s.men);
        army_SetTroopType(a, s.slot, s.type);
        army_SetDefenceCode(a, s.slot, s.shield);
        army_SetArmourCode(a, s.slot, s.armour);
    }
    leaders_type* leader = leader_Get(0);
    ASSERT_NE(leader, nullptr);
    leader->army = a;
    a->leader = 1;
    const float people = mHome->population;
    const int idle = mHome->jobs[JOB_IDLE];
    Forget(a);
    army_DisbandIntoLocation(a, mHome);
    struct Goods {
        int goods;
        float amount;
    } back[] = {
        {GOODS_WEAPON_FIRST + 3, 10},  // type 8 carries weapon 3
        {GOODS_SHIELD_TARGET, 10},     // shield 2
        {GOODS_ARMOUR_CHAIN, 10},      // armour 1
        {GOODS_RAM, 1},                // one ram, however many men
        {GOODS_ARMOUR_PLATE, 4},       // type 5 carries no weapon, but its armour
        {GOODS_SHIELD_TARGE, 0},       // an empty slot gives nothing back
    };
    for (const Goods& g : back) EXPECT_EQ(*loc_StockField(mHome, g.goods), g.amount) << g.goods;
    EXPECT_EQ(mHome->population, people + 14.0f);  // the ram's crew are not people
    EXPECT_EQ(mHome->jobs[JOB_IDLE], idle + 14);
    EXPECT_EQ(leader->army, nullptr);
    EXPECT_EQ(mHome->armyCount, 0);
    EXPECT_EQ(clan_ArmyList(1)->Count(), 0);
}

TEST_F(Armies, AGoingLocationsFieldArmyMovesToItsClansNextAndARaidOnItGoesHome) {
    army* field = Army(mHome);
    field->x = 6.0f;
    army* raid = Army(mFoe);
    army_OrderToLocation(raid, mHome, ARMY_RAID);
    ASSERT_EQ(raid->targetLocation, mHome);
    raid->x = 12.0f;  // on its way
    army* onTheCell = Army(mHome);
    Forget(onTheCell);  // left to whoever deletes the location
    Forget(mHome);
    loc_MakeCurrent(mFoe);
    delete mHome;
    EXPECT_EQ(field->home, mAlly);
    EXPECT_EQ(OwnArmies(mAlly), (std::vector<army*>{field}));
    EXPECT_EQ(raid->order, ARMY_RETURNING);
    EXPECT_EQ(raid->targetLocation, mFoe);
    EXPECT_NE(raid->route, nullptr);
    // The armies it still held are not walked again.
    for (army* a : OwnArmies(mAlly)) EXPECT_NE(a, onTheCell);
    // A clan without another location loses the field army with it.
    army* lost = Army(mFoe);
    lost->x = 5.0f;
    Forget(lost);
    Forget(raid);
    Forget(mFoe);
    const int listed = clan_ArmyList(2)->Count();
    delete mFoe;
    EXPECT_EQ(clan_ArmyList(2)->Count(), listed - 2);
}

TEST_F(Armies, GarrisonCountsCountEachArmyOnce) {
    Army(mHome, {5});
    Army(mHome, {7});
    Army(mHome, {11});
    army* away = Army(mHome, {13});
    away->x = 9.0f;
    army* idle = Army(mHome, {17});
    idle->order = ARMY_IDLE;
    army* visitor = Army(mAlly, {19});
    mHome->armiesPresent.Add(visitor);
    EXPECT_EQ(loc_CountGarrisonArmies(mHome), 4);  // a, b, c and the visitor
    EXPECT_EQ(loc_CountGarrisonTroops(mHome), 5 + 7 + 11 + 19);
    EXPECT_EQ(loc_CountTroopsAtHome(mHome), 5 + 7 + 11 + 17);
}

TEST_F(Armies, ACompletedStrongholdBringsASiegeOrderOrTheQuestion) {
    loc_eco* third = Town("Third", 3, 22);
    army* mine = Army(mHome);
    army* theirs = Army(third);
    army_OrderToLocation(mine, mFoe, ARMY_ATTACK);
    army_OrderToLocation(theirs, mFoe, ARMY_ATTACK);
    ASSERT_EQ(mine->order, ARMY_ATTACK);
    loc_building* wall = Stronghold(mFoe);

    // The player is asked, with the army as the page's data.
    loc_MakeCurrent(mHome);
    const int pages = gEventQueue.count;
    loc_OrderSiegesOnCompletion(wall);
    ASSERT_EQ(gEventQueue.count, pages + 1);
    const event_type& page = gEventPages[pages];
    EXPECT_EQ(page.callback, loc_SiegeQuestionCallback);
    EXPECT_EQ(page.data, mine);
    EXPECT_STREQ(page.text, "A stronghold stands before our army. Lay siege?");
    EXPECT_EQ(mine->order, ARMY_ATTACK);
    gBattleList.busy = 1;  // the question held the battles
    EXPECT_EQ(loc_SiegeQuestionCallback(0, mine), 1);
    EXPECT_EQ(mine->order, ARMY_SIEGE);
    EXPECT_EQ(mine->siegeLocation, mFoe);
    EXPECT_EQ(mine->targetX, wall->mapX);
    EXPECT_EQ(gBattleList.busy, 0);
    // "No" calls it home.
    mine->x = 6.0f;
    EXPECT_EQ(loc_SiegeQuestionCallback(1, mine), 1);
    EXPECT_EQ(mine->order, ARMY_RETURNING);

    // A computer clan's army lays siege at once (its ring walked while the
    // player is still clan 1).
    loc_MakeCurrent(third);
    gStrat.currentClan = 1;
    loc_OrderSiegesOnCompletion(wall);
    EXPECT_EQ(gEventQueue.count, pages + 1);
    EXPECT_EQ(theirs->order, ARMY_SIEGE);
    EXPECT_EQ(theirs->siegeLocation, mFoe);
    EXPECT_NE(theirs->route, nullptr);
}

TEST_F(Armies, SettlingAtHomeTakesAFreeLeaderAndAGuardGivesHisUp) {
    leader_AssignToLocation(mHome, 4, 10);
    leader_AssignToLocation(mHome, 5, 10);
    army* a = Army(mHome);
    a->order = ARMY_IDLE;
    leader_Get(4)->army = a;  // already leading: not free
    a->leader = 0;
    loc_SettleArmiesAtHome(mHome);
    EXPECT_EQ(a->leader, 6);
    EXPECT_EQ(leader_Get(5)->army, a);
    a->order = ARMY_AT_HOME;
    loc_SettleArmiesAtHome(mHome);
    EXPECT_EQ(a->leader, 0);
    EXPECT_EQ(leader_Get(5)->army, nullptr);
}

TEST_F(Armies, ATerritoryChangingHandsTakesItsLocationsAndTellsThePlayer) {
    StartNews();
    ASSERT_EQ(territory_Get(1)->owner, 1);
    territory_ChangeOwner(2, 1);
    EXPECT_EQ(territory_Get(1)->owner, 2);
    EXPECT_EQ(clan_Get(1)->territoryCount, 0);
    EXPECT_EQ(clan_Get(2)->territoryCount, 2);
    EXPECT_EQ(clan_Get(2)->territories->prev, &gClanTable->nodes[0]);  // joined at the tail
    for (loc_eco* l : {mHome, mFoe, mAlly}) EXPECT_EQ(l->clan, 2) << l->name;
    // The locations left the player's list with their clan: his last one
    // gone, that page follows the territory's.
    ASSERT_GE(news_Log->count, 1);
    bool lost = false;
    for (int i = 0; i < news_Log->count; ++i) lost = lost || std::string(news_Log->GetText(i)) == "We lost Clan1.";
    EXPECT_TRUE(lost);
    EXPECT_EQ(clan_LocationList(1)->Count(), 0);
}

TEST(EquipmentTables, OffenceRowsAndTheCodesThatHaveNone) {
    EXPECT_EQ(weapon_OffenceTable(0), nullptr);
    EXPECT_EQ(weapon_OffenceTable(1)[4], 4.0f / 3.0f);
    EXPECT_EQ(weapon_OffenceTable(4)[11], 2.0f);
    EXPECT_EQ(weapon_OffenceTable(17)[0], 1.0f);
    EXPECT_EQ(weapon_OffenceTable(16)[1], 0.5f);
    ScopedFatalCatch fatal;
    for (int code : {18, -1}) {
        try {
            weapon_OffenceTable(code);
            ADD_FAILURE() << code;
        } catch (const FatalErrorCaught& e) {
            EXPECT_EQ(e.text, "Unknown offence code");
        }
    }
    // Each item that makes a troop type is that type's weapon, but for item 2
    // whose men carry weapon 3 as type 8 does.
    for (int item = 0; item < 15; ++item) {
        const int type = kItemTroopType[item];
        ASSERT_GE(type, 0);
        EXPECT_EQ(equip_TroopWeapon(type), item == 2 ? 3 : item) << item;
    }
}

}  // namespace
