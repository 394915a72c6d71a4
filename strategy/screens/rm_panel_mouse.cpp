// rm_panel_mouse.cpp -- the mouse as every strategic panel sees it: the press
// pulse that repeats while a button is held, the press edge, the double
// click, and the numbered hover regions tested against the surface under
// the mouse.
#include <cmath>
#include <cstring>

#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_frame.h"

// Turns the raw mouse buttons into presses, repeats and double clicks, and keeps them in one
// shared record that the panels read. rmScreen_MouseUpdate compares the buttons with the state it
// stored last time, then clears the hovered region. The region tests must come after it to fill in
// the hover flags anew. A press is therefore credited to the region found before that update. The
// clock and the mouse reader can be replaced; without replacements the kernel and the input object
// serve.
rmScreen_PanelMouse gPanelMouse;

namespace {

constexpr uint32_t kDoubleClickMs = 500;
constexpr int32_t kDoubleClickPixels = 4;
constexpr uint32_t kFirstRepeatMs = 333;
constexpr uint32_t kShiftFirstRepeatMs = 111;
constexpr uint32_t kRepeatBaseMs = 100;

rmScreen_ClockFn gClock = nullptr;
rmScreen_MouseFn gReadMouse = nullptr;

// Repeat ticks speed up the longer a button is held.
uint32_t RepeatLevel(uint16_t count) {
    // The level divides the repeat gap, so 5 is the fastest and further ticks change nothing.
    if (count >= 30) return 5;
    if (count >= 20) return 4;
    if (count >= 10) return 3;
    if (count >= 5) return 2;
    return 1;
}

}  // namespace

void rmScreen_SetSources(rmScreen_ClockFn clock, rmScreen_MouseFn readMouse) {
    gClock = clock;
    gReadMouse = readMouse;
}

uint32_t rmScreen_Now() { return gClock ? gClock() : gKernel->FrameTick(); }

void rmScreen_ReadMouse() {
    if (gReadMouse) gReadMouse();
    else gInput.ReadMouse();
}

void rmScreen_MouseUpdate() {
    rmScreen_PanelMouse& m = gPanelMouse;
    const uint32_t now = rmScreen_Now();
    m.changed = 0;
    m.doubleClick = 0;
    const int16_t previousSurface = m.hoveredSurface;

    uint32_t level = RepeatLevel(m.repeatCount);
    uint32_t firstDelay = kFirstRepeatMs;
    // Shift shortens the first wait to a third and goes straight to the fastest level, whatever
    // the count.
    if (key_Held(keyState, KEY_LSHIFT)) {
        firstDelay = kShiftFirstRepeatMs;
        level = 5;
    }

    const bool down = mouseState.leftHeld || mouseState.rightHeld;
    if (!m.held && down) {
        m.secondLastPressRegion = m.lastPressRegion;
        // The region is still the one left by the earlier tests, since it is cleared further down.
        m.lastPressRegion = m.hoveredRegion;
        // Unsigned differences stay right when the clock is still young or
        // has wrapped.
        const int32_t dx = m.pressX - m.x, dy = m.pressY - m.y;
        const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
        // The press must fall within 500 ms of the last one, in the same region and near the same
        // spot. The distance is cut to whole pixels: 3 across and 2 down is 3.6, taken as 3, and
        // passes.
        if (now - m.previousPressTime < kDoubleClickMs && m.lastPressRegion == m.secondLastPressRegion &&
            num_TruncToInt(distance) < kDoubleClickPixels) {
            m.doubleClick = 1;
            // Forgetting both regions keeps a quick third press on a region from making a second
            // double click with this one.
            m.lastPressRegion = m.secondLastPressRegion = -1;
        }
        m.pressTime = now;
        m.previousPressTime = now;
        m.repeatCount = 0;
        m.pressPulse = 1;
        m.pressEdge = 1;
        m.pressX = m.x;
        m.pressY = m.y;
    } else {
        m.pressEdge = 0;
        if (now - m.pressTime < firstDelay || now <= m.nextRepeatTime) {
            m.pressPulse = 0;
        } else {
            m.pressPulse = 1;
            ++m.repeatCount;
            // The gap in whole milliseconds is 100 at level 1, 33 at level 3 and 20 at level 5.
            m.nextRepeatTime = now + kRepeatBaseMs / level;
        }
    }

    if (mouseState.leftHeld != m.previousLeft || mouseState.rightHeld != m.previousRight) m.changed = 1;
    m.previousLeft = mouseState.leftHeld;
    m.previousRight = mouseState.rightHeld;
    m.held = down ? 1 : 0;

    m.hoveredRegion = -1;
    m.hoveredSurface = gHoveredSurface;
    if (m.hoveredSurface != previousSurface) {
        // The flags were set by regions of the surface just left, so they must not carry over to
        // the new one.
        memset(m.hover, 0, sizeof m.hover);
        m.changed = 1;
        gFullRedraw = 1;
    }
}

void rmScreen_HoverRegion(int16_t region, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    // The bound protects the hover array; a number outside it is ignored.
    if (region < 0 || region >= RM_HOVER_REGIONS) return;
    rmScreen_PanelMouse& m = gPanelMouse;
    const bool inside = m.x >= x0 && m.x <= x1 && m.y >= y0 && m.y <= y1;
    const uint8_t flag = inside ? 1 : 0;
    if (m.hover[region] != flag) m.changed = 1;
    m.hover[region] = flag;
    m.hoveredRegion = inside ? region : -1;
}

void rmScreen_PanelRegion(int panel, int16_t region, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    if (rmScreen_MouseOverPanel(panel)) {
        rmScreen_HoverRegion(region, x0, y0, x1, y1);
    } else if (region >= 0 && region < RM_HOVER_REGIONS && gPanelMouse.hover[region]) {
        gPanelMouse.hover[region] = 0;
        gPanelMouse.changed = 1;
    }
}
