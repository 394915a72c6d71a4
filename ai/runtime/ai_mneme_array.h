// ai_mneme_array.h -- the actor arrays of mnemes and tracked groups: AI heap
// buffers sized from a group's size and grown, never written past, when a
// group turns out larger than it said.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_root.h"
#include "kernel/trace.h"

class CAIActor;

// A zeroed array of `capacity` actor pointers (at least one).
inline CAIActor** aiMneme_NewActors(uint32_t capacity) {
    if (capacity < 1) capacity = 1;
    // The byte count must not wrap to a small block under a large capacity.
    const uint64_t bytes = uint64_t(capacity) * sizeof(CAIActor*);
    if (bytes > UINT32_MAX) trace_Error("Out of memory");
    return static_cast<CAIActor**>(aiRoot_NewBuffer(uint32_t(bytes)));
}

// Appends the actor; a full (or missing) array is replaced by one of twice
// the room, the members copied over.
inline void aiMneme_AppendActor(CAIActor**& array, uint32_t& count, int32_t& capacity, CAIActor* actor) {
    if (!array || count >= uint32_t(capacity < 0 ? 0 : capacity)) {
        const uint64_t wanted = array ? uint64_t(count) * 2u : uint64_t(capacity > 0 ? capacity : 1);
        if (wanted > INT32_MAX) trace_Error("Out of memory");
        CAIActor** grown = aiMneme_NewActors(uint32_t(wanted));
        for (uint32_t i = 0; i < count; ++i) grown[i] = array[i];
        aiRoot_Free(array);
        array = grown;
        capacity = int32_t(wanted);
    }
    array[count++] = actor;
}
