// ai_map_path.cpp -- route requests: the queue and its pool, the clipping
// of a wanted segment to the grid, the reuse of the last answer, the start
// of a search, and the tracing of its tree into the points handed back.
#include "ai/runtime/ai_map_path.h"

#include <cmath>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_map_path_deliver.h"
#include "ai/runtime/ai_map_search.h"
#include "ai/runtime/ai_root.h"
#include "engine3d/pool.h"
#include "kernel/numeric.h"

namespace {

Pool* gPool = nullptr;
aiMap_PathRequest* gQueueHead = nullptr;
aiMap_PathRequest* gQueueTail = nullptr;
aiMap_PathRequest* gCurrent = nullptr;
aiMap_PathRequest* gKept = nullptr;
// The last search's ends, which the kept request's answer is traced from.
int32_t gStartX, gStartY, gGoalX, gGoalY;

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

void PutBack(aiMap_PathRequest* r) {
    if (gPool) {
        pool_Put(gPool, r);
    } else {
        pool_FreeItem(r);
    }
}

void DropKept() {
    if (gKept) PutBack(gKept);
    gKept = nullptr;
}

aiMap_PathRequest* PopQueue() {
    aiMap_PathRequest* r = gQueueHead;
    if (!r) return nullptr;
    gQueueHead = r->next;
    if (!gQueueHead) gQueueTail = nullptr;
    r->next = nullptr;
    return r;
}

// A point the tracer can use: finite and near enough to the grid that every
// conversion and product below stays small.
bool Usable(float v) { return v >= -kAiPathMaxOffGrid && v < 256.0f + kAiPathMaxOffGrid; }

int Outcode(int32_t x, int32_t y) {
    int code = x < 0 ? 1 : x > 255 ? 2 : 0;
    code |= y < 0 ? 4 : y > 255 ? 8 : 0;
    return code;
}

int OutcodeY(int32_t y) { return y < 0 ? 4 : y > 255 ? 8 : 0; }

// Clips the segment from (sx, sy) to (gx, gy) to the grid with the integer
// line (dx, dy); false when no part of it lies on the grid.
bool Clip(int32_t* sx, int32_t* sy, int32_t* gx, int32_t* gy, int32_t dx, int32_t dy) {
    const int cs = Outcode(*sx, *sy), cg = Outcode(*gx, *gy);
    if (cs & cg) return false;
    if ((cs | cg) == 0) return true;
    auto clipX = [&](int32_t* x, int32_t* y) {
        if (*x < 0) {
            *y -= *x * dy / dx;
            *x = 0;
        } else if (*x > 255) {
            *y -= (*x - 255) * dy / dx;
            *x = 255;
        }
    };
    clipX(sx, sy);
    clipX(gx, gy);
    const int ys = OutcodeY(*sy), yg = OutcodeY(*gy);
    if (ys & yg) return false;
    if ((ys | yg) == 0) return true;
    auto clipY = [&](int32_t* x, int32_t* y) {
        if (*y < 0) {
            *x -= *y * dx / dy;
            if (*x < 0 || *x > 255) return false;
            *y = 0;
        } else if (*y > 255) {
            *x -= (*y - 255) * dx / dy;
            if (*x < 0 || *x > 255) return false;
            *y = 255;
        }
        return true;
    };
    return clipY(sx, sy) && clipY(gx, gy);
}

uint32_t CellIndex(int32_t x, int32_t y) { return static_cast<uint32_t>(y * kAiMapSize + x); }

// Whether the start cell reaches a cell at most one step away on each axis,
// a diagonal one through either of the two cells beside both.
bool Reaches(int32_t x, int32_t y, int32_t tx, int32_t ty) {
    const int32_t sx = tx - x, sy = ty - y;
    if (sx == 0 && sy == 0) return true;
    auto open = [](int32_t cx, int32_t cy, int32_t ox, int32_t oy) {
        const ai_map_cell* c = aiMap_CellAt(cx, cy);
        if (!c) return false;
        const uint32_t bit = ox > 0 ? AIMAP_OPEN_XP : ox < 0 ? AIMAP_OPEN_XM : oy > 0 ? AIMAP_OPEN_YP : AIMAP_OPEN_YM;
        return (c->flags & bit) != 0;
    };
    if (sx == 0 || sy == 0) return open(x, y, sx, sy);
    return (open(x, y, 0, sy) && open(x, y + sy, sx, 0)) || (open(x, y, sx, 0) && open(x + sx, y, 0, sy));
}

// An end cell that no passage leaves (a building's footprint an actor was
// pushed onto, or stood on when the building went up) fails every search
// from or to it, and the actor would wait for ever for a route: the nearest
// cell of the other end's area, ring by ring within a few cells, stands in
// for it (of equals, the one nearer the other end), and the path's start or
// goal offset walks the cells between.  An open cell, or one with no such
// cell near, stays as it is.
constexpr uint32_t kOpenPassages = AIMAP_OPEN_XM | AIMAP_OPEN_XP | AIMAP_OPEN_YM | AIMAP_OPEN_YP;
constexpr int32_t kStepOffReach = 8;

// The nearest cell of the area to (x, y), ring by ring out to `reach`
// cells (of equals, the one nearer the other end); (x, y) stays as it is
// when there is none.
void StepToArea(int32_t* x, int32_t* y, uint32_t area, int32_t otherX, int32_t otherY, int32_t reach) {
    for (int32_t r = 1; r <= reach; ++r) {
        int32_t bestX = -1, bestY = -1, best = 0, bestOther = 0;
        for (int32_t dy = -r; dy <= r; ++dy)
            for (int32_t dx = -r; dx <= r; ++dx) {
                if (Abs(dx) != r && Abs(dy) != r) continue;
                const int32_t cx = *x + dx, cy = *y + dy;
                if (aiMap_GetAreaAt(cx, cy) != area) continue;
                const int32_t d = dx * dx + dy * dy;
                const int32_t ox = otherX - cx, oy = otherY - cy, other = ox * ox + oy * oy;
                if (bestX < 0 || d < best || (d == best && other < bestOther))
                    bestX = cx, bestY = cy, best = d, bestOther = other;
            }
        if (bestX >= 0) {
            *x = bestX;
            *y = bestY;
            return;
        }
    }
}

void StepOffSealed(int32_t* x, int32_t* y, uint32_t area, int32_t otherX, int32_t otherY) {
    const ai_map_cell* c = aiMap_CellAt(*x, *y);
    if (!c || (c->flags & kOpenPassages) != 0 || area == 0) return;
    StepToArea(x, y, area, otherX, otherY, kStepOffReach);
}

// Routes never lead into water, but a fight's steps do: a soldier driven
// back into a loch or the sea, however far, found no route to any goal
// ashore and stood there for the rest of the battle.  From a water cell to
// a goal on land, the route starts at the nearest cell of the goal's area,
// and the path's start offset wades the cells between.
void WadeAshore(int32_t* x, int32_t* y, uint32_t goalArea, int32_t goalX, int32_t goalY) {
    const ai_map_cell* c = aiMap_CellAt(*x, *y);
    const ai_map_cell* goal = aiMap_CellAt(goalX, goalY);
    if (!c || !goal || !(c->flags & AIMAP_WATER) || (goal->flags & AIMAP_WATER) || goalArea == 0 ||
        aiMap_GetAreaAt(*x, *y) == goalArea)
        return;
    StepToArea(x, y, goalArea, goalX, goalY, kAiMapSize - 1);
}

// Whether two cells lie in different connected areas, so that no walk
// joins them (the areas follow every passage a fallen building opens).  A
// map without areas, or a cell outside every area, tells nothing.
bool Unreachable(int32_t sx, int32_t sy, int32_t gx, int32_t gy) {
    const uint32_t a = aiMap_GetAreaAt(sx, sy), b = aiMap_GetAreaAt(gx, gy);
    return a != 0 && b != 0 && a != b;
}

// Appends the points of a line of (|ax|, |ay|) unit steps, stepping by
// (stepX, stepY) and drifting by (fx, fy) a point.
void StepLine(float* points, int32_t* at, int32_t ax, int32_t ay, float stepX, float stepY, float fx, float fy) {
    const bool majorX = Abs(ax) >= Abs(ay);
    const int32_t major = majorX ? Abs(ax) : Abs(ay), minor = majorX ? Abs(ay) : Abs(ax);
    auto point = [&](float mx, float my) {
        const int32_t i = *at;
        points[i * 2] = points[i * 2 - 2] + mx + fx;
        points[i * 2 + 1] = points[i * 2 - 1] + my + fy;
        ++*at;
    };
    int32_t err = major >> 1;
    for (int32_t k = 0; k < major; ++k) {
        if (majorX) {
            point(stepX, 0.0f);
        } else {
            point(0.0f, stepY);
        }
        err += minor;
        if (err >= major) {
            err -= major;
            if (majorX) {
                point(0.0f, stepY);
            } else {
                point(stepX, 0.0f);
            }
        }
    }
}

void Drift(const aiMap_PathRequest* r, int32_t n, float* fx, float* fy) {
    *fx = (std::fmod(r->fromX, 1.0f) - std::fmod(r->toX, 1.0f)) / static_cast<float>(n);
    *fy = (std::fmod(r->fromY, 1.0f) - std::fmod(r->toY, 1.0f)) / static_cast<float>(n);
}

float* NewPoints(int32_t n) { return static_cast<float*>(aiRoot_NewBuffer(static_cast<uint32_t>(n) * 2u * sizeof(float))); }

// The answers.  Each leaves the module as the next request finds it before
// the owner is called, so an owner that asks again, cancels or is destroyed
// while it takes its answer finds nothing half done.

void DeliverStraightPath() {
    aiMap_PathRequest* r = gCurrent;
    const int32_t dx = num_TruncToInt(r->toX) - num_TruncToInt(r->fromX);
    const int32_t dy = num_TruncToInt(r->toY) - num_TruncToInt(r->fromY);
    const int32_t n = Abs(dx) + Abs(dy) + 1;
    float* points = NewPoints(n);
    float fx, fy;
    Drift(r, n, &fx, &fy);
    points[0] = r->toX;
    points[1] = r->toY;
    int32_t at = 1;
    StepLine(points, &at, dx, dy, dx >= 0 ? -1.0f : 1.0f, dy >= 0 ? -1.0f : 1.0f, fx, fy);
    CAIObject* owner = r->owner;
    PutBack(r);
    gCurrent = nullptr;
    aiMap_DeliverPath(owner, points, n);
}

void DeliverFoundPath() {
    aiMap_PathRequest* r = gCurrent;
    const int32_t n = aiMap_PathLength();
    float* points = NewPoints(n);
    aiMap_TracePath(points, n);
    aiMap_ResetPathQueue();
    gKept = r;
    gCurrent = nullptr;
    aiMap_DeliverPath(r->owner, points, n);
}

void DeliverNoPath() {
    aiMap_PathRequest* r = gCurrent;
    aiMap_ResetPathQueue();
    gKept = r;
    gCurrent = nullptr;
    aiMap_DeliverPath(r->owner, nullptr, -1);
}

void DeliverReusedPath() {
    aiMap_PathRequest* r = gCurrent;
    float* points = nullptr;
    int32_t n = -1;
    if (gKept && gKept->state == AIPATH_FOUND) {
        n = gKept->pathCells + Abs(r->startOffsetX) + Abs(r->startOffsetY) + Abs(r->goalOffsetX) + Abs(r->goalOffsetY);
        points = NewPoints(n);
        aiMap_TracePath(points, n);
    }
    CAIObject* owner = r->owner;
    PutBack(r);
    gCurrent = nullptr;
    aiMap_DeliverPath(owner, points, n);
}

void FinishCancelled() {
    aiMap_ResetPathQueue();
    PutBack(gCurrent);
    gCurrent = nullptr;
    DropKept();
}

void ReleaseAll() {
    while (aiMap_PathRequest* r = PopQueue()) PutBack(r);
    if (gCurrent) PutBack(gCurrent);
    gCurrent = nullptr;
    DropKept();
    if (gPool) pool_Delete(gPool);
    gPool = nullptr;
}

}  // namespace

