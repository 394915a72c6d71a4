// pool.h -- item pools: returned items of one size kept for reuse, so that
// the battle's frequent small records (motion events, timed events, AI
// messages, path requests) are not allocated and freed every time.
//
// The pool, its array and its items come from the general allocator, not the
// kernel heap.  Items are not cleared when handed out, and the pool does not
// know the items in use: those are the user's to return or free.
#pragma once

#include <cstdint>

struct Pool {
    int32_t capacity;  // the most items the pool keeps
    int32_t itemSize;  // bytes of each item
    void** items;      // capacity item pointers
    int32_t count;     // items held (top of the stack)
};

Pool* pool_New(int32_t capacity, int32_t itemSize);
// The most recently returned item, or a new one when the pool is empty.
void* pool_Get(Pool* pool);
// Keeps the item, or frees it when the pool is full.
void pool_Put(Pool* pool, void* item);
// Frees every held item, the array and the pool.
void pool_Delete(Pool* pool);
// Frees an item that the pool handed out (items come from the general
// allocator, so only the pool's own release fits them).
void pool_FreeItem(void* item);
