// route_find.cpp -- the search: best first over four neighbours, with a
// bucket per whole cost and a penalty for straying from the straight line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/route.h"
#include "strategy/sim/route_step_costs.h"
#include "strategy/sim/screen_link.h"

namespace {

// Each queued cell's back link in its bucket (0 for a bucket's head), so
// that a cell whose cost falls leaves its bucket at once rather than by a
// walk along the bucket (a crowded bucket made that walk most of a
// search).  It lives beside the grid, outside the heap: it is valid only
// for cells that are queued, and every search sets it as it queues.
std::vector<uint32_t> gBackLinks;

void Push(route_cell* g, uint32_t* buckets, uint32_t* back, uint32_t cell, int32_t cost) {
    const uint32_t head = buckets[cost];
    g[cell].link = head;
    if (head) back[head - 1] = cell + 1;
    back[cell] = 0;
    buckets[cost] = cell + 1;
}

// The first cell of a bucket leaves it.
void PopHead(route_cell* g, uint32_t* buckets, uint32_t* back, int32_t cost, uint32_t cell) {
    const uint32_t next = g[cell].link;
    buckets[cost] = next;
    if (next) back[next - 1] = 0;
}

// Takes a queued cell out of its bucket (the bucket of its cost).
void Unlink(route_cell* g, uint32_t* buckets, uint32_t* back, uint32_t cell) {
    const uint32_t next = g[cell].link, before = back[cell];
    if (before) g[before - 1].link = next;
    else buckets[g[cell].word & ROUTE_COST_MASK] = next;
    if (next) back[next - 1] = before;
    g[cell].link = 0;
}

// Closed cells go on the visited list, so that only they (and the cells
// still queued) are cleared afterwards.
void Close(route_cell* g, uint32_t cell) {
    g[cell].word |= ROUTE_CLOSED;
    g[cell].link = gRoute.visited;
    gRoute.visited = cell + 1;
}

// Every cell this search touched loses its cost and back direction, and the
// buckets are emptied: the next search starts from a clean grid.  The
// touched cells all lie in the box given; between searches every link is
// 0 and every cost bit clear, so sweeping the box row by row clears the
// same cells as walking the visited list and the buckets would, and a walk
// along those lists waits on memory at every cell.  A box much larger than
// the cells touched is left to the walk.
struct Box {
    int32_t minX, maxX, minY, maxY;
};

void Clean(const Box& box, int64_t touched) {
    route_cell* g = gRoute.grid;
    uint32_t* buckets = gRoute.buckets;
    const int32_t w = gRoute.width;
    const int64_t area = int64_t(box.maxX - box.minX + 1) * int64_t(box.maxY - box.minY + 1);
    if (area <= 8 * touched + 4096) {
        for (int32_t y = box.minY; y <= box.maxY; ++y) {
            route_cell* row = g + int64_t(y) * w;
            for (int32_t x = box.minX; x <= box.maxX; ++x) {
                row[x].word &= ~ROUTE_SEARCH_MASK;
                row[x].link = 0;
            }
        }
        std::fill(buckets + gRoute.lowest, buckets + ROUTE_BUCKETS, 0u);
    } else {
        for (uint32_t at = gRoute.visited; at;) {
            route_cell& c = g[at - 1];
            at = c.link;
            c.word &= ~ROUTE_SEARCH_MASK;
            c.link = 0;
        }
        for (int32_t b = gRoute.lowest; b < ROUTE_BUCKETS; ++b) {
            for (uint32_t at = buckets[b]; at;) {
                route_cell& c = g[at - 1];
                at = c.link;
                c.word &= ~ROUTE_SEARCH_MASK;
                c.link = 0;
            }
            buckets[b] = 0;
        }
    }
    gRoute.visited = 0;
    gRoute.queued = 0;
    gRoute.lowest = 0;
}

// The cell a back direction leads to.
uint32_t Back(uint32_t cell, uint32_t word, int32_t w) {
    switch ((word & ROUTE_BACK_MASK) >> ROUTE_BACK_SHIFT) {
    case ROUTE_BACK_UP: return cell - uint32_t(w);
    case ROUTE_BACK_DOWN: return cell + uint32_t(w);
    case ROUTE_BACK_RIGHT: return cell + 1;
    default: return cell - 1;
    }
}

// A path of count points, allocated as every search's answer is, so that a
// kept route answered again leaves the heap as a fresh search would.
route_path* NewPath(int32_t count) {
    route_path* path = new route_path();
    CKernelPin pin(path);
    path->points =
        static_cast<route_point*>(gKernel->AllocUpNoCompact(uint32_t(count) * uint32_t(sizeof(route_point))));
    path->count = count;
    return path;
}

route_path* ReadBack(uint32_t start, uint32_t goal) {
    const int32_t w = gRoute.width;
    int32_t count = 1;
    for (uint32_t c = goal; c != start; c = Back(c, gRoute.grid[c].word, w)) ++count;
    // Both allocations may move the grid: it is read again after them.
    route_path* path = NewPath(count);
    route_point* points = path->points;
    const route_cell* g = gRoute.grid;
    uint32_t c = goal;
    for (int32_t n = count - 1; n >= 0; --n) {
        points[n] = route_point{num_Narrow<int16_t>(int32_t(c % uint32_t(w))),
                                num_Narrow<int16_t>(int32_t(c / uint32_t(w)))};
        if (n) c = Back(c, g[c].word, w);
    }
    return path;
}

// One search's state; Run expands cells until the goal is closed (true) or
// the queue runs out.  The queue's count and lowest bucket stay in the
// search and go back to gRoute when it ends: no step cost reads them.
struct Search {
    route_cell* g;
    uint32_t* buckets;
    uint32_t* back;
    int32_t w;
    uint32_t goal;
    float a, b, origin;
    int32_t queued = 1;
    int32_t lowest = 0;
    int32_t expanded = 0;
    int32_t touched = 1;
    Box box{};

