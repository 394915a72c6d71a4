// ai_map_sight.cpp -- the sight table, the cells a viewer cell sees, and the
// two rings that apply viewer cells coming and going to the counts.
#include "ai/runtime/ai_map_sight.h"

#include <cmath>
#include <cstdlib>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "engine3d/ai3d_services.h"

uint32_t gAiVisibleCells[kAiVisibleMax];
int32_t gAiVisibleCount = 0;

namespace {

aiMap_SightStep* gTable = nullptr;
int32_t gEntries = 0;

constexpr int kR = kAiSightRadius;

bool InDisc(int dx, int dy) { return dx * dx + dy * dy < kR * kR; }

// A disc cell with a side towards a cell outside the disc.  The disc is
// symmetric, so the neighbours beyond the octant's axis and diagonal are
// simply their mirror images.
bool OnRim(int dx, int dy) {
    return InDisc(dx, dy) && (!InDisc(dx + 1, dy) || !InDisc(dx - 1, dy) || !InDisc(dx, dy + 1) || !InDisc(dx, dy - 1));
}

// Where a ray of the octant 0 <= dx <= dy crosses a cell edge.  Points are
// in ray coordinates doubled (origin at the viewer's centre), so that cell
// centres are even and cell corners odd, and mirroring stays exact.
struct Crossing {
    int cellX, cellY;        // the cell the ray enters here (undoubled)
    int ax2, ay2, bx2, by2;  // the two corner samples, doubled
    double w;                // the crossing's place from sample a to sample b
    double distance;
};

constexpr int kMaxCrossings = 2 * kR;

// Walks the ray from the viewer's centre to the centre of cell (rx, ry),
// 0 <= rx <= ry, cell edge by cell edge, and lists the crossings in order of
// distance.  The walk follows the exact line, so every cell it lists as
// entered is one the ray passes through.  A ray through a corner crosses
// both edge lines at one point and goes on diagonally: one crossing, both
// samples on that corner.  (Two crossings of a step are either that one
// point or at least 1/32 cell apart, so comparing them exactly in integers
// is the same test as comparing them within 0.0001.)
int WalkRay(int rx, int ry, Crossing* out) {
    const double length = std::sqrt(static_cast<double>(rx * rx + ry * ry));
    int n = 0, cx = 0, cy = 0;
    int k = 0, j = 0;  // the next edge line y = k + 0.5 and x = j + 0.5
    while (k < ry || j < rx) {
        Crossing& c = out[n++];
        const long major = static_cast<long>(2 * k + 1) * rx, minor = static_cast<long>(2 * j + 1) * ry;
        if (j < rx && k < ry && major == minor) {
            c = Crossing{cx + 1, cy + 1, 2 * j + 1, 2 * k + 1, 2 * j + 1, 2 * k + 1, 0.0,
                         (k + 0.5) / ry * length};
            ++k;
            ++j;
        } else if (j >= rx || (k < ry && major < minor)) {
            const double x = (k + 0.5) * rx / ry;
            c = Crossing{cx, cy + 1, 2 * cx - 1, 2 * k + 1, 2 * cx + 1, 2 * k + 1, x - (cx - 0.5),
                         (k + 0.5) / ry * length};
            ++k;
        } else {
            const double y = (j + 0.5) * ry / rx;
            c = Crossing{cx + 1, cy, 2 * j + 1, 2 * cy - 1, 2 * j + 1, 2 * cy + 1, y - (cy - 0.5),
                         (j + 0.5) / rx * length};
            ++j;
        }
        cx = c.cellX;
        cy = c.cellY;
    }
    return n;
}

struct Ray {
    int rx, ry;
};

// The eight mirror images of a point: swap first when asked, then the signs.
struct Mirror {
    int sx, sy;
    bool swap;
};
constexpr Mirror kMirrors[8] = {{1, 1, false}, {-1, 1, false}, {1, -1, false}, {-1, -1, false},
                                {1, 1, true},  {-1, 1, true},  {1, -1, true},  {-1, -1, true}};
// The distinct images of a ray on the axis, on the diagonal, and elsewhere.
constexpr int kAxisMirrors[4] = {0, 2, 4, 5};
constexpr int kDiagonalMirrors[4] = {0, 1, 2, 3};
constexpr int kAllMirrors[8] = {0, 1, 2, 3, 4, 5, 6, 7};

void Apply(const Mirror& m, int u, int v, int* ou, int* ov) {
    if (m.swap) {
        const int t = u;
        u = v;
        v = t;
    }
    *ou = m.sx * u;
    *ov = m.sy * v;
}

// A doubled corner coordinate as the offset of the cell whose lower corner
// it is: the corner half a cell past centre c is cell c + 1's.
int CornerOffset(int doubled) { return (doubled + 1) / 2; }
int32_t CellOffset(int dx, int dy) { return dy * 256 + dx; }

// Per axis the offset farthest from the viewer: an entry's offsets on one
// axis differ by at most one, so the farthest one on the grid keeps all of
// them on the grid.
int Farthest(const int* v, int n) {
    int best = v[0];
    for (int i = 1; i < n; ++i)
        if (std::abs(v[i]) > std::abs(best)) best = v[i];
    return best;
}

uint32_t BoundsWord(int x, int y) {
    return kAiSightBoundsBit | (static_cast<uint32_t>(x) & 0x1FFu) | ((static_cast<uint32_t>(y) & 0x1FFu) << 16);
}

int32_t Signed9(uint32_t v) { return static_cast<int32_t>((v & 0x1FFu) ^ 0x100u) - 0x100; }

bool EntryInside(int32_t x, int32_t y, uint32_t bounds) {
    const int32_t ex = x + aiMap_SightBoundsX(bounds), ey = y + aiMap_SightBoundsY(bounds);
    return ex >= 0 && ex < kAiMapSize && ey >= 0 && ey < kAiMapSize;
}

}  // namespace

