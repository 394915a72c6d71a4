// ai_map_occupancy.cpp -- the cells' occupant lists, the viewer cells and
// their rings, the radius queries over the lists, and the searches for a
// free place near a point.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_sight.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "kernel/numeric.h"

AICellRing gAiEnterRing;
AICellRing gAiLeaveRing;
ai_near_entry gAiNear[kAiNearRows];
int32_t gAiNearCount = 0;
uint64_t gAiOccupied[kAiMapSize][kAiMapSize / 64];

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// A full ring first applies its oldest entry as the tick would: writers
// come faster than one a tick while troops march, and an entry lost with
// its flag left set would unbalance the counts for the rest of the battle.
void Queue(AICellRing& ring, ai_map_cell* c, void (*applyOldest)()) {
    if (((ring.write + 1) & (kAiCellRingSize - 1)) == ring.read) applyOldest();
    ring.write = (ring.write + 1) & (kAiCellRingSize - 1);
    ring.cells[ring.write] = c;
}

bool IsOwnHuman(const CAIArtefact* a) {
    return a->Kind() == ARTEFACT_HUMAN && a->Relation() == AI_RELATION_SELF;
}

// The cells within reach w of p: x and y from trunc(p - w), at least 0, to
// trunc(p + w), at most 255.  Empty (lo > hi) when p lies far off the grid.
struct CellRange {
    int x0, y0, x1, y1;
};
CellRange RangeAround(const float* p, float w) {
    auto lo = [](float v) { const int i = num_TruncToInt(v); return i < 0 ? 0 : i; };
    auto hi = [](float v) { const int i = num_TruncToInt(v); return i > 255 ? 255 : i; };
    return CellRange{lo(p[0] - w), lo(p[1] - w), hi(p[0] + w), hi(p[1] + w)};
}

// Calls f(cell, x, y, artefact) for every listed artefact of the range,
// rows from the low y, cells from the low x; f answering true stops.
template <class F>
bool ForEachListed(const CellRange& r, F&& f) {
    ai_map_cell* const cells = aiMap_Cells();
    for (int y = r.y0; y <= r.y1; ++y) {
        const bool stopped = aiMap_ForEachOccupied(y, r.x0, r.x1, [&](int x) {
            for (CAIArtefact* a = cells[y * kAiMapSize + x].firstOccupant; a; a = a->nextInCell)
                if (f(x, y, a)) return true;
            return false;
        });
        if (stopped) return true;
    }
    return false;
}

// The bit of a cell of the current grid; none for a cell of another (an
// artefact still listed in a grid that has gone).
uint64_t* OccupiedWord(const ai_map_cell* c, uint64_t* bit) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(aiMap_Cells()), at = reinterpret_cast<uintptr_t>(c);
    if (!first || at < first || at - first >= sizeof(ai_map_cell) * kAiMapCells) return nullptr;
    const uint32_t i = static_cast<uint32_t>((at - first) / sizeof(ai_map_cell));
    *bit = uint64_t(1) << (i & 63u);
    return &gAiOccupied[i >> 8][(i & 255u) >> 6];
}

void MarkOccupied(const ai_map_cell* c) {
    uint64_t bit;
    if (uint64_t* word = OccupiedWord(c, &bit)) *word |= bit;
}

void MarkEmpty(const ai_map_cell* c) {
    uint64_t bit;
    if (uint64_t* word = OccupiedWord(c, &bit)) *word &= ~bit;
}

void CloseTable() { gAiNear[gAiNearCount] = ai_near_entry{nullptr, 0.0f, 0.0f, 0.0f}; }

// A full table keeps its 255 rows and the closing null row: the query
// overlooks the rest rather than write past the table.
void AddRow(CAIArtefact* a, float dx, float dy, float value) {
    if (gAiNearCount >= kAiNearRows - 1) return;
    gAiNear[gAiNearCount++] = ai_near_entry{a, dx, dy, value};
}

// The searches' spacing: a radius that is not a number, or that leaves no
// positive spacing, would make rings that never grow: it counts as 0.
float SearchRadius(float r) {
    const float padded = r + 0.0032f;
    return padded > 0.0f && std::isfinite(padded) ? padded : 0.0032f;
}

bool IsModel(const CAIArtefact* a) { return a->Kind() == ARTEFACT_MODEL; }

int CollectOfKind(const float* p, float radius, const CAIArtefact* exclude, int restart, uint32_t kind) {
    if (restart) gAiNearCount = 0;
    const float r2 = radius * radius;
    ForEachListed(RangeAround(p, radius), [&](int, int, CAIArtefact* a) {
        if (a->Condition() != 0 || a == exclude || a->Kind() != kind) return false;
        const float dx = a->x - p[0], dy = a->y - p[1];
        const float d2 = dx * dx + dy * dy;
        if (d2 < r2) AddRow(a, dx, dy, d2);
        return false;
    });
    CloseTable();
    return gAiNearCount;
}

}  // namespace

