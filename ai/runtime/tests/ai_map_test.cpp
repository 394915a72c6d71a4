// The AI map grid: its build over a ground, heights, passages, marks and the
// whole-map visibility flags.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/tests/ai_map_fixture.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_internal.h"
#include "engine3d/tests/flat_terrain_samples.h"
#include "testsupport/fatal_catch.h"
#include "kernel/numeric.h"

namespace {

using AIMapGrid = AIMapFixture;

// The reference points into the live grid, so the tests write heights and flags straight into it.
// Nothing is checked before the dereference, so x and y must lie in 0 to 255.
ai_map_cell& MapCell(int x, int y) { return *aiMap_CellAt(x, y); }

TEST_F(AIMapGrid, FarEdgeCellsGiveTheirOwnHeightAndOffTheGridGivesMinusOne) {
    BuildFlat(10.0f);
    // Heights are 16.16 fixed point: 7 << 16 reads back as 7.0.
    MapCell(255, 10).height = 7 << 16;
    MapCell(255, 11).height = 100 << 16;  // would pull an interpolation upwards
    // Column 255 has no neighbour to the east, so the cell's height comes back unblended. Blending
    // with row 11 at 0.2 would give 7 + 0.2 x 93 = 25.6.
    EXPECT_FLOAT_EQ(aiMap_GroundHeight(255.5f, 10.2f), 7.0f);
    EXPECT_FLOAT_EQ(aiMap_GroundHeight(256.0f, 10.0f), -1.0f);
    EXPECT_FLOAT_EQ(aiMap_GroundHeight(10.0f, -1.5f), -1.0f);
    EXPECT_FLOAT_EQ(aiMap_GroundHeight(NAN, 3.0f), -1.0f);
}

TEST_F(AIMapGrid, GroundHeightIsContinuousAcrossACellBorder) {
    BuildFlat(10.0f);
    // The remainder gives neighbouring cells unlike heights, so a wrong corner shows. Round (19.5,
    // 1.5) the corners are 3, 10, 5 and 1, which blend to 19 / 4 = 4.75.
    for (int y = 0; y < 4; ++y)
        for (int x = 18; x < 23; ++x) MapCell(x, y).height = (x * 7 + y * 13) % 11 << 16;
    for (float fy : {0.0f, 0.25f, 0.7f}) {
        // Fraction 1 in cell 19 and fraction 0 in cell 20 are the same line on the ground. A step
        // between them would show as a jump in height at the border.
        EXPECT_FLOAT_EQ(aiMap_GroundHeightCell(19, 1, 1.0f, fy), aiMap_GroundHeightCell(20, 1, 0.0f, fy));
        EXPECT_FLOAT_EQ(aiMap_GroundHeight(20.0f, 1.0f + fy), aiMap_GroundHeightCell(20, 1, 0.0f, fy));
    }
    // Inside a cell it is the bilinear blend of its four corners.
    EXPECT_FLOAT_EQ(aiMap_GroundHeight(19.5f, 1.5f),
                    0.25f * static_cast<float>((MapCell(19, 1).height + MapCell(20, 1).height + MapCell(19, 2).height +
                                                MapCell(20, 2).height) >> 16));
}

TEST_F(AIMapGrid, CellsAreAddressedRowByRow) {
    BuildFlat(10.0f);
    // Fractions are dropped, not rounded: 37.9 belongs to column 37, and the index is 200 x 256 +
    // 37 = 51237.
    const float p[2] = {37.9f, 200.2f};
    ai_map_cell* c = aiMap_GetCell(p);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(aiMap_CellIndex(c), 200u * 256u + 37u);
    EXPECT_EQ(aiMap_CellX(c), 37);
    EXPECT_EQ(aiMap_CellY(c), 200);
    float centre[2];
    aiMap_CellCentre(c, centre);
    EXPECT_FLOAT_EQ(centre[0], 37.5f);
    EXPECT_FLOAT_EQ(centre[1], 200.5f);
    for (const auto& off : {std::array<float, 2>{256.0f, 3.0f}, {3.0f, -1.0f}, {NAN, 3.0f}})
        EXPECT_EQ(aiMap_GetCell(off.data()), nullptr);
}

TEST_F(AIMapGrid, AFlatGroundGivesEveryCellItsHeightAndTheBridgeReadsTheRealCells) {
    BuildFlat(12.5f);
    // World height 12.5 becomes 12.5 x 0.032 x 10 = 4 in AI units, about 262144 in fixed point.
    // The comparison is exact, so the factors and the truncation must match the build's.
    const int32_t expected = num_TruncToInt(12.5f * 0.032f * 10.0f * 65536.0f);
    // A stride of 4097 goes sixteen rows down and one column along, so the samples fall on
    // different rows and columns.
    for (int i = 0; i < kAiMapCells; i += 4097) EXPECT_EQ(aiMap_Cells()[i].height, expected);
    EXPECT_EQ(aiMap_AnyWater(std::array<float, 2>{0, 0}.data(), std::array<float, 2>{255, 255}.data()), 0);
    // Written behind the bridge's back: ai3D_GetCellHeight can only give this height if it reads
    // the grid itself.
    MapCell(3, 4).height = 2 << 16;
    EXPECT_FLOAT_EQ(ai3D_GetCellHeight(3, 4), ai3D_AIToWorldHeight(2.0f));
    ai3D_MarkWater(5, 6);
    EXPECT_NE(MapCell(5, 6).flags & AIMAP_WATER, 0u);
    EXPECT_EQ(MapCell(0, 0).scenery, -1);
    EXPECT_EQ(MapCell(0, 0).queueNext, kAiMapNoCell);
}

// The ground queries keep what they read from the cells, so the grid's end
// must tell them: a world without a map reads none of the last one's cells.
TEST_F(AIMapGrid, TheGroundQueriesForgetTheCellsWhenTheGridEnds) {
    const FlatTerrainSamples map;
    BuildFlat(10.0f);
    ASSERT_EQ(terrain_AiMapsReady(), 1);
    const float x = ai3D_AIToWorldX(100.3f), z = ai3D_AIToWorldZ(80.6f);
    // This query has to come before aiMap_End: it makes the ground code read the cells, so that
    // there is something to forget.
    EXPECT_NEAR(terrain_HeightAt(x, z), 10.0f, 0.1f);
    aiMap_End();
    EXPECT_EQ(terrain_HeightAt(x, z), terrain_WalkedHeightAt(6, x, z));
    EXPECT_LT(terrain_HeightAt(x, z), 1.0f);
}

TEST_F(AIMapGrid, TheBorderIsClosedOutwardsAndWaterIsClosedOffFromLandOnBothSides) {
    ai3DGround_InstallTest(7);
    BuildInstalled();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(MapCell(0, i).flags & AIMAP_OPEN_XM, 0u);
        EXPECT_EQ(MapCell(255, i).flags & AIMAP_OPEN_XP, 0u);
        EXPECT_EQ(MapCell(i, 0).flags & AIMAP_OPEN_YM, 0u);
        EXPECT_EQ(MapCell(i, 255).flags & AIMAP_OPEN_YP, 0u);
    }
    int water = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool wet = MapCell(x, y).flags & AIMAP_WATER;
            water += wet;
            // Each inner border is visited once, from its lower cell, and the flags of both sides
            // are checked. The limit of 255 keeps x + 1 on the grid.
            if (x < 255) {
                const bool same = wet == ((MapCell(x + 1, y).flags & AIMAP_WATER) != 0);
                EXPECT_EQ((MapCell(x, y).flags & AIMAP_OPEN_XP) != 0, same) << x << "," << y;
                EXPECT_EQ((MapCell(x + 1, y).flags & AIMAP_OPEN_XM) != 0, same) << x << "," << y;
            }
            if (y < 255) {
                const bool same = wet == ((MapCell(x, y + 1).flags & AIMAP_WATER) != 0);
                EXPECT_EQ((MapCell(x, y).flags & AIMAP_OPEN_YP) != 0, same);
                EXPECT_EQ((MapCell(x, y + 1).flags & AIMAP_OPEN_YM) != 0, same);
            }
        }
    // Without water the loop above would pass on a plain where each inner border is open.
    EXPECT_GT(water, 300);  // the lake is there
}

