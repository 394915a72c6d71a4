// weather.cpp -- the weather of a campaign-map cell for the day: colder and
// snowier high up, to the north and in winter, foggier at night, wetter to
// the west.
#include <cmath>

#include "kernel/crand.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/screen_link.h"

namespace {
// Campaign two's map lies south-east of campaign one's: its cells count on
// from these in the north and west terms, so both share one geography
// (1695 = 692 + 1003 rows, 1067 = 228 + 839 columns).
constexpr int kSecondColumnStart = 228;
constexpr int kSecondRowStart = 692;
constexpr float kNorthScale = 1.0f / 1695.0f;
constexpr float kWestScale = 1.0f / 1067.0f;
constexpr float kHeightScale = 1.0f / 356.0f;
constexpr float kSeasonScale = 1.0f / 183.0f;

float Draw() { return float(crand_Next()) / 32768.0f; }
}  // namespace

weather_Result weather_CellWeather(int column, int row, float day) {
    weather_Result w{0, 0, 0, 0, 0};
    const uint8_t* heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    // A cell off the map has no height to read: clear weather, no draws.
    if (!heights || column < 0 || row < 0 || column >= gScreenLink.mapWidth ||
        row >= gScreenLink.mapHeight) {
        w.value = 220.0f * 7.0f;
        return w;
    }
    int cell = heights[size_t(row) * size_t(gScreenLink.mapWidth) + size_t(column)];
    int northRow = row, westColumn = column;
    if (gScreenLink.campaign) {
        northRow += kSecondRowStart;
        westColumn += kSecondColumnStart;
    }
    float north = 1.0f - float(northRow) * kNorthScale;
    float west = 1.0f - float(westColumn) * kWestScale;
    float height = float(cell + 100) * kHeightScale;
    float f = day - std::floor(day);
    float night = std::fabs(f - 0.5f) * 2.0f;
    if (day > 182.0f) day = 365.0f - day;
    float season = day * kSeasonScale;
    float a = height * night * (1.0f - season);
    float b = (1.0f - season) * height * north;
    float c = (1.0f - season * season) * west;
    float value = 220.0f - (float(crand_Next()) + b * 60000.0f) * 0.001f;
    if (Draw() < a * 0.59f + 0.01f) w.fog = 1;
    if (Draw() < b * 0.245f + 0.005f) {
        w.snow = 1;
        value = float(cell - 20 > 3 ? cell - 20 : 3);
    } else if (Draw() < c * 0.4f + 0.1f) {
        w.rain = 1;
    }
    w.value = value * 7.0f;
    return w;
}
