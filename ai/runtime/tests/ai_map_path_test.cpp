// Route requests: the answers a requester gets for each kind of request,
// when it gets them, and what it never gets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_map_search.h"
#include "ai/runtime/ai_map_walls.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/tests/ai_map_fixture.h"

namespace {

struct Answer {
    std::vector<float> points;  // x, y pairs
    int32_t n;
};

// An agent that writes down every answer it gets (the log lives outside the
// AI heap, with the test).
class CRouteAgent : public CAIAgent {
public:
    explicit CRouteAgent(std::vector<Answer>* log) : log_(log) {}
    void PathReady(float* points, int32_t count) override {
        Answer a{{}, count};
        if (points) a.points.assign(points, points + 2 * count);
        log_->push_back(a);
        if (points) aiRoot_Free(points);
    }

private:
    std::vector<Answer>* log_;
};

class AIMapPaths : public AIMapFixture {
protected:
    aiMap_PathRequest* Ask(CAIObject* owner, float fx, float fy, float tx, float ty, int32_t kind = 1) {
        const float from[2] = {fx, fy}, to[2] = {tx, ty};
        return aiMap_RequestPath(owner, from, to, kind);
    }
    static void EncloseCell(int x, int y) {
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) aiMap_ClosePassage(x, y, dx, dy);
    }
    static void ExpectUnitSteps(const Answer& a) {
        for (int32_t i = 1; i < a.n; ++i) {
            const float dx = std::fabs(a.points[2 * i] - a.points[2 * i - 2]);
            const float dy = std::fabs(a.points[2 * i + 1] - a.points[2 * i - 1]);
            EXPECT_FLOAT_EQ(dx + dy, 1.0f) << "point " << i;
        }
    }
    static void ExpectPoints(const Answer& a, const std::vector<std::pair<float, float>>& expected) {
        ASSERT_GE(a.points.size(), 2 * expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_FLOAT_EQ(a.points[2 * i], expected[i].first) << "point " << i;
            EXPECT_FLOAT_EQ(a.points[2 * i + 1], expected[i].second) << "point " << i;
        }
    }
    std::vector<Answer> log;
    CRouteAgent* agent = new CRouteAgent(&log);
};

TEST_F(AIMapPaths, StartAndGoalInOneCellGiveTheGoalAlone) {
    BuildFlat(10.0f);
    Ask(agent, 40.2f, 40.9f, 40.7f, 40.1f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].n, 1);
    ExpectPoints(log[0], {{40.7f, 40.1f}});
    EXPECT_EQ(gAiSearch.budget, kAiPathBudget);
    EXPECT_EQ(aiMap_CurrentPath(), nullptr);
}

TEST_F(AIMapPaths, AGoalOffTheGridIsSearchedToTheClippedCellAndReachedInUnitSteps) {
    BuildFlat(10.0f);
    Ask(agent, 250.5f, 10.5f, 262.5f, 16.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    const Answer& a = log[0];
    // Clipped goal (255, 16 - 7 * 6 / 12) = (255, 13): nine cells from the
    // start, then ten unit steps out to the real goal.
    EXPECT_EQ(a.n, 19);
    ExpectPoints(a, {{262.5f, 16.5f}, {261.5f, 16.5f}, {260.5f, 16.5f}, {260.5f, 15.5f}, {259.5f, 15.5f},
                     {258.5f, 15.5f}, {258.5f, 14.5f}, {257.5f, 14.5f}, {256.5f, 14.5f}, {256.5f, 13.5f},
                     {255.5f, 13.5f}});
    ExpectUnitSteps(a);
    EXPECT_FLOAT_EQ(a.points[2 * 18], 250.5f);
    EXPECT_FLOAT_EQ(a.points[2 * 18 + 1], 10.5f);
}

TEST_F(AIMapPaths, BothEndsOffTheGridOnOneSideGiveTheStraightStaircase) {
    BuildFlat(10.0f);
    Ask(agent, -5.5f, 10.5f, -2.5f, 12.5f);
    Ask(agent, 10.25f, 300.5f, 12.5f, 301.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].n, 6);
    ExpectPoints(log[0], {{-2.5f, 12.5f}, {-3.5f, 12.5f}, {-3.5f, 11.5f}, {-4.5f, 11.5f}, {-5.5f, 11.5f}, {-5.5f, 10.5f}});
    // The fractions drift a sixteenth of a cell a point towards the start's.
    const float drift = (0.25f - 0.5f) / 4.0f;
    EXPECT_EQ(log[1].n, 4);
    ExpectPoints(log[1], {{12.5f, 301.5f},
                          {11.5f + drift, 301.5f},
                          {11.5f + 2 * drift, 300.5f},
                          {10.5f + 3 * drift, 300.5f}});
    EXPECT_EQ(gAiSearch.budget, kAiPathBudget);
}

