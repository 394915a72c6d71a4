// Encounters in a territory: the gates, the reach, the armies passed over
// and the first that meets; a hostile meeting opens a field battle or a
// caravan ambush, a friendly one only marks the time.
#include <gtest/gtest.h>

#include <vector>

#include "ai/runtime/ai_object.h"
#include "kernel/random.h"
#include "strategy/sim/battle_list.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/encounters.h"
#include "strategy/sim/territory.h"
#include "strategy/sim/tests/army_fixture.h"

namespace {

constexpr int kPlayer = 5;
// Large enough that a stamp of 0 lies 10,000,000 seconds back, past either gate, and that
// subtracting a four-day gate from it neither wraps the unsigned value nor overflows the int32_t
// stamp.
constexpr uint32_t kNow = 10000000;

// Three rival towns share one world: the player's clan 5, clan 2 and clan 3. Each test puts
// waiting armies into territory 1, then hands a mover or caravan to the check directly, so the
// mover itself is never added to that list.
class Encounters : public ArmyWorld {
protected:
    void SetUp() override {
        ArmyWorld::SetUp();
        mHome = Town("Home", kPlayer, 2);
        mFoe = Town("Foe", 2, 14);
        mThird = Town("Third", 3, 20);
        gStrat.currentClan = kPlayer;
        gCalendar.gameSeconds = kNow;
        gNoAmbush = 0;
        rand_Seed(gGameRandomState, 1);
        // The pair is directional: the first clan is the one holding the opinion. The tests rely
        // on clan 3's view of clan 2 staying at 0.
        SetRelation(2, 3, -0.5f);  // clan 2 dislikes clan 3
    }
    // Both are globals that outlive the fixture, so they are reset here to keep battles and the
    // ambush switch out of later tests.
    ~Encounters() override {
        gBattleList.DeleteAll();
        gNoAmbush = 0;
    }
    // An army standing at (x, 5) in the territory's list.
    army* Standing(loc_eco* home, float x, uint8_t order = ARMY_PATROLLING) {
        // Insertion order matters to callers: of two eligible armies, the one added earlier is
        // expected to be met.
        army* a = Army(home, {10});
        a->x = x;
        a->y = 5.0f;
        a->order = order;
        territory_Get(1)->armies.Add(a);
        return a;
    }
    static territory_record* Territory() { return territory_Get(1); }

