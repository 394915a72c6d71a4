// pool.cpp -- item pools.
#include "engine3d/pool.h"

#include <cstdlib>

#include "kernel/trace.h"

// Keeps returned items on a last-in, first-out stack of pointers. pool_Put pushes and pool_Get
// pops; an empty stack falls back on malloc and a full one on free. A request for zero bytes is
// raised to one, because malloc(0) may return null and would look like a failure.
static void* AllocOrDie(size_t size, const char* what) {
    void* p = malloc(size ? size : 1);
    if (!p) trace_Error("Cannot allocate memory for %s", what);
    return p;
}

Pool* pool_New(int32_t capacity, int32_t itemSize) {
    if (capacity < 0 || itemSize < 0)
        trace_Error("Bad pool size on pool_New(%d, %d)", capacity, itemSize);
    Pool* pool = static_cast<Pool*>(AllocOrDie(sizeof(Pool), "a pool"));
    pool->capacity = capacity;
    pool->itemSize = itemSize;
    pool->items = static_cast<void**>(AllocOrDie(size_t(capacity) * sizeof(void*), "a pool"));
    pool->count = 0;
    return pool;
}

void* pool_Get(Pool* pool) {
    if (pool->count > 0) return pool->items[--pool->count];
    return AllocOrDie(size_t(pool->itemSize), "a pool item");
}

void pool_Put(Pool* pool, void* item) {
    // Tested before the push, since items has exactly capacity slots; with capacity 0, each
    // returned item is freed.
    if (pool->count == pool->capacity) {
        free(item);
        return;
    }
    pool->items[pool->count++] = item;
}

void pool_Delete(Pool* pool) {
    if (!pool) return;
    while (pool->count > 0) free(pool->items[--pool->count]);
    free(pool->items);
    free(pool);
}

void pool_FreeItem(void* item) { free(item); }