    template <class Cost>
    bool Run(Cost cost) {
        bool found = false;
        while (queued > 0) {
            --queued;
            while (!buckets[lowest]) ++lowest;
            const uint32_t cell = buckets[lowest] - 1;
            PopHead(g, buckets, back, lowest, cell);
            const uint32_t word = g[cell].word;
            const int32_t c = int32_t(word & ROUTE_COST_MASK);
            Close(g, cell);
            ++expanded;
            if (cell == goal) {
                gRoute.lastCost = c;
                found = true;
                break;
            }
            const int32_t col = int32_t(cell % uint32_t(w)), row = int32_t(cell / uint32_t(w));
            const int32_t line = num_TruncToInt(float(row) * a - float(col) * b - origin);
            const int32_t base = c - std::abs(line);
            gRoute.cell = cell;
            gRoute.cellX = col;
            gRoute.cellY = row;

            struct Step {
                uint32_t wall;
                int32_t dx, dy;
                float lineChange;
                uint32_t back;
            };
            const Step steps[4] = {{ROUTE_WALL_UP, 0, -1, -a, ROUTE_BACK_DOWN},
                                   {ROUTE_WALL_DOWN, 0, 1, a, ROUTE_BACK_UP},
                                   {ROUTE_WALL_RIGHT, 1, 0, -b, ROUTE_BACK_LEFT},
                                   {ROUTE_WALL_LEFT, -1, 0, b, ROUTE_BACK_RIGHT}};
            for (const Step& s : steps) {
                if (word & s.wall) continue;
                const uint32_t next = uint32_t(int32_t(cell) + s.dy * w + s.dx);
                const uint32_t nextCost = g[next].word & ROUTE_COST_MASK;
                if (nextCost == ROUTE_CLOSED) continue;
                const int32_t nx = col + s.dx, ny = row + s.dy;
                gRoute.next = next;
                gRoute.nextX = nx;
                gRoute.nextY = ny;
                // Queued or closed below: either way it is touched.
                ++touched;
                box.minX = std::min(box.minX, nx);
                box.maxX = std::max(box.maxX, nx);
                box.minY = std::min(box.minY, ny);
                box.maxY = std::max(box.maxY, ny);
                cost();
                const int32_t v =
                    num_TruncToInt(float(base) + std::fabs(float(line) + s.lineChange) + float(gRoute.stepCost));
                if (v > 0 && v < ROUTE_BUCKETS) {
                    if (nextCost == 0) {
                        ++queued;
                    } else if (int32_t(nextCost) > v) {
                        Unlink(g, buckets, back, next);
                    } else {
                        continue;
                    }
                    Push(g, buckets, back, next, v);
                    if (v < lowest) lowest = v;
                    g[next].word = (g[next].word & ~ROUTE_SEARCH_MASK) | uint32_t(v) | s.back << ROUTE_BACK_SHIFT;
                } else {
                    // Too dear (or a step cost gone wrong): closed for the rest of
                    // the search, and on the visited list so that it is opened
                    // again afterwards.
                    if (nextCost != 0) {
                        Unlink(g, buckets, back, next);
                        --queued;
                    }
                    Close(g, next);
                }
            }
        }
        gRoute.queued = queued;
        gRoute.lowest = lowest;
        gRoute.lastVisited = expanded;
        return found;
    }
};


// ---- routes remembered ----
// A search whose steps drew no random numbers (none priced a water cell)
// depends only on its ends, its step cost and the grid's walls and roads:
// asked again before any of those change, it finds the same route and
// expands the same cells.  Scouts, spies and caravans ask for the same few
// routes between locations and territory centres over and over, so such a
// search is kept and handed out again.  A search that drew numbers is never
// kept: asking again must draw again, and the numbers differ.
struct CacheKey {
    int32_t x0, y0, x1, y1;
    route_StepCost cost;
    bool operator==(const CacheKey& o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && cost == o.cost;
    }
};
struct CacheKeyHash {
    size_t operator()(const CacheKey& k) const {
        uint64_t h = uint64_t(uint32_t(k.x0)) | uint64_t(uint32_t(k.y0)) << 16 | uint64_t(uint32_t(k.x1)) << 32 |
                     uint64_t(uint32_t(k.y1)) << 48;
        h ^= uint64_t(reinterpret_cast<uintptr_t>(k.cost)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        return size_t(h * 0xBF58476D1CE4E5B9ull);
    }
};
struct CachedRoute {
    std::vector<route_point> points;  // empty: no route
    int32_t lastCost;
    int32_t lastVisited;
    Box read;  // every cell whose word the search read lies in it
};
// The grid the kept routes were found on, as far as it can be told apart
// without reading it: every change of walls or roads made here forgets the
// searches that read a changed cell, a heap image's grid resumed forgets
// them all, and this catches a grid from another kernel or another map.
struct CacheGrid {
    const void* kernel;
    const uint8_t* heights;
    int32_t width, height;
    bool operator==(const CacheGrid& o) const { return std::memcmp(this, &o, sizeof(CacheGrid)) == 0; }
};
constexpr size_t kCacheLimit = 8192;
std::unordered_map<CacheKey, CachedRoute, CacheKeyHash> gCache;
CacheGrid gCacheGrid{};

CacheGrid CurrentGrid() {
    CacheGrid c;
    std::memset(&c, 0, sizeof(c));
    c.kernel = gKernel;
    c.heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    c.width = gRoute.width;
    c.height = gRoute.height;
    return c;
}

bool Cacheable(route_StepCost cost) {
    return cost == route_ArmyStepCost || cost == route_CaravanStepCost || cost == route_RoadStepCost;
}

// A kept route as a new path, made as a search's read-back makes it.
route_path* PathOf(const CachedRoute& kept) {
    const int32_t count = int32_t(kept.points.size());
    route_path* path = NewPath(count);
    std::memcpy(path->points, kept.points.data(), size_t(count) * sizeof(route_point));
    return path;
}

}  // namespace

void route_ForgetRoutes() {
    gCache.clear();
    gCacheGrid = CacheGrid{};
}

void route_ForgetRoutesIn(int minX, int minY, int maxX, int maxY) {
    if (minX > maxX || minY > maxY) return;
    for (auto it = gCache.begin(); it != gCache.end();) {
        const Box& b = it->second.read;
        if (b.minX <= maxX && minX <= b.maxX && b.minY <= maxY && minY <= b.maxY) it = gCache.erase(it);
        else ++it;
    }
}

route_path* route_Find(int x0, int y0, int x1, int y1, route_StepCost cost) {
    if (!gRoute.grid || !gRoute.buckets) trace_Error("A route was asked for before the route grid was made");
    const int32_t w = gRoute.width, h = gRoute.height;
    // The step costs read the height map cell for cell with the grid.
    if (!gScreenLink.mapLayers[MAP_LAYER_HEIGHT] || gScreenLink.mapWidth != w || gScreenLink.mapHeight != h)
        trace_Error("The route grid is %d x %d cells and the map's heights %d x %d", w, h, gScreenLink.mapWidth,
                    gScreenLink.mapHeight);
    gRoute.lastCost = 0;
    gRoute.lastVisited = 0;
    if (x0 < 0 || y0 < 0 || x1 < 0 || y1 < 0 || x0 >= w || x1 >= w || y0 >= h || y1 >= h) return nullptr;
    const bool cacheable = Cacheable(cost);
    const CacheKey key{x0, y0, x1, y1, cost};
    if (cacheable) {
        const CacheGrid grid = CurrentGrid();
        if (!(grid == gCacheGrid)) {
            gCache.clear();
            gCacheGrid = grid;
        }
        if (const auto it = gCache.find(key); it != gCache.end()) {
            gRoute.lastCost = it->second.lastCost;
            gRoute.lastVisited = it->second.lastVisited;
            return it->second.points.empty() ? nullptr : PathOf(it->second);
        }
    }
    const uint32_t drawsBefore = crand_State();
    route_cell* g = gRoute.grid;
    uint32_t* buckets = gRoute.buckets;
    const uint32_t start = uint32_t(y0 * w + x0), goal = uint32_t(y1 * w + x1);

    g[start].word = (g[start].word & ~ROUTE_SEARCH_MASK) | 1u;
    g[start].link = 0;
    buckets[0] = start + 1;
    gRoute.queued = 1;
    gRoute.lowest = 0;
    gRoute.visited = 0;
    gRoute.clanRecord = clan_Get(gRoute.clan);
    gRoute.heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];

