// route_find.cpp -- the search: best first over four neighbours, with a
// bucket per whole cost and a penalty for straying from the straight line.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// The four neighbours of a cell are priced together where the processor has
// SSE2 (every x86-64); elsewhere each goes the one-by-one way, with the same
// results.
#if defined(__SSE2__) && !defined(GLEN_ROUTE_NO_SIMD)
#define GLEN_ROUTE_SIMD 1
#include <emmintrin.h>
#else
#define GLEN_ROUTE_SIMD 0
#endif

#include "kernel/crand.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/route.h"
#include "strategy/sim/route_step_costs.h"
#include "strategy/sim/screen_link.h"

namespace {

// The search's scratch grows without zeroing what it adds: every word is
// written before it is read, and a first search of a campaign, sized to
// its map up front, then touches only the pages it uses, once each, rather
// than zeroing and copying each doubling of its queue.
template <class T>
struct Uninitialised : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = Uninitialised<U>;
    };
    Uninitialised() = default;
    template <class U>
    Uninitialised(const Uninitialised<U>&) {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T>
using Scratch = std::vector<T, Uninitialised<T>>;

// ---- the search's copy of the grid ----
// The search reads everything it needs from one word a cell of its own,
// outside the kernel heap: the grid's walls and road bit where the grid has
// them, the cell's height in the bits the grid keeps for water and its
// search, and the search's own cost and back direction in the low bits.  A
// cell and its four neighbours are then five words of one array instead of
// two words of the grid and five bytes of the height map, and the search
// never writes the heap.  The copy has an empty row above the map and one
// below it, so that the neighbours of every cell lie inside it (the map's
// edge walls keep a search from stepping into them).  The grid in the heap
// stays what the game keeps and saves; the copy follows it: every change of
// walls or roads made here refreshes the cells it changed, route_ForgetRoutes
// has it made again, and a grid of another size, another kernel or another
// height map (a heap image loaded or moved) is seen before a search.
constexpr uint32_t kCostBits = 0x1FFFFu;  // costs are below 65536; all set: closed
constexpr uint32_t kClosed = kCostBits;
constexpr int kBackShift = 17;
constexpr uint32_t kSearchBits = 0x7FFFFu;  // cost and back direction
constexpr int kHeightShift = 19;
constexpr uint32_t kGridBits = ROUTE_WALLS | ROUTE_ROAD;  // taken from the grid as they stand
static_assert(kHeightShift + 8 <= 27 && (kGridBits & (kSearchBits | 255u << kHeightShift)) == 0);

struct CopyStamp {
    const void* kernel;
    const uint8_t* heights;
    int32_t width, height;
    bool operator==(const CopyStamp& o) const {
        return kernel == o.kernel && heights == o.heights && width == o.width && height == o.height;
    }
};
std::vector<uint32_t> gCopy;
CopyStamp gCopyStamp{};
bool gCopyValid = false;
// Every word's search bits are clear between searches; a search cut short
// (a fatal error in a step cost) leaves this set and the copy is made anew.
bool gCopyDirty = false;

CopyStamp CurrentStamp() {
    return CopyStamp{gKernel, gScreenLink.mapLayers[MAP_LAYER_HEIGHT], gRoute.width, gRoute.height};
}

// The copy's rows are a power of two words and one cache line apart, at
// least the map's width: rows a power of two words apart would put a
// column's cells of every row in the same few sets of the processor's
// caches, and the cells above and below a search's frontier would push each
// other out.  The words past the map's width are never reached (the edge
// walls stand before them).
uint32_t gCopyStride = 0;

uint32_t CopyStride(int32_t width) {
    int32_t shift = 0;
    while ((int64_t(1) << shift) < int64_t(width)) ++shift;
    return (uint32_t(1) << shift) + 16u;
}

// The copy's index of map cell (x, y).
uint32_t CopyIndex(int32_t x, int32_t y) { return uint32_t(y + 1) * gCopyStride + uint32_t(x); }

uint32_t CopyWord(int32_t x, int32_t y) {
    const size_t i = size_t(y) * size_t(gRoute.width) + size_t(x);
    return (gRoute.grid[i].word & kGridBits) | uint32_t(gScreenLink.mapLayers[MAP_LAYER_HEIGHT][i]) << kHeightShift;
}

void MakeCopy() {
    const int32_t w = gRoute.width, h = gRoute.height;
    // A queue entry carries its cell's row in the word's search bits.
    if (int64_t(h) + 2 > int64_t(kSearchBits)) trace_Error("The route grid's %d rows are too many to search", h);
    gCopyStride = CopyStride(w);
    gCopy.assign(size_t(h + 2) * gCopyStride, 0u);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) gCopy[CopyIndex(x, y)] = CopyWord(x, y);
    gCopyStamp = CurrentStamp();
    gCopyValid = true;
    gCopyDirty = false;
}

