// rle_bench.cpp -- expanding a heap-sized save image against a plain copy of
// the same bytes: loading a save slot pays the expansion once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "kernel/rle.h"

namespace {

// A 32 MB image shaped like a heap: mostly zero runs, with objects of mixed
// bytes (some of them escape bytes) scattered through it.
const std::vector<uint8_t>& HeapImage() {
    static std::vector<uint8_t> image = [] {
        std::vector<uint8_t> bytes(32u << 20, 0);
        std::mt19937 gen(1);
        for (size_t at = 0; at < bytes.size();) {
            size_t object = 16 + gen() % 240;
            for (size_t i = 0; i < object && at + i < bytes.size(); ++i)
                bytes[at + i] = gen() % 3 == 0 ? 0 : uint8_t(gen());
            at += object + gen() % 2048;
        }
        return bytes;
    }();
    return image;
}

void BM_RleExpandHeapImage(benchmark::State& state) {
    const std::vector<uint8_t>& image = HeapImage();
    std::vector<uint8_t> form(rle_WorstCaseSize(image.size()));
    form.resize(rle_CompressBuffer(form.data(), image.data(), uint32_t(image.size())));
    std::vector<uint8_t> out(image.size());
    for (auto _ : state) {
        int32_t n = rle_ExpandBuffer(out.data(), uint32_t(out.size()), form.data(), uint32_t(form.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
    state.counters["ratio"] = double(form.size()) / double(image.size());
}
BENCHMARK(BM_RleExpandHeapImage)->Unit(benchmark::kMillisecond);

void BM_MemcpyHeapImage(benchmark::State& state) {
    const std::vector<uint8_t>& image = HeapImage();
    std::vector<uint8_t> out(image.size());
    for (auto _ : state) {
        memcpy(out.data(), image.data(), image.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_MemcpyHeapImage)->Unit(benchmark::kMillisecond);

void BM_RleCompressHeapImage(benchmark::State& state) {
    const std::vector<uint8_t>& image = HeapImage();
    std::vector<uint8_t> form(rle_WorstCaseSize(image.size()));
    for (auto _ : state) {
        uint32_t n = rle_CompressBuffer(form.data(), image.data(), uint32_t(image.size()));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_RleCompressHeapImage)->Unit(benchmark::kMillisecond);

}  // namespace
