// Fuzz target: the "gfx draw" script reader and the drawings it runs, on a
// small image in either pixel form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/display/display.h"
#include "gfx2d/font.h"
#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"
#include "tools/drawscript/drawscript.h"

// Turns one input into a headless screen and a script run on it. The first byte sets the screen
// and the rest is the script, so a one-byte input runs an empty one. The kernel and font are made
// once; the drawing state is reset after each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    static CKernel* kernel = [] {
        CKernel* k = new CKernel(16u << 20, kKernelAnyBase);
        kernel_SetGlobal(k);
        draw2d_InitFont();
        return k;
    }();
    // Bit 0 picks the pixel form; the high bits give 48-63 by 32-35 pixels, so 0xF0 makes 63 x 35.
    gPixelFormat = (data[0] & 1) ? 0 : 1;
    display_StartHeadless(uint32_t(48 + (data[0] >> 4)), uint32_t(32 + (data[0] >> 6)));
    draw2d_BeginFrame();
    int16_t screen;
    draw2d_CreateScreenSurface(&screen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    ScopedFatalCatch fatalCatch;
    std::string error;
    try {
        drawScript_Run(&gSurfaces[screen], reinterpret_cast<const char*>(data + 1), size - 1, &error);
    } catch (const FatalErrorCaught&) {
    }
    drawScript_Reset();
    kernel->Reset();
    draw2d_ResetSurfaces();
    return 0;
}
