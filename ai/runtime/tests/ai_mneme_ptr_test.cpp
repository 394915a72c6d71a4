// Tracked groups: binding, the prune, pick, synchronise and reset steps,
// the lost state, the totals, the sorts and bulk operations, pressures,
// and the members' pointers back to their group.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "ai/runtime/tests/ai_mneme_fixture.h"

using namespace mnemetest;

namespace {

// Groups and mnemes are built by hand here, on no set's lists. A test sets trackState itself and
// calls Update once, so one step of the cycle runs alone: reset, prune, pick, synchronise, then
// reset again.
struct MnemePtrTest : MnemeWorld, testing::Test {
    // The mneme's nextMneme and prevMneme are left alone, so a test that needs a run of mnemes
    // links them itself.
    CAIMneme* Of(const std::vector<CUnitSoldier*>& members) {
        auto* m = new CAIMneme();
        for (CUnitSoldier* s : members) m->AddMember(s);
        return m;
    }
    // The soldiers belong to owner 0 and stand one apart along y = 0, each answering n as its
    // unit's size: Unit(4, 3) puts them at x = 0, 1 and 2.
    std::vector<CUnitSoldier*> Unit(int32_t unit, int n, float x = 0.0f) {
        std::vector<CUnitSoldier*> out;
        for (int i = 0; i < n; ++i) out.push_back(Soldier(0, unit, x + float(i), 0.0f, n));
        return out;
    }
};

TEST_F(MnemePtrTest, BindTakesTheMnemesMembersCircleAndRatingAndTheMembersPointBack) {
    std::vector<CUnitSoldier*> unit = Unit(4, 3);
    CAIMneme* m = Of(unit);
    // These fields are set after the members are in, so Bind has to copy them from the mneme. A
    // centreY of 0.5 could not come from soldiers who all stand at y = 0.
    m->team = 1;
    m->rating = 3.0f;
    m->centreX = 1.0f;
    m->centreY = 0.5f;
    m->radius = 1.25f;
    auto* g = new CAIMnemePtr();
    EXPECT_EQ(g->trackState, MNEMEPTR_RESET);
    g->Bind(m);
    EXPECT_EQ(g->mneme, m);
    EXPECT_EQ(g->headMneme, m);
    EXPECT_EQ(m->trackedGroup, g);
    EXPECT_EQ(g->team, 1);
    EXPECT_EQ(g->kind, int32_t(ARTEFACT_HUMAN));
    EXPECT_EQ(g->currentCount, 3u);
    EXPECT_EQ(g->initialCount, 3u);
    EXPECT_GE(g->currentCapacity, 3);
    EXPECT_FLOAT_EQ(g->rating, 3.0f);
    EXPECT_FLOAT_EQ(g->centreX, 1.0f);
    EXPECT_FLOAT_EQ(g->centreY, 0.5f);
    EXPECT_FLOAT_EQ(g->radius, 1.25f);
    for (CUnitSoldier* s : unit) EXPECT_EQ(s->trackedGroup, g);
    // Gone, it lets its members go.
    delete g;
    for (CUnitSoldier* s : unit) EXPECT_EQ(s->trackedGroup, nullptr);
}

TEST_F(MnemePtrTest, ThePruneDropsTheDeadAndTheMovedAndAnEmptyGroupIsLost) {
    std::vector<CUnitSoldier*> unit = Unit(4, 4);
    CAIMneme* m = Of(unit);
    auto* g = new CAIMnemePtr();
    g->Bind(m);
    // Set by hand to pass over the reset step, which would otherwise come first.
    g->trackState = MNEMEPTR_PRUNE;
    // Two ways out of a group: Kill clears the human bit and sets the dead condition, while a
    // changed unit makes GetGroupId answer 5 instead of 4. That leaves unit[0] and unit[3].
    unit[1]->Kill();
    unit[2]->unit = 5;
    EXPECT_EQ(g->Update(), MNEMEPTR_PICK);
    EXPECT_EQ(Members(g->current, g->currentCount), (std::set<CAIActor*>{unit[0], unit[3]}));
    EXPECT_EQ(Members(g->initial, g->initialCount), (std::set<CAIActor*>{unit[0], unit[3]}));
    // One step that drops two members raises the counter by one, so it counts changed groups and
    // not lost members. The world's constructor set it to zero.
    EXPECT_EQ(gAiMnemeGroupsChanged, 1);
    EXPECT_EQ(unit[1]->trackedGroup, nullptr);
    EXPECT_EQ(unit[2]->trackedGroup, nullptr);
    EXPECT_EQ(unit[0]->trackedGroup, g);
    EXPECT_EQ(g->changeCount, 0);  // only a synchronisation counts

    unit[0]->Kill();
    unit[3]->Kill();
    g->trackState = MNEMEPTR_PRUNE;
    EXPECT_EQ(g->Update(), MNEMEPTR_LOST);
    EXPECT_EQ(g->currentCount, 0u);
    // Lost is a state the group stays in: a further step answers the same.
    EXPECT_EQ(g->Update(), MNEMEPTR_LOST);
}

TEST_F(MnemePtrTest, AGroupWithoutAHeadLosesEveryMember) {
    std::vector<CUnitSoldier*> unit = Unit(4, 2);
    auto* g = new CAIMnemePtr();
    g->Bind(Of(unit));
    // Both soldiers are alive and still in unit 4, so the missing head alone is what empties the
    // group.
    g->headMneme = nullptr;
    g->trackState = MNEMEPTR_PRUNE;
    EXPECT_EQ(g->Update(), MNEMEPTR_LOST);
    for (CUnitSoldier* s : unit) EXPECT_EQ(s->trackedGroup, nullptr);
}

// In the lost state as in the reset, the links that the planner rebuilds
// every pass are let go at every step.
TEST_F(MnemePtrTest, TheResetAndTheLostStateClearTheProximitiesPressuresAndFront) {
    for (int32_t state : {MNEMEPTR_RESET, MNEMEPTR_LOST}) {
        SCOPED_TRACE(state);
        auto* g = new CAIMnemePtr();
        auto* p = new CAIProximity();
        g->trackState = state;
        g->enemyProximities = g->ownProximities = p;
        g->enemyPressure = g->ownPressure = 2.0f;
        // The cast just supplies a non-null address. No front exists behind it, so the step must
        // clear the pointer without reading through it.
        g->front = reinterpret_cast<CAIFront*>(p);
        g->nextInFront = g;
        // A reset goes on to the prune, while a lost group stays lost although it does the same
        // clearing.
        EXPECT_EQ(g->Update(), state == MNEMEPTR_RESET ? MNEMEPTR_PRUNE : MNEMEPTR_LOST);
        EXPECT_EQ(g->enemyProximities, nullptr);
        EXPECT_EQ(g->ownProximities, nullptr);
        EXPECT_EQ(g->enemyPressure, 0.0f);
        EXPECT_EQ(g->ownPressure, 0.0f);
        EXPECT_EQ(g->front, nullptr);
        EXPECT_EQ(g->nextInFront, nullptr);
    }
}

// The run [m1, m2, m3] of one unit; the group follows the mneme that keeps
// most of its initial members, else of its current ones.
TEST_F(MnemePtrTest, ThePickFollowsTheMnemeThatBestKeepsTheInitialMembers) {
    std::vector<CUnitSoldier*> u = Unit(6, 6);
    CAIMneme* m1 = Of({u[0]});
    CAIMneme* m2 = Of({u[1], u[2], u[3]});
    CAIMneme* m3 = Of({u[4], u[5]});
    // The pick goes along nextMneme from the group's head, so the three are joined as they would
    // be on a set's list. Bind(m1) below makes m1 that head.
    m1->nextMneme = m2;
    m2->prevMneme = m1;
    m2->nextMneme = m3;
    m3->prevMneme = m2;
    m2->rating = 7.0f;
    m2->centreX = 2.0f;
    m2->radius = 1.0f;
    auto* g = new CAIMnemePtr();
    g->Bind(m1);
    // The group first saw u1..u4; it tracks u1..u4 now.
    g->initialCount = 0;
    g->currentCount = 0;
    // The counts above were overwritten directly, so u[0] must be let go by hand or it would point
    // at a group that no longer lists it.
    u[0]->trackedGroup = nullptr;
    for (int i = 1; i <= 4; ++i) {
        // Writing straight into the arrays does not grow them, so this relies on Bind having left
        // room for four in both.
        g->initial[g->initialCount++] = u[size_t(i)];
        g->current[g->currentCount++] = u[size_t(i)];
        u[size_t(i)]->trackedGroup = g;
    }
    g->trackState = MNEMEPTR_PICK;
    EXPECT_EQ(g->Update(), MNEMEPTR_SYNC);
    // The fractions fit shared members over the union of both lists. m2 shares u1..u3 and the
    // union is u1..u4, giving 3/4; m3 shares u4 alone and the union is u1..u5, giving 1/5. m1
    // shares nobody.
    EXPECT_EQ(g->mneme, m2);  // 3/4 of the initial members against 1/5
    EXPECT_EQ(m2->trackedGroup, g);
    EXPECT_FLOAT_EQ(g->rating, 7.0f);
    EXPECT_FLOAT_EQ(g->centreX, 2.0f);
    EXPECT_FLOAT_EQ(g->radius, 1.0f);
    for (CUnitSoldier* s : u) EXPECT_FALSE(s->IsMarked());

    // The synchronisation makes the current members m2's.
    gAiMnemeGroupsChanged = 0;
    // u[4] is in the group but not in m2, so it is dropped and its pointer cleared. u[1] to u[3]
    // stay, and the loss counts as one change.
    EXPECT_EQ(g->Update(), MNEMEPTR_RESET);
    EXPECT_EQ(Members(g->current, g->currentCount), (std::set<CAIActor*>{u[1], u[2], u[3]}));
    EXPECT_EQ(g->changeCount, 1);
    EXPECT_EQ(gAiMnemeGroupsChanged, 1);
    EXPECT_EQ(u[4]->trackedGroup, nullptr);
    EXPECT_EQ(u[1]->trackedGroup, g);
    for (CUnitSoldier* s : u) EXPECT_FALSE(s->IsMarked());
    // Nothing to change: the count stays.
    g->trackState = MNEMEPTR_SYNC;
    g->Update();
    EXPECT_EQ(g->changeCount, 1);
}

TEST_F(MnemePtrTest, WithNothingToMatchTheHeadIsFollowed) {
    std::vector<CUnitSoldier*> u = Unit(6, 2);
    CAIMneme* m1 = Of({u[0]});
    CAIMneme* m2 = Of({u[1]});
    m1->nextMneme = m2;
    m2->prevMneme = m1;
    auto* g = new CAIMnemePtr();
    g->Bind(m2);
    // The head differs from the mneme that Bind made the group follow, so the result tells falling
    // back to the head from staying put.
    g->headMneme = m1;
    g->initialCount = g->currentCount = 0;  // nothing to match
    g->trackState = MNEMEPTR_PICK;
    g->Update();
    EXPECT_EQ(g->mneme, m1);
}

TEST_F(MnemePtrTest, TheSynchronisationAppendsPastTheRoomTheMnemeGaveAndTheNewcomersPointBack) {
    std::vector<CUnitSoldier*> u = Unit(3, 2);
    CAIMneme* m = Of(u);
    auto* g = new CAIMnemePtr();
    g->Bind(m);
    // Kept to show below that the array grew: two members were bound, and the synchronisation must
    // take in six more, eight in all.
    const int32_t room = g->currentCapacity;
    std::vector<CUnitSoldier*> more;
    for (int i = 0; i < 6; ++i) {
        more.push_back(Soldier(0, 3, 10.0f + float(i), 0.0f, 2));
        m->AddMember(more.back());
    }
    g->trackState = MNEMEPTR_SYNC;
    g->Update();
    // The sanitizers do not watch inside the AI heap, so a write past the end of the member array
    // has to be looked for here.
    aiRoot_CheckHeap();
    EXPECT_GT(g->currentCapacity, room);
    EXPECT_EQ(g->currentCount, 8u);
    for (CUnitSoldier* s : more) EXPECT_EQ(s->trackedGroup, g);
    // The initial list keeps the two soldiers seen at binding; the synchronisation adds newcomers
    // to the current list alone.
    EXPECT_EQ(g->initialCount, 2u);
}

TEST_F(MnemePtrTest, TotalsCountHumansOffenceAndDefenceOnlyAndEmptyListsGiveZero) {
    std::vector<CUnitSoldier*> u = Unit(2, 3);
    for (size_t i = 0; i < u.size(); ++i) {
        u[i]->health = float(i + 1);
        u[i]->strength = 10.0f * float(i + 1);
        u[i]->attack = 2.0f;
        u[i]->defence = 0.5f;
        u[i]->x = float(i);
        u[i]->y = 3.0f;
    }
    auto* g = new CAIMnemePtr();
    g->Bind(Of(u));
    // With u[2] dead and pruned, the sums cover u[0] and u[1]: health 1 + 2 = 3, strength 10 + 20
    // = 30, offence 2 + 2 = 4, defence 0.5 + 0.5 = 1. The centre is their mean position, x = (0 +
    // 1) / 2.
    u[2]->Kill();
    g->trackState = MNEMEPTR_PRUNE;
    g->Update();
    // Current: u0, u1; initial likewise (the prune takes both).
    EXPECT_FLOAT_EQ(g->TotalHealth(), 3.0f);
    EXPECT_FLOAT_EQ(g->TotalStrength(), 30.0f);
    EXPECT_FLOAT_EQ(g->TotalOffence(), 4.0f);
    EXPECT_FLOAT_EQ(g->TotalDefence(), 1.0f);
    EXPECT_FLOAT_EQ(g->InitialHealth(), 3.0f);
    EXPECT_FLOAT_EQ(g->InitialOffence(), 4.0f);
    float c[2];
    g->Centre(c);
    EXPECT_FLOAT_EQ(c[0], 0.5f);
    EXPECT_FLOAT_EQ(c[1], 3.0f);

    // Buildings have no offence or defence, however their actors answer.
    for (CUnitSoldier* s : u) s->SetKind(ARTEFACT_MODEL);
    // The mneme is made after SetKind, and the group gets the model kind through it. Strength
    // still adds up to 30, while attack and defence are ignored.
    auto* b = new CAIMnemePtr();
    b->Bind(Of({u[0], u[1]}));
    EXPECT_EQ(b->kind, int32_t(ARTEFACT_MODEL));
    EXPECT_EQ(b->TotalOffence(), 0.0f);
    EXPECT_EQ(b->TotalDefence(), 0.0f);
    EXPECT_EQ(b->InitialOffence(), 0.0f);
    EXPECT_EQ(b->InitialDefence(), 0.0f);
    EXPECT_FLOAT_EQ(b->TotalStrength(), 30.0f);

    auto* empty = new CAIMnemePtr();
    // Set to human so that the zero offence and defence come from the empty lists and not from the
    // kind.
    empty->kind = ARTEFACT_HUMAN;
    for (float total : {empty->TotalStrength(), empty->TotalHealth(), empty->TotalOffence(), empty->TotalDefence(),
                        empty->InitialStrength(), empty->InitialHealth(), empty->InitialOffence(),
                        empty->InitialDefence()})
        EXPECT_EQ(total, 0.0f);
    // The centre of no members is the origin, so the mean must not divide by a count of zero.
    empty->Centre(c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 0.0f);
}

// Sorted by the agents' keys, stably, and for more members than the
// agents' key table held.
TEST_F(MnemePtrTest, SortsOrderByTheAgentsKeysStablyAtAnySize) {
    for (int n : {5, 300}) {
        SCOPED_TRACE(n);
        std::vector<CUnitSoldier*> u;
        // Positions repeat after 77 soldiers (11 times 7), so the run of 300 has many equal keys
        // and shows whether ties keep their order.
        for (int i = 0; i < n; ++i) u.push_back(Soldier(0, 1, float((i * 37) % 11), float((i * 13) % 7), n));
        auto* g = new CAIMnemePtr();
        g->Bind(Of(u));
        const float origin[2] = {1.0f, 2.0f};
        struct Case {
            bool along;
            float a, b;
        } cases[] = {{true, 1.0f, 0.0f}, {false, 0.6f, 0.8f}, {true, 0.0f, -1.0f}};
        for (const Case& k : cases) {
            // Taken anew for each case, because a stable sort keeps ties in the order that the
            // previous case left.
            std::vector<CAIActor*> before(g->current, g->current + g->currentCount);
            auto key = [&](const CAIActor* s) {
                const float dx = s->x - origin[0], dy = s->y - origin[1];
                // Along is the offset's projection on (a, b), across its projection on the
                // perpendicular (-b, a). Soldier 1 stands at (4, 6), so dx = 3 and dy = 4: the
                // first case gives 3, the second 0.6 * 4 - 0.8 * 3 = 0, the third -4.
                return k.along ? k.b * dy + k.a * dx : k.a * dy - k.b * dx;
            };
            std::stable_sort(before.begin(), before.end(),
                             [&](const CAIActor* l, const CAIActor* r) { return key(l) < key(r); });
            if (k.along)
                g->SortAlong(origin, k.a, k.b);
            else
                g->SortAcross(origin, k.a, k.b);
            EXPECT_EQ(std::vector<CAIActor*>(g->current, g->current + g->currentCount), before);
        }
    }
}

TEST_F(MnemePtrTest, EveryCurrentMemberJoinsTheAgentAndBecomesATarget) {
    std::vector<CUnitSoldier*> u = Unit(1, 3);
    auto* g = new CAIMnemePtr();
    g->Bind(Of(u));
    auto* joined = new CAIAgent();
    // Room for three members and no targets; the hunter below has the reverse.
    joined->AllocateMembers(3, 0);
    g->JoinAgent(joined);
    EXPECT_EQ(joined->memberCount, 3u);
    for (CUnitSoldier* s : u) EXPECT_EQ(s->agent, joined);
    auto* hunter = new CAIAgent();
    hunter->AllocateMembers(0, 3);
    g->AddTargetsTo(hunter);
    ASSERT_EQ(hunter->targetCount, 3u);
    // Targets come out in the order of the group's current list.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(hunter->Target(int32_t(i)), u[i]);
}

TEST_F(MnemePtrTest, AProximityIsPushedThroughTheGroupsOwnLinkAndAddsTheOthersPressure) {
    auto* g = new CAIMnemePtr();
    auto* h = new CAIMnemePtr();
    g->rating = 2.0f;
    h->rating = 5.0f;
    auto* p = new CAIProximity();
    p->groupA = g;
    p->groupB = h;
    p->distance = 4.0f;
    auto* q = new CAIProximity();
    // The groups are swapped compared with p: g is side A of p but side B of q. This exercises
    // both links, since a proximity has one next pointer for each side.
    q->groupA = h;
    q->groupB = g;
    q->distance = 2.0f;
    p->LinkEnemy();
    q->LinkOwn();
    EXPECT_EQ(g->enemyProximities, p);
    EXPECT_EQ(h->enemyProximities, p);
    // A group's pressure grows by distance times the other group's rating times a fixed factor. g
    // gets 4 * 5 * 0.1220703125 = 2.44140625 and h, facing the weaker rating, 4 * 2 * 0.1220703125
    // = 0.9765625.
    EXPECT_FLOAT_EQ(g->enemyPressure, 4.0f * 5.0f * 0.1220703125f);
    EXPECT_FLOAT_EQ(h->enemyPressure, 4.0f * 2.0f * 0.1220703125f);
    EXPECT_EQ(g->ownProximities, q);
    EXPECT_EQ(q->linkB, nullptr);
    EXPECT_FLOAT_EQ(g->ownPressure, 2.0f * 5.0f * 0.1220703125f);
    EXPECT_FLOAT_EQ(h->ownPressure, 2.0f * 2.0f * 0.1220703125f);
    // A second one goes in front, linked through the right side.
    auto* r = new CAIProximity();
    r->groupA = h;
    r->groupB = g;
    r->distance = 1.0f;
    g->AddEnemyProximity(r);
    EXPECT_EQ(g->enemyProximities, r);
    EXPECT_EQ(r->linkB, p);
    // NextOfGroup picks the link by the side the group is on: linkB for r, where g is groupB, and
    // the other link for p, where g is groupA and the list ends.
    EXPECT_EQ(r->NextOfGroup(g), p);
    EXPECT_EQ(p->NextOfGroup(g), nullptr);
}

}  // namespace
