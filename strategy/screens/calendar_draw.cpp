// calendar_draw.cpp -- the calendar's corner of the status bar.
#include "strategy/screens/calendar_draw.h"

#include <algorithm>
#include <cstdio>

#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/text_db.h"

namespace {
constexpr int16_t kFont = 9;
constexpr int16_t kHighlightFont = 8;
constexpr float kSpeedStep = 0.2f;
constexpr int32_t kRightMargin = 4, kGap = 14;
constexpr int kFirstMonthText = 9;
// The bar's columns: time from 570 to 619 (the colon at 590, the minute at
// 595, "am" at 616), the day from 655 to 674 drawn at 660.
constexpr int16_t kFixedClockLeft = 570, kFixedClockRight = 619, kFixedColon = 590, kFixedMinute = 595, kFixedAm = 616;
constexpr int16_t kFixedDayLeft = 655, kFixedDayRight = 674, kFixedDay = 660;

bool CursorOver(int left, int right) {
    return gScreenLink.cursorSurface == gScreenLink.statusSurface && gScreenLink.cursorX >= left &&
           gScreenLink.cursorX <= right;
}
}  // namespace

namespace {

// The widths of the time's and the date's pieces as drawn.
struct Widths {
    int32_t hour, colon, minute, am, daySuffix, day, month, year;
};

Widths TodaysWidths() {
    Widths m{};
    int hour = gCalendar.hour % 12;
    if (hour == 0) hour = 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d", hour);
    m.hour = draw2d_TextWidth(text, kFont);
    m.colon = draw2d_TextWidth(":", kFont);
    std::snprintf(text, sizeof text, "%02d", gCalendar.minute);
    m.minute = draw2d_TextWidth(text, kFont);
    m.am = draw2d_TextWidth(gCalendar.hour >= 12 ? "pm" : "am", kFont);
    const int day = gCalendar.dayOfMonth + 1;
    std::snprintf(text, sizeof text, "%d", day);
    m.day = draw2d_TextWidth(text, kFont);
    m.daySuffix = m.day + draw2d_TextWidth(draw2d_OrdinalSuffix(day), kHighlightFont);
    // Measured from the text database, which the month names come from: the
    // status bars ask for the layout before the calendar has drawn, when the
    // calendar's own pointers may not be set yet.
    m.month = draw2d_TextWidth(textDb_Text(kFirstMonthText + gCalendar.month % 12), kFont);
    std::snprintf(text, sizeof text, "%d", gCalendar.year);
    m.year = draw2d_TextWidth(text, kFont);
    return m;
}

// The widest each piece is at any time of this year.
Widths WidestWidths() {
    Widths m = TodaysWidths();
    char text[16];
    m.hour = m.minute = m.daySuffix = m.day = m.month = 0;
    for (int hour = 1; hour <= 12; ++hour) {
        std::snprintf(text, sizeof text, "%d", hour);
        m.hour = std::max(m.hour, draw2d_TextWidth(text, kFont));
    }
    for (int minute = 0; minute < 60; ++minute) {
        std::snprintf(text, sizeof text, "%02d", minute);
        m.minute = std::max(m.minute, draw2d_TextWidth(text, kFont));
    }
    m.am = std::max(draw2d_TextWidth("am", kFont), draw2d_TextWidth("pm", kFont));
    for (int day = 1; day <= 31; ++day) {
        std::snprintf(text, sizeof text, "%d", day);
        const int32_t w = draw2d_TextWidth(text, kFont);
        m.day = std::max(m.day, w);
        m.daySuffix = std::max(m.daySuffix, w + draw2d_TextWidth(draw2d_OrdinalSuffix(day), kHighlightFont));
    }
    for (int month = 0; month < 12; ++month)
        m.month = std::max(m.month, draw2d_TextWidth(textDb_Text(kFirstMonthText + month), kFont));
    return m;
}

// Where the time and the date go on a status surface of width w: the date
// ends at the right edge and the time stands a gap before it, so that no
// month name or year is cut.  The columns the clicks answer to follow them.
calendar_Columns LayoutOf(int32_t w, const Widths& m) {
    calendar_Columns c{};
    const int32_t dateW = m.daySuffix + 3 + m.month + 3 + m.year;
    // The bar's own columns while the words fit in them.  The hour ends at
    // the colon whatever its width: a two-figure hour reaches a little left
    // of the time's mouse columns, and the status words stop short of it.
    if (kFixedDay + dateW <= w - kRightMargin && kFixedAm + m.am < kFixedDayLeft && kFixedMinute + m.minute <= kFixedAm) {
        c = {kFixedClockLeft, kFixedClockRight, kFixedColon, kFixedDayLeft, kFixedDayRight, 1, 0};
        c.drawnLeft = std::min<int32_t>(kFixedClockLeft, kFixedColon - m.hour);
        return c;
    }
    c.dayLeft = w - kRightMargin - dateW;
    c.dayRight = c.dayLeft + m.day;
    c.clockRight = c.dayLeft - kGap;
    c.clockLeft = c.clockRight - (m.hour + m.colon + m.minute + 2 + m.am);
    c.colonX = c.clockLeft + m.hour;
    c.fixed = 0;
    c.drawnLeft = c.clockLeft;
    return c;
}

}  // namespace

