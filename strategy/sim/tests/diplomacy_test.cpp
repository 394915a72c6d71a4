// Diplomacy between clans: the relation operations (clamped, spread to the
// clans that know both), what a clan proposes and how the other answers,
// and what the actions do accepted and refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kernel/crand.h"
#include "platform/host/headless.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/diplomacy.h"
#include "strategy/sim/tests/army_fixture.h"

namespace {

constexpr int P = 1, R = 2;

class Diplomacy : public ArmyWorld {
protected:
    Diplomacy() {
        clan_CreateAll();
        for (int c = CLAN_FIRST; c <= CLAN_LAST; ++c) clan_Data(c)->clan = c;
    }
    // The locations come after the world's reset of the strategic state.
    void SetUp() override {
        ArmyWorld::SetUp();
        mHome = Town("Home", P, 2);
        mThere = Town("There", R, 20);
        mThird = Town("Third", 3, 12, 2);
        mThere->jobs[JOB_IDLE] = 40;
        mThere->population = 100.0f;
        mThere->money = 500.0f;
        mHome->money = 300.0f;
    }
    ~Diplomacy() override {
        mPins.clear();
        army_DeleteAll();
        clan_FreeAll();
    }

    static float Rel(int from, int to) { return clan_Get(from)->relation[to - 1]; }
    static CClanData* Data(int clan) { return clan_Data(clan); }
    void Apply(int action, int accepted, int32_t n = 0, army* a = nullptr) {
        diplo_Apply(Data(P), mThere, mHome, a, action, accepted, n, nullptr);
    }
    // Every relation of every clan, to see what an action left alone.
    static std::vector<float> Relations() {
        std::vector<float> all;
        for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k)
            for (int m = CLAN_FIRST; m <= CLAN_LAST; ++m) all.push_back(Rel(k, m));
        return all;
    }
    // The draws a call will make from this seed.
    static std::vector<double> Draws(uint32_t seed, int count) {
        crand_Seed(seed);
        std::vector<double> d;
        for (int i = 0; i < count; ++i) d.push_back(crand_Fraction());
        crand_Seed(seed);
        return d;
    }

    loc_eco* mHome = nullptr;
    loc_eco* mThere = nullptr;
    loc_eco* mThird = nullptr;
};

TEST_F(Diplomacy, ChangedRelationsStayWithinMinusOneAndOne) {
    struct Case {
        float start, value;
        int mode;
        float expected;
    } cases[] = {
        {0.0f, 0.5f, DIPLO_SET, 0.5f},   {0.0f, 1.5f, DIPLO_SET, 0.99f},  {0.0f, -1.2f, DIPLO_SET, -0.99f},
        {0.0f, 1.0f, DIPLO_SET, 1.0f},   {0.0f, -1.0f, DIPLO_SET, -1.0f}, {0.8f, 0.5f, 0, 0.99f},
        {-0.9f, -0.3f, 0, -0.99f},       {0.2f, -0.3f, 0, -0.1f},         {-0.5f, 0.25f, 0, -0.25f},
        {RELATION_UNMET, 0.5f, 0, -0.99f},
    };
    for (const Case& c : cases) {
        SetRelation(P, R, c.start);
        diplo_ChangeRelation(Data(P), R, c.value, c.mode);
        EXPECT_FLOAT_EQ(Rel(P, R), c.expected) << c.start << " mode " << c.mode << " value " << c.value;
    }
}

