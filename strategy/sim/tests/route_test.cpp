// The route finder on small maps drawn in text: paths, walls, openings,
// the cut-off, a clean grid after every search, roads, and the step costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/crand.h"
#include "kernel/trace.h"
#include "strategy/sim/tests/route_fixture.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/test_env.h"

namespace {

using RouteFind = RouteMap;

const std::vector<std::string> kFlat6x5 = {"......", "......", "......", "......", "......"};

void FlatStep() { gRoute.stepCost = 1; }
void DearStep() { gRoute.stepCost = 40000; }
// The step into (2, 1) from its left costs more than any search may pay.
void TrapFromTheLeft() { gRoute.stepCost = gRoute.nextX == 2 && gRoute.nextY == 1 && gRoute.cellX == 1 ? 70000 : 1; }

TEST_F(RouteFind, ARouteToItsOwnStartIsOnePoint) {
    Draw(kFlat6x5);
    route_path* path = route_Find(2, 3, 2, 3, route_ArmyStepCost);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(gRoute.lastCost, 1);
    EXPECT_EQ(Points(path), "2,3");
}

TEST_F(RouteFind, DiagonalsOnFlatGroundAreStaircasesNewestFirst) {
    Draw(kFlat6x5);
    struct Case {
        int x0, y0, x1, y1;
        const char* points;
    };
    // Ties at equal cost go to the cell queued last, so each staircase
    // keeps to the line: a step along, then a step across.
    const Case cases[] = {
        {0, 0, 5, 4, "0,0 1,0 1,1 2,1 2,2 3,2 3,3 4,3 4,4 5,4"},
        {5, 4, 0, 0, "5,4 4,4 4,3 3,3 3,2 2,2 2,1 1,1 1,0 0,0"},
        {0, 4, 5, 0, "0,4 1,4 1,3 2,3 2,2 3,2 3,1 4,1 4,0 5,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(Points(route_Find(c.x0, c.y0, c.x1, c.y1, route_CaravanStepCost)), c.points);
        EXPECT_EQ(gRoute.lastCost, 15);
        EXPECT_EQ(gRoute.lastVisited, 14);
    }
}

TEST_F(RouteFind, EndsOffTheMapGiveNoRoute) {
    Draw(kFlat6x5);
    const int ends[][4] = {{-1, 0, 3, 3}, {0, -1, 3, 3}, {6, 0, 3, 3}, {0, 5, 3, 3},
                           {3, 3, -1, 0}, {3, 3, 0, -1}, {3, 3, 6, 0}, {3, 3, 0, 5}};
    for (const auto& e : ends) EXPECT_EQ(route_Find(e[0], e[1], e[2], e[3], FlatStep), nullptr) << e[0] << e[1] << e[2] << e[3];
}

TEST_F(RouteFind, StepsAtOrBeyondTheCutOffCloseTheirCell) {
    Draw({".....", ".....", "....."});
    // One dear step fits below 65536; two do not.
    EXPECT_EQ(Points(route_Find(1, 1, 2, 1, DearStep)), "1,1 2,1");
    EXPECT_EQ(gRoute.lastCost, 40001);
    EXPECT_EQ(route_Find(1, 1, 3, 1, DearStep), nullptr);
    // A cell cut off from one side stays closed when a cheap way reaches it
    // from another: the route goes round.
    EXPECT_EQ(Points(route_Find(0, 1, 4, 1, FlatStep)), "0,1 1,1 2,1 3,1 4,1");
    EXPECT_EQ(Points(route_Find(0, 1, 4, 1, TrapFromTheLeft)), "0,1 1,1 1,2 2,2 3,2 3,1 4,1");
    EXPECT_EQ(gRoute.lastCost, 7);
}

// The step into (2, 1) from its left is dear but allowed; from above or
// below it is cheap.  Every step into (2, 2) is dearer still, so that cell
// is still waiting when (2, 1)'s first cost comes up.  Every cell the search
// expands is noted once per expansion (a cell priced from is the one being
// expanded).
std::vector<std::pair<int, int>> gExpanded;
void DearFromTheLeft() {
    const std::pair<int, int> cell{gRoute.cellX, gRoute.cellY};
    if (gExpanded.empty() || gExpanded.back() != cell) gExpanded.push_back(cell);
    const bool intoTrap = gRoute.nextX == 2 && gRoute.nextY == 1 && gRoute.cellX == 1;
    const bool intoWaiting = gRoute.nextX == 2 && gRoute.nextY == 2;
    gRoute.stepCost = intoTrap ? 20 : intoWaiting ? 40 : 1;
}

TEST_F(RouteFind, ACellReachedAgainMoreCheaplyComesOutOnceAtItsLowerCost) {
    Draw({std::string(30, '.'), std::string(30, '.'), std::string(30, '.')});
    gExpanded.clear();
    // (2, 1) is queued at 22 from (1, 1) first, then at 5 from the row above
    // (whose cells wait at 19 and 20 for their distance from the line); the
    // search goes on past 22 to the far goal, and the cell's first cost is
    // passed over there.  The route goes round through the row above, at
    // the cost of 31 flat steps and no line penalty at the goal.
    std::string points = "0,1 1,1 1,0 2,0";
    for (int x = 2; x < 30; ++x) points += " " + std::to_string(x) + ",1";
    EXPECT_EQ(Points(route_Find(0, 1, 29, 1, DearFromTheLeft)), points);
    EXPECT_EQ(gRoute.lastCost, 32);
    // No cell comes out twice, though (2, 1) waited at two costs.
    std::vector<std::pair<int, int>> sorted = gExpanded;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_NE(std::find(sorted.begin(), sorted.end(), std::pair<int, int>{2, 1}), sorted.end());
}

// The game's three step costs are built into the search; called through a
// function of another address they take the search's general path.  Both
// must find the same route over hills, a road and water, expanding the same
// cells and drawing the same numbers.
void CalledArmy() { route_ArmyStepCost(); }
void CalledCaravan() { route_CaravanStepCost(); }
void CalledRoad() { route_RoadStepCost(); }

TEST_F(RouteFind, TheBuiltInStepCostsSearchAsTheirCallbacksDo) {
    Draw({"..1122....~~~~~~....", ".1223321..~~~~~~....", "..12.....~~~~~~~..3.",
          "....44...~~~~~~~.33.", "...4554..~~~~~~~....", "....44....~~~~~.....",
          "..........~~~~~....."});
    route_AddOpening(8, 3, 2.5f);
    route_AddOpening(16, 3, 2.5f);
    ASSERT_EQ(route_AddRoad(0, 6, 8, 0, route_RoadStepCost), 1);
    struct Pair {
        route_StepCost builtIn, called;
    };
    const Pair pairs[] = {{route_ArmyStepCost, CalledArmy},
                          {route_CaravanStepCost, CalledCaravan},
                          {route_RoadStepCost, CalledRoad}};
    const int ends[][4] = {{0, 0, 19, 6}, {0, 3, 19, 2}, {7, 6, 2, 0}, {18, 0, 1, 5}};
    for (const Pair& p : pairs)
        for (const auto& e : ends) {
            SCOPED_TRACE(std::to_string(e[0]) + "," + std::to_string(e[1]) + " to " + std::to_string(e[2]) + "," +
                         std::to_string(e[3]));
            route_ForgetRoutes();
            crand_Seed(5);
            const std::string builtIn = Points(route_Find(e[0], e[1], e[2], e[3], p.builtIn));
            const int32_t cost = gRoute.lastCost, visited = gRoute.lastVisited;
            const uint32_t draws = crand_State();
            crand_Seed(5);
            EXPECT_EQ(Points(route_Find(e[0], e[1], e[2], e[3], p.called)), builtIn);
            EXPECT_EQ(gRoute.lastCost, cost);
            EXPECT_EQ(gRoute.lastVisited, visited);
            EXPECT_EQ(crand_State(), draws);
            EXPECT_NE(builtIn, "none");
        }
}

// The search's rows lie a power of two apart, whatever the map's width: a
// called step cost is still told the grid's indexes of both cells, and the
// built-in costs still find what their callbacks find, on maps whose width
// is a power of two, one more or one less, over hills, a road and a lake
// entered through an opening (where water steps draw their numbers).
int gBadIndexes = 0;
void IndexCheckingArmy() {
    const int w = gRoute.width, h = gRoute.height;
    const bool inside = gRoute.cellX >= 0 && gRoute.cellX < w && gRoute.cellY >= 0 && gRoute.cellY < h &&
                        gRoute.nextX >= 0 && gRoute.nextX < w && gRoute.nextY >= 0 && gRoute.nextY < h;
    const bool beside = std::abs(gRoute.cellX - gRoute.nextX) + std::abs(gRoute.cellY - gRoute.nextY) == 1;
    if (!inside || !beside || gRoute.cell != uint32_t(gRoute.cellY * w + gRoute.cellX) ||
        gRoute.next != uint32_t(gRoute.nextY * w + gRoute.nextX))
        ++gBadIndexes;
    route_ArmyStepCost();
}

TEST_F(RouteFind, OnMapsOfAnyWidthTheBuiltInStepCostsSearchAsTheirCallbacksDo) {
    struct Pair {
        route_StepCost builtIn, called;
    };
    const Pair pairs[] = {{route_ArmyStepCost, IndexCheckingArmy},
                          {route_CaravanStepCost, CalledCaravan},
                          {route_RoadStepCost, CalledRoad}};
    for (const int w : {5, 7, 8, 9, 16, 17, 31, 32, 33}) {
        const int h = 11;
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = 2 * x - w, dy = 2 * y - h;
                const bool lake = dx * dx * 9 + dy * dy * w * w / 4 < w * w * 9 / 4 && w > 5;
                const int hill = (x * 7 + y * 3) % 5;
                rows[size_t(y)][size_t(x)] = lake ? '~' : hill ? char('0' + hill) : '.';
            }
        Draw(rows);
        route_AddOpening(w / 2, 2, 2.5f);
        route_AddOpening(w / 2, h - 3, 2.5f);
        route_AddRoad(0, h - 1, w - 1, 0, route_RoadStepCost);
        const int ends[][4] = {{0, 0, w - 1, h - 1}, {w / 2, 0, w / 2, h - 1}, {w - 1, 5, 0, 6}, {w / 2, 5, 0, 0}};
        int drawingSearches = 0;
        for (const Pair& p : pairs)
            for (const auto& e : ends) {
                SCOPED_TRACE("width " + std::to_string(w) + ": " + std::to_string(e[0]) + "," + std::to_string(e[1]) +
                             " to " + std::to_string(e[2]) + "," + std::to_string(e[3]));
                route_ForgetRoutes();
                gBadIndexes = 0;
                crand_Seed(11);
                const std::string builtIn = Points(route_Find(e[0], e[1], e[2], e[3], p.builtIn));
                const int32_t cost = gRoute.lastCost, visited = gRoute.lastVisited;
                const uint32_t draws = crand_State();
                if (draws != 11) ++drawingSearches;
                crand_Seed(11);
                EXPECT_EQ(Points(route_Find(e[0], e[1], e[2], e[3], p.called)), builtIn);
                EXPECT_EQ(gRoute.lastCost, cost);
                EXPECT_EQ(gRoute.lastVisited, visited);
                EXPECT_EQ(crand_State(), draws);
                EXPECT_EQ(gBadIndexes, 0);
            }
        // The lake is wide enough to be entered on every map but the
        // narrowest.
        if (w > 5) {
            EXPECT_GT(drawingSearches, 0);
        }
    }
}

TEST_F(RouteFind, EveryCellTouchedIsClearedAfterTheSearch) {
    Draw({"..1...", ".~~2..", "..3...", "......", "......"});
    const size_t cells = size_t(gRoute.width) * size_t(gRoute.height);
    const std::vector<route_cell> before(gRoute.grid, gRoute.grid + cells);
    // Found, found over a longer way, not found (into the walled lake), cut
    // off, and to itself.
    delete route_Find(0, 0, 5, 4, route_ArmyStepCost);
    delete route_Find(5, 4, 0, 1, route_CaravanStepCost);
    EXPECT_EQ(route_Find(0, 0, 1, 1, route_ArmyStepCost), nullptr);
    EXPECT_EQ(route_Find(0, 0, 5, 4, DearStep), nullptr);
    delete route_Find(3, 3, 3, 3, route_ArmyStepCost);
    for (size_t i = 0; i < cells; ++i) {
        EXPECT_EQ(gRoute.grid[i].word, before[i].word) << i;
        EXPECT_EQ(gRoute.grid[i].link, 0u) << i;
    }
    for (int b = 0; b < ROUTE_BUCKETS; ++b) ASSERT_EQ(gRoute.buckets[b], 0u) << b;
    EXPECT_EQ(gRoute.queued, 0);
}

// A route round a wide lake touches a thin ring of cells in a wide box:
// the cleaning walks the lists the search kept rather than sweep the box,
// and still leaves every cell as it was.
TEST_F(RouteFind, ARouteRoundAWideLakeLeavesTheGridClean) {
    constexpr int kSide = 140;
    std::vector<std::string> rows(kSide, std::string(kSide, '~'));
    for (int i = 0; i < kSide; ++i) rows[0][size_t(i)] = rows[kSide - 1][size_t(i)] = rows[size_t(i)][0] = rows[size_t(i)][kSide - 1] = '.';
    Draw(rows);
    const size_t cells = size_t(gRoute.width) * size_t(gRoute.height);
    const std::vector<route_cell> before(gRoute.grid, gRoute.grid + cells);
    route_path* path = route_Find(0, 0, kSide - 1, kSide - 1, route_CaravanStepCost);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->count, 2 * kSide - 1);
    delete path;
    EXPECT_EQ(route_Find(0, 0, kSide / 2, kSide / 2, route_CaravanStepCost), nullptr);  // into the lake
    for (size_t i = 0; i < cells; ++i) {
        ASSERT_EQ(gRoute.grid[i].word, before[i].word) << i;
        ASSERT_EQ(gRoute.grid[i].link, 0u) << i;
    }
    for (int b = 0; b < ROUTE_BUCKETS; ++b) ASSERT_EQ(gRoute.buckets[b], 0u) << b;
}

