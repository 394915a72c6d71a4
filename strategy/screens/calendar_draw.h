// calendar_draw.h -- time and date in the strategic status bar, with the
// clock-speed and day-skip clicks.
#pragma once

// Draws on the status surface of the screen link and takes the clicks:
// over the time the buttons change the clock speed, a click on the day
// number asks to skip a day.
void calendar_Draw();