TEST_F(AIMapPaths, ANeighbourRequestAfterAFoundPathReusesItWithOneMorePoint) {
    BuildFlat(10.0f);
    Ask(agent, 10.5f, 10.5f, 20.5f, 10.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(log[0].n, 11);
    ASSERT_NE(aiMap_KeptPath(), nullptr);
    EXPECT_EQ(aiMap_KeptPath()->state, AIPATH_FOUND);
    // Another cost kind and another owner make no difference.
    std::vector<Answer> otherLog;
    CRouteAgent* other = new CRouteAgent(&otherLog);
    Ask(other, 9.5f, 10.5f, 20.5f, 10.5f, AIPATH_COST_COVERT);
    aiMap_ProcessPaths();
    EXPECT_EQ(gAiSearch.budget, kAiPathBudget);
    ASSERT_EQ(otherLog.size(), 1u);
    const Answer& b = otherLog[0];
    EXPECT_EQ(b.n, 12);
    for (int i = 0; i < 11; ++i) {
        EXPECT_FLOAT_EQ(b.points[2 * i], log[0].points[2 * i]);
        EXPECT_FLOAT_EQ(b.points[2 * i + 1], log[0].points[2 * i + 1]);
    }
    EXPECT_FLOAT_EQ(b.points[22], 9.5f);
    EXPECT_FLOAT_EQ(b.points[23], 10.5f);
    delete other;
}

TEST_F(AIMapPaths, AReuseNeedsAnOpenWayToTheKeptStart) {
    BuildFlat(10.0f);
    Ask(agent, 10.5f, 10.5f, 20.5f, 10.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    // A wall between (9, 10) and the kept start: the new request searches.
    aiMap_ClosePassage(9, 10, 1, 0);
    Ask(agent, 9.5f, 10.5f, 20.5f, 10.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_LT(gAiSearch.budget, kAiPathBudget);
    EXPECT_EQ(log[1].n, 14);  // round the wall's end
}

TEST_F(AIMapPaths, AfterAFailedSearchANeighbourRequestGetsNoPathWithoutASearch) {
    BuildFlat(10.0f);
    // A room of two cells, shut.
    EncloseCell(50, 50);
    EncloseCell(51, 50);
    ai_map_cell* a = aiMap_CellAt(50, 50);
    ai_map_cell* b = aiMap_CellAt(51, 50);
    a->flags |= AIMAP_OPEN_XP;
    b->flags |= AIMAP_OPEN_XM;
    Ask(agent, 50.5f, 50.5f, 80.5f, 60.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].n, -1);
    EXPECT_TRUE(log[0].points.empty());
    EXPECT_EQ(gAiSearch.budget, kAiPathBudget - 2);
    Ask(agent, 51.5f, 50.5f, 81.5f, 60.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].n, -1);
    EXPECT_EQ(gAiSearch.budget, kAiPathBudget);
}

// A soldier standing on a cell no passage leaves (a building's footprint
// he was pushed onto) walks off it, and a target standing on one is reached
// up to its side: the search runs from or to the nearest open cell of the
// other end's area and the path steps the rest in unit steps.
TEST_F(AIMapPaths, ASealedEndCellIsLeftOrReachedByWayOfTheNearestOpenCell) {
    struct Case {
        float fx, fy, tx, ty;
    };
    for (const Case c : {Case{50.5f, 50.5f, 60.5f, 52.5f}, Case{60.5f, 52.5f, 50.5f, 50.5f}}) {
        SCOPED_TRACE(c.fx);
        BuildFlat(10.0f);
        EncloseCell(50, 50);
        aiMap_ComputeAreas();
        log.clear();
        Ask(agent, c.fx, c.fy, c.tx, c.ty);
        for (int tick = 0; tick < 10 && log.empty(); ++tick) aiMap_ProcessPaths();
        ASSERT_EQ(log.size(), 1u);
        const Answer& a = log[0];
        ASSERT_GT(a.n, 0) << "a sealed end cell gave no route";
        // Ten cells across and two up: twelve steps, thirteen points.
        EXPECT_EQ(a.n, 13);
        ExpectUnitSteps(a);
        EXPECT_FLOAT_EQ(a.points[0], c.tx);
        EXPECT_FLOAT_EQ(a.points[1], c.ty);
        EXPECT_NEAR(a.points[2 * (a.n - 1)], c.fx, 0.5f);
        EXPECT_NEAR(a.points[2 * (a.n - 1) + 1], c.fy, 0.5f);
    }
}

TEST_F(AIMapPaths, ACancelledRequestIsNeverAnswered) {
    BuildFlat(10.0f);
    std::vector<Answer> otherLog;
    CRouteAgent* other = new CRouteAgent(&otherLog);
    // Waiting in the queue.
    aiMap_PathRequest* waiting = Ask(other, 5.5f, 5.5f, 30.5f, 9.5f);
    Ask(agent, 5.5f, 5.5f, 30.5f, 19.5f);
    waiting->state = AIPATH_CANCELLED;
    aiMap_ProcessPaths();
    EXPECT_TRUE(otherLog.empty());
    ASSERT_EQ(log.size(), 1u);
    // Being searched: the next step drops it, and the kept path with it.
    EncloseCell(200, 200);
    aiMap_PathRequest* searching = Ask(other, 5.5f, 5.5f, 200.5f, 200.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(aiMap_CurrentPath(), searching);
    searching->state = AIPATH_CANCELLED;
    for (int t = 0; t < 100; ++t) aiMap_ProcessPaths();
    EXPECT_TRUE(otherLog.empty());
    EXPECT_EQ(aiMap_CurrentPath(), nullptr);
    EXPECT_EQ(aiMap_KeptPath(), nullptr);
    for (int i = 0; i < kAiMapCells; i += 97) ASSERT_EQ(aiMap_Cells()[i].pathCost, 0u) << i;
    delete other;
}

TEST_F(AIMapPaths, ALongSearchSpansTicksUnderTheBudget) {
    BuildFlat(10.0f);
    // The goal is shut off: the search closes every other cell, 1000 a tick.
    EncloseCell(200, 200);
    Ask(agent, 5.5f, 5.5f, 200.5f, 200.5f);
    Ask(agent, 7.5f, 7.5f, 9.5f, 7.5f);  // waits its turn
    for (int t = 1; t <= 65; ++t) {
        aiMap_ProcessPaths();
        ASSERT_TRUE(log.empty()) << "tick " << t;
        ASSERT_EQ(gAiSearch.budget, 0) << "tick " << t;
    }
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].n, -1);
    // The next: the start, then (6, 7) before (8, 7) (pushed last, same key).
    EXPECT_EQ(gAiSearch.budget, kAiPathBudget - 535 - 3);
    EXPECT_EQ(log[1].n, 3);
}