// A route asked for again is handed out again, as found the first time,
// until a road changes what its steps cost.
TEST_F(RouteFind, ARouteAskedAgainIsTheSameUntilARoadChangesIt) {
    Draw({"........", "...44...", "...44...", "........", "........"});
    auto find = [] {
        const std::string points = Points(route_Find(0, 2, 7, 2, route_ArmyStepCost));
        return points + " cost " + std::to_string(gRoute.lastCost) + " visited " + std::to_string(gRoute.lastVisited);
    };
    const std::string first = find();
    const size_t cells = size_t(gRoute.width) * size_t(gRoute.height);
    const std::vector<route_cell> before(gRoute.grid, gRoute.grid + cells);
    EXPECT_EQ(find(), first);
    // Two answers are two routes, each deleted on its own.
    route_path* a = route_Find(0, 2, 7, 2, route_ArmyStepCost);
    route_path* b = route_Find(0, 2, 7, 2, route_ArmyStepCost);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->points, b->points);
    delete a;
    delete b;
    for (size_t i = 0; i < cells; ++i) ASSERT_EQ(gRoute.grid[i].word, before[i].word) << i;

    // A road laid between the same ends: the army now walks it, at a
    // lower cost than before.
    ASSERT_EQ(route_AddRoad(0, 2, 7, 2, route_RoadStepCost), 1);
    const route_path* road = route_GetActive(0);
    std::string roadPoints;
    for (int i = 0; i < road->count; ++i)
        roadPoints += (i ? " " : "") + std::to_string(road->points[i].x) + "," + std::to_string(road->points[i].y);
    const std::string onRoad = find();
    EXPECT_NE(onRoad, first);
    EXPECT_EQ(onRoad.substr(0, roadPoints.size() + 1), roadPoints + " ") << onRoad;
    EXPECT_EQ(route_RemoveRoad(0, 2, 7, 2), 1);
    EXPECT_EQ(find(), first);
}

