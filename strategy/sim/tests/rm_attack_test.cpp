// A computer clan's attack: which clan and location each idle, led army
// marches on, what the player reads of it, which armies stay, and the next
// attack.
#include <string>

#include "strategy/sim/calendar.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/news.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/tests/rm_event_fixture.h"

namespace {

constexpr int kAttacker = 2;

class Attacks : public RmEventWorld {
protected:
    void SetUp() override {
        RmEventWorld::SetUp();
        mHome = Town("Home", kAttacker, 2);
        // The attacker's own second location, an unmet clan's, a friend's,
        // the location the army already marches on and, last in clan order,
        // two of a foe.
        Town("Kin", kAttacker, 4);
        Town("Stranger", 3, 8);
        Town("Friend", 4, 10);
        mHeld = Town("Held", 5, 12);
        mFirst = Town("FoeFirst", 6, 16);
        Town("FoeSecond", 6, 20);
        // Friendly toward everyone (never attacked, whatever the dice) but
        // for these: itself hostile, clan 3 unmet, clans 5 and 6 hostile
        // (always attacked, whatever the dice).
        for (int b = CLAN_FIRST; b <= CLAN_LAST; ++b) SetRelation(kAttacker, b, 1.0f);
        SetRelation(kAttacker, kAttacker, -1.0f);
        SetRelation(kAttacker, 3, RELATION_UNMET);
        SetRelation(kAttacker, 5, -1.0f);
        SetRelation(kAttacker, 6, -1.0f);
    }
    army* LedArmy() {
        army* a = Army(mHome);
        a->leader = 1;
        return a;
    }

    loc_eco* mHome = nullptr;
    loc_eco* mHeld = nullptr;
    loc_eco* mFirst = nullptr;
};

TEST_F(Attacks, LaunchPassesOverItsOwnClanUnmetClansFriendsAndItsCurrentTarget) {
    army* a = LedArmy();
    a->targetLocation = mHeld;  // clan 5's only location
    CAttack attack(kAttacker, 0.0f);
    ASSERT_TRUE(attack.Launch(a));
    EXPECT_EQ(a->order, ARMY_ATTACK);
    EXPECT_EQ(a->targetLocation, mFirst);
    EXPECT_EQ(a->relation, -1.0f);
    EXPECT_EQ(a->moving, 1);
    ASSERT_NE(a->route, nullptr);
    // The player reads it in the news; the page filter keeps it off the
    // screen.
    ASSERT_EQ(news_Log->count, 1);
    EXPECT_STREQ(news_Log->GetText(0), "The Clan2 march on the Clan6.");
    EXPECT_EQ(gEventQueue.count, 0);
}

TEST_F(Attacks, AClanWithoutAnotherLocationStopsNothingAndNoFoeLeavesTheArmyBe) {
    army* a = LedArmy();
    CAttack attack(kAttacker, 0.0f);
    // Clan 5 is first in clan order and hostile: its one location is taken.
    ASSERT_TRUE(attack.Launch(a));
    EXPECT_EQ(a->targetLocation, mHeld);
    // Now that it is the target, the next launch goes on to clan 6.
    ASSERT_TRUE(attack.Launch(a));
    EXPECT_EQ(a->targetLocation, mFirst);

    // No hostile clan at all: no order, no page.
    army* b = LedArmy();
    SetRelation(kAttacker, 5, 1.0f);
    SetRelation(kAttacker, 6, 1.0f);
    const int news = news_Log->count;
    EXPECT_FALSE(attack.Launch(b));
    EXPECT_EQ(b->order, ARMY_AT_HOME);
    EXPECT_EQ(b->targetLocation, nullptr);
    EXPECT_EQ(news_Log->count, news);
}

TEST_F(Attacks, FiringSendsOnlyIdleLedArmiesAndSchedulesTheNextAttack) {
    army* led = LedArmy();
    army* marching = LedArmy();
    marching->moving = 1;
    army* leaderless = Army(mHome);  // the home has no free leader to give
    army* other = Army(mFirst);      // another clan's army
    other->leader = 1;
    rm_SetCampaignRandomState(0);
    gEventList.Insert(new CAttack(kAttacker, 86400.0f));
    gCalendar.gameSeconds = 86400;
    gEventList.FireDue();

    EXPECT_EQ(led->order, ARMY_ATTACK);
    EXPECT_EQ(led->targetLocation, mHeld);
    EXPECT_EQ(marching->order, ARMY_AT_HOME);
    EXPECT_EQ(marching->targetLocation, nullptr);
    EXPECT_EQ(leaderless->order, ARMY_AT_HOME);
    EXPECT_EQ(leaderless->leader, 0);
    EXPECT_EQ(other->order, ARMY_AT_HOME);
    // The one successor, 10 days and the generator's first draw from 0 of
    // the 90 days more on.
    ASSERT_EQ(gEventList.Count(), 1);
    EXPECT_EQ(gEventList.head->clan, kAttacker);
    EXPECT_NEAR(double(gEventList.head->time), 86400.0 * 11 + 7776000.0 * 12345.0 / 2147483647.0, 0.1);
}

}  // namespace
