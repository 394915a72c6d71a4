// The route finder against a plain search written from its rules alone: a
// cost word per cell, a list per whole cost whose new cells go in at the
// head, a cell queued again more cheaply taken out of its old list, every
// step priced through its callback.  On many maps of hills, lakes,
// openings and roads, between many ends and with many seeds, the finder
// must expand the same cells in the same order, draw the same numbers and
// find the same route at the same cost, with its step costs built in or
// called, asked once or asked again and again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "kernel/crand.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/tests/route_fixture.h"

namespace routeExact {

// What a search gave: its route, the goal's cost, the cells it expanded, the
// generator's state after it, and every step priced through a recording
// callback (the grid indexes of the cell expanded and of its neighbour).
struct Answer {
    std::string points;
    int32_t cost = 0;
    int32_t visited = 0;
    uint32_t state = 0;
    std::vector<std::pair<uint32_t, uint32_t>> priced;

    bool operator==(const Answer& o) const {
        return points == o.points && cost == o.cost && visited == o.visited && state == o.state &&
               priced == o.priced;
    }
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
    return out << a.points << " cost " << a.cost << " visited " << a.visited << " state " << a.state << " priced "
               << a.priced.size();
}

std::vector<std::pair<uint32_t, uint32_t>> gPriced;

// The game's step costs called through functions of other addresses, each
// step noted: the finder runs them as it runs any callback of a caller's.
void NotedArmy() {
    gPriced.emplace_back(gRoute.cell, gRoute.next);
    route_ArmyStepCost();
}
void NotedCaravan() {
    gPriced.emplace_back(gRoute.cell, gRoute.next);
    route_CaravanStepCost();
}
void NotedRoad() {
    gPriced.emplace_back(gRoute.cell, gRoute.next);
    route_RoadStepCost();
}
// Steps of any price a callback may give: mostly cheap, some dear enough to
// be cut off, a few below nothing, so that cells are queued again more
// cheaply, closed as too dear and passed over in their old buckets.
void NotedOdd() {
    gPriced.emplace_back(gRoute.cell, gRoute.next);
    const uint32_t h = (gRoute.cell * 2654435761u) ^ (gRoute.next * 40503u);
    const uint32_t r = (h >> 7) % 100;
    gRoute.stepCost = r < 3 ? 40000 + int32_t(h % 30000) : r < 5 ? -int32_t(h % 40) : 1 + int32_t(h % 23);
}

// The search as its rules state it, on the grid's words and the height map.
class Reference {
public:
    Answer Find(int x0, int y0, int x1, int y1, route_StepCost step) {
        const int32_t w = gRoute.width, h = gRoute.height;
        const size_t cells = size_t(w) * size_t(h);
        cost_.assign(cells, 0);
        back_.assign(cells, 0);
        prev_.assign(cells, kNone);
        next_.assign(cells, kNone);
        heads_.assign(ROUTE_BUCKETS, kNone);
        gPriced.clear();
        gRoute.clanRecord = clan_Get(gRoute.clan);
        gRoute.heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];

        const int32_t dx = x1 - x0, dy = y1 - y0;
        float a = 0.0f, b = 0.0f;
        if (dx || dy) {
            const float length = std::sqrt(float(dx * dx + dy * dy));
            const float k = 1.0f / (length * 0.0625f);
            a = float(dx) * k;
            b = float(dy) * k;
        }
        const float origin = float(y0) * a - float(x0) * b;

