// ai_model_path.cpp -- paths over linked floor tiles and the links between
// touching models.
#include <cmath>

#include "ai/runtime/ai_root.h"
#include "ai/world/ai_model.h"
#include "kernel/trace.h"

namespace {

// Finds walks over the links between floor tiles and makes or cuts those links where two models
// touch. Search leaves distances and predecessors in the tiles themselves and lists the reached
// tiles in the shared gQueue; Chain copies a route out of them, and Forget clears them. Forget has
// to follow each search before the next one starts, because a distance of 0 marks a tile as not
// yet visited. Links made by FindContacts let a search run from one model into another.
constexpr int kQueueSize = 4096;
FloorTile* gQueue[kQueueSize];

float CentreDistance(const FloorTile* a, const FloorTile* b) {
    const float dx = a->centre[0] - b->centre[0], dy = a->centre[1] - b->centre[1], dz = a->centre[2] - b->centre[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Spreads distances from `start` (which gets 1) over the links; answers how
// many tiles were reached, all of them in the queue.
int Search(FloorTile* start) {
    int tail = 0;
    // Starting at 1 keeps the start from looking unvisited. Distances are therefore 1 too large:
    // links costing 2 and 3 lead to a tile at 6.
    start->pathDistance = 1.0f;
    start->predecessor = nullptr;
    gQueue[tail++] = start;
    for (int head = 0; head < tail; ++head) {
        FloorTile* current = gQueue[head];
        for (int k = 0; k < 4; ++k) {
            FloorTile* next = current->links[k];
            if (!next) continue;
            const float distance = current->pathDistance + current->edgeCosts[k];
            if (next->pathDistance == 0.0f) {
                // Tested before the write, since tail is the next free slot and the queue does not
                // wrap.
                if (tail >= kQueueSize) trace_Error("Too many floor tiles in a floor path search");
                next->pathDistance = distance;
                next->predecessor = current;
                gQueue[tail++] = next;
            } else if (distance < next->pathDistance) {
                next->pathDistance = distance;
                next->predecessor = current;
            }
        }
    }
    return tail;
}

// Relies on gQueue still holding the tiles of the last search, and clears only those.
void Forget(int reached) {
    for (int i = 0; i < reached; ++i) {
        gQueue[i]->pathDistance = 0.0f;
        gQueue[i]->predecessor = nullptr;
    }
}

// The chain from `first` along the predecessors to `last`, on the AI heap.
// A chain that never reaches `last` (a cycle of zero costs) gives no path.
void Chain(FloorTile* first, const FloorTile* last, int reached, FloorTile*** path, int32_t* count) {
    // Counts tiles, both ends included, so that the buffer can be taken in one piece; two links
    // make n = 3. The bound by `reached` ends the walk when predecessors form a circle.
    int n = 1;
    const FloorTile* t = first;
    while (t != last && n <= reached) t = t->predecessor, ++n;
    if (t != last) {
        *path = nullptr;
        *count = 0;
        return;
    }
    FloorTile** out = static_cast<FloorTile**>(aiRoot_NewBuffer(static_cast<uint32_t>(n) * static_cast<uint32_t>(sizeof(FloorTile*))));
    FloorTile* at = first;
    for (int i = 0; i < n; ++i, at = at->predecessor) out[i] = at;
    *path = out;
    *count = n;
}

void Single(FloorTile* tile, FloorTile*** path, int32_t* count) {
    FloorTile** out = static_cast<FloorTile**>(aiRoot_NewBuffer(sizeof(FloorTile*)));
    out[0] = tile;
    *path = out;
    *count = 1;
}

bool IsDoorTile(const FloorTile* t) {
    const CAIModel* m = static_cast<const CAIModel*>(t->owner);
    // Doors stand first in a model's tile array, so the index alone decides: with two doors, tiles
    // 0 and 1 qualify.
    return m && t - m->floorTiles < m->doorCount;
}

bool Touching(const float* a, const float* b) {
    return std::fabs(a[0] - b[0]) <= 0.064f && std::fabs(a[1] - b[1]) <= 0.064f && std::fabs(a[2] - b[2]) <= 0.064f;
}

}  // namespace

void aiModel_FindFloorPath(FloorTile* from, FloorTile* to, FloorTile*** path, int32_t* count) {
    *path = nullptr;
    *count = 0;
    if (!from || !to) return;
    if (from == to) {
        Single(from, path, count);
        return;
    }
    // Searching from the goal makes the predecessors of `from` lead towards `to`, so Chain can
    // write the path in walking order without reversing it.
    const int reached = Search(to);
    // A tile the search did not reach still has 0 here, and the path stays null with a count of 0.
    if (from->pathDistance > 1.0f) Chain(from, to, reached, path, count);
    Forget(reached);
}

void CAIModel::FindFloorPathToPoint(FloorTile* from, const float* point, FloorTile*** path, int32_t* count) {
    *path = nullptr;
    *count = 0;
    if (!from) return;
    if (from - floorTiles >= 0 && from - floorTiles < doorCount) {
        Single(from, path, count);
        return;
    }
    // The search starts at `from` this time, so the array handed back begins with the chosen door
    // and ends with `from`.
    const int reached = Search(from);
    FloorTile* target = nullptr;
    float best = 0.0f;
    for (int i = 0; i < reached; ++i) {
        FloorTile* t = gQueue[i];
        if (!IsDoorTile(t)) continue;
        // Without a point the door with the smallest path distance wins. With one, the squared
        // straight distance to it is compared, and the path's length plays no part.
        float value = t->pathDistance;
        if (point) {
            const float dx = t->centre[0] - point[0], dy = t->centre[1] - point[1];
            value = dx * dx + dy * dy;
        }
        if (!target || value < best) target = t, best = value;
    }
    if (target) Chain(target, from, reached, path, count);
    Forget(reached);
}

void CAIModel::FindContacts() {
    CAIModel* last = nullptr;
    for (int i = 0; i < aiModel_Count(); ++i) {
        CAIModel* other = aiModel_Get(i);
        if (!other || other == this) continue;
        const float dx = other->x - x, dy = other->y - y, reach = other->radius + radius;
        // Models whose circles just touch go on to the tile test: offsets 3 and 4 with a reach of
        // 5 give 25 against 25.
        if (dx * dx + dy * dy > reach * reach) continue;
        bool matched = false;
        for (int a = 0; a < floorTileCount; ++a) {
            FloorTile& A = floorTiles[a];
            for (int k = 0; k < 4; ++k)
                for (int b = 0; b < other->floorTileCount; ++b) {
                    FloorTile& B = other->floorTiles[b];
                    for (int j = 0; j < 4; ++j) {
                        float* a0 = A.corners[k];
                        float* a1 = A.corners[(k + 1) & 3];
                        const float* b0 = B.corners[j];
                        // Touching tiles run along their common side in opposite directions, so
                        // B's side starts at the corner before j; for j = 0 that is side 3, from
                        // corner 3 to corner 0.
                        const float* b1 = B.corners[(j + 3) & 3];
                        if (!Touching(a0, b0) || !Touching(a1, b1)) continue;
                        A.links[k] = &B;
                        B.links[(j + 3) & 3] = &A;
                        // Corners within the tolerance are moved onto B's, which closes the small
                        // gap between the models.
                        for (int c = 0; c < 3; ++c) a0[c] = b0[c], a1[c] = b1[c];
                        A.edgeCosts[k] = B.edgeCosts[(j + 3) & 3] = CentreDistance(&A, &B);
                        matched = true;
                    }
                }
        }
        if (matched) last = other;
    }
    if (!last || last == this) return;
    // Taken out of its old place in the chain first, then put in right after the last model that
    // matched.
    if (contactPrevious) contactPrevious->contactNext = contactNext;
    if (contactNext) contactNext->contactPrevious = contactPrevious;
    contactPrevious = last;
    contactNext = last->contactNext;
    if (contactNext) contactNext->contactPrevious = this;
    last->contactNext = this;
}

void CAIModel::DropContacts() {
    for (int i = 0; i < aiModel_Count(); ++i) {
        CAIModel* other = aiModel_Get(i);
        if (!other || other == this) continue;
        for (int b = 0; b < other->floorTileCount; ++b)
            for (FloorTile*& link : other->floorTiles[b].links)
                if (link && link->owner == this) link = nullptr;
    }
    // The neighbours are joined to each other before this model's own pointers are cleared.
    if (contactPrevious) contactPrevious->contactNext = contactNext;
    if (contactNext) contactNext->contactPrevious = contactPrevious;
    contactPrevious = contactNext = nullptr;
}
