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

// The queue's entries: a cell and the entry queued before it at the same
// cost (index + 1, 0 for none); a bucket head holds its newest entry's index
// + 1.  A cell whose cost falls is queued again at the new cost and its old
// entry stays behind, to be passed over when its bucket is reached: a cell's
// cost only ever falls, so the one entry whose bucket is its cost is the
// live one.  The cells of a bucket still come out newest first, as a bucket
// that unlinked its moved cells would give them, and no search writes a
// cell's second word or a back link beside it.  The entries live outside the
// heap and are valid only during a search.
struct Entry {
    uint32_t cell;
    uint32_t next;
};
std::vector<Entry> gEntries;  // grown by doubling; the first gEntryCount in use
size_t gEntryCount = 0;
// Cells closed as too dear without ever being queued: with the queued ones,
// every cell a search touched.
std::vector<uint32_t> gClosedOnly;

// Every cell this search touched loses its cost and back direction, and the
// buckets it used are emptied: the next search starts from a clean grid.
// The touched cells all lie in the box given; between searches every cost
// bit is clear, so sweeping the box row by row clears the same cells as
// walking the entries would, without waiting on memory at every cell.  A box
// much larger than the cells touched is left to the walk.
struct Box {
    int32_t minX, maxX, minY, maxY;
};

