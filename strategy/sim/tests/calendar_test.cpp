// The calendar with a clock of the test's own: edge cases of advancing, the
// start date, the weekday, leap years, the speed and the day skip.
#include <cmath>

#include "strategy/sim/calendar.h"
#include "strategy/sim/tests/text_fixture.h"

namespace {

uint32_t gNow;
uint32_t FakeClock() { return gNow; }

class Calendar : public TextWorld {
protected:
    void SetUp() override {
        TextWorld::SetUp();
        std::map<int, std::string> names;
        const char* months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        for (int m = 0; m < 12; ++m) names[9 + m] = months[m];
        for (int d = 0; d < 7; ++d) names[2 + d] = "Day" + std::to_string(d);
        LoadTextDb(MakeTextDb(names));
        gNow = 5000;
        calendar_SetClock(FakeClock);
        gCalendar = {};
        calendar_Init();
    }
    void TearDown() override { calendar_SetClock(nullptr); }
    void SetDay(float day, int year) {
        gCalendar.dayOfYear = day;
        gCalendar.year = uint16_t(year);
        calendar_UpdateLeapYear();
    }
};

}  // namespace

TEST_F(Calendar, StartsOnDay180Point4Of1280WithANewDay) {
    EXPECT_EQ(gCalendar.year, 1280);
    EXPECT_EQ(gCalendar.leapYear, 1);
    EXPECT_FLOAT_EQ(gCalendar.dayOfYear, 180.4f);
    EXPECT_EQ(gCalendar.month, 5);       // June: day 180 of a leap year is its 29th
    EXPECT_EQ(gCalendar.dayOfMonth, 28);
    // 0.4 of a day in single precision falls a hair short of 09:36.
    EXPECT_EQ(gCalendar.hour, 9);
    EXPECT_EQ(gCalendar.minute, 35);
    EXPECT_EQ(gCalendar.second, 59);
    EXPECT_EQ(gCalendar.clockSpeed, 0.0f);
    EXPECT_EQ(gCalendar.newDay, 1);
    EXPECT_FLOAT_EQ(gCalendar.militaryFactor, 2.4f);
    EXPECT_STREQ(gCalendar.monthNames[gCalendar.month], "Jun");
    EXPECT_STREQ(gCalendar.weekdayNames[6], "Day6");
    EXPECT_EQ(gCalendar.lastReading, 5000u);
    // (365 x (1280 - 311) + 366 x 311 + 180 + 5) mod 7
    EXPECT_EQ(gCalendar.weekday, (365 * 969 + 366 * 311 + 185) % 7);
}