void aiMap_InitPaths() {
    // What a battle left behind goes back; its grid has been replaced, so
    // no key of it is reset.
    ReleaseAll();
    aiMap_ClearSearch();
    gPool = pool_New(kAiPathPoolSize, static_cast<int32_t>(sizeof(aiMap_PathRequest)));
}

void aiMap_FreePaths() {
    // A search cut short leaves keys in the grid, which outlives this call.
    if (gCurrent && aiMap_Cells()) aiMap_ResetPathQueue();
    ReleaseAll();
}

aiMap_PathRequest* aiMap_RequestPath(CAIObject* owner, const float* from, const float* to, int32_t costKind) {
    if (!gPool) gPool = pool_New(kAiPathPoolSize, static_cast<int32_t>(sizeof(aiMap_PathRequest)));
    aiMap_PathRequest* r = static_cast<aiMap_PathRequest*>(pool_Get(gPool));
    *r = aiMap_PathRequest{};
    r->owner = owner;
    r->fromX = from[0];
    r->fromY = from[1];
    r->toX = to[0];
    r->toY = to[1];
    r->costKind = costKind;
    r->state = AIPATH_QUEUED;
    if (gQueueTail) {
        gQueueTail->next = r;
    } else {
        gQueueHead = r;
    }
    gQueueTail = r;
    return r;
}

