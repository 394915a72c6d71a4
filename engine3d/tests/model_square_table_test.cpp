// The square subdivision table: six levels of squares from slot 3, each
// square two triangles, its quarters named under its first slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine3d/model_square_table.h"

namespace {

void ClearTable() {
    memset(gSquareSlots, 0, sizeof gSquareSlots);
    memset(gSquareNodes, 0, sizeof gSquareNodes);
}

// Walks the square at slot n of side size: counts the squares with quarters
// and checks every square's two triangles and its quarters' places.
void Walk(uint32_t n, float x0, float z0, float size, int* nodes, int* leaves) {
    SCOPED_TRACE(::testing::Message() << "slot " << n << " at " << x0 << ", " << z0);
    const float x1 = x0 + size, z1 = z0 + size;
    const SquareSlot& a = gSquareSlots[n];
    const SquareSlot& b = gSquareSlots[n + 1];
    const float wantA[4][2] = {{x0, z0}, {x0, z1}, {x1, z1}, {x1, z0}};
    const float wantB[4][2] = {{x1, z1}, {x1, z0}, {x0, z0}, {x0, z1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
            ASSERT_EQ(a.corner[i][j], wantA[i][j]);
            ASSERT_EQ(b.corner[i][j], wantB[i][j]);
        }
    if (size <= 0.03125f) {
        ++*leaves;
        return;
    }
    ++*nodes;
    const float h = size * 0.5f;
    const SquareNode& node = gSquareNodes[n];
    EXPECT_EQ(node.child[0], n + 2);
    Walk(node.child[0], x0, z0, h, nodes, leaves);
    Walk(node.child[1], x0 + h, z0, h, nodes, leaves);
    Walk(node.child[2], x0, z0 + h, h, nodes, leaves);
    Walk(node.child[3], x0 + h, z0 + h, h, nodes, leaves);
}

}  // namespace

TEST(SquareTable, UnitSquareFromSlot3FillsSixLevels) {
    ClearTable();
    EXPECT_EQ(model_BuildSquareTable(kSquareTableFirstSlot, 0.0f, 0.0f, 1.0f), 2733);
    // Quarters are built round the square, so the field order is not the slot order.
    const SquareNode& top = gSquareNodes[3];
    EXPECT_EQ(top.child[0], 5u);     // (0, 0)
    EXPECT_EQ(top.child[1], 2051u);  // (0.5, 0)
    EXPECT_EQ(top.child[2], 687u);   // (0, 0.5)
    EXPECT_EQ(top.child[3], 1369u);  // (0.5, 0.5)
    int nodes = 0, leaves = 0;
    Walk(3, 0.0f, 0.0f, 1.0f, &nodes, &leaves);
    EXPECT_EQ(nodes, 341);
    EXPECT_EQ(leaves, 1024);
    // The fixed slots before it are not touched.
    for (int s = 0; s < kSquareTableFirstSlot; ++s) EXPECT_EQ(gSquareSlots[s].corner[2][0], 0.0f);
}

TEST(SquareTable, SmallestSquareTakesTwoSlotsAndNoNode) {
    ClearTable();
    EXPECT_EQ(model_BuildSquareTable(10, 2.0f, 3.0f, 0.03125f), 12);
    EXPECT_EQ(gSquareSlots[10].corner[2][0], 2.03125f);
    EXPECT_EQ(gSquareSlots[11].corner[2][1], 3.0f);
    EXPECT_EQ(gSquareNodes[10].child[0], 0u);
}

TEST(SquareTable, SquaresTooLargeForTheTableStopAtItsEnd) {
    const float sizes[] = {2.0f, 1e30f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float size : sizes) {
        ClearTable();
        const int32_t next = model_BuildSquareTable(kSquareTableFirstSlot, 0.0f, 0.0f, size);
        EXPECT_LE(next, kSquareTableSlots) << size;
        EXPECT_GE(next, kSquareTableFirstSlot) << size;
    }
    EXPECT_EQ(model_BuildSquareTable(kSquareTableSlots - 1, 0.0f, 0.0f, 0.01f), kSquareTableSlots - 1);
    EXPECT_EQ(model_BuildSquareTable(-4, 0.0f, 0.0f, 0.01f), -4);
}
