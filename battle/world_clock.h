// world_clock.h -- the battle's world clock: the date, the time of day, the
// season and the day phase, and six slowly turning weather cycles from which
// the rain, wind, fog, snow and storm strengths are read.
//
// The set-up fills it from the World block, every battle tick advances it,
// and the lighting, the weather effects, the music and the results read it.
// Time runs at `rate` world seconds per second of AI ticks.
#pragma once

#include <cstdint>

enum : int32_t { SEASON_WINTER = 0, SEASON_SPRING = 1, SEASON_SUMMER = 2, SEASON_AUTUMN = 3 };
enum : int32_t { DAYPHASE_DAWN = 0, DAYPHASE_DAY = 1, DAYPHASE_DUSK = 2, DAYPHASE_NIGHT = 3 };

constexpr int32_t kWorldDaySeconds = 86400;

// Battle start: 1 January 1300, 00:00, winter, rate 3; the rain, wind, snow
// and fog cycles at 0.  The general and storm cycles and the rates keep
// their values until the World block sets them.
void worldClock_Reset();
// Hours 0-23 and minutes 0-59, as a game file gives them; anything else is
// fatal.
void worldClock_SetTime(int32_t hours, int32_t minutes);
// Day 1-31 and month 1-12 (anything else is fatal); also the season and the
// day's sunrise and sunset.
void worldClock_SetDate(int32_t day, int32_t month, int32_t year);
void worldClock_GetTime(int32_t* hours, int32_t* minutes);
void worldClock_GetDate(int32_t* day, int32_t* month, int32_t* year);
// The days of a month 1-12 of a year, leap years' February 29.
int32_t worldClock_DaysInMonth(int32_t month, int32_t year);

// Brings the clock up to the AI's current tick: days, months, years, the
// season and the day phase.
void worldClock_Update();
// Once per battle tick: the update, then every weather cycle turns by its
// rate / 60.
void worldClock_Advance();
// Whole minutes since the lighting last followed the clock, once at least
// half an hour has passed (0 before).
int32_t worldClock_TimeOfDayStep();

int32_t worldClock_GetSeason();
int32_t worldClock_GetDayPhase();
float worldClock_GetRate();
void worldClock_SetRate(float rate);

// The time of day in seconds, 0 to below 86400, and the date's sunrise and
// sunset.
float worldClock_GetTimeOfDay();
float worldClock_GetSunrise();
float worldClock_GetSunset();

// The twelve weather words of the World block.
void worldClock_SetGeneralAngle(float v);
void worldClock_SetGeneralRate(float v);
void worldClock_SetRainAngle(float v);
void worldClock_SetRainRate(float v);
void worldClock_SetWindAngle(float v);
void worldClock_SetWindRate(float v);
void worldClock_SetSnowValue(float v);
void worldClock_SetSnowRate(float v);
void worldClock_SetFogAngle(float v);
void worldClock_SetFogRate(float v);
void worldClock_SetStormValue(float v);
void worldClock_SetStormRate(float v);
float worldClock_GetGeneralRate();
float worldClock_GetRainRate();
float worldClock_GetWindRate();
float worldClock_GetSnowRate();
float worldClock_GetFogRate();
float worldClock_GetStormRate();

// max(0, cos(general angle)): 1 is fair weather whatever the others say.
float worldClock_GetGeneralFactor();
float worldClock_GetRain();
float worldClock_GetWind();
float worldClock_GetSnow();
float worldClock_GetFog();
float worldClock_GetStorm();

// The end-of-battle hook.
void worldClock_End();

// "World_Tracing" (one integer) sets the clock's trace switch.
void worldClock_RegisterTraceKeyword();
extern int32_t gWorldTracing;