TEST_F(AIMapGrid, TheGeneratedGroundHasOneCleanLakeAndNoOneCellIslands) {
    for (uint32_t seed : {1u, 7u, 12345u}) {
        ai3DGround_InstallTest(seed);
        BuildInstalled();
        float lx, lz, lr;
        ai3DGround_TestLake(&lx, &lz, &lr);
        for (int y = 1; y < 255; ++y)
            for (int x = 1; x < 255; ++x) {
                const bool wet = MapCell(x, y).flags & AIMAP_WATER;
                // The distance is taken from the cell's low corner (x, y), not from its centre,
                // and a cell exactly on the radius counts as dry.
                const float d = std::hypot(ai3D_AIToWorldX(float(x)) - lx, ai3D_AIToWorldZ(float(y)) - lz);
                EXPECT_EQ(wet, d < lr) << seed << ": " << x << "," << y;
                int alike = 0;
                // Diagonal neighbours don't count. The loops run from 1 to 254 so that these four
                // cells exist.
                for (const auto& n : {MapCell(x - 1, y), MapCell(x + 1, y), MapCell(x, y - 1), MapCell(x, y + 1)})
                    alike += ((n.flags & AIMAP_WATER) != 0) == wet;
                EXPECT_GT(alike, 0) << "a one-cell island at " << x << "," << y;
            }
        EXPECT_GT(aiMap_HeightVariation(std::array<float, 2>{10, 10}.data(), std::array<float, 2>{240, 240}.data()),
                  0.0f);
    }
}

