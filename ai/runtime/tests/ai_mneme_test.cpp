// Mnemes: membership and its growing arrays, the group runs of a kind list,
// and the step machine's merge, refresh, circle and split.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/runtime/tests/ai_mneme_fixture.h"

using namespace mnemetest;

namespace {

struct MnemeTest : MnemeWorld, testing::Test {
    // A mneme of the soldiers, on no set's list.
    CAIMneme* Of(const std::vector<CUnitSoldier*>& members) {
        auto* m = new CAIMneme();
        for (CUnitSoldier* s : members) m->AddMember(s);
        return m;
    }
    // Steps until the mneme settles or empties; answers the states passed.
    static std::vector<int32_t> Settle(CAIMneme* m) {
        std::vector<int32_t> states;
        for (int i = 0; i < 10000; ++i) {
            states.push_back(m->Update());
            if (m->mnemeState == MNEME_SETTLED || m->mnemeState == MNEME_EMPTY) break;
        }
        return states;
    }
    // Settles the mneme and every mneme split off after it.
    static std::vector<CAIMneme*> SettleRun(CAIMneme* m) {
        std::vector<CAIMneme*> run;
        for (CAIMneme* at = m; at; at = at->nextMneme) {
            Settle(at);
            run.push_back(at);
        }
        return run;
    }
};

TEST_F(MnemeTest, TheFirstMemberFixesTheGroupAndAFullArrayGrows) {
    CUnitSoldier* first = Soldier(3, 7, 1.0f, 1.0f, 2);
    auto* m = new CAIMneme();
    EXPECT_EQ(m->mnemeState, MNEME_SETTLED);
    EXPECT_EQ(m->team, -1);
    m->AddMember(first);
    EXPECT_EQ(m->memberCapacity, 2);
    EXPECT_EQ(m->groupId, 7);
    EXPECT_EQ(m->team, 3);
    EXPECT_EQ(m->kind, int32_t(ARTEFACT_HUMAN));
    // A unit larger than it said: every member kept, none written past.
    std::vector<CUnitSoldier*> more;
    for (int i = 0; i < 5; ++i) {
        more.push_back(Soldier(3, 7, float(i), 0.0f, 2));
        m->AddMember(more.back());
    }
    aiRoot_CheckHeap();
    ASSERT_EQ(m->memberCount, 6u);
    EXPECT_GE(m->memberCapacity, 6);
    EXPECT_EQ(m->members[0], first);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m->members[i + 1], more[size_t(i)]);

    m->RemoveMember(first);
    EXPECT_EQ(m->members[0], more[4]);  // swap-removed
    for (CUnitSoldier* s : more) m->RemoveMember(s);
    EXPECT_EQ(m->memberCount, 0u);
    EXPECT_EQ(m->members, nullptr);
    EXPECT_EQ(m->groupId, -1);
    EXPECT_EQ(m->kind, 0);
    EXPECT_EQ(m->team, -1);
    // A group size below 1 still gives room for the member.
    CUnitSoldier* lone = Soldier(1, 9, 0.0f, 0.0f, 0);
    m->AddMember(lone);
    EXPECT_EQ(m->memberCapacity, 1);
    EXPECT_EQ(m->members[0], lone);
    aiRoot_CheckHeap();
}

TEST_F(MnemeTest, GroupRunsOfAKindList) {
    // [a(1), b(1), c(-1), d(-1), e(2)]
    std::vector<CAIMneme*> list;
    for (int32_t g : {1, 1, -1, -1, 2}) list.push_back(Of({Soldier(0, g, 0.0f, 0.0f)}));
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        list[i]->nextMneme = list[i + 1];
        list[i + 1]->prevMneme = list[i];
    }
    CAIMneme *a = list[0], *b = list[1], *c = list[2], *d = list[3], *e = list[4];
    struct Case {
        CAIMneme* m;
        CAIMneme* head;
        CAIMneme* nextOfGroup;
        CAIMneme* afterGroup;
    } cases[] = {
        {a, a, b, c}, {b, a, nullptr, c}, {c, c, nullptr, d}, {d, d, nullptr, e}, {e, e, nullptr, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.m->groupId);
        EXPECT_EQ(CAIMneme::Head(k.m), k.head);
        EXPECT_EQ(k.m->NextOfGroup(), k.nextOfGroup);
        EXPECT_EQ(k.m->AfterGroup(), k.afterGroup);
    }
}