// The copy as the grid is now, before a search.
void SyncCopy() {
    if (!gCopyValid || gCopyDirty || !(gCopyStamp == CurrentStamp())) MakeCopy();
}

// ---- the queue ----
// The queue's entries: a copy index and the entry queued before it at the
// same cost (0 for none); a bucket head holds its newest entry's index.
// Entry 0 is no entry (its cell is the start, so that reading ahead of the
// last entry of a bucket reads a cell).  A cell whose cost falls is queued
// again at the new cost and its old entry stays behind, to be passed over
// when its bucket is reached: a cell's cost only ever falls, so the one
// entry whose bucket is its cost is the live one.  The cells of a bucket
// come out newest first, as a list whose new entries go in at its head
// gives them.
struct Entry {
    uint32_t cell;
    uint32_t next;
    // The cell's line value and its word's walls, road and height, as they
    // were when it was queued, with the cell's row in the copy in the search
    // bits: the expansion that takes it out need not wait for them, nor for
    // its word (which it reads only to tell whether the entry is the cell's
    // live one), nor divide its index by the rows' stride.
    int32_t line;
    uint32_t word;
};
Scratch<Entry> gEntries;  // the first gEntryCount + 1 in use
size_t gEntryCount = 0;
std::vector<uint32_t> gBuckets;  // ROUTE_BUCKETS heads
// Cells closed as too dear without ever being queued: with the queued ones,
// every cell a search touched.
Scratch<uint32_t> gClosedOnly;
size_t gClosedOnlyCount = 0;

struct Box {
    int32_t minX, maxX, minY, maxY;
};

// A cell's line value is row x a - column x b - origin: the search takes
// the two products from tables made for it, the same products without a
// conversion and a multiplication each on every expansion.
// Both tables have a place more at each end, for the rows and columns just
// off the map: the rows are the copy's (the map's row + 1), the columns
// one on (the map's column + 1).
std::vector<float> gLineRows, gLineCols;

// Every cell this search touched loses its search bits, and the buckets it
// used are emptied: the next search starts clean.  The touched cells all
// lie in the box given; sweeping the box row by row clears the same cells
// as walking the entries would, without waiting on memory at every cell.  A
// box much larger than the cells touched is left to the walk.
void Clean(const Box& box, int32_t lowest, int32_t highest) {
    uint32_t* copy = gCopy.data();
    const int64_t touched = int64_t(gEntryCount + gClosedOnlyCount);
    const int64_t area = int64_t(box.maxX - box.minX + 1) * int64_t(box.maxY - box.minY + 1);
    if (area <= 8 * touched + 4096) {
        for (int32_t y = box.minY; y <= box.maxY; ++y) {
            uint32_t* row = copy + CopyIndex(box.minX, y);
            for (int32_t x = 0; x <= box.maxX - box.minX; ++x) row[x] &= ~kSearchBits;
        }
    } else {
        for (size_t i = 1; i <= gEntryCount; ++i) copy[gEntries[i].cell] &= ~kSearchBits;
        for (size_t i = 0; i < gClosedOnlyCount; ++i) copy[gClosedOnly[i]] &= ~kSearchBits;
    }
    // No bucket below the lowest holds an entry, and none above the dearest
    // cost queued.
    if (highest >= lowest) std::fill(gBuckets.begin() + lowest, gBuckets.begin() + highest + 1, 0u);
    gEntryCount = 0;
    gClosedOnlyCount = 0;
    gCopyDirty = false;
    gRoute.visited = 0;
    gRoute.queued = 0;
    gRoute.lowest = 0;
}

#ifndef NDEBUG
// The cells a search read agree with the grid: a grid word changed behind
// the finder's back (without route_ForgetRoutes) shows here, in the builds
// the tests run, rather than as a route the grid does not give.
void CheckCopy(const Box& box) {
    const int64_t area = int64_t(box.maxX - box.minX + 1) * int64_t(box.maxY - box.minY + 1);
    if (area > 8 * int64_t(gEntryCount + gClosedOnlyCount) + 4096) return;
    for (int32_t y = box.minY; y <= box.maxY; ++y)
        for (int32_t x = box.minX; x <= box.maxX; ++x)
            if ((gCopy[CopyIndex(x, y)] & ~kSearchBits) != CopyWord(x, y))
                trace_Error("The route finder's copy of cell (%d, %d) differs from the grid", x, y);
}
#endif

