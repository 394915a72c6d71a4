// ai_root.cpp -- the AI heap: a one-ended block chain inside one plain block
// of the kernel heap, pinned there while it exists.
#include "ai/runtime/ai_root.h"

#include "kernel/block_chain.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"

static uint32_t sSize = 0;     // bytes requested
static void* sRaw = nullptr;   // the kernel block (size + 7 bytes)
static BlockChain sChain;      // start = the raw block aligned up to 8

static bool Exists() { return sRaw != nullptr; }

void aiRoot_Create(uint32_t size) {
    if (Exists()) trace_Error("Cannot resize heap on aiRoot_Create(%u)", size);
    if (size > UINT32_MAX - 7 || !gKernel) trace_Error("Cannot allocate memory");
    void* raw = gKernel->AllocUp(size + 7);
    if (!raw) trace_Error("Cannot allocate memory");
    uintptr_t start = (reinterpret_cast<uintptr_t>(raw) + 7) & ~uintptr_t(7);
    sRaw = raw;
    sSize = size;
    chain_Init(&sChain, reinterpret_cast<void*>(start), size, false);
    // The kernel must not compact the AI heap away from under its pointers.
    gKernel->Pin(raw);
}

void aiRoot_Destroy() {
    if (!Exists()) trace_Error("No heap to delete on aiRoot_Destroy(%u)", sSize);
    gKernel->Unpin(sRaw);
    gKernel->Free(sRaw);
    sRaw = nullptr;
    sChain = BlockChain{};
}

int aiRoot_Exists() { return Exists(); }

void aiRoot_Usage(uint32_t* used, uint32_t* size) {
    *used = Exists() ? uint32_t(sChain.used) : 0;
    *size = Exists() ? uint32_t(sChain.size) : 0;
}

static void* New(uint32_t size, uint32_t tag) {
    // Objects are made only while the AI heap exists.
    if (!Exists()) trace_Error("No AI heap on allocation of %u bytes", size);
    void* p = chain_Alloc(&sChain, size, tag);
    if (!p) trace_Error("Out of memory");
    return p;
}

void* aiRoot_NewObject(uint32_t size) { return New(size, BLOCK_OBJECT); }
void* aiRoot_NewBuffer(uint32_t size) { return New(size, BLOCK_PLAIN); }

void aiRoot_Free(void* p) {
    if (!p) return;
    if (!Exists()) trace_Error("No AI heap on aiRoot_Free");
    chain_Free(&sChain, p);
}

void aiRoot_CheckHeap() {
    if (Exists()) chain_Check(&sChain);
}

int aiRoot_CheckPointer(void* p) {
    if (!Exists()) trace_Error("Pointer is not in heap");
    return int(chain_CheckPointer(&sChain, p));
}

uint32_t aiRoot_OffsetOf(const void* p) {
    if (!p || !Exists()) return 0;
    return uint32_t(static_cast<const uint8_t*>(p) - sChain.base);
}

void* aiRoot_AtOffset(uint32_t offset) {
    if (!Exists() || offset < kBlockHeader || offset >= sChain.size) return nullptr;
    void* p = sChain.base + offset;
    return chain_Find(&sChain, p, CHAIN_UP) == int(BLOCK_OBJECT) ? p : nullptr;
}
