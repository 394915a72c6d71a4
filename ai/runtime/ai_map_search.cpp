// ai_map_search.cpp -- the route search kernel, the hottest of the AI's
// loops: it walks the cell records in place, by fixed offsets.
#include "ai/runtime/ai_map_search.h"

#include <cmath>

#include "ai/runtime/ai_map.h"
#include "kernel/numeric.h"

AIMapSearch gAiSearch;

namespace {

// Every cell given a key since the queue was last emptied, in the order
// they were first reached.  The reset clears their keys from this list
// rather than by walking the buckets' chains, which is one dependent load
// after another over cells scattered through the grid.  A cell is listed
// only as its key leaves 0, so the list holds each cell once at most; were
// it ever full (keys wiped behind the queue's back), it is given up and
// the reset walks the chains as before.
uint32_t gTouched[kAiMapCells];
uint32_t gTouchedCount = 0;
bool gTouchedLost = false;

inline void Touch(uint32_t i) {
    if (gTouchedCount < kAiMapCells) {
        gTouched[gTouchedCount++] = i;
    } else {
        gTouchedLost = true;
    }
}

uint32_t Magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

uint32_t HeightStep(const ai_map_cell* e, const ai_map_cell* b) {
    return Magnitude(static_cast<int32_t>(static_cast<uint32_t>(e->height) - static_cast<uint32_t>(b->height)));
}

void Unlink(ai_map_cell* cells, uint32_t i, uint32_t bucket) {
    ai_map_cell& c = cells[i];
    if (c.queuePrevious == kAiMapNoCell) {
        gAiSearch.bucketHead[bucket] = c.queueNext;
    } else {
        cells[c.queuePrevious].queueNext = c.queueNext;
    }
    if (c.queueNext != kAiMapNoCell) cells[c.queueNext].queuePrevious = c.queuePrevious;
}

void PushFront(ai_map_cell* cells, uint32_t i, uint32_t bucket) {
    ai_map_cell& c = cells[i];
    const uint32_t head = gAiSearch.bucketHead[bucket];
    if (bucket < kAiClosedBucket && bucket > gAiSearch.highestBucket) gAiSearch.highestBucket = bucket;
    c.queueNext = head;
    c.queuePrevious = kAiMapNoCell;
    if (head != kAiMapNoCell) cells[head].queuePrevious = i;
    gAiSearch.bucketHead[bucket] = i;
}

inline uint32_t Saturate(uint64_t key) { return key > kAiLastOpenKey ? kAiLastOpenKey : static_cast<uint32_t>(key); }

// The one place a neighbour's new key is made.  Keys saturate in the last
// open bucket: a saturated neighbour is still expanded, after every cheaper
// one, and the closed mark is never reached by a sum.
template <class StepCost>
inline uint32_t NewKey(StepCost stepCost, uint32_t g, int32_t deviation, const ai_map_cell* e,
                       const ai_map_cell* n) {
    return stepCost(Saturate(static_cast<uint64_t>(g) + Magnitude(deviation)), e, n);
}

}  // namespace

uint32_t aiMap_StepCostHeight(uint32_t v, const ai_map_cell* e, const ai_map_cell* b) {
    return Saturate(static_cast<uint64_t>(v) + kAiStepCost + HeightStep(e, b));
}

uint32_t aiMap_StepCostFlat(uint32_t v, const ai_map_cell*, const ai_map_cell*) {
    return Saturate(static_cast<uint64_t>(v) + kAiStepCost);
}

uint32_t aiMap_StepCostCovert(uint32_t v, const ai_map_cell* e, const ai_map_cell* b) {
    // The local player's fog: seen cells cost more (the counts are those of
    // this machine's player, so machines of a networked battle may differ).
    return Saturate(static_cast<uint64_t>(aiMap_StepCostHeight(v, e, b)) + (b->visibility >= 2 ? kAiCovertPenalty : 0u));
}

uint32_t aiMap_StepCostCovertZone(uint32_t v, const ai_map_cell* e, const ai_map_cell* b) {
    return Saturate(static_cast<uint64_t>(aiMap_StepCostCovert(v, e, b)) + ((b->flags & AIMAP_ZONE) ? kAiCovertPenalty : 0u));
}

const AIMapStepCost kAiStepCosts[4] = {aiMap_StepCostHeight, aiMap_StepCostFlat, aiMap_StepCostCovert,
                                       aiMap_StepCostCovertZone};

void aiMap_ClearSearch() {
    for (uint32_t& head : gAiSearch.bucketHead) head = kAiMapNoCell;
    gAiSearch.highestBucket = 0;
    gAiSearch.openCount = 0;
    gAiSearch.currentBucket = kAiClosedBucket;
    gAiSearch.foundCell = kAiMapNoCell;
    gTouchedCount = 0;
    gTouchedLost = false;
}

void aiMap_BeginSearch(uint32_t startCell, uint32_t goalCell, int32_t dx, int32_t dy, int32_t costKind) {
    // The line weights are the only floating point of a search.
    const float dxf = static_cast<float>(dx), dyf = static_cast<float>(dy);
    const float length = std::sqrt(dxf * dxf + dyf * dyf);
    gAiSearch.weightY = num_TruncToInt(65536.0f * dxf / length);
    gAiSearch.weightX = num_TruncToInt(65536.0f * dyf / length);
    gAiSearch.stepCost = kAiStepCosts[costKind & 3];
    gAiSearch.goalCell = goalCell;
    gAiSearch.foundCell = kAiMapNoCell;
    ai_map_cell* cells = aiMap_Cells();
    // A start keyed already (a search begun before the last was reset) is
    // on the list once.
    if (cells[startCell].pathCost == 0) Touch(startCell);
    cells[startCell].pathCost = 0;
    cells[startCell].pathDeviation = 0;
    PushFront(cells, startCell, 0);
    gAiSearch.openCount = 1;
    gAiSearch.currentBucket = 0;
}

