// kit_link.h -- the three things the kit asks of the display and input
// objects: show the back image now, keep the event queue moving, and where
// the mouse is.  Kept together so that they can follow the display object
// wherever it goes.
#pragma once

#include <cstdint>

// Presents the whole back image and leaves it locked for more drawing.
void kit_Present();
// Handles pending events; 1 once the window has been closed.
int kit_PumpEvents();
// The mouse in screen pixels.
void kit_MousePosition(int32_t* x, int32_t* y);
