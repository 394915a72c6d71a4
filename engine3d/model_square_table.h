// model_square_table.h -- the square subdivision table: a unit square split
// into four, each quarter into four again, down to squares of 1/32, every
// square stored as the two triangles of its (x0, z0)-(x1, z1) diagonal.  The
// terrain builds it at its start-up and its cells name slots of it to draw a
// part of a texture.
#pragma once

#include <cstdint>

// Slots 0 to 2 are fixed data; the unit square built from slot 3 ends at
// slot 2732.
constexpr int32_t kSquareTableSlots = 2733;
constexpr int32_t kSquareTableFirstSlot = 3;

// Four (x, z) corners of one triangle of a square and the square's fourth
// corner.
struct SquareSlot {
    float corner[4][2];
};

// The first slots of a square's four quarters, kept under the square's first
// slot: field 0 the quarter at (x0, z0), 1 at (x0 + h, z0), 2 at (x0, z0 + h),
// 3 at (x0 + h, z0 + h).  The smallest squares have none.
struct SquareNode {
    uint32_t child[4];
};

extern SquareSlot gSquareSlots[kSquareTableSlots];
extern SquareNode gSquareNodes[kSquareTableSlots];

// Builds the square at (x0, z0) of side size from slot n and its quarters
// behind it; returns the next free slot.  A square whose two slots do not fit
// the table is not written and takes none (n comes back), so a size too large
// for the table, or not a number, cannot write past it.
int32_t model_BuildSquareTable(int32_t n, float x0, float z0, float size);
