// tooltip.cpp -- the delayed, sliding tooltip box.
#include "gfx2d/tooltip.h"

#include <cstring>

#include "gfx2d/font.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "platform/host/host.h"
#include "platform/host/input.h"

namespace {

// "Now" is the kernel loop's frame time; before a kernel runs, the host's.
uint32_t KernelClock() { return gKernel ? gKernel->FrameTick() : host_TickCount(); }
// The program's mouse record as the screens last read it.
void ProgramMouse(TooltipMouse* mouse) {
    mouse->x = mouseState.x;
    mouse->y = mouseState.y;
    mouse->buttonHeld = mouseState.leftHeld || mouseState.rightHeld;
}

// Replaceable through draw2d_SetTooltipSources, which lets tests run on a clock and mouse of their
// own.
TooltipClockFn sClock = KernelClock;
TooltipMouseFn sMouse = ProgramMouse;

// The text is kept as a copy: a caller may ask with a buffer it reuses.
char sText[256];
// Kept apart from sText, so that an empty string still counts as a text and null does not.
bool sHasText = false;
int32_t sX = 0, sY = 0;
// The time at which the box is whole; it starts to grow kTooltipSlideTime earlier.
uint32_t sDue = 0;
uint8_t sRequested = 0;
uint8_t sSaved = 0;
// The saved rectangle, already cut to the screen, and its pixels.
int32_t sSaveX = 0, sSaveY = 0, sSaveW = 0, sSaveH = 0;
// Room for 15000 pixels of 16 bits. The tooltip is 16 rows high, so that is up to 937 columns.
uint16_t sSave[kTooltipSaveBytes / 2];

surface_type* Screen() { return &gSurfaces[gScreenSurface]; }

// The pitch counts bytes, hence the factor 2 on x alone. Nothing is checked here: callers must cut
// to the surface first.
uint16_t* PixelAt(surface_type* s, int32_t x, int32_t y) {
    return reinterpret_cast<uint16_t*>(s->pixels + size_t(y) * size_t(s->pitch) + size_t(x) * 2);
}

void SaveBackground(surface_type* s, int32_t x, int32_t y, int32_t w, int32_t h) {
    // The far edges come from the uncut x and y, so a box at x -5 and 20 wide saves columns 0 to
    // 14.
    int32_t x0 = x > 0 ? x : 0, y0 = y > 0 ? y : 0;
    int32_t x1 = x + w < s->width ? x + w : s->width;
    int32_t y1 = y + h < s->height ? y + h : s->height;
    sSaveX = x0;
    sSaveY = y0;
    sSaveW = x1 > x0 ? x1 - x0 : 0;
    sSaveH = y1 > y0 ? y1 - y0 : 0;
    // Rows are stored at the cut width, so the buffer holds any box.
    if (int64_t(sSaveW) * sSaveH > kTooltipSaveBytes / 2) sSaveH = sSaveW ? (kTooltipSaveBytes / 2) / sSaveW : 0;
    if (s->pixels)
        for (int32_t row = 0; row < sSaveH; ++row)
            memcpy(&sSave[size_t(row) * size_t(sSaveW)], PixelAt(s, sSaveX, sSaveY + row), size_t(sSaveW) * 2);
    // Set even for an empty rectangle, for which the restore copies no rows.
    sSaved = 1;
}

}  // namespace

void draw2d_SetTooltipSources(TooltipClockFn clock, TooltipMouseFn mouse) {
    sClock = clock ? clock : KernelClock;
    sMouse = mouse ? mouse : ProgramMouse;
}

void draw2d_ReadTooltipMouse(TooltipMouse* mouse) { sMouse(mouse); }

// Meant to be called on every frame of a hover. The first call with a text copies it and starts
// the delay; later calls with the same text leave the due time alone and only place the box by the
// mouse.
void draw2d_SetTooltip(const char* text) {
    uint32_t now = sClock();
    TooltipMouse mouse;
    sMouse(&mouse);
    // A held button moves the due time to 1500 ms from now, for example from 3000 to 4500. A new
    // text overrides this further down with the normal delay.
    if (mouse.buttonHeld) sDue = now + 3 * kTooltipDelay;
    sRequested = 1;
    // Compared as kept: a text longer than the copy is the same text when
    // its kept part is.
    if (text && sHasText && strncmp(text, sText, sizeof sText - 1) == 0 &&
        strnlen(text, sizeof sText - 1) == strlen(sText)) {
        // The mouse is taken relative to the screen surface's own origin, as the box is drawn in
        // surface coordinates.
        const surface_type* screen = Screen();
        int32_t tw = draw2d_TextWidth(sText, kTooltipFont);
        int32_t x = mouse.x - screen->x - tw / 2 - kTooltipMargin / 2;
        int32_t y = mouse.y - screen->y - 30;
        if (x < kTooltipMargin + 10) x = 14;
        if (y < kTooltipMargin + 10) y = 14;
        // Comes after the left limit and so wins over it when the text is too wide for both. The
        // box is tw + 6 wide, so on an 800 wide screen it ends at 792 at the latest.
        if (x + tw + kTooltipMargin + 10 > screen->width) x = screen->width - (tw + kTooltipMargin + 10);
        if (y > screen->height - kTooltipMargin) y = screen->height - (kTooltipMargin + 10);
        sX = x;
        sY = y;
        return;
    }
    sHasText = text != nullptr;
    if (text) {
        strncpy(sText, text, sizeof sText - 1);
        // strncpy writes no terminator when the text fills the count.
        sText[sizeof sText - 1] = 0;
    } else {
        sText[0] = 0;
    }
    // Also reached for null, after which any text counts as new and waits its full delay.
    sDue = now + kTooltipDelay;
}

