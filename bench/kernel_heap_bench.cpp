// Kernel heap allocation and free against the C library's malloc: from the
// top (the common case), and with holes reused by best fit.  Then the
// look-ups by address (pins, which check the object first, and the block
// holding an address) in heaps of few and of many blocks.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <utility>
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

namespace {

// A heap of many small objects, as a campaign's records make, and the order
// in which a run of pins visits them.
struct ObjectHeap {
    explicit ObjectHeap(int blocks)
        : kernel(uint32_t(blocks) * 64 + 1024 * 1024, kKernelAnyBase),
          previous(kernel_SetGlobal(&kernel)) {
        for (int i = 0; i < blocks; ++i) objects.push_back(kernel.NewObject(32));
        // A fixed shuffle: the visits jump about the heap as lookups do.
        uint32_t state = 12345;
        for (size_t i = objects.size(); i > 1; --i) {
            state = state * 1103515245u + 12345u;
            std::swap(objects[i - 1], objects[(state >> 8) % i]);
        }
    }
    ~ObjectHeap() { kernel_SetGlobal(previous); }
    CKernel kernel;
    CKernel* previous;
    std::vector<void*> objects;
};

// A pin taken and dropped: the object check and the pin, then the unpin.
void BM_KernelPinObject(benchmark::State& state) {
    ObjectHeap heap(int(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        CKernelPin pin(heap.objects[i]);
        if (++i == heap.objects.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Which block holds an address inside an object.
void BM_KernelBlockOf(benchmark::State& state) {
    ObjectHeap heap(int(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(heap.kernel.BlockOf(static_cast<char*>(heap.objects[i]) + 20));
        if (++i == heap.objects.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// The same question put to an ordered map of the block starts.
void BM_MapFindBlock(benchmark::State& state) {
    ObjectHeap heap(int(state.range(0)));
    std::map<const void*, uint32_t> starts;
    for (void* p : heap.objects) starts.emplace(p, BLOCK_OBJECT);
    size_t i = 0;
    for (auto _ : state) {
        auto it = starts.find(heap.objects[i]);
        benchmark::DoNotOptimize(it);
        if (++i == heap.objects.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_KernelPinObject)->ArgName("blocks")->Arg(256)->Arg(65536);
BENCHMARK(BM_KernelBlockOf)->ArgName("blocks")->Arg(256)->Arg(65536);
BENCHMARK(BM_MapFindBlock)->ArgName("blocks")->Arg(256)->Arg(65536);
