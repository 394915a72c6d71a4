// The messengers: the journey there and back, the report and proposal
// pages, the player's answers, arrest and death, the catch by a foreign
// army, and the pointers a compaction must move.
#include <gtest/gtest.h>

#include "kernel/crand.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/route.h"
#include "strategy/sim/tests/messenger_fixture.h"

namespace {

constexpr int kPlayer = 1;

class Messengers : public MessengerWorld {
protected:
    void SetUp() override {
        MessengerWorld::SetUp();
        mHome = Town("Home", 2, 2);
        mThere = Town("There", 3, 20);
        mMine = Town("Mine", kPlayer, 11, 2);
        // The first location made is the current one, and its clan the
        // player's: the player is another.
        gStrat.currentClan = kPlayer;
    }

    loc_eco* mHome = nullptr;
    loc_eco* mThere = nullptr;
    loc_eco* mMine = nullptr;
};

TEST_F(Messengers, AMessengerWalksSixteenPointsADayArrivesOnTheCellAndIsCountedBackHome) {
    MakeMessenger(2, mHome, 0);
    ASSERT_EQ(First(2)->SendTo(mThere), 1);
    const route_path* route = First(2)->route;
    ASSERT_NE(route, nullptr);
    const int points = route->count;
    ASSERT_GT(points, 16);
    ASSERT_LE(points, 32);  // two days out
    EXPECT_EQ(First(2)->state, MESSENGER_TRAVELLING);
    EXPECT_EQ(First(2)->destination, mThere);

    Day();
    CMessenger* m = First(2);
    EXPECT_EQ(m->step, 16);
    EXPECT_EQ(m->x, float(m->route->points[16].x));
    EXPECT_EQ(m->y, float(m->route->points[16].y));
    Day();
    // Two computer clans: the answer is given at once and it turns home.
    m = First(2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->destination, mHome);
    EXPECT_EQ(m->state, MESSENGER_TRAVELLING);
    EXPECT_EQ(m->route->points[0].x, mThere->mapX);
    EXPECT_EQ(m->route->points[0].y, mThere->mapY);
    EXPECT_EQ(Pages(), std::vector<std::string>{});

    const uint8_t level = mHome->agentLevel[AGENT_MESSENGER], ready = mHome->agentsReady[AGENT_MESSENGER];
    Day();
    Day();
    EXPECT_EQ(First(2), nullptr);
    EXPECT_EQ(clan_Data(2)->messengers.tail, nullptr);
    EXPECT_EQ(mHome->agentLevel[AGENT_MESSENGER], level + 1);
    EXPECT_EQ(mHome->agentsReady[AGENT_MESSENGER], ready + 1);
}

TEST_F(Messengers, OneSentToItsHomesCellIsCountedBackTheNextDay) {
    loc_eco* besideHome = Town("Beside", 3, 2);  // the same cell as home
    for (loc_eco* to : {mHome, besideHome}) {
        MakeMessenger(2, mHome, 0);
        ASSERT_EQ(First(2)->SendTo(to), 1);
        const uint8_t ready = mHome->agentsReady[AGENT_MESSENGER];
        Day();
        EXPECT_EQ(First(2), nullptr) << to->name;
        EXPECT_EQ(mHome->agentsReady[AGENT_MESSENGER], ready + 1) << to->name;
    }
    EXPECT_EQ(Pages(), std::vector<std::string>{});
}

TEST_F(Messengers, OnlyAMessengerAtRestWithAPathIsSent) {
    MakeMessenger(2, mHome, 0);
    ASSERT_EQ(First(2)->SendTo(mThere), 1);
    // Already on its way: not sent again.
    EXPECT_EQ(First(2)->SendTo(mMine), 0);
    EXPECT_EQ(First(2)->destination, mThere);
    // Water all across the map: no path, it stays at rest where it is.
    Flat({6});
    MakeMessenger(3, mThere, 0);
    EXPECT_EQ(First(3)->SendTo(mHome), 0);
    EXPECT_EQ(First(3)->state, MESSENGER_AT_REST);
    EXPECT_EQ(First(3)->route, nullptr);
    EXPECT_EQ(First(3)->destination, nullptr);
}

TEST_F(Messengers, TheReportTextFollowsTheActionTheAnswerAndTheReceiver) {
    HeadlessHostScope host;
    struct Case {
        int action;
        bool receiverIsClan1;
        int answer;
        int text;  // 0: a warning and no page
    } cases[] = {
        {0, false, 1, 1250},  {0, false, 0, 1251},  {0, true, 1, 1273},  {0, true, 0, 1274},
        {4, false, 1, 1247},  {4, true, 1, 1269},   {4, true, 0, 1270},  {6, false, 0, 1242},
        {9, true, 1, 1253},   {10, false, 1, 1232}, {10, true, 1, 1256}, {10, true, 0, 1257},
        {11, false, 1, 1235}, {11, true, 0, 1260},  {12, false, 1, 1238}, {12, false, 0, 1239},
        {12, true, 1, 1262},  {12, true, 0, 1262},  {14, true, 1, 1267}, {14, false, 0, 1244},
        {3, false, 1, 0},     {15, true, 0, 0},
    };
    MakeMessenger(2, mHome, 0);
    CMessenger* m = First(2);
    const CKernelPin pin(m);
    for (const Case& c : cases) {
        m->action = c.action;
        m->destination = c.receiverIsClan1 ? mMine : mThere;
        const size_t boxes = hostHeadless_Boxes().size();
        if (c.receiverIsClan1) m->PostReportClan1(c.answer, 7);
        else m->PostReport(c.answer, 7);
        const std::vector<std::string> pages = Pages();
        if (c.text == 0) {
            EXPECT_EQ(pages, std::vector<std::string>{}) << "action " << c.action;
            ASSERT_EQ(hostHeadless_Boxes().size(), boxes + 1);
            EXPECT_STREQ(hostHeadless_Boxes().back(), "Warning: Unknown diplomatic action");
            continue;
        }
        ASSERT_EQ(pages.size(), 1u) << "action " << c.action;
        EXPECT_EQ(pages[0], T(c.text)) << "action " << c.action << " answer " << c.answer;
        // The report's copy stays with the messenger.
        ASSERT_NE(m->report, nullptr);
        EXPECT_EQ(std::string(m->report), T(c.text));
        EXPECT_EQ(gMessage.number, 7);
    }
}

TEST_F(Messengers, TheReportCopyGoesWithTheMessenger) {
    // The same sequence twice: a kept copy would leave the heap fuller.
    // (No news log: it keeps its own copies.)
    news_system* log = news_Log;
    news_Log = nullptr;
    delete log;
    const auto run = [this] {
        MakeMessenger(2, mHome, 0);
        CMessenger* m = First(2);
        m->destination = mThere;
        for (int i = 0; i < 3; ++i) m->PostReport(1, 0);
        delete First(2);
        return gKernel->TotalUsed();
    };
    const uint32_t first = run();
    EXPECT_EQ(run(), first);
    EXPECT_EQ(First(2), nullptr);
    news_Log = new news_system();
}

TEST_F(Messengers, ThePlayersMessengerBringsBackTheReportOfTheAnswer) {
    gStrat.currentClan = 2;
    MakeMessenger(2, mHome, 0);
    First(2)->SendTo(mThere);
    Day();
    Day();
    const std::vector<std::string> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0] == T(1250) || pages[0] == T(1251)) << pages[0];
    ASSERT_NE(First(2), nullptr);
    ASSERT_NE(First(2)->report, nullptr);
    EXPECT_EQ(std::string(First(2)->report), pages[0]);
    EXPECT_EQ(First(2)->destination, mHome);
    EXPECT_EQ(First(2)->state, MESSENGER_TRAVELLING);
}