TEST_F(AIMapPaths, ADestroyedOwnerGetsNothing) {
    BuildFlat(10.0f);
    CAIActor* queued = new CAIActor();
    CAIActor* searched = new CAIActor();
    EncloseCell(200, 200);
    aiMap_PathRequest* s = Ask(searched, 5.5f, 5.5f, 200.5f, 200.5f);
    aiMap_PathRequest* q = Ask(queued, 6.5f, 5.5f, 30.5f, 30.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(aiMap_CurrentPath(), s);
    delete searched;
    delete queued;
    EXPECT_EQ(s->state, AIPATH_CANCELLED);
    EXPECT_EQ(q->state, AIPATH_CANCELLED);
    EXPECT_EQ(s->owner, nullptr);
    EXPECT_EQ(q->owner, nullptr);
    Ask(agent, 6.5f, 5.5f, 9.5f, 5.5f);
    for (int t = 0; t < 3; ++t) aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].n, 4);
    EXPECT_EQ(aiMap_QueuedPaths(), 0);
}

TEST_F(AIMapPaths, AnActorTakesItsRouteAndClearingItDropsWhatItAskedFor) {
    BuildFlat(10.0f);
    CAIActor* actor = new CAIActor();
    actor->pathRequest = Ask(actor, 6.5f, 5.5f, 9.5f, 5.5f);
    for (int t = 0; t < 3 && actor->pathRequest; ++t) aiMap_ProcessPaths();
    ASSERT_EQ(actor->pathRequest, nullptr);
    ASSERT_NE(actor->pointPath, nullptr);
    // Goal first: the actor steers for the last point, the start's cell.
    EXPECT_EQ(actor->pointIndex, 3);
    EXPECT_FLOAT_EQ(actor->pointPath[0], 9.5f);
    EXPECT_FLOAT_EQ(actor->steerX, actor->pointPath[6]);
    EXPECT_FLOAT_EQ(actor->steerY, actor->pointPath[7]);
    // A second request, cleared before its answer: never delivered, and the
    // route the actor held is gone with it.
    aiMap_PathRequest* pending = Ask(actor, 6.5f, 5.5f, 30.5f, 30.5f);
    actor->pathRequest = pending;
    actor->ClearPath();
    EXPECT_EQ(pending->state, AIPATH_CANCELLED);
    EXPECT_EQ(pending->owner, nullptr);
    EXPECT_EQ(actor->pointPath, nullptr);
    EXPECT_EQ(actor->pointIndex, 0);
    for (int t = 0; t < 3; ++t) aiMap_ProcessPaths();
    EXPECT_EQ(actor->pointPath, nullptr);
    delete actor;
}

