// calendar_draw.h -- time and date in the strategic status bar, with the
// clock-speed and day-skip clicks.
#pragma once

#include <cstdint>

// The columns of the time and the date on a status surface of a width.
struct calendar_Columns {
    int32_t clockLeft, clockRight, colonX;
    int32_t dayLeft, dayRight;
    int32_t fixed;  // 1: the bar's own columns, the words fitting in them
    int32_t drawnLeft;  // where the time's first figure is drawn
};
calendar_Columns calendar_Layout(int32_t surfaceWidth);
// The left edge of the time: the status bars' own words end before it.
int32_t calendar_DrawnLeft(int32_t surfaceWidth);
// The furthest left the time's first figure is drawn at any hour of any day
// this year: a line laid out to end before it keeps one form all year.
int32_t calendar_LeftmostDrawnLeft(int32_t surfaceWidth);

// Draws on the status surface of the screen link and takes the clicks:
// over the time the buttons change the clock speed, a click on the day
// number asks to skip a day.
void calendar_Draw();