namespace {

// A step cost known when compiling, so that the loop below inlines it.
template <AIMapStepCost F>
struct FixedCost {
    uint32_t operator()(uint32_t v, const ai_map_cell* e, const ai_map_cell* b) const { return F(v, e, b); }
};

template <class StepCost>
void Expand(StepCost stepCost) {
    AIMapSearch& s = gAiSearch;
    ai_map_cell* const cells = aiMap_Cells();
    uint32_t bucket = s.currentBucket;
    for (;;) {
        while (bucket < kAiClosedBucket && s.bucketHead[bucket] == kAiMapNoCell) ++bucket;
        if (bucket >= kAiClosedBucket) {
            // Open cells can only hide in the closed list's bucket when a key
            // has run into the closed mark; they can never be expanded.
            s.openCount = 0;
            break;
        }
        const uint32_t ei = s.bucketHead[bucket];
        ai_map_cell* const e = &cells[ei];
        const uint32_t following = e->queueNext;
        s.bucketHead[bucket] = following;
        if (following != kAiMapNoCell) {
            // The next cell of this bucket is likely the next expanded: its
            // rows above and below lie a grid row away, each a cache miss of
            // its own, so they are fetched while this cell is worked on.
            __builtin_prefetch(&cells[(following - kAiMapSize) & (kAiMapCells - 1)]);
            __builtin_prefetch(&cells[(following + kAiMapSize) & (kAiMapCells - 1)]);
            cells[following].queuePrevious = kAiMapNoCell;
        }
        --s.openCount;
        const uint32_t g = e->pathCost - Magnitude(e->pathDeviation);
        e->pathCost = kAiClosedKey;
        e->queueNext = s.bucketHead[kAiClosedBucket];
        e->queuePrevious = kAiMapNoCell;
        s.bucketHead[kAiClosedBucket] = ei;
        if (ei == s.goalCell) {
            s.foundCell = ei;
            s.openCount = 0;
            break;
        }
        const uint32_t flags = e->flags;
        const int32_t deviation = e->pathDeviation;
        // Neighbour, its deviation and the direction that leads back to e.
        auto reach = [&](uint32_t ni, int32_t nd, uint32_t back) {
            ai_map_cell* const n = &cells[ni];
            if (n->pathCost >= kAiClosedKey) return;
            const uint32_t k = NewKey(stepCost, g, nd, e, n);
            if (n->pathCost != 0) {
                if (n->pathCost <= k) return;
                Unlink(cells, ni, n->pathCost >> 16);
                --s.openCount;
            } else {
                Touch(ni);
            }
            n->pathCost = k;
            n->pathDeviation = nd;
            PushFront(cells, ni, k >> 16);
            ++s.openCount;
            n->flags = (n->flags & ~AIMAP_BACK_MASK) | back;
        };
        if (flags & AIMAP_OPEN_YM) reach(ei - kAiMapSize, deviation - s.weightY, 1);
        if (flags & AIMAP_OPEN_YP) reach(ei + kAiMapSize, deviation + s.weightY, 0);
        if (flags & AIMAP_OPEN_XP) reach(ei + 1, deviation - s.weightX, 3);
        if (flags & AIMAP_OPEN_XM) reach(ei - 1, deviation + s.weightX, 2);
        if (--s.budget <= 0 || s.openCount == 0) break;
    }
    s.currentBucket = bucket;
}

}  // namespace

void aiMap_ExpandPath() {
    if (gAiSearch.openCount == 0) return;
    // Each kind's own loop, its step cost inlined, rather than a call
    // through the pointer for every neighbour; the same sums either way.
    const AIMapStepCost cost = gAiSearch.stepCost;
    if (cost == aiMap_StepCostHeight) {
        Expand(FixedCost<aiMap_StepCostHeight>{});
    } else if (cost == aiMap_StepCostFlat) {
        Expand(FixedCost<aiMap_StepCostFlat>{});
    } else if (cost == aiMap_StepCostCovert) {
        Expand(FixedCost<aiMap_StepCostCovert>{});
    } else if (cost == aiMap_StepCostCovertZone) {
        Expand(FixedCost<aiMap_StepCostCovertZone>{});
    } else {
        Expand(cost);
    }
}

void aiMap_ResetPathQueue() {
    AIMapSearch& s = gAiSearch;
    ai_map_cell* const cells = aiMap_Cells();
    const bool listed = !gTouchedLost;
    if (listed && s.currentBucket <= kAiClosedBucket)
        for (uint32_t k = 0; k < gTouchedCount; ++k) cells[gTouched[k]].pathCost = 0;
    auto empty = [&](uint32_t bucket) {
        if (!listed)
            for (uint32_t i = s.bucketHead[bucket]; i != kAiMapNoCell; i = cells[i].queueNext) cells[i].pathCost = 0;
        s.bucketHead[bucket] = kAiMapNoCell;
    };
    // Every open bucket above the highest one given a cell is empty already.
    for (uint32_t bucket = s.currentBucket; bucket <= s.highestBucket; ++bucket) empty(bucket);
    if (s.currentBucket <= kAiClosedBucket) empty(kAiClosedBucket);
    s.highestBucket = 0;
    s.openCount = 0;
    s.currentBucket = kAiSearchBuckets;
    gTouchedCount = 0;
    gTouchedLost = false;
}