calendar_Columns calendar_Layout(int32_t w) { return LayoutOf(w, TodaysWidths()); }

int32_t calendar_DrawnLeft(int32_t surfaceWidth) { return calendar_Layout(surfaceWidth).drawnLeft; }

int32_t calendar_LeftmostDrawnLeft(int32_t surfaceWidth) { return LayoutOf(surfaceWidth, WidestWidths()).drawnLeft; }

void calendar_Draw() {
    int16_t index = gScreenLink.statusSurface;
    if (index < 0 || index >= kMaxSurfaces) return;
    surface_type* s = &gSurfaces[index];
    calendar_UpdateDate();
    const calendar_Columns c = calendar_Layout(s->width);

    int hour = gCalendar.hour;
    const char* half = hour >= 12 ? "pm" : "am";
    if (hour >= 12) hour -= 12;
    if (hour == 0) hour = 12;

    int16_t font = kFont, y = 3;
    if (CursorOver(c.clockLeft, c.clockRight)) {
        font = kHighlightFont;
        y = 0;
        float& speed = gCalendar.clockSpeed;
        if (gScreenLink.mouseLeft) speed = speed + kSpeedStep > kCalendarTopSpeed ? kCalendarTopSpeed : speed + kSpeedStep;
        if (gScreenLink.mouseRight) speed = speed - kSpeedStep < 0.0f ? 0.0f : speed - kSpeedStep;
    }
    if (c.fixed) {
        draw2d_DrawText(s, kFixedAm, 3, half, kFont, 0);
        draw2d_DrawNumber(s, kFixedColon, y, hour, 10, font, 1);
        draw2d_DrawText(s, kFixedColon, y, ":", font, 0);
        int16_t minuteX = kFixedMinute;
        if (gCalendar.minute < 10) minuteX = int16_t(kFixedColon + draw2d_DrawText(s, kFixedMinute, y, "0", font, 0) + 5);
        draw2d_DrawNumber(s, minuteX, y, gCalendar.minute, 10, font, 0);
    } else {
        const int16_t colon = int16_t(c.colonX);
        draw2d_DrawNumber(s, colon, y, hour, 10, font, 1);
        int32_t x = colon + draw2d_DrawText(s, colon, y, ":", font, 0);
        if (gCalendar.minute < 10) x += draw2d_DrawText(s, int16_t(x), y, "0", font, 0);
        x += draw2d_DrawNumber(s, int16_t(x), y, gCalendar.minute, 10, font, 0);
        draw2d_DrawText(s, int16_t(x + 2), 3, half, kFont, 0);
    }

    bool overDay = CursorOver(c.dayLeft, c.dayRight);
    int day = gCalendar.dayOfMonth + 1;
    const int16_t dayX = int16_t(c.fixed ? kFixedDay : c.dayLeft);
    int32_t x = dayX + draw2d_DrawNumber(s, dayX, 3, day, 10, overDay ? kHighlightFont : kFont, 0);
    x += draw2d_DrawOrdinalSuffix(s, int16_t(x), 0, day, kHighlightFont, 0) + 3;
    const char* month = gCalendar.monthNames[gCalendar.month % 12];
    x += draw2d_DrawText(s, int16_t(x), 3, month ? month : "", kFont, 0) + 3;
    draw2d_DrawNumber(s, int16_t(x), 3, gCalendar.year, 10, kFont, 0);
    if (overDay && gScreenLink.mouseLeft && gScreenLink.mouseLeftChanged) gScreenLink.daySkip = 1;
}