// The copy and the queue, ready and clean for a search.
void Prepare() {
    const bool cutShort = gCopyDirty;
    SyncCopy();
    if (gBuckets.size() != size_t(ROUTE_BUCKETS) || cutShort) gBuckets.assign(ROUTE_BUCKETS, 0u);
    // Room for a search over the whole map, untouched until used.
    const size_t cells = size_t(gRoute.width) * size_t(gRoute.height) + 4096;
    if (gEntries.size() < cells) gEntries.resize(cells);
    if (gClosedOnly.size() < 4096) gClosedOnly.resize(4096);
    gEntryCount = 0;
    gClosedOnlyCount = 0;
    gCopyDirty = true;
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

// The route from the start to the goal, read back through the back
// directions the search left in the copy.
route_path* ReadBack(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    auto back = [](int32_t& x, int32_t& y) {
        switch ((gCopy[CopyIndex(x, y)] >> kBackShift) & 3u) {
        case ROUTE_BACK_UP: --y; break;
        case ROUTE_BACK_DOWN: ++y; break;
        case ROUTE_BACK_RIGHT: ++x; break;
        default: --x; break;
        }
    };
    int32_t count = 1;
    for (int32_t x = x1, y = y1; x != x0 || y != y0; back(x, y)) ++count;
    route_path* path = NewPath(count);
    route_point* points = path->points;
    int32_t x = x1, y = y1;
    for (int32_t n = count - 1; n >= 0; --n) {
        points[n] = route_point{num_Narrow<int16_t>(x), num_Narrow<int16_t>(y)};
        if (n) back(x, y);
    }
    return path;
}

// How a search prices its steps: the three step costs the game uses are
// built in, reading the heights and road bits the copy holds; any other
// callback is called through gRoute as the header says.
enum class Pricing { Army, Caravan, Road, Called };

// A search's state between two expansions: the queue, the touched cells'
// search bits and the loop's counters.  Every expansion before a search's
// first water step draws nothing, so up to there a search depends only on
// its ends, its step cost and the grid, as a kept route does; a search
// asked again resumes from the state it had there and expands only the
// rest, drawing the same numbers in the same order.
struct Prefix {
    std::vector<Entry> entries;     // entries 0 .. count
    std::vector<uint32_t> closed;   // the cells closed without being queued
    std::vector<uint32_t> bits;     // search bits: entries' cells, then the closed
    std::vector<uint32_t> buckets;  // heads from lowest to highest
    uint32_t count = 0;
    int32_t queued = 0, lowest = 0, highest = 0, expanded = 0;
    Box box{};
};

// One search: Run expands cells from the start until the goal is closed
// (true) or the queue runs out.  Everything the loop changes is held in its
// own locals and goes back to the search (and the queue's count and lowest
// bucket to gRoute) when it ends.
struct Search {
    int32_t width;
    uint32_t startCell;  // copy indexes
    uint32_t goalCell;
    int32_t startColumn, startCopyRow;
    float lineA, lineB, lineOrigin;
    int32_t lowestBucket = 0;
    int32_t highestBucket = 0;
    Box box{};
    // The expansion during which the search first drew (0: it never did).
    int32_t firstDraw = 0;
    // Where to resume from, or where to save the state (before expansion
    // saveAt + 1): one or the other.
    const Prefix* resume = nullptr;
    Prefix* save = nullptr;
    int32_t saveAt = -1;

    template <Pricing P, class Cost>
    bool Run(Cost cost) {
        uint32_t* const st = gCopy.data();
        uint32_t* const buckets = gBuckets.data();
        const int32_t w = width;
        const uint32_t uw = uint32_t(w), goal = goalCell, start = startCell;
        const uint32_t stride = gCopyStride;
        const float a = lineA, b = lineB, origin = lineOrigin;
        // By the copy's row, and by the map's column.
        const float* const rowA = gLineRows.data();
        const float* const colB = gLineCols.data() + 1;
        // is its row or one more, for any index below 2^32.
        Entry* entries = gEntries.data();
        uint32_t count = 0, capacity = uint32_t(gEntries.size());
        uint32_t* closedOnly = gClosedOnly.data();
        uint32_t closedCount = 0, closedCapacity = uint32_t(gClosedOnly.size());
        int32_t queued = 1, lowest = 0, highest = 0, expanded = 0;
        int32_t minX = box.minX, maxX = box.maxX, minY = box.minY, maxY = box.maxY;
        bool found = false;
        // The built-in costs draw their water steps' numbers from a copy of
        // the C library generator's state, in the order the callbacks would
        // draw them, and give the generator its state back at the end.
        uint32_t draws = P == Pricing::Called ? 0u : crand_State();
        // A draw the four-at-once pricing makes and then throws away (its
        // cell goes the one-by-one way) is drawn again in the same
        // expansion, so counting it marks no expansion too late.
        int32_t drawn_ = 0;
        auto water = [&drawn_](uint32_t& state) __attribute__((always_inline)) -> int32_t {
            ++drawn_;
            return routeCost::WaterOf(crand_NextOf(&state));
        };

        // A cell's line value: row x a - column x b - origin.
        auto lineOf = [&](int32_t copyRow, int32_t column) __attribute__((always_inline)) -> int32_t {
            return int32_t(rowA[copyRow] - colB[column] - origin);
        };
        auto push = [&](uint32_t cell, int32_t v, int32_t line, uint32_t word, uint32_t copyRow)
                        __attribute__((always_inline)) {
            entries[++count] = Entry{cell, buckets[v], line, (word & ~kSearchBits) | copyRow};
            buckets[v] = count;
            // A branch, not a conditional move: as a move, taking the next
            // cell out would wait on every neighbour's price before it could
            // so much as read a bucket, and a push below the lowest bucket
            // (a step towards the line) is the rare case.  The empty asm
            // keeps the compiler from making it a move again.
            if (__builtin_expect(v < lowest, 0)) {
                lowest = v;
                asm volatile("" : "+r"(lowest));
            }
            if (v > highest) highest = v;
        };

        // A step's cost as the step cost prices it: the map cells' heights
        // and road bits, or the callback's answer.
        // The grid's index of the cell being expanded, for the callbacks.
        uint32_t gridCell = 0;
        auto price = [&](uint32_t word, int32_t nextColumn, int32_t nextCopyRow, uint32_t nextWord)
                         __attribute__((always_inline)) -> int32_t {
            if constexpr (P == Pricing::Called) {
                (void)word;
                (void)nextWord;
                // The callbacks know the grid's indexes: the copy has a row
                // above the map's and its rows are wider.
                gRoute.nextX = nextColumn;
                gRoute.nextY = nextCopyRow - 1;
                gRoute.cell = gridCell;
                gRoute.next = uint32_t(gRoute.nextY) * uw + uint32_t(gRoute.nextX);
                cost();
                return gRoute.stepCost;
            } else {
                (void)gridCell;
                (void)nextColumn;
                (void)nextCopyRow;
                const int32_t hn = int32_t((nextWord >> kHeightShift) & 255u);
                const int32_t d = hn - int32_t((word >> kHeightShift) & 255u);
                if constexpr (P == Pricing::Army) {
                    if (hn == 0) return water(draws);
                    int32_t c = d > 0 ? 3 * d : d < 0 ? 2 - d : 2;
                    if (word & ROUTE_ROAD) c = (nextWord & ROUTE_ROAD) ? c >> 1 : c + 64;
                    return c + 1;
                } else if constexpr (P == Pricing::Caravan) {
                    if (hn == 0) return water(draws);
                    return routeCost::Slope(d) + 1;
                } else {
                    const int32_t c = routeCost::Slope(d);
                    if (!(word & ROUTE_ROAD)) return c + 1;
                    return (nextWord & ROUTE_ROAD) ? (c >> 1) + 1 : c + 65;
                }
            }
        };

        // The neighbour `next` of the cell being expanded, priced and queued,
        // queued again at a lower cost or closed as too dear.
        auto reach = [&](uint32_t word, uint32_t next, int32_t nextColumn, int32_t nextCopyRow, float base,
                         float line, uint32_t backDir) __attribute__((always_inline)) {
            const uint32_t nextWord = st[next];
            const uint32_t nextCost = nextWord & kCostBits;
            if (nextCost == kClosed) return;
            const int32_t step = price(word, nextColumn, nextCopyRow, nextWord);
            // The built-in costs keep every value far inside an int's range,
            // where the plain truncation is the checked one; a called cost
            // may not.
            const float sum = base + std::fabs(line) + float(step);
            const int32_t v = P == Pricing::Called ? num_TruncToInt(sum) : int32_t(sum);
            if (v > 0 && v < ROUTE_BUCKETS) {
                if (nextCost == 0) ++queued;
                else if (int32_t(nextCost) <= v) return;
                push(next, v, lineOf(nextCopyRow, nextColumn), nextWord, uint32_t(nextCopyRow));
                st[next] = (nextWord & ~kSearchBits) | uint32_t(v) | backDir << kBackShift;
            } else {
                // Too dear (or a step cost gone wrong): closed for the rest of
                // the search, and opened again afterwards.
                if (nextCost != 0) --queued;
                else closedOnly[closedCount++] = next;
                st[next] = nextWord | kClosed;
            }
        };

#if GLEN_ROUTE_SIMD
        // The four neighbours together, for the built-in costs: up, down,
        // right and left in the lanes of one vector.
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi32(1), two = _mm_set1_epi32(2);
        const __m128i minusOne = _mm_set1_epi32(-1), costBits = _mm_set1_epi32(int32_t(kCostBits));
        const __m128i heightMask = _mm_set1_epi32(255), bucketCount = _mm_set1_epi32(ROUTE_BUCKETS);
        const __m128i searchBits = _mm_set1_epi32(int32_t(kSearchBits));
        const __m128i roadBit = _mm_set1_epi32(int32_t(ROUTE_ROAD)), offRoad = _mm_set1_epi32(64);
        const __m128i wallBits = _mm_set_epi32(int32_t(ROUTE_WALL_LEFT), int32_t(ROUTE_WALL_RIGHT),
                                               int32_t(ROUTE_WALL_DOWN), int32_t(ROUTE_WALL_UP));
        const __m128i backBits =
            _mm_set_epi32(int32_t(ROUTE_BACK_RIGHT << kBackShift), int32_t(ROUTE_BACK_LEFT << kBackShift),
                          int32_t(ROUTE_BACK_UP << kBackShift), int32_t(ROUTE_BACK_DOWN << kBackShift));
        const __m128 lineSteps = _mm_set_ps(b, -b, a, -a);
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        static constexpr int32_t kFreshCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

#endif
        if (resume) {
            const Prefix& r = *resume;
            if (r.count + 5 > capacity) {
                gEntries.resize(size_t(r.count) + 4096);
                entries = gEntries.data();
                capacity = uint32_t(gEntries.size());
            }
            if (r.closed.size() + 4 > closedCapacity) {
                gClosedOnly.resize(r.closed.size() + 4096);
                closedOnly = gClosedOnly.data();
                closedCapacity = uint32_t(gClosedOnly.size());
            }
            std::copy(r.entries.begin(), r.entries.end(), entries);
            std::copy(r.closed.begin(), r.closed.end(), closedOnly);
            size_t k = 0;
            for (uint32_t i = 0; i <= r.count; ++i, ++k) {
                uint32_t& word = st[entries[i].cell];
                word = (word & ~kSearchBits) | r.bits[k];
            }
            for (uint32_t c : r.closed) st[c] = (st[c] & ~kSearchBits) | r.bits[k++];
            std::copy(r.buckets.begin(), r.buckets.end(), buckets + r.lowest);
            count = r.count;
            closedCount = uint32_t(r.closed.size());
            queued = r.queued;
            lowest = r.lowest;
            highest = r.highest;
            expanded = r.expanded;
            minX = r.box.minX;
            maxX = r.box.maxX;
            minY = r.box.minY;
            maxY = r.box.maxY;
        } else {
            entries[0] = Entry{start, 0, 0, 0};
            push(start, 0, lineOf(startCopyRow, startColumn), st[start], uint32_t(startCopyRow));
        }
        while (queued > 0) {
            if (drawn_ && !firstDraw) firstDraw = expanded;
            if (expanded == saveAt && save && !drawn_) {
                Prefix& r = *save;
                r.entries.assign(entries, entries + count + 1);
                r.closed.assign(closedOnly, closedOnly + closedCount);
                r.bits.clear();
                r.bits.reserve(size_t(count) + 1 + closedCount);
                for (uint32_t i = 0; i <= count; ++i) r.bits.push_back(st[entries[i].cell] & kSearchBits);
                for (uint32_t i = 0; i < closedCount; ++i) r.bits.push_back(st[closedOnly[i]] & kSearchBits);
                r.buckets.assign(buckets + lowest, buckets + highest + 1);
                r.count = count;
                r.queued = queued;
                r.lowest = lowest;
                r.highest = highest;
                r.expanded = expanded;
                r.box = Box{minX, maxX, minY, maxY};
            }
            --queued;
            // The next live cell of the lowest bucket that holds one.  The
            // start is queued in bucket 0 at cost 1 and is the only cell
            // bucket 0 ever holds.
            uint32_t cell, word, copyRow;
            int32_t line;
            for (;;) {
                while (!buckets[lowest]) ++lowest;
                const Entry e = entries[buckets[lowest]];
                buckets[lowest] = e.next;
                // The cell after this one, and the rows round it, wait on
                // memory: start them now.
                const uint32_t after = entries[e.next].cell;
                __builtin_prefetch(&st[after]);
                __builtin_prefetch(&st[after - stride]);
                __builtin_prefetch(&st[after + stride]);
                if (lowest == 0 || (st[e.cell] & kCostBits) == uint32_t(lowest)) {
                    cell = e.cell;
                    line = e.line;
                    word = e.word;
                    copyRow = e.word & kSearchBits;
                    break;
                }
            }
            // A live entry's cost is its bucket's, but for the start's.
            const int32_t c = lowest ? lowest : 1;
            st[cell] |= kClosed;
            ++expanded;
            if (cell == goal) {
                gRoute.lastCost = c;
                found = true;
                break;
            }
            // Room for the four entries and closed cells one expansion adds.
            if (count + 5 > capacity) {
                gEntries.resize(size_t(capacity) * 2);
                entries = gEntries.data();
                capacity = uint32_t(gEntries.size());
            }
            if (closedCount + 4 > closedCapacity) {
                gClosedOnly.resize(size_t(closedCapacity) * 2);
                closedOnly = gClosedOnly.data();
                closedCapacity = uint32_t(gClosedOnly.size());
            }
            const int32_t col = int32_t(cell - copyRow * stride), row = int32_t(copyRow) - 1;
            minX = std::min(minX, col);
            maxX = std::max(maxX, col);
            minY = std::min(minY, row);
            maxY = std::max(maxY, row);
            const float base = float(c - std::abs(line));
            const float l = float(line);
            const uint32_t up = cell - stride, down = cell + stride, right = cell + 1, left = cell - 1;
            if constexpr (P == Pricing::Called) {
                gRoute.cellX = col;
                gRoute.cellY = row;
                gridCell = uint32_t(row) * uw + uint32_t(col);
            }
#if GLEN_ROUTE_SIMD
            else {
                const __m128i next = _mm_unpacklo_epi64(
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(st[up])), _mm_cvtsi32_si128(int32_t(st[down]))),
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(st[right])), _mm_cvtsi32_si128(int32_t(st[left]))));
                const __m128i nextCost = _mm_and_si128(next, costBits);
                const __m128i noWall = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(int32_t(word)), wallBits), zero);
                const __m128i open = _mm_andnot_si128(_mm_cmpeq_epi32(nextCost, costBits), noWall);
                const __m128i hn = _mm_and_si128(_mm_srli_epi32(next, kHeightShift), heightMask);
                // Every cost climbs for 3d; an army descends for 2 - d
                // (2 on the level), the others for -d.  Off roads a step
                // costs that and 1; from a road an army or a road pays
                // half of it to stay on the road and 64 more to leave.
                const __m128i d = _mm_sub_epi32(hn, _mm_set1_epi32(int32_t((word >> kHeightShift) & 255u)));
                const __m128i climb = _mm_add_epi32(_mm_add_epi32(d, d), d);
                const __m128i climbs = _mm_cmpgt_epi32(d, P == Pricing::Army ? zero : minusOne);
                const __m128i descent = _mm_sub_epi32(P == Pricing::Army ? two : zero, d);
                __m128i slope = _mm_or_si128(_mm_and_si128(climbs, climb), _mm_andnot_si128(climbs, descent));
                if (P != Pricing::Caravan && (word & ROUTE_ROAD)) {
                    const __m128i nextRoad = _mm_cmpeq_epi32(_mm_and_si128(next, roadBit), roadBit);
                    slope = _mm_or_si128(_mm_and_si128(nextRoad, _mm_srai_epi32(slope, 1)),
                                         _mm_andnot_si128(nextRoad, _mm_add_epi32(slope, offRoad)));
                }
                __m128i step = _mm_add_epi32(slope, one);
                // An open neighbour in the water draws its number, in
                // the order up, down, right, left; the draws count only
                // when the cell is done here (a cell that goes the
                // one-by-one way below draws them there).
                uint32_t drawn = draws;
                if constexpr (P != Pricing::Road) {
                    const __m128i wet = _mm_cmpeq_epi32(hn, zero);
                    const int wetOpen = _mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(wet, open)));
                    if (wetOpen) {
                        alignas(16) int32_t wetSteps[4] = {0, 0, 0, 0};
                        for (int k = 0; k < 4; ++k)
                            if (wetOpen >> k & 1) wetSteps[k] = water(drawn);
                        const __m128i wetStep = _mm_load_si128(reinterpret_cast<const __m128i*>(wetSteps));
                        step = _mm_or_si128(_mm_and_si128(wet, wetStep), _mm_andnot_si128(wet, step));
                    }
                }
                const __m128 lines = _mm_and_ps(_mm_add_ps(_mm_set1_ps(l), lineSteps), absMask);
                const __m128i v =
                    _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(_mm_set1_ps(base), lines), _mm_cvtepi32_ps(step)));
                const __m128i inRange = _mm_and_si128(_mm_cmpgt_epi32(v, zero), _mm_cmplt_epi32(v, bucketCount));
                // A neighbour too dear to queue is closed the one-by-one
                // way.
                if (!_mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(inRange, open)))) {
                    draws = drawn;
                    const __m128i fresh = _mm_cmpeq_epi32(nextCost, zero);
                    const __m128i queue = _mm_and_si128(open, _mm_or_si128(fresh, _mm_cmpgt_epi32(nextCost, v)));
                    const int m = _mm_movemask_ps(_mm_castsi128_ps(queue));
                    queued += kFreshCount[_mm_movemask_ps(_mm_castsi128_ps(_mm_and_si128(queue, fresh)))];
                    const __m128i words = _mm_or_si128(_mm_andnot_si128(searchBits, next), _mm_or_si128(v, backBits));
                    // The neighbours' line values, for their entries.
                    const __m128 rowTerms =
                        _mm_set_ps(rowA[copyRow], rowA[copyRow], rowA[copyRow + 1], rowA[copyRow - 1]);
                    const __m128 columnTerms = _mm_set_ps(colB[col - 1], colB[col + 1], colB[col], colB[col]);
                    const __m128i queuedLines =
                        _mm_cvttps_epi32(_mm_sub_ps(_mm_sub_ps(rowTerms, columnTerms), _mm_set1_ps(origin)));
                    if (m & 1) {
                        push(up, _mm_cvtsi128_si32(v), _mm_cvtsi128_si32(queuedLines), uint32_t(_mm_cvtsi128_si32(next)),
                             copyRow - 1);
                        st[up] = uint32_t(_mm_cvtsi128_si32(words));
                    }
                    if (m & 2) {
                        push(down, _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 0x55)),
                             _mm_cvtsi128_si32(_mm_shuffle_epi32(queuedLines, 0x55)),
                             uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(next, 0x55))), copyRow + 1);
                        st[down] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(words, 0x55)));
                    }
                    if (m & 4) {
                        push(right, _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 0xAA)),
                             _mm_cvtsi128_si32(_mm_shuffle_epi32(queuedLines, 0xAA)),
                             uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(next, 0xAA))), copyRow);
                        st[right] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(words, 0xAA)));
                    }
                    if (m & 8) {
                        push(left, _mm_cvtsi128_si32(_mm_shuffle_epi32(v, 0xFF)),
                             _mm_cvtsi128_si32(_mm_shuffle_epi32(queuedLines, 0xFF)),
                             uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(next, 0xFF))), copyRow);
                        st[left] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(words, 0xFF)));
                    }
                    continue;
                }
            }
