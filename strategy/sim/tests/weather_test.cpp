// Weather of a map cell: fixed seeds give fixed flags, the seasons and the
// map's corners pull the way they should, and cells off the map are clear.
#include <cmath>
#include <vector>

#include "kernel/crand.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/tests/world_fixture.h"

namespace {

class Weather : public StratWorld {
protected:
    // A 20 x 10 map: heights rise to the east, row 0 is all water.
    void SetUp() override {
        StratWorld::SetUp();
        mHeights.assign(200, 0);
        for (int row = 1; row < 10; ++row)
            for (int column = 0; column < 20; ++column) mHeights[size_t(row) * 20 + column] = uint8_t(10 * column + 5);
        gScreenLink.mapWidth = 20;
        gScreenLink.mapHeight = 10;
        gScreenLink.mapLayers[MAP_LAYER_HEIGHT] = mHeights.data();
    }
    // Flags summed over many draws at one cell and day.
    struct Counts {
        int rain = 0, snow = 0, fog = 0;
    };
    Counts Sample(int column, int row, float day, int n = 2000) {
        crand_Seed(77);
        Counts c;
        for (int i = 0; i < n; ++i) {
            weather_Result w = weather_CellWeather(column, row, day);
            c.rain += int(w.rain);
            c.snow += int(w.snow);
            c.fog += int(w.fog);
            EXPECT_EQ(w.wind, 0.0f);
            EXPECT_FALSE(w.rain && w.snow);
        }
        return c;
    }
    std::vector<uint8_t> mHeights;
};

}  // namespace

TEST_F(Weather, AFixedSeedGivesFixedWeather) {
    // The generator's first four draws from seed 1, and the thresholds each
    // is held against, worked out from the formulas for a few cells.
    crand_Seed(1);
    float r[4];
    for (float& v : r) v = float(crand_Next());
    struct Case {
        const char* what;
        int column, row;
        float day;
        uint8_t campaign;
    } cases[] = {
        {"midsummer noon, low", 3, 5, 182.5f, 0},
        {"midwinter midnight, the highest cell", 19, 1, 0.0f, 0},
        {"spring evening, campaign two", 8, 9, 90.8f, 1},
        {"autumn, water", 4, 0, 300.1f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gScreenLink.campaign = c.campaign;
        const int cell = mHeights[size_t(c.row) * 20 + c.column];
        const float north = 1.0f - float(c.row + (c.campaign ? 692 : 0)) * (1.0f / 1695.0f);
        const float west = 1.0f - float(c.column + (c.campaign ? 228 : 0)) * (1.0f / 1067.0f);
        const float height = float(cell + 100) * (1.0f / 356.0f);
        const float night = std::fabs(c.day - std::floor(c.day) - 0.5f) * 2.0f;
        const float season = (c.day > 182.0f ? 365.0f - c.day : c.day) * (1.0f / 183.0f);
        const float a = height * night * (1.0f - season), b = (1.0f - season) * height * north,
                    cw = (1.0f - season * season) * west;
        const bool fog = r[1] / 32768 < a * 0.59f + 0.01f;
        const bool snow = r[2] / 32768 < b * 0.245f + 0.005f;
        const bool rain = !snow && r[3] / 32768 < cw * 0.4f + 0.1f;
        const float value = snow ? float(cell - 20 > 3 ? cell - 20 : 3) : 220.0f - (r[0] + b * 60000.0f) * 0.001f;
        crand_Seed(1);
        weather_Result w = weather_CellWeather(c.column, c.row, c.day);
        EXPECT_EQ(w.fog, fog ? 1.0f : 0.0f);
        EXPECT_EQ(w.snow, snow ? 1.0f : 0.0f);
        EXPECT_EQ(w.rain, rain ? 1.0f : 0.0f);
        EXPECT_EQ(w.wind, 0.0f);
        EXPECT_NEAR(w.value, value * 7.0f, 1e-2);
    }
    // Seed 1 draws 16838, 5758, 10113, 17515: fog on the high cell at
    // midwinter midnight (5758 / 32768 < 0.83 x 0.59 + 0.01), no snow there
    // (10113 / 32768 > 0.83 x 0.245 + 0.005), no rain; nothing in summer.
    gScreenLink.campaign = 0;
    crand_Seed(1);
    weather_Result top = weather_CellWeather(19, 1, 0.0f);
    EXPECT_EQ(top.fog, 1.0f);
    EXPECT_EQ(top.snow + top.rain, 0.0f);
    EXPECT_NEAR(top.value, 153.47f * 7.0f, 0.5f);
    crand_Seed(1);
    weather_Result low = weather_CellWeather(3, 5, 182.5f);
    EXPECT_EQ(low.snow + low.fog + low.rain, 0.0f);
}

TEST_F(Weather, SeasonsNightAndTheSecondCampaignPullTheRightWay) {
    Counts winter = Sample(10, 5, 0.0f), summer = Sample(10, 5, 182.5f);
    EXPECT_GT(winter.snow, summer.snow);
    EXPECT_EQ(summer.snow, Sample(10, 5, 182.5f).snow);  // fixed seed, same answer
    Counts midnight = Sample(10, 5, 30.0f), noon = Sample(10, 5, 30.5f);
    EXPECT_GT(midnight.fog, noon.fog);
    // The second campaign's cells lie further south and east: less snow.
    gScreenLink.campaign = 1;
    Counts south = Sample(10, 5, 0.0f);
    EXPECT_LT(south.snow, winter.snow);
}

TEST_F(Weather, CellsOffTheMapAreClearAndDrawNothing) {
    const int cells[][2] = {{-1, 0}, {0, -1}, {20, 0}, {0, 10}, {100000, 5}};
    for (const auto& cell : cells) {
        crand_Seed(5);
        weather_Result w = weather_CellWeather(cell[0], cell[1], 0.0f);
        EXPECT_EQ(w.rain + w.snow + w.fog + w.wind, 0.0f);
        EXPECT_FLOAT_EQ(w.value, 220.0f * 7.0f);
        crand_Seed(5);
        int first = crand_Next();
        crand_Seed(5);
        weather_CellWeather(cell[0], cell[1], 0.0f);
        EXPECT_EQ(crand_Next(), first) << "a refused cell drew from the generator";
    }
    gScreenLink.mapLayers[MAP_LAYER_HEIGHT] = nullptr;
    EXPECT_EQ(weather_CellWeather(1, 1, 0.0f).snow, 0.0f);
}
