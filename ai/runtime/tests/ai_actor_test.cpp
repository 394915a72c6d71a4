// Actors: the wheel's order, dying, the first step of a member, perception
// over the map's cells, and what death leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_map_fixture.h"
#include "ai/runtime/tests/ai_order_fixture.h"
#include "testsupport/test_env.h"

using namespace aitest;

namespace {

std::vector<CAIActor*> gUpdates;
std::vector<std::pair<CAIActor*, uint32_t>> gMessages;

// Logs its updates and the messages it reads.
class CLoggingSoldier : public CTestSoldier {
    AI_CLASS(CLoggingSoldier, CTestSoldier)
public:
    void Update() override {
        gUpdates.push_back(this);
        CTestSoldier::Update();
    }
    void OnEnemyInView(ai_message* m) override { gMessages.emplace_back(this, m->type); }
    void OnViewClear(ai_message* m) override { gMessages.emplace_back(this, m->type); }
};

// Two players, enemies; the map flat at 10.
class AIActorTest : public AIMapFixture {
protected:
    AIActorTest() {
        RegisterOrderClasses();
        static bool registered = false;
        if (!registered) CLoggingSoldier::RegisterClass();
        registered = true;
        gUpdates.clear();
        gMessages.clear();
        gSteps.clear();
        BuildFlat(10.0f);
        new CAIPlayer();
        new CAIPlayer();
    }
    CLoggingSoldier* At(int32_t owner, float x, float y) {
        auto* s = new CLoggingSoldier();
        s->owner = owner;
        s->SetPositionXY(0, x, y);
        return s;
    }
    std::vector<CAIArtefact*> Rows() const {
        std::vector<CAIArtefact*> rows;
        for (int32_t i = 0; i < ai_kernel.perception.rowCount; ++i) rows.push_back(ai_kernel.perception.rows[i].actor);
        return rows;
    }
    CrewCalls crews;
};

}  // namespace

TEST_F(AIActorTest, ActorsDueAtOneTickRunLastScheduledFirst) {
    CLoggingSoldier* a = At(0, 1.5f, 1.5f);
    CLoggingSoldier* b = At(0, 2.5f, 1.5f);
    CLoggingSoldier* c = At(0, 3.5f, 1.5f);
    CAIActor::ScheduleAt(a, 5);
    CAIActor::ScheduleAt(b, 5);
    CAIActor::ScheduleAt(c, 6);
    CAIActor::ScheduleAt(c, 5);  // earlier: stays at 6
    for (int i = 0; i < 7; ++i) ai_Tick();
    EXPECT_EQ(gUpdates, (std::vector<CAIActor*>{b, a, c}));
}

TEST_F(AIActorTest, ADyingActorRefusesPostsAndDiesAtItsTickAndUnscheduledDiesNextTick) {
    CLoggingSoldier* a = At(0, 5.5f, 5.5f);
    CLoggingSoldier* b = At(0, 6.5f, 5.5f);
    ai_Tick();  // tick 0
    a->SetCondition(ARTEFACT_DYING);
    CAIActor::ScheduleAt(a, 3);
    ai_PostMessage(nullptr, a, 1, 6, nullptr, nullptr, 0);
    EXPECT_EQ(ai_kernel.pendingMessages, nullptr);
    b->SetCondition(ARTEFACT_DYING);
    CAIActor::ScheduleAt(b, 0);
    EXPECT_EQ(b->Condition(), uint32_t(ARTEFACT_DYING_LISTED));
    EXPECT_EQ(b->dueTick, 1u);
    ai_Tick();  // tick 1
    EXPECT_EQ(b->Condition(), uint32_t(ARTEFACT_DEAD));
    EXPECT_EQ(a->Condition(), uint32_t(ARTEFACT_DYING_LISTED));
    ai_Tick();
    ai_Tick();  // tick 3
    EXPECT_EQ(a->Condition(), uint32_t(ARTEFACT_DEAD));
    EXPECT_EQ(a->dueTick, kAINever);
}

