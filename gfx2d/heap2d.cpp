// heap2d.cpp -- the 2D kit's large blocks.  They come from the C heap until
// the kernel heap takes them over.
#include "gfx2d/heap2d.h"

#include <cstdlib>

#include "kernel/failure.h"

void* heap2d_AllocUp(size_t bytes) {
    void* block = calloc(bytes ? bytes : 1, 1);
    if (!block) err_FatalError("Out of memory");
    return block;
}

void heap2d_Free(void* block) { free(block); }
