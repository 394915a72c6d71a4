// own_kernel.h -- a test's own small kernel heap, installed as the global
// one while it lives, and the offset of a pointer into it.
#pragma once

#include <cstdint>

#include "kernel/kernel.h"

constexpr uint32_t kSmallHeap = 64 * 1024;

struct OwnKernel {
    explicit OwnKernel(uint32_t size = kSmallHeap, uintptr_t base = kKernelAnyBase)
        : kernel(size, base), previous(kernel_SetGlobal(&kernel)) {}
    ~OwnKernel() { kernel_SetGlobal(previous); }
    OwnKernel(const OwnKernel&) = delete;
    OwnKernel& operator=(const OwnKernel&) = delete;
    CKernel kernel;
    CKernel* previous;
};

inline uint64_t Offset(const CKernel& k, const void* p) {
    return uint64_t(static_cast<const uint8_t*>(p) - k.HeapStart());
}