TEST_F(AIActorTest, AMembersFirstStepHasAgainZeroAndLaterOnesOne) {
    CLoggingSoldier* s = At(0, 5.5f, 5.5f);
    auto* g = new CWalkAgent();
    g->AllocateMembers(1, 0);
    s->JoinAgent(g);
    g->SetDestination(8.5f, 5.5f, 0x7FFF);
    g->Start();
    for (int i = 0; i < 5; ++i) ai_Tick();
    ASSERT_EQ(gSteps.size(), 3u);  // two steps on the way, the third arrives
    EXPECT_EQ(gSteps[0].second, 0);
    EXPECT_EQ(gSteps[1].second, 1);
    EXPECT_EQ(gSteps[2].second, 1);
    EXPECT_EQ(s->actorFlags & ACTOR_BUSY, 0u);
    EXPECT_EQ(g->pendingCount, 0);
}

TEST_F(AIActorTest, ABuildingInAScannedCellHasARowAndItsOccupantsOnlyWithinTheRadius) {
    CLoggingSoldier* me = At(0, 10.5f, 10.5f);
    CAIArtefact* building = new CAIArtefact();
    building->SetKind(ARTEFACT_MODEL);
    building->SetCondition(ARTEFACT_DEAD);  // whatever its state
    building->SetPositionXY(0, 12.9f, 12.9f);
    CTestSoldier* inside = new CTestSoldier();  // not on the map: only the model lists it
    inside->owner = 1;
    inside->x = 11.0f;
    inside->y = 11.0f;
    CTestSoldier* far = new CTestSoldier();
    far->owner = 1;
    far->x = 12.5f;
    far->y = 12.9f;
    gCrews[building] = {far, me, inside};
    CAIActor::Perceive(me, 2.0f);
    EXPECT_EQ(Rows(), (std::vector<CAIArtefact*>{inside, building}));
    EXPECT_EQ(ai_kernel.perception.enemyCount, 1);
    EXPECT_FLOAT_EQ(ai_kernel.perception.rows[1].distance, std::sqrt(2.0f * 2.4f * 2.4f));
}

// Among a building's occupants a human-kind artefact that is no actor is
// counted with nothing to its strength, and is neither woken nor asked for
// a group; the actors beside it add their ratings on either side.
TEST_F(AIActorTest, ANonActorOccupantCountsWithoutRatingBesideActorsThatRate) {
    CLoggingSoldier* me = At(0, 10.5f, 10.5f);
    CAIArtefact* building = new CAIArtefact();
    building->SetKind(ARTEFACT_MODEL);
    building->SetPositionXY(0, 11.5f, 11.5f);
    auto occupant = [](int32_t owner, float rating) {
        auto* s = new CTestSoldier();
        s->owner = owner;
        s->x = s->y = 11.0f;
        s->rating = rating;
        return s;
    };
    CTestSoldier* enemy = occupant(1, 2.5f);
    CTestSoldier* comrade = occupant(0, 0.75f);
    CAIArtefact* post = new CAIArtefact();
    post->SetKind(ARTEFACT_HUMAN);
    post->owner = 1;
    post->x = post->y = 11.25f;
    EXPECT_TRUE(enemy->IsActor());
    EXPECT_FALSE(post->IsActor());
    EXPECT_FALSE(building->IsActor());
    gCrews[building] = {post, enemy, comrade};
    CAIActor::Perceive(me, 2.0f);
    EXPECT_EQ(Rows(), (std::vector<CAIArtefact*>{enemy, comrade, post, building}));
    EXPECT_EQ(ai_kernel.perception.enemyCount, 2);
    EXPECT_EQ(ai_kernel.perception.enemyStrength, 2.5f);
    EXPECT_EQ(ai_kernel.perception.friendStrength, 0.75f);
    EXPECT_EQ(enemy->dueTick, ai_kernel.tick + 1);  // woken to see me in turn
    EXPECT_EQ(comrade->dueTick, 0u);
    enemy->rating = 4.0f;
    comrade->rating = 0.5f;
    CAIActor::Perceive(me, 2.0f);
    EXPECT_EQ(ai_kernel.perception.enemyStrength, 4.0f);
    EXPECT_EQ(ai_kernel.perception.friendStrength, 0.5f);
    gCrews.erase(building);
}