TEST_F(Messengers, AComputerMessengerWaitsForThePlayersAnswer) {
    struct Case {
        int answer;
        bool dies;
    } cases[] = {{1, false}, {0, false}, {2, true}};
    for (const Case& c : cases) {
        SetRelation(3, kPlayer, 0.5f);
        MakeMessenger(3, mThere, 0);
        First(3)->SendTo(mMine);
        Pages();
        Day();
        Day();
        // At rest on the player's location with the proposal page up.
        CMessenger* m = First(3);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->state, MESSENGER_AT_REST);
        EXPECT_EQ(m->route, nullptr);
        std::vector<std::string> pages = Pages();
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0], T(1249));
        ASSERT_EQ(gEventQueue.count, 1);
        event_type& page = gEventPages[0];
        EXPECT_EQ(page.category, MESSENGER_PAGE_CATEGORY);
        EXPECT_EQ(page.kind, MESSENGER_PAGE_KIND);
        EXPECT_EQ(page.buttonSet, 7);
        ASSERT_EQ(page.callback, &CMessenger::OnProposalAnswer);
        EXPECT_EQ(static_cast<CMessengerInfo*>(page.data)->messenger, m);
        EXPECT_EQ(static_cast<CMessengerInfo*>(page.data)->page, &page);

        EXPECT_EQ(page.callback(c.answer, page.data), 1);
        pages = Pages();
        if (c.dies) {
            // Arrested and put to death at once: not the player's, so no
            // page; clan 3 thinks 1% less of the player.
            EXPECT_EQ(First(3), nullptr);
            EXPECT_EQ(pages, std::vector<std::string>{});
            EXPECT_FLOAT_EQ(Relation(3, kPlayer), 0.5f - 0.005f);
        } else {
            ASSERT_EQ(pages.size(), 1u) << c.answer;
            // A messenger of clan 3 gets the clan-1 form of the report.
            // Answer 0 is the page's Accept, 1 its Refuse.
            EXPECT_EQ(pages[0], T(c.answer == 0 ? 1273 : 1274));
            ASSERT_NE(First(3), nullptr);
            EXPECT_EQ(First(3)->destination, mThere);
            EXPECT_EQ(First(3)->state, MESSENGER_TRAVELLING);
            delete First(3);
        }
        event_ResetQueue();
    }
}

