// Kernel heap allocation and free against the C library's malloc: from the
// top (the common case), and with holes reused by best fit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "kernel/kernel.h"

namespace {

constexpr int kBatch = 256;

void KernelAllocFreeTop(benchmark::State& state) {
    CKernel kernel(4 * 1024 * 1024, kKernelAnyBase);
    uint32_t size = uint32_t(state.range(0));
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) blocks[size_t(i)] = kernel.AllocUp(size);
        for (int i = kBatch - 1; i >= 0; --i) kernel.Free(blocks[size_t(i)]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void MallocFree(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    std::vector<void*> blocks(kBatch);
    for (auto _ : state) {
        // calloc: the kernel heap zero-fills too.
        for (int i = 0; i < kBatch; ++i) blocks[size_t(i)] = calloc(1, size);
        for (int i = kBatch - 1; i >= 0; --i) free(blocks[size_t(i)]);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Every other block freed, then the holes filled again: the best-fit walk.
void KernelReuseHoles(benchmark::State& state) {
    CKernel kernel(4 * 1024 * 1024, kKernelAnyBase);
    uint32_t size = uint32_t(state.range(0));
    std::vector<void*> blocks(kBatch);
    for (int i = 0; i < kBatch; ++i) blocks[size_t(i)] = kernel.AllocUp(size);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i += 2) kernel.Free(blocks[size_t(i)]);
        for (int i = 0; i < kBatch; i += 2) blocks[size_t(i)] = kernel.AllocUpNoCompact(size);
    }
    state.SetItemsProcessed(state.iterations() * kBatch / 2);
}

void MallocReuseHoles(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    std::vector<void*> blocks(kBatch);
    for (int i = 0; i < kBatch; ++i) blocks[size_t(i)] = calloc(1, size);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; i += 2) free(blocks[size_t(i)]);
        for (int i = 0; i < kBatch; i += 2) blocks[size_t(i)] = calloc(1, size);
        benchmark::DoNotOptimize(blocks.data());
    }
    for (void* p : blocks) free(p);
    state.SetItemsProcessed(state.iterations() * kBatch / 2);
}

}  // namespace

BENCHMARK(KernelAllocFreeTop)->Arg(16)->Arg(256);
BENCHMARK(MallocFree)->Arg(16)->Arg(256);
BENCHMARK(KernelReuseHoles)->Arg(16)->Arg(256);
BENCHMARK(MallocReuseHoles)->Arg(16)->Arg(256);
