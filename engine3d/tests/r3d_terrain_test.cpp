// The battle view's terrain walk: the windows of the rings, the light of a
// cell in two lanes, the corners' heights and projection, the ground's
// triangles over the recording GL, the labels, and whole frames over a
// generated ground.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine3d/gl_fake.h"
#include "engine3d/lighting.h"
#include "engine3d/model_square_table.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "engine3d/r3d_scene_internal.h"
#include "terrain_lod_fixture.h"

namespace {

// ---- Windows ------------------------------------------------------------------

// Origins of a camera at x = z = 800: level 0 at sample 0, level L >= 1 at
// 800 / spacing(L - 1) - 8, so that level L's window covers world
// spacing(L) x (2 origin + 0 .. 32).
void CameraAt800() {
    terrain_ClearLod();
    gLodOriginX[0] = gLodOriginZ[0] = 0;
    for (int l = 1; l < kLodLevels; ++l)
        gLodOriginX[l] = gLodOriginZ[l] = int32_t(800.0f / terrain_LodSpacing(l - 1)) - 8;
}

TEST(R3dTerrainWindows, FollowTheParentLevelAndTheGroundRectangle) {
    CameraAt800();
    struct Case {
        float minX, maxX;
        int32_t xMin[kLodLevels];  // -1: the level is off
        int32_t xMax1;             // level 1's x max
    } cases[] = {
        // Level 0 starts at 9: level 1 from its edge (2).
        {450.0f, 1150.0f, {9, 2, 2, 2, 2, 2}, 30},
        {462.5f, 1150.0f, {9, 2, 2, 2, 2, 2}, 30},
        // 9.5 rounds to even: 10 is no longer the parent's edge.
        {475.0f, 1150.0f, {10, 3, 2, 2, 2, 2}, 30},
        // Level 0 from 14: level 1 from 700 / 25 - 16 = 12, level 2 from
        // 56 - 48 = 8, and level 3 from its edge.
        {700.0f, 1150.0f, {14, 12, 8, 2, 2, 2}, 30},
        // Starting at 23 turns level 1 off and so every finer level.
        {1150.0f, 1400.0f, {23, -1, -1, -1, -1, -1}, -1},
        // Ending at 9 likewise.
        {100.0f, 450.0f, {2, -1, -1, -1, -1, -1}, -1},
        // Level 0 ending at 22 (22.5 rounds to even): level 1 to
        // 1100 / 25 - 16 = 28; ending at 20, to 40 - 16 = 24.
        {450.0f, 1125.0f, {9, 2, 2, 2, 2, 2}, 29},
        {450.0f, 1100.0f, {9, 2, 2, 2, 2, 2}, 28},
        {450.0f, 1000.0f, {9, 2, 2, 2, 2, 2}, 24},
        // Beyond the ring on either side: held to 0 and 32.
        {-5000.0f, 99999.0f, {0, 2, 2, 2, 2, 2}, 30},
    };
    for (const Case& c : cases) {
        gScene.minX = c.minX;
        gScene.maxX = c.maxX;
        gScene.minZ = 100.0f;
        gScene.maxZ = 1500.0f;
        r3d_LevelWindows(kLodLevels, true);
        for (int l = 0; l < kLodLevels; ++l) {
            const GroundWindow& w = gScene.window[l];
            EXPECT_EQ(w.xMin, c.xMin[l]) << c.minX << " level " << l;
            if (w.xMin < 0) continue;
            EXPECT_GE(w.xMax, 0);
            EXPECT_LE(w.xMax, kLodSeam);
            // The z range covers the whole ring on every level.
            EXPECT_EQ(w.zMin, 2) << l;
            EXPECT_EQ(w.zMax, 30) << l;
        }
        EXPECT_EQ(gScene.window[1].xMax, c.xMax1 < 0 ? -1 : c.xMax1) << c.minX << " " << c.maxX;
    }
    // No ground at all, and a rectangle that is no number stays in the ring.
    r3d_LevelWindows(kLodLevels, false);
    for (const GroundWindow& w : gScene.window) EXPECT_EQ(w.xMin, -1);
    gScene.minX = gScene.maxX = std::nanf("");
    r3d_LevelWindows(kLodLevels, true);
    for (int l = 0; l < kLodLevels; ++l) {
        const GroundWindow& w = gScene.window[l];
        if (w.xMin < 0) continue;
        for (int32_t v : {w.xMin, w.zMin, w.xMax, w.zMax}) EXPECT_TRUE(v >= 0 && v <= kLodSeam) << l;
    }
    terrain_ClearLod();
}

TEST(R3dTerrainWindows, CornerRaysWidenTheGroundRectangleAtTheWallsAndTheGround) {
    // The level-0 window from 100 to 1500 on both axes, the ground plane at 0.
    const float box[4] = {100.0f, 100.0f, 1500.0f, 1500.0f};
    const Vector3 p{800.0f, 100.0f, 800.0f};
    struct Case {
        Vector3 ray;
        float minX, minZ, maxX, maxZ;
    } cases[] = {
        // Down to the ground at x 875; the wall it would reach lies underground.
        {{0.6f, -0.8f, 0.0f}, 800.0f, 800.0f, 875.0f, 800.0f},
        // Almost level: meets the high x wall 7 units down, above the ground.
        {{1.0f, -0.01f, 0.0f}, 800.0f, 800.0f, 1500.0f, 800.0f},
        // Upward to the low z wall; no ground.
        {{0.0f, 0.5f, -0.866f}, 800.0f, 100.0f, 800.0f, 800.0f},
        // Almost level either way: the low x wall, the high z wall.
        {{-0.999f, -0.01f, 0.0f}, 100.0f, 800.0f, 800.0f, 800.0f},
        {{0.0f, -0.001f, 0.05f}, 800.0f, 800.0f, 800.0f, 1500.0f},
    };
    const float saved = gScene.lowest;
    gScene.lowest = 0.0f;
    for (const Case& c : cases) {
        gScene.minX = gScene.maxX = gScene.minZ = gScene.maxZ = 800.0f;
        r3d_ClipFrustumRay(p, c.ray, box);
        EXPECT_FLOAT_EQ(gScene.minX, c.minX) << c.ray.x << " " << c.ray.y << " " << c.ray.z;
        EXPECT_FLOAT_EQ(gScene.minZ, c.minZ) << c.ray.x << " " << c.ray.y << " " << c.ray.z;
        EXPECT_FLOAT_EQ(gScene.maxX, c.maxX) << c.ray.x << " " << c.ray.y << " " << c.ray.z;
        EXPECT_FLOAT_EQ(gScene.maxZ, c.maxZ) << c.ray.x << " " << c.ray.y << " " << c.ray.z;
    }
    gScene.lowest = saved;
}

// ---- Cell light ---------------------------------------------------------------

TEST(R3dTerrainLight, TwoChannelsInLanesSaturateEachOnItsOwn) {
    const PackedLight mixed = r3d_PackLight(0x00281E14u, 0x00C83264u);  // ambient 20 30 40, sun 100 50 200
    const PackedLight oddBlue = r3d_PackLight(0x00291E14u, 0x00000000u);
    const PackedLight full = r3d_PackLight(0x00FFFFFFu, 0x00FFFFFFu);
    const PackedLight sunOnly[3] = {r3d_PackLight(0, 0x000000FFu), r3d_PackLight(0, 0x0000FF00u),
                                    r3d_PackLight(0, 0x00FF0000u)};
    struct Case {
        const PackedLight* light;
        uint32_t shade;
        float dot;
        uint32_t colour;
    } cases[] = {
        // Shade 0: the sun alone, m = 48: 4800 >> 7, 4800 >> 8, 9600 >> 7.
        {&mixed, 0, 1.0f, 0x004B1225u},
        // Facing away: ambient times the shade (lane 0 from a0 / 2).
        {&mixed, 255, 0.0f, 0x00271D13u},
        {&mixed, 255, -0.5f, 0x00271D13u},
        // m = trunc(143 x 0.25) = 35.
        {&mixed, 255, 0.5f, 0x005E2B2Fu},
        // Lane 1's ambient half unit is not lane 0's overflow: a dim sun
        // leaves the blue byte alone.
        {&oddBlue, 255, 0.1f, 0x00281D13u},
        // Everything past 255.
        {&full, 255, 1.0f, 0x00FFFFFFu},
        // One lane at a time.
        {&sunOnly[0], 255, 1.0f, 0x000000FFu},
        {&sunOnly[1], 255, 1.0f, 0x0000FF00u},
        {&sunOnly[2], 255, 1.0f, 0x00FF0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r3d_CellColour(*c.light, c.shade, c.dot), c.colour)
            << std::hex << c.colour << " shade " << std::dec << c.shade << " dot " << c.dot;
}

// ---- Corners ------------------------------------------------------------------

// A camera at (0, 10, -100) looking along +z, 640 x 480 with focal 320.
SceneFrame Looking(const Viewport* viewport) {
    SceneFrame f{};
    f.viewport = viewport;
    f.f = 320.0f;
    f.k = 32000.0f;
    f.centreX = 320.0f;
    f.centreY = 240.0f;
    f.view = gMath3dIdentity;
    f.view.m[3][0] = 0.0f;
    f.view.m[3][1] = -10.0f;
    f.view.m[3][2] = 100.0f;
    f.light = r3d_PackLight(0x00281E14u, 0x00C83264u);
    return f;
}

// The height a projected corner was drawn at, from its screen y.
float DrawnHeight(const LodCell& cell) {
    return 10.0f + (240.0f - cell.screenY) / (cell.q * 32000.0f);
}

class R3dTerrainGrid : public ::testing::Test {
protected:
    void SetUp() override {
        terrain_ClearLod();
        math3d_BuildSinTable();
        for (auto& level : gLodGrid)
            for (auto& row : level)
                for (LodCell& c : row) {
                    c.height = -5 * 655360;  // under the sea
                    c.normal = Vector3{0.0f, 1.0f, 0.0f};
                    c.colour[3] = 0;
                    c.noiseB = 0x00800000;
                    c.texture = -1;  // no land texture: nothing bound
                }
        viewport = Viewport{};
        viewport.width = 640.0f;
        viewport.height = 480.0f;
        savedStamp = gLight_stamp;
        savedSun = gSun_direction;
        gLight_stamp = 9;
        gSun_direction = Vector3{0.0f, 1.0f, 0.0f};
        gSky_pending = gMarker_pending = false;
    }
    void TearDown() override {
        terrain_ClearLod();
        gLight_stamp = savedStamp;
        gSun_direction = savedSun;
        gScene = SceneState{};
    }
    static LodCell& Cell(int level, int x, int z) { return gLodGrid[level][z][x]; }
    static void Window(int level, int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
        gScene.window[level] = GroundWindow{x0, z0, x1, z1};
    }
    Viewport viewport{};
    uint8_t savedStamp = 0;
    Vector3 savedSun{};
};

TEST_F(R3dTerrainGrid, CornersStandOnTheSeaAndRingEdgesTakeTheirNeighboursMean) {
    // Land at level 2 along row 30: 100 and 101 units either side of (3, 30).
    Cell(2, 2, 30).height = 1000 * 65536;
    Cell(2, 4, 30).height = 1010 * 65536;
    gScene.levelCount = 3;
    Window(0, 0, 0, 3, 3);
    Window(1, 0, 0, 3, 3);
    Window(2, 0, 0, 32, 32);
    gScene.lowest = 100000.0f;
    const int32_t frameNumber = gTerrainFrame = 41;
    r3d_TerrainVertexPass(Looking(&viewport));
    struct Case {
        int level, x, z;
        float h;
    } cases[] = {
        {2, 5, 5, 1.9995f},
        // A ring edge over the sea: 5 x 0.15 above the water.
        {2, 2, 3, 2.7495f},
        {2, 3, 2, 2.7495f},
        {2, 30, 31, 2.7495f},
        // Not on an edge: (2, 2) is a corner of both levels.
        {2, 2, 2, 1.9995f},
        // Level 0 has no coarser edge.
        {0, 2, 3, 1.9995f},
        // Between 100 and 101, lifted by 0.5 on level 2.
        {2, 3, 30, 101.0f},
        {2, 2, 30, 100.0f},
    };
    for (const Case& c : cases) {
        const LodCell& cell = Cell(c.level, c.x, c.z);
        EXPECT_NEAR(DrawnHeight(cell), c.h, 2e-3f) << c.level << " (" << c.x << ", " << c.z << ")";
        EXPECT_EQ(cell.drawStamp, frameNumber);
    }
    EXPECT_FLOAT_EQ(gScene.lowest, 1.9995f);
}

TEST_F(R3dTerrainGrid, NormalsComeOnceAndCellsAreRelitWhenTheStampMoves) {
    // Level 2, spacing 12.5, height scale 0.36: the normal's y is 9 before
    // it is made unit; a rise of 12 over the x neighbours gives (-0.8, 0.6, 0).
    Cell(2, 4, 5).height = 100 * 655360;
    Cell(2, 6, 5).height = 112 * 655360;
    LodCell& sloped = Cell(2, 5, 5);
    sloped.normal.y = -1.0f;
    sloped.colour[3] = 8;  // lit under the last light
    LodCell& kept = Cell(2, 7, 5);
    kept.normal = Vector3{0.0f, -1.0f, 0.0f};
    kept.colour[3] = 9;  // lit under this one
    kept.colour[0] = 77;
    LodCell& fired = Cell(2, 8, 5);
    fired.colour[3] = 0;  // a fire light set its colour
    fired.colour[0] = 66;
    LodCell& flat = Cell(2, 9, 5);
    flat.colour[3] = 3;
    gScene.levelCount = 3;
    Window(0, 0, 0, 1, 1);
    Window(1, 0, 0, 1, 1);
    Window(2, 4, 5, 9, 5);
    const SceneFrame frame = Looking(&viewport);
    r3d_TerrainVertexPass(frame);

    EXPECT_NEAR(sloped.normal.x, -0.8f, 1e-5f);
    EXPECT_NEAR(sloped.normal.y, 0.6f, 1e-5f);
    EXPECT_NEAR(sloped.normal.z, 0.0f, 1e-5f);
    const uint32_t lit = r3d_CellColour(frame.light, 0x80, 0.6f);
    EXPECT_EQ(sloped.colour[0], uint8_t(lit));
    EXPECT_EQ(sloped.colour[1], uint8_t(lit >> 8));
    EXPECT_EQ(sloped.colour[2], uint8_t(lit >> 16));
    EXPECT_EQ(sloped.colour[3], 9);
    // A flat cell facing the sun straight on.
    const uint32_t full = r3d_CellColour(frame.light, 0x80, 1.0f);
    EXPECT_EQ(flat.colour[2], uint8_t(full >> 16));
    EXPECT_EQ(flat.colour[3], 9);
    // Already lit: the colour stays, though its normal was made.
    EXPECT_EQ(kept.colour[0], 77);
    EXPECT_GT(kept.normal.y, 0.0f);
    // Stamp 0: lit in the next frame.
    EXPECT_EQ(fired.colour[0], 66);
    EXPECT_EQ(fired.colour[3], 8);
    r3d_TerrainVertexPass(frame);
    EXPECT_EQ(fired.colour[3], 9);
    EXPECT_EQ(fired.colour[0], uint8_t(full));
}

TEST_F(R3dTerrainGrid, ACornerBehindKeepsItsCameraSpaceAndItsFrameStamp) {
    gScene.levelCount = 1;
    Window(0, 0, 0, 2, 0);
    SceneFrame frame = Looking(&viewport);
    // The camera 50 units further on: level 0's corners at z = 0 lie 50
    // behind it.
    frame.view.m[3][2] = -50.0f;
    LodCell& cell = Cell(0, 1, 0);
    cell.drawStamp = 5;
    gTerrainFrame = 6;
    gScene.lowest = 100000.0f;
    r3d_TerrainVertexPass(frame);
    EXPECT_EQ(cell.drawStamp, 5);
    EXPECT_FLOAT_EQ(cell.screenX, 50.0f);
    EXPECT_NEAR(cell.screenY, 1.9995f - 10.0f, 1e-5f);
    EXPECT_NEAR(cell.q, -50.02f, 1e-4f);
    // Nothing in view lowered the ground.
    EXPECT_EQ(gScene.lowest, 100000.0f);
}

// ---- Ground -------------------------------------------------------------------

// A vertex as GL received it.
struct SentVertex {
    float x, y, s, t;
};

class R3dTerrainGround : public R3dTerrainGrid {
protected:
    void SetUp() override {
        R3dTerrainGrid::SetUp();
        glFake_Install();
        model_BuildSquareTable(kSquareTableFirstSlot, 0.0f, 0.0f, 1.0f);
        for (auto& level : gLodGrid)
            for (auto& row : level)
                for (LodCell& c : row) c.squareNode = kSquareTableFirstSlot;
    }
    void TearDown() override {
        gl_UseLibrary();
        R3dTerrainGrid::TearDown();
    }
    // Every corner of level l in front, on a square grid of 10 pixels.
    static void Project(int level, float flipY) {
        for (int z = 0; z < kLodRing; ++z)
            for (int x = 0; x < kLodRing; ++x) {
                LodCell& c = Cell(level, x, z);
                c.screenX = 100.0f + 10.0f * float(x);
                c.screenY = 100.0f + flipY * 10.0f * float(z);
                c.q = 0.01f;
            }
    }
    static std::vector<SentVertex> Vertices() {
        std::vector<SentVertex> out;
        SentVertex v{};
        for (const GlCall& c : glFake_Calls()) {
            if (c.name == "TexCoord4f") {
                v.s = float(c.args[0] / c.args[3]);
                v.t = float(c.args[1] / c.args[3]);
            } else if (c.name == "Vertex3f") {
                v.x = float(c.args[0]);
                v.y = float(c.args[1]);
                out.push_back(v);
            }
        }
        return out;
    }
    // The cells drawn, from the first corner (P3) sent after each Begin.
    static std::set<std::pair<int, int>> DrawnCells() {
        std::set<std::pair<int, int>> cells;
        bool open = false;
        for (const GlCall& c : glFake_Calls()) {
            if (c.name == "Begin") open = true;
            if (c.name == "Vertex3f" && open) {
                const int x = int(std::lround((c.args[0] - 100.0) / 10.0)) - 1;
                const int z = int(std::lround((100.0 - c.args[1]) / 10.0));
                cells.insert({x, z});
                open = false;
            }
        }
        return cells;
    }
};

TEST_F(R3dTerrainGround, ACellFacingTheViewSendsBothTrianglesInOrder) {
    gScene.levelCount = 1;
    Window(0, 0, 0, 1, 1);
    const SceneFrame frame = Looking(&viewport);
    // z grows up the screen, as it does ahead of the camera: (P3, P2, P0)
    // and (P2, P1, P0) both turn the right way.
    Project(0, -1.0f);
    r3d_TerrainGroundPass(frame);
    const std::vector<SentVertex> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    // P0 (100, 100) (0, 0); P1 (100, 90) (0, 1); P2 (110, 90) (1, 1);
    // P3 (110, 100) (1, 0).
    const SentVertex want[6] = {{110, 100, 1, 0}, {110, 90, 1, 1}, {100, 100, 0, 0},
                          {110, 90, 1, 1}, {100, 90, 0, 1}, {100, 100, 0, 0}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(v[i].y, want[i].y) << i;
        EXPECT_FLOAT_EQ(v[i].s, want[i].s) << i;
        EXPECT_FLOAT_EQ(v[i].t, want[i].t) << i;
    }
    // The batch is closed and opened round the cell's state, culling on.
    const std::vector<GlCall>& calls = glFake_Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().name, "End");
    EXPECT_EQ(glFake_Count("Begin"), 1);
    bool culling = false;
    for (const GlCall& c : calls)
        if (c.name == "Enable" && c.args[0] == GL_CULL_FACE) culling = true;
    EXPECT_TRUE(culling);

    // Turned away, or wholly behind: not a call.
    struct Case {
        float flipY, q;
    } nothing[] = {{1.0f, 0.01f}, {-1.0f, -0.5f}};
    for (const Case& c : nothing) {
        glFake_ClearCalls();
        Project(0, c.flipY);
        for (int z = 0; z < 2; ++z)
            for (int x = 0; x < 2; ++x) Cell(0, x, z).q = c.q;
        r3d_TerrainGroundPass(frame);
        EXPECT_EQ(glFake_Calls().size(), 0u) << c.flipY << " " << c.q;
    }
}

TEST_F(R3dTerrainGround, TheFinerLevelsHoleIsLeftOutAndFollowsItsParity) {
    Project(0, -1.0f);
    Project(1, -1.0f);
    struct Case {
        int32_t count;
        int level;
        int32_t finerOriginX;
        int32_t xLow, xHigh, zLow, zHigh;  // the hole in cells, empty when low == high
    } cases[] = {
        {1, 0, 0, 0, 0, 0, 0},
        {2, 0, 0, 9, 23, 9, 23},
        {3, 1, 0, 9, 23, 9, 23},
        {3, 1, 1, 10, 24, 9, 23},
    };
    for (const Case& c : cases) {
        gScene = SceneState{};
        for (GroundWindow& w : gScene.window) w = GroundWindow{-1, -1, -1, -1};
        gScene.levelCount = c.count;
        for (int l = 0; l <= c.level; ++l) Window(l, 31, 31, 32, 32);
        Window(c.level, 8, 8, 24, 24);
        gLodOriginX[c.level + 1] = c.finerOriginX;
        gLodOriginZ[c.level + 1] = 0;
        glFake_ClearCalls();
        r3d_TerrainGroundPass(Looking(&viewport));
        std::set<std::pair<int, int>> want;
        if (c.level == 1) want.insert({31, 31});  // level 0's one cell
        for (int z = 8; z < 24; ++z)
            for (int x = 8; x < 24; ++x)
                if (!(x >= c.xLow && x < c.xHigh && z >= c.zLow && z < c.zHigh)) want.insert({x, z});
        EXPECT_EQ(DrawnCells(), want) << "count " << c.count << " parity " << c.finerOriginX;
    }
    gLodOriginX[2] = gLodOriginZ[2] = 0;
}

// ---- Labels and whole frames ----------------------------------------------------

class R3dTerrainFrame : public lodtest::LodGround {
protected:
    void SetUp() override {
        // The land textures load as records of the recording GL.
        glFake_Install();
        ASSERT_EQ(r3d_Init(), 1);
        LodGround::SetUp();
        gSky_pending = gMarker_pending = false;
    }
    void TearDown() override {
        gScene = SceneState{};
        LodGround::TearDown();
        gFog_distance = 1.0f;
        gTexture_count = 0;
        gl_UseLibrary();
    }
    static Camera LookingDown(float x, float y, float z) {
        Camera camera{};
        camera.frame = gMath3dIdentity;
        // Tipped 70 degrees down about X: Z ahead and below, Y ahead and up.
        const float c = std::cos(1.2217f), s = std::sin(1.2217f);
        camera.frame.m[1][1] = c;
        camera.frame.m[1][2] = s;
        camera.frame.m[2][1] = -s;
        camera.frame.m[2][2] = c;
        camera.frame.m[3][0] = x;
        camera.frame.m[3][1] = y;
        camera.frame.m[3][2] = z;
        camera.fov = kCameraStandardFov;
        return camera;
    }
    void Frame(const Camera& camera) {
        SetDisplayMode();
        glFake_ClearCalls();
        r3d_RenderScene(&gBattle_viewport, &camera, 0);
    }
};

TEST_F(R3dTerrainFrame, LabelsComeFromWhereTheDrawerLeftEachInstance) {
    SceneFrame frame{};
    frame.f = 320.0f;
    frame.centreX = 320.0f;
    frame.centreY = 240.0f;
    Instance3D* near = Building(8000.0f, 8000.0f);
    Instance3D* edge = Building(8010.0f, 8000.0f);
    Instance3D* far = Building(8020.0f, 8000.0f);
    near->cameraPosition = Vector3{1.0f, 0.5f, 2.0f};
    edge->cameraPosition = Vector3{1.0f, 0.5f, 0.02f};
    edge->labelSize = 55;
    far->cameraPosition = Vector3{0.0f, 0.0f, 100.0f};
    const int living = Walker(8000.0f, 8010.0f);
    const int dead = Walker(8000.0f, 8020.0f);
    Character3D* alive = ai3D_Character(living);
    Character3D* gone = ai3D_Character(dead);
    alive->instance->cameraPosition = Vector3{-1.0f, 0.0f, 4.0f};
    gone->interfaceFlags = 0x10;
    gone->instance->cameraPosition = Vector3{-1.0f, 0.0f, 4.0f};
    gone->own[kCharacterLabelSize] = 33;

    r3d_PlaceLabels(frame);
    struct Case {
        int32_t x, y, size;
        int32_t wantX, wantY, wantSize;
    } cases[] = {
        // 320 + 160, 240 - 112, 1280 / 16.
        {near->labelX, near->labelY, near->labelSize, 480, 128, 80},
        {far->labelX, far->labelY, far->labelSize, 320, 239, 10},
        // 320 - 80, 240 - n(16), n(40).
        {int32_t(alive->own[kCharacterLabelX]), int32_t(alive->own[kCharacterLabelY]),
         int32_t(alive->own[kCharacterLabelSize]), 240, 224, 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.x, c.wantX);
        EXPECT_EQ(c.y, c.wantY);
        EXPECT_EQ(c.size, c.wantSize);
    }
    EXPECT_EQ(edge->labelSize, 0);
    // Each depth is spent: not drawn next frame, no label then.
    for (const Instance3D* i : {near, edge, far, alive->instance}) EXPECT_EQ(i->cameraPosition.z, 0.0f);
    r3d_PlaceLabels(frame);
    EXPECT_EQ(near->labelSize, 0);
    EXPECT_EQ(alive->own[kCharacterLabelSize], 0u);
    // The dead are left as they were.
    EXPECT_EQ(gone->own[kCharacterLabelSize], 33u);
    EXPECT_EQ(gone->instance->cameraPosition.z, 4.0f);
}

TEST_F(R3dTerrainFrame, AFrameOpensUnderTheSkyFogAndDrawsTheGroundBelow) {
    const Camera camera = LookingDown(9000.0f, 120.0f, 9000.0f);
    gFog_distance = 0.5f;
    const int32_t before = gTerrain_frame;
    Frame(camera);
    EXPECT_EQ(gTerrain_frame, before + 1);
    EXPECT_EQ(&gTerrain_frame, &gTerrainFrame);
    const std::vector<GlCall>& calls = glFake_Calls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0].name, "End");
    EXPECT_EQ(calls[1].name, "Fogf");
    EXPECT_EQ(calls[1].args[0], GL_FOG_DENSITY);
    EXPECT_NEAR(calls[1].args[1], 0.25 * 80.0, 1e-5);
    EXPECT_EQ(calls[2].name, "Disable");
    EXPECT_EQ(calls[2].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(calls[3].name, "Viewport");
    EXPECT_EQ(calls[4].name, "ClearColor");
    EXPECT_EQ(calls[5].name, "Begin");
    EXPECT_GT(glFake_Count("Vertex3f"), 300);
    // Levels 0 to 5 drawn, the finer ones round the point below.
    EXPECT_GE(gScene.window[5].xMin, 0);
    // The lowest ground in view is the coast's land.
    EXPECT_GT(gScene.lowest, 1.9995f);
    EXPECT_LT(gScene.lowest, 100.0f);
    gFog_distance = 1.0f;
}

TEST_F(R3dTerrainFrame, ACameraWithNoNumberOrNoFieldOfViewDrawsNoGround) {
    struct Case {
        float x;
        uint16_t fov;
    } cases[] = {{std::nanf(""), kCameraStandardFov}, {9000.0f, 0}, {9000.0f, 4096}, {INFINITY, kCameraStandardFov}};
    for (const Case& c : cases) {
        Camera camera = LookingDown(9000.0f, 120.0f, 9000.0f);
        camera.frame.m[3][0] = c.x;
        camera.fov = c.fov;
        Frame(camera);
        EXPECT_EQ(glFake_Count("Vertex3f"), 0) << c.x << " fov " << c.fov;
        for (const GroundWindow& w : gScene.window) EXPECT_EQ(w.xMin, -1);
    }
}

}  // namespace
