// ai_object.cpp -- CAIObject and the AI object module's registration.
#include "ai/runtime/ai_object.h"

#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "kernel/random.h"
#include "kernel/time_seed.h"

uint32_t CAIObject::GetClassId() const { return sClassEntry->id; }
const char* CAIObject::GetClassName() const { return sClassEntry->name; }
int CAIObject::IsClass(uint32_t id) const { return id == sClassEntry->id; }
int CAIObject::IsKindOf(uint32_t id) const { return id == sClassEntry->id; }

void* CAIObject::operator new(size_t size) { return aiRoot_NewObject(uint32_t(size)); }
void CAIObject::operator delete(void* p) { aiRoot_Free(p); }

CAIObject* CAIObject::Create() { return new CAIObject(); }

void CAIObject::RegisterClass() { sClassEntry = aiClass_Register("CAIObject", &CAIObject::Create); }

static_assert(sizeof gGameRandomState / sizeof gGameRandomState[0] == kRandStateWords);
int32_t gGameRandomState[35];

int gMemoryTracing = 0;

// "Memory_Tracing(n);": the memory trace switch; nothing reads it yet.
static void MemoryTracing(CScript* script) { script->IntegerArgs(&gMemoryTracing, 1); }

void aiObject_Register() {
    aiScript_CreateKeyword("Memory_Tracing", MemoryTracing, 0);
    rand_Seed(gGameRandomState, timeSeed_Get());
    // The sine table is read by the AI, the battle world and the 3D side
    // from the first battle on; it is built once and never changes.
    aiMath_BuildSineTable();
    CAIObject::RegisterClass();
}