        const uint32_t start = uint32_t(y0 * w + x0), goal = uint32_t(y1 * w + x1);
        cost_[start] = 1;
        Insert(start, 0);
        int32_t queued = 1, lowest = 0, visited = 0;
        Answer answer;
        bool found = false;
        while (queued-- > 0) {
            while (heads_[size_t(lowest)] == kNone) ++lowest;
            const uint32_t cell = heads_[size_t(lowest)];
            Remove(cell, lowest);  // the start waits in bucket 0 at cost 1
            const int32_t c = cost_[cell];
            cost_[cell] = kClosed;
            ++visited;
            if (cell == goal) {
                answer.cost = c;
                found = true;
                break;
            }
            const int32_t col = int32_t(cell % uint32_t(w)), row = int32_t(cell / uint32_t(w));
            const int32_t line = int32_t(float(row) * a - float(col) * b - origin);
            const float base = float(c - std::abs(line));
            const float l = float(line);
            const uint32_t word = gRoute.grid[cell].word;
            struct Side {
                uint32_t wall;
                int32_t nx, ny;
                float line;
                uint32_t back;
            };
            const Side sides[4] = {{ROUTE_WALL_UP, col, row - 1, l - a, ROUTE_BACK_DOWN},
                                   {ROUTE_WALL_DOWN, col, row + 1, l + a, ROUTE_BACK_UP},
                                   {ROUTE_WALL_RIGHT, col + 1, row, l - b, ROUTE_BACK_LEFT},
                                   {ROUTE_WALL_LEFT, col - 1, row, l + b, ROUTE_BACK_RIGHT}};
            for (const Side& s : sides) {
                if (word & s.wall) continue;
                const uint32_t n = uint32_t(s.ny * w + s.nx);
                if (cost_[n] == kClosed) continue;
                gRoute.cell = cell;
                gRoute.cellX = col;
                gRoute.cellY = row;
                gRoute.next = n;
                gRoute.nextX = s.nx;
                gRoute.nextY = s.ny;
                step();
                const int32_t v = num_TruncToInt(base + std::fabs(s.line) + float(gRoute.stepCost));
                if (v > 0 && v < ROUTE_BUCKETS) {
                    if (cost_[n] == 0) ++queued;
                    else if (cost_[n] <= v) continue;
                    else Remove(n, cost_[n]);
                    cost_[n] = v;
                    back_[n] = s.back;
                    Insert(n, v);
                    lowest = std::min(lowest, v);
                } else {
                    if (cost_[n] != 0) {
                        Remove(n, cost_[n]);
                        --queued;
                    }
                    cost_[n] = kClosed;
                }
            }
        }
        answer.visited = visited;
        answer.state = crand_State();
        answer.priced = gPriced;
        if (!found) {
            answer.points = "none";
            return answer;
        }
        std::vector<std::string> points;
        for (int32_t x = x1, y = y1;;) {
            points.push_back(std::to_string(x) + "," + std::to_string(y));
            if (x == x0 && y == y0) break;
            switch (back_[size_t(y * w + x)]) {
            case ROUTE_BACK_UP: --y; break;
            case ROUTE_BACK_DOWN: ++y; break;
            case ROUTE_BACK_RIGHT: ++x; break;
            default: --x; break;
            }
        }
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            if (!answer.points.empty()) answer.points += ' ';
            answer.points += *it;
        }
        return answer;
    }

private:
    static constexpr uint32_t kNone = ~0u;
    static constexpr int32_t kClosed = 0x00FFFFFF;

    void Insert(uint32_t cell, int32_t bucket) {
        const uint32_t head = heads_[size_t(bucket)];
        prev_[cell] = kNone;
        next_[cell] = head;
        if (head != kNone) prev_[head] = cell;
        heads_[size_t(bucket)] = cell;
    }
    void Remove(uint32_t cell, int32_t bucket) {
        if (prev_[cell] != kNone) next_[prev_[cell]] = next_[cell];
        else heads_[size_t(bucket)] = next_[cell];
        if (next_[cell] != kNone) prev_[next_[cell]] = prev_[cell];
        prev_[cell] = next_[cell] = kNone;
    }

    std::vector<int32_t> cost_;
    std::vector<uint32_t> back_, prev_, next_, heads_;
};

// A map of rolling hills with lakes and a ridge, from a seed: heights from
// 1 to 255 on land, 0 in the lakes.
std::vector<uint8_t> Landscape(int w, int h, uint32_t seed) {
    crand_Seed(seed);
    struct Blob {
        float x, y, r, lift;
    };
    std::vector<Blob> blobs;
    const int count = 3 + crand_Next() % 6;
    for (int i = 0; i < count; ++i)
        blobs.push_back(Blob{float(crand_Next() % w), float(crand_Next() % h), 3.0f + float(crand_Next() % (w / 3 + 1)),
                             float(crand_Next() % 200) - 90.0f});
    std::vector<uint8_t> heights(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = 60.0f + float((x * 37 + y * 91 + x * y) % 17);
            for (const Blob& b : blobs) {
                const float d2 = (float(x) - b.x) * (float(x) - b.x) + (float(y) - b.y) * (float(y) - b.y);
                if (d2 < b.r * b.r) v += b.lift * (1.0f - d2 / (b.r * b.r));
            }
            heights[size_t(y * w + x)] = uint8_t(v < 20.0f ? 0 : v > 255.0f ? 255 : int(v));
        }
    return heights;
}

class RouteExact : public RouteMap {
protected:
    static Answer Found(route_path* path) {
        Answer answer;
        answer.points = RouteMap::Points(path);
        answer.cost = gRoute.lastCost;
        answer.visited = gRoute.lastVisited;
        answer.state = crand_State();
        answer.priced = gPriced;
        return answer;
    }

    void Lay(int w, int h, const std::vector<uint8_t>& heights) {
        gScreenLink.mapWidth = w;
        gScreenLink.mapHeight = h;
        uint8_t*& layer = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
        if (layer) mKernel.Free(layer);
        layer = static_cast<uint8_t*>(mKernel.AllocUp(uint32_t(w * h)));
        std::copy(heights.begin(), heights.end(), layer);
        route_Init();
    }

