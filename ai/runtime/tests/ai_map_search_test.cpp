// The route search kernel: the order in which the bucket queue hands out
// cells, what a re-reached cell keeps, failure, the reset, the step costs.
#include <gtest/gtest.h>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_search.h"
#include "ai/runtime/ai_map_walls.h"
#include "ai/runtime/tests/ai_map_fixture.h"

namespace {

using AIMapSearchKernel = AIMapFixture;

uint32_t Index(int x, int y) { return static_cast<uint32_t>(y * kAiMapSize + x); }
ai_map_cell& Cell(int x, int y) { return aiMap_Cells()[Index(x, y)]; }

void Begin(int sx, int sy, int gx, int gy, int32_t kind) {
    aiMap_BeginSearch(Index(sx, sy), Index(gx, gy), gx - sx, gy - sy, kind);
}

TEST_F(AIMapSearchKernel, ANeighbouringGoalIsClosedOnTheSecondPopOrAfterItsTwin) {
    BuildFlat(10.0f);
    // The start's two neighbours along the line share a key, and the one
    // pushed last (neighbours go in as y - 1, y + 1, x + 1, x - 1) comes out
    // first: the goal is closed on the second pop when it is that one, on
    // the third when it is its twin.
    struct Case {
        int gx, gy;
        int32_t expansions;  // before the goal is closed
        uint32_t back;
    };
    for (const Case c : {Case{9, 10, 1, 2}, Case{10, 11, 1, 0}, Case{11, 10, 2, 3}, Case{10, 9, 2, 1}}) {
        Begin(10, 10, c.gx, c.gy, 0);
        gAiSearch.budget = 1000;
        aiMap_ExpandPath();
        EXPECT_EQ(gAiSearch.foundCell, Index(c.gx, c.gy));
        EXPECT_EQ(gAiSearch.openCount, 0);
        EXPECT_EQ(gAiSearch.bucketHead[kAiClosedBucket], Index(c.gx, c.gy));
        EXPECT_EQ(gAiSearch.budget, 1000 - c.expansions) << c.gx << "," << c.gy;
        EXPECT_EQ(Cell(c.gx, c.gy).flags & AIMAP_BACK_MASK, c.back) << c.gx << "," << c.gy;
        EXPECT_EQ(Cell(c.gx, c.gy).pathCost, kAiClosedKey);
        aiMap_ResetPathQueue();
    }
}

TEST_F(AIMapSearchKernel, EqualKeysComeOutLastInFirst) {
    BuildFlat(10.0f);
    // Along x the line weighs nothing sideways in x: x + 1 and x - 1 get the
    // same key, x - 1 pushed last.
    Begin(10, 10, 20, 10, 1);
    EXPECT_EQ(gAiSearch.weightY, 65536);
    EXPECT_EQ(gAiSearch.weightX, 0);
    gAiSearch.budget = 1;
    aiMap_ExpandPath();
    EXPECT_EQ(Cell(11, 10).pathCost, Cell(9, 10).pathCost);
    EXPECT_EQ(Cell(10, 9).pathCost, 2u * kAiStepCost);  // a step and a cell off the line
    gAiSearch.budget = 1;
    aiMap_ExpandPath();
    EXPECT_EQ(gAiSearch.bucketHead[kAiClosedBucket], Index(9, 10));
    EXPECT_EQ(gAiSearch.currentBucket, 1u);
    aiMap_ResetPathQueue();
}

TEST_F(AIMapSearchKernel, ACellReachedAgainWithAnEqualKeyKeepsItsFirstBackDirection) {
    BuildFlat(10.0f);
    // (11, 11) is reached from (11, 10) and later from (10, 11), both with
    // three steps' worth of key.
    Begin(10, 10, 20, 10, 1);
    uint32_t firstKey = 0, firstBack = 4;
    while (gAiSearch.openCount > 0 && Cell(11, 11).pathCost != kAiClosedKey) {
        gAiSearch.budget = 1;
        aiMap_ExpandPath();
        if (firstBack == 4 && Cell(11, 11).pathCost != 0) {
            firstKey = Cell(11, 11).pathCost;
            firstBack = Cell(11, 11).flags & AIMAP_BACK_MASK;
        }
        if (Cell(11, 11).pathCost != kAiClosedKey && firstBack != 4) {
            EXPECT_EQ(Cell(11, 11).pathCost, firstKey);
            EXPECT_EQ(Cell(11, 11).flags & AIMAP_BACK_MASK, firstBack);
        }
    }
    EXPECT_EQ(firstKey, 3u * kAiStepCost);
    EXPECT_EQ(firstBack, 0u);  // from (11, 10), not from (10, 11)
    EXPECT_EQ(Cell(10, 11).pathCost, kAiClosedKey);  // the second reach happened
    aiMap_ResetPathQueue();
}

TEST_F(AIMapSearchKernel, AGoalInAnotherAreaEmptiesTheOpenList) {
    BuildFlat(10.0f);
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) aiMap_ClosePassage(12, 10, dx, dy);
    Begin(10, 10, 12, 10, 0);
    gAiSearch.budget = 1 << 20;
    aiMap_ExpandPath();
    EXPECT_EQ(gAiSearch.openCount, 0);
    EXPECT_EQ(gAiSearch.foundCell, kAiMapNoCell);
    EXPECT_NE(gAiSearch.bucketHead[kAiClosedBucket], Index(12, 10));
    EXPECT_EQ(gAiSearch.budget, (1 << 20) - (kAiMapCells - 1));
    EXPECT_EQ(Cell(12, 10).pathCost, 0u);
    aiMap_ResetPathQueue();
}