#endif
            const int32_t r = int32_t(copyRow);
            if (!(word & ROUTE_WALL_UP)) reach(word, up, col, r - 1, base, l - a, ROUTE_BACK_DOWN);
            if (!(word & ROUTE_WALL_DOWN)) reach(word, down, col, r + 1, base, l + a, ROUTE_BACK_UP);
            if (!(word & ROUTE_WALL_RIGHT)) reach(word, right, col + 1, r, base, l - b, ROUTE_BACK_LEFT);
            if (!(word & ROUTE_WALL_LEFT)) reach(word, left, col - 1, r, base, l + b, ROUTE_BACK_RIGHT);
        }
        if constexpr (P != Pricing::Called) crand_Seed(draws);
        gEntryCount = count;
        gClosedOnlyCount = closedCount;
        lowestBucket = lowest;
        highestBucket = highest;
        gRoute.queued = queued;
        gRoute.lowest = lowest;
        gRoute.lastVisited = expanded;
        if (drawn_ && !firstDraw) firstDraw = expanded;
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

// A search that drew keeps where its first draw came (asked once) and then
// its state before that expansion (asked twice), when enough of it came
// before: a clan's army pass runs once per place it holds and may recall
// the same armies home at every run, each recall a long search that draws
// only near its end.
struct KeptPrefix {
    int32_t firstDraw = 0;
    bool saved = false;
    Prefix state;
    Box read{};  // every cell the whole search read lies in it
};
constexpr int32_t kPrefixLeast = 4096;  // expansions before the first draw worth keeping
constexpr size_t kPrefixLimit = 16;
std::unordered_map<CacheKey, KeptPrefix, CacheKeyHash> gPrefixes;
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

