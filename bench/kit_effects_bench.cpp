// The 2D kit's full-screen effects over 800 x 600 pixels beside memcpy and
// memset of the same bytes (bench/ratios.txt holds the bounds), and lines
// in pixels per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_memcpy.h"
#include "gfx2d/background.h"
#include "gfx2d/crossfade.h"
#include "platform/display/display.h"
#include "gfx2d/effects.h"
#include "gfx2d/pix16_kernels.h"
#include "gfx2d/shapes.h"
#include "gfx2d/surface.h"

namespace {

// Each benchmark repeats one operation over a whole 960,000-byte picture of 16-bit pixels, except
// the line test, which counts pixels instead of bytes. The kernels that take plain rows run on
// vectors, while the calls that need a surface run on a headless display set up by the Screen
// fixture. Inputs are generated before the timed loop, so only the operation itself is measured.
// Screen works through the display and surface globals, so one must be gone before the next is
// made.
constexpr int kW = 800, kH = 600;
constexpr size_t kBytes = size_t(kW) * kH * 2;

// Keeps bits 9 to 24 of a multiplied index, so a seed gives the same picture on every run: seed 7
// gives 0 at index 0 and 7100 at index 1.
std::vector<uint16_t> Picture(uint32_t seed) {
    std::vector<uint16_t> p(size_t(kW) * kH);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint16_t((i * 2654435761u + seed) >> 9);
    return p;
}

// The screen as one surface over a fresh back image.
struct Screen {
    Screen() {
        gPixelFormat = 1;
        display_StartHeadless(uint32_t(kW), uint32_t(kH));
        // The frame must be begun before the surface is made and the picture copied in, as both
        // use the back image's pixels.
        draw2d_BeginFrame();
        draw2d_CreateScreenSurface(&index, &gModeTable[gModeIndex], 0, 0, 1, 1, 1);
        const std::vector<uint16_t> p = Picture(7);
        // One copy for the whole picture relies on rows lying 1,600 bytes apart, with no padding
        // between them.
        memcpy(gLockedPixels, p.data(), kBytes);
    }
    ~Screen() {
        // Surfaces go first, since they refer to the display's pixels.
        draw2d_ResetSurfaces();
        gDisplay.Destroy();
    }
    surface_type* surface() { return &gSurfaces[index]; }
    int16_t index = 0;
};

void BM_KitMemcpy800x600(benchmark::State& state) { bench_MemcpyBytes(state, kBytes); }
BENCHMARK(BM_KitMemcpy800x600);

void BM_KitMemset800x600(benchmark::State& state) {
    std::vector<uint16_t> out(size_t(kW) * kH);
    for (auto _ : state) {
        memset(out.data(), 0x5A, kBytes);
        // Passing the pointer out and then clobbering memory makes the compiler keep writes that
        // nothing reads.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_KitMemset800x600);

// One step of the screen-switch fade: every row through the shift kernel.
void BM_KitFadeStep565(benchmark::State& state) {
    std::vector<uint16_t> a = Picture(1), b = Picture(2), out(a.size());
    for (auto _ : state) {
        for (int y = 0; y < kH; ++y)
            pix16_Fade565(&out[size_t(y) * kW], &a[size_t(y) * kW], &b[size_t(y) * kW], kW, 3);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // Counts only the bytes written, not the two pictures read, so the rate compares directly with
    // memcpy's.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_KitFadeStep565);

// The weighted blend through the weight tables.
void BM_KitBlendStep565(benchmark::State& state) {
    std::vector<uint16_t> a = Picture(1), b = Picture(2), out(a.size());
    // 256 rows of 256 bytes, built once outside the timing; the loop uses rows 100 and 155, whose
    // numbers add up to 255.
    std::vector<uint8_t> table(65536);
    fade_BuildTable(table.data());
    for (auto _ : state) {
        for (int y = 0; y < kH; ++y)
            pix16_Blend565(&out[size_t(y) * kW], &a[size_t(y) * kW], &b[size_t(y) * kW], kW, &table[100 * 256],
                           &table[155 * 256]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_KitBlendStep565);

// The dim behind an event page (the present has no host here).
void BM_KitDim(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        // The picture is not put back between iterations, so each call starts from what the last
        // one left.
        draw2d_DimAndPresent(screen.surface());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_KitDim);

void BM_KitFill(benchmark::State& state) {
    std::vector<uint16_t> out(size_t(kW) * kH);
    for (auto _ : state) {
        // 0x5A5A is the pixel that memset's 0x5A bytes make, so both write identical data.
        for (int y = 0; y < kH; ++y) pix16_Fill(&out[size_t(y) * kW], kW, 0x5A5A);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_KitFill);

void BM_KitRestoreBackground(benchmark::State& state) {
    Screen screen;
    const std::vector<uint16_t> background = Picture(3);
    // Borrowed from the local vector, hence cleared after the loop before the vector dies.
    gBackground = background.data();
    for (auto _ : state) {
        draw2d_RestoreBackground(screen.index);
        benchmark::ClobberMemory();
    }
    gBackground = nullptr;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_KitRestoreBackground);

// Lines of every slope from the screen's centre, partly off the screen.
void BM_KitLines(benchmark::State& state) {
    Screen screen;
    int64_t pixels = 0;
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            // dx runs from -450 to 449 and dy from -350 to 349, so the longest reach past the
            // edges.
            const int16_t dx = int16_t((i * 37) % 900 - 450), dy = int16_t((i * 53) % 700 - 350);
            draw2d_DrawLine(screen.surface(), 400, 300, dx, dy, 0xFFFF, nullptr);
            // Counts the longer axis, with any part off the screen: i = 0 gives (-450, -350) and
            // adds 450.
            pixels += std::max(std::abs(dx), std::abs(dy));
        }
        benchmark::ClobberMemory();
    }
    // Already summed over all iterations, so it is not multiplied by their number.
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_KitLines);

}  // namespace
