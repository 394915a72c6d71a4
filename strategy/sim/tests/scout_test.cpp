// The scouts: the walk to the first unseen territory, exploring for its
// size, the walk home and the report (revealing for the player, a meeting
// for every clan), the four safe days after a sending, a computer clan's
// decision, a change of owner and the relocation of every pointer.
#include <gtest/gtest.h>

#include "ai/runtime/ai_object.h"
#include "kernel/kernel.h"
#include "kernel/random.h"
#include "strategy/sim/agent_common.h"
#include "strategy/sim/route.h"
#include "strategy/sim/sim_state.h"
#include "strategy/sim/tests/agent_fixture.h"

namespace {

class Scouts : public AgentWorld {
protected:
    // A scout of the home's clan sent to the point and listed.
    CScout* Send(loc_eco* home, float x, float y) {
        CScout* s = new CScout(home->clan, home);
        {
            const CKernelPin pin(s);
            s->SendTo(x, y);
        }
        Data(home->clan)->AddScout(s);
        return s;
    }
    // Days of the clan's scouts until its list is empty; the days that
    // found the scout exploring.
    int RunUntilHome(int clan, int* exploringDays, int most = 30) {
        for (int d = 1; d <= most; ++d) {
            NextDay();
            CScout::DailyStep(&Data(clan)->scouts);
            if (!Data(clan)->scouts.head) return d;
            if (Data(clan)->scouts.head->state == SCOUT_EXPLORING) ++*exploringDays;
        }
        return -1;
    }
};

// A computer clan's scout walks 16 points a day, stops in the first
// territory its clan has not seen, explores it for a day per 200 pixels,
// walks home and is counted back in; its report meets the territory's
// owner and sets no seen flag.
TEST_F(Scouts, AComputerScoutExploresTheFirstUnseenTerritoryComesHomeAndMeetsItsOwner) {
    loc_eco* home = Town("Home", 5, 2);
    gStrat.currentClan = 9;
    territory_Get(1)->seenBy[5] = 1;
    territory_Get(2)->pixelCount = 450;  // two days
    SetRelation(5, 2, RELATION_UNMET);
    home->agentLevel[SCOUT_AGENT_KIND] = 1;
    CScout* s = Send(home, 22.0f, 5.0f);
    ASSERT_EQ(s->state, SCOUT_TRAVELLING);
    ASSERT_NE(s->route, nullptr);
    EXPECT_EQ(s->lastEncounter, int32_t(rm_Now()));

    NextDay();
    CScout::DailyStep(&Data(5)->scouts);
    EXPECT_EQ(s->step, 16);
    EXPECT_EQ(s->x, float(s->route->points[16].x));
    EXPECT_EQ(s->state, SCOUT_EXPLORING);  // the first cell of territory 2 lies within 16 points
    EXPECT_EQ(s->exploredTerritory, 2);
    EXPECT_EQ(s->resumeAt, rm_Now() + 2u * uint32_t(kDay));

    int exploring = 1;
    const int days = RunUntilHome(5, &exploring);
    ASSERT_GT(days, 0) << "the scout never came home";
    EXPECT_EQ(exploring, 3);  // ends once now is past resumeAt
    EXPECT_EQ(home->agentLevel[SCOUT_AGENT_KIND], 2);
    EXPECT_EQ(home->agentsReady[SCOUT_AGENT_KIND], 1);
    EXPECT_EQ(agentLevels_Changed(home), 1);
    EXPECT_EQ(Relation(5, 2), 0.0f);
    EXPECT_EQ(territory_Get(2)->seenBy[5], 0);
    EXPECT_EQ(gEventQueue.count, 0);
}

// The player's scout posts its report: the page carries it and answering
// reveals the territory; a report whose page is not queued is dropped at
// once (the sanitizer build finds a leak), and a report of territory 0
// changes nothing.
TEST_F(Scouts, ThePlayersReportRevealsOnAnswerAndAnUnqueuedOrEmptyReportChangesNothing) {
    loc_eco* home = Town("Home", 5, 2);
    gStrat.currentClan = 5;
    territory_Get(1)->seenBy[5] = 1;
    SetRelation(5, 2, RELATION_UNMET);
    Send(home, 22.0f, 5.0f);
    int exploring = 0;
    ASSERT_GT(RunUntilHome(5, &exploring), 0);
    ASSERT_EQ(gEventQueue.count, 1);
    event_type& page = gEventPages[0];
    EXPECT_EQ(std::string(page.text).rfind("Our scout from Home explored", 0), 0u) << page.text;
    EXPECT_EQ(page.callback, &CScout::OnReport);
    EXPECT_EQ(territory_Get(2)->seenBy[5], 0);  // not before the answer
    EXPECT_EQ(page.callback(0, page.data), 1);
    EXPECT_EQ(territory_Get(2)->seenBy[5], 1);
    EXPECT_EQ(Relation(5, 2), 0.0f);

    // A full queue hands back a record it never shows: the report goes.
    SetRelation(5, 2, RELATION_UNMET);
    territory_Get(2)->seenBy[5] = 0;
    for (int i = gEventQueue.count; i < EVENT_PAGE_COUNT; ++i)
        event_Post("filler", 1, 7, 3, nullptr, nullptr, 0);
    Send(home, 22.0f, 5.0f);
    ASSERT_GT(RunUntilHome(5, &exploring), 0);
    EXPECT_EQ(territory_Get(2)->seenBy[5], 0);
    EXPECT_EQ(Relation(5, 2), RELATION_UNMET);

    auto* empty = static_cast<scout_report*>(std::malloc(sizeof(scout_report)));
    *empty = scout_report{5, 0};
    EXPECT_EQ(CScout::OnReport(0, empty), 1);
    EXPECT_EQ(Relation(5, 2), RELATION_UNMET);
}

// A scout whose path crosses only seen land explores the territory at its
// target point, whatever its clan has seen of it.
TEST_F(Scouts, AScoutOverSeenLandExploresAtItsTarget) {
    loc_eco* home = Town("Home", 5, 2);
    territory_Get(1)->seenBy[5] = 1;
    territory_Get(2)->seenBy[5] = 1;
    CScout* s = Send(home, 22.0f, 5.0f);
    NextDay();
    CScout::DailyStep(&Data(5)->scouts);
    EXPECT_EQ(s->state, SCOUT_TRAVELLING);
    NextDay();
    CScout::DailyStep(&Data(5)->scouts);
    EXPECT_EQ(s->state, SCOUT_EXPLORING);
    EXPECT_EQ(s->x, 22.0f);
    EXPECT_EQ(s->exploredTerritory, 2);
    EXPECT_EQ(s->route, nullptr);
}

// An army of another clan catches a scout only from the fourth day after
// the sending, within five pixels, while the scout's clan has not seen the
// territory; the player's army asks what to do, and answer 0 puts the
// scout to death, lowering its clan's relation toward the catcher by 30%.
TEST_F(Scouts, ArmiesCatchScoutsOnlyAfterFourDaysInUnseenLandAndThePlayerDecidesTheirFate) {
    loc_eco* home = Town("Home", 5, 2);
    loc_eco* camp = Town("Camp", 3, 20);
    gStrat.currentClan = 3;
    army* a = Army(camp);
    a->x = 18.0f;
    territory_Get(2)->armies.Add(a);
    SetRelation(5, 3, 0.5f);
    rand_Seed(gGameRandomState, 7);
    CScout* s = Send(home, 22.0f, 5.0f);
    s->x = 16.0f;  // four pixels from the army: d2 16
    s->y = 5.0f;

    gCalendar.gameSeconds += uint32_t(ENCOUNTER_GATE_SECONDS) - 1;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(territory_CheckScoutEncounter(2, s), 0);
    ++gCalendar.gameSeconds;
    territory_Get(2)->seenBy[5] = 1;
    for (int i = 0; i < 200; ++i) ASSERT_EQ(territory_CheckScoutEncounter(2, s), 0);
    territory_Get(2)->seenBy[5] = 0;
    int tries = 0;
    while (!territory_CheckScoutEncounter(2, s) && ++tries < 200) {
    }
    ASSERT_LT(tries, 200);
    EXPECT_EQ(a->encounter, s);
    EXPECT_EQ(s->caughtBy, 3);
    EXPECT_EQ(s->lastEncounter, int32_t(rm_Now()));
    // A partner engaged: no second catch by this army.
    EXPECT_EQ(territory_CheckScoutEncounter(2, s), 0);
    ASSERT_EQ(gEventQueue.count, 1);
    EXPECT_EQ(PageText(0), "Our army from Camp caught a scout of Clan5.");
    EXPECT_EQ(gEventPages[0].kind, SCOUT_CAUGHT_KIND);

    // Any answer but 0 lets it go on; the army is free again.
    EXPECT_EQ(CScout::OnCaughtAnswer(1, a), 1);
    EXPECT_EQ(a->encounter, nullptr);
    EXPECT_EQ(ScoutsOf(5).size(), 1u);
    a->encounter = s;
    EXPECT_EQ(CScout::OnCaughtAnswer(0, a), 1);
    EXPECT_EQ(a->encounter, nullptr);
    EXPECT_TRUE(ScoutsOf(5).empty());
    EXPECT_FLOAT_EQ(Relation(5, 3), 0.35f);
}

// The decision scans the 68 records from a random start, sending one scout
// per unseen territory while the location has ready scouts; with every
// territory seen it sends nothing.
TEST_F(Scouts, TheDecisionSendsReadyScoutsToUnseenTerritoriesOnly) {
    loc_eco* home = Town("Home", 5, 2);
    home->agentsReady[SCOUT_AGENT_KIND] = 3;
    territory_Get(1)->seenBy[5] = 1;
    territory_Get(2)->seenBy[5] = 1;
    CScout::Decide(home);
    EXPECT_TRUE(ScoutsOf(5).empty());
    EXPECT_EQ(home->agentsReady[SCOUT_AGENT_KIND], 3);

    territory_Get(2)->seenBy[5] = 0;
    CScout::Decide(home);
    ASSERT_EQ(ScoutsOf(5).size(), 1u);
    EXPECT_EQ(home->agentsReady[SCOUT_AGENT_KIND], 2);
    EXPECT_EQ(ScoutsOf(5)[0]->targetX, 20.0f);
    EXPECT_EQ(ScoutsOf(5)[0]->state, SCOUT_TRAVELLING);
}

// Taking a territory moves the loser's scouts homed in it to the taker:
// out of one list, into the other, stopped and walking home.
TEST_F(Scouts, TakingATerritoryHandsTheScoutsHomedThereToTheTaker) {
    territory_ChangeOwner(5, 2);
    loc_eco* home = Town("Home", 5, 20);
    Town("Other", 6, 2);
    gStrat.currentClan = 9;
    CScout* away = Send(home, 2.0f, 5.0f);
    away->x = 10.0f;
    CScout* atHome = new CScout(5, home);
    Data(5)->AddScout(atHome);
    // The hand-over allocates: the scouts the test looks at stay put.
    const CKernelPin pins[] = {CKernelPin(away), CKernelPin(atHome)};
    Data(6)->TakeTerritory(2);
    EXPECT_TRUE(ScoutsOf(5).empty());
    ASSERT_EQ(ScoutsOf(6).size(), 2u);
    EXPECT_EQ(away->clan, 6);
    EXPECT_EQ(away->state, SCOUT_TRAVELLING);
    EXPECT_EQ(away->targetX, 20.0f);
    EXPECT_EQ(atHome->state, SCOUT_AT_REST);
    EXPECT_EQ(atHome->route, nullptr);
}

// A move of the heap carries every pointer a scout and a spy hold.
TEST_F(Scouts, RelocationMovesEveryPointerOfScoutsAndSpies) {
    alignas(8) static uint8_t window[64];
    auto at = [](int i) { return reinterpret_cast<void*>(window + 8 * i); };
    const KernelRelocation r{reinterpret_cast<uintptr_t>(window), reinterpret_cast<uintptr_t>(window + 64), 8};
    CScout scout(5, nullptr);
    scout.home = static_cast<loc_eco*>(at(1));
    scout.route = static_cast<route_path*>(at(2));
    scout.next = static_cast<CScout*>(at(3));
    scout.prev = static_cast<CScout*>(at(4));
    scout.Relocate(r);
    EXPECT_EQ(static_cast<void*>(scout.home), at(2));
    EXPECT_EQ(static_cast<void*>(scout.route), at(3));
    EXPECT_EQ(static_cast<void*>(scout.next), at(4));
    EXPECT_EQ(static_cast<void*>(scout.prev), at(5));
    scout.route = nullptr;
    scout.next = scout.prev = nullptr;
    scout.home = nullptr;

    CSpy spy(5, nullptr);
    spy.placement = static_cast<loc_eco*>(at(1));
    spy.home = static_cast<loc_eco*>(at(2));
    spy.destination = static_cast<loc_eco*>(at(3));
    spy.route = static_cast<route_path*>(at(4));
    spy.next = static_cast<CSpy*>(at(5));
    spy.prev = static_cast<CSpy*>(at(6));
    spy.Relocate(r);
    EXPECT_EQ(static_cast<void*>(spy.placement), at(2));
    EXPECT_EQ(static_cast<void*>(spy.home), at(3));
    EXPECT_EQ(static_cast<void*>(spy.destination), at(4));
    EXPECT_EQ(static_cast<void*>(spy.route), at(5));
    EXPECT_EQ(static_cast<void*>(spy.next), at(6));
    EXPECT_EQ(static_cast<void*>(spy.prev), at(7));
    spy.route = nullptr;
    spy.next = spy.prev = nullptr;
}

}  // namespace
