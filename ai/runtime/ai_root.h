// ai_root.h -- the AI heap: every object and buffer of the battle AI, in one
// plain block of the kernel heap taken at a battle's set-up and given back
// whole after its results are written.
//
// Inside that block blocks are chained as in the kernel heap (one header
// word with a two-bit tag, allocation from the top, best fit, merging), but
// nothing is ever compacted or relocated: AI objects never move while they
// exist, so AI code keeps raw pointers between them.  The kernel is told not
// to move the AI heap's block while it exists.
#pragma once

#include <cstdint>

// Tags of the AI heap's blocks.
enum : int { AIROOT_FREE = 0, AIROOT_OBJECT = 1, AIROOT_BUFFER = 2 };

// The battle set-up's size of the AI heap.
constexpr uint32_t kAIRootDefaultSize = 2097152;

// A second create without a destroy is fatal.
void aiRoot_Create(uint32_t size);
// Fatal without a heap; callers that may run after a failed start-up ask
// aiRoot_Exists first.  No destructor runs.
void aiRoot_Destroy();
int aiRoot_Exists();

// Zeroed, 8-aligned payloads; exhaustion is fatal.
void* aiRoot_NewObject(uint32_t size);
void* aiRoot_NewBuffer(uint32_t size);
void aiRoot_Free(void* p);
// The heap's bytes and those held by used blocks (both 0 without a heap).
void aiRoot_Usage(uint32_t* used, uint32_t* size);
// The heap check of the AI heap (fatal with what is wrong); nothing without one.
void aiRoot_CheckHeap();
// Checks p as the kernel's pointer check does and returns its block's tag.
int aiRoot_CheckPointer(void* p);

// The battle's command stream names AI objects by their offset from the AI
// heap's base, so that one command means the same object on every machine.
uint32_t aiRoot_OffsetOf(const void* p);
// The object block whose payload lies at that offset; null for an offset
// that is not the payload of a live object block.
void* aiRoot_AtOffset(uint32_t offset);
