// The battle terrain: the height map from its image, the height queries,
// the AI cells as its ground inside the AI rectangle, the scenery scatter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/tex3df_write.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_internal.h"
#include "kernel/crand.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"
#include "tools/databuild/tga_writer.h"

namespace {

constexpr int kW = kTerrainColumns, kH = kTerrainRows;

// A height-map image: every sample sea (255) until set; rows top first, as
// the map's rows.
struct Image {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kW) * kH, 255);
    void Set(int c, int r, uint8_t p) { pixels[size_t(r) * kW + size_t(c)] = p; }
    void Fill(int c0, int r0, int c1, int r1, uint8_t p) {
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) Set(c, r, p);
    }
    std::vector<uint8_t> Tga() const {
        uint32_t grey[256];
        for (uint32_t i = 0; i < 256; ++i) grey[i] = i * 0x010101u;
        return tga_WritePaletted(kW, kH, grey, pixels.data());
    }
};

std::string Texture() {
    Tex3dfInfo info{};
    EXPECT_TRUE(tex_Describe3df(TEX3DF_P8, 8, 8, 1, &info));
    std::vector<uint8_t> texels(info.dataSize, 5);
    info.data = texels.data();
    std::vector<uint8_t> file;
    EXPECT_TRUE(tex_Write3df(info, &file));
    return std::string(file.begin(), file.end());
}

float WorldOf(int32_t value) { return static_cast<float>(value) * 0.1f / 65536.0f; }

// The AI runtime's cell as far as the bridge reads it: height and flags at
// their places, the rest of the record beside them.
struct TestCell {
    uint32_t pathCost;
    int32_t deviation;
    int32_t height;
    uint32_t flags;
    uint8_t rest[24];
};

class Terrain : public ::testing::Test {
protected:
    void SetUp() override {
        previous = kernel_SetGlobal(&kernel);
        ai3DFake_Reset();
        tex_ResetLoaded();
    }
    void TearDown() override {
        terrain_Free();
        if (opened) dad_CloseArchive();
        // Give the engine's own bodies back: a later test in this process
        // may load the real timing table.
        ai3DFake_Reset();
        ai3DFake_Leave();
        tex_ResetLoaded();
        kernel_SetGlobal(previous);
    }
    // An archive with two land textures (unless not wanted) and the image.
    void Open(const std::vector<uint8_t>* tga, bool land = true) {
        CDadBuilder builder;
        const std::string tex = Texture();
        if (land) {
            builder.AddBytes("land\\land0.3df", tex.data(), tex.size());
            builder.AddBytes("land\\land1.3df", tex.data(), tex.size());
        }
        if (tga) builder.AddBytes(kTerrainImagePath, tga->data(), tga->size());
        builder.AddBytes("other\\x.txt", "x", 1);
        builder.Write(dir.HostPath("dad.io").c_str());
        dad_Init();
        dad_OpenArchive();
        opened = true;
    }
    void Start(const Image& image) {
        const std::vector<uint8_t> tga = image.Tga();
        ASSERT_EQ(tga.size(), kTerrainImageSize);
        Open(&tga);
        ASSERT_EQ(terrain_Init(), 1);
    }
    int32_t Sample(int c, int r) const { return terrain_Map()[size_t(r) * kW + size_t(c)]; }
    // Hands a grid to the bridge for the test's lifetime.
    void HandOverCells() {
        cells.assign(65536, TestCell{});
        cellsPointer = cells.data();
        const Ai3dCellGrid grid{&cellsPointer, sizeof(TestCell), offsetof(TestCell, height),
                                offsetof(TestCell, flags)};
        ai3D_SetCellGrid(&grid);
    }
    TestCell& Cell(int x, int y) { return cells[size_t(y) * 256 + size_t(x)]; }

    TempDataDir dir;
    HeadlessHostScope host;
    CKernel kernel{8u << 20, kKernelAnyBase};
    CKernel* previous = nullptr;
    bool opened = false;
    std::vector<TestCell> cells;
    void* cellsPointer = nullptr;
};