TEST_F(AIActorTest, EqualDistancesKeepTheScanOrder) {
    CLoggingSoldier* me = At(0, 10.5f, 10.5f);
    CLoggingSoldier* east = At(0, 11.5f, 10.5f);
    CLoggingSoldier* west = At(0, 9.5f, 10.5f);
    CLoggingSoldier* south = At(0, 10.5f, 9.5f);
    CLoggingSoldier* d = At(0, 10.25f, 11.5f);
    CLoggingSoldier* e = At(0, 10.75f, 11.5f);  // same cell as d, listed before it
    CLoggingSoldier* near = At(0, 10.5f, 10.75f);
    CAIActor::Perceive(me, 4.1f);
    EXPECT_EQ(Rows(), (std::vector<CAIArtefact*>{near, south, west, east, e, d}));
    EXPECT_EQ(ai_kernel.perception.enemyCount, 0);
    EXPECT_FLOAT_EQ(ai_kernel.perception.friendStrength, 6.0f);
}

// Crowds of every size perception sorts in its own way: a lattice of half
// steps around the perceiver, some nudged by a hair, gives many equal and
// nearly equal distances, a second lap of it stands on the first, and one
// stands on the perceiver itself.  The rows come
// nearest first, equal distances in the order the cell walk met them.
TEST_F(AIActorTest, CrowdsOfEverySizeComeNearestFirstAndEqualDistancesInTheOrderMet) {
    int centre = 20;  // each crowd far out of the others' sight
    for (const int crowd : {5, 14, 30, 79, 150, 200}) {
        SCOPED_TRACE(crowd);
        centre += 20;
        const float cx = float(centre) + 0.5f, cy = 100.5f;
        CLoggingSoldier* me = At(0, cx, cy);
        At(1, cx, cy);
        for (int i = 1; i < crowd; ++i) {
            const int k = i % 81;
            // A step or two of the coordinate's last place apart: distances
            // that differ only in their lowest bits.
            const float nudge = 8.0e-6f * float(k % 3);
            At(i & 1, cx + 0.5f * float(k % 9 - 4) + nudge, cy + 0.5f * float(k / 9 - 4));
        }
        std::vector<CAIArtefact*> met;
        for (int y = 96; y <= 104; ++y)
            for (int x = centre - 4; x <= centre + 4; ++x)
                for (CAIArtefact* a = aiMap_Cells()[y * 256 + x].firstOccupant; a; a = a->nextInCell)
                    if (a != me) met.push_back(a);
        CAIActor::Perceive(me, 4.1f);
        const AIPerception& p = ai_kernel.perception;
        ASSERT_EQ(p.rowCount, crowd);
        std::vector<CAIArtefact*> sorted = Rows();
        EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), met.begin(), met.end()));
        EXPECT_EQ(p.rows[0].distance, 0.0f);
        for (int i = 1; i < p.rowCount; ++i) {
            ASSERT_LE(p.rows[i - 1].distance, p.rows[i].distance) << i;
            if (p.rows[i - 1].distance == p.rows[i].distance) {
                const auto before = std::find(met.begin(), met.end(), p.rows[i - 1].actor);
                const auto after = std::find(met.begin(), met.end(), p.rows[i].actor);
                EXPECT_LT(before, after) << i;
            }
        }
    }
}