void aiMap_CancelPaths(const CAIObject* owner) {
    if (!owner) return;
    for (aiMap_PathRequest* r = gQueueHead; r; r = r->next)
        if (r->owner == owner) r->state = AIPATH_CANCELLED, r->owner = nullptr;
    if (gCurrent && gCurrent->owner == owner) gCurrent->state = AIPATH_CANCELLED, gCurrent->owner = nullptr;
}

aiMap_PathRequest* aiMap_CurrentPath() { return gCurrent; }
aiMap_PathRequest* aiMap_KeptPath() { return gKept; }

int32_t aiMap_QueuedPaths() {
    int32_t n = 0;
    for (const aiMap_PathRequest* r = gQueueHead; r; r = r->next) ++n;
    return n;
}

void aiMap_StartNextPath() {
    for (;;) {
        aiMap_PathRequest* r = PopQueue();
        if (!r) return;
        if (r->state == AIPATH_CANCELLED) {
            PutBack(r);
            continue;
        }
        if (!Usable(r->fromX) || !Usable(r->fromY) || !Usable(r->toX) || !Usable(r->toY)) {
            // Nothing sensible lies that far off, and converting it would
            // overflow: no route, and the last search is kept as it was.
            CAIObject* owner = r->owner;
            PutBack(r);
            aiMap_DeliverPath(owner, nullptr, -1);
            continue;
        }
        gCurrent = r;
        r->state = AIPATH_STRAIGHT;
        int32_t sx = num_TruncToInt(r->fromX), sy = num_TruncToInt(r->fromY);
        int32_t gx = num_TruncToInt(r->toX), gy = num_TruncToInt(r->toY);
        const int32_t fromCellX = sx, fromCellY = sy, toCellX = gx, toCellY = gy;
        const int32_t dx = gx - sx, dy = gy - sy;
        if (dx == 0 && dy == 0) return;
        if (!Clip(&sx, &sy, &gx, &gy, dx, dy)) return;
        const uint32_t startArea = aiMap_GetAreaAt(sx, sy), goalArea = aiMap_GetAreaAt(gx, gy);
        StepOffSealed(&sx, &sy, goalArea, gx, gy);
        StepOffSealed(&gx, &gy, startArea, sx, sy);
        WadeAshore(&sx, &sy, goalArea, gx, gy);
        if (sx == gx && sy == gy) return;
        if (Unreachable(sx, sy, gx, gy)) {
            // A search would spend its budget tick after tick on every cell
            // of the start's area and find nothing, holding up every request
            // behind it; the kept search stays as it was.
            gCurrent = nullptr;
            CAIObject* owner = r->owner;
            PutBack(r);
            aiMap_DeliverPath(owner, nullptr, -1);
            continue;
        }
        r->startCellX = sx;
        r->startCellY = sy;
        r->goalCellX = gx;
        r->goalCellY = gy;
        if (gKept && Abs(gKept->startCellX - sx) <= 1 && Abs(gKept->startCellY - sy) <= 1 &&
            Abs(gKept->goalCellX - gx) <= 1 && Abs(gKept->goalCellY - gy) <= 1 &&
            Reaches(sx, sy, gKept->startCellX, gKept->startCellY)) {
            r->startOffsetX = gKept->startCellX - fromCellX;
            r->startOffsetY = gKept->startCellY - fromCellY;
            r->goalOffsetX = gKept->goalCellX - toCellX;
            r->goalOffsetY = gKept->goalCellY - toCellY;
            r->startCellX = gKept->startCellX;
            r->startCellY = gKept->startCellY;
            r->goalCellX = gKept->goalCellX;
            r->goalCellY = gKept->goalCellY;
            r->state = AIPATH_REUSE;
            return;
        }
        r->startOffsetX = sx - fromCellX;
        r->startOffsetY = sy - fromCellY;
        r->goalOffsetX = gx - toCellX;
        r->goalOffsetY = gy - toCellY;
        gStartX = sx;
        gStartY = sy;
        gGoalX = gx;
        gGoalY = gy;
        aiMap_BeginSearch(CellIndex(sx, sy), CellIndex(gx, gy), dx, dy, r->costKind);
        r->state = AIPATH_SEARCHING;
        return;
    }
}