// Land in the middle of the map, sea round it: (100..300, 100..300) at
// heights falling from the centre, seeded by position.
Image Island() {
    Image image;
    for (int r = 100; r <= 300; ++r)
        for (int c = 100; c <= 300; ++c) {
            const int d = std::abs(c - 200) + std::abs(r - 200);
            image.Set(c, r, static_cast<uint8_t>(std::min(245, 20 + d + (c * 7 + r * 13) % 11)));
        }
    return image;
}

// Land everywhere, at heights that change from sample to sample.
Image Hills() {
    Image image;
    for (int r = 0; r < kH; ++r)
        for (int c = 0; c < kW; ++c) image.Set(c, r, static_cast<uint8_t>(30 + (c * 37 + r * 91 + c * r) % 200));
    return image;
}

}  // namespace

TEST_F(Terrain, SeedsGoToTheNonZeroSamplesInFileOrder) {
    Image image;
    // File order is bottom row first, columns left to right.
    image.Set(10, 864, 200);
    image.Set(3, 500, 100);
    image.Set(20, 0, 0);
    image.Set(21, 0, 255);  // sea: no number drawn
    Start(image);
    EXPECT_EQ(Sample(10, 864), (55 * 8 * 65536) ^ 9186);
    EXPECT_EQ(Sample(3, 500), (155 * 8 * 65536) ^ 22873);
    EXPECT_EQ(Sample(20, 0), (255 * 8 * 65536) ^ 2795);
    EXPECT_EQ(Sample(21, 0), 0);
    EXPECT_EQ(Sample(0, 0), 0);
    // The land folder was entered and left again.
    EXPECT_EQ(terrain_LandTextureCount(), 2);
    EXPECT_EQ(terrain_LandTexture(2), kTexLoadFailed);
    char cwd[64];
    EXPECT_STREQ(dad_GetCwd(cwd, sizeof cwd), "dad:\\");
}

TEST_F(Terrain, APointOnASampleGivesItsHeightWithTheSeedFraction) {
    Image image;
    image.Set(3, 500, 100);
    Start(image);
    const float h = terrain_HeightAt(150.0f, 25000.0f);
    EXPECT_EQ(h, WorldOf(Sample(3, 500)));
    EXPECT_GE(h, 124.0f);
    EXPECT_LT(h, 124.05f);
}

TEST_F(Terrain, SeaBetweenZeroSamplesIsFlatAtEveryDepth) {
    Image image = Island();
    Start(image);
    for (int depth = 0; depth <= 6; ++depth)
        for (float x : {1000.0f, 1012.3f, 1049.9f, 30000.5f})
            for (float z : {2000.0f, 2033.3f, 40000.7f}) EXPECT_EQ(terrain_HeightAtDepth(depth, x, z), 0.0f);
}

TEST_F(Terrain, BetweenSeaAndLandTheGroundStaysBetweenThem) {
    // The displacement never reaches half the difference of two corners, so
    // a coast runs from the sea's 0 up to the land and never dips below it.
    Image image;
    image.Set(11, 10, 245);
    image.Set(11, 11, 0);
    Start(image);
    const float land = WorldOf(Sample(11, 11));
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            const float h = terrain_HeightAt(500.0f + 0.5f * float(i), 500.0f + 0.5f * float(j));
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, land);
    EXPECT_GT(highest, 1.0f);
}

TEST_F(Terrain, HalfwayAlongAnEdgeIsTheHeightMidpointOfItsSamples) {
    Image image = Island();
    image.Set(10, 10, 120);
    image.Set(11, 10, 60);
    Start(image);
    const int32_t m = terrain_Mid(Sample(10, 10), Sample(11, 10));
    EXPECT_EQ(terrain_HeightAt(525.0f, 500.0f), WorldOf(m));
    // Depth 0 is the plain bilinear blend: the two samples' mean there.
    EXPECT_NEAR(terrain_HeightAtDepth(0, 525.0f, 500.0f),
                (WorldOf(Sample(10, 10)) + WorldOf(Sample(11, 10))) * 0.5f, 1e-4);
}

