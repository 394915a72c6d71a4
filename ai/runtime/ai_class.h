// ai_class.h -- the AI class registry: every AI class entered once by name,
// with the function that makes a new object of it in the AI heap.
//
// Class identity comes from here, not from the compiler's type information:
// the battle set-up, the orders and the scripts name classes as text and
// create them by that name.  The registry is filled by the explicit
// registration functions (game/boot.cpp) and never changes afterwards.
#pragma once

#include <cstdint>

class CAIObject;

using AIClassCreator = CAIObject* (*)();

// One registry entry; a pointer to it is the class's handle.
struct AIClassEntry {
    uint32_t id;             // aiClass_Hash of the name
    AIClassCreator creator;  // makes a new object of the class in the AI heap
    const char* name;
};

constexpr int kAIClassCapacity = 256;
// Every class id lies below this.
constexpr uint32_t kAIClassHashModulus = 34833;

uint32_t aiClass_Hash(const char* name);
// Appends an entry and returns it.  Full registry: fatal.
const AIClassEntry* aiClass_Register(const char* name, AIClassCreator creator);

// The first entry with the id (of the name), or null.
const AIClassEntry* aiClass_FindByName(const char* name);
const AIClassEntry* aiClass_FindById(uint32_t id);
AIClassCreator aiClass_FindCreator(const char* name);
AIClassCreator aiClass_FindCreatorById(uint32_t id);
// The id when a class of that name is registered, else 0.
uint32_t aiClass_GetId(const char* name);
// A new object made by the class's creator, or null for an unknown class.
CAIObject* aiClass_CreateByName(const char* name);
CAIObject* aiClass_CreateById(uint32_t id);

int aiClass_IsName(const char* name);
int aiClass_IsId(uint32_t id);
int aiClass_IsCreator(AIClassCreator creator);
// 1 when the pointer lies within the used part of the table.
int aiClass_IsHandle(const void* handle);

// The entries in registration order (for the distinct-id check).
int aiClass_Count();
const AIClassEntry* aiClass_At(int index);
