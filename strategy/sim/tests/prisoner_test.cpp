// Prisoners: taken, set free, put to death, persuaded and questioned, what
// their clans learn of it and when, the days held, the full prison, and
// the pointers a compaction must move.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/crand.h"
#include "strategy/sim/loc_buildings.h"
#include "strategy/sim/tests/messenger_fixture.h"

namespace {

constexpr int kPlayer = 1, kCaptor = 2, kTheirs = 3;
constexpr int kLeader = 7;  // leader number 8 in messages

// Sets up a prison of clan 2, a home of clan 3 for the captive, and a town of the player. Captor
// and victim are both computer clans by default, so the player is a third party unless a test
// changes the prison or the captive's home.
class Prisoners : public MessengerWorld {
protected:
    void SetUp() override {
        MessengerWorld::SetUp();
        mPrison = Town("Prison", kCaptor, 4);
        mTheirs = Town("Theirs", kTheirs, 16);
        mMine = Town("Mine", kPlayer, 10);
        // After the locations: the first made sets the current clan.
        gStrat.currentClan = kPlayer;
        // A leader's clan is that of his home location, so the tests change his side by changing
        // his home.
        Him()->home = mTheirs;
        Him()->morale = 0.5f;
    }
    // Read afresh: the leader array is a heap object.
    static leaders_type* Him() { return leader_Get(kLeader); }
    // The first seed whose first draw of 0..32767 passes the test.
    template <class Test>
    static uint32_t SeedWhere(Test test) {
        for (uint32_t seed = 1;; ++seed) {
            crand_Seed(seed);
            if (test(crand_Next())) {
                crand_Seed(seed);
                return seed;
            }
        }
    }
    CPrisonerList& List() { return mPrison->prisoners; }