route_SearchObserver gSearchObserver = nullptr;

// Times the search it lives through when a stopwatch is set.
class SearchTimer {
public:
    SearchTimer() {
        if (gSearchObserver) mStart = std::chrono::steady_clock::now();
    }
    ~SearchTimer() {
        if (gSearchObserver)
            gSearchObserver(std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count());
    }
    SearchTimer(const SearchTimer&) = delete;
    SearchTimer& operator=(const SearchTimer&) = delete;

private:
    std::chrono::steady_clock::time_point mStart{};
};

}  // namespace

void route_ForgetRoutes() {
    route_ForgetKeptRoutes();
    gCopyValid = false;
}

void route_ForgetKeptRoutes() {
    gCache.clear();
    gPrefixes.clear();
    gCacheGrid = CacheGrid{};
}

void route_ForgetRoutesIn(int minX, int minY, int maxX, int maxY) {
    if (minX > maxX || minY > maxY) return;
    // The search's copy takes the box's cells as the grid has them now.
    if (gCopyValid && gCopyStamp == CurrentStamp() && gRoute.grid && gScreenLink.mapLayers[MAP_LAYER_HEIGHT]) {
        const int x0 = std::max(minX, 0), y0 = std::max(minY, 0);
        const int x1 = std::min(maxX, gRoute.width - 1), y1 = std::min(maxY, gRoute.height - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                uint32_t& word = gCopy[CopyIndex(x, y)];
                word = (word & kSearchBits) | CopyWord(x, y);
            }
    } else {
        gCopyValid = false;
    }
    for (auto it = gCache.begin(); it != gCache.end();) {
        const Box& b = it->second.read;
        if (b.minX <= maxX && minX <= b.maxX && b.minY <= maxY && minY <= b.maxY) it = gCache.erase(it);
        else ++it;
    }
    for (auto it = gPrefixes.begin(); it != gPrefixes.end();) {
        const Box& b = it->second.read;
        if (b.minX <= maxX && minX <= b.maxX && b.minY <= maxY && minY <= b.maxY) it = gPrefixes.erase(it);
        else ++it;
    }
}

