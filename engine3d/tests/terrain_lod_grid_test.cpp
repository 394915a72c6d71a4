// The level-of-detail grid: windows scrolled or made anew round the camera,
// corner types from the height bands, quad textures from the corner types,
// the season bands, the AI cells' heights and the map's edges.
#include <cmath>

#include "engine3d/lighting.h"
#include "engine3d/terrain_internal.h"
#include "engine3d/tests/terrain_lod_fixture.h"

namespace lodtest {
namespace {

// A corner's values that a rebuild and a scroll must agree on.
using Corner = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;

class LodGrid : public LodGround {
protected:
    // Every corner and quad list of every level, by window offset.
    struct Snapshot {
        std::vector<Corner> corners;
        std::vector<std::vector<Item>> lists;
        int32_t origins[kLodLevels][2];
    };
    Snapshot Take() const {
        Snapshot s;
        for (int l = 0; l < kLodLevels; ++l) {
            s.origins[l][0] = gLodOriginX[l];
            s.origins[l][1] = gLodOriginZ[l];
            for (int b = 0; b < kLodRing; ++b)
                for (int a = 0; a < kLodRing; ++a) {
                    const LodCell& c = AtWindow(l, a, b);
                    // The quads on the window's last row and column are never
                    // made: their textures mean nothing.
                    const bool made = a < kLodSeam && b < kLodSeam;
                    s.corners.emplace_back(c.height, c.noiseB, c.noiseA, c.type, made ? c.texture : 0,
                                           made ? c.squareNode : 0);
                    s.lists.push_back(Items(c));
                }
        }
        return s;
    }
    static void ExpectSame(const Snapshot& a, const Snapshot& b) {
        for (int l = 0; l < kLodLevels; ++l) {
            EXPECT_EQ(a.origins[l][0], b.origins[l][0]) << "level " << l;
            EXPECT_EQ(a.origins[l][1], b.origins[l][1]) << "level " << l;
        }
        int cornerFaults = 0, listFaults = 0;
        for (size_t i = 0; i < a.corners.size(); ++i) {
            if (a.corners[i] != b.corners[i] && ++cornerFaults <= 5)
                ADD_FAILURE() << "corner level " << i / (33 * 33) << " window " << i % 33 << ", " << (i / 33) % 33;
            if (a.lists[i] != b.lists[i] && ++listFaults <= 5)
                ADD_FAILURE() << "list level " << i / (33 * 33) << " window " << i % 33 << ", " << (i / 33) % 33;
        }
        EXPECT_EQ(cornerFaults, 0);
        EXPECT_EQ(listFaults, 0);
    }
};

constexpr float kGridX = 20025.0f, kGridZ = 21025.0f;  // sample centres: no rounding onto a boundary

TEST_F(LodGrid, ShiftOf31SamplesScrollsLevelZeroAnd32RebuildsIt) {
    RebuildAt(kGridX, kGridZ);
    EXPECT_EQ(gLodRingStartX[0], 0);
    Scroll(kGridX + 31 * 50.0f, kGridZ);
    EXPECT_EQ(gLodRingStartX[0], 31);
    EXPECT_EQ(gLodRingStartZ[0], 0);
    const Snapshot scrolled = Take();
    RebuildAt(kGridX + 31 * 50.0f, kGridZ);
    ExpectSame(scrolled, Take());

    RebuildAt(kGridX, kGridZ);
    Scroll(kGridX - 31 * 50.0f, kGridZ + 32 * 50.0f);
    EXPECT_EQ(gLodRingStartX[0], 0);
    EXPECT_EQ(gLodRingStartZ[0], 0);
}

TEST_F(LodGrid, ScrollingAwayAndBackEqualsARebuildThere) {
    RebuildAt(kGridX, kGridZ);
    const Snapshot built = Take();
    // Steps of every size a level meets: a fraction of a finest quad, a few
    // corners, half a window; both ways on both axes.
    const float path[][2] = {{0.7f, 0.2f},   {3.1f, -1.7f},  {26.0f, 9.0f},   {140.0f, -60.0f},
                             {-420.0f, 380.0f}, {5.0f, 5.0f}, {-77.0f, -310.0f}, {0.1f, 0.1f}};
    float x = kGridX, z = kGridZ;
    for (const auto& step : path) {
        x += step[0];
        z += step[1];
        Scroll(x, z);
    }
    for (int i = 0; i < 40; ++i) Scroll(x - (x - kGridX) * float(i) / 40.0f, z - (z - kGridZ) * float(i) / 40.0f);
    Scroll(kGridX, kGridZ);
    ExpectSame(built, Take());
    // Nothing is lost on the way: what the lists hold is all that is taken.
    size_t listed = 0, scenery = 0;
    for (int l = 3; l < kLodLevels; ++l)
        for (const auto& row : gLodGrid[l])
            for (const LodCell& c : row)
                for (const CellObjectNode* n = c.objects; n; n = n->next) {
                    ++listed;
                    const int m = ModelIndex(n->instance);
                    scenery += (l == 3 && m < 2) || (l == 4 && (m == 2 || m == 3));
                }
    EXPECT_GT(scenery, 0u);
    EXPECT_EQ(model_CellNodesInUse(), listed);
    EXPECT_EQ(model_SceneryInstancesInUse(), scenery);
}

// The types of a level-0 quad's corners P (own), S (next in x), Q (next in
// z) and R (diagonal), and the texture they give.
struct TextureCase {
    const char* name;
    int32_t p, s, q, r;
    int32_t texture;
};

// Row 0 meets type 2 through +2 and type 4 through -22: 28 + 6g + positive
// form (12, 9, 6, 3, 4, 4, 0, 7) or 28 - 6g + negative form (12, 5, 10, 1,
// 8, 8, 2, 11) by the pattern k.
const TextureCase kTextures[] = {
    {"all equal", 6, 6, 6, 6, 6},
    {"Q differs, k 1", 0, 0, 2, 0, 40 + 9},
    {"Q and R differ, k 3", 0, 0, 2, 2, 40 + 3},
    {"Q and S differ, k 5", 0, 2, 2, 0, 40 + 4},
    {"Q, R and S differ, k 7", 0, 2, 2, 2, 40 + 7},
    {"R differs, k 2", 0, 0, 0, 2, 40 + 6},
    {"R and S differ, k 6", 0, 2, 0, 2, 40 + 0},
    {"S differs, k 4", 0, 2, 0, 0, 40 + 4},
    {"negative, k 1", 0, 0, 4, 0, 160 + 5},
    {"negative, k 3", 0, 0, 4, 4, 160 + 1},
    {"negative, k 5", 0, 4, 4, 0, 160 + 8},
    {"negative, k 7", 0, 4, 4, 4, 160 + 11},
    {"negative, k 2", 0, 0, 0, 4, 160 + 10},
    {"negative, k 6", 0, 4, 0, 4, 160 + 2},
    {"negative, k 4", 0, 4, 0, 0, 160 + 8},
};

TEST_F(LodGrid, QuadTextureFromItsCornerTypes) {
    RebuildAt(kGridX, kGridZ);
    gLight_stamp = 9;
    for (const TextureCase& t : kTextures) {
        SCOPED_TRACE(t.name);
        gLodGrid[0][4][4].type = t.p;
        gLodGrid[0][4][5].type = t.s;
        gLodGrid[0][5][4].type = t.q;
        gLodGrid[0][5][5].type = t.r;
        gLodGrid[0][4][4].normal.y = 0.5f;
        terrain_BuildQuad(5, 5);
        EXPECT_EQ(gLodGrid[0][4][4].texture, t.texture);
        EXPECT_EQ(gLodGrid[0][4][4].squareNode, 3);
        EXPECT_EQ(gLodGrid[0][4][4].normal.y, -1.0f);
        EXPECT_EQ(gLodGrid[0][4][4].colour[3], 8);
    }
}

struct TypeCase {
    const char* name;
    int32_t height;  // map units, whole
    uint32_t noiseA;
    int32_t type;
    uint32_t noiseAAfter;
};

// Band 4 after the start-up's season (400): limit 195.8, transition bounds
// 170.4 and 55.4, all x 1.333; types 0, 12, 12, 12, 38, 32, 28.
const TypeCase kTypes[] = {
    {"list start", 100, 0x000000, 0, 0x000000},
    {"middle", 100, 0x800000, 12, 0x800000},
    {"list end", 100, 0xffffff, 28, 0xffffff},
    {"past the end takes the end", 100, 0x7fffffff, 28, 0x7fffffff},
    {"before the start takes the start", 100, 0x80000000, 0, 0x80000000},
    {"upper transition zone", 228, 0x12fe1234, 12, 0x00801234},
    {"just below the upper zone", 226, 0xffffff, 28, 0xffffff},
    {"lower transition zone", 73, 0x4000ffff, 12, 0x0080ffff},
    {"just above the lower zone", 75, 0x000001, 0, 0x000001},
    {"sea level is band 0's lower bound", 0, 0x12345678, 22, 0x00805678},
};

TEST_F(LodGrid, CellTypeFromBandAndNoise) {
    for (const TypeCase& t : kTypes) {
        SCOPED_TRACE(t.name);
        LodCell cell{};
        cell.height = t.height << 16;
        cell.noiseA = static_cast<int32_t>(t.noiseA);
        terrain_PickCellType(&cell);
        EXPECT_EQ(cell.type, t.type);
        EXPECT_EQ(static_cast<uint32_t>(cell.noiseA), t.noiseAAfter);
    }
}

TEST_F(LodGrid, SeasonBandsRescaleTheUpperBandsOnly) {
    const LodBands& bands = terrain_LodBands();
    EXPECT_FLOAT_EQ(bands.limit[7], 400.0f * 65536.0f);
    EXPECT_EQ(bands.limit[3], 50.0f * 65536.0f);
    EXPECT_EQ(bands.upper[3], 45.0f * 65536.0f);
    const LodBands once = bands;
    EXPECT_EQ(terrain_SetSeasonBands(400.0f), 400.0f);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(bands.limit[i], once.limit[i]) << i;
        EXPECT_FLOAT_EQ(bands.upper[i], once.upper[i]) << i;
        EXPECT_FLOAT_EQ(bands.lower[i], once.lower[i]) << i;
    }
    EXPECT_EQ(terrain_SetSeasonBands(30.0f), 51.0f);
    EXPECT_FLOAT_EQ(bands.limit[7], 51.0f * 65536.0f);
    EXPECT_EQ(terrain_SetSeasonBands(std::nanf("")), 51.0f);
    EXPECT_EQ(bands.limit[2], 30.0f * 65536.0f);
}

TEST_F(LodGrid, StartUpClearsTheGridAndTheLevelCountIsSix) {
    EXPECT_EQ(gLodLevelCount, 0);
    EXPECT_EQ(gTerrainFrame, 0);
    EXPECT_EQ(gLodGrid[3][7][9].drawStamp, -1);
    EXPECT_EQ(gLodGrid[3][7][9].objects, nullptr);
    EXPECT_FLOAT_EQ(gLodFactor[0], 1.0f);
    EXPECT_FLOAT_EQ(gLodFactor[5], 0.07776f);
    const Vector3 camera{kGridX, 150.0f, kGridZ};
    int32_t first = -1, count = -1;
    terrain_LodLevelCount(&camera, 512.0f, &first, &count);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(gLodLevelCount, 6);
    EXPECT_EQ(gLodCameraHeight, 150.0f - terrain_HeightAt(kGridX, kGridZ));
}

TEST_F(LodGrid, SeasonBandsMakeTheNextScrollRebuild) {
    RebuildAt(kGridX, kGridZ);
    Scroll(kGridX + 100.0f, kGridZ);
    EXPECT_NE(gLodRingStartX[0], 0);
    terrain_SetSeasonBands(1008.0f);
    for (int l = 0; l < kLodLevels; ++l) EXPECT_EQ(gLodOriginX[l], 0);
    Scroll(kGridX + 100.0f, kGridZ);
    for (int l = 0; l < kLodLevels; ++l) EXPECT_EQ(gLodRingStartX[l], 0) << l;
}

TEST_F(LodGrid, FinerLevelsNestInTheMiddleOfTheLevelAbove) {
    RebuildAt(kGridX, kGridZ);
    for (int l = 1; l < kLodLevels; ++l) {
        float x0, z0, px, pz;
        terrain_LodCornerWorld(l, gLodRingStartX[l], gLodRingStartZ[l], &x0, &z0);
        const int32_t offset = l == 1 ? 8 : 8 + (gLodOriginX[l] & 1);
        terrain_LodCornerWorld(l - 1, terrain_LodRingX(l - 1, offset), gLodRingStartZ[l - 1], &px, &pz);
        EXPECT_EQ(x0, px) << l;
        // Even corners are the level above's corners.
        EXPECT_EQ(AtWindow(l, 2, 4).height,
                  AtWindow(l - 1, offset + 1, (l == 1 ? 8 : 8 + (gLodOriginZ[l] & 1)) + 2).height);
    }
    // The camera stands in the middle of the finest window.
    float x0, z0;
    terrain_LodCornerWorld(5, gLodRingStartX[5], gLodRingStartZ[5], &x0, &z0);
    EXPECT_NEAR(kGridX - x0, 16 * terrain_LodSpacing(5), 2 * terrain_LodSpacing(5));
}

TEST_F(LodGrid, CellHeightIsTheQueriedGroundAtCorners) {
    RebuildAt(kGridX, kGridZ);
    for (int l = 0; l < kLodLevels; ++l) {
        float x, z;
        terrain_LodCornerWorld(l, terrain_LodRingX(l, 12), terrain_LodRingZ(l, 7), &x, &z);
        // The query's final cell is finer than any level, so at a corner both
        // give the corner's value.
        EXPECT_NEAR(terrain_CellHeightAt(l, terrain_LodRingX(l, 12), terrain_LodRingZ(l, 7), 0, 0),
                    terrain_HeightAt(x, z), 0.06f)
            << l;
    }
    EXPECT_FATAL(terrain_CellHeightAt(4, 33, 0, 0, 0), "outside the grid");
    EXPECT_FATAL(terrain_CellHeightAt(4, 0, -1, 0, 0), "outside the grid");
}

TEST_F(LodGrid, AiHeightsReachLevelsZeroToFourAndNotFive) {
    HandOverCells(kGridX, kGridZ);
    terrain_BuildAiMaps();
    // A checkerboard of AI heights, so midpoints between cells fall between.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) ai3D_SetCellHeight(x, y, ((x + y) & 1) ? 60.0f : 10.0f);
    RebuildAt(kGridX, kGridZ);
    float minX, minZ, maxX, maxZ;
    ai3D_GetMapRect(&minX, &minZ, &maxX, &maxZ);
    for (int l = 0; l < kLodLevels; ++l) {
        int taken = 0, inside = 0;
        for (int b = 0; b < kLodSeam; ++b)
            for (int a = 0; a < kLodSeam; ++a) {
                float x, z;
                terrain_LodCornerWorld(l, terrain_LodRingX(l, a), terrain_LodRingZ(l, b), &x, &z);
                if (!(x > minX && x < maxX && z > minZ && z < maxZ)) continue;
                if (l == 5 && (a % 2 == 0 || b % 2 == 0)) continue;  // copies and edges of level 4
                ++inside;
                float h;
                int f1, f2;
                ai3D_GetGroundInfo(x, z, &h, &f1, &f2);
                taken += (AtWindow(l, a, b).height >> 16) == static_cast<int32_t>(h * 10.0f);
            }
        ASSERT_GT(inside, 0) << l;
        if (l <= 4)
            EXPECT_EQ(taken, inside) << "level " << l;
        else
            EXPECT_LT(taken, inside / 2) << "level 5";
    }
}

TEST_F(LodGrid, CamerasAtTheMapsCornersReadOnlyItsSamples) {
    const int32_t* map = terrain_Map();
    auto sample = [map](int c, int r) { return map[size_t(r) * kW + size_t(c)]; };
    RebuildAt(0.0f, 0.0f);
    // Window offset (0, 0) lies 16 samples before the map: its first sample.
    EXPECT_EQ(AtWindow(0, 0, 0).height, sample(0, 0));
    EXPECT_EQ(AtWindow(0, 0, 0).noiseB, int32_t((uint32_t(sample(0, kH - 1)) & 0xfffffu) + 0x800000u));
    // The type choice may have reset noiseA's upper bits, never its seed.
    EXPECT_EQ(AtWindow(0, 0, 0).noiseA & 0xffff, sample(kW - 1, 0) & 0x7fff);
    RebuildAt(kW * 50.0f, kH * 50.0f);
    EXPECT_EQ(AtWindow(0, kLodSeam, kLodSeam).height, sample(kW - 1, kH - 1));
    RebuildAt(-1e9f, 1e9f);
    EXPECT_EQ(AtWindow(0, 5, 5).height, sample(0, kH - 1));
    RebuildAt(std::nanf(""), std::nanf(""));
    Scroll(kGridX, kGridZ);
    EXPECT_EQ(gLodRingStartX[0], 0);  // back from nowhere is a rebuild
}

}  // namespace
}  // namespace lodtest
