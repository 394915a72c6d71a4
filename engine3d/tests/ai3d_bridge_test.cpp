// The bridge between the AI map and the 3D world: conversions, the records
// of characters, vehicles and buildings with their limits, and the state
// models of building instances.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/tests/bridge_world.h"

namespace {

using Bridge = BridgeWorld;

TEST_F(Bridge, ConversionsPlaceTheAiMapAroundItsCentre) {
    ai3D_SetMapCentre(5000.0f, 5000.0f);
    struct Case {
        float ai, world;
    };
    // One AI cell is 3.125 world units here: cell 128 lies 128 x 3.125 = 400 past cell 0's 100, at
    // 500, which is the centre 5000 x 0.1.
    const Case cases[] = {{0.0f, 100.0f}, {128.0f, 500.0f}, {256.0f, 900.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ai3D_AIToWorldX(c.ai), c.world);
        EXPECT_FLOAT_EQ(ai3D_AIToWorldZ(c.ai), c.world);
        float x, z;
        ai3D_WorldToAIXZ(c.world, c.world, &x, &z);
        EXPECT_NEAR(x, c.ai, 1e-4f);
        EXPECT_NEAR(z, c.ai, 1e-4f);
    }
    struct Heading {
        int32_t ai, world;
    };
    // A full turn is 4096, and both directions fit 1024 - heading wrapped into 0-4095: 3072 gives
    // -2048, which wraps to 2048.
    for (const Heading& h : {Heading{0, 1024}, Heading{1024, 0}, Heading{3072, 2048}}) {
        EXPECT_EQ(ai3D_AIToWorldHeading(h.ai), h.world);
        EXPECT_EQ(ai3D_WorldToAIHeading(h.world), h.ai);
    }
    // Heights scale like distances, 1 / 3.125 = 0.32 AI units to a world unit, but with no centre
    // added.
    EXPECT_FLOAT_EQ(ai3D_WorldToAIHeight(10.0f), 3.2f);
    EXPECT_FLOAT_EQ(ai3D_AIToWorldHeight(ai3D_WorldToAIHeight(10.0f)), 10.0f);
    // Bounds from two AI corners.
    ai3D_SetMapBounds(8.0f, 16.0f, 248.0f, 240.0f);
    float r[4];
    // The order is minimum x, minimum z, maximum x, maximum z, in world units: 8 x 3.125 + 100 =
    // 125 and 240 x 3.125 + 100 = 850.
    ai3D_GetMapRect(&r[0], &r[1], &r[2], &r[3]);
    EXPECT_FLOAT_EQ(r[0], 125.0f);
    EXPECT_FLOAT_EQ(r[1], 150.0f);
    EXPECT_FLOAT_EQ(r[2], 875.0f);
    EXPECT_FLOAT_EQ(r[3], 850.0f);
    ai3D_SetStartPosition(12.0f, 34.0f);
    float sx, sz;
    ai3D_GetStartPosition(&sx, &sz);
    // The start position comes back exactly as given, with no conversion between AI and world
    // units.
    EXPECT_EQ(sx, 12.0f);
    EXPECT_EQ(sz, 34.0f);
}

TEST_F(Bridge, CharactersAndVehiclesShareTheNumbersAndStandOnTheGround) {
    Enter(512, "Ram", {}, 512, {513});
    // Read before the first walker, since each added character moves the seed on by one step, kept
    // to 16 bits.
    const uint16_t seed = ai3D_BridgeSeed();
    const int a = Walker(10.0f, 20.0f, 1024);
    EXPECT_EQ(ai3D_BridgeSeed(), uint16_t(seed * 32763u - 1u));
    const int b = Walker(30.0f, 40.0f, 0);
    const int v = ai3D_AddVehicle(77, 50.0f, 512, 5.0f, 6.0f, 2048);
    EXPECT_EQ(ai3D_BridgeSeed(), uint16_t(uint16_t(seed * 32763u - 1u) * 32763u - 1u));  // vehicles draw none
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(ai3D_CharacterCount(), 2);
    EXPECT_EQ(ai3D_ActorCount(), 3);
    // The next free number counts the vehicle too, while the character count above leaves it out.
    EXPECT_EQ(ai3D_NextCharacter(), 3);
    const Matrix4* f = ai3D_GetCharacterFrame(a);
    // Heading 1024 is a quarter turn, so the x axis points along -z and the z axis along x. Row 3
    // is the position, its height read from the ground.
    const float expected[4][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {10.0f, Ground(10.0f, 20.0f), 20.0f}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) EXPECT_NEAR(f->m[row][col], expected[row][col], 1e-6f) << row << col;
    EXPECT_EQ(ai3D_GetCharacterInstance(a)->model, &models[0]);
    EXPECT_EQ(ai3D_GetCharacterInstance(a)->active, 1u);
    EXPECT_EQ(ai3D_GetVehicleInstance(v)->model, &models[512]);  // the default state, whatever the progress
    EXPECT_EQ(ai3D_Character(v)->aiObject, 77u);
    EXPECT_EQ(ai3D_Character(v)->health, 50.0f);
    // The same address, not equal contents: the vehicle's frame is the one inside the instance its
    // number shares with the characters.
    EXPECT_EQ(ai3D_GetVehicleFrame(v), &ai3D_GetCharacterInstance(v)->frame);
}

TEST_F(Bridge, PastTheTablesIsFatalNamingThem) {
    Enter(256, "Hut", {}, 256, {});
    for (int i = 0; i < kAi3dCharacters; ++i) Walker();
    EXPECT_FATAL(Walker(), "character");
    // Vehicles take their records from the same table, so the walkers alone have used up their
    // room as well.
    EXPECT_FATAL(ai3D_AddVehicle(0, 1.0f, 0, 0, 0, 0), "character");
    EXPECT_FATAL(ai3D_GetCharacterFrame(400), "400 character records");
    EXPECT_FATAL(ai3D_GetVehicleInstance(-1), "character records");
    // A handle holds the group in its upper 16 bits and the slot in its lower ones: the third
    // building of group 4 is 2 + 4 x 65536 = 262146.
    for (int i = 0; i < kAi3dGroupBuildings; ++i) EXPECT_EQ(ai3D_AddBuilding(0, 1, 4, 256, 0, 0, 0, 0), i | 4 << 16);
    EXPECT_FATAL(ai3D_AddBuilding(0, 1, 4, 256, 0, 0, 0, 0), "group 4 is full");
    EXPECT_FATAL(ai3D_AddBuilding(0, 1, 5, 256, 0, 0, 0, 0), "building group");
    EXPECT_FATAL(ai3D_AddBuilding(0, 1, -1, 256, 0, 0, 0, 0), "building group");
    // Handle 100 reads as group 0, slot 100, one past the last slot, 99.
    EXPECT_FATAL(ai3D_GetBuildingFrame(100), "past the 100 buildings of group 0");
    EXPECT_FATAL(ai3D_GetBuildingInstance(7 << 16), "Building group 7");
}

TEST_F(Bridge, ProgressChoosesTheConstructionOrDestructionState) {
    Enter(256, "Three", {256, 257, 258}, 259, {});
    Enter(257, "Two", {}, 260, {261, 262});
    struct Case {
        int record;
        float progress;
        int id;
    };
    // The destruction rows fit progress times the number of states, cut to a whole number: with
    // two states 0.4 gives 0, the default, 0.5 gives 1, the first, and 1.0 gives 2, the second.
    const Case cases[] = {
        {256, -1.0f, 256}, {256, -0.5f, 257}, {256, -0.01f, 258}, {256, 0.0f, 259},  // e = 1, 2, 3; default
        {256, -3.0f, 256},  // below -1 (a battle file's base value) stays at the first state
        {257, 0.4f, 260},  {257, 0.5f, 261},  {257, 1.0f, 262},  {257, 7.0f, 262},  // past 1 stays at the last
        {257, -0.5f, 260},  // no construction states: the default
    };
    for (const Case& c : cases) {
        const int handle = ai3D_AddBuilding(9, 100.0f, 1, c.record, c.progress, 4.0f, 5.0f, 1024);
        EXPECT_EQ(ai3D_GetBuildingInstance(handle)->model, &models[c.id]) << c.record << " " << c.progress;
    }
    // Each case above added another building to group 1, so slot 0 still holds the first case's
    // values.
    const BuildingSlot* slot = ai3D_BuildingSlot(1 << 16);
    EXPECT_EQ(slot->aiObject, 9u);
    EXPECT_EQ(slot->x, 4.0f);
    EXPECT_EQ(slot->health, 100.0f);
    EXPECT_EQ(ai3D_GetBuildingFrame(1 << 16)->m[3][1], 0.0f);  // the height follows the AI's every frame
}

TEST_F(Bridge, SettingAStateFailsForSceneryCharactersAndMissingModels) {
    Enter(0, "Walker", {}, 0, {});
    Enter(256, "Hut", {256}, 257, {});
    Walker();
    ai3D_AddBuilding(0, 1.0f, 0, 256, 0.0f, 0, 0, 0);
    EXPECT_FATAL(ai3D_SetInstance(0, 0, 256, 1, 0), "Cannot set scenery objects");
    EXPECT_FATAL(ai3D_SetInstance(1, 0, 0, 2, 0), "Cannot set states of character objects");
    EXPECT_FATAL(ai3D_SetInstance(1, 0, 0, 1, 1), "Cannot set states of character objects");
    EXPECT_FATAL(ai3D_SetInstance(4, 0, 256, 1, 0), "Unknown object type on ai3D_SetInstance");
    EXPECT_FATAL(ai3D_SetInstance(2, 0, 256, 2, 0), "Hut");  // it has no destruction state
    // Kind 0 is construction, and the hut's only such state has index 0, so index 1 is one too
    // far.
    EXPECT_FATAL(ai3D_SetInstance(2, 0, 256, 0, 1), "Hut");
    // Another kind changes nothing.
    ai3D_SetInstance(2, 0, 256, 5, 0);
    EXPECT_EQ(ai3D_GetBuildingInstance(0)->model, &models[257]);
    // The type has to be refused before the results are written, as all three pointers are null.
    EXPECT_FATAL(ai3D_GetInstance(7, 0, nullptr, nullptr, nullptr), "Unknown object type on ai3D_GetInstance");
    int record = 42, kind = -1, index = -1;
    ai3D_GetInstance(0, 0, &record, &kind, &index);
    EXPECT_EQ(record, -1);
    EXPECT_EQ(kind, 1);
    // Set again because the scenery call has just written -1 over it.
    record = 42;
    ai3D_GetInstance(3, 0, &record, &kind, &index);
    EXPECT_EQ(record, 42);  // a vehicle's record is left as it was
}

TEST_F(Bridge, GroupsTakeTheirCentreAndTheDistanceToTheNearestBuilding) {
    Enter(256, "Hut", {}, 256, {});
    ai3D_AddBuilding(0, 1.0f, 2, 256, 0.0f, 0.0f, 0.0f, 0);
    ai3D_AddBuilding(0, 1.0f, 2, 256, 0.0f, 10.0f, 0.0f, 0);
    ai3D_AddBuilding(0, 1.0f, 2, 256, 0.0f, 2.0f, 6.0f, 0);
    // Were the centre taken from the slots, its x would be (50 + 10 + 2) / 3, about 20.7, instead
    // of the 4 expected below.
    ai3D_SetBuildingPosition(2 << 16, 50.0f, 50.0f);  // the slot only
    ai3D_UpdateBuildingGroups();
    const BuildingGroup* g = ai3D_Group(2);
    EXPECT_FLOAT_EQ(g->centreX, 4.0f);
    EXPECT_FLOAT_EQ(g->centreZ, 2.0f);
    // From the centre (4, 2) the buildings at (0, 0) and (2, 6) are both the root of 20 away, and
    // the one at (10, 0) the root of 40, so the nearest sets the radius.
    EXPECT_FLOAT_EQ(g->radius, std::sqrt(4.0f + 16.0f));
    EXPECT_EQ(ai3D_Group(0)->radius, 0.0f);  // no buildings: untouched
    EXPECT_EQ(ai3D_BuildingSlot(2 << 16)->x, 50.0f);
}

}  // namespace