void aiMap_BuildSightTable() {
    gAiEnterRing.read = gAiEnterRing.write = 0;
    gAiLeaveRing.read = gAiLeaveRing.write = 0;
    gAiBlipCount = 0;
    gAiVisibleCount = 0;

    // The rays of the octant, one to each rim cell, in order of dx then dy.
    Ray rays[kR * kR];
    int rayCount = 0;
    for (int dx = 0; dx < kR; ++dx)
        for (int dy = dx; dy < kR; ++dy)
            if (OnRim(dx, dy)) rays[rayCount++] = Ray{dx, dy};

    // Each octant cell keeps the ray passing nearest its centre among the
    // rays that pass through it; the first of equals stays.  The squared
    // distance is (cx ry - cy rx)^2 / (rx^2 + ry^2), compared exactly.
    int owner[kR][kR];
    long bestNum[kR][kR], bestDen[kR][kR];
    for (int x = 0; x < kR; ++x)
        for (int y = 0; y < kR; ++y) owner[x][y] = -1;
    Crossing crossings[kMaxCrossings];
    for (int r = 0; r < rayCount; ++r) {
        const Ray ray = rays[r];
        const int n = WalkRay(ray.rx, ray.ry, crossings);
        for (int i = 0; i < n; ++i) {
            const int cx = crossings[i].cellX, cy = crossings[i].cellY;
            const long cross = static_cast<long>(cx) * ray.ry - static_cast<long>(cy) * ray.rx;
            const long num = cross * cross, den = static_cast<long>(ray.rx) * ray.rx + static_cast<long>(ray.ry) * ray.ry;
            if (owner[cx][cy] < 0 || num * bestDen[cx][cy] < bestNum[cx][cy] * den) {
                owner[cx][cy] = r;
                bestNum[cx][cy] = num;
                bestDen[cx][cy] = den;
            }
        }
    }

    auto mirrorsOf = [](const Ray& ray, const int** list) {
        if (ray.rx == 0) {
            *list = kAxisMirrors;
            return 4;
        }
        if (ray.rx == ray.ry) {
            *list = kDiagonalMirrors;
            return 4;
        }
        *list = kAllMirrors;
        return 8;
    };
    int32_t entries = 0;
    for (int r = 0; r < rayCount; ++r) {
        const int* list = nullptr;
        entries += mirrorsOf(rays[r], &list) * (WalkRay(rays[r].rx, rays[r].ry, crossings) + 1);
    }
    // The block is zeroed: the spare entry after the last terminator is the
    // second zero that ends the table.
    gTable = static_cast<aiMap_SightStep*>(aiRoot_NewBuffer(static_cast<uint32_t>(sizeof(aiMap_SightStep)) *
                                                           static_cast<uint32_t>(entries + 1)));
    gEntries = entries;
    aiMap_SightStep* out = gTable;
    for (int r = 0; r < rayCount; ++r) {
        const Ray ray = rays[r];
        const int n = WalkRay(ray.rx, ray.ry, crossings);
        const int* list = nullptr;
        const int copies = mirrorsOf(ray, &list);
        for (int m = 0; m < copies; ++m) {
            const Mirror& mirror = kMirrors[list[m]];
            for (int i = 0; i < n; ++i) {
                const Crossing& c = crossings[i];
                int ax, ay, bx, by;
                Apply(mirror, c.ax2, c.ay2, &ax, &ay);
                Apply(mirror, c.bx2, c.by2, &bx, &by);
                ax = CornerOffset(ax), ay = CornerOffset(ay), bx = CornerOffset(bx), by = CornerOffset(by);
                int xs[3] = {ax, bx, 0}, ys[3] = {ay, by, 0};
                int cells = 2;
                aiMap_SightStep& e = *out++;
                if (owner[c.cellX][c.cellY] == r) {
                    int tx, ty;
                    Apply(mirror, c.cellX, c.cellY, &tx, &ty);
                    e.target = CellOffset(tx, ty);
                    xs[2] = tx, ys[2] = ty;
                    cells = 3;
                }
                e.bounds = BoundsWord(Farthest(xs, cells), Farthest(ys, cells));
                e.sampleA = CellOffset(ax, ay);
                e.sampleB = CellOffset(bx, by);
                e.weightB = static_cast<float>(c.w / 65536.0);
                e.weightA = static_cast<float>((1.0 - c.w) / 65536.0);
                e.distance = static_cast<float>(c.distance);
            }
            ++out;  // the ray's terminator, zero already
        }
    }
}