TEST_F(Terrain, MidpointsWrapAndShiftArithmetically) {
    // M: integer difference x seed factor, plus the halved sum.
    EXPECT_EQ(terrain_Mid(0, 0), 0);
    EXPECT_EQ(terrain_Mid(10 << 16, 0), 10 * ((0 & 0x7fff) - 22000) + (5 << 16));
    EXPECT_EQ(terrain_Mid(0x7fffffff, 0x7fffffff), static_cast<int32_t>(0xffffffffu) >> 1);
    const int32_t a = (40 << 16) | 0x1234, b = (10 << 16) | 0x0321;
    EXPECT_EQ(terrain_Mid(a, b), terrain_Mid(b, a));
    EXPECT_EQ(terrain_Mid(a, b), 30 * (((a ^ b) & 0x7fff) - 22000) + ((a + b) >> 1));
    EXPECT_EQ(terrain_Mid(-(3 << 16), 0), 3 * (0 - 22000) + (-(3 << 16) >> 1));
    // MA and MB: the low halves' difference scaled by the low six bits.
    EXPECT_EQ(terrain_MidB(0x800000, 0x800000), (-0x20000) * (-32) + 0x800000);
    EXPECT_EQ(terrain_MidA(0x800001, 0x800000), ((1 << 1) - 0x10000) * (1 - 32) + 0x800000);
}

TEST_F(Terrain, QueriesOutsideTheMapTakeTheNearestPointInside) {
    Image image = Island();
    image.Fill(0, 0, 759, 2, 100);
    image.Fill(0, 862, 759, 864, 30);
    image.Fill(757, 0, 759, 864, 60);
    Start(image);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float lastX = std::nextafter(kTerrainMaxX, 0.0f), lastZ = std::nextafter(kTerrainMaxZ, 0.0f);
    EXPECT_EQ(terrain_HeightAt(-1000.0f, 500.0f), terrain_HeightAt(0.0f, 500.0f));
    EXPECT_EQ(terrain_HeightAt(nan, 500.0f), terrain_HeightAt(0.0f, 500.0f));
    EXPECT_EQ(terrain_HeightAt(1e30f, 1e30f), terrain_HeightAt(lastX, lastZ));
    EXPECT_EQ(terrain_HeightAt(inf, -inf), terrain_HeightAt(lastX, 0.0f));
    EXPECT_EQ(terrain_HeightAt(600.0f, nan), terrain_HeightAt(600.0f, 0.0f));
    EXPECT_GT(terrain_HeightAt(lastX, lastZ), 5.0f);
    for (int depth : {0, 3, 6}) EXPECT_FALSE(std::isnan(terrain_HeightAtDepth(depth, nan, inf)));
    JunkItem items[4];
    EXPECT_LE(terrain_ScatterJunk(nan, 1e30f, items), 4);
    EXPECT_LE(terrain_ScatterJunk(-5.0f, -5.0f, items), 4);
}

TEST_F(Terrain, ScatterGivesAtMostFourItemsEachOnItsGround) {
    Start(Hills());
    int total = 0, most = 0;
    for (int i = 0; i < 400; ++i) {
        const float x = 5000.0f + 13.7f * float(i), z = 5000.0f + 9.3f * float(i % 97);
        JunkItem items[4];
        const int n = terrain_ScatterJunk(x, z, items);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 4);
        total += n;
        most = std::max(most, n);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(items[k].y, terrain_HeightAt(items[k].x, items[k].z) - 0.1f);
            EXPECT_LT(std::fabs(items[k].x - x), 6.25f);
            EXPECT_LT(std::fabs(items[k].z - z), 6.25f);
            EXPECT_GE(items[k].size, 0.5f);
            EXPECT_LT(items[k].size, 2.0f * 1.5f);
        }
    }
    EXPECT_GT(total, 0);
    EXPECT_GE(most, 2);
}

TEST_F(Terrain, HeightBandIsFourEverywhere) {
    Start(Island());
    for (float x : {0.0f, 10000.0f, 37000.0f}) EXPECT_EQ(terrain_HeightBandAt(x, x), 4);
}

TEST_F(Terrain, TheTerrainIsTheAiMapsGroundWhileItLives) {
    Start(Island());
    EXPECT_EQ(ai3D_GetGroundHeight(10000.0f, 10000.0f), terrain_HeightAt(10000.0f, 10000.0f));
    EXPECT_GT(ai3D_GetGroundHeight(10000.0f, 10000.0f), 8.0f);
    terrain_Free();
    EXPECT_EQ(terrain_Map(), nullptr);
    EXPECT_EQ(ai3D_GetGroundHeight(10000.0f, 10000.0f), 0.0f);
    EXPECT_EQ(terrain_HeightAt(10000.0f, 10000.0f), 0.0f);
}