namespace {

// The rows as the cell walk meets them (live humans within the radius, and
// every model of a scanned cell), nearest first, equal distances in the
// order met: what perception must give, however it sorts.
struct ExpectedRow {
    CAIArtefact* actor;
    float distance;
    bool operator==(const ExpectedRow&) const = default;
};
std::vector<ExpectedRow> ExpectedRows(const CAIActor* me, float r) {
    std::vector<ExpectedRow> met;
    const auto bound = [](float v) { return std::clamp(int(std::floor(v)), 0, 255); };
    for (int y = bound(me->y - r); y <= bound(me->y + r); ++y)
        for (int x = bound(me->x - r); x <= bound(me->x + r); ++x)
            for (CAIArtefact* a = aiMap_Cells()[y * 256 + x].firstOccupant; a; a = a->nextInCell) {
                const float dx = a->x - me->x, dy = a->y - me->y, d2 = dx * dx + dy * dy;
                const bool human = a->Kind() == ARTEFACT_HUMAN;
                if (a == me || (human && (a->Condition() != ARTEFACT_ALIVE || d2 > r * r))) continue;
                met.push_back({a, std::sqrt(d2)});
            }
    std::stable_sort(met.begin(), met.end(), [](const ExpectedRow& l, const ExpectedRow& n) { return l.distance < n.distance; });
    if (met.size() > size_t(kAIPerceptionLimit)) met.resize(size_t(kAIPerceptionLimit));
    return met;
}
std::vector<ExpectedRow> PerceivedRows() {
    std::vector<ExpectedRow> rows;
    for (int32_t i = 0; i < ai_kernel.perception.rowCount; ++i)
        rows.push_back({ai_kernel.perception.rows[i].actor, ai_kernel.perception.rows[i].distance});
    return rows;
}

}  // namespace

// Crowds whose distances bunch where the sort's even spread expects none:
// a huddle round the perceiver, more than the table holds, with a building
// far out in a corner of the square; a huddle at the edge of sight; a crowd
// on a handful of rings (many equal distances).  Each comes as the plain
// walk and sort give it.
TEST_F(AIActorTest, BunchedCrowdsComeAsThePlainWalkAndSortGiveThem) {
    struct Crowd {
        const char* name;
        int people;
        float spread;  // how far from the centre they stand
        float centre;  // the centre's distance from the perceiver
        int rings;     // 0: anywhere within the spread; else only on rings
        bool building;
    };
    const Crowd crowds[] = {
        {"huddle past the table's room and a far building", 280, 0.25f, 0.0f, 0, true},
        {"huddle at the edge of sight", 80, 0.15f, 3.8f, 0, false},
        {"rings", 120, 3.5f, 0.0f, 5, false},
    };
    int centre = 20;
    uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 16) & 32767u) / 32768.0f;
    };
    for (const Crowd& crowd : crowds) {
        SCOPED_TRACE(crowd.name);
        centre += 20;
        const float cx = float(centre) + 0.5f, cy = 100.5f;
        CLoggingSoldier* me = At(0, cx, cy);
        if (crowd.building) {
            CAIArtefact* building = new CAIArtefact();
            building->SetKind(ARTEFACT_MODEL);
            building->SetPositionXY(0, cx + 3.9f, cy - 3.4f);
        }
        for (int i = 0; i < crowd.people; ++i) {
            const float angle = 6.2831853f * next();
            float reach = crowd.spread * std::sqrt(next());
            if (crowd.rings) reach = crowd.spread * float(1 + i % crowd.rings) / float(crowd.rings);
            At(i & 1, cx + crowd.centre + reach * std::cos(angle), cy + reach * std::sin(angle));
        }
        CAIActor::Perceive(me, 4.1f);
        const std::vector<ExpectedRow> expected = ExpectedRows(me, 4.1f);
        ASSERT_GT(expected.size(), std::min(size_t(crowd.people / 2), size_t(kAIPerceptionLimit - 1)));
        EXPECT_EQ(PerceivedRows(), expected);
    }
}