void draw2d_DrawTooltip() {
    uint32_t now = sClock();
    // Signed differences keep the timing right across the clock's wrap.
    int32_t left = int32_t(sDue - now);
    // With a due time of 1500 nothing is drawn or saved before 1300.
    if (sRequested != 1 || !sHasText || left > int32_t(kTooltipSlideTime)) return;
    surface_type* screen = Screen();
    int32_t tw = draw2d_TextWidth(sText, kTooltipFont);
    int32_t w = tw + kTooltipMargin + 2;
    int32_t h = kTooltipMargin + 12;
    // Must precede the drawing, and the previous box must already be restored, or its pixels would
    // be saved as background. The full width is saved even while the box is still growing.
    SaveBackground(screen, sX, sY, w, h);
    if (left <= 0 && sX > 0 && sY > 0) {
        draw2d_DrawTooltipBox(screen, sX, sY, w, h);
        draw2d_DrawText(screen, int16_t(sX + 2), int16_t(sY + 2), sText, kTooltipFont, 0);
        return;
    }
    // The share of the slide that has passed: with 100 ms left it is 0.5, and the box is half as
    // wide.
    float f = float(int32_t(kTooltipSlideTime) - left) / float(kTooltipSlideTime);
    if (f < 0) f = 0;
    // Needed when a box at x or y of 0 or less comes here after its due time, where the share
    // would exceed 1.
    if (f > 1) f = 1;
    int32_t boxW = int32_t(float(w) * f);
    draw2d_DrawTooltipBox(screen, sX, sY, boxW, h);
    char prefix[256];
    // Tries the longest prefix first and draws the first that fits. Below two characters the box
    // stays empty.
    for (size_t len = strlen(sText); len >= 2; --len) {
        memcpy(prefix, sText, len);
        prefix[len] = 0;
        if (draw2d_TextWidth(prefix, kTooltipFont) + 2 < boxW) {
            draw2d_DrawText(screen, int16_t(sX + 2), int16_t(sY + 2), prefix, kTooltipFont, 0);
            break;
        }
    }
}

void draw2d_RestoreTooltipBackground() {
    if (!sSaved) return;
    surface_type* screen = Screen();
    // The screen may have become smaller since the save; the pixels are then dropped rather than
    // written outside it.
    if (screen->pixels && sSaveX + sSaveW <= screen->width && sSaveY + sSaveH <= screen->height)
        for (int32_t row = 0; row < sSaveH; ++row)
            memcpy(PixelAt(screen, sSaveX, sSaveY + row), &sSave[size_t(row) * size_t(sSaveW)], size_t(sSaveW) * 2);
    sSaved = 0;
}

// The text and due time stay, so the delay runs on across frames that clear and ask again.
void draw2d_ClearTooltipRequest() { sRequested = 0; }

void draw2d_DrawTooltipBox(surface_type* s, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!s || !s->pixels) return;
    // Shifting the whole pixel by 2 pushes low bits of one colour into the next; the mask clears
    // the top two bits of each channel. In 565, 0xFFFF becomes 0x39E7.
    const uint16_t quarterMask = display_Is555() ? 0x1CE7 : 0x39E7;
    auto inside = [s](int32_t px, int32_t py) { return px >= 0 && py >= 0 && px < s->width && py < s->height; };
    // Leaves a ring one pixel wide for the border: a box of 8 by 6 at 10,10 darkens columns 11 to
    // 16 and rows 11 to 14.
    for (int32_t row = y + 1; row <= y + height - 2; ++row)
        for (int32_t col = x + 1; col <= x + width - 2; ++col)
            if (inside(col, row)) {
                uint16_t* p = PixelAt(s, col, row);
                *p = uint16_t((*p >> 2) & quarterMask);
            }
    if (width <= 4 || height <= 4) return;
    const uint16_t border = 0xFFEF;
    for (int32_t row = y; row < y + height; ++row) {
        if (inside(x, row)) *PixelAt(s, x, row) = border;
        if (inside(x + width - 1, row)) *PixelAt(s, x + width - 1, row) = border;
    }
    for (int32_t col = x; col < x + width; ++col) {
        if (inside(col, y)) *PixelAt(s, col, y) = border;
        if (inside(col, y + height - 1)) *PixelAt(s, col, y + height - 1) = border;
    }
}

// Saved pixels are discarded without being put back, and the clock and mouse sources stay as set.
void draw2d_ResetTooltip() {
    sText[0] = 0;
    sHasText = false;
    sX = sY = 0;
    sDue = 0;
    sRequested = 0;
    sSaved = 0;
    sSaveX = sSaveY = sSaveW = sSaveH = 0;
}

void draw2d_TooltipPosition(int32_t* x, int32_t* y) {
    *x = sX;
    *y = sY;
}
