// Floors, vehicle tilt, the radar and fire lights, over a small world of
// floor tiles, blips and lights handed over as the AI hands its own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/objdb.h"
#include "engine3d/tests/bridge_world.h"
#include "engine3d/timed_event.h"

namespace {

struct Tile {
    float x0, z0, x1, z1;  // an axis-aligned square, corners counter-clockwise seen from above
    int neighbours[4];     // index, -1 none
    float offset;          // the floor lies this far below the owner (AI units)
};
struct World {
    std::vector<Tile> tiles;
    float ownerHeight = 0.0f;
    int32_t ownerHandle = 0;
    std::vector<Ai3dFireLight> lights;
    float vehicleX[4], vehicleZ[4];
    bool vehicle = false;
};
World* gWorld;
int gOwner;  // stands for the AI building that owns every tile

const Ai3dWorldCalls kCalls = {
    nullptr, nullptr, nullptr, nullptr,
    [](void*) { return gWorld->ownerHandle; },
    nullptr,
    [](void*) { return gWorld->ownerHeight; },
    nullptr, nullptr,
    [](void* tile, TimedEventFloorTile* out) {
        if (!tile) return 0;
        const Tile& t = *static_cast<Tile*>(tile);
        *out = TimedEventFloorTile{};
        out->owner = &gOwner;
        // Corners 0-3 run (x0, z0), (x0, z1), (x1, z1), (x1, z0): edge 0 is
        // the x0 side, 1 the z1 side, 2 the x1 side, 3 the z0 side.
        const float xs[4] = {t.x0, t.x0, t.x1, t.x1}, zs[4] = {t.z0, t.z1, t.z1, t.z0};
        for (int k = 0; k < 4; ++k) {
            out->cornerX[k] = xs[k], out->cornerZ[k] = zs[k];
            out->neighbours[k] = t.neighbours[k] >= 0 ? &gWorld->tiles[size_t(t.neighbours[k])] : nullptr;
        }
        out->c = 1.0f;
        out->d = t.offset;
        return 1;
    },
    [](int, float* x, float* z) {
        if (!gWorld->vehicle) return 0;
        for (int k = 0; k < 4; ++k) x[k] = gWorld->vehicleX[k], z[k] = gWorld->vehicleZ[k];
        return 1;
    },
    nullptr, nullptr,
    [] { return int(gWorld->lights.size()); },
    [](int i) { return &gWorld->lights[size_t(i)]; },
    [](int i) {
        gWorld->lights[size_t(i)] = gWorld->lights.back();
        gWorld->lights.pop_back();
    }};

class Floors : public BridgeWorld {
protected:
    void SetUp() override {
        BridgeWorld::SetUp();
        flatGround = true;
        gWorld = &world;
        ai3D_SetWorldCalls(&kCalls);
    }
    void TearDown() override {
        ai3D_SetWorldCalls(nullptr);
        gWorld = nullptr;
        BridgeWorld::TearDown();
    }
    // A character standing at AI (x, z) on tile t.
    int StandOn(int t, float x, float z) {
        const int n = Walker(ai3D_AIToWorldX(x), ai3D_AIToWorldZ(z));
        ai3D_Character(n)->floorTile = &world.tiles[size_t(t)];
        return n;
    }
    float Y(int n) { return ai3D_GetCharacterInstance(n)->frame.m[3][1]; }
    World world;
};

// Three tiles in a row along z (0, 1, 2), the last one's far side open.
void Row(World& w) {
    w.tiles = {{0, 0, 10, 10, {-1, 1, -1, -1}, -3.2f},
               {0, 10, 10, 20, {-1, 2, -1, 0}, -6.4f},
               {0, 20, 10, 30, {-1, -1, -1, 1}, -9.6f}};
}

TEST_F(Floors, ACharacterWalksAcrossTilesAndStandsOnTheFloorOfTheOneItReaches) {
    Row(world);
    struct Case {
        float x, z;
        int tile;
        float height;  // world units
    };
    const Case cases[] = {
        {5, 5, 0, 10.0f},
        {5, 15, 1, 20.0f},
        {5, 25, 2, 30.0f},
        {5, 45, 2, 30.0f},  // beyond an edge with no tile: the last tile keeps it
    };
    for (const Case& c : cases) {
        const int n = StandOn(0, c.x, c.z);
        ai3D_UpdateFloors();
        EXPECT_EQ(ai3D_Character(n)->floorTile, &world.tiles[size_t(c.tile)]) << c.z;
        EXPECT_NEAR(Y(n), c.height, 1e-4f) << c.z;
    }
}

TEST_F(Floors, AFloorBelowTheGroundLeavesTheCharacterOnTheGround) {
    Row(world);
    world.tiles[0].offset = 3.2f;  // 10 units below the owner at height 0
    const int n = StandOn(0, 5, 5);
    ai3D_UpdateFloors();
    EXPECT_FLOAT_EQ(Y(n), 0.0f);
}

// Links that run round in a ring with the point beyond every one of them
// would keep the walk going for ever.
TEST_F(Floors, AWalkRoundACycleOfLinksEnds) {
    world.tiles = {{0, 0, 10, 10, {1, -1, -1, -1}, -3.2f},
                   {0, 0, 10, 10, {2, -1, -1, -1}, -3.2f},
                   {0, 0, 10, 10, {0, -1, -1, -1}, -3.2f}};
    const int n = StandOn(0, -5, 5);  // beyond edge 0 of each
    ai3D_UpdateFloors();
    ai3D_FitCharacterToFloor(n);
    EXPECT_NE(ai3D_Character(n)->floorTile, nullptr);
    EXPECT_NEAR(Y(n), 10.0f, 1e-4f);
}

TEST_F(Floors, TheFollowedCharacterIsFittedToTheBuildingAsItStandsWithoutMovingTile) {
    Row(world);
    Enter(256, "Hall", {}, 256, {});
    world.ownerHandle = ai3D_AddBuilding(0, 1.0f, 0, 256, 0.0f, 0.0f, 0.0f, 0);
    ai3D_GetBuildingInstance(world.ownerHandle)->frame.m[3][1] = 5.0f;
    const int n = StandOn(0, 5, 15);
    ai3D_FitCharacterToFloor(n);
    EXPECT_NEAR(Y(n), 5.0f + 20.0f, 1e-4f);
    EXPECT_EQ(ai3D_Character(n)->floorTile, &world.tiles[0]);
    for (int other : {-1, n + 1, 400}) ai3D_FitCharacterToFloor(other);  // ignored
}

TEST_F(Floors, RadarMarkersLieWithinTheirCircleTurnedWithTheView) {
    objDb_Clear();
    EXPECT_FLOAT_EQ(ai3D_RadarScale(), 3.0f);
    Matrix4 viewer = gMath3dIdentity;
    Matrix4 tracked = gMath3dIdentity;
    struct Case {
        float dx, dz;
        int drawn;
        float x, y;
    };
    // At scale 3 a world unit is 0.48 radar pixels.
    const Case cases[] = {{100.0f, 0.0f, 1, 112.0f, 64.0f},
                          {0.0f, 100.0f, 1, 64.0f, 16.0f},
                          {61.9f / 0.48f, 0.0f, 1, 125.9f, 64.0f},
                          {62.001f / 0.48f, 0.0f, 0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        tracked.m[3][0] = c.dx, tracked.m[3][2] = c.dz;
        float x, y;
        EXPECT_EQ(ai3D_RadarPoint(&viewer, &tracked, &x, &y), c.drawn) << c.dx;
        if (!c.drawn) continue;
        EXPECT_NEAR(x, c.x, 1e-3f);
        EXPECT_NEAR(y, c.y, 1e-3f);
    }
    // The view turned a quarter: what lies ahead along z is now to the right.
    viewer.m[0][0] = 0.0f, viewer.m[0][2] = 1.0f;
    tracked.m[3][0] = 0.0f, tracked.m[3][2] = 100.0f;
    float x, y;
    ai3D_RadarPoint(&viewer, &tracked, &x, &y);
    EXPECT_NEAR(x, 112.0f, 1e-3f);
}

TEST_F(Floors, TheRadarScaleStaysWithinItsBounds) {
    struct Case {
        float asked, kept;
    };
    const Case cases[] = {{1e9f, 1024.0f}, {0.0f, 1.0f / 1024.0f}, {NAN, 1.0f / 1024.0f}, {2.0f, 2.0f}};
    for (const Case& c : cases) {
        ai3D_SetRadarScale(c.asked);
        EXPECT_FLOAT_EQ(ai3D_RadarScale(), c.kept) << c.asked;
    }
    objDb_Clear();
    EXPECT_FLOAT_EQ(ai3D_RadarScale(), 3.0f);
}

TEST_F(Floors, AFireLightFlaresInTwoHundredAndFiftyFramesAndFadesInThreeHundred) {
    world.lights = {{1, nullptr, 0.0f}};
    for (int frame = 0; frame < 250; ++frame) ai3D_UpdateFireLights(6);
    EXPECT_NEAR(world.lights[0].intensity, 6.0f, 1e-3f);
    ai3D_UpdateFireLights(6);
    EXPECT_FLOAT_EQ(world.lights[0].intensity, 6.0f);
    world.lights[0].active = 0;
    int frames = 0;
    while (!world.lights.empty() && frames < 400) {
        ai3D_UpdateFireLights(6);
        ++frames;
    }
    EXPECT_NEAR(frames, 300, 1);
}

// A light put out before its first frame goes at once; the entry moved into
// its place is updated in the same frame.
TEST_F(Floors, ARemovedLightsPlaceIsTakenByTheLastWhichIsUpdatedTheSameFrame) {
    world.lights = {{0, nullptr, 0.0f}, {1, nullptr, 1.0f}};
    ai3D_UpdateFireLights(6);
    ASSERT_EQ(world.lights.size(), 1u);
    EXPECT_FLOAT_EQ(world.lights[0].intensity, 1.024f);
}

TEST_F(Floors, AVehicleTiltsWithTheGroundUnderItsCornersKeepingItsHeading) {
    const int walker = Walker();
    (void)walker;
    Enter(512, "Cart", {}, 512, {});
    const int n = ai3D_AddVehicle(0, 1.0f, 512, 0.0f, 0.0f, 0);
    flatGround = false;  // y = 0.1 x + 0.05 z + 3
    world.vehicle = true;
    const float x[4] = {10, 10, 12, 12}, z[4] = {10, 12, 12, 10};
    for (int k = 0; k < 4; ++k) world.vehicleX[k] = x[k], world.vehicleZ[k] = z[k];
    ai3D_UpdateFloors();
    const Matrix4* f = ai3D_GetVehicleFrame(n);
    // The up axis is the slope's normal, (-0.1, 1, -0.05) normalised.
    const float length = std::sqrt(0.01f + 1.0f + 0.0025f);
    EXPECT_NEAR(f->m[1][0], -0.1f / length, 1e-4f);
    EXPECT_NEAR(f->m[1][1], 1.0f / length, 1e-4f);
    EXPECT_NEAR(f->m[1][2], -0.05f / length, 1e-4f);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            const float dot = f->m[a][0] * f->m[b][0] + f->m[a][1] * f->m[b][1] + f->m[a][2] * f->m[b][2];
            EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-4f);
        }
    // Corners on one spot give no plane: the frame stays.
    const Matrix4 before = *f;
    for (int k = 0; k < 4; ++k) world.vehicleX[k] = world.vehicleZ[k] = 5.0f;
    ai3D_UpdateFloors();
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) EXPECT_EQ(f->m[a][b], before.m[a][b]);
}

}  // namespace
