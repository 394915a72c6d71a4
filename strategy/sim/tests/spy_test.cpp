// The spies: the walk, placement abroad or counting in at home, discovery,
// the list's questions and clean-ups, and a computer clan's decision.
#include <gtest/gtest.h>

#include "kernel/crand.h"
#include "strategy/sim/agent_common.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/tests/agent_fixture.h"

namespace {

class Spies : public AgentWorld {
protected:
    CSpy* Send(loc_eco* home, loc_eco* target) {
        CSpy* s = new CSpy(home->clan, home);
        {
            const CKernelPin pin(s);
            EXPECT_EQ(s->SendTo(target), 1);
        }
        Data(home->clan)->AddSpy(s);
        return s;
    }
    void Days(int clan, int n) {
        for (int d = 0; d < n; ++d) {
            NextDay();
            CSpy::DailyStep(&Data(clan)->spies);
        }
    }
};

// A spy walking to a location of its own clan is counted into that
// location, not its home; one walking abroad is placed there, and the
// player hears of it with his relation on the page.
TEST_F(Spies, ASpyIsCountedInAtItsOwnClansLocationAndPlacedAbroad) {
    loc_eco* home = Town("Home", 5, 2);
    loc_eco* own = Town("Own", 5, 10);
    loc_eco* abroad = Town("Abroad", 6, 20);
    gStrat.currentClan = 5;
    SetRelation(5, 6, -0.4f);
    CSpy* walker = Send(home, own);
    EXPECT_EQ(walker->placement, nullptr);
    EXPECT_EQ(clan_HasSpyAt(5, home), 0);  // travelling: nowhere
    CSpy* spy = Send(home, abroad);
    Days(5, 2);
    EXPECT_EQ(SpiesOf(5), std::vector<CSpy*>{spy});
    EXPECT_EQ(own->agentLevel[SPY_AGENT_KIND], 1);
    EXPECT_EQ(own->agentsReady[SPY_AGENT_KIND], 1);
    EXPECT_EQ(home->agentsReady[SPY_AGENT_KIND], 0);
    EXPECT_EQ(spy->state, SPY_PLACED);
    EXPECT_EQ(spy->placement, abroad);
    EXPECT_EQ(spy->destination, nullptr);
    EXPECT_EQ(spy->route, nullptr);  // the player's placed spy drops its route
    EXPECT_EQ(spy->x, 20.0f);
    EXPECT_EQ(clan_HasSpyAt(5, abroad), 1);
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_EQ(PageText(0), "Our spy from Home reached Abroad.");
    EXPECT_FLOAT_EQ(gEventPages[0].value, -0.4f);
}

// Discovery: 10% a day; both relations move a fifth of the way to -1, the
// placement's spy level falls by one (never below 0), and the spy's owner
// hears of it.
TEST_F(Spies, ADiscoveredSpyMovesBothRelationsAFifthTowardHostileAndLowersTheSpyLevel) {
    loc_eco* home = Town("Home", 5, 2);
    loc_eco* abroad = Town("Abroad", 6, 20);
    gStrat.currentClan = 5;
    abroad->agentLevel[SPY_AGENT_KIND] = 1;
    SetRelation(5, 6, 0.5f);
    SetRelation(6, 5, -0.5f);
    Send(home, abroad);
    Days(5, 2);
    event_ResetQueue();
    crand_Seed(3);
    int days = 0;
    while (Data(5)->spies.head && days < 400) {
        Days(5, 1);
        ++days;
    }
    ASSERT_LT(days, 400);
    EXPECT_GT(days, 1);  // not every day
    EXPECT_FLOAT_EQ(Relation(5, 6), 0.2f);
    EXPECT_FLOAT_EQ(Relation(6, 5), -0.6f);
    EXPECT_EQ(abroad->agentLevel[SPY_AGENT_KIND], 0);
    EXPECT_EQ(agentLevels_Changed(abroad), -1);
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_EQ(PageText(0), "Our spy at Abroad was found by Clan6.");

    // A second discovery where the level is already 0 leaves it there.
    Send(home, abroad);
    Days(5, 2);
    while (Data(5)->spies.head && days < 800) {
        Days(5, 1);
        ++days;
    }
    EXPECT_EQ(abroad->agentLevel[SPY_AGENT_KIND], 0);
}

// The list's clean-ups and questions: stopping at, recalling from,
// removing with a home, rehoming with owner word 0 (deleted), the idle
// cursor, and the player spying on a clan anywhere but the current location.
TEST_F(Spies, TheListStopsRecallsRemovesAndAnswersWhereSpiesStand) {
    loc_eco* home = Town("Home", 5, 2);
    loc_eco* second = Town("Second", 5, 4);
    loc_eco* abroad = Town("Abroad", 6, 20);
    loc_eco* far = Town("Far", 6, 22);
    gStrat.currentClan = 9;
    CSpy* a = Send(home, abroad);
    CSpy* b = Send(second, far);
    CSpy* idle = new CSpy(5, home);
    Data(5)->AddSpy(idle);
    Days(5, 2);
    EXPECT_EQ(CSpy::FindIdle(&Data(5)->spies), idle);
    EXPECT_EQ(CSpy::NextIdle(idle), nullptr);

    Data(5)->StopSpiesAt(abroad);
    EXPECT_EQ(a->state, SPY_IDLE);
    EXPECT_EQ(a->placement, abroad);
    EXPECT_EQ(clan_HasSpyAt(5, abroad), 1);  // idle: counts where it stands
    EXPECT_EQ(CSpy::FindIdle(&Data(5)->spies), a);
    EXPECT_EQ(CSpy::NextIdle(a), idle);

    Data(5)->RecallSpiesFrom(far);
    EXPECT_EQ(b->state, SPY_TRAVELLING);
    EXPECT_EQ(b->destination, second);

    Data(5)->RemoveSpiesWithHome(second);
    EXPECT_EQ(SpiesOf(5), (std::vector<CSpy*>{a, idle}));
    Data(5)->RehomeSpies(home);  // owner word 0: no other home is found
    EXPECT_TRUE(SpiesOf(5).empty());
    EXPECT_EQ(Data(5)->spies.tail, nullptr);

    // The player (clan 9) spies on clan 6 at a location other than the
    // current one.
    CSpy* mine = new CSpy(9, far);
    mine->placement = far;
    Data(9)->AddSpy(mine);
    EXPECT_EQ(clan_SpiedByCurrentClan(6), 1);
    EXPECT_EQ(clan_SpiedByCurrentClan(5), 0);
    mine->placement = home;  // the current location is not looked at
    EXPECT_EQ(clan_SpiedByCurrentClan(5), 0);
    Data(9)->DeleteSpies();
    EXPECT_TRUE(SpiesOf(9).empty());
}

// The decision goes by the threat order, to locations in seen land without
// a spy, idle spies first, then new ones while the location has ready
// spies; it does nothing without either.
TEST_F(Spies, TheDecisionSendsIdleSpiesFirstToTheMostThreateningClansSeenLocations) {
    loc_eco* home = Town("Home", 5, 2);
    loc_eco* near6 = Town("Near6", 6, 20);
    loc_eco* near7 = Town("Near7", 7, 22);
    loc_eco* hidden = Town("Hidden", 8, 6);
    gStrat.currentClan = 9;
    territory_Get(2)->seenBy[5] = 1;
    territory_Get(1)->seenBy[5] = 0;  // clan 8's location stands unseen
    CClanData* d = Data(5);
    for (int k = 0; k < CLAN_DATA_ENTRIES; ++k) d->order[k] = k;
    std::swap(d->order[0], d->order[7]);  // clan 7 first, then 1 to 6
    d->DecideSpies(home);
    EXPECT_TRUE(SpiesOf(5).empty());

    CSpy* idle = new CSpy(5, home);
    d->AddSpy(idle);
    home->agentsReady[SPY_AGENT_KIND] = 2;
    d->DecideSpies(home);
    const std::vector<CSpy*> sent = SpiesOf(5);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], idle);
    EXPECT_EQ(idle->destination, near7);
    EXPECT_EQ(sent[1]->destination, near6);
    EXPECT_EQ(home->agentsReady[SPY_AGENT_KIND], 1);
    for (CSpy* s : sent) EXPECT_NE(s->destination, hidden);
}

}  // namespace