TEST_F(AIActorTest, ASeenIdleEnemyIsWokenAndSeenFlagsAndMessagesFollowTheView) {
    ai_Tick();  // tick 0
    CLoggingSoldier* me = At(0, 10.5f, 10.5f);
    CLoggingSoldier* idle = At(1, 12.5f, 10.5f);
    CLoggingSoldier* alert = At(1, 10.5f, 12.5f);
    alert->actorFlags |= ACTOR_SEES_ENEMY;
    alert->rating = 2.5f;
    auto* group = new CAIMnemePtr();
    idle->trackedGroup = group;
    CAIActor::Perceive(me, 4.1f);
    EXPECT_EQ(ai_kernel.perception.enemyCount, 2);
    EXPECT_FLOAT_EQ(ai_kernel.perception.enemyStrength, 3.5f);
    EXPECT_EQ(group->seenFlag, 1);
    EXPECT_EQ(idle->dueTick, 1u);
    EXPECT_EQ(alert->dueTick, 0u);
    EXPECT_NE(me->actorFlags & ACTOR_SEES_ENEMY, 0u);
    me->ProcessMessages();
    CAIActor::Perceive(me, 4.1f);  // still in view: no second message
    me->ProcessMessages();
    idle->SetPositionXY(0, 40.5f, 40.5f);
    alert->SetPositionXY(0, 40.5f, 41.5f);
    CAIActor::Perceive(me, 4.1f);
    me->ProcessMessages();
    EXPECT_EQ(me->actorFlags & ACTOR_SEES_ENEMY, 0u);
    EXPECT_EQ(gMessages, (std::vector<std::pair<CAIActor*, uint32_t>>{{me, 1}, {me, 2}}));
}

TEST_F(AIActorTest, WithoutAnOwnerNobodyIsAnEnemy) {
    CLoggingSoldier* me = At(-1, 10.5f, 10.5f);
    At(1, 11.5f, 10.5f);
    CAIActor::Perceive(me, 4.1f);
    EXPECT_EQ(ai_kernel.perception.enemyCount, 0);
    EXPECT_EQ(ai_kernel.perception.rowCount, 1);
    CLoggingSoldier* mine = At(0, 20.5f, 20.5f);
    At(-1, 21.5f, 20.5f);
    CAIActor::Perceive(mine, 4.1f);
    EXPECT_EQ(ai_kernel.perception.enemyCount, 0);
    EXPECT_FLOAT_EQ(ai_kernel.perception.friendStrength, 1.0f);
}

TEST_F(AIActorTest, APastoralDramaReportsNoEnemiesAndPostsNothing) {
    ai_SetDrama(AI_DRAMA_PASTORAL);
    CLoggingSoldier* me = At(0, 10.5f, 10.5f);
    At(1, 11.5f, 10.5f);
    CAIActor::Perceive(me, 4.1f);
    EXPECT_EQ(ai_kernel.perception.enemyCount, 0);
    EXPECT_EQ(ai_kernel.perception.enemyStrength, 0.0f);
    EXPECT_EQ(ai_kernel.perception.rowCount, 1);
    EXPECT_EQ(me->actorFlags & ACTOR_SEES_ENEMY, 0u);
    EXPECT_EQ(me->queueHead, nullptr);
}

// The table keeps 255 rows, the nearest; every one of the 300 is still
// counted, flagged as seen and woken.
TEST_F(AIActorTest, ThreeHundredHumansInOneCellKeepTheNearestRowsAndCountEveryOne) {
    ai_Tick();
    CLoggingSoldier* me = At(0, 10.5f, 10.5f);
    std::vector<CAIMnemePtr*> seen;
    std::vector<CLoggingSoldier*> enemies;
    for (int i = 0; i < 300; ++i) {
        // Spread over the cell, each at its own distance.
        const float f = float(i) / 300.0f;
        CLoggingSoldier* e = At(1, 10.0f + 0.9f * f + 0.05f, 10.05f + 0.3f * f);
        seen.push_back(new CAIMnemePtr());
        e->trackedGroup = seen.back();
        enemies.push_back(e);
    }
    CAIActor::Perceive(me, 4.1f);
    const AIPerception& p = ai_kernel.perception;
    EXPECT_EQ(p.rowCount, kAIPerceptionLimit);
    EXPECT_EQ(p.enemyCount, 300);
    EXPECT_FLOAT_EQ(p.enemyStrength, 300.0f);
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(seen[size_t(i)]->seenFlag, 1);
        EXPECT_EQ(enemies[size_t(i)]->dueTick, 1u);
    }
    std::vector<float> all;
    for (CLoggingSoldier* e : enemies) all.push_back(std::hypot(e->x - me->x, e->y - me->y));
    std::sort(all.begin(), all.end());
    for (int i = 0; i < p.rowCount; ++i) {
        EXPECT_NEAR(p.rows[i].distance, all[size_t(i)], 1e-5f);
        if (i > 0) {
            EXPECT_LE(p.rows[i - 1].distance, p.rows[i].distance);
        }
    }
}