TEST_F(Calendar, AdvanceEdgeCases) {
    struct Case {
        const char* what;
        float day;
        int year;
        float seconds;
        float dayAfter;
        int yearAfter;
        int newDay;
    } cases[] = {
        {"364.9 + 0.2 of a common year", 364.9f, 1281, 0.2f * 86400, 0.1f, 1282, 1},
        {"a leap year keeps day 365", 365.5f, 1280, 0.3f * 86400, 365.8f, 1280, 0},
        {"and turns after 366", 365.9f, 1280, 0.2f * 86400, 0.1f, 1281, 1},
        {"1300 is no leap year", 364.9f, 1300, 0.2f * 86400, 0.1f, 1301, 1},
        {"day 365.0 of a common year stays", 364.5f, 1281, 0.5f * 86400, 365.0f, 1281, 1},
        {"within a day", 10.25f, 1281, 3600, 10.25f + 3600.0f / 86400, 1281, 0},
        {"ten days at once: one new day, one year at most", 360.5f, 1281, 10 * 86400.0f, 5.5f, 1282, 1},
        {"a whole year at once still turns once", 100.5f, 1281, 400 * 86400.0f, 135.5f, 1282, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDay(c.day, c.year);
        calendar_Advance(c.seconds);
        EXPECT_NEAR(gCalendar.dayOfYear, c.dayAfter, 2e-3);
        EXPECT_EQ(gCalendar.year, c.yearAfter);
        EXPECT_EQ(gCalendar.newDay, c.newDay);
    }
    // The flag drops on the next frame within the day.
    calendar_Advance(1);
    EXPECT_EQ(gCalendar.newDay, 0);
}

TEST_F(Calendar, GameSecondsAndElapsedTime) {
    struct Case {
        const char* what;
        float speed;
        uint32_t realMs;
        float seconds;
    } cases[] = {
        {"speed 0: ten game seconds a real second", 0, 1000, 10},
        {"five points double the rate", 5, 1000, 20},
        {"an event page open for 10 s", 0, 10000, 100},
        {"the top speed", 90, 1000, 10.0f * 262144},
        {"no time", 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gCalendar.clockSpeed = c.speed;
        gNow += c.realMs;
        EXPECT_NEAR(calendar_ElapsedSeconds(), c.seconds, c.seconds * 1e-5);
    }
    EXPECT_EQ(gCalendar.realMilliseconds, 13000u);
    // The day skip makes exactly one frame a whole day.
    gScreenLink.daySkip = 1;
    gNow += 40;
    gCalendar.clockSpeed = 0;
    EXPECT_EQ(calendar_ElapsedSeconds(), 86400.0f);
    EXPECT_EQ(gScreenLink.daySkip, 0);
    gNow += 40;
    EXPECT_NEAR(calendar_ElapsedSeconds(), 0.4f, 1e-6);
    // Game seconds are whole and count on across days.
    gCalendar.gameSeconds = 10;
    calendar_Advance(2.75f);
    EXPECT_EQ(gCalendar.gameSeconds, 12u);
    calendar_Advance(86400.5f);
    EXPECT_EQ(gCalendar.gameSeconds, 86412u);
}

// Frames a sixtieth of a second apart, as a window paces them: the clock
// runs at the speed's rate, where each frame's sixth of a game second
// alone was lost to the whole seconds and to the float day of the year.
TEST_F(Calendar, FramesOfASixtiethMoveTheClockAtItsRate) {
    struct Case {
        const char* what;
        float speed;
        int frames;
        uint32_t gameSeconds;  // at the rate, within the minute held back
    } cases[] = {
        {"speed 0: a real minute is ten game minutes", 0, 3750, 600},
        {"speed 5: twice that", 5, 3750, 1200},
        {"a few frames: held, nothing lost", 0, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gCalendar = {};
        calendar_Init();
        gCalendar.clockSpeed = c.speed;
        const uint32_t startSeconds = gCalendar.gameSeconds;
        const float startDay = gCalendar.dayOfYear;
        const int startMinute = gCalendar.hour * 60 + gCalendar.minute;
        for (int f = 0; f < c.frames; ++f) {
            gNow += 16;
            calendar_Advance(calendar_TakeFrameSeconds(calendar_ElapsedSeconds()));
        }
        const uint32_t run = gCalendar.gameSeconds - startSeconds;
        EXPECT_LE(run, c.gameSeconds);
        EXPECT_GE(run + 60, c.gameSeconds);
        // The day of the year, whose fraction the clock shows, keeps pace.
        EXPECT_NEAR((gCalendar.dayOfYear - startDay) * 86400.0f, float(run), 0.02f * float(run) + 1.0f);
        calendar_UpdateDate();
        EXPECT_NEAR(gCalendar.hour * 60 + gCalendar.minute - startMinute, int(run / 60), 1);
    }
    // What was held comes in with the next whole minute: none of it is lost.
    gCalendar = {};
    calendar_Init();
    float given = 0;
    for (int f = 0; f < 90; ++f) given += calendar_TakeFrameSeconds(1.25f);
    EXPECT_EQ(given, 60.0f);
    EXPECT_EQ(calendar_TakeFrameSeconds(59.0f), 111.0f);
    EXPECT_EQ(calendar_TakeFrameSeconds(0.25f), 0.0f);
    // A day run's day goes through at once.
    EXPECT_EQ(calendar_TakeFrameSeconds(86400.0f), 86400.0f);
}

TEST_F(Calendar, DatesWeekdaysAndTheModuleReset) {
    struct Case {
        float day;
        int year;
        int month, dayOfMonth, hour, minute;
    } cases[] = {
        {0.0f, 1281, 0, 0, 0, 0},      {58.5f, 1281, 1, 27, 12, 0}, {59.0f, 1281, 2, 0, 0, 0},
        {59.0f, 1280, 1, 28, 0, 0},    {60.0f, 1280, 2, 0, 0, 0},   {334.75f, 1281, 11, 0, 18, 0},
        {365.0f, 1280, 11, 30, 0, 0},  {364.0f, 1281, 11, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SetDay(c.day, c.year);
        calendar_UpdateDate();
        EXPECT_EQ(gCalendar.month, c.month) << c.day;
        EXPECT_EQ(gCalendar.dayOfMonth, c.dayOfMonth) << c.day;
        EXPECT_EQ(gCalendar.hour, c.hour) << c.day;
        EXPECT_EQ(gCalendar.minute, c.minute) << c.day;
    }
    // Consecutive days step the weekday by one, across the turn of a year.
    SetDay(364.5f, 1281);
    calendar_UpdateWeekday();
    int before = gCalendar.weekday;
    calendar_Advance(86400);
    calendar_UpdateWeekday();
    EXPECT_EQ(gCalendar.weekday, (before + 1) % 7);
    calendar_ResetModule();
    EXPECT_EQ(gCalendar.year, 0);
    EXPECT_EQ(gCalendar.gameSeconds, 0u);
    EXPECT_EQ(gCalendar.hour + gCalendar.month + gCalendar.dayOfMonth + gCalendar.weekday, 0);
}
