// ai_map_area.cpp -- connected areas: the labelling of the whole grid, the
// flood fill behind it, and the merge when a building's fall opens passages.
#include "ai/runtime/ai_map_area.h"

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "kernel/trace.h"

aiMap_AreaRow aiMap_Area[kAiMapAreaRows];

namespace {

constexpr uint32_t kAreaMask = 0xFFu << AIMAP_AREA_SHIFT;

uint32_t AreaOf(const ai_map_cell& c) { return c.flags >> AIMAP_AREA_SHIFT; }

void ClearRow(uint32_t id) { aiMap_Area[id] = aiMap_AreaRow{-1, -1, 0}; }

// The cell changes hands: the area it leaves loses it, and a row with no
// cells left reads as no area.
void Relabel(ai_map_cell& c, uint32_t id) {
    const uint32_t old = AreaOf(c);
    c.flags = (c.flags & ~kAreaMask) | (id << AIMAP_AREA_SHIFT);
    if (old == 0) return;
    aiMap_AreaRow& row = aiMap_Area[old];
    if (row.count > 0 && --row.count == 0) ClearRow(old);
}

}  // namespace

void aiMap_ComputeAreas() {
    for (uint32_t id = 0; id < kAiMapAreaRows; ++id) ClearRow(id);
    gAiAreaCount = 0;
    const ai_map_cell* cells = aiMap_Cells();
    uint32_t next = 1;
    for (int y = 0; y < kAiMapSize; ++y)
        for (int x = 0; x < kAiMapSize; ++x) {
            if (AreaOf(cells[y * kAiMapSize + x]) != 0) continue;
            if (next == kAiMapAreaRows) trace_Error("Too many areas");
            // The fill may lower no count here: every cell it takes has id 0.
            const int32_t count = aiMap_FloodArea(x, y, next);
            aiMap_Area[next] = aiMap_AreaRow{x, y, count};
            ++next;
        }
    gAiAreaCount = static_cast<int32_t>(next - 1);
    trace_Print("Map has %u distinct areas", next - 1);
}

int32_t aiMap_FloodArea(int x, int y, uint32_t id) {
    ai_map_cell* cells = aiMap_Cells();
    const uint32_t start = static_cast<uint32_t>(y * kAiMapSize + x);
    if (AreaOf(cells[start]) == id) return 0;
    // A cell is labelled when pushed, so none is pushed twice and the stack
    // never holds more than the grid.
    uint32_t* stack = static_cast<uint32_t*>(aiRoot_NewBuffer(kAiMapCells * sizeof(uint32_t)));
    uint32_t top = 0;
    Relabel(cells[start], id);
    stack[top++] = start;
    int32_t counted = 0;
    auto offer = [&](uint32_t n) {
        if (AreaOf(cells[n]) == id) return;
        Relabel(cells[n], id);
        stack[top++] = n;
    };
    while (top > 0) {
        const uint32_t i = stack[--top];
        ++counted;
        const uint32_t f = cells[i].flags;
        if (f & AIMAP_OPEN_XM) offer(i - 1);
        if (f & AIMAP_OPEN_XP) offer(i + 1);
        if (f & AIMAP_OPEN_YM) offer(i - kAiMapSize);
        if (f & AIMAP_OPEN_YP) offer(i + kAiMapSize);
    }
    aiRoot_Free(stack);
    return counted;
}

void aiMap_MergeAreas(uint32_t a, uint32_t b) {
    // Refilling an area with its own id would empty its row while its cells
    // keep the id, and every later merge with it would do nothing.
    if (a == b || a >= kAiMapAreaRows || b >= kAiMapAreaRows) return;
    if (aiMap_Area[a].count == 0 || aiMap_Area[b].count == 0) return;
    uint32_t keep = b, refill = a;
    if (aiMap_Area[a].count > aiMap_Area[b].count) keep = a, refill = b;
    const aiMap_AreaRow seed = aiMap_Area[refill];
    // Counted after the fill: the fill lowers the counts of what it takes.
    const int32_t taken = aiMap_FloodArea(seed.seedX, seed.seedY, keep);
    aiMap_Area[keep].count += taken;
    ClearRow(refill);
}

uint32_t aiMap_GetAreaAt(int x, int y) {
    if (x < 0 || x > 255 || y < 0 || y > 255) return 0;
    return aiMap_GetAreaAtUnchecked(x, y);
}

uint32_t aiMap_GetAreaAtUnchecked(int x, int y) { return AreaOf(aiMap_Cells()[y * kAiMapSize + x]); }
