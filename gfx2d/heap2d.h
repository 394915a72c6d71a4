// heap2d.h -- where the 2D kit takes its large blocks (sprite pools, surface
// copies).  Zero-filled; running out is fatal ("Out of memory").
#pragma once

#include <cstddef>

void* heap2d_AllocUp(size_t bytes);
void heap2d_Free(void* block);
