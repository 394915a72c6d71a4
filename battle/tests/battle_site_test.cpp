// The battle site on the AI map: the flattest dry spot for a stronghold, its
// walls closed, its pieces set at their offsets and turns, village buildings
// scattered at free spots, and the ground levelled under every building and
// softened around it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stronghold.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/tests/model_test_util.h"
#include "ai/world/tests/model_world.h"
#include "battle/battle_site.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_internal.h"
#include "engine3d/tests/flat_terrain_samples.h"
#include "kernel/numeric.h"

namespace {

constexpr int kWide = 10;    // 4 across, 2 deep, base turn 0
constexpr int kTurned = 11;  // the same with a base turn of one quarter
constexpr int kHut = 12;     // 2 by 2

constexpr int32_t Raw(float h) { return int32_t(h * 65536.0f); }

// A dry flat ground under the map, three model types on the test hut's
// geometry, and stronghold definitions of the test's own, the program's
// own put back afterwards.
class BattleSiteTest : public ModelWorld {
protected:
    BattleSiteTest() {
        memcpy(savedTypes, gStrongholdTypes, sizeof savedTypes);
        memcpy(savedPlacements, gStrongholdPlacements, sizeof savedPlacements);
        memcpy(savedRings, gStrongholdRings, sizeof savedRings);
        ai3DGround_InstallFlat(10.0f);
        aiMap_BuildGrid(4000.0f, 4000.0f);
        AIModelData hut;
        aiModel_Regenerate(HutNodes().Nodes(), &hut);
        const struct {
            int type;
            const char* name;
            float width, depth;
            int facing;
        } types[] = {{kWide, "Wide", 4.0f, 2.0f, 0}, {kTurned, "Turned", 4.0f, 2.0f, 1}, {kHut, "Hut", 2.0f, 2.0f, 0}};
        for (const auto& t : types) {
            DefineType(t.type, t.name, 0);
            gModelTypes[t.type].width = t.width;
            gModelTypes[t.type].depth = t.depth;
            gModelTypes[t.type].facing = t.facing;
            aiModelFile_Save(t.name, hut);
        }
        aiSetup_ResetSite();
        aiMath_SeedRandom(7.0f);
    }
    ~BattleSiteTest() override {
        memcpy(gStrongholdTypes, savedTypes, sizeof savedTypes);
        memcpy(gStrongholdPlacements, savedPlacements, sizeof savedPlacements);
        memcpy(gStrongholdRings, savedRings, sizeof savedRings);
    }
    struct Piece {
        float x, y;
        int direction;
        int flags;
    };
    // Definition 1: extent w x d, the pieces and rings given.
    static void Define(int w, int d, const std::vector<Piece>& pieces, const std::vector<StrongholdRing>& rings = {}) {
        StrongholdType& s = gStrongholdTypes[1];
        s = StrongholdType{};
        s.extentX = w;
        s.extentY = d;
        s.placements = gStrongholdPlacements;
        s.placementCount = int32_t(pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i)
            gStrongholdPlacements[i] = StrongholdPlacement{kHut, pieces[i].x, pieces[i].y, pieces[i].flags, -1,
                                                           pieces[i].direction};
        s.rings = gStrongholdRings;
        s.ringCount = int32_t(rings.size());
        for (size_t i = 0; i < rings.size(); ++i) gStrongholdRings[i] = rings[i];
    }
    static void Site(int kind, float x, float z) {
        gBattleSite.kind = kind;
        gBattleSite.x = x;
        gBattleSite.z = z;
        gBattleSite.stronghold = 1;
        gBattleSite.clan = 3;
    }
    static ai_map_cell& Cell(int x, int y) { return *aiMap_CellAt(x, y); }
    static int LevelledCells() {
        int n = 0;
        for (int i = 0; i < kAiMapCells; ++i) n += (aiMap_Cells()[i].flags & AIMAP_LEVELLED) != 0;
        return n;
    }