// A search that prices water draws random numbers: asked again it draws
// again, as the same search always did.
TEST_F(RouteFind, ARouteOverWaterDrawsItsNumbersEveryTime) {
    Draw({"....~~~~~~", "....~~~~~~", "....~~~~~~", "....~~~~~~", "....~~~~~~"});
    route_AddOpening(3, 2, 1.5f);
    crand_Seed(11);
    route_path* path = route_Find(1, 2, 7, 2, route_CaravanStepCost);
    const uint32_t afterFirst = crand_State();
    const std::string first = Points(path);
    EXPECT_NE(afterFirst, 11u);
    crand_Seed(11);
    EXPECT_EQ(Points(route_Find(1, 2, 7, 2, route_CaravanStepCost)), first);
    EXPECT_EQ(crand_State(), afterFirst);
}

// A long search that draws only near its end, asked again and again as a
// clan's army pass recalls the same army home at every place it holds: each
// answer (route, cost, cells expanded, the generator afterwards) is the one
// a search started afresh gives, and so after a road crosses its way.
TEST_F(RouteFind, ALongSearchAskedAgainDrawsAsAFreshOne) {
    constexpr int kSide = 150;
    std::vector<std::string> rows(kSide, std::string(kSide, '.'));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) rows[size_t(y)][size_t(x)] = char('1' + (x * 7 + y * 13 + x * y) % 5);
    // A pond beside the goal, reached only at the end of the search.
    for (int y = 130; y < 145; ++y)
        for (int x = 135; x < 146; ++x) rows[size_t(y)][size_t(x)] = '~';
    Draw(rows);
    route_AddOpening(140, 129, 4.0f);
    auto ask = [](uint32_t seed, bool afresh) {
        if (afresh) route_ForgetKeptRoutes();
        crand_Seed(seed);
        route_path* path = route_Find(2, 3, 146, 137, route_ArmyStepCost);
        return Points(path) + " cost " + std::to_string(gRoute.lastCost) + " visited " +
               std::to_string(gRoute.lastVisited) + " state " + std::to_string(crand_State());
    };
    const size_t cells = size_t(gRoute.width) * size_t(gRoute.height);
    for (int round = 0; round < 2; ++round) {
        const std::vector<route_cell> before(gRoute.grid, gRoute.grid + cells);
        std::vector<std::string> fresh;
        for (uint32_t seed = 1; seed <= 6; ++seed) fresh.push_back(ask(seed * 7919u, true));
        EXPECT_NE(fresh[0].substr(fresh[0].rfind(" state ")), " state " + std::to_string(7919u)) << "no number drawn";
        route_ForgetKeptRoutes();
        for (uint32_t seed = 1; seed <= 6; ++seed) EXPECT_EQ(ask(seed * 7919u, false), fresh[seed - 1]) << round << seed;
        for (size_t i = 0; i < cells; ++i) ASSERT_EQ(gRoute.grid[i].word, before[i].word) << i;
        for (int b = 0; b < ROUTE_BUCKETS; ++b) ASSERT_EQ(gRoute.buckets[b], 0u) << b;
        // A road across the middle of the way: the answers kept no longer
        // hold and the next round must see the road.
        if (round == 0) {
            ASSERT_EQ(route_AddRoad(40, 70, 110, 70, route_RoadStepCost), 1);
        }
    }
}

