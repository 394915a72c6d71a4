// The transparent blit over the whole 800 x 600 screen, in pixels per
// second, beside a plain memcpy of the same area: how much the per-pixel
// test of 0 costs.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx2d/blit.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/spritebank_writer.h"
#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"

namespace {

constexpr int kW = 800, kH = 600;

// A full-screen frame with clear runs in it, as art has.
SpriteArt ScreenArt() {
    SpriteArt a;
    a.width = kW;
    a.height = kH;
    a.pixels.resize(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) a.pixels[size_t(y) * kW + x] = ((x / 16 + y / 16) % 3) ? uint16_t(0x8410 + x) : 0;
    return a;
}

void BM_BlitSpriteFullScreen(benchmark::State& state) {
    CKernel kernel(16u << 20, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    gPixelFormat = 1;
    display_StartHeadless(kW, kH);
    draw2d_BeginFrame();
    int16_t screen;
    draw2d_CreateScreenSurface(&screen, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
    std::vector<uint8_t> bank = spriteBank_Write({ScreenArt()});
    draw2d_LoadSpriteBankBytes("bench", bank.data(), bank.size());
    for (auto _ : state) {
        draw2d_BlitSprite(&gSurfaces[screen], 0, 0, 0);
        benchmark::DoNotOptimize(gLockedPixels[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
    draw2d_FreeSpriteBanks();
    draw2d_ResetSurfaces();
    gDisplay.Destroy();
    kernel_SetGlobal(previous);
}
BENCHMARK(BM_BlitSpriteFullScreen);

void BM_MemcpyFullScreen(benchmark::State& state) {
    std::vector<uint16_t> from(size_t(kW) * kH, 0x1234), to(size_t(kW) * kH);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), to.size() * 2);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}
BENCHMARK(BM_MemcpyFullScreen);

}  // namespace
