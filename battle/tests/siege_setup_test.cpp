// The siege engines through a battle: made by the set-up from the file's
// Vehicle blocks as the engines they are, and written back to "Results".
#include <gtest/gtest.h>

#include <vector>

#include "ai/world/ai_vehicle.h"
#include "battle/equipment_codes.h"
#include "battle/tests/setup_world.h"

namespace {

using SiegeSetup = SetupWorld;

// The row index in kinds ties the whole test together: it sets each engine's id and goods, and
// both the set-up and the results must keep that order for the checks to match.
TEST_F(SiegeSetup, OneEngineOfEachKindIsMadeAndWrittenBackToTheResults) {
    const struct {
        int32_t type;
        const char* className;
        int32_t animation;
        int32_t army, slot;
    } kinds[] = {
        {VEHICLE_CATAPULT, "CAICatapult", 0x0A15, 30, 4},
        {VEHICLE_RAM, "CAIRam", 0x0B16, 31, 5},
        {VEHICLE_SIEGE_TOWER, "CAISiegeTower", 0x0C17, 30, 6},
    };
    BattleFile file;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        VehicleBlock v{};
        // Armies 30 and 31 come from BattleFile, whose units take slot 0, so slots 4 to 6 don't
        // collide with them.
        v.id = 70 + int32_t(i), v.type = kinds[i].type, v.army = kinds[i].army, v.slot = kinds[i].slot;
        // Each engine fills a different goods entry with a different amount, the ram goods[1] = 4,
        // so a swapped engine or entry shows.
        v.goods[int(i)] = 3 + int32_t(i);
        file.vehicles.push_back(v);
    }
    Read(file);
    // Stops here on a wrong count, before the loop asks for engines 0 to 2.
    ASSERT_EQ(aiVehicle_Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i].className);
        const CAIVehicle* v = aiVehicle_Get(i);
        EXPECT_STREQ(v->GetClassName(), kinds[i].className);
        EXPECT_EQ(v->type, kinds[i].type);
        EXPECT_EQ(v->animationWord, kinds[i].animation);
        EXPECT_EQ(v->crewNeeded, 4);
    }

    aiSetup_WriteResults();
    gameFile_OpenRead("Results");
    std::vector<VehicleBlock> written;
    VehicleBlock b;
    while (block_Find(&b)) written.push_back(b);
    gameFile_Close();
    // A fourth block would index past the end of kinds below.
    ASSERT_EQ(written.size(), 3u);
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(kinds[i].className);
        EXPECT_EQ(written[i].id, 70 + int32_t(i));
        EXPECT_EQ(written[i].type, kinds[i].type);
        EXPECT_EQ(written[i].army, kinds[i].army);
        EXPECT_EQ(written[i].slot, kinds[i].slot);
        EXPECT_EQ(written[i].goods[i], 3 + int32_t(i));
    }
}

}  // namespace