TEST_F(AIMapPaths, ADestroyedAgentsRequestsAreNeverAnswered) {
    BuildFlat(10.0f);
    std::vector<Answer> goneLog;
    CRouteAgent* gone = new CRouteAgent(&goneLog);
    aiMap_PathRequest* r = Ask(gone, 5.5f, 5.5f, 30.5f, 9.5f);
    delete gone;
    EXPECT_EQ(r->state, AIPATH_CANCELLED);
    EXPECT_EQ(r->owner, nullptr);
    for (int t = 0; t < 3; ++t) aiMap_ProcessPaths();
    EXPECT_TRUE(goneLog.empty());
    EXPECT_EQ(aiMap_QueuedPaths(), 0);
}

TEST_F(AIMapPaths, APointNotANumberOrFarOffTheGridGetsNoPathWithoutASearch) {
    BuildFlat(10.0f);
    Ask(agent, 10.5f, 10.5f, 20.5f, 10.5f);
    aiMap_ProcessPaths();
    const aiMap_PathRequest* kept = aiMap_KeptPath();
    ASSERT_NE(kept, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float fx, fy, tx, ty;
    };
    const Case cases[] = {{nan, 10.5f, 20.5f, 10.5f}, {10.5f, 10.5f, 20.5f, inf}, {10.5f, 10.5f, 3e9f, 10.5f},
                          {-1024.5f, 10.5f, 20.5f, 10.5f}, {10.5f, 10.5f, 20.5f, 1280.0f}, {-inf, -inf, -inf, -inf}};
    for (const Case& c : cases) Ask(agent, c.fx, c.fy, c.tx, c.ty);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u + std::size(cases));
    for (size_t i = 1; i < log.size(); ++i) EXPECT_EQ(log[i].n, -1) << "case " << i - 1;
    EXPECT_EQ(gAiSearch.budget, kAiPathBudget);
    EXPECT_EQ(aiMap_KeptPath(), kept);
    // The edges of what is accepted still get routes.
    Ask(agent, -1024.0f, 10.5f, -1023.0f, 10.5f);
    Ask(agent, 1279.5f, 10.5f, 1279.5f, 11.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 3u + std::size(cases));
    EXPECT_EQ(log[log.size() - 2].n, 2);
    EXPECT_EQ(log.back().n, 2);
}