TEST_F(Terrain, AiMapsTakeTheGroundAndItsWaterAndThenLeadInsideTheRectangle) {
    Start(Island());
    HandOverCells();
    // Centre 100000: the AI map covers world (9600..10400) on each axis, the
    // island's middle; its lower corner reaches sea-free land only.
    ai3D_SetMapCentre(100000.0f, 100000.0f);
    const float inside = 10012.3f, outside = 10412.3f;
    const float before = terrain_HeightAt(inside, inside), beforeOut = terrain_HeightAt(outside, inside);
    const float h = terrain_HeightAt(ai3D_AIToWorldX(37), ai3D_AIToWorldZ(201));
    EXPECT_EQ(terrain_AiMapsReady(), 0);
    EXPECT_EQ(terrain_BuildAiMaps(), 1);
    EXPECT_EQ(terrain_AiMapsReady(), 1);
    // Each cell holds the ground at its corner point as it was before the
    // build; none of it is water.
    EXPECT_EQ(Cell(37, 201).height, static_cast<int32_t>(h * 0.032f * 10.0f * 65536.0f));
    for (const TestCell& c : cells) ASSERT_EQ(c.flags & 0x200u, 0u);
    // The cells' own heights now shape the ground inside, not outside.
    EXPECT_NEAR(terrain_HeightAt(inside, inside), before, 1.5f);
    for (TestCell& c : cells) c.height = static_cast<int32_t>(30.0f * 0.32f * 65536.0f);
    ai3D_NotifyCellHeights();
    EXPECT_NEAR(terrain_HeightAt(inside, inside), 30.0f, 0.1f);
    EXPECT_EQ(terrain_HeightAt(outside, inside), beforeOut);
    // The rectangle's edge is outside: a point on it keeps the map's sample.
    EXPECT_EQ(terrain_HeightAt(9600.0f, 10000.0f), WorldOf(Sample(192, 200)));
    EXPECT_NEAR(terrain_HeightAt(9650.0f, 10000.0f), 30.0f, 0.1f);
}

TEST_F(Terrain, WaterIsMarkedStrictlyBelowTheWaterLevel) {
    HandOverCells();
    ai3D_SetGround([](float x, float) { return x < 0.0f ? 1.9994f : 1.9995f; });
    ai3D_SetMapCentre(0.0f, 0.0f);  // AI x 0..127 lie below world x 0
    ai3D_SampleGround();
    EXPECT_EQ(Cell(0, 0).flags & 0x200u, 0x200u);
    EXPECT_EQ(Cell(127, 50).flags & 0x200u, 0x200u);
    EXPECT_EQ(Cell(128, 50).flags & 0x200u, 0u);
    EXPECT_EQ(Cell(255, 255).flags & 0x200u, 0u);
    EXPECT_EQ(Cell(200, 3).height, static_cast<int32_t>(1.9995f * 0.032f * 10.0f * 65536.0f));
}

TEST_F(Terrain, ANewStartUpForgetsTheLastBattlesAiMaps) {
    Start(Island());
    HandOverCells();
    ai3D_SetMapCentre(100000.0f, 100000.0f);
    terrain_BuildAiMaps();
    terrain_Free();
    cells.clear();  // the AI map died with the battle
    ai3D_SetCellGrid(nullptr);
    dad_CloseArchive();
    opened = false;
    Start(Island());
    EXPECT_EQ(terrain_AiMapsReady(), 0);
    EXPECT_GT(terrain_HeightAt(10012.3f, 10012.3f), 8.0f);
}

TEST_F(Terrain, ACornerRoundingOntoTheFarEdgeReadsTheLastCell) {
    HandOverCells();
    ai3D_SetMapCentre(5000.0f, 5000.0f);  // world 100..900
    Cell(255, 40).height = 5 << 16;
    Cell(0, 40).height = 9 << 16;
    float height;
    int f1, f2;
    ai3D_GetGroundInfo(900.0f, ai3D_AIToWorldZ(40.5f), &height, &f1, &f2);
    EXPECT_FLOAT_EQ(height, 5.0f * 3.125f);
    ai3D_GetGroundInfo(std::nextafter(100.0f, 0.0f), ai3D_AIToWorldZ(40.5f), &height, &f1, &f2);
    EXPECT_FLOAT_EQ(height, 9.0f * 3.125f);
    ai3D_GetGroundInfo(std::numeric_limits<float>::quiet_NaN(), 0.0f, &height, &f1, &f2);
    EXPECT_EQ(height, 0.0f);
}