void route_SetSearchObserver(route_SearchObserver observer) { gSearchObserver = observer; }

route_path* route_Find(int x0, int y0, int x1, int y1, route_StepCost cost) {
    const SearchTimer timer;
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
            gPrefixes.clear();
            gCacheGrid = grid;
        }
        if (const auto it = gCache.find(key); it != gCache.end()) {
            gRoute.lastCost = it->second.lastCost;
            gRoute.lastVisited = it->second.lastVisited;
            return it->second.points.empty() ? nullptr : PathOf(it->second);
        }
    }
    const uint32_t drawsBefore = crand_State();

    Prepare();
    const uint32_t start = CopyIndex(x0, y0), goal = CopyIndex(x1, y1);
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
    gLineRows.resize(size_t(h) + 2);
    for (int32_t row = -1; row <= h; ++row) gLineRows[size_t(row + 1)] = float(row) * a;
    gLineCols.resize(size_t(w) + 2);
    for (int32_t col = -1; col <= w; ++col) gLineCols[size_t(col + 1)] = float(col) * b;

    Search search{w, start, goal, x0, y0 + 1, a, b, origin};
    search.box = Box{x0, x0, y0, y0};
    if (cacheable)
        if (const auto it = gPrefixes.find(key); it != gPrefixes.end()) {
            KeptPrefix& prefix = it->second;
            if (prefix.saved) {
                search.resume = &prefix.state;
            } else {
                search.save = &prefix.state;
                search.saveAt = prefix.firstDraw - 1;
            }
        }
    // The start costs 1 and waits in bucket 0.
    gCopy[start] = (gCopy[start] & ~kSearchBits) | 1u;
    bool found;
    // The known step costs are built into the search; any other is called.
    const auto none = [] {};
    if (cost == route_ArmyStepCost) found = search.Run<Pricing::Army>(none);
    else if (cost == route_CaravanStepCost) found = search.Run<Pricing::Caravan>(none);
    else if (cost == route_RoadStepCost) found = search.Run<Pricing::Road>(none);
    else if (cost == route_RoughStepCost) found = search.Run<Pricing::Called>([] { routeCost::Rough(); });
    else found = search.Run<Pricing::Called>(cost);

    route_path* path = found ? ReadBack(x0, y0, x1, y1) : nullptr;
