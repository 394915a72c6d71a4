// model_square_table.cpp -- the square subdivision table.
#include "engine3d/model_square_table.h"

SquareSlot gSquareSlots[kSquareTableSlots];
SquareNode gSquareNodes[kSquareTableSlots];

namespace {

void SetSlot(int32_t n, float ax, float az, float bx, float bz, float cx, float cz, float dx,
             float dz) {
    SquareSlot& s = gSquareSlots[n];
    s.corner[0][0] = ax;
    s.corner[0][1] = az;
    s.corner[1][0] = bx;
    s.corner[1][1] = bz;
    s.corner[2][0] = cx;
    s.corner[2][1] = cz;
    s.corner[3][0] = dx;
    s.corner[3][1] = dz;
}

}  // namespace

int32_t model_BuildSquareTable(int32_t n, float x0, float z0, float size) {
    if (n < 0 || n > kSquareTableSlots - 2) return n;
    const float x1 = x0 + size, z1 = z0 + size;
    SetSlot(n, x0, z0, x0, z1, x1, z1, x1, z0);
    SetSlot(n + 1, x1, z1, x1, z0, x0, z0, x0, z1);
    if (size <= 0.03125f) return n + 2;
    const float h = size * 0.5f;
    SquareNode& node = gSquareNodes[n];
    // The quarters are built in the order (x0, z0), (x0, z0 + h), (x0 + h,
    // z0 + h), (x0 + h, z0): a walk round the square, not the field order.
    int32_t next = n + 2;
    node.child[0] = static_cast<uint32_t>(next);
    next = model_BuildSquareTable(next, x0, z0, h);
    node.child[2] = static_cast<uint32_t>(next);
    next = model_BuildSquareTable(next, x0, z0 + h, h);
    node.child[3] = static_cast<uint32_t>(next);
    next = model_BuildSquareTable(next, x0 + h, z0 + h, h);
    node.child[1] = static_cast<uint32_t>(next);
    return model_BuildSquareTable(next, x0 + h, z0, h);
}