TEST_F(Terrain, ACornerJustInsideTheFarEdgeTakesTheLastCellNotATrench) {
    Start(Hills());
    HandOverCells();
    // This centre puts the far edge at 500.00006: the corner at 500 is
    // inside, and its AI x rounds to 256.
    const float centreX = 1000.00031f;
    ai3D_SetMapCentre(centreX, 5000.0f);
    ASSERT_EQ(static_cast<int>(ai3D_WorldToAIX(500.0f)), 256);
    terrain_BuildAiMaps();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) Cell(x, y).height = static_cast<int32_t>((x == 255 ? 40.0f : 10.0f) * 0.32f * 65536.0f);
    ai3D_NotifyCellHeights();
    const float h = terrain_HeightAt(499.9f, 500.5f);
    EXPECT_GT(h, 30.0f);
    EXPECT_LT(h, 40.1f);
}

// ---- The fine cells' kept corners ---------------------------------------------

namespace {

const float kInf = std::numeric_limits<float>::infinity();

// Bit for bit: the battle's hashes see every bit of a height.
bool Same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float Walked(float x, float z) { return terrain_WalkedHeightAt(6, x, z); }

float Up(float v) { return std::nextafter(v, kInf); }
float Down(float v) { return std::nextafter(v, -kInf); }

// A battle's ground: hills, and an AI map over world 29600..30400 on each
// axis whose cells are rough and seeded, so that every corner the walk takes
// from a cell differs from the map's.
class TerrainKept : public Terrain {
protected:
    void SetUp() override {
        Terrain::SetUp();
        Start(Hills());
        HandOverCells();
        ai3D_SetMapCentre(300000.0f, 300000.0f);
        terrain_BuildAiMaps();
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) Cell(x, y).height = ((x * 7 + y * 13) % 23 + 40) << 16 | ((x * 31 + y * 17) & 0x7fff);
        ai3D_NotifyCellHeights();
    }
    // The height at (x, z) and at its float neighbours: the kept answer and
    // the walked one, the point asked last and then first.
    void ExpectWalkedAround(float x, float z) {
        const float xs[3] = {Down(x), Up(x), x}, zs[3] = {Down(z), Up(z), z};
        for (int order = 0; order < 2; ++order) {
            terrain_ForgetHeights();
            for (int i = 0; i < 9; ++i) {
                const int k = order == 0 ? i : 8 - i;
                const float px = xs[k % 3], pz = zs[k / 3];
                ASSERT_TRUE(Same(terrain_HeightAt(px, pz), Walked(px, pz)))
                    << "at " << px << ", " << pz << " order " << order;
            }
        }
    }
};

struct KeptCase {
    const char* name;
    float x, z;
};

const KeptCase kKeptCases[] = {
    {"on a sample inside the AI map", 30000.0f, 30000.0f},
    {"on a fine cell's corner", 30000.0f + 50.0f / 64.0f * 5.0f, 30100.0f - 50.0f / 64.0f * 3.0f},
    {"on an AI cell's corner", 29600.0f + 3.125f * 37.0f, 29600.0f + 3.125f * 200.0f},
    {"on the AI map's low edge", 29600.0f, 30012.3f},
    {"just inside the low edge", Up(29600.0f), Up(29600.0f)},
    {"on the AI map's far edge", 30400.0f, 30400.0f},
    {"just inside the far edge", Down(30400.0f), 30017.7f},
    {"a sample's edge outside the AI map", 12350.0f, 20000.0f},
    {"below the map", -5.0f, 30012.3f},
    {"not a number", std::numeric_limits<float>::quiet_NaN(), 30012.3f},
    {"beyond the map", 1e30f, kInf},
    {"the last point inside the map", Down(kTerrainMaxX), Down(kTerrainMaxZ)},
    {"a sample's edge near the far corner", 37900.0f, 43150.0f},
};

}  // namespace

