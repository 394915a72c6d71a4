// The actor's paths: where it steers along a map path and over a model's
// floor, what a delivered path does to its schedule, the moves that ask for
// paths, steering round what it sees, and its timed actions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_map_fixture.h"
#include "testsupport/test_env.h"

namespace {

struct Point {
    float x, y;
};

// A path array on the AI heap, as the path module delivers it: index 0 the
// destination.
float* PathOf(const std::vector<Point>& points) {
    float* p = static_cast<float*>(aiRoot_NewBuffer(uint32_t(points.size() * 2 * sizeof(float))));
    for (size_t i = 0; i < points.size(); ++i) p[2 * i] = points[i].x, p[2 * i + 1] = points[i].y;
    return p;
}

FloorTile** TilesOf(const std::vector<FloorTile*>& tiles) {
    FloorTile** p = static_cast<FloorTile**>(aiRoot_NewBuffer(uint32_t(tiles.size() * sizeof(FloorTile*))));
    for (size_t i = 0; i < tiles.size(); ++i) p[i] = tiles[i];
    return p;
}

// A square tile of side 2 centred at (cx, cy) at floor height h: corners
// 0 (low x, low y), 1 (low x, high y), 2 (high x, high y), 3 (high x, low
// y); edge k runs from corner k to k + 1, so edge 0 faces low x, 2 high x.
FloorTile Square(CAIArtefact* owner, float cx, float cy, float h) {
    FloorTile t{};
    t.owner = owner;
    const float c[4][2] = {{cx - 1, cy - 1}, {cx - 1, cy + 1}, {cx + 1, cy + 1}, {cx + 1, cy - 1}};
    for (int i = 0; i < 4; ++i) t.corners[i][0] = c[i][0], t.corners[i][1] = c[i][1], t.corners[i][2] = h;
    t.centre[0] = cx, t.centre[1] = cy, t.centre[2] = h;
    t.inverseNormalHeight = 1.0f;
    t.planeValue = -h;
    return t;
}

class ActorPath : public AIMapFixture {
protected:
    ActorPath() {
        BuildFlat(0.0f);
        ai_SetTicksPerSecond(20);
        new CAIPlayer();
        new CAIPlayer();
        ai_kernel.tick = 100;
    }
    ~ActorPath() override { aiModel_InstallCalls(nullptr); }
    static CAIActor* Actor(float x, float y, int32_t facing = 0, int32_t owner = 0) {
        CAIActor* a = new CAIActor();
        a->SetKind(ARTEFACT_HUMAN);
        a->x = x, a->y = y, a->facing = facing, a->owner = owner;
        a->radius = 0.5f;
        return a;
    }
    static void Inside(CAIActor* a, FloorTile* tile) {
        a->state |= 1u << kArtefactInsideShift;
        a->floor = tile;
    }
    // The perception list as the actor's Perceive would leave it.
    static void Sees(const CAIActor* self, std::initializer_list<CAIArtefact*> seen) {
        AIPerception& p = ai_kernel.perception;
        p.rowCount = 0;
        for (CAIArtefact* o : seen) {
            const float dx = o->x - self->x, dy = o->y - self->y;
            p.rows[p.rowCount++] = AIPerceptionRow{o, dx, dy, std::sqrt(dx * dx + dy * dy), -1, -1};
        }
    }
    TempDataDir dir;
};

// ---- Following a map path ----------------------------------------------------------

TEST_F(ActorPath, SteersAheadAlongTheMapPath) {
    // The path runs east along y = 10: p0 (20), p1 (15), p2 (12), p3 (11.5).
    const std::vector<Point> path = {{20, 10}, {15, 10}, {12, 10}, {11.5f, 10}};
    struct Case {
        const char* what;
        float x, y;
        int32_t index;
        int32_t wantIndex;
        float wantX;
    };
    const Case cases[] = {
        // No point near, p1 much further than p2: stays, three points blended.
        {"three left", 11.0f, 10.0f, 2, 2, 0.2f * 12 + 0.35f * 15 + 0.45f * 20},
        {"two left", 14.0f, 10.0f, 1, 1, 0.6f * 15 + 0.4f * 20},
        {"at the end", 19.0f, 10.0f, 0, 0, 20.0f},
        // Within 0.7071 of p2 on both axes: snapped there, then so close to
        // it (d1 < 0.25) that p1 is next; p0 is not near enough for a second.
        {"snaps and advances", 12.2f, 10.3f, 3, 1, 0.6f * 15 + 0.4f * 20},
        // Midway from p2 to p1 (d0 = d1): one advance; then p0, 6.5 off
        // against p1's 1.5, keeps it there.
        {"advances once", 13.5f, 10.0f, 2, 1, 0.6f * 15 + 0.4f * 20},
        // Beyond p1 towards p0: both advances.
        {"advances twice", 18.0f, 10.0f, 2, 0, 20.0f},
    };
    for (const Case& c : cases) {
        CAIActor* a = Actor(c.x, c.y);
        a->pointPath = PathOf(path);
        a->pointIndex = c.index;
        a->UpdatePathTarget();
        EXPECT_EQ(a->pointIndex, c.wantIndex) << c.what;
        EXPECT_FLOAT_EQ(a->steerX, c.wantX) << c.what;
        EXPECT_FLOAT_EQ(a->steerY, 10.0f) << c.what;
        EXPECT_FLOAT_EQ(pathDistanceToGo, std::hypot(20.0f - c.x, 10.0f - c.y)) << c.what;
    }
}

TEST_F(ActorPath, AtTheDestinationNothingBeforeThePathIsRead) {
    // The point before the array's start stands on the actor: read, it
    // would be taken as the next point.
    float* block = PathOf({{30, 30}, {40, 40}});
    CAIActor* a = Actor(30.0f, 30.0f);
    a->pointPath = block + 2;
    a->pointIndex = 0;
    a->UpdatePathTarget();
    EXPECT_EQ(a->pointIndex, 0);
    EXPECT_FLOAT_EQ(a->steerX, 40.0f);
    EXPECT_FLOAT_EQ(pathDistanceToGo, std::hypot(10.0f, 10.0f));
    a->pointPath = nullptr;
    aiRoot_Free(block);
}

TEST_F(ActorPath, WithoutAPathNothingChanges) {
    for (bool inside : {false, true}) {
        FloorTile tile = Square(nullptr, 5, 5, 0);
        CAIActor* a = Actor(5.0f, 5.0f);
        if (inside) Inside(a, &tile);
        a->steerX = 7.0f, a->steerY = 8.0f;
        pathDistanceToGo = 123.0f;
        a->UpdatePathTarget();
        EXPECT_FLOAT_EQ(a->steerX, 7.0f) << inside;
        EXPECT_FLOAT_EQ(a->steerY, 8.0f) << inside;
        EXPECT_FLOAT_EQ(pathDistanceToGo, 123.0f) << inside;
    }
}

TEST_F(ActorPath, AMapPathTowardsAModelMeasuresToTheFloorTarget) {
    CAIArtefact* model = Actor(50.0f, 50.0f);
    model->groundHeight = 1.0f;
    FloorTile g = Square(model, 50, 50, 0.5f), door = Square(model, 48, 50, 0.0f);
    CAIActor* a = Actor(40.0f, 50.0f);
    a->groundHeight = 0.0f;
    a->pointPath = PathOf({{46, 50}, {44, 50}});
    a->pointIndex = 1;
    a->floorPath = TilesOf({&g, &door});
    a->floorIndex = 1;
    a->UpdatePathTarget();
    // Heights count four times: dz = 0 - 0.5 - 1.
    EXPECT_FLOAT_EQ(pathDistanceToGo, std::sqrt(100.0f + 16.0f * 1.5f * 1.5f));
}

// ---- Following a floor path --------------------------------------------------------

// Three tiles in a row along x inside a model whose ground lies at 2:
// t2 (x 10) -> t1 (x 12) -> t0 (x 14), the destination.
class FloorPath : public ActorPath {
protected:
    FloorPath() {
        model = Actor(0.0f, 0.0f);
        model->groundHeight = 2.0f;
        t[0] = Square(model, 14, 10, 0.25f);
        t[1] = Square(model, 12, 10, 0.25f);
        t[2] = Square(model, 10, 10, 0.25f);
        t[2].links[2] = &t[1], t[1].links[0] = &t[2];
        t[1].links[2] = &t[0], t[0].links[0] = &t[1];
    }
    CAIActor* Walker(float x, int32_t index, float steerX) {
        CAIActor* a = Actor(x, 10.0f);
        Inside(a, &t[2]);
        a->groundHeight = 2.25f;
        a->floorPath = TilesOf({&t[0], &t[1], &t[2]});
        a->floorIndex = index;
        a->steerX = steerX, a->steerY = 10.0f;
        return a;
    }
    CAIArtefact* model;
    FloorTile t[3];
};

TEST_F(FloorPath, SteersMidwayToTheEdgeIntoTheNextTile) {
    struct Case {
        const char* what;
        float x, steerX;
        int32_t index, wantIndex;
        float wantSteerX;
    };
    const Case cases[] = {
        // Nearer t2's centre than the old target: stays on t2, aims midway
        // from its centre (10) to the edge into t1 (11).
        {"stays", 10.2f, 11.5f, 2, 2, 10.5f},
        // Nearer the old target than t2's centre: on to t1, aiming at 12.5.
        {"moves on", 10.9f, 11.0f, 2, 1, 12.5f},
        // On to the destination, which has no ground edge: its centre.
        {"last tile", 12.9f, 13.0f, 1, 0, 14.0f},
    };
    for (const Case& c : cases) {
        CAIActor* a = Walker(c.x, c.index, c.steerX);
        a->UpdatePathTarget();
        EXPECT_EQ(a->floorIndex, c.wantIndex) << c.what;
        EXPECT_FLOAT_EQ(a->steerX, c.wantSteerX) << c.what;
        EXPECT_FLOAT_EQ(a->steerY, 10.0f) << c.what;
        // Floor mode: the three-dimensional distance to the destination's
        // centre, the actor standing level with it (2.25 - 0.25 - 2).
        EXPECT_FLOAT_EQ(pathDistanceToGo, 14.0f - c.x) << c.what;
    }
}

TEST_F(FloorPath, ADoorAtGroundLevelIsLeftOverItsEdge) {
    // The destination's edge 0 (corners 0 and 1) lies on the ground.
    for (int corner : {0, 1}) t[0].corners[corner][2] = 0.0f;
    CAIActor* a = Walker(13.5f, 0, 14.0f);
    a->UpdatePathTarget();
    EXPECT_FLOAT_EQ(a->steerX, 13.0f);
    EXPECT_FLOAT_EQ(a->steerY, 10.0f);
    // One corner raised: the centre again.
    t[0].corners[1][2] = 0.1f;
    a->UpdatePathTarget();
    EXPECT_FLOAT_EQ(a->steerX, 14.0f);
}

// ---- Delivered paths ----------------------------------------------------------------

TEST_F(ActorPath, ADeliveredPathWakesOnlyAnActorWhoseTimeHasCome) {
    struct Case {
        uint32_t due;
        uint32_t wantDue;
    };
    for (const Case c : {Case{150, 150}, Case{100, 101}, Case{0, 101}, Case{90, 101}}) {
        CAIActor* a = Actor(10.0f, 10.0f);
        if (c.due) CAIActor::ScheduleAt(a, c.due);
        a->SetPath(PathOf({{20, 10}, {15, 10}}), 2);
        EXPECT_EQ(a->dueTick, c.wantDue) << c.due;
        EXPECT_EQ(a->pointIndex, 1);
        EXPECT_FLOAT_EQ(a->steerX, 15.0f);
    }
}

TEST_F(ActorPath, ACountOfNothingIsNoPath) {
    for (int32_t count : {0, -1}) {
        CAIActor* a = Actor(10.0f, 10.0f);
        a->steerX = 3.0f;
        float* points = PathOf({{1, 1}});
        a->SetPath(points, count);
        aiRoot_Free(points);
        EXPECT_EQ(a->pointPath, nullptr) << count;
        EXPECT_EQ(a->pointIndex, 0) << count;
        EXPECT_FLOAT_EQ(a->steerX, 3.0f) << count;
        EXPECT_EQ(a->dueTick, 101u) << "woken to find it has none";
        a->UpdatePathTarget();  // and following it is harmless
    }
}

// ---- Moves that ask for paths ----------------------------------------------------------

TEST_F(ActorPath, MoveToOnTheMapAsksForARouteAndForgetsTheOldOne) {
    CAIActor* a = Actor(10.0f, 10.0f);
    a->pointPath = PathOf({{1, 1}});
    a->floorPath = TilesOf({nullptr});
    a->floorIndex = 0;
    a->actorFlags |= ACTOR_ENTERING;
    const float to[2] = {30.0f, 12.0f};
    a->MoveTo(to, 1024, AIPATH_COST_FLAT);
    EXPECT_EQ(a->pointPath, nullptr);
    EXPECT_EQ(a->floorPath, nullptr);
    EXPECT_EQ(a->finalFacing, 1024);
    EXPECT_EQ(a->actorFlags & ACTOR_ENTERING, 0u);
    ASSERT_NE(a->pathRequest, nullptr);
    EXPECT_FLOAT_EQ(a->pathRequest->fromX, 10.0f);
    EXPECT_FLOAT_EQ(a->pathRequest->toX, 30.0f);
    EXPECT_EQ(a->pathRequest->costKind, AIPATH_COST_FLAT);
    // The map answers within a few ticks; following it leads to the point.
    for (int i = 0; i < 10 && !a->pointPath; ++i) aiMap_Tick();
    ASSERT_NE(a->pointPath, nullptr);
    EXPECT_EQ(a->pathRequest, nullptr);
    a->UpdatePathTarget();
    EXPECT_NEAR(pathDistanceToGo, std::hypot(20.0f, 2.0f), 1.0f);
}

// The model's calls for the moves: the searches hand out the arrays set here
// and note what they were asked.
struct ModelStub {
    static inline std::vector<FloorTile*> toPoint, between;
    static inline FloorTile* askedFrom = nullptr;
    static inline FloorTile* askedTo = nullptr;
    static inline FloorTile* doorTile = nullptr;
    static inline Point doorPoint{}, doorDirection{};
    static void Hand(const std::vector<FloorTile*>& tiles, FloorTile*** path, int32_t* count) {
        *path = tiles.empty() ? nullptr : TilesOf(tiles);
        *count = int32_t(tiles.size());
    }
    static AIModelCalls Calls() {
        AIModelCalls c = aiModel_Calls();
        c.FindFloorPathToPoint = [](CAIArtefact*, FloorTile* from, const float*, FloorTile*** path, int32_t* count) {
            askedFrom = from;
            Hand(toPoint, path, count);
        };
        c.FindFloorPath = [](FloorTile* from, FloorTile* to, FloorTile*** path, int32_t* count) {
            askedFrom = from, askedTo = to;
            Hand(between, path, count);
        };
        c.FloorTileCount = [](const CAIArtefact*) { return 3; };
        c.DoorCount = [](const CAIArtefact*) { return 2; };
        c.DoorTile = [](const CAIArtefact*, int door) { return door == 1 ? doorTile : nullptr; };
        c.DoorPoint = [](const CAIArtefact*, int, float* point, float* direction) {
            point[0] = doorPoint.x, point[1] = doorPoint.y;
            direction[0] = doorDirection.x, direction[1] = doorDirection.y;
        };
        return c;
    }
};

TEST_F(FloorPath, MoveIntoFromOutsideWalksToTheNearestDoorFirst) {
    static const AIModelCalls calls = ModelStub::Calls();
    aiModel_InstallCalls(&calls);
    ModelStub::toPoint = {&t[2], &t[1], &t[0]};  // the door first
    ModelStub::doorTile = &t[2];
    ModelStub::doorPoint = {8.5f, 10.0f};
    ModelStub::doorDirection = {-1.0f, 0.0f};
    CAIActor* a = Actor(2.0f, 10.0f);
    EXPECT_EQ(a->MoveInto(&t[0], 2048, AIPATH_COST_HEIGHT), 1);
    EXPECT_EQ(ModelStub::askedFrom, &t[0]);
    ASSERT_NE(a->floorPath, nullptr);
    EXPECT_EQ(a->floorPath[0], &t[0]);
    EXPECT_EQ(a->floorPath[2], &t[2]);
    EXPECT_EQ(a->floorIndex, 2);
    EXPECT_EQ(a->finalFacing, 2048);
    EXPECT_NE(a->actorFlags & ACTOR_ENTERING, 0u);
    // Routed to the door's point pushed out by the actor's radius.
    ASSERT_NE(a->pathRequest, nullptr);
    EXPECT_FLOAT_EQ(a->pathRequest->toX, 8.0f);
    EXPECT_FLOAT_EQ(a->pathRequest->toY, 10.0f);

    // No way in: nothing asked of the map, not entering.
    ModelStub::toPoint = {};
    CAIActor* b = Actor(2.0f, 12.0f);
    EXPECT_EQ(b->MoveInto(&t[0], 0, AIPATH_COST_HEIGHT), 0);
    EXPECT_EQ(b->pathRequest, nullptr);
    EXPECT_EQ(b->floorPath, nullptr);
    EXPECT_EQ(b->actorFlags & ACTOR_ENTERING, 0u);
}

TEST_F(FloorPath, MoveIntoInsideFollowsTheFloorToTheTile) {
    static const AIModelCalls calls = ModelStub::Calls();
    aiModel_InstallCalls(&calls);
    CAIActor* a = Walker(10.0f, 0, 10.0f);
    ModelStub::between = {&t[0], &t[1], &t[2]};
    EXPECT_EQ(a->MoveInto(&t[0], 0, AIPATH_COST_HEIGHT), 1);
    // Listed from the target to the actor's own tile, walked from the end.
    EXPECT_EQ(ModelStub::askedFrom, &t[0]);
    EXPECT_EQ(ModelStub::askedTo, &t[2]);
    EXPECT_EQ(a->floorIndex, 2);
    EXPECT_EQ(a->pathRequest, nullptr);
    EXPECT_NE(a->actorFlags & ACTOR_ENTERING, 0u);
    a->UpdatePathTarget();
    EXPECT_FLOAT_EQ(a->steerX, 10.5f);

    ModelStub::between = {};
    EXPECT_EQ(a->MoveInto(&t[0], 0, AIPATH_COST_HEIGHT), 0);
    EXPECT_EQ(a->floorPath, nullptr);
}

TEST_F(FloorPath, MoveToFromInsideLeavesOverTheExitEdge) {
    static const AIModelCalls calls = ModelStub::Calls();
    aiModel_InstallCalls(&calls);
    CAIActor* a = Walker(14.0f, 0, 14.0f);
    a->floor = &t[0];
    a->actorFlags |= ACTOR_ENTERING;
    ModelStub::toPoint = {&t[2], &t[1], &t[0]};  // the door tile t2 first
    const float to[2] = {0.0f, 10.0f};
    a->MoveTo(to, 0, AIPATH_COST_FLAT);
    EXPECT_EQ(ModelStub::askedFrom, &t[0]);
    EXPECT_EQ(a->floorIndex, 2);
    EXPECT_EQ(a->actorFlags & ACTOR_ENTERING, 0u);
    // From the middle of the door tile's corners 0 and 1 (x 9, y 10).
    ASSERT_NE(a->pathRequest, nullptr);
    EXPECT_FLOAT_EQ(a->pathRequest->fromX, 9.0f);
    EXPECT_FLOAT_EQ(a->pathRequest->fromY, 10.0f);
    EXPECT_FLOAT_EQ(a->pathRequest->toX, 0.0f);
}

// ---- Steering round what the actor sees ----------------------------------------------

TEST_F(ActorPath, TracingOffTheMapOrOntoItselfChangesNothing) {
    struct Case {
        float x, y, tx, ty;
    };
    for (const Case c : {Case{256.0f, 10.0f, 250.0f, 10.0f}, Case{-0.01f, 10.0f, 5.0f, 10.0f},
                         Case{10.0f, 256.0f, 10.0f, 200.0f}, Case{10.0f, 10.0f, 10.0f, 10.0f}}) {
        CAIActor* a = Actor(c.x, c.y);
        CAIActor* o = Actor(c.x + 1.0f, c.y, 0, 1);
        Sees(a, {o});
        float target[2] = {c.tx, c.ty};
        float distance = -5.0f;
        EXPECT_EQ(a->TraceGrid(target, &distance), 0);
        EXPECT_FLOAT_EQ(target[0], c.tx);
        EXPECT_FLOAT_EQ(target[1], c.ty);
        EXPECT_FLOAT_EQ(distance, -5.0f);
    }
}

TEST_F(ActorPath, AClearWayIsTakenAsItIs) {
    CAIActor* a = Actor(100.0f, 100.0f);
    // A friend beside the way and an enemy behind do not matter.
    CAIActor* beside = Actor(104.0f, 101.2f, 0, 0);
    CAIActor* behind = Actor(98.0f, 100.0f, 0, 1);
    Sees(a, {beside, behind});
    float target[2] = {110.0f, 100.0f};
    float distance = 0.0f;
    EXPECT_EQ(a->TraceGrid(target, &distance), 0);
    EXPECT_FLOAT_EQ(target[0], 110.0f);
    EXPECT_FLOAT_EQ(target[1], 100.0f);
    EXPECT_FLOAT_EQ(distance, 10.0f);
}

// One enemy straight ahead: the way turns to a tangent of its circle, on the
// side the actor already faces.
TEST_F(ActorPath, RoundOneEnemyTheWayTakesATangent) {
    for (int32_t facing : {256, -256}) {
        CAIActor* a = Actor(100.0f, 100.0f, facing & 0xFFF);
        CAIActor* enemy = Actor(103.0f, 100.0f, 0, 1);
        Sees(a, {enemy});
        float target[2] = {110.0f, 100.0f};
        float distance = 0.0f;
        ASSERT_EQ(a->TraceGrid(target, &distance), 0) << facing;
        const float vx = (target[0] - 100.0f) / distance, vy = (target[1] - 100.0f) / distance;
        // The line passes the enemy's centre at the combined radius.
        EXPECT_NEAR(std::fabs(3.0f * vy), 1.0f, 1e-4) << facing;
        EXPECT_GT(vx, 0.0f);
        EXPECT_EQ(vy > 0.0f, facing > 0) << "turned towards the facing side";
        // Shortened for turning away from the target: 0.475 d0 (1 + cos).
        EXPECT_NEAR(distance, 0.475f * 10.0f * (1.0f + vx), 1e-4) << facing;
        EXPECT_NEAR(std::hypot(target[0] - 100.0f, target[1] - 100.0f), distance, 1e-4);
    }
}

TEST_F(ActorPath, AFriendOnlyMattersWhereTheWayEnds) {
    CAIActor* a = Actor(100.0f, 100.0f, 0);
    CAIActor* friendAtEnd = Actor(110.0f, 100.2f, 0, 0);
    Sees(a, {friendAtEnd});
    float target[2] = {110.0f, 100.0f};
    float distance = 0.0f;
    ASSERT_EQ(a->TraceGrid(target, &distance), 0);
    EXPECT_NE(target[1], 100.0f);
    EXPECT_GE(std::hypot(target[0] - 110.0f, target[1] - 100.2f), 1.0f - 1e-4);
}

TEST_F(ActorPath, BoxedInByEnemiesTheTraceGivesUp) {
    CAIActor* a = Actor(100.0f, 100.0f);
    std::vector<CAIActor*> ring;
    for (int k = 0; k < 8; ++k) {
        const float angle = float(k) * 3.14159265f / 4.0f;
        ring.push_back(Actor(100.0f + 1.2f * std::cos(angle), 100.0f + 1.2f * std::sin(angle), 0, 1));
    }
    AIPerception& p = ai_kernel.perception;
    p.rowCount = 0;
    for (CAIActor* o : ring)
        p.rows[p.rowCount++] = AIPerceptionRow{o, o->x - 100.0f, o->y - 100.0f, 1.2f, -1, -1};
    float target[2] = {110.0f, 100.0f};
    float distance = 0.0f;
    EXPECT_EQ(a->TraceGrid(target, &distance), 4);
    EXPECT_FLOAT_EQ(target[0], 110.0f);
    EXPECT_FLOAT_EQ(target[1], 100.0f);
    EXPECT_FLOAT_EQ(distance, 10.0f);
}

TEST_F(FloorPath, InsideAModelTheWayStopsAtARaisedEdge) {
    // t0's far edge (2, towards high x) has no tile across and stands above
    // the ground: a way east from t2 ends there (x 15).
    static const AIModelCalls calls = ModelStub::Calls();
    aiModel_InstallCalls(&calls);
    CAIActor* a = Walker(10.0f, 2, 10.0f);
    Sees(a, {});
    float target[2] = {30.0f, 10.0f};
    float distance = 0.0f;
    ASSERT_EQ(a->TraceGrid(target, &distance), 0);
    EXPECT_FLOAT_EQ(target[0], 15.0f);
    EXPECT_FLOAT_EQ(distance, 5.0f);
    // At ground level the edge is a doorway: the way goes on through it.
    t[0].corners[2][2] = t[0].corners[3][2] = 0.0f;
    target[0] = 30.0f;
    ASSERT_EQ(a->TraceGrid(target, &distance), 0);
    EXPECT_FLOAT_EQ(target[0], 30.0f);
}

TEST_F(ActorPath, DirectionSectorsSplitTheTurnIntoFour) {
    CAIActor* a = Actor(10.0f, 10.0f);
    const float q[2] = {20.0f, 10.0f};  // the reference: east
    struct Case {
        float px, py;
        int want;
    };
    const Case cases[] = {
        {20, 12, 1},  {20, 8, 1},             // within 45 degrees
        {12, 18, 0},  {12, 2, 0},  {10, 20, 0},  // ahead to a side, or square
        {8, 18, 3},   {8, 2, 3},              // behind to a side
        {0, 12, 2},   {0, 8, 2},   {5, 5, 2},    // behind (45 degrees back counts)
    };
    for (const Case& c : cases) {
        const float p[2] = {c.px, c.py};
        EXPECT_EQ(CAIActor::DirectionSector(a, p, q), c.want) << c.px << "," << c.py;
    }
}

// ---- Timed actions ---------------------------------------------------------------------------

TEST_F(ActorPath, AnActionStartsWhenTheActorIsFreeAndItSleepsTillTheEnd) {
    struct Case {
        uint32_t due;
        int32_t ticks;
        uint32_t wantStart, wantEnd;
    };
    ai3DFake_SetAnimationTicks(9);
    for (const Case c : {Case{0, 5, 100, 105}, Case{104, 5, 104, 109}, Case{104, 0, 104, 113}}) {
        ai3DFake_BeginBattle();
        CAIActor* a = Actor(10.0f, 20.0f, 0);
        a->object3D = 7;
        if (c.due) CAIActor::ScheduleAt(a, c.due);
        const float to[2] = {11.0f, 20.0f};
        a->PlayAction(0x0203, to, 1024, c.ticks);
        std::vector<Ai3dCall> queued;
        for (const Ai3dCall& call : ai3DFake_Calls())
            if (call.name == "motion_Queue") queued.push_back(call);
        ASSERT_EQ(queued.size(), 1u);
        const Ai3dCall& call = queued[0];
        EXPECT_EQ(call.ints[0], 7);
        EXPECT_EQ(call.ints[1], 0x0203);
        EXPECT_EQ(uint32_t(call.ints[2]), c.wantStart);
        EXPECT_EQ(uint32_t(call.ints[3]), c.wantEnd);
        EXPECT_FLOAT_EQ(call.floats[0], ai3D_AIToWorldX(10.0f));
        EXPECT_FLOAT_EQ(call.floats[2], ai3D_AIToWorldX(11.0f));
        EXPECT_FLOAT_EQ(call.floats[3], ai3D_AIToWorldZ(20.0f));
        EXPECT_EQ(a->dueTick, c.wantEnd);
        // There at once, facing the new way.
        EXPECT_FLOAT_EQ(a->x, 11.0f);
        EXPECT_EQ(a->facing, 1024);
        EXPECT_NE(a->GetCell(), nullptr);
    }
}

// The step ratio compares the ground step with the whole path: 1 on the
// level or standing, less up a slope.
TEST_F(ActorPath, TheStepRatioFallsOnASlope) {
    struct Case {
        float slope;
        float toX;
        float want;
    };
    // World units: one AI unit is 3.125 across; the height step is slope x that.
    for (const Case c : {Case{0.0f, 11.0f, 1.0f}, Case{1.0f, 11.0f, 0.75f}, Case{1.0f, 10.0f, 1.0f}}) {
        static float slope;
        slope = c.slope;
        ai3D_SetGround([](float worldX, float) { return worldX * slope; });
        CAIActor* a = Actor(10.0f, 20.0f, 0);
        const float to[2] = {c.toX, 20.0f};
        a->PlayAction(1, to, 0, 4);
        EXPECT_FLOAT_EQ(a->actionStepRatio, c.want) << c.slope << " " << c.toX;
    }
}

}  // namespace
