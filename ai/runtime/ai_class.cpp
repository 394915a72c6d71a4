// ai_class.cpp -- the AI class registry.
#include "ai/runtime/ai_class.h"

#include <cstdint>

#include "ai/runtime/ai_object.h"
#include "kernel/trace.h"

// Slots below sCount are in use. Entries are neither moved nor removed, so a pointer to one stays
// good as the class's handle.
static AIClassEntry sEntries[kAIClassCapacity];
static int sCount = 0;

uint32_t aiClass_Hash(const char* name) {
    uint32_t h = 0;
    size_t length = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c) {
        // h stays below 34833, so h * 256 fits in 32 bits. Bytes are read unsigned, so those above
        // 127 do not sign-extend.
        h = (uint32_t(*c) ^ (h * 256u)) % kAIClassHashModulus;
        ++length;
    }
    // The length is mixed in as one last byte: "AB" goes 65, 16706, then 4276738 % 34833 = 27112.
    return (uint32_t(length) ^ (h * 256u)) % kAIClassHashModulus;
}

const AIClassEntry* aiClass_Register(const char* name, AIClassCreator creator) {
    // The table has a fixed size; a class past it would write beyond it.
    if (sCount >= kAIClassCapacity)
        trace_Error("Too many AI classes on aiClass_Register(%s)", name);
    AIClassEntry& entry = sEntries[sCount++];
    entry.id = aiClass_Hash(name);
    entry.creator = creator;
    // Only the pointer is kept, so the name must outlive the registry.
    entry.name = name;
    return &entry;
}

const AIClassEntry* aiClass_FindById(uint32_t id) {
    // Searched in registration order, so the earliest entry wins if two share an id.
    for (int i = 0; i < sCount; ++i)
        if (sEntries[i].id == id) return &sEntries[i];
    return nullptr;
}

const AIClassEntry* aiClass_FindByName(const char* name) {
    // Names are matched by hash alone; the text in the entry is not compared.
    return aiClass_FindById(aiClass_Hash(name));
}

AIClassCreator aiClass_FindCreator(const char* name) {
    const AIClassEntry* entry = aiClass_FindByName(name);
    return entry ? entry->creator : nullptr;
}

AIClassCreator aiClass_FindCreatorById(uint32_t id) {
    const AIClassEntry* entry = aiClass_FindById(id);
    return entry ? entry->creator : nullptr;
}

uint32_t aiClass_GetId(const char* name) {
    const AIClassEntry* entry = aiClass_FindByName(name);
    return entry ? entry->id : 0;
}

CAIObject* aiClass_CreateByName(const char* name) {
    AIClassCreator creator = aiClass_FindCreator(name);
    return creator ? creator() : nullptr;
}

CAIObject* aiClass_CreateById(uint32_t id) {
    AIClassCreator creator = aiClass_FindCreatorById(id);
    return creator ? creator() : nullptr;
}

int aiClass_IsName(const char* name) { return aiClass_FindByName(name) != nullptr; }
int aiClass_IsId(uint32_t id) { return aiClass_FindById(id) != nullptr; }

int aiClass_IsCreator(AIClassCreator creator) {
    for (int i = 0; i < sCount; ++i)
        if (sEntries[i].creator == creator) return 1;
    return 0;
}

int aiClass_IsHandle(const void* handle) {
    uintptr_t p = reinterpret_cast<uintptr_t>(handle);
    uintptr_t first = reinterpret_cast<uintptr_t>(sEntries);
    // Compared as integers, since the pointer may belong to no entry at all. An address in the
    // middle of an entry passes too, and an empty registry accepts nothing.
    return p >= first && p < first + uintptr_t(sCount) * sizeof(AIClassEntry);
}

int aiClass_Count() { return sCount; }

const AIClassEntry* aiClass_At(int index) {
    return index >= 0 && index < sCount ? &sEntries[index] : nullptr;
}