// ---- Occupant lists and viewer cells ----------------------------------------------

void aiMap_PlaceArtefact(CAIArtefact* a) {
    const float point[2] = {a->x, a->y};
    ai_map_cell* c = aiMap_GetCell(point);
    if (c == a->cell) return;
    if (a->cell) aiMap_RemoveArtefact(a);
    if (!c) {
        if (a->blip != -1) aiMap_RemoveBlip(a);
        return;
    }
    if (a->Kind() == ARTEFACT_HUMAN) {
        if (a->Relation() == AI_RELATION_SELF) {
            if (!(c->flags & AIMAP_VIEWER)) {
                a->state |= kArtefactViewerBit;
                c->flags |= AIMAP_VIEWER;
                if (c->flags & AIMAP_LEAVE_QUEUED) {
                    c->flags &= ~AIMAP_LEAVE_QUEUED;
                } else {
                    c->flags |= AIMAP_ENTER_QUEUED;
                    Queue(gAiEnterRing, c, aiMap_ApplyEnterRing);
                }
            }
            if (a->blip == -1) aiMap_AddBlip(a);
        } else if (c->visibility >= 2) {
            if (a->blip == -1) aiMap_AddBlip(a);
        } else if (a->blip != -1) {
            aiMap_RemoveBlip(a);
        }
    }
    a->nextInCell = c->firstOccupant;
    c->firstOccupant = a;
    a->cell = c;
    MarkOccupied(c);
}

void aiMap_RemoveArtefact(CAIArtefact* a) {
    ai_map_cell* c = a->cell;
    if (!c) return;
    CAIArtefact* heir = nullptr;
    CAIArtefact** link = &c->firstOccupant;
    while (*link && *link != a) {
        // The viewer bit passes to an own human only: a cell holding no
        // own human must stop being a viewer cell.
        if (IsOwnHuman(*link)) heir = *link;
        link = &(*link)->nextInCell;
    }
    if (*link == a) *link = a->nextInCell;
    if (!c->firstOccupant) MarkEmpty(c);
    if (a->state & kArtefactViewerBit) {
        if (!heir)
            for (CAIArtefact* n = a->nextInCell; n; n = n->nextInCell)
                if (IsOwnHuman(n)) {
                    heir = n;
                    break;
                }
        if (heir) {
            heir->state |= kArtefactViewerBit;
        } else {
            c->flags = (c->flags | AIMAP_LEAVE_QUEUED) & ~AIMAP_VIEWER;
            Queue(gAiLeaveRing, c, aiMap_ApplyLeaveRing);
        }
        a->state &= ~kArtefactViewerBit;
    }
    a->nextInCell = nullptr;
    a->cell = nullptr;
}

void aiMap_ClearOccupied() { memset(gAiOccupied, 0, sizeof gAiOccupied); }

// ---- Radius queries ----------------------------------------------------------------------

int aiMap_CollectNear(const float* p, float radius, const CAIArtefact* exclude) {
    gAiNearCount = 0;
    const float reach = radius + aiModel_Calls().LargestRadius();
    ForEachListed(RangeAround(p, reach), [&](int, int, CAIArtefact* a) {
        if (a->Condition() != 0 || a == exclude) return false;
        const float dx = a->x - p[0], dy = a->y - p[1];
        const float d2 = dx * dx + dy * dy, r = a->radius;
        if (d2 < radius * radius + 2.0f * radius * r + r * r) AddRow(a, dx, dy, d2);
        return false;
    });
    CloseTable();
    return gAiNearCount;
}

int aiMap_CollectHumansNear(const float* p, float radius, const CAIArtefact* exclude, int restart) {
    return CollectOfKind(p, radius, exclude, restart, ARTEFACT_HUMAN);
}

int aiMap_CollectKind2Near(const float* p, float radius, const CAIArtefact* exclude, int restart) {
    return CollectOfKind(p, radius, exclude, restart, ARTEFACT_KIND2);
}

int aiMap_CollectModelsNear(const float* p, float radius, const CAIArtefact* exclude, int restart) {
    if (restart) gAiNearCount = 0;
    const float doubled = 2.0f * radius;
    ForEachListed(RangeAround(p, doubled + aiModel_Calls().LargestRadius()), [&](int, int, CAIArtefact* a) {
        if (a->Condition() != 0 || a == exclude || !IsModel(a)) return false;
        const float dx = a->x - p[0], dy = a->y - p[1];
        const float d2 = dx * dx + dy * dy, reach = doubled + a->radius;
        if (d2 < reach * reach) AddRow(a, dx, dy, d2);
        return false;
    });
    CloseTable();
    return gAiNearCount;
}

