// world_clock.cpp -- the battle's date, time of day and weather cycles.
//
// The time is never grown tick by tick: a float gaining 0.15 s a tick loses
// the fractions (from late morning on 0.15 rounds to 0.1484) and misses
// midnight.  It is kept as the time of the last setting or rollover plus
// whole ticks x rate / ticks per second, worked out afresh at each update.
#include "battle/world_clock.h"

#include <cmath>
#include <numbers>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "kernel/numeric.h"
#include "kernel/trace.h"

int32_t gWorldTracing = 0;

namespace {

constexpr int32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t kDaysBefore[12] = {0, 31, 59, 90, 121, 152, 182, 213, 244, 274, 305, 335};
constexpr float kTwoPi = 6.2831853f;

enum { GENERAL, RAIN, WIND, SNOW, FOG, STORM, CYCLES };

struct Clock {
    int32_t day = 1, month = 1, year = 1300;
    int32_t season = SEASON_WINTER;
    int32_t phase = DAYPHASE_NIGHT;
    double time = 0.0;       // seconds of the day, as of the last update
    double baseTime = 0.0;   // at the last setting, rollover or change of rate
    uint32_t baseTick = 0;   // the AI tick of that moment
    uint32_t baseTicksPerSecond = 0;
    float sunrise = 0.0f, sunset = 0.0f;
    float rate = 3.0f;
    uint32_t lastUpdateTick = 0;
    int32_t lastLightingStep = 0;
    float cycle[CYCLES] = {};  // angles (rain, wind, fog, general) or values (snow, storm)
    float cycleRate[CYCLES] = {};
};

Clock gClock;

bool LeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysIn(int32_t month, int32_t year) { return worldClock_DaysInMonth(month, year); }

int32_t SeasonOfDay(int32_t n) {
    if (n < 59) return SEASON_WINTER;
    if (n < 152) return SEASON_SPRING;
    if (n < 244) return SEASON_SUMMER;
    if (n < 335) return SEASON_AUTUMN;
    return SEASON_WINTER;
}

// The moment the next update counts from: now, at the current rate.
void Rebase() {
    gClock.baseTime = gClock.time;
    gClock.baseTick = gClock.lastUpdateTick;
    gClock.baseTicksPerSecond = ai_kernel.ticksPerSecond;
}

// Whole days past midnight move the date on, month by month.
void RollOver(double days) {
    int64_t day = static_cast<int64_t>(gClock.day) + static_cast<int64_t>(days);
    int32_t month = gClock.month, year = gClock.year;
    while (day > DaysIn(month, year)) {
        day -= DaysIn(month, year);
        if (++month > 12) {
            month -= 12;
            ++year;
        }
    }
    gClock.day = static_cast<int32_t>(day);
    gClock.month = month;
    gClock.year = year;
    gClock.season = SeasonOfDay(gClock.day + kDaysBefore[month - 1]);
    if (gWorldTracing) trace_Print("World: day %d/%d/%d", gClock.day, gClock.month, gClock.year);
}

void SetPhase() {
    const double t = double(gClock.time), rise = double(gClock.sunrise), set = double(gClock.sunset);
    if (t < rise - 3600.0) gClock.phase = DAYPHASE_NIGHT;
    else if (t < rise + 3600.0) gClock.phase = DAYPHASE_DAWN;
    else if (t < set - 3600.0) gClock.phase = DAYPHASE_DAY;
    else if (t < set + 3600.0) gClock.phase = DAYPHASE_DUSK;
    else gClock.phase = DAYPHASE_NIGHT;
}

float Wrap(float v) {
    float w = std::fmod(v, kTwoPi);
    if (w < 0.0f) w += kTwoPi;
    return w;
}

void SetTracing(CScript* script) { script->IntegerArgs(&gWorldTracing, 1); }

}  // namespace

void worldClock_Reset() {
    gClock.day = 1;
    gClock.month = 1;
    gClock.year = 1300;
    gClock.season = SEASON_WINTER;
    gClock.time = 0.0;
    gClock.lastLightingStep = 0;
    gClock.rate = 3.0f;
    gClock.cycle[RAIN] = gClock.cycle[WIND] = gClock.cycle[SNOW] = gClock.cycle[FOG] = 0.0f;
    gClock.lastUpdateTick = ai_kernel.tick;
    Rebase();
}

void worldClock_SetTime(int32_t hours, int32_t minutes) {
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        trace_Error("World time %d:%d is no time of day (hours 0-23, minutes 0-59)", hours, minutes);
    gClock.time = 60.0 * (60.0 * hours + minutes);
    Rebase();
    worldClock_Update();
}

void worldClock_SetDate(int32_t day, int32_t month, int32_t year) {
    if (month < 1 || month > 12 || day < 1 || day > 31)
        trace_Error("World date %d/%d/%d is no date (day 1-31, month 1-12)", day, month, year);
    gClock.day = day;
    gClock.month = month;
    gClock.year = year;
    const int32_t n = day + kDaysBefore[month - 1];
    gClock.season = SeasonOfDay(n);
    // Day 347 has the shortest day (10:00 to 16:00); mid-year has no night.
    const double c = std::cos(2.0 * std::numbers::pi * (n + 365 - 347) / 365.0);
    gClock.sunrise = static_cast<float>(14400.0 + 21600.0 * c);
    gClock.sunset = static_cast<float>(79200.0 - 21600.0 * c);
    worldClock_Update();
}