TEST_F(Diplomacy, TheChangeSpreadsOnlyToClansThatHaveMetBoth) {
    SetRelation(P, R, 0.0f);
    SetRelation(R, P, 0.0f);
    SetRelation(3, P, 0.6f);  // knows both: its views of the two pulled apart
    SetRelation(3, R, -0.2f);
    SetRelation(4, P, RELATION_UNMET);  // has not met P
    SetRelation(4, R, 0.5f);
    SetRelation(5, P, -0.4f);  // has not met R
    SetRelation(5, R, RELATION_UNMET);
    SetRelation(6, P, -0.3f);  // likes R better
    SetRelation(6, R, 0.5f);
    SetRelation(7, P, 0.95f);  // pushed past the ends: just inside
    SetRelation(7, R, -0.95f);
    // P sets -0.8 toward R with spreading, as a battle does: a change of -0.8.
    diplo_ChangeRelation(Data(P), R, -0.8f, DIPLO_SET | DIPLO_SPREAD);
    EXPECT_FLOAT_EQ(Rel(P, R), -0.8f);
    const float d = 0.8f * 0.8f * 0.5f;  // |(0.6 - -0.2) x -0.8 x 0.5|, and the same for clan 6
    EXPECT_FLOAT_EQ(Rel(3, P), 0.6f + d);
    EXPECT_FLOAT_EQ(Rel(3, R), -0.2f - d);
    EXPECT_FLOAT_EQ(Rel(4, P), RELATION_UNMET);
    EXPECT_FLOAT_EQ(Rel(4, R), 0.5f);
    EXPECT_FLOAT_EQ(Rel(5, P), -0.4f);
    EXPECT_FLOAT_EQ(Rel(5, R), RELATION_UNMET);
    EXPECT_FLOAT_EQ(Rel(6, P), -0.3f - d);
    EXPECT_FLOAT_EQ(Rel(6, R), 0.5f + d);
    EXPECT_FLOAT_EQ(Rel(7, P), 0.99f);
    EXPECT_FLOAT_EQ(Rel(7, R), -0.99f);
    // The two are not third clans to themselves.
    EXPECT_FLOAT_EQ(Rel(R, P), 0.0f);
    // Without the spreading bit nobody else moves.
    const std::vector<float> before = Relations();
    diplo_ChangeRelation(Data(P), R, 0.5f, DIPLO_SET);
    std::vector<float> after = Relations();
    after[size_t((P - 1) * CLAN_LAST + R - 1)] = before[size_t((P - 1) * CLAN_LAST + R - 1)];
    EXPECT_EQ(after, before);
}

// A relation toward a destroyed clan stays its mark, -3, whatever change
// reaches it, set, added or spread: a third clan's relation of -0.99 toward
// a destroyed clan came of a change spread from a battle with it.
TEST_F(Diplomacy, ARelationTowardADestroyedClanKeepsItsMark) {
    SetRelation(P, R, RELATION_DESTROYED);
    SetRelation(3, R, RELATION_DESTROYED);
    SetRelation(3, P, 0.4f);
    for (int mode : {DIPLO_SET, 0, DIPLO_SET | DIPLO_SPREAD, DIPLO_SPREAD}) {
        SCOPED_TRACE(mode);
        diplo_ChangeRelation(Data(P), R, -0.8f, mode);
        EXPECT_EQ(Rel(P, R), RELATION_DESTROYED);
        EXPECT_EQ(Rel(3, R), RELATION_DESTROYED);
        EXPECT_FLOAT_EQ(Rel(3, P), 0.4f);
    }
}

TEST_F(Diplomacy, ActionFourteenChangesBothRelationsAndTrustEitherWay) {
    for (int accepted : {1, 0}) {
        SetRelation(P, R, 0.4f);
        SetRelation(R, P, 0.0f);
        Data(R)->trust[P] = 0.5f;
        const int refusals = Data(P)->refusals[R];
        Apply(14, accepted);
        EXPECT_FLOAT_EQ(Rel(P, R), -0.8f) << accepted;
        EXPECT_FLOAT_EQ(Rel(R, P), -0.8f) << accepted;
        EXPECT_FLOAT_EQ(Data(R)->trust[P], 0.7f) << accepted;
        EXPECT_EQ(Data(P)->refusals[R], refusals + (accepted ? 0 : 1)) << accepted;
    }
}