// The search works on a copy of the grid's walls, roads and heights of its
// own.  After each change made through the finder's functions, a search
// (with ends no search asked for before, so that no kept route answers it)
// must find what a search on a copy made afresh from the grid finds.
const std::vector<std::string> kLakeBetween = {"..1122....~~~~~~....", ".1223321..~~~~~~....", "..12.....~~~~~~~..3.",
                                               "....44...~~~~~~~.33.", "...4554..~~~~~~~....", "....44....~~~~~.....",
                                               "..........~~~~~....."};

class RouteCopy : public RouteMap {
protected:
    static std::string Answer(route_path* path) {
        const std::string points = Points(path);
        return points + " cost " + std::to_string(gRoute.lastCost) + " visited " + std::to_string(gRoute.lastVisited);
    }

    // The searches asked after a change: armies and a caravan over the lake
    // and beside it, each with the same numbers drawn.
    static std::string AfterTheChange() {
        std::string answers;
        crand_Seed(5);
        answers += Answer(route_Find(0, 6, 19, 0, route_ArmyStepCost)) + "\n";
        crand_Seed(5);
        answers += Answer(route_Find(2, 0, 17, 6, route_CaravanStepCost)) + "\n";
        answers += Answer(route_Find(7, 6, 2, 0, route_ArmyStepCost)) + "\n";
        return answers;
    }
};