void worldClock_GetTime(int32_t* hours, int32_t* minutes) {
    const int32_t m = static_cast<int32_t>(gClock.time / 60.0);
    *hours = m / 60;
    *minutes = m % 60;
}

void worldClock_GetDate(int32_t* day, int32_t* month, int32_t* year) {
    *day = gClock.day;
    *month = gClock.month;
    *year = gClock.year;
}

void worldClock_Update() {
    const uint32_t now = ai_kernel.tick;
    // A new tick rate counts from the last update on; what went before was
    // counted at the old one.
    if (ai_kernel.ticksPerSecond != gClock.baseTicksPerSecond) Rebase();
    if (gClock.baseTicksPerSecond) {
        const uint32_t ticks = now - gClock.baseTick;
        gClock.time = gClock.baseTime + static_cast<double>(ticks) * static_cast<double>(gClock.rate) /
                                            static_cast<double>(gClock.baseTicksPerSecond);
    }
    gClock.lastUpdateTick = now;
    if (gClock.time >= kWorldDaySeconds) {
        const double days = std::floor(gClock.time / kWorldDaySeconds);
        gClock.time -= days * kWorldDaySeconds;
        RollOver(days);
        Rebase();
    }
    SetPhase();
}

void worldClock_Advance() {
    worldClock_Update();
    for (int i = 0; i < CYCLES; ++i) gClock.cycle[i] = Wrap(gClock.cycle[i] + gClock.cycleRate[i] * (1.0f / 60.0f));
}

int32_t worldClock_TimeOfDayStep() {
    worldClock_Update();
    const int32_t t = static_cast<int32_t>(gClock.time);
    int32_t d = t - gClock.lastLightingStep;
    if (d < 0) d += kWorldDaySeconds;  // midnight has passed since the last step
    if (d < 1800) return 0;
    gClock.lastLightingStep = t;
    return d / 60;
}

int32_t worldClock_GetSeason() { return gClock.season; }
int32_t worldClock_GetDayPhase() { return gClock.phase; }
float worldClock_GetRate() { return gClock.rate; }

void worldClock_SetRate(float rate) {
    worldClock_Update();
    Rebase();
    gClock.rate = rate;
}

float worldClock_GetTimeOfDay() {
    const float t = static_cast<float>(gClock.time);
    // A float may round the last fraction of a day up to the next day.
    return t < 86400.0f ? t : std::nextafter(86400.0f, 0.0f);
}

float worldClock_GetSunrise() { return gClock.sunrise; }
float worldClock_GetSunset() { return gClock.sunset; }

void worldClock_SetGeneralAngle(float v) { gClock.cycle[GENERAL] = v; }
void worldClock_SetGeneralRate(float v) { gClock.cycleRate[GENERAL] = v; }
void worldClock_SetRainAngle(float v) { gClock.cycle[RAIN] = v; }
void worldClock_SetRainRate(float v) { gClock.cycleRate[RAIN] = v; }
void worldClock_SetWindAngle(float v) { gClock.cycle[WIND] = v; }
void worldClock_SetWindRate(float v) { gClock.cycleRate[WIND] = v; }
void worldClock_SetSnowValue(float v) { gClock.cycle[SNOW] = v; }
void worldClock_SetSnowRate(float v) { gClock.cycleRate[SNOW] = v; }
void worldClock_SetFogAngle(float v) { gClock.cycle[FOG] = v; }
void worldClock_SetFogRate(float v) { gClock.cycleRate[FOG] = v; }
void worldClock_SetStormValue(float v) { gClock.cycle[STORM] = v; }
void worldClock_SetStormRate(float v) { gClock.cycleRate[STORM] = v; }
float worldClock_GetGeneralRate() { return gClock.cycleRate[GENERAL]; }
float worldClock_GetRainRate() { return gClock.cycleRate[RAIN]; }
float worldClock_GetWindRate() { return gClock.cycleRate[WIND]; }
float worldClock_GetSnowRate() { return gClock.cycleRate[SNOW]; }
float worldClock_GetFogRate() { return gClock.cycleRate[FOG]; }
float worldClock_GetStormRate() { return gClock.cycleRate[STORM]; }

float worldClock_GetGeneralFactor() { return std::fmax(0.0f, std::cos(gClock.cycle[GENERAL])); }

namespace {
float Unsettled() { return 1.0f - worldClock_GetGeneralFactor(); }
}  // namespace

float worldClock_GetRain() { return std::fmax(0.0f, 0.5f * std::sin(gClock.cycle[RAIN])) * Unsettled(); }
float worldClock_GetWind() { return std::fmax(0.0f, std::sin(gClock.cycle[WIND])) * Unsettled(); }
float worldClock_GetSnow() { return std::fmax(0.0f, 0.5f * gClock.cycle[SNOW]) * Unsettled(); }
float worldClock_GetFog() { return std::fmax(0.0f, 0.5f * std::sin(gClock.cycle[FOG])) * Unsettled(); }
float worldClock_GetStorm() { return std::fmax(0.0f, gClock.cycle[STORM]) * Unsettled(); }

void worldClock_End() {}

void worldClock_RegisterTraceKeyword() { aiScript_CreateKeyword("World_Tracing", SetTracing, 0); }

int32_t worldClock_DaysInMonth(int32_t month, int32_t year) {
    if (month < 1 || month > 12) return 0;
    return month == 2 && LeapYear(year) ? 29 : kDaysInMonth[month - 1];
}
