// calendar.h -- the strategic game's clock: game seconds since the
// campaign's start, the day of the year (its fraction the time of day), the
// date derived from it, the clock speed the player sets, and the new-day
// flag that makes the daily step run.
#pragma once

#include <cstdint>

struct calendar_State {
    uint32_t gameSeconds;
    float dayOfYear;        // day d covers [d, d + 1)
    uint16_t year;
    uint8_t leapYear;
    // Derived whenever the calendar is drawn and when it starts.
    uint8_t month;          // 0-11
    uint8_t dayOfMonth;     // 0-based
    uint8_t hour, minute, second;
    uint8_t weekday;        // 0-6
    float clockSpeed;       // 0 to 90; each 5 points double the rate
    uint32_t lastReading;   // milliseconds of the runtime clock
    uint32_t realMilliseconds;
    uint8_t newDay;
    const char* monthNames[12];   // texts 9-20
    const char* weekdayNames[7];  // texts 2-8
    float militaryFactor;         // 2.4 at a campaign's start, read by the military screen
};

extern calendar_State gCalendar;

constexpr float kCalendarStartDay = 180.4f;
constexpr uint16_t kCalendarStartYear = 1280;
constexpr float kCalendarTopSpeed = 90.0f;

// The runtime clock the calendar reads, in milliseconds (the host's tick
// unless a test puts its own); null puts the host's back.
using calendar_Clock = uint32_t (*)();
void calendar_SetClock(calendar_Clock clock);

// A new campaign: names, clock reading, day 180.4 of 1280, speed 0, the
// date, and a new day so that the first frame runs a whole day.
void calendar_Init();
// Game seconds of this frame, from the real time since the last reading.
float calendar_ElapsedSeconds();
// Moves the clock on; sets the new-day flag when the day changed (once per
// call however far), turns the year at most once and derives the date.
void calendar_Advance(float seconds);
// What a frame hands to calendar_Advance of the elapsed seconds: they are
// held until they make a game minute and then given at once.  At the
// slowest speed a frame of a sixtieth of a second is a sixth of a game
// second, which the whole game seconds would drop and the day of the year
// (a float near 180) could not hold, so the clock stood still.
float calendar_TakeFrameSeconds(float elapsed);
void calendar_UpdateDate();
void calendar_UpdateLeapYear();
void calendar_UpdateWeekday();
// Clears time of day, date, weekday, year and game seconds.
void calendar_ResetModule();
// The month and weekday names point into the text database: forgotten when
// it is given back, so that nothing keeps a pointer into the freed text.
void calendar_ForgetNames();
// Registers the name pointers (into the text database) for state 6.
void calendar_RegisterPointers();

// Weather of a campaign-map cell on a day of the year: rain, snow, fog
// (each 0 or 1), wind (0) and a fifth value for the battle's World block.
struct weather_Result {
    float rain;
    float snow;
    float fog;
    float wind;
    float value;
};
weather_Result weather_CellWeather(int column, int row, float day);
