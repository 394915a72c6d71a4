// The display's present copy and clear of an 800 x 600 x 16 image on the
// headless host, beside a plain memcpy and memset of the same bytes: the
// present and the clear should cost no more than the copy they make.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_memcpy.h"
#include "platform/display/display.h"
#include "platform/host/host.h"

namespace {

constexpr uint32_t kW = 800, kH = 600;
constexpr size_t kBytes = size_t(kW) * kH * 2;

void NoPresent() {}

void BM_DisplayPresentCopy800x600(benchmark::State& state) {
    display_StartHeadless(kW, kH);
    memset(gBackSurface->pixels, 0x5A, kBytes);
    for (auto _ : state) {
        TDisplay::PresentCopy();
        benchmark::DoNotOptimize(gPrimarySurface->pixels[kBytes - 1]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
    gDisplay.Destroy();
    host_Shutdown();
}
BENCHMARK(BM_DisplayPresentCopy800x600);

// The clear alone: its present is the copy measured above.
void BM_DisplayClear800x600(benchmark::State& state) {
    display_StartHeadless(kW, kH);
    gPresent = NoPresent;
    for (auto _ : state) {
        gDisplay.Clear();
        benchmark::DoNotOptimize(gBackSurface->pixels[kBytes - 1]);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
    gPresent = TDisplay::PresentCopy;
    gDisplay.Destroy();
    host_Shutdown();
}
BENCHMARK(BM_DisplayClear800x600);

void BM_DisplayMemcpy800x600(benchmark::State& state) { bench_MemcpyBytes(state, kBytes); }
BENCHMARK(BM_DisplayMemcpy800x600);

void BM_DisplayMemset800x600(benchmark::State& state) {
    std::vector<uint8_t> to(kBytes, 0x5A);
    for (auto _ : state) {
        memset(to.data(), 0, kBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}
BENCHMARK(BM_DisplayMemset800x600);

}  // namespace
