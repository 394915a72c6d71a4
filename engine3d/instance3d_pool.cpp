// instance3d_pool.cpp -- the pool of instances and the instance lists.
//
// Every table here has a fixed size; going past one is a broken invariant
// and ends the program with a message rather than writing past the table.
#include <cstring>

#include "engine3d/core3d.h"
#include "engine3d/instance3d.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"

static Instance3D* sPool;
static Instance3D** sFreeStack;
static int sFreeCount;

// Lists and frames keep raw addresses into these blocks, so compaction must
// leave them where they are.
static void* AllocPinned(uint32_t bytes) {
    void* block = core3d_Alloc(bytes);
    gKernel->Pin(block);
    return block;
}

static void FreePinned(void* block) {
    if (!block) return;
    if (gKernel) gKernel->Unpin(block);
    core3d_Free(block);
}

void instance_CreatePool() {
    sPool = static_cast<Instance3D*>(AllocPinned(uint32_t(sizeof(Instance3D)) * kInstancePoolSize));
    sFreeStack = static_cast<Instance3D**>(AllocPinned(uint32_t(sizeof(Instance3D*)) * kInstancePoolSize));
    // The first taken is the first record.
    for (int i = 0; i < kInstancePoolSize; ++i) sFreeStack[i] = &sPool[kInstancePoolSize - 1 - i];
    sFreeCount = kInstancePoolSize;
}

void instance_FreePool() {
    FreePinned(sFreeStack);
    FreePinned(sPool);
    sFreeStack = nullptr;
    sPool = nullptr;
    sFreeCount = 0;
}

Instance3D* instance_Take() {
    if (!sFreeStack) trace_Error("No 3D instance pool");
    if (sFreeCount == 0) trace_Error("Out of 3D instances (all %d in use)", kInstancePoolSize);
    return sFreeStack[--sFreeCount];
}

void instance_Return(Instance3D* instance) {
    if (!sFreeStack) trace_Error("No 3D instance pool");
    if (sFreeCount >= kInstancePoolSize)
        trace_Error("More 3D instances returned than the %d taken", kInstancePoolSize);
    sFreeStack[sFreeCount++] = instance;
}

int instance_FreeCount() { return sFreeCount; }

// ---- Lists -----------------------------------------------------------------

void instance_InitList(InstanceList* list, uint16_t n) {
    list->count = 0;
    // One slot more than asked, so that an empty array is still a block.
    list->start = static_cast<Instance3D**>(AllocPinned(uint32_t(sizeof(Instance3D*)) * (n + 1u)));
    list->end = list->start;
    list->limit = list->start + n;
}

static Instance3D* Fresh(InstanceList* list, Model* model, const Matrix4* frame) {
    Instance3D* instance = instance_Take();
    instance->model = model;
    instance->frame = *frame;
    instance->owner = list;
    instance->player = AnimPlayer{};
    instance->active = 1;
    // A record back from the pool is listed on no terrain quad and lit by
    // no fire.
    instance->lightDirection = Vector3{};
    memset(instance->lightLevel, 0, sizeof instance->lightLevel);
    instance->lodLevel = 0;
    // Nor does it carry a label from its last use.
    instance->frameWord = 0;
    instance->cameraPosition = Vector3{};
    instance->labelX = instance->labelY = instance->labelSize = 0;
    return instance;
}

Instance3D* instance_New(InstanceList* list, Model* model) {
    if (list->count >= uint32_t(kInstanceInlineEntries))
        trace_Error("Instance list full (%d instances)", kInstanceInlineEntries);
    Instance3D* instance = Fresh(list, model, &gMath3dIdentity);
    list->entries[list->count++] = instance;
    return instance;
}

Instance3D* instance_PushDynamic(InstanceList* list, Model* model, const Matrix4* frame) {
    if (list->end >= list->limit)
        trace_Error("Instance list's dynamic array full (%d instances)",
                    int(list->limit - list->start));
    Instance3D* instance = Fresh(list, model, frame);
    *list->end++ = instance;
    return instance;
}

static int RemoveFrom(InstanceList* list, Instance3D* instance) {
    for (uint32_t i = 0; i < list->count; ++i) {
        if (list->entries[i] != instance) continue;
        memmove(&list->entries[i], &list->entries[i + 1], (list->count - i - 1) * sizeof(Instance3D*));
        --list->count;
        instance_Return(instance);
        return int(i);
    }
    for (Instance3D** p = list->start; p < list->end; ++p) {
        if (*p != instance) continue;
        *p = *--list->end;
        instance_Return(instance);
        return int(p - list->start);
    }
    trace_Error("Removing an instance that is not in its list");
}

int instance_Remove(Instance3D* instance) {
    if (!instance->owner) trace_Error("Removing an instance that is in no list");
    return RemoveFrom(instance->owner, instance);
}

void instance_EmptyDynamicList(InstanceList* list) {
    while (list->start != list->end) RemoveFrom(list, *list->start);
}

void instance_EmptyInlineList(InstanceList* list) {
    while (list->count > 0) RemoveFrom(list, list->entries[list->count - 1]);
}

void instance_FreeList(InstanceList* list) {
    if (list->start) {
        instance_EmptyDynamicList(list);
        FreePinned(list->start);
    }
    list->start = list->end = list->limit = nullptr;
    instance_EmptyInlineList(list);
}

void instance_SetActive(Instance3D* instance, uint32_t value) { instance->active = value; }