    // The line value of a cell is 16 times its signed distance from the line
    // through start and goal.  A route to its own start has no line.
    const int32_t dx = x1 - x0, dy = y1 - y0;
    float a = 0.0f, b = 0.0f;
    if (dx || dy) {
        const float length = std::sqrt(float(dx * dx + dy * dy));
        const float k = 1.0f / (length * 0.0625f);
        a = float(dx) * k;
        b = float(dy) * k;
    }
    const float origin = float(y0) * a - float(x0) * b;

    const size_t cells = size_t(w) * size_t(h);
    if (gBackLinks.size() != cells) gBackLinks.assign(cells, 0);
    gBackLinks[start] = 0;
    Search search{g, buckets, gBackLinks.data(), w, goal, a, b, origin};
    search.box = Box{x0, x0, y0, y0};
    bool found;
    // The known step costs are built into the search; any other is called.
    if (cost == route_ArmyStepCost) found = search.Run([] { routeCost::Army(); });
    else if (cost == route_CaravanStepCost) found = search.Run([] { routeCost::Caravan(); });
    else if (cost == route_RoadStepCost) found = search.Run([] { routeCost::Road(); });
    else if (cost == route_RoughStepCost) found = search.Run([] { routeCost::Rough(); });
    else found = search.Run(cost);

    route_path* path = found ? ReadBack(start, goal) : nullptr;
    Clean(search.box, search.touched);
    // The read-back may have compacted the heap, which moves blocks but
    // changes no wall or road: the grid is the one the search ran on.
    if (cacheable && crand_State() == drawsBefore) {
        if (gCache.size() >= kCacheLimit) gCache.clear();
        CachedRoute kept{{}, gRoute.lastCost, gRoute.lastVisited, search.box};
        if (path) kept.points.assign(path->points, path->points + path->count);
        gCache.emplace(key, std::move(kept));
    }
    return path;
}
