// A computer clan's raids: which armies go (small, without engines, not
// marching, led), where, what the player reads, and the next day's raid.
#include <string>

#include "strategy/sim/calendar.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/leader.h"
#include "strategy/sim/news.h"
#include "strategy/sim/raid.h"
#include "strategy/sim/rm_campaign_random.h"
#include "strategy/sim/tests/rm_event_fixture.h"

namespace {

// Builds a world in which clan 2 can raid only clan 6, then drives CRaid three ways: fired from
// gEventList, called directly through PickTarget, and fired day after day for a clan without
// armies. The results are read from the armies' orders and targets, the news log and what the
// queue still holds. Events go in while the clock is behind them, and the clock is then moved up
// to or past their time.
constexpr int kRaider = 2;

class Raids : public RmEventWorld {
protected:
    void SetUp() override {
        RmEventWorld::SetUp();
        mHome = Town("Home", kRaider, 2);
        Town("Stranger", 3, 8);
        // Clan 6 gets two locations so that an army already bound for the first has another to be
        // sent to.
        mFoe = Town("Foe", 6, 16);
        mFoe2 = Town("Foe2", 6, 20);
        // Friendly toward all but clan 6 (always raided, whatever the
        // dice) and clan 3, not met.
        for (int b = CLAN_FIRST; b <= CLAN_LAST; ++b) SetRelation(kRaider, b, 1.0f);
        // These two come after the loop, which would otherwise set them back to 1.0.
        SetRelation(kRaider, 3, RELATION_UNMET);
        SetRelation(kRaider, 6, -1.0f);
    }

    loc_eco* mHome = nullptr;
    loc_eco* mFoe = nullptr;
    loc_eco* mFoe2 = nullptr;
};

TEST_F(Raids, OnlySmallIdleLedArmiesWithoutEnginesRaid) {
    struct Case {
        const char* what;
        int men;
        int engines;
        uint8_t moving;
        bool raids;
    } cases[] = {
        {"nine men", 9, 0, 0, true},   {"one man", 1, 0, 0, true},   {"ten men", 10, 0, 0, false},
        {"an engine", 5, 1, 0, false}, {"marching", 5, 0, 1, false}, {"no one", 0, 0, 0, false},
    };
    std::vector<army*> armies;
    for (const Case& c : cases) {
        army* a = Army(mHome, {c.men});
        if (c.engines) {
            // Five men and one engine make six even when counted together, still fewer than ten,
            // so only the engine can keep this army at home.
            army_SetMen(a, 1, c.engines);
            army_SetTroopType(a, 1, ARMY_ENGINE_FIRST);
        }
        a->moving = c.moving;
        a->leader = 1;
        armies.push_back(a);
    }
    // From state 0 the generator's first draw is 12345, which the expected time of the next raid
    // relies on.
    rm_SetCampaignRandomState(0);
    gEventList.Insert(new CRaid(86400.0f, kRaider));
    gCalendar.gameSeconds = 86400;
    gEventList.FireDue();
    int raided = 0;
    for (size_t i = 0; i < armies.size(); ++i) {
        const Case& c = cases[i];
        if (c.raids) {
            ++raided;
            EXPECT_EQ(armies[i]->order, ARMY_RAID) << c.what;
            EXPECT_EQ(armies[i]->targetLocation, mFoe) << c.what;
            EXPECT_EQ(armies[i]->relation, -1.0f) << c.what;
        } else {
            EXPECT_NE(armies[i]->order, ARMY_RAID) << c.what;
            if (!c.moving) {
                EXPECT_EQ(armies[i]->targetLocation, nullptr) << c.what;
            }
        }
    }
    ASSERT_EQ(news_Log->count, raided);
    EXPECT_STREQ(news_Log->GetText(0), "The Clan2 march on the Clan6.");
    // The next raid: the same clan, 10 to 100 seconds on, so the next day.
    ASSERT_EQ(gEventList.Count(), 1);
    const CRMEvent* next = gEventList.head;
    EXPECT_NE(dynamic_cast<const CRaid*>(next), nullptr);
    EXPECT_EQ(next->clan, kRaider);
    EXPECT_EQ(next->GetPriority(), 2);
    // 90 * 12345 / 2147483647 is about 0.0005, which gives 86410.0005; the 0.01 allows for a
    // float's steps of 1/128 second at this size.
    EXPECT_NEAR(double(next->time), 86400.0 + 10.0 + 90.0 * 12345.0 / 2147483647.0, 0.01);
}

TEST_F(Raids, ATargetAlreadyMarchedOnIsPassedForTheFoesNextLocation) {
    army* a = Army(mHome, {4});
    a->leader = 1;
    a->targetLocation = mFoe;
    CRaid raid(0.0f, kRaider);
    ASSERT_TRUE(raid.PickTarget(a));
    EXPECT_EQ(a->targetLocation, mFoe2);
    // Nobody disliked: no order, no page.
    SetRelation(kRaider, 6, 1.0f);
    army* b = Army(mHome, {4});
    b->leader = 1;
    const int news = news_Log->count;
    EXPECT_FALSE(raid.PickTarget(b));
    EXPECT_EQ(b->targetLocation, nullptr);
    EXPECT_EQ(news_Log->count, news);
}

TEST_F(Raids, AClansRaidsGoWithItAndEachFiringLeavesOnePending) {
    gEventList.Insert(new CRaid(500.0f, kRaider));
    gEventList.Insert(new CRaid(600.0f, 4));
    gEventList.RemoveClan(kRaider);
    ASSERT_EQ(gEventList.Count(), 1);
    EXPECT_EQ(gEventList.head->clan, 4);
    for (int day = 1; day <= 3; ++day) {
        gCalendar.gameSeconds = uint32_t(day) * 86400;
        gEventList.FireDue();
        ASSERT_EQ(gEventList.Count(), 1);
        EXPECT_EQ(gEventList.head->clan, 4);
        // On day 1 the raid set for 600 fires at 86400, so its successor has to lie past 86400,
        // not merely past 600, or it would already be due.
        EXPECT_GT(double(gEventList.head->time), double(gCalendar.gameSeconds));
    }
}

}  // namespace
