// kit_link.cpp -- the kit's present, event pump and mouse, over the 2D
// display and the tooltip's mouse source (which tests replace).
#include "gfx2d/kit_link.h"

#include "gfx2d/display2d.h"
#include "gfx2d/tooltip.h"
#include "platform/host/host.h"

void kit_Present() {
    display2d_UnlockBack();
    display2d_PresentBack();
    display2d_LockBack();
}

int kit_PumpEvents() { return host_PumpEvents(); }

void kit_MousePosition(int32_t* x, int32_t* y) {
    TooltipMouse mouse;
    draw2d_ReadTooltipMouse(&mouse);
    *x = mouse.x;
    *y = mouse.y;
}