TEST_F(AIMapPaths, AnOwnerOfNeitherKindReceivesNothing) {
    BuildFlat(10.0f);
    CAIObject* plain = new CAIObject();
    CAIArtefact* artefact = new CAIArtefact();
    Ask(plain, 10.5f, 10.5f, 14.5f, 10.5f);
    Ask(artefact, 10.5f, 10.5f, 10.5f, 10.5f);
    Ask(nullptr, 10.5f, 10.5f, 12.5f, 12.5f);
    Ask(agent, 10.5f, 10.5f, 11.5f, 10.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].n, 2);
    delete artefact;
    delete plain;
}

TEST_F(AIMapPaths, TheEndGivesBackEveryRequestAndANewBattleStartsClean) {
    BuildFlat(10.0f);
    EncloseCell(200, 200);
    Ask(agent, 5.5f, 5.5f, 200.5f, 200.5f);
    Ask(agent, 6.5f, 5.5f, 30.5f, 30.5f);
    aiMap_ProcessPaths();
    aiMap_End();
    EXPECT_EQ(aiMap_CurrentPath(), nullptr);
    EXPECT_EQ(aiMap_QueuedPaths(), 0);
    EXPECT_EQ(aiMap_Cells(), nullptr);
    aiMap_Init();
    BuildFlat(10.0f);
    Ask(agent, 5.5f, 5.5f, 8.5f, 5.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].n, 4);
}

TEST_F(AIMapPaths, ACovertSearchFloodingASeenMapOfZonesEndsCleanAndTheNextSearchFindsItsRoute) {
    // Every step costs two penalties: keys pass the closed mark within a
    // few hundred steps of the start, long before the flood is over.
    BuildFlat(10.0f);
    for (int i = 0; i < kAiMapCells; ++i) {
        aiMap_Cells()[i].visibility = 3;
        aiMap_Cells()[i].flags |= AIMAP_ZONE;
    }
    EncloseCell(200, 200);
    Ask(agent, 5.5f, 5.5f, 200.5f, 200.5f, AIPATH_COST_COVERT_ZONE);
    // Each cell but the goal is closed once, 1000 a tick.
    for (int t = 0; t < kAiMapCells / kAiPathBudget + 3 && log.empty(); ++t) aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].n, -1);
    for (int i = 0; i < kAiMapCells; ++i) ASSERT_EQ(aiMap_Cells()[i].pathCost, 0u) << "cell " << i;
    EXPECT_EQ(gAiSearch.openCount, 0);

    Ask(agent, 5.5f, 5.5f, 30.5f, 5.5f, AIPATH_COST_COVERT_ZONE);
    for (int t = 0; t < 10 && log.size() < 2; ++t) aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].n, 26);
    ExpectUnitSteps(log[1]);
}

}  // namespace

// A goal in another connected area than the start's is refused at once:
// a search would close every cell of the start's area, a thousand a tick,
// and hold up every request behind it, tick after tick, for each asking
// soldier again.  Once a fallen building joins the areas the route is
// searched and found.
TEST_F(AIMapPaths, AGoalInAnotherAreaIsRefusedWithoutASearchAndTheQueueMovesOn) {
    BuildFlat(10.0f);
    // A room of two cells, shut.
    EncloseCell(200, 200);
    EncloseCell(201, 200);
    aiMap_CellAt(200, 200)->flags |= AIMAP_OPEN_XP;
    aiMap_CellAt(201, 200)->flags |= AIMAP_OPEN_XM;
    aiMap_ComputeAreas();
    ASSERT_NE(aiMap_GetAreaAt(200, 200), aiMap_GetAreaAt(5, 5));
    for (int k = 0; k < 20; ++k) Ask(agent, 5.5f + float(k), 5.5f, 200.5f, 200.5f);
    Ask(agent, 7.5f, 7.5f, 9.5f, 7.5f);
    aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 21u);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(log[size_t(k)].n, -1) << k;
    EXPECT_EQ(log[20].n, 3);
    EXPECT_EQ(aiMap_QueuedPaths(), 0);
    EXPECT_EQ(aiMap_CurrentPath(), nullptr);

    aiMap_CellAt(200, 200)->flags |= AIMAP_OPEN_XM;
    aiMap_CellAt(199, 200)->flags |= AIMAP_OPEN_XP;
    aiMap_MergeAreas(aiMap_GetAreaAt(199, 200), aiMap_GetAreaAt(200, 200));
    log.clear();
    Ask(agent, 190.5f, 200.5f, 200.5f, 200.5f);
    for (int tick = 0; tick < 10 && log.empty(); ++tick) aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].n, 11);
}

