// A location's work area meeting the water opens the route grid there, once,
// and the opening grows with the location.
#include "strategy/sim/loc_water.h"
#include "strategy/sim/tests/trade_fixture.h"

namespace {

class LocWater : public TradeWorld {
protected:
    void SetUp() override {
        mWater = {10, 11};
        TradeWorld::SetUp();
    }
};

TEST_F(LocWater, WaterWithinTheWorkRadiusOpensTheGridAndTheOpeningGrows) {
    loc_eco* shore = Place("Shore", 1, 8);  // 100 people: radius 10 / 6 + 1.8
    loc_eco* inland = Place("Inland", 1, 2);
    loc_eco* across = Place("Across", 2, 14);
    EXPECT_EQ(caravan_Send(shore, across, Line(GOODS_HARVEST, 1, 1), 3.0f, 1), nullptr);

    loc_UpdateWaterOpening(inland);  // water 8 cells off, beyond 3.47
    EXPECT_EQ(inland->landClaimFlag, 0);
    EXPECT_EQ(route_OpeningCount(), 0);

    loc_UpdateWaterOpening(shore);
    EXPECT_EQ(shore->landClaimFlag, 1);
    ASSERT_EQ(route_OpeningCount(), 1);
    EXPECT_EQ(route_GetOpening(0)->x, 8);
    EXPECT_FLOAT_EQ(route_GetOpening(0)->radius, 10.0f / 6.0f + 1.8f);
    // Out over the water and ashore on the far side.
    EXPECT_NE(caravan_Send(shore, across, Line(GOODS_HARVEST, 1, 1), 3.0f, 1), nullptr);

    loc_UpdateWaterOpening(shore);  // the same radius: the same one opening
    EXPECT_EQ(route_OpeningCount(), 1);
    shore->population = 400.0f;
    loc_UpdateWaterOpening(shore);
    EXPECT_EQ(route_OpeningCount(), 1);
    EXPECT_FLOAT_EQ(route_GetOpening(0)->radius, 20.0f / 6.0f + 1.8f);
}

}  // namespace