// Where the members stand, and what the run of mnemes comes to.
struct SplitCase {
    const char* name;
    int32_t unit;
    std::vector<std::pair<float, float>> at;
    std::vector<int32_t> states;   // of the first mneme, up to its settling
    std::vector<uint32_t> counts;  // members of each mneme of the run
    std::vector<float> radii;
};

class MnemeSplit : public MnemeTest, public testing::WithParamInterface<SplitCase> {};

TEST_P(MnemeSplit, StepsToItsCirclesAndHalves) {
    const SplitCase& k = GetParam();
    std::vector<CUnitSoldier*> members;
    for (auto [x, y] : k.at) members.push_back(Soldier(0, k.unit, x, y));
    CAIMneme* m = Of(members);
    m->mnemeState = MNEME_START;
    EXPECT_EQ(Settle(m), k.states);
    std::vector<uint32_t> counts;
    std::vector<float> radii;
    uint32_t total = 0;
    for (CAIMneme* at : SettleRun(m)) {
        counts.push_back(at->memberCount);
        radii.push_back(at->radius);
        total += at->memberCount;
        EXPECT_EQ(at->groupId, k.unit);
        if (at->nextMneme) {
            EXPECT_EQ(at->nextMneme->prevMneme, at);
        }
    }
    EXPECT_EQ(counts, k.counts);
    ASSERT_EQ(radii.size(), k.radii.size());
    for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], k.radii[i], 1e-5f) << i;
    EXPECT_EQ(total, uint32_t(k.at.size()));
}

const std::vector<int32_t> kNoSplit = {1, 2, 3, 4, 8};
const std::vector<int32_t> kSplitOnce = {1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 8};