void aiMap_FreeSightTable() {
    if (gTable && aiRoot_Exists()) aiRoot_Free(gTable);
    gTable = nullptr;
    gEntries = 0;
    gAiVisibleCount = 0;
}

const aiMap_SightStep* aiMap_SightTable() { return gTable; }
int32_t aiMap_SightTableEntries() { return gEntries; }
int32_t aiMap_SightBoundsX(uint32_t bounds) { return Signed9(bounds); }
int32_t aiMap_SightBoundsY(uint32_t bounds) { return Signed9(bounds >> 16); }

void aiMap_ComputeVisibleCells(int32_t x, int32_t y) {
    gAiVisibleCount = 0;
    const ai_map_cell* cells = aiMap_Cells();
    if (!gTable || !cells || x < 0 || x >= kAiMapSize || y < 0 || y >= kAiMapSize) return;
    const int32_t viewer = y * kAiMapSize + x;
    gAiVisibleCells[gAiVisibleCount++] = static_cast<uint32_t>(viewer);

    // The eye stands on the mean of the viewer cell's four corners, in whole
    // AI units; along the grid's far edges only the corners on the grid.
    auto h = [&](int32_t i) { return static_cast<int64_t>(cells[i].height); };
    int64_t sum;
    int64_t n;
    if (x == 255 && y == 255) {
        sum = h(viewer), n = 1;
    } else if (x == 255) {
        sum = h(viewer) + h(viewer + kAiMapSize), n = 2;
    } else if (y == 255) {
        sum = h(viewer) + h(viewer + 1), n = 2;
    } else {
        sum = h(viewer) + h(viewer + 1) + h(viewer + kAiMapSize) + h(viewer + kAiMapSize + 1), n = 4;
    }
    const float eye = static_cast<float>(std::trunc(static_cast<double>(sum) / static_cast<double>(n) / 65536.0));

    // Every entry of a viewer this far from the edges stays on the grid.
    const bool test = x < kR - 1 || x > kAiMapSize - kR || y < kR - 1 || y > kAiMapSize - kR;
    const ai_map_cell* const base = cells + viewer;
    for (const aiMap_SightStep* s = gTable; s->bounds; ++s) {
        float horizon = -65536.0f, horizonDistance = 0.01f;
        for (; s->bounds; ++s) {
            if (test && !EntryInside(x, y, s->bounds)) continue;
            const float hs = static_cast<float>(base[s->sampleA].height) * s->weightA +
                             static_cast<float>(base[s->sampleB].height) * s->weightB - eye;
            // Seen when its slope, raised by 0.512, reaches the last seen
            // sample's slope lowered by 0.512.
            if (horizon * s->distance <= (hs + 0.512f) * horizonDistance) {
                if (s->target) gAiVisibleCells[gAiVisibleCount++] = static_cast<uint32_t>(viewer + s->target);
                horizon = hs - 0.512f;
                horizonDistance = s->distance;
            }
        }
    }
}

