// How a formation takes its orders and its path: the first order places
// it, later ones march it; what the delivered path makes it do; the end of
// the march; the members a layout has no room for; and a formation that
// goes while its path is still being looked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ai/agents/ai_formation.h"
#include "ai/agents/tests/formation_world.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_stat.h"

namespace {

class FormationOrders : public FormationWorld {
protected:
    // A path on the AI heap, as the map delivers one: destination first.
    static float* Path(std::initializer_list<std::pair<float, float>> points) {
        auto* p = static_cast<float*>(aiRoot_NewBuffer(uint32_t(points.size() * 2 * sizeof(float))));
        int i = 0;
        for (const auto& q : points) p[i++] = q.first, p[i++] = q.second;
        return p;
    }
    // Every member ready for a fresh move: woken, marked for it, tolerance
    // back to its radius.
    static void ExpectRestarted(const CAIFormation* f) {
        for (uint32_t i = 0; i < f->memberCount; ++i) {
            const CAIActor* a = f->Member(int32_t(i));
            EXPECT_TRUE(a->actorFlags & ACTOR_BUSY) << i;
            EXPECT_TRUE(f->members[i].entryFlags & MEMBER_FRESH_MOVE) << i;
            EXPECT_EQ(f->MemberData(int32_t(i)).tolerance, a->radius) << i;
        }
        EXPECT_EQ(f->dueTick, ai_kernel.tick + 1);
    }
    static std::vector<int32_t> Slots(const CAIFormation* f) {
        std::vector<int32_t> s;
        for (uint32_t i = 0; i < f->memberCount; ++i) s.push_back(f->MemberData(int32_t(i)).slot);
        return s;
    }
};

TEST_F(FormationOrders, FirstOrderWithoutAPointFormsUpAheadOfTheLeaderWithoutAPath) {
    auto* f = Make<CAILineUp>(20);
    const std::vector<CAIHuman*> men = Join(f, 20, 60.0f, 60.0f, true, 1024);
    f->SetDestination(-1.0f, -1.0f, kFormationNoHeading);
    // 20 members: n = 3, so 0.384 ahead of the leader, facing as it does.
    EXPECT_EQ(f->depth, 3);
    EXPECT_EQ(f->state, FORMATION_SETTLING);
    EXPECT_NEAR(f->destination[0], men[0]->x, 1e-4f);
    EXPECT_NEAR(f->destination[1], men[0]->y + 0.384f, 1e-4f);
    EXPECT_EQ(f->anchor[0], f->destination[0]);
    EXPECT_EQ(f->anchor[1], f->destination[1]);
    EXPECT_EQ(f->heading, 1024);
    EXPECT_EQ(f->finalHeading, 1024);
    EXPECT_EQ(f->pathRequest, nullptr);
    EXPECT_EQ(aiMap_QueuedPaths(), 0);
    ExpectRestarted(f);
}

TEST_F(FormationOrders, FirstOrderWithoutPointOrLeaderTakesTheMeanPlaceAndHeading) {
    auto* f = Make<CAIWedgie>(2);
    CAIHuman* a = Soldier(30.0f, 40.0f, 4000);
    CAIHuman* b = Soldier(32.0f, 44.0f, 100);
    ASSERT_EQ(a->JoinAgent(f), 1);
    ASSERT_EQ(b->JoinAgent(f), 1);
    f->SetDestination(-1.0f, 7.0f, kFormationNoHeading);
    // A plain mean, not the mean direction.
    EXPECT_EQ(f->finalHeading, 2050);
    EXPECT_NEAR(f->destination[0], 31.0f, 1e-5f);
    EXPECT_NEAR(f->destination[1], 42.0f, 1e-5f);
}

TEST_F(FormationOrders, LaterOrderAsksForAPathAndFacesTheWayThere) {
    auto* f = Make<CAISurround>(5);
    Join(f, 5, 60.0f, 60.0f);
    f->SetDestination(61.0f, 61.0f, 0);
    f->SetDestination(61.0f, 71.0f, kFormationNoHeading);
    EXPECT_EQ(f->state, FORMATION_AWAITING_PATH);
    ASSERT_NE(f->pathRequest, nullptr);
    EXPECT_EQ(f->pathRequest->owner, f);
    EXPECT_EQ(aiMap_QueuedPaths(), 1);
    EXPECT_EQ(f->finalHeading, 1024);
    // One member: its own speed sets the step.
    auto* one = Make<CAILineUp>(1);
    CAIHuman* h = Join(one, 1, 20.0f, 20.0f)[0];
    one->SetDestination(-1.0f, -1.0f, kFormationNoHeading);
    EXPECT_FLOAT_EQ(one->stepLength, 0.5f * h->maxSpeed * aiStat_HumanMoveRun.value);
    EXPECT_GT(one->stepLength, 0.0f);

    // A new order while the path is on its way withdraws that request.
    aiMap_PathRequest* first = f->pathRequest;
    f->SetDestination(70.0f, 61.0f, kFormationNoHeading);
    EXPECT_EQ(first->state, AIPATH_CANCELLED);
    EXPECT_NE(f->pathRequest, first);
}

// The delivered path decides how the march starts: close by, the formation
// re-forms where it is; otherwise by how far the march turns from its
// heading.
TEST_F(FormationOrders, DeliveredPathStartsTheMarchByDistanceAndTurn) {
    struct Case {
        const char* what;
        float toX, toY;
        int32_t state;
        int32_t heading;
        bool newSlots;
    };
    // The formation stands at (50, 50) facing 0 with its members on a line
    // across the heading.
    const Case cases[] = {
        {"within 2.0: re-form in place", 51.0f, 50.5f, FORMATION_GATHERING, 0, true},
        {"straight ahead: march at once", 60.0f, 50.0f, FORMATION_MARCHING, 0, false},
        {"a quarter turn: face the march", 50.0f, 60.0f, FORMATION_GATHERING, 1024, false},
        {"behind: face it with new slots", 40.0f, 50.0f, FORMATION_GATHERING, 2048, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = Make<CAILineUp>(4);
        Join(f, 4, 49.0f, 50.0f);
        f->SetDestination(50.0f, 50.0f, 0);
        // Members swapped round against the slots they were dealt, so that
        // dealing them again shows.
        for (int i = 0; i < 4; ++i) f->MemberData(i).slot = (i + 1) % 4;
        const std::vector<int32_t> before = Slots(f);
        f->SetDestination(c.toX, c.toY, 0);
        f->PathReady(Path({{c.toX, c.toY}, {50.0f, 50.0f}}), 2);
        EXPECT_EQ(f->pathRequest, nullptr);
        EXPECT_EQ(f->state, c.state);
        EXPECT_EQ(f->heading, c.heading == 1024 ? aiMath_AngleOf(c.toX - f->anchor[0], c.toY - f->anchor[1]) : c.heading);
        EXPECT_EQ(Slots(f) != before, c.newSlots);
        ExpectRestarted(f);
        if (c.state != FORMATION_GATHERING) continue;
        // Gathered once every member stands on its slot: the march begins.
        for (uint32_t i = 0; i < f->memberCount; ++i) {
            float p[2];
            Slot(f, int32_t(i), p);
            f->Member(int32_t(i))->SetPosition(p, f->heading);
        }
        f->Think();
        EXPECT_EQ(f->state, FORMATION_MARCHING);
        ExpectRestarted(f);
    }
}

// One march step: far from the end the formation turns through half the
// way to its carrot, near the end through more of it; the sharper the turn,
// the shorter the step, and never past the carrot's distance to the end.
TEST_F(FormationOrders, MarchStepTurnsPartWayToTheCarrotAndShortensWithTheTurn) {
    struct Case {
        int32_t toCarrot;   // direction from the anchor to the carrot
        float beyond;       // the destination's distance past the carrot
        int32_t heading;    // after the step
        float stepFactor;   // of the step length
    };
    const Case cases[] = {
        {0, 10.0f, 0, 1.0f},
        {1024, 10.0f, 512, 0.37893f},    // 0.5 to the power 1.4
        {3584, 10.0f, 3840, 0.66848f},   // a right turn: 0.75 to the power 1.4
        {1024, 0.5f, 768, 0.37893f},     // near the end: three quarters of the turn
        {0, 0.1f, 0, -1.0f},             // the step stops at the carrot's distance to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toCarrot << " " << c.beyond);
        auto* f = Make<CAILineUp>(2);
        Join(f, 2, 50.0f, 50.0f);
        f->SetDestination(50.0f, 50.0f, 0);
        ASSERT_GT(f->stepLength, 0.2f);
        // Every point of the path on the carrot, 10 off.
        const float cx = 50.0f + 10.0f * aiMath_Cos(c.toCarrot), cy = 50.0f + 10.0f * aiMath_Sin(c.toCarrot);
        f->pathPoints = Path({{cx, cy}, {cx, cy}, {cx, cy}});
        f->pathCount = 3;
        f->waypointIndex = 3;
        f->destination[0] = cx + c.beyond * aiMath_Cos(c.toCarrot);
        f->destination[1] = cy + c.beyond * aiMath_Sin(c.toCarrot);
        f->anchor[0] = 50.0f, f->anchor[1] = 50.0f;
        f->heading = 0;
        f->StepAnchor();
        EXPECT_EQ(f->heading, c.heading);
        EXPECT_NEAR(f->carrotDistance, c.beyond, 1e-4f);
        const float step = c.stepFactor < 0.0f ? c.beyond : c.stepFactor * f->stepLength;
        EXPECT_NEAR(f->anchor[0], 50.0f + step * aiMath_Cos(c.heading), 1e-4f);
        EXPECT_NEAR(f->anchor[1], 50.0f + step * aiMath_Sin(c.heading), 1e-4f);
    }
}

TEST_F(FormationOrders, NoPathSettlesWhereItStandsTurningToTheFinalHeading) {
    auto* f = Make<CAILineUp>(6);
    Join(f, 6, 49.0f, 50.0f);
    f->SetDestination(50.0f, 50.0f, 0);
    f->SetDestination(90.0f, 50.0f, 3072);
    f->PathReady(nullptr, -1);
    EXPECT_EQ(f->state, FORMATION_SETTLING);
    EXPECT_EQ(f->destination[0], f->anchor[0]);
    EXPECT_EQ(f->destination[1], f->anchor[1]);
    EXPECT_EQ(f->heading, 3072);
    EXPECT_EQ(f->pathPoints, nullptr);
    ExpectRestarted(f);
}

// At the last leg the formation takes its final heading; only a turn of
// more than a quarter deals the slots again, so that the members end near
// their new places.
TEST_F(FormationOrders, EndOfTheMarchDealsSlotsAgainOnlyAfterAWideTurn) {
    for (int32_t turn : {800, 2048}) {
        SCOPED_TRACE(turn);
        auto* f = Make<CAILineUp>(16);
        Join(f, 16, 40.0f, 40.0f);
        f->SetDestination(50.0f, 50.0f, 0);
        // Everyone on its slot, as after the march.
        for (uint32_t i = 0; i < f->memberCount; ++i) {
            float p[2];
            Slot(f, int32_t(i), p);
            f->Member(int32_t(i))->SetPosition(p, 0);
        }
        const std::vector<int32_t> before = Slots(f);
        f->state = FORMATION_MARCHING;
        f->finalHeading = turn;
        // The last point a little ahead, so the last step keeps the heading.
        f->destination[0] = 50.1f, f->destination[1] = 50.0f;
        f->pathPoints = Path({{50.1f, 50.0f}});
        f->pathCount = 1;
        f->waypointIndex = 1;
        f->Think();
        EXPECT_EQ(f->state, FORMATION_SETTLING);
        EXPECT_EQ(f->heading, turn);
        EXPECT_EQ(f->dueTick, ai_kernel.tick + ai_kernel.ticksPerSecond);
        if (turn <= 1024) {
            EXPECT_EQ(Slots(f), before);
            continue;
        }
        float dealt = 0.0f, kept = 0.0f;
        for (uint32_t i = 0; i < f->memberCount; ++i) {
            const CAIActor* a = f->Member(int32_t(i));
            float p[2], q[2];
            Slot(f, int32_t(i), p);
            f->SlotPosition(f->anchor, turn, before[i], q);
            dealt += std::hypot(p[0] - a->x, p[1] - a->y);
            kept += std::hypot(q[0] - a->x, q[1] - a->y);
            EXPECT_TRUE(f->members[i].entryFlags & MEMBER_FRESH_MOVE) << i;
        }
        EXPECT_LT(dealt, kept);
    }
}

TEST_F(FormationOrders, MembersBeyondTheLayoutsRoomLeaveAndStandFree) {
    struct Case {
        const char* what;
        int count;
        uint32_t kept;
    };
    const Case cases[] = {{"CAISurround", 65, 64}, {"CAIWedgie", 231, 230}, {"CAILineUp", 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* f = static_cast<CAIFormation*>(aiClass_CreateByName(c.what));
        f->AllocateMembers(uint32_t(c.count), 0);
        const std::vector<CAIHuman*> men = Join(f, c.count, 20.0f, 20.0f);
        const float x = men.back()->x, y = men.back()->y;
        f->SetDestination(-1.0f, -1.0f, kFormationNoHeading);
        EXPECT_EQ(f->memberCount, c.kept);
        for (uint32_t i = 0; i < f->memberCount; ++i) {
            const int32_t slot = f->MemberData(int32_t(i)).slot;
            EXPECT_TRUE(slot >= 0 && uint32_t(slot) < c.kept) << i;
        }
        for (size_t i = c.kept; i < men.size(); ++i) {
            EXPECT_EQ(men[i]->agent, nullptr) << i;
            EXPECT_EQ(men[i]->ownAgent, nullptr) << i;
        }
        EXPECT_EQ(men.back()->x, x);
        EXPECT_EQ(men.back()->y, y);
    }
}

// A formation destroyed, or disbanded once its members have gone, while
// its path is being looked for withdraws the request, so that the map
// never delivers a path to it after it has been freed.
TEST_F(FormationOrders, GoingWithAPathOnItsWayWithdrawsTheRequest) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disbanded");
        auto* f = Make<CAILineUp>(4);
        const std::vector<CAIHuman*> men = Join(f, 4, 30.0f, 30.0f);
        f->SetDestination(31.0f, 31.0f, 0);
        f->SetDestination(90.0f, 90.0f, 0);
        aiMap_PathRequest* request = f->pathRequest;
        ASSERT_NE(request, nullptr);
        if (destroy) {
            delete f;
        } else {
            for (CAIHuman* h : men) h->LeaveAgent(f);
            f->Think();
            EXPECT_EQ(f->dueTick, kAINever) << "parked";
        }
        EXPECT_EQ(request->state, AIPATH_CANCELLED);
        EXPECT_EQ(request->owner, nullptr);
        // The tick frees the parked formation and runs the path queue.
        battle->Run(40);
    }
}

}  // namespace