TEST_F(TerrainKept, CellsThatShareASlotKeepTheirOwnCorners) {
    // 800 units apart on either axis: 1,024 fine cells, the slots' period.
    const float points[][2] = {{30012.3f, 29987.6f}, {30812.3f, 29987.6f}, {30012.3f, 30787.6f},
                               {29212.3f, 29187.6f}, {30012.3f, 29987.6f}};
    for (const auto& p : points)
        EXPECT_TRUE(Same(terrain_HeightAt(p[0], p[1]), Walked(p[0], p[1]))) << p[0] << ", " << p[1];
}

TEST_F(TerrainKept, EdgesClampsAndTheAiMapsEdgeGiveTheWalkedHeight) {
    for (const KeptCase& c : kKeptCases) {
        SCOPED_TRACE(c.name);
        ExpectWalkedAround(c.x, c.z);
    }
}

TEST_F(TerrainKept, EveryFloatAcrossSampleAndAiEdgesGivesTheWalkedHeight) {
    // A few hundred floats either side of a sample edge inside the AI map,
    // of its low edge, and of a fine edge, on each axis, asked upwards and
    // then downwards.
    for (const float edge : {30000.0f, 29600.0f, 30000.0f + 50.0f / 64.0f * 27.0f})
        for (int axis = 0; axis < 2; ++axis)
            for (int order = 0; order < 2; ++order) {
                terrain_ForgetHeights();
                float p = edge;
                for (int i = 0; i < 300; ++i) p = order == 0 ? Down(p) : Up(p);
                for (int i = 0; i < 600; ++i) {
                    const float x = axis == 0 ? p : 30012.3f, z = axis == 0 ? 29987.6f : p;
                    ASSERT_TRUE(Same(terrain_HeightAt(x, z), Walked(x, z))) << x << ", " << z;
                    p = order == 0 ? Up(p) : Down(p);
                }
            }
}

TEST_F(TerrainKept, HeightsFollowTheAiCellsWhicheverWayTheyChange) {
    // A point inside the AI map and the cells round it.
    const float x = 30012.3f, z = 29987.6f;
    const int cx = static_cast<int>(ai3D_WorldToAIX(x)), cz = static_cast<int>(ai3D_WorldToAIZ(z));
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"a cell set through the bridge",
         [&] {
             for (int dz = -2; dz <= 2; ++dz)
                 for (int dx = -2; dx <= 2; ++dx) ai3D_SetCellHeight(cx + dx, cz + dz, 80.0f);
         }},
        {"cells written in the grid and told",
         [&] {
             for (int dz = -2; dz <= 2; ++dz)
                 for (int dx = -2; dx <= 2; ++dx) Cell(cx + dx, cz + dz).height = 3 << 16;
             ai3D_NotifyCellHeights();
         }},
        {"the AI map moved", [] { ai3D_SetMapCentre(300000.0f, 300200.0f); }},
        {"the AI maps built again", [] { terrain_BuildAiMaps(); }},
        {"the grid taken back", [] { ai3D_SetCellGrid(nullptr); }},
    };
    float before = terrain_HeightAt(x, z);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const float after = terrain_HeightAt(x, z);
        EXPECT_NE(after, before);
        EXPECT_TRUE(Same(after, Walked(x, z)));
        before = after;
    }
}

TEST_F(TerrainKept, ANewMapIsReadNotTheLastOnesCorners) {
    const float x = 10012.3f, z = 10012.3f;  // outside the AI map
    const float hills = terrain_HeightAt(x, z);
    terrain_Free();
    dad_CloseArchive();
    opened = false;
    Start(Island());
    const float island = terrain_HeightAt(x, z);
    EXPECT_NE(island, hills);
    EXPECT_TRUE(Same(island, Walked(x, z)));
    // Samples written in place at the same address: told, the queries
    // follow them too.
    int32_t* samples = gTerrainMap;
    for (int r = 195; r <= 205; ++r)
        for (int c = 195; c <= 205; ++c) samples[r * kTerrainColumns + c] = 0;
    terrain_ForgetHeights();
    EXPECT_EQ(terrain_HeightAt(x, z), 0.0f);
}