// ---- The rings --------------------------------------------------------------------

namespace {

ai_map_cell* TakeOldest(AICellRing& ring) {
    if (ring.read == ring.write) return nullptr;
    ring.read = (ring.read + 1) & (kAiCellRingSize - 1);
    return ring.cells[ring.read];
}

// A cell coming into sight shows the enemies standing in it on the radar,
// and one going out of sight takes them off, as if each had just stepped
// in: otherwise a man who stood still where the player's soldiers came
// upon him never showed, and one they left stayed on the radar for good.
void ShowOccupants(ai_map_cell& cell, bool seen) {
    for (CAIArtefact* a = cell.firstOccupant; a; a = a->nextInCell) {
        if (a->Kind() != ARTEFACT_HUMAN || a->Relation() == AI_RELATION_SELF) continue;
        if (seen && a->blip == -1) aiMap_AddBlip(a);
        else if (!seen && a->blip != -1) aiMap_RemoveBlip(a);
    }
}

void Enter(ai_map_cell* c) {
    c->flags &= ~AIMAP_ENTER_QUEUED;
    aiMap_ComputeVisibleCells(aiMap_CellX(c), aiMap_CellY(c));
    ai_map_cell* cells = aiMap_Cells();
    for (int32_t i = 0; i < gAiVisibleCount; ++i) {
        ai_map_cell& seen = cells[gAiVisibleCells[i]];
        seen.visibility = static_cast<uint16_t>((seen.visibility + 2u) | 1u);
        if (seen.visibility == 3) {
            ai3D_NotifyCellVisibility(static_cast<int>(gAiVisibleCells[i] & 255u), static_cast<int>(gAiVisibleCells[i] >> 8), 1);
            ShowOccupants(seen, true);
        }
    }
}

void Leave(ai_map_cell* c) {
    c->flags &= ~AIMAP_LEAVE_QUEUED;
    // The enter ring can run behind the leave ring: the cell's enter is
    // applied before its leave, or the counts would go below what they
    // were given and wrap until the enter came round.
    if (c->flags & AIMAP_ENTER_QUEUED) Enter(c);
    aiMap_ComputeVisibleCells(aiMap_CellX(c), aiMap_CellY(c));
    ai_map_cell* cells = aiMap_Cells();
    for (int32_t i = 0; i < gAiVisibleCount; ++i) {
        ai_map_cell& seen = cells[gAiVisibleCells[i]];
        seen.visibility = static_cast<uint16_t>(seen.visibility - 2u);
        if (seen.visibility == 1) {
            ai3D_NotifyCellVisibility(static_cast<int>(gAiVisibleCells[i] & 255u), static_cast<int>(gAiVisibleCells[i] >> 8), 0);
            ShowOccupants(seen, false);
        }
    }
}

}  // namespace

// A cell whose flag was cleared meanwhile (its leave cancelled the enter,
// or the other ring applied it early) is passed over.
void aiMap_ApplyEnterRing() {
    ai_map_cell* c = TakeOldest(gAiEnterRing);
    if (c && (c->flags & AIMAP_ENTER_QUEUED)) Enter(c);
}

void aiMap_ApplyLeaveRing() {
    ai_map_cell* c = TakeOldest(gAiLeaveRing);
    if (c && (c->flags & AIMAP_LEAVE_QUEUED)) Leave(c);
}

void aiMap_ProcessCellQueues() {
    aiMap_ApplyEnterRing();
    aiMap_ApplyLeaveRing();
}

int32_t aiMap_RingBacklog(int enterRing) {
    const AICellRing& ring = enterRing ? gAiEnterRing : gAiLeaveRing;
    return static_cast<int32_t>((ring.write - ring.read) & (kAiCellRingSize - 1));
}
