// calendar_draw.cpp -- the calendar's corner of the status bar.
#include "strategy/screens/calendar_draw.h"

#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/screen_link.h"

namespace {
constexpr int16_t kFont = 9;
constexpr int16_t kHighlightFont = 8;
constexpr float kSpeedStep = 0.2f;

bool CursorOver(int left, int right) {
    return gScreenLink.cursorSurface == gScreenLink.statusSurface && gScreenLink.cursorX >= left &&
           gScreenLink.cursorX <= right;
}
}  // namespace

void calendar_Draw() {
    int16_t index = gScreenLink.statusSurface;
    if (index < 0 || index >= kMaxSurfaces) return;
    surface_type* s = &gSurfaces[index];
    calendar_UpdateDate();

    int hour = gCalendar.hour;
    draw2d_DrawText(s, 616, 3, hour >= 12 ? "pm" : "am", kFont, 0);
    if (hour >= 12) hour -= 12;
    if (hour == 0) hour = 12;

    int16_t font = kFont, y = 3;
    if (CursorOver(570, 619)) {
        font = kHighlightFont;
        y = 0;
        float& speed = gCalendar.clockSpeed;
        if (gScreenLink.mouseLeft) speed = speed + kSpeedStep > kCalendarTopSpeed ? kCalendarTopSpeed : speed + kSpeedStep;
        if (gScreenLink.mouseRight) speed = speed - kSpeedStep < 0.0f ? 0.0f : speed - kSpeedStep;
    }
    draw2d_DrawNumber(s, 590, y, hour, 10, font, 1);
    draw2d_DrawText(s, 590, y, ":", font, 0);
    int16_t minuteX = 595;
    if (gCalendar.minute < 10)
        minuteX = int16_t(590 + draw2d_DrawText(s, 595, y, "0", font, 0) + 5);
    draw2d_DrawNumber(s, minuteX, y, gCalendar.minute, 10, font, 0);

    bool overDay = CursorOver(655, 674);
    int day = gCalendar.dayOfMonth + 1;
    int x = 660 + draw2d_DrawNumber(s, 660, 3, day, 10, overDay ? kHighlightFont : kFont, 0);
    x += draw2d_DrawOrdinalSuffix(s, int16_t(x), 0, day, kHighlightFont, 0) + 3;
    const char* month = gCalendar.monthNames[gCalendar.month % 12];
    x += draw2d_DrawText(s, int16_t(x), 3, month ? month : "", kFont, 0) + 3;
    draw2d_DrawNumber(s, int16_t(x), 3, gCalendar.year, 10, kFont, 0);
    if (overDay && gScreenLink.mouseLeft && gScreenLink.mouseLeftChanged) gScreenLink.daySkip = 1;
}
