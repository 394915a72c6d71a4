// core3d_memory.cpp -- the engine's one allocation entry, over the kernel heap.
#include "engine3d/core3d.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"

void* core3d_Alloc(uint32_t size) {
    if (!gKernel) trace_Error("Out of memory");
    return gKernel->AllocUp(size);
}

void core3d_Free(void* block) {
    if (gKernel) gKernel->Free(block);
}