void aiMap_ProcessPaths() {
    gAiSearch.budget = kAiPathBudget;
    if (!gCurrent && gQueueHead) aiMap_StartNextPath();
    while (gCurrent && gAiSearch.budget > 0) {
        switch (gCurrent->state) {
        case AIPATH_CANCELLED: FinishCancelled(); break;
        case AIPATH_SEARCHING:
            DropKept();
            aiMap_ExpandPath();
            if (gAiSearch.openCount == 0) {
                const uint32_t closedHead = gAiSearch.bucketHead[kAiClosedBucket];
                if (closedHead == gAiSearch.goalCell) {
                    gCurrent->state = AIPATH_FOUND;
                    DeliverFoundPath();
                } else {
                    gCurrent->state = AIPATH_NO_PATH;
                    DeliverNoPath();
                }
            }
            break;
        case AIPATH_STRAIGHT: DeliverStraightPath(); break;
        case AIPATH_REUSE: DeliverReusedPath(); break;
        default:
            // States 3 and 4 are never current; leaving one would stall the
            // queue for ever.
            gCurrent = nullptr;
            break;
        }
        if (!gCurrent && gQueueHead) aiMap_StartNextPath();
    }
}

int32_t aiMap_PathLength() {
    aiMap_PathRequest* r = gCurrent;
    const ai_map_cell* cells = aiMap_Cells();
    uint32_t i = CellIndex(gGoalX, gGoalY);
    const uint32_t start = CellIndex(gStartX, gStartY);
    int32_t count = 1;
    // A search tree has no cycles; the bound only keeps a damaged one finite.
    while (i != start && count <= kAiMapCells) {
        switch (cells[i].flags & AIMAP_BACK_MASK) {
        case 0: i -= kAiMapSize; break;
        case 1: i += kAiMapSize; break;
        case 2: i += 1; break;
        default: i -= 1; break;
        }
        i &= kAiMapCells - 1;
        ++count;
    }
    r->pathCells = count;
    return count + Abs(r->startOffsetX) + Abs(r->startOffsetY) + Abs(r->goalOffsetX) + Abs(r->goalOffsetY);
}