// Rows at equal distances stay in the order the cell walk met them, also
// where the table's room cuts through them: 100 near ones, then the first
// 155 of the 200 farther ones met.
TEST_F(AIActorTest, EqualDistancesKeepTheOrderMetWhereTheTableIsCut) {
    ai_Tick();
    CLoggingSoldier* me = At(0, 10.5f, 10.5f);
    std::vector<CAIArtefact*> farther, nearer;
    for (int i = 0; i < 200; ++i) farther.push_back(At(1, 10.9f, 10.5f));
    for (int i = 0; i < 100; ++i) nearer.push_back(At(1, 10.5f, 10.7f));
    std::vector<CAIArtefact*> expected;
    for (CAIArtefact* a = me->cell->firstOccupant; a; a = a->nextInCell)
        if (std::find(nearer.begin(), nearer.end(), a) != nearer.end()) expected.push_back(a);
    for (CAIArtefact* a = me->cell->firstOccupant; a && expected.size() < size_t(kAIPerceptionLimit); a = a->nextInCell)
        if (std::find(farther.begin(), farther.end(), a) != farther.end()) expected.push_back(a);
    CAIActor::Perceive(me, 4.1f);
    EXPECT_EQ(ai_kernel.perception.enemyCount, 300);
    EXPECT_EQ(Rows(), expected);
    for (int32_t i = 0; i < ai_kernel.perception.rowCount; ++i) {
        EXPECT_EQ(ai_kernel.perception.rows[i].left, -1);
    }
}

TEST_F(AIActorTest, DeathLeavesTheCellAndTheMinimapAndLowersTheCombatCount) {
    ai_Tick();
    CLoggingSoldier* a = new CLoggingSoldier();
    a->owner = 0;
    a->state = (a->state & ~kArtefactRelationMask) | (1u << kArtefactRelationShift);  // own side
    a->object3D = 1;
    a->SetPositionXY(0, 30.5f, 30.5f);
    ASSERT_NE(a->blip, -1);
    ai_map_cell* cell = a->cell;
    a->actorFlags |= ACTOR_SEES_ENEMY;
    ai_kernel.combatCount = 3;
    a->SetCondition(ARTEFACT_DYING);
    CAIActor::ScheduleAt(a, 2);
    ai_Tick();
    ai_Tick();  // tick 2
    EXPECT_EQ(a->Condition(), uint32_t(ARTEFACT_DEAD));
    EXPECT_EQ(cell->firstOccupant, nullptr);
    EXPECT_EQ(a->blip, -1);
    EXPECT_EQ(ai_kernel.combatCount, 2);
}

TEST_F(AIActorTest, AnActorItsAgentKeepsRunningWaitsForTheNextTickAfterSixteenRuns) {
    TempDataDir dir;
    CLoggingSoldier* s = At(0, 5.5f, 5.5f);
    auto* g = new CWalkAgent();
    g->answer = 2;  // again in this tick, for ever
    g->AllocateMembers(1, 0);
    s->JoinAgent(g);
    ai_Tick();  // tick 0: the round robin runs index 0 once, unscheduled
    gSteps.clear();
    CAIActor::ScheduleAt(s, 3);
    for (int i = 0; i < 3; ++i) ai_Tick();  // through tick 3
    EXPECT_EQ(gSteps.size(), 16u);
    EXPECT_EQ(s->dueTick, 4u);
    ai_Tick();
    EXPECT_EQ(gSteps.size(), 32u);
    bool warned = false;
    for (const std::string& line : dir.TraceLines())
        warned = warned || line.find("CWalkAgent") != std::string::npos;
    EXPECT_TRUE(warned);
}