#ifndef NDEBUG
    CheckCopy(search.box);
#endif
    Clean(search.box, search.lowestBucket, search.highestBucket);
    // The read-back may have compacted the heap, which moves blocks but
    // changes no wall or road: the grid is the one the search ran on.
    if (cacheable && crand_State() != drawsBefore) {
        const auto it = gPrefixes.find(key);
        if (it != gPrefixes.end() && !it->second.saved) {
            KeptPrefix& prefix = it->second;
            prefix.saved = search.firstDraw == prefix.firstDraw && prefix.state.expanded == prefix.firstDraw - 1 &&
                           !prefix.state.entries.empty();
        }
        if (it == gPrefixes.end() && search.firstDraw - 1 >= kPrefixLeast) {
            if (gPrefixes.size() >= kPrefixLimit) gPrefixes.clear();
            KeptPrefix fresh;
            fresh.firstDraw = search.firstDraw;
            fresh.read = search.box;
            gPrefixes.emplace(key, std::move(fresh));
        }
    }
    if (cacheable && crand_State() == drawsBefore) {
        if (gCache.size() >= kCacheLimit) gCache.clear();
        CachedRoute kept{{}, gRoute.lastCost, gRoute.lastVisited, search.box};
        if (path) kept.points.assign(path->points, path->points + path->count);
        gCache.emplace(key, std::move(kept));
    }
    return path;
}