void aiMap_TracePath(float* points, int32_t n) {
    const aiMap_PathRequest* r = gCurrent;
    float fx, fy;
    Drift(r, n, &fx, &fy);
    points[0] = r->toX;
    points[1] = r->toY;
    int32_t at = 1;
    if (r->goalOffsetX != 0 || r->goalOffsetY != 0)
        StepLine(points, &at, r->goalOffsetX, r->goalOffsetY, r->goalOffsetX >= 0 ? 1.0f : -1.0f,
                 r->goalOffsetY >= 0 ? 1.0f : -1.0f, fx, fy);
    const ai_map_cell* cells = aiMap_Cells();
    uint32_t i = CellIndex(gGoalX, gGoalY);
    const uint32_t start = CellIndex(gStartX, gStartY);
    const int32_t extension = Abs(r->startOffsetX) + Abs(r->startOffsetY);
    while (i != start && at < n - extension) {
        const int32_t i2 = at * 2;
        float mx = 0.0f, my = 0.0f;
        switch (cells[i].flags & AIMAP_BACK_MASK) {
        case 0: i -= kAiMapSize, my = -1.0f; break;
        case 1: i += kAiMapSize, my = 1.0f; break;
        case 2: i += 1, mx = 1.0f; break;
        default: i -= 1, mx = -1.0f; break;
        }
        i &= kAiMapCells - 1;
        points[i2] = points[i2 - 2] + mx + fx;
        points[i2 + 1] = points[i2 - 1] + my + fy;
        ++at;
    }
    if (r->startOffsetX != 0 || r->startOffsetY != 0)
        StepLine(points, &at, r->startOffsetX, r->startOffsetY, r->startOffsetX >= 0 ? -1.0f : 1.0f,
                 r->startOffsetY >= 0 ? -1.0f : 1.0f, fx, fy);
}