TEST_F(Diplomacy, ActionTwelveRefusedChangesNoRelationAndAcceptedMakesBothNeutral) {
    SetRelation(P, R, 0.6f);
    SetRelation(R, P, 0.2f);
    SetRelation(3, P, 0.5f);
    SetRelation(3, R, -0.5f);
    const std::vector<float> before = Relations();
    Apply(12, 0);
    EXPECT_EQ(Relations(), before);
    EXPECT_EQ(Data(P)->refusals[R], 1);
    // Accepted, both become 0.0 and P's fall of 0.6 spreads.
    Apply(12, 1);
    EXPECT_FLOAT_EQ(Rel(P, R), 0.0f);
    EXPECT_FLOAT_EQ(Rel(R, P), 0.0f);
    EXPECT_FLOAT_EQ(Rel(3, P), 0.5f + 0.3f);
    EXPECT_FLOAT_EQ(Rel(3, R), -0.5f - 0.3f);
    EXPECT_EQ(Data(P)->refusals[R], 1);
}

TEST_F(Diplomacy, RefusalsCostTheProposerTheReceiversGoodWill) {
    struct Case {
        int action;
        float relRP, relPR;
        float expectRP, expectPR;
        int shortfall;
    } cases[] = {
        {0, 0.0f, 0.0f, -0.1f, 0.0f, 0},     {1, 0.5f, 0.0f, 0.35f, 0.0f, -30}, {2, -0.5f, 0.0f, -0.55f, 0.0f, 0},
        {3, 0.0f, 0.0f, -0.1f, 0.0f, 0},     {4, 0.0f, 0.0f, -0.5f, 0.0f, 0},   {5, 0.0f, 0.0f, -0.1f, 0.0f, 0},
        {6, 0.0f, 0.0f, -0.1f, 0.0f, 0},     {7, 0.0f, 0.0f, -0.1f, 0.0f, 0},   {8, 0.0f, 0.0f, -0.1f, 0.0f, 0},
        {9, 0.0f, 0.0f, -0.1f, 0.0f, 0},     {10, 0.4f, 0.5f, 0.4f, 0.36f, 0},  {11, -0.6f, 0.0f, -0.6f, -0.04f, 0},
        // An unmet receiver's view is not a number to move: it ends just
        // inside -1 with the rest.
        {0, RELATION_UNMET, 0.0f, -0.99f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SetRelation(R, P, c.relRP);
        SetRelation(P, R, c.relPR);
        Data(P)->shortfalls[R] = 0;
        const int refusals = Data(P)->refusals[R];
        Apply(c.action, 0, 30);
        EXPECT_NEAR(Rel(R, P), c.expectRP, 1e-6) << "action " << c.action;
        EXPECT_NEAR(Rel(P, R), c.expectPR, 1e-6) << "action " << c.action;
        EXPECT_EQ(Data(P)->shortfalls[R], c.shortfall) << "action " << c.action;
        EXPECT_EQ(Data(P)->refusals[R], refusals + 1) << "action " << c.action;
    }
    EXPECT_EQ(mThere->money, 500.0f);
    EXPECT_EQ(mHome->money, 300.0f);
}

TEST_F(Diplomacy, AcceptedMoneyActionsMoveTheAmountBetweenTheTwoLocations) {
    struct Case {
        int action;
        float there, home;
        int payments;
        float relPR;
    } cases[] = {
        {1, 540.0f, 260.0f, 40, 0.1f},   // P pays, and likes R 10% better
        {3, 460.0f, 340.0f, 0, 0.0f},    // R pays
        {11, 460.0f, 340.0f, 40, 0.0f},  // R pays, counted
    };
    for (const Case& c : cases) {
        mThere->money = 500.0f;
        mHome->money = 300.0f;
        SetRelation(P, R, 0.0f);
        Data(P)->payments[R] = 0;
        Apply(c.action, 1, 40);
        EXPECT_EQ(mThere->money, c.there) << "action " << c.action;
        EXPECT_EQ(mHome->money, c.home) << "action " << c.action;
        EXPECT_EQ(Data(P)->payments[R], c.payments) << "action " << c.action;
        EXPECT_FLOAT_EQ(Rel(P, R), c.relPR) << "action " << c.action;
        EXPECT_EQ(Data(P)->refusals[R], 0);
    }
}

TEST_F(Diplomacy, ActionSevenRaisesMenAtTheReceiverWhoMarchHomeAsTheProposersArmy) {
    struct Case {
        int32_t n;
        std::vector<int> slots;  // men per slot of the new army, none when empty
    } cases[] = {
        {30, {25, 5}},
        {90, {25, 15}},  // no more than the receiver's 40 idle people
        {0, {}},         // no men, no army
    };
    for (const Case& c : cases) {
        mThere->jobs[JOB_IDLE] = 40;
        mThere->population = 100.0f;
        const int before = mHome->armyCount;
        Apply(7, 1, c.n);
        int men = 0;
        for (int s : c.slots) men += s;
        EXPECT_EQ(mThere->jobs[JOB_IDLE], 40 - men) << c.n;
        EXPECT_EQ(mThere->population, 100.0f - float(men)) << c.n;
        if (c.slots.empty()) {
            EXPECT_EQ(mHome->armyCount, before) << c.n;
            continue;
        }
        ASSERT_EQ(mHome->armyCount, before + 1) << c.n;
        army* a = Keep(OwnArmies(mHome).back());
        EXPECT_EQ(a->clan, P);
        EXPECT_EQ(a->home, mHome);
        for (size_t s = 0; s < ARMY_SLOTS; ++s) {
            const int expected = s < c.slots.size() ? c.slots[s] : 0;
            EXPECT_EQ(a->slots[s].men, expected) << c.n << " slot " << s;
            if (expected) {
                EXPECT_EQ(a->slots[s].troopType, 5);
            }
        }
        // It stands on the receiver's cell, on its way home.
        EXPECT_EQ(a->order, ARMY_RETURNING);
        EXPECT_EQ(a->targetLocation, mHome);
        EXPECT_EQ(a->moving, 1);
        MarchUntilStopped(a);
        EXPECT_EQ(a->x, float(mHome->mapX));
        // Home, it stops; what it does next is the proposer's army pass's call.
        EXPECT_EQ(a->moving, 0);
        EXPECT_NE(a->order, ARMY_RETURNING);
        Forget(a);
    }
}

TEST_F(Diplomacy, ActionEightFillsTheGivenArmysEmptySlots) {
    army* a = Army(mHome, {10, 0, 7});
    army_SetTroopType(a, 1, 11);
    mThere->jobs[JOB_IDLE] = 40;
    Apply(8, 1, 35, a);
    EXPECT_EQ(a->slots[0].men, 10);
    EXPECT_EQ(a->slots[1].men, 25);
    EXPECT_EQ(a->slots[1].troopType, 11);
    EXPECT_EQ(a->slots[2].men, 7);
    EXPECT_EQ(a->slots[3].men, 10);
    EXPECT_EQ(mThere->jobs[JOB_IDLE], 5);
    EXPECT_EQ(mThere->population, 65.0f);
}

TEST_F(Diplomacy, AcceptedTruceOrAllianceCallsOffOnlyTheMarchesOnTheProposer) {
    for (int action : {0, 6}) {
        army* onP = Army(mThere, {10});
        army* onThird = Army(mThere, {10});
        army_OrderToLocation(onP, mHome, ARMY_ATTACK);
        army_OrderToLocation(onThird, mThird, ARMY_ATTACK);
        ASSERT_EQ(onP->moving, 1);
        ASSERT_EQ(onThird->moving, 1);
        MarchDay();  // a day on the road: recalled, they turn for home
        SetRelation(P, R, -0.5f);
        SetRelation(R, P, -0.5f);
        Apply(action, 1);
        const float expected = action == 0 ? 0.0f : 0.8f;
        EXPECT_FLOAT_EQ(Rel(P, R), expected);
        EXPECT_FLOAT_EQ(Rel(R, P), expected);
        EXPECT_EQ(onP->order, ARMY_RETURNING) << action;
        EXPECT_EQ(onP->targetLocation, mThere) << action;
        EXPECT_EQ(onThird->order, ARMY_ATTACK) << action;
        EXPECT_EQ(onThird->targetLocation, mThird) << action;
    }
}

TEST_F(Diplomacy, SharingEnemiesTurnsTheReceiverOnlyAgainstClansTheProposerHatesAndStillSees) {
    SetRelation(P, R, 0.9f);
    SetRelation(P, 3, -0.9f);             // hated: R follows
    SetRelation(P, 4, RELATION_UNMET);    // never met: a mark, not hatred
    SetRelation(P, 5, -0.5f);             // merely disliked
    SetRelation(P, 6, RELATION_DESTROYED);
    SetRelation(R, 6, RELATION_DESTROYED);
    SetRelation(P, R, 0.9f);
    Apply(10, 1);
    EXPECT_FLOAT_EQ(Rel(R, 3), -0.8f);
    EXPECT_FLOAT_EQ(Rel(R, 4), 0.0f);
    EXPECT_FLOAT_EQ(Rel(R, 5), 0.0f);
    EXPECT_FLOAT_EQ(Rel(R, 6), RELATION_DESTROYED);
    EXPECT_FLOAT_EQ(Rel(R, R), RELATION_SELF);
    EXPECT_FLOAT_EQ(Rel(P, R), 0.9f);
}

TEST_F(Diplomacy, SharingMapsTeachesTheProposerWhatTheReceiverHasSeen) {
    gStrat.currentClan = 3;  // neither is the player's clan
    territory_Get(9)->seenBy[R] = 1;
    territory_Get(10)->seenBy[P] = 1;
    Apply(9, 0);
    EXPECT_EQ(territory_Get(9)->seenBy[P], 0);
    Apply(9, 1);
    EXPECT_EQ(territory_Get(9)->seenBy[P], 1);
    EXPECT_EQ(territory_Get(10)->seenBy[R], 0);
}

TEST_F(Diplomacy, AnAcceptedSurrenderDestroysTheReceiverAndSpreadsNothing) {
    loc_eco* fourth = Town("Fourth", 4, 16, 8);
    const struct {
        int action, receiver;
        loc_eco* at;
    } cases[] = {{2, R, mThere}, {5, 4, fourth}};
    for (const auto& c : cases) {
        SetRelation(P, c.receiver, -0.9f);
        SetRelation(3, P, 0.4f);  // knows both: a spread would move it
        SetRelation(3, c.receiver, -0.4f);
        diplo_Apply(Data(P), c.at, mHome, nullptr, c.action, 1, 0, nullptr);
        EXPECT_EQ(Data(c.receiver)->active, 0) << c.action;
        for (int k = CLAN_FIRST; k <= CLAN_LAST; ++k)
            if (k != c.receiver) {
                EXPECT_EQ(Rel(k, c.receiver), RELATION_DESTROYED) << "clan " << k << ", action " << c.action;
            }
        EXPECT_FLOAT_EQ(Rel(3, P), 0.4f) << c.action;
        EXPECT_EQ(Data(P)->refusals[c.receiver], 0);
    }
}

TEST_F(Diplomacy, AnUnknownActionIsAWarningAndDoesNothing) {
    HeadlessHostScope host;
    SetRelation(P, R, 0.3f);
    const std::vector<float> before = Relations();
    Apply(16, 0, 10);
    ASSERT_EQ(hostHeadless_Boxes().size(), 1u);
    EXPECT_STREQ(hostHeadless_Boxes()[0], "Warning: Unknown diplomatic action");
    EXPECT_EQ(Relations(), before);
    EXPECT_EQ(Data(P)->refusals[R], 0);
    EXPECT_EQ(mThere->money, 500.0f);
}

TEST_F(Diplomacy, TheProposerChoosesByRelationAndStrength) {
    struct Case {
        float rel;
        int sP, sR;
        float money;
        float trustR;  // P's trust in R (its trust in itself is 1)
        int action;
        int32_t n;
    } cases[] = {
        {-0.9f, 30, 10, 500.0f, 1.0f, 2, -1},   // far stronger: demands everything
        {-0.9f, 10, 30, 500.0f, 1.0f, 0, -1},   // far weaker: asks for a truce
        {-0.9f, 10, 10, 500.0f, 1.0f, 1, 50},   // else offers a tenth of R's money
        {-0.9f, 10, 10, 1.0f, 1.0f, 0, -1},     // ... when R has any
        {RELATION_UNMET, 30, 10, 500.0f, 1.0f, 2, -1},
        {-0.8f, 10, 10, 500.0f, 1.0f, 1, 50},   // a level-5 value is below -0.8
        {-0.6f, 30, 10, 500.0f, 1.0f, 3, -1},
        {-0.6f, 10, 10, 500.0f, 1.0f, 1, -1},
        {-0.2f, 10, 30, 500.0f, 1.0f, 5, -1},
        {-0.2f, 15, 30, 500.0f, 1.0f, 1, -1},
        {0.2f, 10, 30, 500.0f, 0.5f, 12, -1},   // trusts R less than itself and R is stronger
        {0.2f, 10, 30, 500.0f, 1.0f, 9, -1},
        {0.0f, 30, 10, 500.0f, 0.5f, 9, -1},
    };
    for (const Case& c : cases) {
        SetRelation(P, R, c.rel);
        Data(P)->strength[P] = c.sP;
        Data(P)->strength[R] = c.sR;
        Data(P)->trust[R] = c.trustR;
        mThere->money = c.money;
        const std::vector<double> draws = Draws(77, 2);
        int32_t n = -1;
        EXPECT_EQ(diplo_ChooseAction(Data(P), mThere, R, &n), c.action) << c.rel << " " << c.sP << "/" << c.sR;
        EXPECT_EQ(n, c.n) << c.rel;
        // One draw, for the prisoner that might be bargained for.
        EXPECT_EQ(crand_Fraction(), draws[1]) << c.rel;
    }
    // A friend proposes by a second draw: the first band it reaches.
    const std::pair<double, int> bands[] = {{0.95, 6}, {0.8, 7}, {0.7, 9}, {0.6, 10}, {0.0, 11}};
    SetRelation(P, R, 0.6f);
    int seen = 0;
    for (uint32_t seed = 1; seed < 400 && seen != 31; ++seed) {
        const std::vector<double> draws = Draws(seed, 3);
        int32_t n = 0;
        const int action = diplo_ChooseAction(Data(P), mThere, R, &n);
        size_t band = 0;
        while (draws[1] < bands[band].first) ++band;
        ASSERT_EQ(action, bands[band].second) << "draw " << draws[1];
        EXPECT_EQ(crand_Fraction(), draws[2]);
        seen |= 1 << band;
    }
    EXPECT_EQ(seen, 31) << "every band met";
}

TEST_F(Diplomacy, TheReceiverAnswersByTheTable) {
    HeadlessHostScope host;
    // R's view: full trust, threat 0.9 of P, P owns more land.
    const auto setup = [&] {
        SetRelation(P, R, 0.0f);
        SetRelation(R, P, 0.0f);
        Data(R)->trust[P] = 1.0f;
        Data(R)->threat[P] = 0.95f;
        Data(R)->strength[P] = 1000;
        clan_Get(P)->territoryCount = 2;
        clan_Get(R)->territoryCount = 1;
        mThere->money = 500.0f;
        mThere->morale = 1.0f;
        mThere->jobs[JOB_IDLE] = 40;
    };
    using Answer = std::function<int(int coin, double u)>;
    const Answer coin = [](int c, double) { return c; };
    const Answer yes = [](int, double) { return 1; };
    const Answer no = [](int, double) { return 0; };
    struct Case {
        const char* what;
        int action;
        std::function<void()> change;
        Answer answer;
        int32_t n;  // -1: left as it was
    } cases[] = {
        {"truce by morale and trust", 0, [] {}, [](int, double u) { return u >= 0.75 - 0.25 ? 1 : 0; }, -1},
        {"money offered to a hater", 1, [] { SetRelation(R, P, -0.9f); }, yes, -1},
        {"money offered", 1, [] {}, coin, -1},
        {"surrender", 2, [&] { Data(R)->threat[P] = 0.85f; }, yes, -1},
        {"surrender with less land", 2, [] { clan_Get(P)->territoryCount = 1; }, no, -1},
        {"surrender, threat low", 2, [&] { Data(R)->threat[P] = 0.75f; }, no, -1},
        {"money demanded, nobody guards", 3, [] {}, yes, 50},
        {"money demanded, too poor", 3, [&] { mThere->money = 0.5f; }, no, -1},
        {"prisoner", 4, [] {}, coin, -1},
        {"submission", 5, [] {}, yes, -1},
        {"submission, threat 0.9", 5, [&] { Data(R)->threat[P] = 0.9f; }, no, -1},
        {"alliance", 6, [&] { Data(R)->threat[P] = 0.85f; }, yes, -1},
        {"alliance, trust 0.9", 6, [&] { Data(R)->trust[P] = 0.9f; }, no, -1},
        {"men, not friends", 7, [] {}, coin, -1},
        {"men, friends", 7, [] { SetRelation(P, R, 0.8f); }, yes, 20},
        {"recruits, friends", 8, [] { SetRelation(P, R, 0.9f); }, yes, 20},
        {"maps, friends", 9, [] { SetRelation(P, R, 0.8f); }, yes, 20},
        {"enemies", 10, [] {}, coin, -1},
        {"enemies, friends", 10, [] { SetRelation(P, R, 0.8f); }, yes, -1},
        {"money asked, cool", 11, [] { SetRelation(P, R, 0.3f); }, no, -1},
        {"money asked, warm", 11, [] { SetRelation(P, R, 0.4f); }, yes, 50},
        {"neutrality", 12, [] {}, yes, -1},
        {"defiance", 14, [] {}, yes, -1},
    };
    for (const Case& c : cases) {
        setup();
        c.change();
        const std::vector<double> draws = Draws(1234, 3);
        int32_t n = -1;
        const int answer = diplo_DecideAnswer(Data(R), mThere, c.action, P, &n, nullptr);
        EXPECT_EQ(answer, c.answer(draws[0] > 0.5 ? 1 : 0, draws[1])) << c.what;
        EXPECT_EQ(n, c.n) << c.what;
        EXPECT_EQ(crand_Fraction(), draws[2]) << c.what << ": two draws, whatever the action";
    }
    EXPECT_TRUE(hostHeadless_Boxes().empty());
    for (int action : {13, 15, 16}) {
        setup();
        const std::vector<double> draws = Draws(99, 2);
        int32_t n = 0;
        EXPECT_EQ(diplo_DecideAnswer(Data(R), mThere, action, P, &n, nullptr), draws[0] > 0.5 ? 1 : 0);
    }
    ASSERT_EQ(hostHeadless_Boxes().size(), 3u);
    EXPECT_STREQ(hostHeadless_Boxes()[2], "Warning: Unknown diplomatic action");
}

TEST_F(Diplomacy, AGuardedLocationPaysOnlyWhenOutnumberedOrThreatened) {
    // R's own garrison of 10 at home: e (R's men there) 10, f 10.
    army* guard = Army(mThere, {10});
    ASSERT_EQ(guard->order, ARMY_AT_HOME);
    EXPECT_EQ(diplo_ArmiesAt(Data(R), mThere), 10);
    EXPECT_EQ(diplo_ArmiesAt(Data(R), mHome), 0);
    mThere->money = 500.0f;
    Data(R)->threat[P] = 0.0f;
    const std::vector<double> draws = Draws(5, 2);
    int32_t n = -1;
    EXPECT_EQ(diplo_DecideAnswer(Data(R), mThere, 3, P, &n, nullptr), draws[0] > 0.5 ? 1 : 0);
    EXPECT_EQ(n, -1);
    // Threatened by a clan it thinks weaker than its men there: pays.
    Data(R)->threat[P] = 0.8f;
    Data(R)->strength[P] = 9;
    EXPECT_EQ(diplo_DecideAnswer(Data(R), mThere, 3, P, &n, nullptr), 1);
    EXPECT_EQ(n, 50);
}

}  // namespace