// A soldier driven into a lake by a fight (a fight's steps go where routes
// never do) is in the water's own area, and every goal ashore lay in
// another: he stood in the water for the rest of the battle.  From the
// water the route now starts at the nearest shore cell of the goal's area
// and the path wades the cells between, in unit steps; once ashore it
// never goes back into the water.  Routes still never lead into water: a
// goal in the lake is refused from the land.
TEST_F(AIMapPaths, ASoldierInALakeWadesToTheNearestShoreAndAGoalInTheLakeIsStillRefused) {
    ai3DGround_InstallTest(7);
    BuildInstalled();
    aiMap_ComputeAreas();
    float lx, lz, lr;
    ai3DGround_TestLake(&lx, &lz, &lr);
    const float cx = ai3D_WorldToAIX(lx), cy = ai3D_WorldToAIZ(lz);
    const float reach = ai3D_WorldToAIX(lr) - ai3D_WorldToAIX(0.0f);
    // Half way from the lake's middle to its shore, and a point well inland
    // on the far side of the middle (cell centres, so that the path's
    // points lie a unit step apart).
    const float wx = std::floor(cx + 0.5f * reach) + 0.5f, wy = std::floor(cy) + 0.5f;
    const float gx = std::floor(cx - reach - 12.0f) + 0.5f, gy = std::floor(cy) + 3.5f;
    auto wet = [](float x, float y) { return (aiMap_CellAt(int(x), int(y))->flags & AIMAP_WATER) != 0; };
    ASSERT_TRUE(wet(wx, wy));
    ASSERT_FALSE(wet(gx, gy));
    ASSERT_NE(aiMap_GetAreaAt(int(wx), int(wy)), aiMap_GetAreaAt(int(gx), int(gy)));

    Ask(agent, wx, wy, gx, gy);
    for (int tick = 0; tick < 200 && log.empty(); ++tick) aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    const Answer& a = log[0];
    ASSERT_GT(a.n, 0) << "no way out of the lake";
    ExpectUnitSteps(a);
    EXPECT_FLOAT_EQ(a.points[0], gx);
    EXPECT_FLOAT_EQ(a.points[1], gy);
    EXPECT_NEAR(a.points[2 * (a.n - 1)], wx, 0.5f);
    EXPECT_NEAR(a.points[2 * (a.n - 1) + 1], wy, 0.5f);
    // From the start: water, then land to the goal.  The nearest shore is
    // the near one, about half the lake's radius away, not the far side
    // towards the goal.
    int32_t ashore = -1;
    for (int32_t i = a.n - 1; i >= 0; --i) {
        const bool inWater = wet(a.points[2 * i], a.points[2 * i + 1]);
        if (ashore < 0 && !inWater) ashore = i;
        if (ashore >= 0) EXPECT_FALSE(inWater) << "back into the water at point " << i;
    }
    ASSERT_GE(ashore, 0);
    const float sx = a.points[2 * ashore] - wx, sy = a.points[2 * ashore + 1] - wy;
    EXPECT_LT(std::sqrt(sx * sx + sy * sy), 0.5f * reach + 3.0f);

    log.clear();
    Ask(agent, gx, gy, wx, wy);
    for (int tick = 0; tick < 200 && log.empty(); ++tick) aiMap_ProcessPaths();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].n, -1);
}