INSTANTIATE_TEST_SUITE_P(
    Cases, MnemeSplit,
    testing::Values(
        // One soldier is its own circle and never splits.
        SplitCase{"OneSoldier", 4, {{3.0f, 4.0f}}, kNoSplit, {1}, {0.25f}},
        // 10 apart: radius 5; each half is one soldier of radius 0.25, nearer
        // to 1.024, so the pair splits into two mnemes of their own radii.
        SplitCase{"TwoTenApart", 4, {{0.0f, 0.0f}, {10.0f, 0.0f}}, kSplitOnce, {1, 1}, {0.25f, 0.25f}},
        // 1 apart: radius 0.5 is nearer to 1.024 than a half's 0.25.
        SplitCase{"TwoOneApart", 4, {{0.0f, 0.0f}, {1.0f, 0.0f}}, {1, 2, 3, 4, 5, 8}, {2}, {0.5f}},
        // Group -1 never splits however far apart.
        SplitCase{"NoGroup", -1, {{0.0f, 0.0f}, {10.0f, 0.0f}}, kNoSplit, {2}, {5.0f}},
        // Two pairs far apart: split once into the pairs, which stay.
        SplitCase{"TwoPairs", 4,
                  {{0.0f, 0.0f}, {1.0f, 0.0f}, {10.0f, 0.0f}, {11.0f, 0.0f}},
                  {1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 8},
                  {2, 2},
                  {0.5f, 0.5f}},
        // A column one apart: the halves would be no nearer to 1.024.
        SplitCase{"Column", 4, {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 2.0f}, {0.0f, 3.0f}}, {1, 2, 3, 4, 5, 8}, {4},
                  {1.5f}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST_F(MnemeTest, TheFarthestPairGivesTheCircleAndTheFirstPairWinsTies) {
    // A square: both diagonals are as long; the first pair found (0, 2) wins.
    CAIMneme* m = Of({Soldier(0, -1, 0.0f, 0.0f), Soldier(0, -1, 2.0f, 0.0f), Soldier(0, -1, 2.0f, 2.0f),
                      Soldier(0, -1, 0.0f, 2.0f)});
    m->mnemeState = MNEME_REFRESH;
    m->Update();
    EXPECT_EQ(m->Update(), MNEME_SPLIT_TEST);
    EXPECT_FLOAT_EQ(m->endAX, 0.0f);
    EXPECT_FLOAT_EQ(m->endAY, 0.0f);
    EXPECT_FLOAT_EQ(m->endBX, 2.0f);
    EXPECT_FLOAT_EQ(m->endBY, 2.0f);
    EXPECT_FLOAT_EQ(m->centreX, 1.0f);
    EXPECT_FLOAT_EQ(m->centreY, 1.0f);
    EXPECT_NEAR(m->radius, std::sqrt(2.0f), 1e-6f);
}

TEST_F(MnemeTest, TheSplitLinksTheNewHalfRightAfterWithItsCircleAndRating) {
    CUnitSoldier* a = Soldier(2, 5, 0.0f, 0.0f);
    CUnitSoldier* b = Soldier(2, 5, 10.0f, 0.0f);
    a->rating = 3.0f;
    b->rating = 4.0f;
    CAIMneme* m = Of({a, b});
    CAIMneme* after = Of({Soldier(2, 6, 50.0f, 50.0f)});
    m->nextMneme = after;
    after->prevMneme = m;
    m->mnemeState = MNEME_REFRESH;
    for (int i = 0; i < 5; ++i) m->Update();  // refresh to half A
    ASSERT_EQ(m->mnemeState, MNEME_SPLIT);
    EXPECT_EQ(m->Update(), MNEME_REFRESH);
    CAIMneme* half = m->nextMneme;
    ASSERT_NE(half, after);
    EXPECT_EQ(half->prevMneme, m);
    EXPECT_EQ(half->nextMneme, after);
    EXPECT_EQ(after->prevMneme, half);
    EXPECT_EQ(half->mnemeState, MNEME_SETTLED);
    EXPECT_EQ(half->groupId, 5);
    EXPECT_EQ(half->team, 2);
    EXPECT_EQ(half->kind, m->kind);
    EXPECT_EQ(half->trackedGroup, nullptr);
    ASSERT_EQ(half->memberCount, 1u);
    ASSERT_EQ(m->memberCount, 1u);
    // Half A lies towards the first end of the diameter, a.
    EXPECT_EQ(half->members[0], a);
    EXPECT_FLOAT_EQ(half->rating, 3.0f);
    EXPECT_FLOAT_EQ(half->centreX, 0.0f);
    EXPECT_EQ(m->members[0], b);
    EXPECT_FLOAT_EQ(m->rating, 4.0f);
    EXPECT_FLOAT_EQ(m->centreX, 10.0f);
    EXPECT_FLOAT_EQ(m->radius, 0.25f);
}

TEST_F(MnemeTest, AdjacentMnemesOfOneGroupMergeAndGroupMinusOneNever) {
    CAIMneme* a = Of({Soldier(0, 3, 0.0f, 0.0f)});
    CAIMneme* b = Of({Soldier(0, 3, 1.0f, 0.0f), Soldier(0, 3, 2.0f, 0.0f)});
    CAIMneme* c = Of({Soldier(0, 3, 3.0f, 0.0f)});
    CAIMneme* d = Of({Soldier(0, -1, 4.0f, 0.0f)});
    CAIMneme* e = Of({Soldier(0, -1, 5.0f, 0.0f)});
    std::vector<CAIMneme*> list = {a, b, c, d, e};
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        list[i]->nextMneme = list[i + 1];
        list[i + 1]->prevMneme = list[i];
    }
    a->mnemeState = MNEME_START;
    EXPECT_EQ(a->Update(), MNEME_MERGE);
    EXPECT_EQ(a->Update(), MNEME_MERGE);  // b absorbed
    EXPECT_EQ(a->memberCount, 3u);
    EXPECT_EQ(a->nextMneme, c);
    EXPECT_EQ(c->prevMneme, a);
    EXPECT_EQ(a->Update(), MNEME_MERGE);  // c absorbed
    EXPECT_EQ(a->nextMneme, d);
    EXPECT_EQ(a->Update(), MNEME_REFRESH);
    EXPECT_EQ(a->memberCount, 4u);
    d->mnemeState = MNEME_MERGE;
    EXPECT_EQ(d->Update(), MNEME_REFRESH);
    EXPECT_EQ(d->nextMneme, e);
    aiRoot_CheckHeap();
}

TEST_F(MnemeTest, TheRefreshKeepsLivingMembersOfItsGroupAndSumsTheirRatings) {
    CUnitSoldier* stays = Soldier(0, 2, 0.0f, 0.0f);
    CUnitSoldier* dies = Soldier(0, 2, 1.0f, 0.0f);
    CUnitSoldier* moves = Soldier(0, 2, 2.0f, 0.0f);
    CUnitSoldier* also = Soldier(0, 2, 3.0f, 0.0f);
    stays->rating = 1.5f;
    also->rating = 2.0f;
    CAIMneme* m = Of({stays, dies, moves, also});
    dies->Kill();
    moves->unit = 8;
    m->mnemeState = MNEME_REFRESH;
    EXPECT_EQ(m->Update(), MNEME_CIRCLE);
    EXPECT_EQ(Members(m->members, m->memberCount), (std::set<CAIActor*>{stays, also}));
    EXPECT_FLOAT_EQ(m->rating, 3.5f);
    EXPECT_EQ(m->Update(), MNEME_SPLIT_TEST);
    EXPECT_FLOAT_EQ(m->radius, 1.5f);  // the scratch still holds the two kept

    stays->Kill();
    also->Kill();
    m->mnemeState = MNEME_REFRESH;
    EXPECT_EQ(m->Update(), MNEME_EMPTY);
    EXPECT_EQ(m->Update(), MNEME_EMPTY);
    EXPECT_EQ(m->groupId, -1);
    EXPECT_EQ(m->members, nullptr);
}

// The scratch carries one mneme's figures from step to step; stepping two
// mnemes in turn gives what stepping each alone gives.
TEST_F(MnemeTest, TwoMnemesSteppedInTurnSettleAsEachAlone) {
    auto build = [this](float dx) {
        return Of({Soldier(0, 1, dx, 0.0f), Soldier(0, 1, dx + 1.0f, 0.0f), Soldier(0, 1, dx + 12.0f, 0.0f)});
    };
    auto counts = [](CAIMneme* first) {
        std::vector<uint32_t> out;
        for (CAIMneme* m = first; m; m = m->nextMneme) out.push_back(m->memberCount);
        return out;
    };
    CAIMneme* alone = build(0.0f);
    alone->mnemeState = MNEME_START;
    Settle(alone);
    const std::vector<uint32_t> aloneCounts = counts(alone);
    EXPECT_EQ(aloneCounts.size(), 2u);

    CAIMneme* x = build(100.0f);
    CAIMneme* y = build(200.0f);
    x->mnemeState = y->mnemeState = MNEME_START;
    for (int i = 0; i < 100 && (x->mnemeState != MNEME_SETTLED || y->mnemeState != MNEME_SETTLED); ++i) {
        if (x->mnemeState != MNEME_SETTLED) x->Update();
        if (y->mnemeState != MNEME_SETTLED) y->Update();
    }
    EXPECT_EQ(counts(x), aloneCounts);
    EXPECT_EQ(counts(y), aloneCounts);
    EXPECT_FLOAT_EQ(x->radius, alone->radius);
    EXPECT_FLOAT_EQ(y->centreX - 200.0f, alone->centreX);
}

// Three hundred soldiers of one unit along a line: the scratch takes them
// all and the splits keep every one.
TEST_F(MnemeTest, ALargeUnitSplitsWithoutLosingAMember) {
    std::vector<CUnitSoldier*> line;
    for (int i = 0; i < 300; ++i) line.push_back(Soldier(0, 1, float(i) * 0.2f, float(i % 3) * 0.1f, 300));
    CAIMneme* m = Of(line);
    m->mnemeState = MNEME_START;
    std::set<CAIActor*> all;
    size_t mnemes = 0;
    for (CAIMneme* at : SettleRun(m)) {
        for (uint32_t i = 0; i < at->memberCount; ++i) all.insert(at->members[i]);
        EXPECT_LE(at->radius, 3.0f);
        mnemes += 1;
    }
    EXPECT_EQ(all.size(), 300u);
    EXPECT_GT(mnemes, 2u);
    aiRoot_CheckHeap();
}

}  // namespace