TEST_F(AIMapGrid, BuildingWithoutAGroundIsFatal) {
    ai3D_SetGround(nullptr);
    // Must be in place before the build, as it turns the fatal error into an exception the test
    // can expect.
    ScopedFatalCatch fatal;
    EXPECT_THROW(aiMap_BuildGrid(4000.0f, 4000.0f), FatalErrorCaught);
}

TEST_F(AIMapGrid, MarkRadiusMeasuresToCellCornersAndStaysOnTheGrid) {
    BuildFlat(10.0f);
    aiMap_MarkRadius(std::array<float, 2>{10.5f, 10.5f}.data(), 1.0f);
    int marked = 0;
    for (int i = 0; i < kAiMapCells; ++i) marked += (aiMap_Cells()[i].flags & AIMAP_ZONE) != 0;
    // The low corners of the four cells lie 0.71 from the point; the next nearest, such as (9,
    // 10), lie 1.58 away, outside the radius of 1.
    EXPECT_EQ(marked, 4);
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {10, 11}, {11, 11}}) EXPECT_NE(MapCell(x, y).flags & AIMAP_ZONE, 0u);
    // Near the corner of the grid the box is clamped.
    aiMap_MarkRadius(std::array<float, 2>{254.8f, 0.2f}.data(), 3.0f);
    EXPECT_NE(MapCell(255, 0).flags & AIMAP_ZONE, 0u);
    EXPECT_NE(MapCell(253, 2).flags & AIMAP_ZONE, 0u);  // 1.8 and 1.8 to its corner
    // Its corner is 3.8 to the west, beyond the radius of 3.
    EXPECT_EQ(MapCell(251, 2).flags & AIMAP_ZONE, 0u);
    // A point that is not a number marks nothing and finds no water.
    aiMap_CellAt(0, 0)->flags |= AIMAP_WATER;
    const float nan[2] = {NAN, NAN};
    auto zones = [] {
        int n = 0;
        for (int i = 0; i < kAiMapCells; ++i) n += (aiMap_Cells()[i].flags & AIMAP_ZONE) != 0;
        return n;
    };
    const int before = zones();
    aiMap_MarkRadius(nan, 3.0f);
    EXPECT_EQ(zones(), before);
    // Cell (0, 0) is wet by now, so a NaN that turned into index 0 would wrongly find water.
    EXPECT_EQ(aiMap_AnyWater(nan, nan), 0);
    // The low corner is clamped from -50 to the grid's edge, so the rectangle still takes in the
    // wet cell (0, 0).
    EXPECT_EQ(aiMap_AnyWater(std::array<float, 2>{-50.0f, -50.0f}.data(), std::array<float, 2>{0.5f, 0.5f}.data()), 1);
}