TEST_F(Messengers, AnArrestedMessengerDiesOnItsNextDay) {
    struct Case {
        int owner;
        int by;
        const char* page;  // null: none
        float after;
    } cases[] = {
        {kPlayer, 1, "T1103", 0.4f - 0.004f},
        {kPlayer, 3, "T1078", 0.4f - 0.004f},
        {2, 3, nullptr, 0.4f - 0.004f},
        {kPlayer, 0, "T1078", 0.4f},  // nobody named: no relation changes
    };
    for (const Case& c : cases) {
        loc_eco* home = c.owner == kPlayer ? mMine : mHome;
        for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k) SetRelation(c.owner, k, 0.4f);
        MakeMessenger(c.owner, home, 0);
        First(c.owner)->state = MESSENGER_ARRESTED;
        First(c.owner)->arrestedBy = c.by;
        Pages();
        Day();
        EXPECT_EQ(First(c.owner), nullptr);
        const std::vector<std::string> pages = Pages();
        if (c.page) {
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(pages[0], c.page);
            EXPECT_EQ(gMessage.location, home);
        } else {
            EXPECT_EQ(pages, std::vector<std::string>{});
        }
        for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k)
            EXPECT_FLOAT_EQ(Relation(c.owner, k), k == c.by ? c.after : 0.4f) << "by " << c.by << " k " << k;
    }
}

TEST_F(Messengers, TwoComputerClansRansomWithoutAPrisonerFreesNoOne) {
    mThere->prisoners.Add(leader_Get(5));  // a leader of nobody's home
    MakeMessenger(2, mHome, 4);
    First(2)->SendTo(mThere);
    Day();
    Day();
    ASSERT_NE(First(2), nullptr);
    EXPECT_EQ(First(2)->destination, mHome);
    EXPECT_EQ(mThere->prisoners.count, 1);
    EXPECT_EQ(leader_Get(5)->heldAt, mThere);
}

