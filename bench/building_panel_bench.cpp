// The automanagement panel's triangle, written pixel by pixel on each
// redraw: the radial picture and the alternative (escape-time) picture at
// the start view, beside a memset of the same 102 rows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx2d/surface.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "strategy/screens/rm_building_panel.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"

namespace {

// Compares how fast two pictures fill a triangular area of a 242 x 250 sixteen-bit surface with
// how fast a memset does it. Each run builds a PanelScene, which brings its own kernel, pixels and
// location and puts the old global kernel back when it goes out of scope. The spans from
// rmScreen_TriangleSpan give both the bytes the memset clears and the byte count that all three
// runs report, so the rates refer to the same area.
constexpr int kWidth = 242, kHeight = 250;
constexpr int kFirstRow = 59, kRows = 102;

struct PanelScene {
    // The new kernel becomes the global one before the strategic state is reset and the location
    // is made; the one it replaces is kept for the destructor.
    PanelScene() : kernel(1u << 20, kKernelAnyBase), pixels(size_t(kWidth) * kHeight, 0x1234) {
        previous = kernel_SetGlobal(&kernel);
        strat_ResetState();
        gPixelFormat = 1;
        s.pixels = reinterpret_cast<uint8_t*>(pixels.data());
        s.width = kWidth;
        s.height = kHeight;
        s.pitch = kWidth * 2;
        s.bytesPerPixel = 2;
        location = new loc_eco("Bench", 0, 1, loc_Position{32, 32, 1}, 400.0f, 1200.0f, loc_TradeExperience{},
                               nullptr);
        location->workerScreen[0] = 73;
        location->workerScreen[1] = 50;
        location->taxRate = 0.5f;
        location->clanValueC = 0.3f;
        location->clanValueB = 0.2f;
    }
    // The reset runs while this scene's kernel is still global, and the old one goes back before
    // the members are destroyed, so the global pointer is not left on a dead kernel.
    ~PanelScene() {
        strat_ResetState();
        kernel_SetGlobal(previous);
    }
    int64_t TriangleBytes() const {
        int64_t n = 0;
        for (int r = 0; r < kRows; ++r) {
            int32_t x0 = 0, x1 = 0;
            rmScreen_TriangleSpan(r, &x0, &x1);
            n += int64_t(x1 - x0) * 2;
        }
        return n;
    }
    CKernel kernel;
    CKernel* previous = nullptr;
    std::vector<uint16_t> pixels;
    surface_type s{};
    loc_eco* location = nullptr;
};

void Picture(benchmark::State& state, int alternative) {
    PanelScene scene;
    const double view[4] = {-3.0, 0.7, 1.2, -1.2};
    std::memcpy(gFractalView, view, sizeof view);
    for (auto _ : state) {
        rmScreen_AutomanagePicture(&scene.s, scene.location, alternative);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * scene.TriangleBytes());
}

void BM_AutomanageRadialPicture(benchmark::State& state) { Picture(state, 0); }
void BM_AutomanageEscapePicture(benchmark::State& state) { Picture(state, 1); }

void BM_AutomanageMemsetRows(benchmark::State& state) {
    PanelScene scene;
    for (auto _ : state) {
        for (int r = 0; r < kRows; ++r) {
            int32_t x0 = 0, x1 = 0;
            rmScreen_TriangleSpan(r, &x0, &x1);
            // The offset counts pixels, as the vector holds 16-bit values, while the length counts
            // bytes: row 0 starts at 59 * 242 = 14278 plus x0.
            std::memset(scene.pixels.data() + size_t(kFirstRow + r) * kWidth + size_t(x0), 0,
                        size_t(x1 - x0) * 2);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * scene.TriangleBytes());
}

}  // namespace

BENCHMARK(BM_AutomanageRadialPicture);
BENCHMARK(BM_AutomanageEscapePicture);
BENCHMARK(BM_AutomanageMemsetRows);