void Clean(const Box& box, int32_t highest) {
    route_cell* g = gRoute.grid;
    const int32_t w = gRoute.width;
    const int64_t touched = int64_t(gEntryCount + gClosedOnly.size());
    const int64_t area = int64_t(box.maxX - box.minX + 1) * int64_t(box.maxY - box.minY + 1);
    if (area <= 8 * touched + 4096) {
        for (int32_t y = box.minY; y <= box.maxY; ++y) {
            route_cell* row = g + int64_t(y) * w;
            for (int32_t x = box.minX; x <= box.maxX; ++x) row[x].word &= ~ROUTE_SEARCH_MASK;
        }
    } else {
        for (size_t i = 0; i < gEntryCount; ++i) g[gEntries[i].cell].word &= ~ROUTE_SEARCH_MASK;
        for (const uint32_t cell : gClosedOnly) g[cell].word &= ~ROUTE_SEARCH_MASK;
    }
    // No bucket below the lowest holds an entry, and none above the dearest
    // cost queued.
    if (highest >= gRoute.lowest)
        std::fill(gRoute.buckets + gRoute.lowest, gRoute.buckets + highest + 1, 0u);
    gEntryCount = 0;
    gClosedOnly.clear();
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

// How a search prices its steps: the three step costs the game uses are
// built in, reading the two cells' words and heights the search already
// holds; any other callback is called through gRoute as the header says.
enum class Pricing { Army, Caravan, Road, Called };

// One search: Run expands cells from the start until the goal is closed
// (true) or the queue runs out.  Everything the loop changes is held in its
// own locals and goes back to the search (and the queue's count and lowest
// bucket to gRoute) when it ends: the grid's words are written through
// plain pointers, which the compiler must otherwise assume may overwrite
// any field it holds.
struct Search {
    route_cell* grid;
    uint32_t* bucketHeads;
    const uint8_t* heightMap;
    int32_t width;
    uint32_t startCell;
    uint32_t goalCell;
    float lineA, lineB, lineOrigin;
    int32_t lowestBucket = 0;
    int32_t highestBucket = 0;
    Box box{};

    template <Pricing P, class Cost>
    bool Run(Cost cost) {
        route_cell* const g = grid;
        uint32_t* const buckets = bucketHeads;
        const uint8_t* const heights = heightMap;
        const int32_t w = width;
        const uint32_t uw = uint32_t(w), goal = goalCell, start = startCell;
        const float a = lineA, b = lineB, origin = lineOrigin;
        // Row of a cell without a division: (cell x rowMagic) >> 32 is the
        // row or one more, for any cell index below 2^32.
        const uint64_t rowMagic = ((uint64_t(1) << 32) + uw - 1) / uw;
        Entry* entries = gEntries.data();
        uint32_t count = 0, capacity = uint32_t(gEntries.size());
        int32_t queued = 1, lowest = 0, highest = 0, expanded = 0;
        int32_t minX = box.minX, maxX = box.maxX, minY = box.minY, maxY = box.maxY;
        bool found = false;

        auto push = [&](uint32_t cell, int32_t v) __attribute__((always_inline)) {
            if (count == capacity) {
                gEntries.resize(std::max<size_t>(size_t(capacity) * 2, 4096));
                entries = gEntries.data();
                capacity = uint32_t(gEntries.size());
            }
            entries[count] = Entry{cell, buckets[v]};
            buckets[v] = ++count;
            if (v < lowest) lowest = v;
            if (v > highest) highest = v;
        };

        // The next live cell of the lowest bucket that holds one.  The start
        // is queued in bucket 0 at cost 1 and is the only cell bucket 0 ever
        // holds.
        auto pop = [&]() __attribute__((always_inline)) {
            for (;;) {
                while (!buckets[lowest]) ++lowest;
                const Entry e = entries[buckets[lowest] - 1];
                buckets[lowest] = e.next;
                // The cell after this one waits on two loads: start them now.
                if (e.next) __builtin_prefetch(&g[entries[e.next - 1].cell]);
                if (lowest == 0 || (g[e.cell].word & ROUTE_COST_MASK) == uint32_t(lowest)) return e.cell;
            }
        };

        auto price = [&](uint32_t cell, uint32_t word, uint32_t next, uint32_t nextWord)
                         __attribute__((always_inline)) -> int32_t {
            if constexpr (P == Pricing::Army) {
                const int32_t hn = heights[next];
                if (hn == 0) return routeCost::Water();
                const int32_t d = hn - heights[cell];
                int32_t c = d > 0 ? 3 * d : d < 0 ? 2 - d : 2;
                if (word & ROUTE_ROAD) c = (nextWord & ROUTE_ROAD) ? c >> 1 : c + 64;
                return c + 1;
            } else if constexpr (P == Pricing::Caravan) {
                const int32_t hn = heights[next];
                if (hn == 0) return routeCost::Water();
                return routeCost::Slope(hn - heights[cell]) + 1;
            } else if constexpr (P == Pricing::Road) {
                const int32_t c = routeCost::Slope(int32_t(heights[next]) - heights[cell]);
                if (!(word & ROUTE_ROAD)) return c + 1;
                return (nextWord & ROUTE_ROAD) ? (c >> 1) + 1 : c + 65;
            } else {
                (void)word;
                (void)nextWord;
                gRoute.cell = cell;
                gRoute.next = next;
                gRoute.nextX = int32_t(next % uw);
                gRoute.nextY = int32_t(next / uw);
                cost();
                return gRoute.stepCost;
            }
        };

        // The neighbour `next` of the cell being expanded, priced and queued,
        // queued again at a lower cost or closed as too dear.
        auto reach = [&](uint32_t cell, uint32_t word, uint32_t next, int32_t base, float line, uint32_t backDir)
                         __attribute__((always_inline)) {
            const uint32_t nextWord = g[next].word;
            const uint32_t nextCost = nextWord & ROUTE_COST_MASK;
            if (nextCost == ROUTE_CLOSED) return;
            const int32_t step = price(cell, word, next, nextWord);
            // The built-in costs keep every value far inside an int's range,
            // where the plain truncation is the checked one; a called cost
            // may not.
            const float sum = float(base) + std::fabs(line) + float(step);
            const int32_t v = P == Pricing::Called ? num_TruncToInt(sum) : int32_t(sum);
            if (v > 0 && v < ROUTE_BUCKETS) {
                if (nextCost == 0) ++queued;
                else if (int32_t(nextCost) <= v) return;
                push(next, v);
                // A called cost may have written the grid: the word is read
                // again.
                const uint32_t now = P == Pricing::Called ? g[next].word : nextWord;
                g[next].word = (now & ~ROUTE_SEARCH_MASK) | uint32_t(v) | backDir << ROUTE_BACK_SHIFT;
            } else {
                // Too dear (or a step cost gone wrong): closed for the rest of
                // the search, and opened again afterwards.
                if (nextCost != 0) --queued;
                else gClosedOnly.push_back(next);
                g[next].word |= ROUTE_CLOSED;
            }
        };

        push(start, 0);
        while (queued > 0) {
            --queued;
            const uint32_t cell = pop();
            const uint32_t word = g[cell].word;
            const int32_t c = int32_t(word & ROUTE_COST_MASK);
            g[cell].word = word | ROUTE_CLOSED;
            ++expanded;
            if (cell == goal) {
                gRoute.lastCost = c;
                found = true;
                break;
            }
            int32_t row = int32_t((uint64_t(cell) * rowMagic) >> 32);
            if (int64_t(row) * w > int64_t(cell)) --row;
            const int32_t col = int32_t(cell) - row * w;
            minX = std::min(minX, col);
            maxX = std::max(maxX, col);
            minY = std::min(minY, row);
            maxY = std::max(maxY, row);
            const int32_t line = int32_t(float(row) * a - float(col) * b - origin);
            const int32_t base = c - std::abs(line);
            if constexpr (P == Pricing::Called) {
                gRoute.cellX = col;
                gRoute.cellY = row;
            }
            const float l = float(line);
            if (!(word & ROUTE_WALL_UP)) reach(cell, word, cell - uw, base, l - a, ROUTE_BACK_DOWN);
            if (!(word & ROUTE_WALL_DOWN)) reach(cell, word, cell + uw, base, l + a, ROUTE_BACK_UP);
            if (!(word & ROUTE_WALL_RIGHT)) reach(cell, word, cell + 1, base, l - b, ROUTE_BACK_LEFT);
            if (!(word & ROUTE_WALL_LEFT)) reach(cell, word, cell - 1, base, l + b, ROUTE_BACK_RIGHT);
        }
        gEntryCount = count;
        lowestBucket = lowest;
        highestBucket = highest;
        gRoute.queued = queued;
        gRoute.lowest = lowest;
        gRoute.lastVisited = expanded;
        // Every cell touched is an expanded one or beside one.
        box.minX = std::max(minX - 1, 0);
        box.minY = std::max(minY - 1, 0);
        box.maxX = std::min(maxX + 1, w - 1);
        box.maxY = std::min(maxY + 1, gRoute.height - 1);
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

    gEntryCount = 0;
    gClosedOnly.clear();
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

    Search search{g, buckets, gRoute.heights, w, start, goal, a, b, origin};
    search.box = Box{x0, x0, y0, y0};
    // The start costs 1 and waits in bucket 0.
    g[start].word = (g[start].word & ~ROUTE_SEARCH_MASK) | 1u;
    bool found;
    // The known step costs are built into the search; any other is called.
    const auto none = [] {};
    if (cost == route_ArmyStepCost) found = search.Run<Pricing::Army>(none);
    else if (cost == route_CaravanStepCost) found = search.Run<Pricing::Caravan>(none);
    else if (cost == route_RoadStepCost) found = search.Run<Pricing::Road>(none);
    else if (cost == route_RoughStepCost) found = search.Run<Pricing::Called>([] { routeCost::Rough(); });
    else found = search.Run<Pricing::Called>(cost);

    route_path* path = found ? ReadBack(start, goal) : nullptr;
    Clean(search.box, search.highestBucket);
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