TEST_F(Terrain, WithoutTheLandFolderTheStartUpFails) {
    const std::vector<uint8_t> tga = Image().Tga();
    Open(&tga, false);
    EXPECT_EQ(terrain_Init(), 0);
    EXPECT_EQ(terrain_Map(), nullptr);
}

TEST_F(Terrain, AMissingHeightMapIsFatalWithItsName) {
    Open(nullptr);
    EXPECT_FATAL(terrain_Init(), "corvel3d\\data\\scot.tga");
}

namespace {

struct ImageCase {
    const char* name;
    void (*change)(std::vector<uint8_t>& tga);
    const char* error;  // null: read, with the same heights
};

void Rle(std::vector<uint8_t>& t) { t[2] = 9; }
void RgbKind(std::vector<uint8_t>& t) { t[2] = 2; }
void Bits16(std::vector<uint8_t>& t) { t[16] = 16; }
void Wider(std::vector<uint8_t>& t) { t[12] = static_cast<uint8_t>(761 & 0xff); }
void Lower(std::vector<uint8_t>& t) { t[14] = static_cast<uint8_t>(864 & 0xff); }
void RightToLeft(std::vector<uint8_t>& t) { t[17] |= 0x10; }
void Short(std::vector<uint8_t>& t) { t.pop_back(); }
void OnlyHeader(std::vector<uint8_t>& t) { t.resize(17); }
void IdField(std::vector<uint8_t>& t) {
    t[0] = 7;
    t.insert(t.begin() + 18, 7, 'x');
}
void SmallerColourMap(std::vector<uint8_t>& t) {
    // 256 entries of 16 bits in place of 24.
    t[7] = 16;
    t.erase(t.begin() + 18 + 512, t.begin() + 18 + 768);
}
void NoColourMap(std::vector<uint8_t>& t) {
    t[1] = 0;
    t[2] = 3;
    t.erase(t.begin() + 18, t.begin() + 18 + 768);
}
void TopDown(std::vector<uint8_t>& t) {
    t[17] |= 0x20;
    std::vector<uint8_t> rows(t.begin() + 786, t.end());
    for (int f = 0; f < kH; ++f)
        std::copy_n(rows.begin() + ptrdiff_t(kH - 1 - f) * kW, kW, t.begin() + 786 + ptrdiff_t(f) * kW);
}

}  // namespace

TEST_F(Terrain, TheImageIsReadByItsHeaderOrRefused) {
    const ImageCase cases[] = {
        {"run-length", Rle, "run-length"},
        {"true colour", RgbKind, "8-bit"},
        {"16 bits a pixel", Bits16, "8-bit"},
        {"761 wide", Wider, "760 x 865"},
        {"864 high", Lower, "760 x 865"},
        {"right to left", RightToLeft, "right to left"},
        {"a byte short", Short, "shorter"},
        {"only a header", OnlyHeader, "shorter"},
        {"an ID field", IdField, nullptr},
        {"a 16-bit colour map", SmallerColourMap, nullptr},
        {"grey without a colour map", NoColourMap, nullptr},
        {"top row first", TopDown, nullptr},
    };
    const std::vector<uint8_t> plain = Island().Tga();
    std::vector<int32_t> want(size_t(kW) * kH), got(size_t(kW) * kH);
    const char* error = nullptr;
    crand_Seed(1);
    ASSERT_TRUE(terrain_ReadImage(plain.data(), plain.size(), want.data(), &error));
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> tga = plain;
        c.change(tga);
        error = nullptr;
        crand_Seed(1);
        const bool read = terrain_ReadImage(tga.data(), tga.size(), got.data(), &error);
        if (c.error) {
            EXPECT_FALSE(read);
            ASSERT_NE(error, nullptr);
            EXPECT_NE(std::string(error).find(c.error), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(read) << error;
        // The seeds follow the file's order; the heights are the same.
        for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i] & ~0x7fff, want[i] & ~0x7fff) << i;
    }
    // At start-up a refused image is fatal with its name and reason.
    std::vector<uint8_t> rle = plain;
    Rle(rle);
    Open(&rle);
    EXPECT_FATAL(terrain_Init(), "scot.tga\": run-length");
}