    // The finder and the plain search from one generator state: equal in
    // everything they report.
    void Compare(int x0, int y0, int x1, int y1, route_StepCost step, uint32_t seed, bool forget) {
        if (forget) route_ForgetKeptRoutes();
        crand_Seed(seed);
        gPriced.clear();
        const Answer finder = Found(route_Find(x0, y0, x1, y1, step));
        crand_Seed(seed);
        const Answer plain = mReference.Find(x0, y0, x1, y1, step);
        EXPECT_EQ(finder, plain) << x0 << "," << y0 << " to " << x1 << "," << y1 << " seed " << seed;
        if (finder.points != "none") ++mFound;
        if (finder.state != seed) ++mDrawing;
    }

    Reference mReference;
    int mFound = 0, mDrawing = 0;
};

TEST_F(RouteExact, EverySearchExpandsDrawsAndFindsAsThePlainSearch) {
    const route_StepCost steps[] = {route_ArmyStepCost, route_CaravanStepCost, route_RoadStepCost,
                                    NotedArmy,          NotedCaravan,          NotedRoad,
                                    NotedOdd};
    const int sizes[][2] = {{24, 17}, {31, 40}, {64, 33}, {65, 48}, {90, 70}, {127, 20}};
    int maps = 0;
    for (const auto& size : sizes)
        for (uint32_t seed = 1; seed <= 4; ++seed, ++maps) {
            const int w = size[0], h = size[1];
            SCOPED_TRACE("map " + std::to_string(w) + " x " + std::to_string(h) + " seed " + std::to_string(seed));
            Lay(w, h, Landscape(w, h, seed * 7 + uint32_t(w)));
            // Openings where land meets the lakes, and roads between corners.
            crand_Seed(seed * 131);
            for (int k = 0; k < 4; ++k) {
                const int x = crand_Next() % w, y = crand_Next() % h;
                if (route_WaterNear(x, y, 3.0f)) route_AddOpening(x, y, 1.5f + float(crand_Next() % 4));
            }
            route_AddRoad(1, 1, w - 2, h - 2, route_RoadStepCost);
            route_AddRoad(w - 2, 1, w / 3, h - 1, route_RoadStepCost);
            crand_Seed(seed * 977);
            std::vector<int> ends;
            for (int k = 0; k < 4 * 12; ++k) ends.push_back(crand_Next() % (k % 2 ? h : w));
            for (size_t k = 0; k + 3 < ends.size(); k += 4)
                for (const route_StepCost step : steps)
                    Compare(ends[k], ends[k + 1], ends[k + 2], ends[k + 3], step, uint32_t(k) * 31 + seed, true);
            if (HasFailure()) return;
        }
    // The maps gave routes, searches that found none, and water steps.
    EXPECT_GT(mFound, maps * 12 * 7 / 3);
    EXPECT_LT(mFound, maps * 12 * 7);
    EXPECT_GT(mDrawing, maps * 4);
}

// A search asked again and again with the grid unchanged, as a clan's army
// pass recalls one army home from every place it holds: the finder may
// hand out a kept answer or go on from a kept part of the search, and each
// answer must still be the plain search's with that generator state.
TEST_F(RouteExact, ASearchAskedAgainIsThePlainSearchEachTime) {
    const int w = 170, h = 120;
    std::vector<uint8_t> heights = Landscape(w, h, 4242);
    // Dry land up to a pond beside the goal, so that the search runs long
    // before its first water step; and one with water near its start.
    for (uint8_t& v : heights)
        if (v == 0) v = 40;
    for (int y = 100; y < 112; ++y)
        for (int x = 150; x < 162; ++x) heights[size_t(y * w + x)] = 0;
    for (int y = 8; y < 14; ++y)
        for (int x = 10; x < 20; ++x) heights[size_t(y * w + x)] = 0;
    Lay(w, h, heights);
    route_AddOpening(156, 99, 4.0f);
    route_AddOpening(15, 14, 3.0f);
    route_AddRoad(30, 60, 140, 60, route_RoadStepCost);
    struct Ends {
        int x0, y0, x1, y1;
    };
    const Ends ends[] = {{3, 4, 158, 108}, {158, 110, 3, 4}, {12, 16, 165, 5}, {100, 2, 90, 117}};
    for (const Ends& e : ends)
        for (const route_StepCost step : {route_ArmyStepCost, route_CaravanStepCost, route_RoadStepCost})
            for (uint32_t seed = 1; seed <= 5; ++seed) {
                Compare(e.x0, e.y0, e.x1, e.y1, step, seed * 7919u, false);
                if (HasFailure()) return;
            }
    EXPECT_GT(mDrawing, 10);
}

}  // namespace routeExact
