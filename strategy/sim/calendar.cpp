// calendar.cpp -- the game clock and the date.
#include "strategy/sim/calendar.h"

#include <cmath>
#include <cstring>

#include "kernel/kernel.h"
#include "platform/host/host.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/text_db.h"

calendar_State gCalendar;

namespace {

calendar_Clock gClock = host_TickCount;

constexpr int kMonthNameText = 9;
constexpr int kWeekdayNameText = 2;
constexpr float kSecondsPerDay = 86400.0f;
// A game minute: the clock shows minutes, and a minute's step on the day
// of the year is rounded by less than a hundredth.
constexpr double kFrameBite = 60.0;
const uint8_t kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Game seconds the frames have measured and the calendar not yet taken.
double gHeldSeconds = 0;

}  // namespace

void calendar_SetClock(calendar_Clock clock) { gClock = clock ? clock : host_TickCount; }

void calendar_Init() {
    for (int m = 0; m < 12; ++m) gCalendar.monthNames[m] = textDb_Text(kMonthNameText + m);
    for (int d = 0; d < 7; ++d) gCalendar.weekdayNames[d] = textDb_Text(kWeekdayNameText + d);
    gCalendar.lastReading = gClock();
    gCalendar.dayOfYear = kCalendarStartDay;
    gCalendar.year = kCalendarStartYear;
    calendar_UpdateLeapYear();
    gCalendar.clockSpeed = 0;
    gHeldSeconds = 0;
    gCalendar.militaryFactor = 2.4f;
    calendar_UpdateDate();
    gCalendar.newDay = 1;
}

float calendar_ElapsedSeconds() {
    uint32_t reading = gClock();
    uint32_t delta = reading - gCalendar.lastReading;
    gCalendar.lastReading = reading;
    gCalendar.realMilliseconds += delta;
    if (gScreenLink.daySkip) {
        gScreenLink.daySkip = 0;
        return kSecondsPerDay;
    }
    return float(double(delta) * 0.01 * std::exp2(double(gCalendar.clockSpeed) * 0.2));
}

float calendar_TakeFrameSeconds(float elapsed) {
    gHeldSeconds += double(elapsed);
    if (gHeldSeconds < kFrameBite) return 0.0f;
    // Whole seconds, as the game seconds count them; the rest waits.
    const double seconds = std::floor(gHeldSeconds);
    gHeldSeconds -= seconds;
    return float(seconds);
}

void calendar_Advance(float seconds) {
    int64_t total = int64_t(double(gCalendar.gameSeconds) + double(seconds));
    gCalendar.gameSeconds = uint32_t(total);
    float before = std::floor(gCalendar.dayOfYear);
    gCalendar.dayOfYear += seconds / kSecondsPerDay;
    gCalendar.newDay = std::floor(gCalendar.dayOfYear) == before ? 0 : 1;
    float yearLength = 365.0f + gCalendar.leapYear;
    if (gCalendar.newDay && gCalendar.dayOfYear > yearLength) {
        gCalendar.dayOfYear -= yearLength;
        ++gCalendar.year;
        calendar_UpdateLeapYear();
    }
    // The date follows the clock here, not only when the status bar draws
    // it: the daily step's news, a save's description and a day run that
    // draws nothing all read the day the clock has reached.
    calendar_UpdateDate();
}

void calendar_UpdateLeapYear() {
    unsigned y = gCalendar.year;
    gCalendar.leapYear = (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 1 : 0;
}

void calendar_UpdateDate() {
    float day = gCalendar.dayOfYear;
    int d = int(day);
    int month = 0, first = 0;
    for (; month < 11; ++month) {
        int length = kMonthLength[month] + (month == 1 ? gCalendar.leapYear : 0);
        if (d < first + length) break;
        first += length;
    }
    gCalendar.month = uint8_t(month);
    gCalendar.dayOfMonth = uint8_t(d - first);
    float f = day - float(d);
    float hours = 24.0f * f;
    int hour = int(hours);
    float minutes = 60.0f * (hours - float(hour));
    int minute = int(minutes);
    int second = int(60.0f * (minutes - float(minute)));
    gCalendar.hour = uint8_t(hour);
    gCalendar.minute = uint8_t(minute);
    gCalendar.second = uint8_t(second);
    calendar_UpdateWeekday();
}

void calendar_UpdateWeekday() {
    int year = gCalendar.year;
    int leaps = year / 4 - year / 100 + year / 400;
    int days = 365 * (year - leaps) + 366 * leaps + int(gCalendar.dayOfYear) + 5;
    gCalendar.weekday = uint8_t(((days % 7) + 7) % 7);
}

void calendar_ResetModule() {
    gCalendar.hour = gCalendar.minute = gCalendar.second = 0;
    gCalendar.month = gCalendar.dayOfMonth = 0;
    gCalendar.weekday = 0;
    gCalendar.year = 0;
    gCalendar.gameSeconds = 0;
    gHeldSeconds = 0;
}

void calendar_ForgetNames() {
    for (const char*& name : gCalendar.monthNames) name = nullptr;
    for (const char*& name : gCalendar.weekdayNames) name = nullptr;
}

void calendar_RegisterPointers() {
    CKernel& kernel = kernel_Create();
    for (const char*& name : gCalendar.monthNames)
        kernel.RegisterBss(reinterpret_cast<void**>(const_cast<char**>(&name)), STATE_STRATEGIC);
    for (const char*& name : gCalendar.weekdayNames)
        kernel.RegisterBss(reinterpret_cast<void**>(const_cast<char**>(&name)), STATE_STRATEGIC);
}
