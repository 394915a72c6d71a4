// kit_link.cpp -- the kit's present, event pump and mouse, over the display
// and input objects (the mouse through the tooltip's source, which tests
// replace).
#include "gfx2d/kit_link.h"

#include "gfx2d/tooltip.h"
#include "platform/display/display.h"
#include "platform/host/window.h"

void kit_Present() {
    gDisplay.Unlock();
    gDisplay.Present();
    gDisplay.LockBack();
}

int kit_PumpEvents() { return win_PumpMessages(); }

void kit_MousePosition(int32_t* x, int32_t* y) {
    TooltipMouse mouse;
    draw2d_ReadTooltipMouse(&mouse);
    *x = mouse.x;
    *y = mouse.y;
}