TEST_F(RouteCopy, ASearchAfterAChangeOfRoadsOrOpeningsFindsWhatAFreshCopyFinds) {
    struct Case {
        const char* change;
        void (*before)();  // the state the searches before the change see
        void (*apply)();
    };
    const Case cases[] = {
        {"a road laid", [] {}, [] { ASSERT_EQ(route_AddRoad(0, 6, 8, 0, route_RoadStepCost), 1); }},
        {"a road taken away", [] { ASSERT_EQ(route_AddRoad(0, 6, 8, 0, route_RoadStepCost), 1); },
         [] { ASSERT_EQ(route_RemoveRoad(0, 6, 8, 0), 1); }},
        {"every road unmarked", [] { ASSERT_EQ(route_AddRoad(0, 6, 8, 0, route_RoadStepCost), 1); },
         [] { route_UnmarkAllRoads(); }},
        {"openings made", [] {},
         [] {
             route_AddOpening(8, 3, 2.5f);
             route_AddOpening(16, 3, 2.5f);
         }},
        {"an opening grown", [] {
             route_AddOpening(8, 3, 1.0f);
             route_AddOpening(16, 3, 2.5f);
         },
         [] { route_GrowOpening(8, 3, 2.5f); }},
        {"an opening taken away", [] {
             route_AddOpening(8, 3, 2.5f);
             route_AddOpening(16, 3, 2.5f);
         },
         [] { ASSERT_EQ(route_RemoveOpening(16, 3), 1); }},
        {"every opening closed", [] {
             route_AddOpening(8, 3, 2.5f);
             route_AddOpening(16, 3, 2.5f);
         },
         [] { route_CloseAllOpenings(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Searches over the whole map before the change make the copy and
        // leave it in use.
        Draw(kLakeBetween);
        c.before();
        const std::string unchanged = AfterTheChange();
        delete route_Find(0, 0, 19, 6, route_CaravanStepCost);
        delete route_Find(19, 3, 0, 3, route_ArmyStepCost);
        c.apply();
        const std::string changed = AfterTheChange();
        EXPECT_NE(changed, unchanged) << "the change alters no answer, so it tells nothing";

        // The same grid built without a search between, searched on a copy
        // made afresh.
        Draw(kLakeBetween);
        c.before();
        c.apply();
        route_ForgetRoutes();
        EXPECT_EQ(AfterTheChange(), changed);
    }
}

// A heap image brought back, in this kernel or another at another base,
// brings the grid it was saved with: the searches find what they found
// when it was saved, not what the grid searched last held.
TEST_F(RouteCopy, ASearchAfterAHeapImageComesBackFindsWhatTheImageHolds) {
    TempDataDir folder;
    Draw(kLakeBetween);
    route_AddOpening(8, 3, 2.5f);
    route_AddOpening(16, 3, 2.5f);
    ASSERT_EQ(route_AddRoad(0, 6, 8, 0, route_RoadStepCost), 1);
    const std::string saved = AfterTheChange();
    ASSERT_EQ(mKernel.SaveHeap("route.img"), 1);
    auto change = [&] {
        route_CloseAllOpenings();
        ASSERT_EQ(route_RemoveRoad(0, 6, 8, 0), 1);
        ASSERT_NE(AfterTheChange(), saved);
    };

    // This kernel: the grid comes back at the address it had.
    change();
    ASSERT_EQ(mKernel.LoadHeap("route.img"), 1);
    ASSERT_TRUE(route_Resume());
    EXPECT_EQ(AfterTheChange(), saved);

    // Another kernel, at another base.
    change();
    {
        CKernel second(4u << 20, kKernelAnyBase);
        CKernel* first = kernel_SetGlobal(&second);
        second.SetState(STATE_STRATEGIC);
        screenLink_RegisterPointers();
        route_Register();
        ASSERT_NE(second.HeapStart(), mKernel.HeapStart());
        ASSERT_EQ(second.LoadHeap("route.img"), 1);
        ASSERT_TRUE(route_Resume());
        EXPECT_EQ(AfterTheChange(), saved);
        // The grid and its roads are this heap's, which goes now.
        gRoute = route_State{};
        gScreenLink.mapLayers[MAP_LAYER_HEIGHT] = nullptr;
        route_ForgetRoutes();
        kernel_SetGlobal(first);
    }
    // This world's own grid comes back for its end.
    ASSERT_EQ(mKernel.LoadHeap("route.img"), 1);
    ASSERT_TRUE(route_Resume());
}

// A step cost that fails the program part way through a search (caught
// here as the tests catch fatal errors) leaves costs and queue entries
// behind: the next search starts from a clean copy all the same.
int gStepsBeforeFailing = 0;
void FailsAfterTwentySteps() {
    if (++gStepsBeforeFailing > 20) trace_Error("A step cost gone wrong");
    gRoute.stepCost = 1;
}

TEST_F(RouteCopy, ASearchCutShortByAFatalErrorLeavesTheNextAsOnAFreshGrid) {
    Draw(kLakeBetween);
    const std::string fresh = AfterTheChange();
    route_ForgetKeptRoutes();
    {
        ScopedFatalCatch fatal;
        gStepsBeforeFailing = 0;
        EXPECT_THROW(route_Find(0, 0, 8, 6, FailsAfterTwentySteps), FatalErrorCaught);
    }
    EXPECT_EQ(AfterTheChange(), fresh);
}

TEST_F(RouteFind, WallsStandBetweenWaterAndLandAndRoundTheEdge) {
    // Land and water meet on the map's edge too (top and bottom rows).
    Draw({"..~~", "..~~", "..~~"});
    struct Case {
        int x, y;
        uint32_t walls;
    };
    const Case cases[] = {
        {0, 0, ROUTE_WALL_UP | ROUTE_WALL_LEFT},
        {1, 0, ROUTE_WALL_UP | ROUTE_WALL_RIGHT},
        {2, 0, ROUTE_WALL_UP | ROUTE_WALL_LEFT},
        {3, 0, ROUTE_WALL_UP | ROUTE_WALL_RIGHT},
        {1, 1, ROUTE_WALL_RIGHT},
        {2, 1, ROUTE_WALL_LEFT},
        {0, 2, ROUTE_WALL_DOWN | ROUTE_WALL_LEFT},
        {2, 2, ROUTE_WALL_DOWN | ROUTE_WALL_LEFT},
        {3, 2, ROUTE_WALL_DOWN | ROUTE_WALL_RIGHT},
    };
    for (const Case& c : cases) EXPECT_EQ(Word(c.x, c.y) & ROUTE_WALLS, c.walls) << c.x << "," << c.y;
    EXPECT_TRUE(Word(2, 1) & ROUTE_WATER);
    EXPECT_FALSE(Word(1, 1) & ROUTE_WATER);
    EXPECT_EQ(route_Find(0, 1, 3, 1, FlatStep), nullptr);
    EXPECT_EQ(route_Find(3, 1, 0, 1, FlatStep), nullptr);
}

TEST_F(RouteFind, LandAndWaterMeetOnlyInsideAnOpening) {
    Draw({"....~~~~~~", "....~~~~~~", "....~~~~~~", "....~~~~~~", "....~~~~~~"});
    EXPECT_EQ(route_Find(1, 2, 7, 2, route_CaravanStepCost), nullptr);
    EXPECT_EQ(route_WaterNear(1, 2, 2.0f), 0);
    EXPECT_EQ(route_WaterNear(2, 2, 2.0f), 1);
    EXPECT_EQ(route_WaterNear(9, 4, 0.0f), 1);
    EXPECT_EQ(route_FindOpening(3, 2), -1);

    route_AddOpening(3, 2, 1.5f);  // columns 2 to 4, rows 1 to 3
    EXPECT_EQ(route_OpeningCount(), 1);
    EXPECT_EQ(route_FindOpening(3, 2), 0);
    for (auto [from, to] : {std::pair{1, 7}, std::pair{7, 1}}) {
        route_path* path = route_Find(from, 2, to, 2, route_CaravanStepCost);
        ASSERT_NE(path, nullptr);
        // Where the route goes from land to water or back, it is inside the
        // circle.
        for (int i = 1; i < path->count; ++i) {
            const route_point a = path->points[i - 1], b = path->points[i];
            if (bool(Word(a.x, a.y) & ROUTE_WATER) == bool(Word(b.x, b.y) & ROUTE_WATER)) continue;
            EXPECT_LE((a.x - 3) * (a.x - 3) + (a.y - 2) * (a.y - 2), 2) << a.x << "," << a.y;
        }
        delete path;
    }

    // Growing reaches the map's top row, which keeps its edge wall.
    route_GrowOpening(3, 2, 1.0f);
    EXPECT_EQ(route_GetOpening(0)->radius, 1.5f);
    EXPECT_TRUE(Word(3, 0) & ROUTE_WALL_RIGHT);
    route_GrowOpening(3, 2, 2.5f);
    EXPECT_EQ(route_GetOpening(0)->radius, 2.5f);
    EXPECT_EQ(Word(3, 0) & ROUTE_WALLS, ROUTE_WALL_UP);
    route_GrowOpening(1, 1, 9.0f);  // no opening there
    EXPECT_EQ(route_OpeningCount(), 1);
    EXPECT_EQ(route_GetOpening(1), nullptr);

    // Taken away, the walls stand again.
    EXPECT_EQ(route_RemoveOpening(3, 2), 1);
    EXPECT_EQ(route_RemoveOpening(3, 2), 0);
    EXPECT_EQ(route_Find(1, 2, 7, 2, route_CaravanStepCost), nullptr);
    route_AddOpening(3, 2, 1.5f);
    route_CloseAllOpenings();
    EXPECT_EQ(route_OpeningCount(), 0);
    EXPECT_EQ(route_Find(1, 2, 7, 2, route_CaravanStepCost), nullptr);
}

TEST_F(RouteFind, CirclesAreClippedAndTheEdgeKeepsItsWalls) {
    Draw(kFlat6x5);
    // A circle over the corner and one wholly off the map.
    route_AddOpening(0, 0, 3.0f);
    route_AddOpening(-20, 40, 4.0f);
    EXPECT_EQ(route_OpeningCount(), 2);
    EXPECT_EQ(Word(0, 0) & ROUTE_WALLS, ROUTE_WALL_UP | ROUTE_WALL_LEFT);
    EXPECT_EQ(Word(0, 2) & ROUTE_WALLS, ROUTE_WALL_LEFT);
    EXPECT_EQ(Word(2, 0) & ROUTE_WALLS, ROUTE_WALL_UP);
    EXPECT_EQ(route_WaterNear(-20, 40, 4.0f), 0);
    EXPECT_EQ(Points(route_Find(0, 1, 0, 0, FlatStep)), "0,1 0,0");
}

TEST_F(RouteFind, RoadsAreMarkedKeptAndTakenAway) {
    Draw({"........", "........", "........", "........", "........", "........"});
    EXPECT_EQ(route_AddRoad(1, 1, 6, 1, route_RoadStepCost), 1);
    // The second starts on the first: leaving a road costs 65, once.
    EXPECT_EQ(route_AddRoad(3, 1, 3, 5, route_RoadStepCost), 1);
    EXPECT_EQ(route_AddRoad(3, 0, 30, 5, route_RoadStepCost), 0);  // no route: not counted
    ASSERT_EQ(route_ActiveCount(), 2);
    EXPECT_EQ(route_GetActive(2), nullptr);
    for (int x = 1; x <= 6; ++x) EXPECT_TRUE(Word(x, 1) & ROUTE_ROAD) << x;
    for (int y = 1; y <= 5; ++y) EXPECT_TRUE(Word(3, y) & ROUTE_ROAD) << y;
    EXPECT_FALSE(Word(0, 1) & ROUTE_ROAD);
    EXPECT_EQ(route_FindRoad(3, 1, 3, 5), 1);
    EXPECT_EQ(route_FindRoad(3, 5, 3, 1), -1);

    // The crossing stays a road of the other.
    EXPECT_EQ(route_RemoveRoad(3, 1, 3, 5), 1);
    EXPECT_EQ(route_RemoveRoad(3, 1, 3, 5), 0);
    EXPECT_EQ(route_ActiveCount(), 1);
    EXPECT_TRUE(Word(3, 1) & ROUTE_ROAD);
    EXPECT_FALSE(Word(3, 3) & ROUTE_ROAD);
    route_UnmarkAllRoads();
    EXPECT_FALSE(Word(3, 1) & ROUTE_ROAD);
    EXPECT_EQ(route_ActiveCount(), 1);
}

TEST_F(RouteFind, RoadsComeBackWithTheGridAfterABattle) {
    Draw(kFlat6x5);
    ASSERT_EQ(route_AddRoad(0, 0, 5, 4, route_RoadStepCost), 1);
    const route_cell* grid = gRoute.grid;
    const uint32_t roadWord = Word(5, 4);

    mKernel.SetState(STATE_BATTLE);
    mKernel.SetState(STATE_STRATEGIC);
    route_InitCampaign();  // campaign one's roads would lie off this map
    EXPECT_EQ(gRoute.grid, grid);
    EXPECT_EQ(route_ActiveCount(), 1);
    EXPECT_EQ(Word(5, 4), roadWord);

    // A new campaign starts without roads.
    mKernel.SetState(STATE_STRATEGIC);
    route_Init();
    EXPECT_EQ(route_ActiveCount(), 0);
    EXPECT_FALSE(Word(5, 4) & ROUTE_ROAD);
}

TEST_F(RouteFind, A257thRoadOrOpeningIsFatalAndNamesItsTable) {
    Draw(kFlat6x5);
    for (int n = 0; n < ROUTE_TABLE_SIZE; ++n) {
        ASSERT_EQ(route_AddRoad(1, 1, 1, 1, FlatStep), 1);
        route_AddOpening(2, 2, 0.0f);
    }
    ScopedFatalCatch fatal;
    for (int table = 0; table < 2; ++table) {
        try {
            if (table == 0) route_AddRoad(1, 1, 1, 1, FlatStep);
            else route_AddOpening(2, 2, 0.0f);
            ADD_FAILURE() << "no fatal error";
        } catch (const FatalErrorCaught& e) {
            EXPECT_NE(e.text.find(table == 0 ? "road table" : "opening table"), std::string::npos) << e.text;
        }
    }
    EXPECT_EQ(route_ActiveCount(), ROUTE_TABLE_SIZE);
}

TEST_F(RouteFind, RoutesAndTheGridMoveWithTheHeap) {
    void* spacer = mKernel.AllocUp(4096);
    Draw(kFlat6x5);
    route_path* path = route_Find(0, 0, 5, 4, route_CaravanStepCost);
    ASSERT_NE(path, nullptr);
    const route_cell* grid = gRoute.grid;
    {
        // The route itself stays where the test holds it.
        CKernelPin pin(path);
        mKernel.Free(spacer);
        mKernel.Compact();
        mKernel.CheckHeap();
    }
    EXPECT_NE(gRoute.grid, grid);
    EXPECT_EQ(Points(path), "0,0 1,0 1,1 2,1 2,2 3,2 3,3 4,3 4,4 5,4");
    EXPECT_EQ(Points(route_Find(0, 0, 5, 4, route_CaravanStepCost)), "0,0 1,0 1,1 2,1 2,2 3,2 3,3 4,3 4,4 5,4");
}

TEST_F(RouteFind, AFindWithoutAGridForTheMapIsFatal) {
    ScopedFatalCatch fatal;
    EXPECT_THROW(route_Find(0, 0, 1, 1, FlatStep), FatalErrorCaught);
    // A grid made for another map would have the step costs read its heights
    // out of bounds.
    Draw(kFlat6x5);
    gScreenLink.mapWidth = 7;
    EXPECT_THROW(route_Find(0, 0, 1, 1, FlatStep), FatalErrorCaught);
    gScreenLink.mapWidth = 6;
    EXPECT_EQ(Points(route_Find(0, 0, 1, 0, FlatStep)), "0,0 1,0");
}

// ---- step costs ----
using RouteCosts = RouteMap;

TEST_F(RouteCosts, EachCallbackPricesClimbsDescentsAndRoads) {
    Draw({".."});
    uint8_t* heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    gRoute.heights = heights;
    gRoute.cell = 0;
    gRoute.next = 1;
    struct Case {
        int hc, hn;
        bool roadHere, roadNext;
        int army, caravan, road, rough;
    };
    const Case cases[] = {
        {50, 50, false, false, 3, 1, 1, 1},    // flat
        {50, 60, false, false, 31, 31, 31, 31},  // climb 10: 3d + 1
        {60, 50, false, false, 13, 11, 11, 11},  // descend 10: |d| + 3, |d| + 1
        {50, 50, true, true, 2, 1, 1, 1},      // along a road
        {50, 50, true, false, 67, 1, 65, 1},   // off a road
        {50, 50, false, true, 3, 1, 1, 1},     // onto a road
        {50, 60, true, true, 16, 31, 16, 1},   // climbing along a road
        {60, 50, true, true, 7, 11, 6, 1},     // descending along a road
        {50, 0, false, false, -1, -1, 51, -1},  // into water: the road cost has no water test
    };
    route_StepCost callbacks[4] = {route_ArmyStepCost, route_CaravanStepCost, route_RoadStepCost,
                                   route_RoughStepCost};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hc << "->" << c.hn << " roads " << c.roadHere << c.roadNext);
        heights[0] = uint8_t(c.hc);
        heights[1] = uint8_t(c.hn);
        gRoute.grid[0].word = c.roadHere ? ROUTE_ROAD : 0;
        gRoute.grid[1].word = c.roadNext ? ROUTE_ROAD : 0;
        const int expected[4] = {c.army, c.caravan, c.road, c.rough};
        for (int k = 0; k < 4; ++k) {
            callbacks[k]();
            if (expected[k] >= 0) {
                EXPECT_EQ(gRoute.stepCost, expected[k]) << "callback " << k;
            } else {
                EXPECT_GE(gRoute.stepCost, 6) << "callback " << k;
                EXPECT_LE(gRoute.stepCost, 10) << "callback " << k;
            }
        }
    }
}

TEST_F(RouteCosts, WaterStepsDrawOneNumberEachFromTheCLibraryGenerator) {
    Draw({".~"});
    gRoute.heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    gRoute.cell = 0;
    gRoute.next = 1;
    crand_Seed(77);
    std::vector<int> drawn;
    for (int n = 0; n < 300; ++n) {
        (n % 2 ? route_ArmyStepCost : route_CaravanStepCost)();
        drawn.push_back(gRoute.stepCost);
    }
    crand_Seed(77);
    bool seen6 = false, seen10 = false;
    for (int cost : drawn) {
        EXPECT_EQ(cost, 6 + crand_Next() / 8000);
        seen6 |= cost == 6;
        seen10 |= cost == 10;
    }
    EXPECT_TRUE(seen6 && seen10);
    // Rough ground draws for its shift: high ground costs more some days.
    gScreenLink.mapLayers[MAP_LAYER_HEIGHT][1] = 200;
    int low = 1000, high = 0;
    for (int n = 0; n < 200; ++n) {
        route_RoughStepCost();
        low = std::min(low, gRoute.stepCost);
        high = std::max(high, gRoute.stepCost);
    }
    // Climb 190: 571, plus 40000 shifted by 13 to 17 bits (4 down to 0).
    EXPECT_EQ(low, 571);
    EXPECT_EQ(high, 575);
}

}  // namespace
