// kernel_heap.cpp -- the kernel heap: mapping, allocation policies, pins,
// compaction and relocation.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/host/host.h"

CKernel* gKernel = nullptr;

CKernel* kernel_SetGlobal(CKernel* kernel) {
    CKernel* previous = gKernel;
    gKernel = kernel;
    return previous;
}

// The program's own kernel, made once at the fixed base; tests may swap in
// others with kernel_SetGlobal, but this one is what kernel_Destroy ends.
static CKernel* gProgramKernel = nullptr;

CKernel& kernel_Create() {
    if (!gKernel) {
        if (!gProgramKernel) gProgramKernel = new CKernel(kKernelHeapSize, kKernelHeapBase);
        gKernel = gProgramKernel;
    }
    return *gKernel;
}

void kernel_Destroy() {
    if (gKernel == gProgramKernel) gKernel = nullptr;
    delete gProgramKernel;
    gProgramKernel = nullptr;
}

static CKernel& Global() {
    if (!gKernel) trace_Error("Kernel heap does not exist");
    return *gKernel;
}

void* kernel_New(size_t n) {
    if (n > UINT32_MAX) trace_Error("Out of memory");
    return Global().NewObject(uint32_t(n));
}
void kernel_Delete(void* p) {
    if (p) Global().Free(p);
}
void* kernel_Alloc(uint32_t n) { return Global().AllocUp(n); }
void kernel_Free(void* p) {
    if (p) Global().Free(p);
}

void CKernelObject::Relocate(const KernelRelocation&) {}
void* CKernelObject::operator new(size_t n) { return kernel_New(n); }
void CKernelObject::operator delete(void* p) { kernel_Delete(p); }

