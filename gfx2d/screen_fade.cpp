// screen_fade.cpp -- a fade of the screen surface through a level table.
#include <cstddef>
#include <cstring>

#include "platform/display/display.h"
#include "gfx2d/effects.h"
#include "kernel/kernel.h"

namespace {

// Fades the screen surface by redrawing it from a saved copy, each channel looked up in a table of
// 256 brightness levels. draw2d_AllocFadeTable must run first; draw2d_FadeSurface then takes the
// copy and sets the direction, and draw2d_FadeSurfaceStep is called until it returns 0. Since each
// step starts from the untouched copy, rounding losses do not build up.
uint8_t* sTable = nullptr;   // [level][channel][value]
uint16_t* sCopy = nullptr;   // the screen surface's pixels, rows packed
int32_t sWidth = 0, sHeight = 0;
int32_t sLevel = 256;
int32_t sDirection = 0;      // +4 in, -4 out, 0 still

void FreeCopy() {
    if (sCopy && gKernel) gKernel->Free(sCopy);
    sCopy = nullptr;
    // Clearing the direction ends the fade, while sLevel stays and still reports where it stopped.
    sDirection = 0;
}

void Redraw() {
    surface_type& s = gSurfaces[gScreenSurface];
    if (!sCopy || !s.pixels || s.bytesPerPixel != 2) return;
    const bool is555 = display_Is555();
    const int32_t redShift = is555 ? 10 : 11, greenMask = is555 ? 31 : 63;
    // The surface may have changed size since the copy was taken, so only the area common to both
    // is drawn.
    const int32_t width = s.width < sWidth ? s.width : sWidth, height = s.height < sHeight ? s.height : sHeight;
    for (int32_t y = 0; y < height; ++y) {
        uint16_t* out = reinterpret_cast<uint16_t*>(s.pixels + ptrdiff_t(y) * s.pitch);
        const uint16_t* in = sCopy + ptrdiff_t(y) * sWidth;
        // Level 256 is full brightness and has no row in the table, which ends at 255.
        if (sLevel >= 256) {
            memcpy(out, in, size_t(width) * 2);
            continue;
        }
        const uint8_t* t = sTable + sLevel * 768;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t p = in[x];
            out[x] = uint16_t(t[(p >> redShift) & 31] << redShift | t[256 + ((p >> 5) & uint32_t(greenMask))] << 5 |
                              t[512 + (p & 31)]);
        }
    }
}

}  // namespace

void draw2d_AllocFadeTable() {
    // Pinned: the kernel cannot see this module's pointers to move them.
    if (!sTable) {
        sTable = static_cast<uint8_t*>(gKernel->AllocUp(kFadeTableBytes));
        gKernel->Pin(sTable);
    }
    for (int32_t level = 0; level < 256; ++level)
        for (int32_t channel = 0; channel < 3; ++channel)
            for (int32_t v = 0; v < 256; ++v) sTable[level * 768 + channel * 256 + v] = uint8_t(v * level / 256);
}

void draw2d_FreeFadeTable() {
    FreeCopy();
    if (sTable && gKernel) gKernel->Free(sTable);
    sTable = nullptr;
}

// Drops the pointers without freeing the blocks, unlike draw2d_FreeFadeTable.
void draw2d_ForgetFade() {
    sTable = nullptr;
    sCopy = nullptr;
    sLevel = 256;
    sDirection = 0;
}

void draw2d_FadeSurface(int32_t in) {
    const surface_type& s = gSurfaces[gScreenSurface];
    if (!sTable || !s.pixels || s.bytesPerPixel != 2 || s.width <= 0 || s.height <= 0) return;
    FreeCopy();
    sWidth = s.width;
    sHeight = s.height;
    sCopy = static_cast<uint16_t*>(gKernel->AllocUp(uint32_t(sWidth) * uint32_t(sHeight) * 2));
    gKernel->Pin(sCopy);
    for (int32_t y = 0; y < sHeight; ++y)
        memcpy(sCopy + ptrdiff_t(y) * sWidth, s.pixels + ptrdiff_t(y) * s.pitch, size_t(sWidth) * 2);
    // Set after FreeCopy, which resets the direction. The screen itself does not change until the
    // first step.
    sLevel = in ? 0 : 256;
    sDirection = in ? 4 : -4;
}

int32_t draw2d_FadeSurfaceStep() {
    if (!sCopy || !sDirection) return 0;
    sLevel += sDirection;
    if (sLevel < 0) sLevel = 0;
    if (sLevel > 256) sLevel = 256;
    Redraw();
    // At 4 a step, a fade takes 64 calls; the last one draws the end level before the copy is
    // freed, then returns 0.
    if (sLevel == 0 || sLevel == 256) {
        FreeCopy();
        return 0;
    }
    return 1;
}

int32_t draw2d_FadeLevel() { return sLevel; }