TEST_F(Messengers, AForeignArmyNearThePathMayCatchTheMessenger) {
    // The player's army stands on the path two cells off, a day's walk
    // from the messenger's home.
    army* guard = Army(mMine);
    MakeMessenger(2, mHome, 0);
    First(2)->SendTo(mThere);
    const route_point p = First(2)->route->points[16];
    guard->x = float(p.x);
    guard->y = float(p.y + 2);
    territory_Get(1)->armies.Add(guard);
    // Find a seed whose first draw catches him.
    uint32_t seed = 1;
    for (;; ++seed) {
        crand_Seed(seed);
        if (crand_Fraction() > 0.7) break;
    }
    crand_Seed(seed);
    gCalendar.gameSeconds = 400000;  // the gate counts from 0
    Pages();
    Day();
    CMessenger* m = First(2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(guard->encounter, m);
    EXPECT_EQ(m->lastEncounter, int32_t(gCalendar.gameSeconds));
    EXPECT_EQ(m->arrestedBy, kPlayer);
    ASSERT_EQ(gEventQueue.count, 1);
    const event_type& page = gEventPages[0];
    EXPECT_STREQ(page.text, "T1122");
    EXPECT_EQ(page.category, 1);
    EXPECT_EQ(page.kind, 53);
    EXPECT_EQ(page.buttonSet, 2);
    EXPECT_EQ(page.data, guard);
    EXPECT_EQ(gMessage.location, mMine);
    EXPECT_EQ(gMessage.clan, 2);

    // Within four days nobody catches him again, even an army free to.
    guard->encounter = nullptr;
    const int32_t caught = First(2)->lastEncounter;
    for (int i = 0; i < 3; ++i) {
        crand_Seed(seed);
        EXPECT_EQ(territory_CheckMessengerEncounter(1, First(2)), 0);
        gCalendar.gameSeconds += kDay;
    }
    EXPECT_EQ(First(2)->lastEncounter, caught);
    EXPECT_EQ(guard->encounter, nullptr);

    // The player lets him go: the partner is cleared, the busy flag too.
    guard->encounter = First(2);
    gBattleList.busy = 1;
    EXPECT_EQ(CMessenger::OnCaughtAnswer(1, guard), 1);
    EXPECT_EQ(guard->encounter, nullptr);
    EXPECT_EQ(gBattleList.busy, 0);
    ASSERT_NE(First(2), nullptr);
    // ... or puts him to death: clan 2 thinks less of the player.
    SetRelation(2, kPlayer, 0.2f);
    guard->encounter = First(2);
    EXPECT_EQ(CMessenger::OnCaughtAnswer(0, guard), 1);
    EXPECT_EQ(First(2), nullptr);
    EXPECT_EQ(guard->encounter, nullptr);
    EXPECT_FLOAT_EQ(Relation(2, kPlayer), 0.2f - 0.002f);
}

TEST_F(Messengers, OwnArmiesFarArmiesAndEngagedArmiesCatchNoOne) {
    MakeMessenger(2, mHome, 0);
    CMessenger* m = First(2);
    const CKernelPin pin(m);
    m->x = 10.0f;
    m->y = 5.0f;
    m->lastEncounter = 0;
    gCalendar.gameSeconds = 10 * kDay;
    army* own = Army(mHome);
    army* far = Army(mMine);
    army* engaged = Army(mMine);
    own->x = engaged->x = 10.0f;
    own->y = engaged->y = 5.0f;
    far->x = 16.0f;  // 36 + 4: out of reach
    far->y = 7.0f;
    engaged->encounter = own;
    for (army* a : {own, far, engaged}) territory_Get(1)->armies.Add(a);
    for (uint32_t seed = 1; seed < 40; ++seed) {
        crand_Seed(seed);
        EXPECT_EQ(territory_CheckMessengerEncounter(1, m), 0);
    }
    EXPECT_EQ(m->lastEncounter, 0);
    // A computer army within reach takes him silently: no page.
    army* near = Army(mThere);
    near->x = 14.0f;  // 16 + 9 = 25
    near->y = 8.0f;
    territory_Get(1)->armies.Add(near);
    int caught = 0;
    for (uint32_t seed = 1; seed < 40 && !caught; ++seed) {
        crand_Seed(seed);
        caught = territory_CheckMessengerEncounter(1, m);
    }
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(near->encounter, m);
    EXPECT_EQ(m->arrestedBy, 3);
    EXPECT_EQ(gEventQueue.count, 0);
    // When he goes, the army forgets him.
    delete m;
    EXPECT_EQ(near->encounter, nullptr);
}

TEST_F(Messengers, ACompactionMovesEveryPointerAMessengerHolds) {
    // A block freed before the messengers lets the compaction slide them.
    void* gap = kernel_Alloc(4096);
    MakeMessenger(2, mHome, 4);
    MakeMessenger(2, mHome, 6);
    First(2)->SendTo(mThere);
    First(2)->prisoner = leader_Get(3);
    First(2)->PostReport(1, 0);
    CMessenger* before = First(2);
    const route_path* routeBefore = before->route;
    const char* reportBefore = before->report;
    kernel_Free(gap);
    gKernel->Compact();
    CMessenger* m = First(2);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, before) << "the test needs the messenger to move";
    EXPECT_NE(m->route, routeBefore);
    EXPECT_NE(m->report, reportBefore);
    EXPECT_EQ(m->home, mHome);
    EXPECT_EQ(m->destination, mThere);
    EXPECT_EQ(m->prisoner, leader_Get(3));
    EXPECT_EQ(std::string(m->report), T(1247));
    EXPECT_EQ(m->route->points[0].x, mHome->mapX);
    ASSERT_NE(m->next, nullptr);
    EXPECT_EQ(m->next->prev, m);
    EXPECT_EQ(m->next->action, 6);
    EXPECT_EQ(clan_Data(2)->messengers.tail, m->next);
}

TEST_F(Messengers, LosingAHomeLocationDeletesItsMessengersOnly) {
    MakeMessenger(2, mHome, 0);
    MakeMessenger(2, mThere, 4);
    MakeMessenger(2, mHome, 6);
    CMessenger::RemoveWithHome(&clan_Data(2)->messengers, mHome);
    const std::vector<CMessenger*> left = MessengersOf(2);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->home, mThere);
    EXPECT_EQ(left[0]->prev, nullptr);
    EXPECT_EQ(clan_Data(2)->messengers.tail, left[0]);
}

TEST_F(Messengers, ABattlesCaravanListAppendsAtTheTailAndEmptiesWhole) {
    CCaravanReference::List list{};
    auto* c1 = reinterpret_cast<::caravan*>(mHome);  // only the pointers are kept
    auto* c2 = reinterpret_cast<::caravan*>(mThere);
    CCaravanReference::Append(&list, c1);
    CCaravanReference::Append(&list, c2);
    ASSERT_NE(list.head, nullptr);
    EXPECT_EQ(list.head->caravanRecord, c1);
    EXPECT_EQ(list.tail->caravanRecord, c2);
    EXPECT_EQ(list.head->next, list.tail);
    EXPECT_EQ(list.tail->prev, list.head);
    CCaravanReference::DeleteAll(&list);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
}

}  // namespace