    StrongholdType savedTypes[kStrongholdTypeCount];
    StrongholdPlacement savedPlacements[kStrongholdPlacementMax];
    StrongholdRing savedRings[kStrongholdRingMax];
};

// ---- The flattest spot ------------------------------------------------------

// A plane that rises to the north-east, with flat patches on it (a cell is
// 3.125 world units).
struct Patch {
    int x0, z0, x1, z1;  // cells, both ends included
};
std::vector<Patch> gPatches;
float PatchedPlane(float wx, float wz) {
    for (const Patch& p : gPatches)
        if (wx >= p.x0 * 3.125f && wx <= p.x1 * 3.125f && wz >= p.z0 * 3.125f && wz <= p.z1 * 3.125f) return 20.0f;
    return 10.0f + 0.1f * wx + 0.3f * wz;
}

TEST_F(BattleSiteTest, OfEquallyFlatSpotsTheLowerRowThenTheLowerColumnWins) {
    Define(4, 4, {{0, 0, 0, PLACEMENT_GROUP_END}});
    const struct {
        std::vector<Patch> patches;
        int column, row;
    } cases[] = {
        {{{150, 70, 160, 80}, {70, 100, 80, 110}}, 152, 72},  // the lower row, though further right
        {{{150, 70, 160, 80}, {80, 70, 90, 80}}, 82, 72},     // one row: the lower column
        {{{80, 100, 90, 110}}, 82, 102},
    };
    for (const auto& c : cases) {
        gPatches = c.patches;
        ai3D_SetGround(PatchedPlane);
        aiMap_BuildGrid(4000.0f, 4000.0f);
        int32_t column = -1, row = -1;
        aiSetup_FindFlattestSpot(1, &column, &row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
    gPatches.clear();
}

TEST_F(BattleSiteTest, WaterRulesOutASpotAndNoSpotAtAllIsFatal) {
    Define(4, 4, {{0, 0, 0, PLACEMENT_GROUP_END}});
    int32_t column = -1, row = -1;
    aiSetup_FindFlattestSpot(1, &column, &row);
    EXPECT_EQ(column, 66);  // flat everywhere: the first rectangle tried
    EXPECT_EQ(row, 66);
    Cell(66, 66).flags |= AIMAP_WATER;
    aiSetup_FindFlattestSpot(1, &column, &row);
    EXPECT_EQ(column, 69);  // every rectangle of that row holding the cell is out
    EXPECT_EQ(row, 66);
    for (int i = 0; i < kAiMapCells; ++i) aiMap_Cells()[i].flags |= AIMAP_WATER;
    EXPECT_FATAL(aiSetup_FindFlattestSpot(1, &column, &row), "No dry spot");
    // Wider than the middle of the map: no rectangle to try.
    for (int i = 0; i < kAiMapCells; ++i) aiMap_Cells()[i].flags &= ~AIMAP_WATER;
    Define(130, 4, {{0, 0, 0, PLACEMENT_GROUP_END}});
    EXPECT_FATAL(aiSetup_FindFlattestSpot(1, &column, &row), "No dry spot");
    EXPECT_FATAL(aiSetup_FindFlattestSpot(7, &column, &row), "Unknown stronghold definition 7");
}

// ---- Walls -----------------------------------------------------------------

TEST_F(BattleSiteTest, TheWallClosureClearsTheEdgeBitsOfBothCells) {
    Define(8, 6, {{0, 0, 0, PLACEMENT_GROUP_END}}, {{{0, 0, 4, 3}}});
    Site(SITE_STRONGHOLD, 100.9f, 100.2f);  // corner (96, 97)
    std::vector<uint32_t> before(kAiMapCells);
    for (int i = 0; i < kAiMapCells; ++i) before[size_t(i)] = aiMap_Cells()[i].flags;
    aiSetup_CloseStrongholdWalls();
    // Along the rows: columns 97 to 99 closed between rows 97/98 and 99/100.
    for (int x = 97; x <= 99; ++x) {
        EXPECT_EQ(Cell(x, 97).flags & AIMAP_OPEN_YP, 0u) << x;
        EXPECT_EQ(Cell(x, 98).flags & AIMAP_OPEN_YM, 0u) << x;
        EXPECT_EQ(Cell(x, 99).flags & AIMAP_OPEN_YP, 0u) << x;
        EXPECT_EQ(Cell(x, 100).flags & AIMAP_OPEN_YM, 0u) << x;
    }
    // Along the columns: rows 98 and 99 closed between columns 96/97 and 99/100.
    for (int y = 98; y <= 99; ++y) {
        EXPECT_EQ(Cell(96, y).flags & AIMAP_OPEN_XP, 0u) << y;
        EXPECT_EQ(Cell(97, y).flags & AIMAP_OPEN_XM, 0u) << y;
        EXPECT_EQ(Cell(99, y).flags & AIMAP_OPEN_XP, 0u) << y;
        EXPECT_EQ(Cell(100, y).flags & AIMAP_OPEN_XM, 0u) << y;
    }
    // Ten edges, each closed on both sides, and nothing else touched.
    int cleared = 0;
    for (int i = 0; i < kAiMapCells; ++i) {
        EXPECT_EQ(aiMap_Cells()[i].flags & ~before[size_t(i)], 0u);
        cleared += __builtin_popcount(before[size_t(i)] & ~aiMap_Cells()[i].flags);
    }
    EXPECT_EQ(cleared, 20);
}

TEST_F(BattleSiteTest, AWallOffTheMapIsFatal) {
    Define(8, 6, {{0, 0, 0, PLACEMENT_GROUP_END}}, {{{0, 0, 4, 3}}});
    Site(SITE_STRONGHOLD, 2.0f, 100.0f);  // corner column -2
    EXPECT_FATAL(aiSetup_CloseStrongholdWalls(), "off the map");
    Define(8, 6, {{0, 0, 0, PLACEMENT_GROUP_END}}, {{{0, 0, 8, 6}}});
    Site(SITE_STRONGHOLD, 252.0f, 100.0f);  // the east wall between columns 255 and 256
    EXPECT_FATAL(aiSetup_CloseStrongholdWalls(), "off the map");
}

// ---- Stronghold pieces -----------------------------------------------------------

TEST_F(BattleSiteTest, APieceTurnsByItsQuarterTurnsAndItsTypesAndItsCornerMovesWithTheTurn) {
    // Every piece at (3, 5) from the corner (96.5, 117.5); half extents a = 2,
    // b = 1.
    Define(8, 6, {{3, 5, 0, 0}, {3, 5, 1, 0}, {3, 5, 2, 0}, {3, 5, 3, 0}, {3, 5, 3, PLACEMENT_GROUP_END}});
    Site(SITE_STRONGHOLD, 100.7f, 120.2f);
    const struct {
        int type;
        int32_t heading;
        float dx, dz;
        int groupEnd;
    } cases[] = {
        {kWide, 0, -1, 2, 0},    {kWide, 1024, -2, -1, 0}, {kWide, 2048, 1, -2, 0},
        {kWide, 3072, 2, 1, 0},  {kTurned, 0, -1, 2, 1},  // 3 + 1 quarter turns: a whole turn
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(aiSetup_PlaceStrongholdPiece(c.type), c.groupEnd) << i;
        const CAIModel* b = aiModel_Get(aiModel_Count() - 1);
        EXPECT_EQ(b->facing, c.heading) << i;
        EXPECT_FLOAT_EQ(b->x, 96.5f + 3.0f + c.dx) << i;
        EXPECT_FLOAT_EQ(b->y, 117.5f + 5.0f + c.dz) << i;
        EXPECT_EQ(b->clan, 3);
        EXPECT_EQ(gStrongholdPlacements[i].flags & PLACEMENT_PLACED, PLACEMENT_PLACED);
        EXPECT_EQ(gStrongholdPlacements[i].instance, b->index);
    }
}

TEST_F(BattleSiteTest, AFourthPieceOfAThreePieceDefinitionIsMalformed) {
    Define(8, 6, {{0, 0, 0, 0}, {4, 0, 0, 0}, {8, 0, 0, PLACEMENT_GROUP_END}});
    Site(SITE_STRONGHOLD, 100.0f, 100.0f);
    EXPECT_EQ(aiSetup_PlaceStrongholdPiece(kHut), 0);
    EXPECT_EQ(aiSetup_PlaceStrongholdPiece(kHut), 0);
    EXPECT_EQ(aiSetup_PlaceStrongholdPiece(kHut), 1);
    EXPECT_FATAL(aiSetup_PlaceStrongholdPiece(kHut), "Malformed stronghold");
    Define(8, 6, {});
    EXPECT_FATAL(aiSetup_PlaceStrongholdPiece(kHut), "Malformed stronghold");
}

TEST_F(BattleSiteTest, APieceOffTheMapIsFatal) {
    Define(8, 6, {{0, 0, 0, PLACEMENT_GROUP_END}});
    Site(SITE_STRONGHOLD, 3.0f, 100.0f);  // corner x -0.5, then one cell further west
    EXPECT_FATAL(aiSetup_PlaceStrongholdPiece(kHut), "off the map");
    Define(8, 6, {{8, 6, 0, PLACEMENT_GROUP_END}});
    Site(SITE_STRONGHOLD, 253.0f, 100.0f);
    EXPECT_FATAL(aiSetup_PlaceStrongholdPiece(kHut), "off the map");
}

TEST_F(BattleSiteTest, AStrongholdLevelsEachGroupToItsHighestGround) {
    // A ground rising along x by one AI unit a cell.
    for (int i = 0; i < kAiMapCells; ++i) aiMap_Cells()[i].height = Raw(float(i & 255));
    Define(20, 4, {{0, 2, 0, 0}, {6, 2, 0, PLACEMENT_GROUP_END}, {14, 2, 0, PLACEMENT_GROUP_END}},
           {{{-1, 0, 21, 4}}});
    Site(SITE_STRONGHOLD, 100.0f, 100.0f);
    const int32_t types[3] = {kHut, kHut, kHut};
    const float radius = aiSetup_BuildStronghold(types, 3);
    const CAIModel* a = aiModel_Get(0);
    const CAIModel* b = aiModel_Get(1);
    const CAIModel* c = aiModel_Get(2);
    // The first group shares the ground under the second piece's east side.
    EXPECT_FLOAT_EQ(a->groundHeight, b->x + 1.0f);
    EXPECT_FLOAT_EQ(b->groundHeight, b->x + 1.0f);
    EXPECT_FLOAT_EQ(c->groundHeight, c->x + 1.0f);
    EXPECT_GE(Cell(num_TruncToInt(a->x), num_TruncToInt(a->y)).height, Raw(b->x + 1.0f));
    EXPECT_NE(Cell(num_TruncToInt(a->x), num_TruncToInt(a->y)).flags & AIMAP_LEVELLED, 0u);
    // The west piece is the farthest from the centre.
    const float dx = a->x - 100.0f, dz = a->y - 100.0f;
    EXPECT_FLOAT_EQ(radius, std::sqrt(dx * dx + dz * dz));
    EXPECT_EQ(Cell(95, 98).flags & AIMAP_OPEN_YP, 0u);  // the ring's south side
}

// ---- Village buildings -----------------------------------------------------------

TEST_F(BattleSiteTest, VillageBuildingsStandApartOnDryCellsNearTheCentre) {
    Site(SITE_VILLAGE, 128.0f, 128.0f);
    rand_Seed(gBattleSite.random, 1234);
    // The west half is water.
    for (int i = 0; i < kAiMapCells; ++i)
        if ((i & 255) < 128) aiMap_Cells()[i].flags |= AIMAP_WATER;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(aiSetup_PlaceVillageBuilding(kHut), 1) << i;
    EXPECT_EQ(gBattleSite.buildingCount, 12);
    for (int i = 0; i < 12; ++i) {
        const CAIModel* m = aiModel_Get(i);
        EXPECT_GE(m->x, 128.0f);
        const float fx = m->x - std::floor(m->x), fz = m->y - std::floor(m->y);
        EXPECT_TRUE(fx >= 0.25f && fx < 0.75f && fz >= 0.25f && fz < 0.75f) << m->x << " " << m->y;
        EXPECT_NE(Cell(num_TruncToInt(m->x), num_TruncToInt(m->y)).flags & AIMAP_ZONE, 0u);
        for (int j = 0; j < i; ++j) {
            const CAIModel* o = aiModel_Get(j);
            const float dx = m->x - o->x, dz = m->y - o->y;
            EXPECT_GT(std::sqrt(dx * dx + dz * dz), m->radius + o->radius + 2.048f) << i << " and " << j;
        }
    }
    EXPECT_NEAR(gBattleSite.radius, std::sqrt(12 * 0.128f), 1e-5f);
}

TEST_F(BattleSiteTest, AVillageCandidateOffTheMapLeavesTheBuildingUnplacedAndUncounted) {
    Site(SITE_VILLAGE, 300.0f, 100.0f);
    rand_Seed(gBattleSite.random, 5);
    gBattleSite.buildingCount = 4;
    const int32_t types[2] = {kHut, kHut};
    EXPECT_EQ(aiSetup_BuildVillage(types, 2), 0);
    EXPECT_EQ(gBattleSite.buildingCount, 4);
    EXPECT_EQ(aiModel_Count(), 2);
    EXPECT_EQ(aiModel_Get(0)->GetCell(), nullptr);
    aiSetup_SetBaseHeights(0, 2, 0);
    EXPECT_EQ(LevelledCells(), 0);  // an unplaced building levels nothing
}

// ---- Levelling and smoothing ---------------------------------------------------------

CAIBuilding* Standing(int type, float x, float z, float base) {
    auto* b = new CAIBuilding();
    b->Model(type);
    const float p[2] = {x, z};
    b->SetPosition(p, 0);
    b->groundHeight = base;
    return b;
}

TEST_F(BattleSiteTest, LevellingFlattensTheDiscUnderABuildingAndTheFirstBuildingKeepsItsCells) {
    CAIBuilding* first = Standing(kHut, 100.5f, 100.5f, 5.0f);
    CAIBuilding* second = Standing(kHut, 102.5f, 100.5f, 9.0f);
    aiSetup_LevelUnderModel(first);
    aiSetup_LevelUnderModel(second);
    const float reach = first->radius + 1.0f;
    for (int y = 95; y <= 106; ++y)
        for (int x = 95; x <= 109; ++x) {
            const ai_map_cell& c = Cell(x, y);
            const float d1 = std::hypot(float(x) - 100.5f, float(y) - 100.5f);
            const float d2 = std::hypot(float(x) - 102.5f, float(y) - 100.5f);
            if (d1 <= reach) {
                EXPECT_EQ(c.flags & (AIMAP_LEVELLED | AIMAP_LEVELLED_MARK), AIMAP_LEVELLED | AIMAP_LEVELLED_MARK);
                EXPECT_GE(c.height, Raw(5.0f)) << x << " " << y;
                EXPECT_LT(c.height, Raw(5.1f)) << x << " " << y;
            } else if (d2 <= reach) {
                EXPECT_GE(c.height, Raw(9.0f)) << x << " " << y;
                EXPECT_LT(c.height, Raw(9.1f)) << x << " " << y;
            } else {
                EXPECT_EQ(c.flags & AIMAP_LEVELLED, 0u) << x << " " << y;
                EXPECT_EQ(c.height, Raw(3.2f));
            }
        }
}

// The ground queries keep what they read from the cells: the levelling and
// the smoothing write the cells directly, and must say so, or the drawn
// ground and the soldiers' feet keep the ground from before.
TEST_F(BattleSiteTest, TheGroundQueriesFollowTheLevellingAndTheSmoothing) {
    const FlatTerrainSamples map;
    ASSERT_EQ(terrain_AiMapsReady(), 1);
    const auto ground = [](float ax, float az) { return terrain_HeightAt(ai3D_AIToWorldX(ax), ai3D_AIToWorldZ(az)); };
    CAIBuilding* hut = Standing(kHut, 100.5f, 100.5f, 5.0f);
    // Beyond the levelled disc, within the smoothing's reach.
    const float beside = 100.5f + hut->radius + 2.5f;
    const float flatUnder = ground(100.5f, 100.5f), flatBeside = ground(beside, 100.5f);
    aiSetup_LevelUnderModel(hut);
    EXPECT_GT(ground(100.5f, 100.5f), flatUnder + 5.0f);
    const float levelledBeside = ground(beside, 100.5f);
    EXPECT_EQ(levelledBeside, flatBeside);
    aiSetup_SmoothLevelledGround();
    EXPECT_GT(ground(beside, 100.5f), levelledBeside);
}

TEST_F(BattleSiteTest, BaseHeightsOneBuildingAtATimeOrOneForTheGroup) {
    for (int i = 0; i < kAiMapCells; ++i) aiMap_Cells()[i].height = Raw(float(i & 255));
    Standing(kHut, 100.5f, 50.5f, 0.0f);
    Standing(kHut, 110.5f, 50.5f, 0.0f);
    aiSetup_SetBaseHeights(0, 2, 0);  // the middle of the ground under each
    EXPECT_FLOAT_EQ(aiModel_Get(0)->groundHeight, 100.5f);
    EXPECT_FLOAT_EQ(aiModel_Get(1)->groundHeight, 110.5f);
    Standing(kHut, 100.5f, 150.5f, 0.0f);
    Standing(kHut, 110.5f, 150.5f, 0.0f);
    aiSetup_SetBaseHeights(2, 4, 1);  // the group's highest ground
    EXPECT_FLOAT_EQ(aiModel_Get(2)->groundHeight, 111.5f);
    EXPECT_FLOAT_EQ(aiModel_Get(3)->groundHeight, 111.5f);
    EXPECT_GE(Cell(100, 150).height, Raw(111.5f));
}

TEST_F(BattleSiteTest, SmoothingRaisesTheCellsAroundButNeverLowersOne) {
    Cell(100, 100).flags |= AIMAP_LEVELLED;
    Cell(100, 100).height = Raw(50.0f);
    Cell(101, 100).height = Raw(100.0f);
    Cell(99, 100).height = 0;
    Cell(1, 100).flags |= AIMAP_LEVELLED;  // too near the edge to be smoothed
    Cell(1, 100).height = Raw(50.0f);
    const uint32_t freeBefore = gKernel->TotalFree();
    aiSetup_SmoothLevelledGround();
    EXPECT_EQ(gKernel->TotalFree(), freeBefore);  // the scratch copy went back
    EXPECT_EQ(Cell(101, 100).height, Raw(100.0f));
    EXPECT_EQ(Cell(100, 100).height, Raw(50.0f));
    const double t = 1.0 / std::sqrt(18.0);
    EXPECT_EQ(Cell(99, 100).height, int32_t((1.0 - t) * Raw(50.0f)));
    // Two cells away diagonally: t = sqrt(8 / 18) of the way to the flat ground.
    const double far = std::sqrt(8.0) / std::sqrt(18.0);
    EXPECT_EQ(Cell(102, 102).height, int32_t(far * Raw(3.2f) + (1.0 - far) * Raw(50.0f)));
    EXPECT_EQ(Cell(103, 100).height, Raw(3.2f));
    EXPECT_EQ(Cell(2, 100).height, Raw(3.2f));
}

TEST_F(BattleSiteTest, SmoothingDoesNotDependOnTheOrderOfTheCells) {
    // Two levelled cells whose blocks overlap, and their mirror image across
    // the map: the scan meets them in the other order.
    const auto smooth = [](int a, int b) {
        aiMap_BuildGrid(4000.0f, 4000.0f);
        Cell(a, 100).flags |= AIMAP_LEVELLED;
        Cell(a, 100).height = Raw(50.0f);
        Cell(b, 100).flags |= AIMAP_LEVELLED;
        Cell(b, 100).height = Raw(80.0f);
        aiSetup_SmoothLevelledGround();
        std::vector<int32_t> h;
        for (int y = 96; y <= 104; ++y)
            for (int x = 90; x <= 165; ++x) h.push_back(Cell(x, y).height);
        return h;
    };
    const std::vector<int32_t> left = smooth(100, 102);
    const std::vector<int32_t> right = smooth(155, 153);
    for (int y = 0; y <= 8; ++y)
        for (int x = 90; x <= 165; ++x)
            EXPECT_EQ(left[size_t(y * 76 + x - 90)], right[size_t(y * 76 + (255 - x) - 90)]) << x << " " << y;
}

}  // namespace
