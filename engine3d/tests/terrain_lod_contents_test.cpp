// What stands on the grid's quads: the scattered scenery against the
// scatter of one point, bare shores, buildings and characters listed and
// relinked as they move, fire light, the ground under the mouse and the
// consistency checks.
#include <cmath>
#include <set>

#include "engine3d/lighting.h"
#include "engine3d/tests/terrain_lod_fixture.h"

namespace lodtest {
namespace {

// Both lie on level-4 quad corners, as 20000 is 6400 times 3.125 and 21000 is 6720 times 3.125. A
// small offset added to them is therefore also the offset within the quad, which the localX and
// localZ checks below rely on.
constexpr float kX = 20000.0f, kZ = 21000.0f;

// The helpers look at a link from both ends. Listed and NodeOf follow the cell indices kept in the
// instance, while ListsHolding ignores them and searches the grid, so a test needs both kinds to
// show that an object is in its own cell and in no other.
class LodContents : public LodGround {
protected:
    // Takes window indices, which count quads across the visible square, and turns them into ring
    // indices, which say where the quad is stored. The two differ once the ring has wrapped, so
    // window indices must not be used on gLodGrid directly.
    static void CornerOf(int level, int a, int b, float* x, float* z) {
        terrain_LodCornerWorld(level, terrain_LodRingX(level, a), terrain_LodRingZ(level, b), x, z);
    }
    // The scenery models of a level: Ash and Bush 2 on 3, Pine and Spruce on 4.
    static bool OwnScenery(int level, int model) { return level == 3 ? model < 2 : model == 2 || model == 3; }
    // The level test comes first because the cell indices of a level are only consulted when the
    // instance reaches that level.
    static bool Listed(const Instance3D* instance, int level) {
        return instance->lodLevel >= level &&
               terrain_CellHasObject(instance, level, instance->lodCellX[level], instance->lodCellZ[level]);
    }
    // Walks the whole ring of a level, so a node left behind in an old cell is counted too. A
    // result of 1 means listed in a single cell, 0 means gone from the level.
    static int ListsHolding(const Instance3D* instance, int level) {
        int n = 0;
        for (int z = 0; z < kLodRing; ++z)
            for (int x = 0; x < kLodRing; ++x) n += terrain_CellHasObject(instance, level, x, z);
        return n;
    }
    // Searches only the cell the instance names, with z before x in the grid index. Returns null
    // when that cell has no node for it; the instance should be on the level before this is
    // called.
    static CellObjectNode* NodeOf(const Instance3D* instance, int level) {
        for (CellObjectNode* n = gLodGrid[level][instance->lodCellZ[level]][instance->lodCellX[level]].objects; n;
             n = n->next)
            if (n->instance == instance) return n;
        return nullptr;
    }
};

// Runs the point scatter again for each quad of the window and compares it with what the rebuild
// listed. Level 4 is compared by exact position, level 3 by number only.
TEST_F(LodContents, ScatteredSceneryIsThePointScatterOfItsQuads) {
    RebuildAt(kX, kZ);
    int compared4 = 0, compared3 = 0;
    for (int b = 0; b < kLodSeam; ++b)
        for (int a = 0; a < kLodSeam; ++a) {
            float x, z;
            CornerOf(4, a, b, &x, &z);
            JunkItem junk[4];
            // The nudge of 0.01 puts the point inside the quad, so rounding at the shared corner
            // cannot select the neighbour.
            const int n = terrain_ScatterJunk(x + 0.01f, z + 0.01f, junk);
            std::set<std::pair<float, float>> expected, listed;
            // Level 4 takes the items of size 2 and up; level 3 below takes those under size 1.
            for (int i = 0; i < n; ++i)
                if (junk[i].size >= 2.0f) expected.insert({junk[i].x, junk[i].z});
            for (const CellObjectNode* node = AtWindow(4, a, b).objects; node; node = node->next) {
                if (!OwnScenery(4, ModelIndex(node->instance))) continue;
                listed.insert({x + node->localX, z + node->localZ});
                EXPECT_EQ(instance_GetX(node->instance), x + node->localX);
                // Scale 1 to 1.4375, the point scatter's size over its factor 2.
                const float k = node->instance->frame.m[0][0] * node->instance->frame.m[0][0] +
                                node->instance->frame.m[0][2] * node->instance->frame.m[0][2];
                EXPECT_GE(k, 0.99f);
                EXPECT_LE(k, 1.4375f * 1.4375f + 0.01f);
            }
            EXPECT_EQ(listed, expected) << "level 4 window " << a << ", " << b;
            compared4 += int(expected.size());

            CornerOf(3, a, b, &x, &z);
            const int m = terrain_ScatterJunk(x + 0.01f, z + 0.01f, junk);
            int first = 0, own = 0;
            for (int i = 0; i < m; ++i) first += junk[i].size < 1.0f;
            for (const CellObjectNode* node = AtWindow(3, a, b).objects; node; node = node->next)
                own += OwnScenery(3, ModelIndex(node->instance));
            EXPECT_EQ(own, first) << "level 3 window " << a << ", " << b;
            compared3 += first;
        }
    // Without these minimums the test would also pass on a place where nothing is scattered and
    // all the sets are empty.
    EXPECT_GT(compared4, 10);
    EXPECT_GT(compared3, 10);
}

TEST_F(LodContents, ShoresAndSeaStayBare) {
    const float coastX = 7500.0f;
    RebuildAt(coastX, kZ);
    int seaJunk = 0;
    for (int l = 3; l <= 4; ++l)
        for (int b = 0; b < kLodSeam; ++b)
            for (int a = 0; a < kLodSeam; ++a) {
                for (const CellObjectNode* node = AtWindow(l, a, b).objects; node; node = node->next)
                    EXPECT_GE(instance_GetY(node->instance), 2.5f);
                float x, z;
                CornerOf(l, a, b, &x, &z);
                JunkItem junk[4];
                const int n = terrain_ScatterJunk(x + 0.01f, z + 0.01f, junk);
                // Counts only quads where the scatter does yield items but the ground is low at
                // the corner and 6 units further along both axes. An empty list there comes from
                // the height, not from a lack of items.
                if (n > 0 && terrain_HeightAt(x, z) < 1.0f && terrain_HeightAt(x + 6.0f, z + 6.0f) < 1.0f) {
                    ++seaJunk;
                    EXPECT_EQ(AtWindow(l, a, b).objects, nullptr);
                }
            }
    EXPECT_GT(seaJunk, 0);
}

TEST_F(LodContents, BuildingsAndCharactersOnLowGroundAreNotListed) {
    // Samples 148 and 149 are sea, 150 on land: the coast runs at 7450-7500.
    const float camera = 7490.0f;
    // Guards the premise: if the terrain data changes and the coast moves, the test stops here
    // instead of failing further down for no clear reason.
    for (float x : {7420.0f, 7445.0f}) ASSERT_LT(terrain_HeightAt(x, kZ), 2.0f);
    for (float x : {7510.0f, 7520.0f}) ASSERT_GT(terrain_HeightAt(x, kZ), 3.0f);
    Instance3D* wet = Building(7420.0f, kZ);
    Instance3D* dry = Building(7510.0f, kZ + 1.0f);
    Instance3D* swimmer = ai3D_GetCharacterInstance(Walker(7445.0f, kZ));
    Instance3D* walker = ai3D_GetCharacterInstance(Walker(7520.0f, kZ));
    RebuildAt(camera, kZ);
    EXPECT_TRUE(Listed(dry, 3));
    EXPECT_TRUE(Listed(dry, 5));
    // The house is 20 units from the camera and reaches level 5; the walker, 30 units away, gets
    // only level 4.
    EXPECT_EQ(dry->lodLevel, 5);
    EXPECT_EQ(ListsHolding(dry, 4), 1);
    EXPECT_EQ(ListsHolding(wet, 3), 0);
    EXPECT_EQ(walker->lodLevel, 4);
    EXPECT_TRUE(Listed(walker, 4));
    EXPECT_LT(swimmer->lodLevel, 4);
    EXPECT_EQ(ListsHolding(swimmer, 4), 0);
    // Listed objects stand on the quad's ground.
    EXPECT_EQ(instance_GetY(walker),
              terrain_CellHeightAt(4, walker->lodCellX[4], walker->lodCellZ[4], NodeOf(walker, 4)->localX,
                                   NodeOf(walker, 4)->localZ));
    terrain_CheckAllObjectLinks();
}

TEST_F(LodContents, AMovingCharacterKeepsRelinksAndLeavesItsNodes) {
    Instance3D* c = ai3D_GetCharacterInstance(Walker(kX + 0.5f, kZ + 0.5f));
    RebuildAt(kX, kZ);
    ASSERT_EQ(c->lodLevel, 5);
    CellObjectNode* fine = NodeOf(c, 5);
    CellObjectNode* coarse = NodeOf(c, 4);
    ASSERT_NE(fine, nullptr);
    ASSERT_NE(coarse, nullptr);
    // Baseline for the node counts below. The character holds two nodes at this point, one on
    // level 5 and one on level 4, so leaving a level must lower the count by exactly one.
    const uint32_t inUse = model_CellNodesInUse();

    // Within one quad: the same nodes with new offsets.
    terrain_PlaceObject(c, kX + 0.9f, kZ + 0.6f, kLodLevels);
    EXPECT_EQ(NodeOf(c, 5), fine);
    EXPECT_EQ(NodeOf(c, 4), coarse);
    EXPECT_NEAR(fine->localX, 0.9f, 1e-3f);
    EXPECT_NEAR(coarse->localZ, 0.6f, 1e-3f);
    EXPECT_EQ(instance_GetY(c), terrain_CellHeightAt(5, c->lodCellX[5], c->lodCellZ[5], fine->localX, fine->localZ));

    // Into the next finest quad, then the next level-4 quad.
    const int32_t oldX5 = c->lodCellX[5], oldX4 = c->lodCellX[4];
    // An offset of 2.0 is still under the 3.125 width of a level-4 quad, so only the finest link
    // moves. At 4.0 the character passes that width and the coarse link moves on by one too.
    terrain_PlaceObject(c, kX + 2.0f, kZ + 0.6f, kLodLevels);
    EXPECT_EQ(c->lodCellX[5], (oldX5 + 1) % kLodRing);
    EXPECT_EQ(c->lodCellX[4], oldX4);
    EXPECT_EQ(ListsHolding(c, 5), 1);
    terrain_PlaceObject(c, kX + 4.0f, kZ + 0.6f, kLodLevels);
    EXPECT_EQ(c->lodCellX[4], (oldX4 + 1) % kLodRing);
    EXPECT_EQ(ListsHolding(c, 4), 1);
    EXPECT_EQ(ListsHolding(c, 5), 1);
    // Relinking must not leak: after two moves between quads the pool has as many nodes out as
    // before.
    EXPECT_EQ(model_CellNodesInUse(), inUse);
    terrain_CheckObjectLinks(c);

    // Out of the finest window, then out of level 4's.
    terrain_PlaceObject(c, kX + 40.0f, kZ, kLodLevels);
    EXPECT_EQ(c->lodLevel, 4);
    EXPECT_EQ(ListsHolding(c, 5), 0);
    EXPECT_EQ(model_CellNodesInUse(), inUse - 1);
    terrain_PlaceObject(c, kX + 200.0f, kZ, kLodLevels);
    EXPECT_EQ(c->lodLevel, 3);
    EXPECT_EQ(ListsHolding(c, 4), 0);
    EXPECT_EQ(model_CellNodesInUse(), inUse - 2);
    // With no listed quad to stand on, the height comes from the terrain itself and no longer from
    // terrain_CellHeightAt.
    EXPECT_EQ(instance_GetY(c), terrain_HeightAt(kX + 200.0f, kZ));

    // Straight back into the finest window lists it on both levels.
    terrain_PlaceObject(c, kX + 1.0f, kZ + 1.0f, kLodLevels);
    EXPECT_EQ(c->lodLevel, 5);
    EXPECT_TRUE(Listed(c, 4));
    EXPECT_TRUE(Listed(c, 5));
    terrain_CheckObjectLinks(c);

    // A position that is no number leaves the lists cleanly.
    terrain_PlaceObject(c, std::nanf(""), std::nanf(""), kLodLevels);
    EXPECT_LT(c->lodLevel, 4);
    EXPECT_EQ(ListsHolding(c, 4) + ListsHolding(c, 5), 0);
    EXPECT_EQ(model_CellNodesInUse(), inUse - 2);
}

TEST_F(LodContents, ABrokenLinkEndsWithKLJH) {
    Instance3D* c = ai3D_GetCharacterInstance(Walker(kX + 0.5f, kZ + 0.5f));
    RebuildAt(kX, kZ);
    terrain_CheckAllObjectLinks();
    // Still a valid ring index, but the cell it names does not hold the character, so the check
    // has to search the list to notice.
    c->lodCellX[5] = (c->lodCellX[5] + 3) % kLodRing;
    EXPECT_FATAL(terrain_CheckObjectLinks(c), "KLJH");
    EXPECT_FATAL(terrain_CheckAllObjectLinks(), "KLJH");
    // Beyond the 33 cells of the ring, so the check must reject the index before it reads the grid
    // with it.
    c->lodCellX[5] = 40;
    EXPECT_FATAL(terrain_CheckObjectLinks(c), "KLJH");
}

TEST_F(LodContents, LightReachesQuadsWithinRAndObjectsWithinFourFifths) {
    Instance3D* c = ai3D_GetCharacterInstance(Walker(kX + 0.5f, kZ + 0.5f));
    RebuildAt(kX, kZ);
    const int32_t x = c->lodCellX[4], z = c->lodCellZ[4];
    LodCell& lit = gLodGrid[4][z][x];
    LodCell& far = gLodGrid[4][z][(x + 1) % kLodRing];
    lit.noiseB = 0x800000;
    const uint8_t unlit[4] = {1, 2, 3, 4};
    // Recognisable bytes, so that any write to the neighbouring quad shows up in the memcmp below.
    memcpy(far.colour, unlit, 4);
    const uint8_t base[4] = {10, 20, 30, 0};
    memcpy(gAmbient_colour, base, 4);
    float cx, cz;
    terrain_LodCornerWorld(4, x, z, &cx, &cz);
    // Heights are stored as tenths in 16.16 fixed point: a stored 1310720 is 20 times 65536 and
    // stands for 2.0.
    const float cy = float(lit.height) * 0.1f / 65536.0f;
    // A height of its own, so the light's distance is exact.
    instance_SetY(c, 10.0f);
    const float px = instance_GetX(c), py = instance_GetY(c), pz = instance_GetZ(c);

    // At the corner: full strength, 144 on the first channel and 256 on the
    // others, capped, then the shade adds the base once more.
    terrain_LightCell(4, x, z, cx, cy, cz, 3.0f);
    // 10 of base plus 144 of light gives 154, and the second base makes 164. The next channel
    // reaches 20 + 256 and stops at 255.
    EXPECT_EQ(lit.colour[0], 164);
    EXPECT_EQ(lit.colour[1], 255);
    EXPECT_EQ(lit.colour[2], 255);
    EXPECT_EQ(lit.colour[3], 0);
    terrain_LightCell(4, (x + 1) % kLodRing, z, cx, cy, cz, 3.0f);  // 3.125 away
    EXPECT_EQ(memcmp(far.colour, unlit, 4), 0);

    // Objects: within 0.8 r a unit direction and a strength; beyond, the
    // plain vector and none.  The last light is what stays.
    terrain_LightCell(4, x, z, px, py + 2.0f, pz, 5.0f);
    EXPECT_EQ(c->lightLevel[0], 40);
    EXPECT_EQ(c->lightLevel[1], 64);
    EXPECT_EQ(c->lightLevel[2], 64);
    EXPECT_FLOAT_EQ(c->lightDirection.y, 1.0f);
    // Four fifths of 2.4 is 1.92, just short of the distance of 2, whereas the radius of 5 above
    // reached to 4. The direction is then left at its full length, hence 2 for y.
    terrain_LightCell(4, x, z, px, py + 2.0f, pz, 2.4f);
    EXPECT_EQ(c->lightLevel[0], 0);
    EXPECT_EQ(c->lightLevel[2], 0);
    EXPECT_FLOAT_EQ(c->lightDirection.y, 2.0f);
    EXPECT_FATAL(terrain_LightCell(4, 33, 0, 0, 0, 0, 1.0f), "outside the grid");
}

TEST_F(LodContents, AFireLightsTheQuadsRoundItsBuilding) {
    gLight_stamp = 50;
    Instance3D* house = Building(kX + 1.0f, kZ + 1.0f);
    RebuildAt(kX, kZ);
    ASSERT_EQ(house->lodLevel, 5);
    terrain_ApplyLight(house, 10.0f);
    for (int l = 3; l <= 5; ++l) EXPECT_EQ(gLodGrid[l][house->lodCellZ[l]][house->lodCellX[l]].colour[3], 0) << l;
    // Ten level-4 quads away (31 units) is out of reach.
    EXPECT_EQ(gLodGrid[4][house->lodCellZ[4]][(house->lodCellX[4] + 10) % kLodRing].colour[3], 49);
    EXPECT_GT(house->lightLevel[2], 0);
}

TEST_F(LodContents, PickedGroundUnderTheMouse) {
    RebuildAt(kX, kZ);
    Vector3 out{};
    gTerrainFrame = 7;
    // No quad carries the current frame number yet, so nothing can be picked and y is -1.
    EXPECT_EQ(terrain_PickScreenPoint(&out, 100, 100, kLodLevels)->y, -1.0f);

    // Poses as the renderer for one quad corner: it stamps the quad with the current frame and
    // gives it a screen position. Arguments are x then z, the reverse of the grid index.
    auto draw = [](int x, int z, float sx, float sy) {
        LodCell& c = gLodGrid[5][z][x];
        c.drawStamp = 7;
        c.screenX = sx;
        c.screenY = sy;
    };
    draw(10, 10, 100, 100);
    draw(11, 10, 120, 100);
    draw(10, 11, 100, 120);
    // A quad of an older frame is not seen.
    gLodGrid[5][10][12].drawStamp = 6;
    gLodGrid[5][10][12].screenX = gLodGrid[5][10][12].screenY = 104;
    const float s = terrain_LodSpacing(5);
    // Rebuilds the expected world coordinate from a ring index. The double modulo keeps the window
    // index positive after a wrap: ring 2 with start 30 gives -28, which becomes 5. The origin
    // counts in steps of two quads, hence the factor 2, and f is the fraction within the quad.
    auto world = [s](int32_t ring, int32_t start, int32_t origin, float f) {
        return s * (float(2 * origin) + f + float(((ring - start) % 33 + 33) % 33));
    };
    const float y = float(gLodGrid[5][10][10].height) * 0.1f / 65536.0f;

    // 65 away: refined within the quad, 0.2 along x and 0.35 along z.
    terrain_PickScreenPoint(&out, 104, 107, kLodLevels);
    EXPECT_FLOAT_EQ(out.x, world(10, gLodRingStartX[5], gLodOriginX[5], 0.2f));
    EXPECT_FLOAT_EQ(out.z, world(10, gLodRingStartZ[5], gLodOriginZ[5], 0.35f));
    EXPECT_EQ(out.y, y);
    // 64 away or nearer: the corner itself.
    terrain_PickScreenPoint(&out, 100, 108, kLodLevels);
    EXPECT_FLOAT_EQ(out.x, world(10, gLodRingStartX[5], gLodOriginX[5], 0.0f));
    // Parallel screen vectors: no solution, the corner.
    draw(10, 11, 140, 100);
    terrain_PickScreenPoint(&out, 104, 107, kLodLevels);
    EXPECT_FLOAT_EQ(out.x, world(10, gLodRingStartX[5], gLodOriginX[5], 0.0f));
    EXPECT_FLOAT_EQ(out.z, world(10, gLodRingStartZ[5], gLodOriginZ[5], 0.0f));
    // Of two at the same distance the later in the walk wins (z inner).
    draw(10, 11, 100, 120);
    // The mouse is 10 pixels from both the corner at 100, 100 and the one at 100, 120.
    terrain_PickScreenPoint(&out, 100, 110, kLodLevels);
    EXPECT_FLOAT_EQ(out.z, world(11, gLodRingStartZ[5], gLodOriginZ[5], 0.0f));
    // Levels below 4 are never picked.
    EXPECT_EQ(terrain_PickScreenPoint(&out, 100, 100, 4)->y, -1.0f);
}

TEST_F(LodContents, EmptyPoolsAndMissingModelsLeaveItemsOut) {
    // Drains the pool until it gives null, so the rebuild below cannot link anything.
    std::vector<CellObjectNode*> held;
    while (CellObjectNode* n = model_TryTakeCellNode()) held.push_back(n);
    RebuildAt(kX, kZ);
    for (int l = 3; l < kLodLevels; ++l)
        for (const auto& row : gLodGrid[l])
            for (const LodCell& c : row) EXPECT_EQ(c.objects, nullptr);
    // An instance without a node could never be found through a cell again, so none may stay taken
    // when the node pool is empty.
    EXPECT_EQ(model_SceneryInstancesInUse(), 0u);
    // The nodes must go back before the second half, which needs them to list the spruces.
    for (CellObjectNode* n : held) model_ReturnCellNode(n);

    mModel_list[kLodPine] = nullptr;
    RebuildAt(kX + 3000.0f, kZ);
    int pines = 0, spruces = 0;
    for (const auto& row : gLodGrid[4])
        for (const LodCell& c : row)
            for (const CellObjectNode* n = c.objects; n; n = n->next) {
                ASSERT_NE(n->instance->model, nullptr);
                pines += ModelIndex(n->instance) == 2;
                spruces += ModelIndex(n->instance) == 3;
            }
    EXPECT_EQ(pines, 0);
    // A missing model drops only its own items; the rest of the level is still scattered.
    EXPECT_GT(spruces, 0);
}

}  // namespace
}  // namespace lodtest
