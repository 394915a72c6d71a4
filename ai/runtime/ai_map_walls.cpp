// ai_map_walls.cpp -- seeded walls with gaps over a built AI map.
#include "ai/runtime/ai_map_walls.h"

#include "ai/runtime/ai_map.h"

namespace {

// The program's generator formula, local to the walls.
uint32_t gState;
int Draw(int lo, int hi) {
    gState = gState * 1103515245u + 12345u;
    return lo + static_cast<int>(((gState >> 16) & 32767u) % static_cast<uint32_t>(hi - lo + 1));
}

}  // namespace

void aiMap_ClosePassage(int x, int y, int dx, int dy) {
    ai_map_cell* a = aiMap_CellAt(x, y);
    ai_map_cell* b = aiMap_CellAt(x + dx, y + dy);
    if (!a || !b) return;
    if (dx > 0) a->flags &= ~AIMAP_OPEN_XP, b->flags &= ~AIMAP_OPEN_XM;
    if (dx < 0) a->flags &= ~AIMAP_OPEN_XM, b->flags &= ~AIMAP_OPEN_XP;
    if (dy > 0) a->flags &= ~AIMAP_OPEN_YP, b->flags &= ~AIMAP_OPEN_YM;
    if (dy < 0) a->flags &= ~AIMAP_OPEN_YM, b->flags &= ~AIMAP_OPEN_YP;
}

int aiMap_BuildTestWalls(uint32_t seed) {
    gState = seed * 2654435761u + 1u;
    int closed = 0;
    for (int w = 0; w < kAiTestWalls; ++w) {
        const bool vertical = Draw(0, 1) == 1;
        const int length = Draw(16, 72);
        // Where the wall runs along, and the edge line it stands on.
        const int along = Draw(4, 251 - length);
        const int line = Draw(8, 248);
        // Two gaps of two or three cells, so no wall closes a region off.
        const int gapA = Draw(2, length / 2 - 3), gapB = Draw(length / 2 + 1, length - 4);
        const int widthA = Draw(2, 3), widthB = Draw(2, 3);
        for (int k = 0; k < length; ++k) {
            if ((k >= gapA && k < gapA + widthA) || (k >= gapB && k < gapB + widthB)) continue;
            if (vertical) {
                aiMap_ClosePassage(line - 1, along + k, 1, 0);
            } else {
                aiMap_ClosePassage(along + k, line - 1, 0, 1);
            }
            ++closed;
        }
    }
    return closed;
}