void aiMap_NearToLocal(const CAIArtefact* a) {
    const float s = aiMath_Sin(a->facing), c = aiMath_Cos(a->facing);
    for (int32_t i = 0; i < gAiNearCount; ++i) {
        ai_near_entry& e = gAiNear[i];
        e.value = std::sqrt(e.value);
        const float dx = e.dx, dy = e.dy;
        e.dx = c * dx + s * dy;
        e.dy = c * dy - s * dx;
    }
}

void aiMap_SortNear() {
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int32_t i = 0; i + 1 < gAiNearCount; ++i)
            if (gAiNear[i + 1].value < gAiNear[i].value) {
                const ai_near_entry t = gAiNear[i];
                gAiNear[i] = gAiNear[i + 1];
                gAiNear[i + 1] = t;
                swapped = true;
            }
    }
}

// ---- Free places -----------------------------------------------------------------------------

namespace {

// Rings of candidates around p, spaced by twice the padded radius, each
// started at a random angle and walked in a random sense; `accept` answers
// whether a candidate will do.  `closed` walks each ring's n + 1 points (the
// last repeating the first), otherwise n.
template <class Accept>
void SearchRings(const float* p, float padded, bool closed, float* out, Accept&& accept) {
    const float spacing = 2.0f * padded;
    for (float ring = spacing;; ring += spacing) {
        const int n = num_TruncToInt(ring * kPi / spacing + 0.5f);
        const float start = aiMath_Random(kTwoPi);
        float step = kTwoPi / static_cast<float>(n);
        if (aiMath_Random(1.0f) >= 0.5f) step = -step;
        const int last = closed ? n : n - 1;
        for (int k = 0; k <= last; ++k) {
            const float angle = start + static_cast<float>(k) * step;
            const float q[2] = {p[0] + ring * std::cos(angle), p[1] + ring * std::sin(angle)};
            if (accept(q)) {
                out[0] = q[0];
                out[1] = q[1];
                return;
            }
        }
    }
}

}  // namespace

float* aiMap_FindFreeSpot(const float* p, float r, const CAIArtefact* excludeModel, float* out) {
    const float padded = SearchRadius(r);
    const float reach = padded + aiModel_Calls().LargestRadius();
    const AIModelCalls& models = aiModel_Calls();
    auto free = [&](const float* q) {
        return !ForEachListed(RangeAround(q, reach), [&](int, int, CAIArtefact* a) {
            return IsModel(a) && a != excludeModel && models.Inside(a, q[0], q[1], padded);
        });
    };
    if (free(p)) {
        out[0] = p[0];
        out[1] = p[1];
        return out;
    }
    SearchRings(p, padded, true, out, free);
    return out;
}

float* aiMap_FindClearSpot(const float* p, float r, const CAIArtefact* exclude, float* out) {
    const float padded = SearchRadius(r);
    const float reach = padded + aiModel_Calls().LargestRadius();
    const AIModelCalls& models = aiModel_Calls();
    auto clear = [&](const float* q) {
        const int qx = num_TruncToInt(q[0]), qy = num_TruncToInt(q[1]);
        return !ForEachListed(RangeAround(q, reach), [&](int x, int y, CAIArtefact* a) {
            if (a == exclude) return false;
            if (IsModel(a)) {
                // A scaled model also refuses its own cell; every model
                // refuses its outline, or a man set down within a house's
                // walls could neither be reached nor shot.
                if (models.Geometry(a) == 1 && x == qx && y == qy) return true;
                return models.Inside(a, q[0], q[1], padded) != 0;
            }
            return a->InRange(q, padded) != 0;
        });
    };
    SearchRings(p, padded, false, out, clear);
    return out;
}

int aiMap_IsClearOfModels(const float* p, float margin, const CAIArtefact* exclude) {
    return ForEachListed(RangeAround(p, 1.0f), [&](int, int, CAIArtefact* a) {
               return IsModel(a) && a != exclude && a->InRange(p, margin);
           })
               ? 0
               : 1;
}

CAIArtefact* aiMap_ModelAt(const float* p, float margin, const CAIArtefact* exclude) {
    CAIArtefact* found = nullptr;
    const AIModelCalls& models = aiModel_Calls();
    ForEachListed(RangeAround(p, margin + models.LargestRadius()), [&](int, int, CAIArtefact* a) {
        if (!IsModel(a) || a == exclude || !models.Inside(a, p[0], p[1], margin)) return false;
        found = a;
        return true;
    });
    return found;
}
