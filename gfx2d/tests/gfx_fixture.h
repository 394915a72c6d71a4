// gfx_fixture.h -- a fresh 2D kit for each test: the headless host, a back
// image of the chosen size and pixel form, an empty surface table and no
// banks; and small banks built in memory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "testsupport/test_env.h"

class Gfx2dTest : public ::testing::Test {
protected:
    // width x height back image in 565 (is555 false) or 555, locked, with
    // the screen surface made as index 0.
    void StartScreen(int width, int height, bool is555) {
        gPixelFormat = is555 ? 0 : 1;
        ASSERT_EQ(display_StartHeadless(uint32_t(width), uint32_t(height)), 1);
        draw2d_BeginFrame();
        draw2d_CreateScreenSurface(&mScreen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    }
    void TearDown() override {
        draw2d_FreeSpriteBanks();
        draw2d_ResetSurfaces();
        draw2d_ResetTooltip();
        draw2d_SetTooltipSources(nullptr, nullptr);
        gDisplay.Destroy();
        gPixelFormat = 2;
        mKernel.Reset();
    }
    ~Gfx2dTest() override { kernel_SetGlobal(mPreviousKernel); }
    surface_type* Screen() { return &gSurfaces[mScreen]; }
    uint16_t Pixel(const surface_type* s, int x, int y) const {
        return reinterpret_cast<const uint16_t*>(s->pixels + y * s->pitch)[x];
    }
    void Fill(surface_type* s, uint16_t value) {
        for (int y = 0; y < s->height; ++y)
            for (int x = 0; x < s->width; ++x) reinterpret_cast<uint16_t*>(s->pixels + y * s->pitch)[x] = value;
    }

    HeadlessHostScope mHost;
    TempDataDir mDir;
    // A kernel heap of the test's own for the pools.
    CKernel mKernel{24u << 20, kKernelAnyBase};
    CKernel* mPreviousKernel = kernel_SetGlobal(&mKernel);
    int16_t mScreen = 0;
};

inline SpriteArt Art(int16_t w, int16_t h, uint16_t value, int16_t xo = 0, int16_t yo = 0) {
    SpriteArt a;
    a.width = w;
    a.height = h;
    a.xOffset = xo;
    a.yOffset = yo;
    a.pixels.assign(size_t(w) * size_t(h), value);
    return a;
}

inline std::vector<uint8_t> Bank(const std::vector<SpriteArt>& frames) { return spriteBank_Write(frames); }

inline void LoadResident(const std::vector<SpriteArt>& frames) {
    std::vector<uint8_t> b = Bank(frames);
    draw2d_LoadSpriteBankBytes("resident", b.data(), b.size());
}

inline int32_t Append(const std::vector<SpriteArt>& frames) {
    std::vector<uint8_t> b = Bank(frames);
    return draw2d_AppendSpriteBankBytes("appended", b.data(), b.size());
}