CKernel::CKernel(uint32_t heapSize, uintptr_t baseHint) : mHeapSize(heapSize) {
    long page = sysconf(_SC_PAGESIZE);
    mRawSize = (size_t(heapSize) + size_t(page) - 1) & ~(size_t(page) - 1);
    if (mRawSize < 4096) mRawSize = 4096;
    void* raw = MAP_FAILED;
    if (baseHint != kKernelAnyBase) {
        raw = mmap(reinterpret_cast<void*>(baseHint), mRawSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        // Older systems treat the address as a hint and may answer another.
        if (raw != MAP_FAILED && reinterpret_cast<uintptr_t>(raw) != baseHint) {
            munmap(raw, mRawSize);
            raw = MAP_FAILED;
        }
        if (raw == MAP_FAILED)
            trace_Warning("Kernel heap cannot have address %p: heap images will be relocated",
                          reinterpret_cast<void*>(baseHint));
    }
    if (raw == MAP_FAILED)
        raw = mmap(nullptr, mRawSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) trace_Error("Cannot allocate memory");
    mRaw = raw;
    mAtPreferredBase = baseHint != kKernelAnyBase && reinterpret_cast<uintptr_t>(raw) == baseHint;
    // mmap answers page-aligned memory, so the heap start needs no aligning.
    chain_Init(&mChain, raw, heapSize < 32 ? 32 : heapSize, true);
    // A new anonymous mapping reads as zeroes: blocks carved from it need no
    // clearing, and the pages of a large pool that are never used are never
    // touched.
    chain_MarkFresh(&mChain);
    mFrameTick = host_TickCount();
}

CKernel::~CKernel() {
    if (gKernel == this) gKernel = nullptr;
    // The mapping's next owner must not inherit the heap's poisoning.
    chain_Unpoison(&mChain, 0, mChain.size);
    if (mRaw) munmap(mRaw, mRawSize);
}

void CKernel::Reset() {
    chain_Reset(&mChain);
    mPinCount = mPinPeak = 0;
    // Nothing in an emptied heap can be addressed any more: registered
    // variables are cleared rather than left pointing at the next state's data.
    for (uint32_t i = 0; i < mBssCount; ++i) *mBss[i].variable = nullptr;
}

void CKernel::RegisterBss(void** variable, int state) {
    // Once is enough: a variable listed twice would be moved twice by a
    // compaction or a heap image's load.
    for (uint32_t i = 0; i < mBssCount; ++i)
        if (mBss[i].variable == variable && mBss[i].state == state) return;
    if (mBssCount >= uint32_t(kKernelBssEntries)) trace_Error("Kernel out of BSS registry space");
    mBss[mBssCount++] = {variable, state};
}

bool CKernel::PinnedAt(void* context, uint64_t offset) {
    const CKernel* k = static_cast<const CKernel*>(context);
    for (int i = 0; i < k->mPinCount; ++i)
        if (k->mPins[i].offset == offset) return true;
    return false;
}

// What compaction must leave where it is: pinned blocks, and downward blocks
// served from the upward top, which their users hold by plain pointers like
// every downward block.
bool CKernel::StaysPut(void* context, uint64_t offset) {
    const CKernel* k = static_cast<const CKernel*>(context);
    return (chain_Header(&k->mChain, offset) & 3) == BLOCK_DOWN || PinnedAt(context, offset);
}

void CKernel::Moved(void* context, uintptr_t start, uintptr_t end, intptr_t delta) {
    CKernel* k = static_cast<CKernel*>(context);
    k->Publish(start, end, delta);
    k->Relocate();
    // A state that has already requested the next one still owns the heap
    // until its shutdown has run: its variables move too, or its image would
    // be saved with pointers to where the data used to be.
    if (k->mLiveState != STATE_NONE && k->mLiveState != k->HeapState())
        for (uint32_t i = 0; i < k->mBssCount; ++i)
            if (k->mBss[i].state == k->mLiveState) k->mRelocation.Move(*k->mBss[i].variable);
}

void CKernel::Publish(uintptr_t start, uintptr_t end, intptr_t delta) {
    mRelocation.start = start;
    mRelocation.end = end;
    mRelocation.delta = delta;
    mRelocation.checkStart = mRelocation.checkEnd = 0;
    mRelocation.strays = 0;
}

void CKernel::Compact() {
    uint64_t won = chain_Compact(&mChain, StaysPut, Moved, this);
    trace_Print("Kernel: heap compacted, %llu bytes back to the top (%d pinned blocks stay)",
                static_cast<unsigned long long>(won), mPinCount);
}

void CKernel::Relocate() {
    for (uint64_t b = 0; chain_Header(&mChain, b) != 0;) {
        uint64_t header = chain_Header(&mChain, b);
        if ((header & 3) == BLOCK_OBJECT) {
            // A block whose constructor has not run yet has no table.
            void* payload = chain_Payload(&mChain, b);
            if (*static_cast<void**>(payload))
                static_cast<CKernelObject*>(payload)->Relocate(mRelocation);
        }
        b = header & ~uint64_t(3);
    }
    for (uint32_t i = 0; i < mBssCount; ++i)
        if (mBss[i].state == HeapState()) mRelocation.Move(*mBss[i].variable);
}

bool kernel_HeapStress() {
#ifdef GLEN_HEAP_STRESS
    return true;
#else
    static const bool on = [] {
        const char* v = std::getenv("GLEN_HEAP_STRESS");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
#endif
}

// Policy A: carve, best fit, merge and best fit, then compact and carve from
// the upward top whatever the tag.
void* CKernel::Allocate(uint32_t n, uint32_t tag) {
    if (kernel_HeapStress()) {
        chain_Compact(&mChain, StaysPut, Moved, this);
        CheckHeap();
    }
    if (void* p = chain_Alloc(&mChain, n, tag)) return p;
    Compact();
    void* p = chain_Carve(&mChain, n, tag == BLOCK_DOWN ? BLOCK_PLAIN : tag);
    if (!p) trace_Error("Out of memory");
    if (tag == BLOCK_DOWN) {  // served from the upward top, it keeps its tag
        uint64_t offset = chain_OffsetOf(&mChain, p);
        chain_SetHeader(&mChain, offset, (chain_Header(&mChain, offset) & ~uint64_t(3)) | BLOCK_DOWN);
    }
    return p;
}

// Policy B: holes first, never a move.
void* CKernel::AllocateNoCompact(uint32_t n, uint32_t tag) {
    void* p = chain_AllocReuse(&mChain, n, tag);
    if (!p) trace_Error("Out of memory");
    return p;
}

void* CKernel::AllocUp(uint32_t n) { return Allocate(n, BLOCK_PLAIN); }
void* CKernel::AllocUpNoCompact(uint32_t n) { return AllocateNoCompact(n, BLOCK_PLAIN); }
void* CKernel::AllocDown(uint32_t n) { return Allocate(n, BLOCK_DOWN); }
void* CKernel::AllocDownNoCompact(uint32_t n) { return AllocateNoCompact(n, BLOCK_DOWN); }
void* CKernel::NewObject(uint32_t n) { return Allocate(n, BLOCK_OBJECT); }

void CKernel::Free(void* p) {
    if (!p) return;
    if (mPinCount) {
        uint64_t offset = chain_OffsetOf(&mChain, p);
        for (int i = 0; i < mPinCount; ++i)
            if (mPins[i].offset == offset) {
                mPins[i] = mPins[--mPinCount];
                break;
            }
    }
    chain_Free(&mChain, p);
}

void CKernel::Pin(const void* p) {
    int tag = chain_Find(&mChain, p, CHAIN_UP);
    if (!p || tag <= 0) trace_Error("Invalid pointer");
    uint64_t offset = chain_OffsetOf(&mChain, p);
    for (int i = 0; i < mPinCount; ++i)
        if (mPins[i].offset == offset) {
            ++mPins[i].count;
            return;
        }
    if (mPinCount >= kKernelPinEntries) trace_Error("Kernel out of pin space");
    mPins[mPinCount++] = {offset, 1};
    if (mPinCount > mPinPeak) mPinPeak = mPinCount;
}

void CKernel::Unpin(const void* p) {
    if (!p) return;
    uint64_t offset = chain_OffsetOf(&mChain, p);
    for (int i = 0; i < mPinCount; ++i)
        if (mPins[i].offset == offset) {
            if (--mPins[i].count == 0) mPins[i] = mPins[--mPinCount];
            return;
        }
}

int CKernel::IsPinned(const void* p) const {
    return p && PinnedAt(const_cast<CKernel*>(this), chain_OffsetOf(&mChain, p)) ? 1 : 0;
}

void* CKernel::BlockOf(const void* p) const { return chain_BlockOf(&mChain, p); }

int CKernel::Contains(const void* p) const {
    return chain_Find(&mChain, p, CHAIN_BOTH) >= 0 ? 1 : 0;
}

int CKernel::IsObject(const void* p) const {
    return p && chain_Find(&mChain, p, CHAIN_UP) == BLOCK_OBJECT ? 1 : 0;
}

int CKernel::IsPlain(const void* p) const {
    return p && chain_Find(&mChain, p, CHAIN_UP) == BLOCK_PLAIN ? 1 : 0;
}

int CKernel::IsDownward(const void* p) const {
    return p && chain_Find(&mChain, p, CHAIN_DOWN) >= 0 ? 1 : 0;
}

uint32_t CKernel::CheckPointer(const void* p) const { return chain_CheckPointer(&mChain, p); }

void CKernel::CheckHeap() const {
    chain_Check(&mChain);
    for (int i = 0; i < mPinCount; ++i)
        if (chain_Find(&mChain, chain_Payload(&mChain, mPins[i].offset), CHAIN_UP) <= 0)
            trace_Error("Heap check: a pin names no used block");
    // The variables of the state whose heap this is: a state that has asked
    // for the next one still owns it until its shutdown has run.
    const int state = OwnerState();
    for (uint32_t i = 0; i < mBssCount; ++i) {
        void* value = *mBss[i].variable;
        if (mBss[i].state == state && value && chain_UsedBlockHolding(&mChain, value) == kNoBlock)
            trace_Error("Heap check: registered variable %p holds %p, outside every used block",
                        static_cast<void*>(mBss[i].variable), value);
    }
}
uint32_t CKernel::LargestFree() const { return uint32_t(chain_LargestFree(&mChain)); }
uint32_t CKernel::TotalFree() const { return uint32_t(chain_TotalFree(&mChain)); }
uint32_t CKernel::TotalUsed() const { return uint32_t(chain_TotalUsed(&mChain)); }