TEST_F(AIMapSearchKernel, EveryKeyIsZeroAfterTheResetAndTheTreeStays) {
    BuildFlat(10.0f);
    aiMap_BuildTestWalls(3);
    struct Case {
        int32_t budget;
    };
    for (const Case c : {Case{40}, Case{1 << 20}}) {
        Begin(30, 40, 200, 180, 0);
        gAiSearch.budget = c.budget;
        aiMap_ExpandPath();
        const uint32_t back = Cell(31, 40).flags & AIMAP_BACK_MASK;
        aiMap_ResetPathQueue();
        int nonZero = 0;
        for (int i = 0; i < kAiMapCells; ++i) nonZero += aiMap_Cells()[i].pathCost != 0;
        EXPECT_EQ(nonZero, 0) << "budget " << c.budget;
        int heads = 0;
        for (uint32_t head : gAiSearch.bucketHead) heads += head != kAiMapNoCell;
        EXPECT_EQ(heads, 0);
        EXPECT_EQ(gAiSearch.openCount, 0);
        EXPECT_EQ(Cell(31, 40).flags & AIMAP_BACK_MASK, back);
    }
}

TEST_F(AIMapSearchKernel, StepCostsByKind) {
    BuildFlat(10.0f);
    ai_map_cell e = Cell(5, 5), b = Cell(6, 5);
    e.height = 3 << 16;
    b.height = 1 << 16;
    struct Case {
        int32_t kind;
        uint16_t visibility;
        uint32_t zone;
        uint32_t added;
    };
    const uint32_t climb = 2u << 16;
    for (const Case c : {Case{0, 0, 0, climb}, Case{1, 3, AIMAP_ZONE, 0}, Case{2, 1, AIMAP_ZONE, climb},
                         Case{2, 2, AIMAP_ZONE, climb + kAiCovertPenalty}, Case{3, 0, AIMAP_ZONE, climb + kAiCovertPenalty},
                         Case{3, 5, AIMAP_ZONE, climb + 2 * kAiCovertPenalty}}) {
        b.visibility = c.visibility;
        b.flags = (b.flags & ~AIMAP_ZONE) | c.zone;
        EXPECT_EQ(kAiStepCosts[c.kind](100, &e, &b), 100 + kAiStepCost + c.added) << "kind " << c.kind;
    }
}

}  // namespace
