// Fuzz target: the sprite bank reader on arbitrary bytes, as the resident
// bank or appended behind one, on both pixel forms; every frame it accepted
// is then blitted at places around a small surface and measured as text.
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "testsupport/fatal_catch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the mode, so an empty input has nothing to run. The upper bound is 1
    // MiB.
    if (size < 1 || size > (1u << 20)) return 0;
    // Built on the first call and kept for the whole process; later inputs only reset its heap.
    static CKernel* kernel = [] {
        CKernel* k = new CKernel(16u << 20, kKernelAnyBase);
        kernel_SetGlobal(k);
        draw2d_InitFont();
        display_StartHeadless(48, 32);
        return k;
    }();
    // Bit 0 picks 555 over 565, bit 1 appends the input behind a small resident bank, and bit 2
    // goes into a flag of the panel.
    const uint8_t mode = data[0];
    ++data;
    --size;
    gPixelFormat = (mode & 1) ? 0 : 1;
    draw2d_BeginFrame();
    int16_t screen, panel;
    draw2d_CreateScreenSurface(&screen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    draw2d_CreateSubSurface(&panel, &gSurfaces[screen], 0.25f, 0.25f, 0.75f, 0.75f, (mode >> 2) & 1, 0);
    // Turns a fatal error into an exception, so a refused bank ends this input and not the
    // process.
    ScopedFatalCatch fatalCatch;
    try {
        if (mode & 2) {
            SpriteArt one;
            one.width = one.height = 2;
            one.pixels = {1, 0, 2, 3};
            std::vector<uint8_t> resident = spriteBank_Write({one, one});
            draw2d_LoadSpriteBankBytes("resident", resident.data(), resident.size());
            gAppendedFrames = 0;
            gAppendedPixelBytes = 0;
            draw2d_AppendSpriteBankBytes("fuzz", data, size);
        } else {
            draw2d_LoadSpriteBankBytes("fuzz", data, size);
        }
        const int16_t places[] = {-40, -3, 0, 5, 20, 31, 47};
        // At most 64 frames at 49 places with three blits each, 9408 calls, which bounds the time
        // of one input.
        for (int32_t f = 0; f < draw2d_FrameCount() && f < 64; ++f)
            for (int16_t x : places)
                for (int16_t y : places) {
                    // Odd sums, negative ones too, go to the panel.
                    surface_type* s = &gSurfaces[(x + y) & 1 ? panel : screen];
                    draw2d_BlitSprite(s, x, y, int16_t(f));
                    draw2d_BlitSpriteGrey(s, x, y, int16_t(f));
                    draw2d_BlitSpriteOpaque(s, x, y, int16_t(f));
                }
        if (draw2d_FrameCount() > 0) draw2d_DropLastFrame();
    } catch (const FatalErrorCaught&) {
    }
    // Reached after a refusal as well, so no bank or surface carries over into the next input.
    draw2d_FreeSpriteBanks();
    kernel->Reset();
    draw2d_ResetSurfaces();
    return 0;
}