    loc_eco* mPrison = nullptr;
    loc_eco* mTheirs = nullptr;
    loc_eco* mMine = nullptr;
};

TEST_F(Prisoners, ACaptiveIsHeldAtTheTailAndThePlayerHearsOfCaptorsHeHasMet) {
    struct Case {
        int captorClan;
        float playerToward;  // the player's relation toward the captor
        bool page;
    } cases[] = {
        {kCaptor, 0.0f, true},
        {kCaptor, RELATION_UNMET, false},
        {kPlayer, 0.0f, false},  // his own prison: no page
    };
    for (const Case& c : cases) {
        loc_eco* prison = c.captorClan == kPlayer ? mMine : mPrison;
        SetRelation(kPlayer, c.captorClan, c.playerToward);
        gCalendar.gameSeconds = 5000;
        // Another leader goes in first, so that head and tail differ and the links between them
        // can be checked.
        prison->prisoners.Add(leader_Get(3));
        prison->prisoners.Add(Him());
        CPrisonerList& list = prison->prisoners;
        ASSERT_EQ(list.count, 2);
        ASSERT_NE(list.tail, nullptr);
        EXPECT_EQ(list.tail->leader, Him());
        EXPECT_EQ(list.tail->prev, list.head);
        EXPECT_EQ(list.head->next, list.tail);
        EXPECT_EQ(list.tail->captureTime, 5000);
        EXPECT_EQ(list.tail->count, 0);
        EXPECT_EQ(Him()->heldAt, prison);
        const std::vector<std::string> pages = Pages();
        if (c.page) {
            // One page for each captive, oldest first, so the second is his. Messages number
            // leaders from 1, hence index 7 appears as 8.
            ASSERT_EQ(pages.size(), 2u);
            EXPECT_EQ(pages[1], T(1092));
            EXPECT_EQ(gMessage.leader, kLeader + 1);
            EXPECT_EQ(gMessage.location, prison);
        } else {
            EXPECT_EQ(pages, std::vector<std::string>{});
        }
        // Emptying the list also clears heldAt, which lets the next case imprison the same two
        // leaders again.
        list.DeleteAll();
        EXPECT_EQ(list.count, 0);
        EXPECT_EQ(list.head, nullptr);
        EXPECT_EQ(Him()->heldAt, nullptr);
    }
}

// A captive stays listed among his home's leaders, but no army of his home
// takes him to lead it: he would be caught again and held in two prisons.
TEST_F(Prisoners, ACaptiveLeadsNoArmyOfHisHome) {
    leader_AssignToLocation(mTheirs, kLeader, 10);
    List().Add(Him());
    ASSERT_EQ(Him()->heldAt, mPrison);
    army* a = Army(mTheirs, {8});
    // An army stores its leader's number plus one, so 0 means it has none.
    a->leader = 0;
    army_TakeHomeLeader(a);
    EXPECT_EQ(a->leader, 0);
    EXPECT_EQ(Him()->army, nullptr);
    // Set free, he leads again.
    List().Remove(Him());
    army_TakeHomeLeader(a);
    EXPECT_EQ(a->leader, kLeader + 1);
}

TEST_F(Prisoners, SettingHimFreeCostsThirtyPercentTowardMinusOneForEachCountedMistreatment) {
    List().Add(leader_Get(2));
    List().Add(Him());
    SetRelation(kTheirs, kCaptor, 0.5f);
    // The count is set directly, standing for two mistreatments his clan has not yet heard of.
    // Each one turns a relation v into 0.7v - 0.3 when he is released.
    List().tail->count = 2;
    List().Remove(Him());
    // 0.5 -> 0.05 -> -0.265
    EXPECT_NEAR(Relation(kTheirs, kCaptor), -0.265f, 1e-6);
    EXPECT_EQ(Him()->heldAt, nullptr);
    EXPECT_EQ(List().count, 1);
    // He was the tail of two, so unlinking him must move the tail back to the remaining prisoner.
    EXPECT_EQ(List().tail, List().head);
    EXPECT_EQ(List().head->next, nullptr);
    EXPECT_EQ(List().FindOfClan(kTheirs), nullptr);
    // A leader the list does not hold: nothing changes.
    List().Remove(Him());
    List().Remove(leader_Get(40));
    EXPECT_EQ(List().count, 1);
    EXPECT_NEAR(Relation(kTheirs, kCaptor), -0.265f, 1e-6);
}

// The player gets one text when he is captor or the victim's clan, and another as a third party
// who has met the captor. If he has not met the captor he hears nothing.
TEST_F(Prisoners, PuttingHimToDeathDrivesHisClanToAboutMinusOneAndTellsThoseConcerned) {
    struct Case {
        int captorClan;
        int theirClan;
        float playerToward;
        int text;  // 0: no page
    } cases[] = {
        {kPlayer, kTheirs, 0.0f, 1093},
        {kCaptor, kPlayer, 0.0f, 1093},
        {kCaptor, kTheirs, 0.0f, 1089},
        {kCaptor, kTheirs, RELATION_UNMET, 0},
    };
    for (const Case& c : cases) {
        // Friendly, neutral and hostile starts must all end at nearly the same value, so the
        // outcome does not depend on the earlier relation.
        for (float start : {0.9f, 0.0f, -0.5f}) {
            loc_eco* prison = c.captorClan == kPlayer ? mMine : mPrison;
            Him()->home = c.theirClan == kPlayer ? mMine : mTheirs;
            SetRelation(kPlayer, c.captorClan, c.playerToward);
            SetRelation(c.theirClan, c.captorClan, start);
            prison->prisoners.Add(Him());
            // Drops the page about the capture, so that only pages about the death are counted
            // below.
            Pages();
            CPrisoner* p = prison->prisoners.head;
            prison->prisoners.Release(p);
            // Release clears the caller's pointer, which would otherwise name a prisoner that no
            // longer exists.
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(prison->prisoners.count, 0);
            EXPECT_EQ(Him()->heldAt, nullptr);
            const float v = Relation(c.theirClan, c.captorClan);
            // The relation comes within 0.00001 of -1 but must stay above it.
            EXPECT_GT(v, -1.0f) << start;
            EXPECT_NEAR(v, -1.0f, 1e-5) << start;
            const std::vector<std::string> pages = Pages();
            if (c.text) {
                ASSERT_EQ(pages.size(), 1u);
                EXPECT_EQ(pages[0], T(c.text));
                EXPECT_EQ(gMessage.leader, kLeader + 1);
            } else {
                EXPECT_EQ(pages, std::vector<std::string>{});
            }
        }
    }
}

TEST_F(Prisoners, ASpyAtThePrisonMakesEachMistreatmentCostAtOnceAndNothingOnRelease) {
    // The round without a spy has to come first, because the spy placed in the second stays at the
    // prison.
    for (bool spy : {false, true}) {
        if (spy) {
            auto* s = new CSpy(kTheirs, mTheirs);
            s->placement = mPrison;
            clan_AddSpy(kTheirs, s);
        }
        SetRelation(kTheirs, kCaptor, 0.5f);
        // High enough that neither call breaks him: persuasion takes about a hundredth and
        // questioning leaves 0.6 of the rest, so he ends near 0.53, above both thresholds.
        Him()->morale = 0.9f;
        List().Add(Him());
        CPrisoner* p = List().head;
        List().Persuade(p);
        ASSERT_NE(p, nullptr);
        List().Interrogate(p);
        ASSERT_NE(p, nullptr);
        if (spy) {
            EXPECT_EQ(p->count, 0);
            // 0.5 -> 0.05 -> -0.265, at once
            EXPECT_NEAR(Relation(kTheirs, kCaptor), -0.265f, 1e-6);
        } else {
            EXPECT_EQ(p->count, 2);
            EXPECT_FLOAT_EQ(Relation(kTheirs, kCaptor), 0.5f);
        }
        // Without a spy the two counted mistreatments are charged here; with one the count is 0
        // and nothing is added. Both rounds end at the same relation.
        List().Remove(Him());
        EXPECT_NEAR(Relation(kTheirs, kCaptor), -0.265f, 1e-6) << spy;
    }
}

TEST_F(Prisoners, PersuasionBreaksHimBelowATenthOfMoraleIntoDeathOrTheCaptorsService) {
    // Above the threshold only his morale falls.
    Him()->morale = 0.5f;
    List().Add(Him());
    CPrisoner* p = List().head;
    List().Persuade(p);
    EXPECT_FLOAT_EQ(Him()->morale, 0.495f);
    EXPECT_EQ(p, List().head);

    // Below it the dice decide: above 16382 he dies ...
    Him()->morale = 0.1f;
    SeedWhere([](int d) { return d > 16382; });
    List().Persuade(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(List().count, 0);
    EXPECT_NEAR(Relation(kTheirs, kCaptor), -1.0f, 1e-5);

    // ... at 16382 or below he joins his captors' location.
    SetRelation(kTheirs, kCaptor, 0.3f);
    Him()->home = mTheirs;
    Him()->morale = 0.1f;
    List().Add(Him());
    p = List().head;
    SeedWhere([](int d) { return d <= 16382; });
    List().Persuade(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(List().count, 0);
    EXPECT_EQ(List().head, nullptr);
    EXPECT_EQ(Him()->heldAt, nullptr);
    EXPECT_EQ(Him()->home, mPrison);
    // Joining means more than a new home: he must also be listed among the leaders of the prison's
    // location.
    EXPECT_EQ(loc_CheckLeaderAssignment(mPrison, kLeader), 1);
    // His old clan does not learn of the one counted mistreatment.
    EXPECT_FLOAT_EQ(Relation(kTheirs, kCaptor), 0.3f);
}

TEST_F(Prisoners, QuestioningBreaksHimBelowAFifthIntoDeathOrAMapHisClanHasSeen) {
    // Territory 5 seen by his clan, not by the player (the captor here).
    for (int t = CLAN_FIRST; t <= CLAN_LAST; ++t) territory_Get(t)->seenBy[kPlayer] = 1;
    territory_Get(5)->seenBy[kPlayer] = 0;
    territory_Get(5)->seenBy[kTheirs] = 1;
    territory_Get(9)->seenBy[kPlayer] = 0;  // not seen by his clan either
    CPrisonerList& list = mMine->prisoners;

    Him()->morale = 0.5f;
    list.Add(Him());
    CPrisoner* p = list.head;
    list.Interrogate(p);
    // Questioning leaves 0.6 of his morale: 0.5 becomes 0.3, still above a fifth, so no dice are
    // thrown and he tells nothing.
    EXPECT_FLOAT_EQ(Him()->morale, 0.3f);
    EXPECT_EQ(territory_Get(5)->seenBy[kPlayer], 0);

    // 0.3 -> 0.18: he talks when the draw is below 8192.
    SeedWhere([](int d) { return d < 8192; });
    Pages();
    list.Interrogate(p);
    ASSERT_EQ(p, list.head);
    EXPECT_EQ(territory_Get(5)->seenBy[kPlayer], 1);
    EXPECT_EQ(territory_Get(9)->seenBy[kPlayer], 0);
    std::vector<std::string> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], T(1271));
    // Nothing left to tell: nothing happens.
    SeedWhere([](int d) { return d < 8192; });
    // His morale is below a fifth and the draw says he talks, but territory 5 was the last his
    // clan could show. He stays alive and no page is posted.
    list.Interrogate(p);
    EXPECT_EQ(p, list.head);
    EXPECT_EQ(Pages(), std::vector<std::string>{});
    // From 8192 on he dies.
    SeedWhere([](int d) { return d >= 8192; });
    list.Interrogate(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(list.count, 0);
}

// The leaders outlive the location, so its destruction must clear their heldAt; otherwise they
// would go on pointing at freed memory and count as captives for good.
TEST_F(Prisoners, APrisonThatGoesLeavesItsCaptivesHeldNowhere) {
    loc_eco* keep = Town("Keep", kCaptor, 7);
    keep->prisoners.Add(Him());
    keep->prisoners.Add(leader_Get(2));
    Forget(keep);
    delete keep;
    EXPECT_EQ(Him()->heldAt, nullptr);
    EXPECT_EQ(leader_Get(2)->heldAt, nullptr);
}

TEST_F(Prisoners, DaysHeldCountsWholeDays) {
    // Captured at 1000 rather than 0, so the days must be counted from the capture and not from
    // the start of the calendar: at 87399 he has been held 86399 seconds, still 0 days.
    gCalendar.gameSeconds = 1000;
    List().Add(Him());
    const CPrisoner* p = List().head;
    struct Case {
        uint32_t later;
        int days;
    } cases[] = {{0, 0}, {86399, 0}, {86400, 1}, {3 * 86400 + 5, 3}};
    for (const Case& c : cases) {
        gCalendar.gameSeconds = 1000 + c.later;
        EXPECT_EQ(p->DaysHeld(), c.days) << c.later;
    }
}

TEST_F(Prisoners, TheFirstPrisonerOfTheClanIsFound) {
    leader_Get(2)->home = mMine;
    leader_Get(4)->home = mTheirs;
    List().Add(leader_Get(2));
    List().Add(leader_Get(4));
    List().Add(Him());
    ASSERT_NE(List().FindOfClan(kTheirs), nullptr);
    // Leader 4 and the usual captive both belong to clan 3; the one nearer the head is returned.
    EXPECT_EQ(List().FindOfClan(kTheirs)->leader, leader_Get(4));
    EXPECT_EQ(List().FindOfClan(kPlayer)->leader, leader_Get(2));
    EXPECT_EQ(List().FindOfClan(9), nullptr);
    EXPECT_FLOAT_EQ(CPrisoner_Fame(List().FindOfClan(kTheirs)), leader_Get(4)->fame);
}

TEST_F(Prisoners, AFullPrisonLetsExactlyOneGo) {
    gStrat.buildingTypes[BUILDING_TYPE_PRISON].capacity = 2;
    loc_eco* was = gStrat.currentLocation;
    // The current location is switched to the prison while its buildings are made, and put back
    // before any overflow is tested.
    loc_MakeCurrent(mPrison);
    loc_building* prison = Keep(new loc_building(BUILDING_TYPE_PRISON, mPrison->buildingRing, 1));
    loc_CompleteBuilding(mPrison, prison);
    // Half built: holds no one.
    Keep(new loc_building(BUILDING_TYPE_PRISON, mPrison->buildingRing, 1));
    loc_MakeCurrent(was);
    for (int l : {10, 11}) List().Add(leader_Get(l));
    // Two captives in one finished prison of capacity 2 are no overflow. If the half-built prison
    // counted, the limit would be 4 and the third captive below would not force anyone out.
    loc_PrisonOverflow(mPrison);
    EXPECT_EQ(List().count, 2);

    for (bool dies : {true, false}) {
        List().Add(leader_Get(12));
        // The one at the head, held longest, is the one to go. The draw settles only whether he
        // dies, from 16384 on, or is set free.
        leaders_type* first = List().head->leader;
        if (dies) SeedWhere([](int d) { return d >= 16384; });
        else SeedWhere([](int d) { return d < 16384; });
        loc_PrisonOverflow(mPrison);
        EXPECT_EQ(List().count, 2) << dies;
        EXPECT_EQ(first->heldAt, nullptr);
        EXPECT_EQ(List().Find(first), nullptr);
        // Brings the prison back to two captives for the next round. The first round turns 10, 11,
        // 12 into 11, 12, and this leaves 11, 10, so the second round sends off leader 11.
        List().Add(first);
        List().Remove(leader_Get(12));
    }
}

TEST_F(Prisoners, ACompactionMovesThePrisonersLeadersAndLinks) {
    // The array from SetUp would lie before the gap and stay in place. It is freed and made again
    // after the gap, so that freeing the gap gives the compaction room to move it.
    leader_FreeArray();
    void* gap = kernel_Alloc(4096);
    leader_CreateAll();
    // The new array does not have the home given in SetUp, so it is set again.
    Him()->home = mTheirs;
    List().Add(leader_Get(2));
    List().Add(Him());
    // These two addresses are stale after the compaction; they are only compared, never followed.
    const CPrisoner* before = List().head;
    const leaders_type* leaderBefore = Him();
    kernel_Free(gap);
    gKernel->Compact();
    ASSERT_NE(Him(), leaderBefore) << "the test needs the array to move";
    EXPECT_NE(List().head, before);
    EXPECT_EQ(List().head->leader, leader_Get(2));
    EXPECT_EQ(List().tail->leader, Him());
    EXPECT_EQ(List().head->next, List().tail);
    EXPECT_EQ(List().tail->prev, List().head);
    EXPECT_EQ(Him()->heldAt, mPrison);
}

}  // namespace