TEST_F(AIMapGrid, AnyWaterAndHeightVariationDescribeARectangle) {
    BuildFlat(10.0f);
    MapCell(40, 50).flags |= AIMAP_WATER;
    const float a[2] = {30.0f, 45.0f};
    // The cell holding the far corner belongs to the rectangle: 40.9 reaches column 40, while 39.9
    // below stops one short.
    EXPECT_EQ(aiMap_AnyWater(a, std::array<float, 2>{40.9f, 50.0f}.data()), 1);
    EXPECT_EQ(aiMap_AnyWater(a, std::array<float, 2>{39.9f, 60.0f}.data()), 0);
    EXPECT_FLOAT_EQ(aiMap_HeightVariation(a, std::array<float, 2>{90.0f, 90.0f}.data()), 0.0f);
    // A ground rising by 1 per world unit east: the six pairs' differences.
    ai3D_SetGround([](float x, float) { return x; });
    const float b[2] = {a[0] + 32.0f, a[1] + 64.0f};  // 100 world units east
    // Of the six pairs among the four corners, two lie north to south and differ by 0, and four
    // differ by 100, making 400. The new ground counts without a rebuild of the grid.
    EXPECT_NEAR(aiMap_HeightVariation(a, b), 4.0f * 100.0f, 0.01f);
}

TEST_F(AIMapGrid, TheVisibilityFlagsChangeEveryCountOnlyWhenTheyChange) {
    BuildFlat(10.0f);
    EXPECT_EQ(aiMap_GetAllVisible(), 1);
    EXPECT_EQ(aiMap_GetAllExplored(), 1);
    // Bit 0 means explored and each viewer adds 2, so 5 is an explored cell with two viewers.
    // Switching whole-map visibility off takes one viewer away and leaves 3.
    MapCell(1, 1).visibility = 5;
    // The recorded calls show that setting an unchanged flag sends no notification either.
    const size_t calls = ai3DFake_Calls().size();
    aiMap_SetAllVisible(1);  // already 1 after the set-up
    aiMap_SetAllExplored(1);
    EXPECT_EQ(MapCell(1, 1).visibility, 5);
    EXPECT_EQ(ai3DFake_Calls().size(), calls);
    // Taking the viewers away never goes below the explored bit.
    aiMap_SetAllVisible(0);
    EXPECT_EQ(MapCell(1, 1).visibility, 3);
    EXPECT_EQ(MapCell(2, 2).visibility, 0);
    // The flag has to go to 0 first, since setting it to 1 while it is 1 changes no cell.
    aiMap_SetAllExplored(0);
    aiMap_SetAllExplored(1);
    EXPECT_EQ(MapCell(2, 2).visibility, 1);
    aiMap_SetAllVisible(1);
    EXPECT_EQ(MapCell(2, 2).visibility, 3);
    EXPECT_EQ(ai3DFake_Calls().back().name, "ai3D_NotifyCellVisibility");
}

TEST_F(AIMapGrid, TheEventRingHandsBackWhatWasPushed) {
    // The ring is shared state, so events left from elsewhere must go before the empty case is
    // checked.
    ai_ResetEventRing();
    EXPECT_EQ(ai_PopEvent(), nullptr);
    // The push hands out the slot itself, and the caller fills it in afterwards. Events come back
    // oldest first, and an empty ring gives null.
    ai_PushEvent()->subject = 42;
    ai_PushEvent()->subject = 43;
    EXPECT_EQ(ai_PopEvent()->subject, 42);
    EXPECT_EQ(ai_PopEvent()->subject, 43);
    EXPECT_EQ(ai_PopEvent(), nullptr);
}

TEST_F(AIMapGrid, MeanHeightAveragesEveryCell) {
    BuildFlat(10.0f);
    // Half the cells hold 1 and half hold 3, so the mean is 2. The raw heights add up to 65536 x
    // 131072 = 2^33, more than a 32-bit total can hold.
    for (int i = 0; i < kAiMapCells; ++i) aiMap_Cells()[i].height = (i & 1) ? 3 << 16 : 1 << 16;
    EXPECT_FLOAT_EQ(aiMap_MeanHeight(), 2.0f);
}

}  // namespace
