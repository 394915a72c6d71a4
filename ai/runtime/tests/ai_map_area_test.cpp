// Connected areas: the labelling of the grid, the flood behind it and the
// merge when passages open.
#include <gtest/gtest.h>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_map_walls.h"
#include "ai/runtime/tests/ai_map_fixture.h"
#include "engine3d/ai3d_grounds.h"
#include "testsupport/fatal_catch.h"

namespace {

using AIMapAreas = AIMapFixture;

// Shutting all four sides leaves no way in or out, so the labelling must give the cell an area of
// its own.
void Enclose(int x, int y) {
    aiMap_ClosePassage(x, y, 1, 0);
    aiMap_ClosePassage(x, y, -1, 0);
    aiMap_ClosePassage(x, y, 0, 1);
    aiMap_ClosePassage(x, y, 0, -1);
}

// A passage is recorded in both cells it joins, so both flags are set. Only steps of +1 are
// handled: the low side of a cell is opened from its neighbour, as Open(10, 9, 0, 1) does for cell
// (10, 10). The area ids stay as they were until a merge or a new labelling.
void Open(int x, int y, int dx, int dy) {
    ai_map_cell* a = aiMap_CellAt(x, y);
    ai_map_cell* b = aiMap_CellAt(x + dx, y + dy);
    if (dx > 0) a->flags |= AIMAP_OPEN_XP, b->flags |= AIMAP_OPEN_XM;
    if (dy > 0) a->flags |= AIMAP_OPEN_YP, b->flags |= AIMAP_OPEN_YM;
}

void ExpectRow(uint32_t id, int32_t x, int32_t y, int32_t count) {
    EXPECT_EQ(aiMap_Area[id].seedX, x) << "area " << id;
    EXPECT_EQ(aiMap_Area[id].seedY, y) << "area " << id;
    EXPECT_EQ(aiMap_Area[id].count, count) << "area " << id;
}

// Counts from the ids in the cells themselves, a check on the count kept in the area's row. The id
// fills every flag bit from the shift upwards, so no mask is needed.
int CellsWithId(uint32_t id) {
    int n = 0;
    for (int i = 0; i < kAiMapCells; ++i) n += (aiMap_Cells()[i].flags >> AIMAP_AREA_SHIFT) == id;
    return n;
}

TEST_F(AIMapAreas, AnOpenGridIsOneAreaAndOffTheGridIsNone) {
    BuildFlat(10.0f);
    aiMap_ComputeAreas();
    EXPECT_EQ(gAiAreaCount, 1);
    ExpectRow(1, 0, 0, kAiMapCells);
    ExpectRow(2, -1, -1, 0);
    EXPECT_EQ(CellsWithId(1), kAiMapCells);
    EXPECT_EQ(aiMap_GetAreaAt(255, 255), 1u);
    EXPECT_EQ(aiMap_GetAreaAtUnchecked(17, 3), 1u);
    // Id 0 is the answer for no area, which is why the first real area is 1.
    for (auto [x, y] : {std::pair{-1, 0}, {256, 0}, {0, -1}, {0, 256}}) EXPECT_EQ(aiMap_GetAreaAt(x, y), 0u);
    // Flooding an area with its own id counts nothing.
    EXPECT_EQ(aiMap_FloodArea(40, 40, 1), 0);
}

TEST_F(AIMapAreas, AnEnclosedCellIsAnAreaOfOne) {
    BuildFlat(10.0f);
    Enclose(10, 10);
    aiMap_ComputeAreas();
    EXPECT_EQ(gAiAreaCount, 2);
    // Areas are numbered in the order the scan meets them: the field is seeded at (0, 0), and the
    // shut cell, met later, becomes 2.
    ExpectRow(1, 0, 0, kAiMapCells - 1);
    ExpectRow(2, 10, 10, 1);
    EXPECT_EQ(aiMap_GetAreaAt(10, 10), 2u);
    EXPECT_EQ(aiMap_GetAreaAt(11, 10), 1u);
}

TEST_F(AIMapAreas, TheGeneratedGroundsLakeAndLandAreTwoAreasAndWallsWithGapsSplitNothing) {
    ai3DGround_InstallTest(7);
    BuildInstalled();
    aiMap_BuildTestWalls(7);
    aiMap_ComputeAreas();
    EXPECT_EQ(gAiAreaCount, 2);
    int water = 0;
    for (int i = 0; i < kAiMapCells; ++i) water += (aiMap_Cells()[i].flags & AIMAP_WATER) != 0;
    EXPECT_EQ(aiMap_Area[1].count + aiMap_Area[2].count, kAiMapCells);
    // Either area may be the lake, depending on which the scan meets first. One of them matching
    // the water count exactly means that neither the lake nor the land was split.
    EXPECT_TRUE(aiMap_Area[1].count == water || aiMap_Area[2].count == water);
}

TEST_F(AIMapAreas, AMergeEmptiesTheSmallerRowAndLaterMergesWithItChangeNothing) {
    BuildFlat(10.0f);
    Enclose(10, 10);
    aiMap_ComputeAreas();
    // The passage has to be open before the merge, because the merge relabels by flooding through
    // open passages.
    Open(10, 10, 1, 0);
    aiMap_MergeAreas(2, 1);
    ExpectRow(1, 0, 0, kAiMapCells);
    ExpectRow(2, -1, -1, 0);
    EXPECT_EQ(aiMap_GetAreaAt(10, 10), 1u);
    aiMap_MergeAreas(1, 2);
    aiMap_MergeAreas(2, 1);
    ExpectRow(1, 0, 0, kAiMapCells);
    ExpectRow(2, -1, -1, 0);
    EXPECT_EQ(CellsWithId(1), kAiMapCells);
}

TEST_F(AIMapAreas, MergingAnAreaWithItselfChangesNothing) {
    BuildFlat(10.0f);
    Enclose(10, 10);
    aiMap_ComputeAreas();
    // Handled like two different areas, a self-merge would empty the very row it should keep.
    aiMap_MergeAreas(2, 2);
    aiMap_MergeAreas(1, 1);
    ExpectRow(1, 0, 0, kAiMapCells - 1);
    ExpectRow(2, 10, 10, 1);
    // The area still merges later.
    Open(10, 10, 1, 0);
    aiMap_MergeAreas(1, 2);
    ExpectRow(1, 0, 0, kAiMapCells);
    ExpectRow(2, -1, -1, 0);
}

TEST_F(AIMapAreas, ARefillThatSwallowsAThirdAreaEmptiesItsRowToo) {
    BuildFlat(10.0f);
    // Areas 2 (a room of two cells) and 3 (one cell) beside each other.
    Enclose(10, 10);
    // This shuts the side towards (10, 10) a second time; the next line reopens it from both
    // cells, which makes the room of two.
    Enclose(11, 10);
    Open(10, 10, 1, 0);
    Enclose(12, 10);
    aiMap_ComputeAreas();
    ASSERT_EQ(gAiAreaCount, 3);
    ExpectRow(2, 10, 10, 2);
    ExpectRow(3, 12, 10, 1);
    // A wall falls: the single cell opens to the room and the room to the
    // field; the merge of the room with the field takes the cell along.
    Open(11, 10, 1, 0);
    Open(10, 9, 0, 1);
    // Only areas 1 and 2 are named, yet the flood runs on through the room into (12, 10), so row 3
    // must be emptied as well.
    aiMap_MergeAreas(1, 2);
    ExpectRow(1, 0, 0, kAiMapCells);
    ExpectRow(2, -1, -1, 0);
    ExpectRow(3, -1, -1, 0);
    EXPECT_EQ(CellsWithId(1), kAiMapCells);
    aiMap_MergeAreas(3, 1);  // nothing left of it
    ExpectRow(1, 0, 0, kAiMapCells);
}

// The open field takes one id itself, so 254 shut cells make 255 areas, the most allowed, and 255
// make one too many.
TEST_F(AIMapAreas, MoreThan255AreasIsFatal) {
    struct Case {
        int enclosed;
        bool fatal;
    };
    for (const Case c : {Case{254, false}, Case{255, true}}) {
        BuildFlat(10.0f);
        // Shut cells stand two apart, a hundred to a row, so none touch and the field between them
        // stays in one piece.
        for (int i = 0; i < c.enclosed; ++i) Enclose(2 * (i % 100) + 20, 2 * (i / 100) + 20);
        ScopedFatalCatch fatal;
        if (c.fatal) {
            try {
                aiMap_ComputeAreas();
                ADD_FAILURE() << "no fatal error";
            } catch (const FatalErrorCaught& e) {
                EXPECT_NE(e.text.find("Too many areas"), std::string::npos) << e.text;
            }
        } else {
            aiMap_ComputeAreas();
            EXPECT_EQ(gAiAreaCount, 255);
            // The last shut cell has i = 253, hence column 53 and row 2, or (126, 24); with the
            // field as area 1 it gets id 253 + 2 = 255.
            ExpectRow(255, 2 * 53 + 20, 2 * 2 + 20, 1);
        }
    }
}

}  // namespace