    loc_eco* mHome = nullptr;
    loc_eco* mFoe = nullptr;
    loc_eco* mThird = nullptr;
};

TEST_F(Encounters, AMarchingArmyMeetsTheFirstFreeForeignArmyInReachAfterItsGate) {
    army* mover = Army(mThird, {8});
    mover->x = 10.4f;  // cell 10
    mover->y = 5.0f;
    mover->order = ARMY_ATTACK;
    // Passed over in turn: its own clan, out of reach (d2 = 25), already
    // engaged elsewhere.
    Standing(mThird, 10.0f);
    Standing(mFoe, 15.0f);
    army* engaged = Standing(mFoe, 10.0f);
    // Any non-null encounter marks an army as busy. Without this it would be met before the
    // intended one, being earlier in the list and in reach.
    engaged->encounter = mFoe;
    army* first = Standing(mFoe, 10.9f);
    army* second = Standing(mFoe, 10.0f);

    // Within its gate nothing is looked at.
    mover->encounterTime = int32_t(kNow - 345599);
    EXPECT_EQ(territory_CheckArmyEncounter(1, mover), 0);
    EXPECT_TRUE(gBattleList.IsEmpty());

    // The gate is inclusive: 345,599 seconds elapsed is refused above, while exactly 345,600 (four
    // days) passes.
    mover->encounterTime = int32_t(kNow - 345600);
    EXPECT_EQ(territory_CheckArmyEncounter(1, mover), 1);
    EXPECT_EQ(mover->encounterTime, int32_t(kNow));
    ASSERT_EQ(gBattleList.Count(), 1);
    const CBattle* b = gBattleList.GetHead();
    // The standing army becomes the attacker and the marching one the defender, so the battle
    // takes its mission from the standing army's patrol, not from the mover's attack order.
    EXPECT_EQ(Listed(b->attackers), std::vector<army*>{first});
    EXPECT_EQ(Listed(b->defenders), std::vector<army*>{mover});
    EXPECT_EQ(b->attackers.sideCode, BATTLE_SIDE_FIELD);
    EXPECT_EQ(b->mission, ARMY_PATROLLING);
    EXPECT_EQ(b->x, 10);
    EXPECT_EQ(b->y, 5);
    EXPECT_EQ(b->location, nullptr);
    EXPECT_EQ(first->encounter, mover);
    EXPECT_EQ(second->encounter, nullptr);
    // No territory, no mover: nothing.
    EXPECT_EQ(territory_CheckArmyEncounter(0, mover), 0);
    EXPECT_EQ(territory_CheckArmyEncounter(1, nullptr), 0);
}

TEST_F(Encounters, AFriendlyMeetingMarksTheTimeButOnlyThePlayerOrAFoeEngages) {
    // The standing army's view of the mover decides, which is why swapping clans 2 and 3 between
    // the first two rows changes the result.
    struct Case {
        const char* what;
        loc_eco* standingHome;
        loc_eco* moverHome;
        bool battle;
    } cases[] = {
        {"neutral computer clans", mThird, mFoe, false},  // clan 3 toward clan 2: 0
        {"a clan that dislikes the mover", mFoe, mThird, true},
        {"the player's army, whoever passes", mHome, mFoe, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gBattleList.DeleteAll();
        army* standing = Standing(c.standingHome, 7.0f);
        army* mover = Army(c.moverHome, {8});
        mover->x = 7.0f;
        mover->y = 5.0f;
        mover->encounterTime = 0;
        EXPECT_EQ(territory_CheckArmyEncounter(1, mover), 1);
        EXPECT_EQ(mover->encounterTime, int32_t(kNow));
        EXPECT_EQ(gBattleList.Count(), c.battle ? 1 : 0);
        EXPECT_EQ(standing->encounter, c.battle ? mover : nullptr);
        // Left in the list, this army would stand ahead of the next case's and could be met in its
        // place.
        Territory()->armies.Remove(standing);
        standing->encounter = nullptr;
    }
}

TEST_F(Encounters, ACaravanIsAmbushedAfterItsGateWithinReachUnlessAmbushesAreOff) {
    caravan* c = Keep(caravan_Send(mThird, mFoe, Line(GOODS_HARVEST, 5, 10), 1.0f, 1));
    ASSERT_NE(c, nullptr);
    c->x = 9.0f;
    c->y = 5.0f;
    Standing(mThird, 9.0f);             // the caravan's own clan
    Standing(mFoe, 13.0f);              // d2 = 16: out of reach
    army* friendly = Standing(mHome, 9.0f, ARMY_AT_HOME);
    friendly->encounter = c;            // busy with something else
    army* ambusher = Standing(mFoe, 9.0f);

    struct Gate {
        const char* what;
        uint8_t noAmbush;
        uint32_t stamp;
        int met;
    } gates[] = {
        {"ambushes off", 1, 0, 0},
        {"within two days", 0, kNow - 172799, 0},
        {"two days on", 0, kNow - 172800, 1},
    };
    // The rows run against the same caravan and armies, so the refused ones must leave no trace:
    // the single battle counted afterwards belongs to the last row.
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.what);
        gNoAmbush = g.noAmbush;
        c->timeStamp = g.stamp;
        EXPECT_EQ(territory_CheckCaravanEncounter(1, c), g.met);
    }
    EXPECT_EQ(c->timeStamp, kNow);
    EXPECT_EQ(ambusher->encounter, c);
    ASSERT_EQ(gBattleList.Count(), 1);
    const CBattle* b = gBattleList.GetHead();
    EXPECT_EQ(Listed(b->attackers), std::vector<army*>{ambusher});
    EXPECT_EQ(b->attackers.sideCode, BATTLE_SIDE_CARAVAN);
    EXPECT_EQ(b->x, 9);
    ASSERT_NE(b->caravans.head, nullptr);
    EXPECT_EQ(b->caravans.head->caravanRecord, c);
    EXPECT_EQ(b->defenders.ClanAt(0), 3);
    // Clan 3 toward clan 2 is neutral: met, but the caravan goes on.
    gBattleList.DeleteAll();
    ambusher->encounter = nullptr;
    // The ambusher stands on the caravan's spot and would otherwise be considered before the new
    // army.
    Territory()->armies.Remove(ambusher);
    SetRelation(2, 3, 0.0f);
    army* neutral = Standing(mFoe, 9.0f);
    c->timeStamp = 0;
    EXPECT_EQ(territory_CheckCaravanEncounter(1, c), 1);
    // Unlike an army's neutral meeting, a caravan's returns 1 yet leaves the stamp untouched, so
    // its gate stays open.
    EXPECT_EQ(c->timeStamp, 0u);
    EXPECT_EQ(neutral->encounter, nullptr);
    EXPECT_TRUE(gBattleList.IsEmpty());
    friendly->encounter = nullptr;
}

}  // namespace
