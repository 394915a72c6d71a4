// kernel.h -- the kernel object: the two-ended kernel heap with its registry
// of pointer variables, and the game-state loop with its clocks.
//
// One CKernel runs the program (gKernel).  Plain and object blocks grow
// upward from the heap start, temporary blocks downward from its end; the
// heap is emptied or swapped at every change of game state.  Allocations
// never return null: exhaustion ends the program with "Out of memory".  A
// compacting allocation may move plain blocks and objects, so code keeps no
// raw pointer into a plain block across one -- except into blocks it has
// pinned (Pin), which compaction never moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/block_chain.h"
#include "kernel/kernel_states.h"
#include "kernel/relocatable.h"

class CFile;

// Where a heap image's bytes go and where they come from: a file, or a form
// in memory (a save slot's image is compressed as it is written and expanded
// as it is read, never held whole in between).  Each answers false when it
// cannot take or give all n bytes.
class CImageSink {
public:
    virtual bool Put(const void* bytes, size_t n) = 0;

protected:
    ~CImageSink() = default;
};
class CImageSource {
public:
    virtual bool Get(void* bytes, size_t n) = 0;

protected:
    ~CImageSource() = default;
};

constexpr uint32_t kKernelHeapSize = 33554432;
// The heap is mapped here once per process so that a heap image reloads at
// the base it was saved from; when the address is taken the heap goes
// elsewhere and images are relocated.
constexpr uintptr_t kKernelHeapBase = 0x20000000;
constexpr uintptr_t kKernelAnyBase = 0;  // no preferred address (tests' own kernels)
constexpr int kKernelBssEntries = 1024;
constexpr int kKernelPinEntries = 64;
constexpr int kKernelHeapFileSize = 260;

class CKernel {
public:
    explicit CKernel(uint32_t heapSize = kKernelHeapSize, uintptr_t baseHint = kKernelHeapBase);
    ~CKernel();
    CKernel(const CKernel&) = delete;
    CKernel& operator=(const CKernel&) = delete;

    // ---- heap ----
    void Reset();
    void* AllocUp(uint32_t n);
    void* AllocUpNoCompact(uint32_t n);
    void* AllocDown(uint32_t n);
    void* AllocDownNoCompact(uint32_t n);
    void* NewObject(uint32_t n);  // kernel_New's block: tag 1, compaction allowed
    void Free(void* p);

    void RegisterBss(void** variable, int state);
    template <class T>
    void RegisterBss(T** variable, int state) {
        RegisterBss(reinterpret_cast<void**>(variable), state);
    }
    // The number of variables registered for the state: a heap image of it
    // carries exactly as many.
    uint32_t RegisteredCount(int state) const;
    // The place of a registered variable among the state's, as its heap
    // image lists their values; -1 when it is not one of them.
    int RegisteredIndex(const void* variable, int state) const;
    // Sets the state's registered variables to null (after its heap was
    // emptied under them, as a failed image read does).
    void ForgetRegistered(int state);

    void Compact();
    // Moves every object's pointers and the current state's registered
    // variables by the published relocation.
    void Relocate();

    void* BlockOf(const void* p) const;
    int Contains(const void* p) const;
    int IsObject(const void* p) const;
    int IsPlain(const void* p) const;
    int IsDownward(const void* p) const;
    uint32_t CheckPointer(const void* p) const;
    // The heap check (fatal with what is wrong): both chains, the pins and
    // the registered variables of the state whose heap this is, each null or
    // inside a used block.  Tests call it; the stress build calls it on
    // every compacting allocation.
    void CheckHeap() const;
    uint32_t LargestFree() const;
    uint32_t TotalFree() const;
    uint32_t TotalUsed() const;

    // Memory that pointers the kernel cannot see still address (the AI heap,
    // fixed pools, the text database) is pinned: compaction leaves a pinned
    // upward block where it is.  Pins nest; freeing a block drops its pins.
    void Pin(const void* p);
    void Unpin(const void* p);
    int IsPinned(const void* p) const;
    // Blocks pinned now, and the most pinned at once since the heap was
    // emptied or the peak reset (a walk that pins every entry it will visit
    // shows here long before it runs out of pins).
    int PinsHeld() const { return mPinCount; }
    int PinPeak() const { return mPinPeak; }
    void ResetPinPeak() { mPinPeak = mPinCount; }

    uint8_t* HeapStart() const { return mChain.base; }
    uint32_t HeapSize() const { return mHeapSize; }
    bool AtPreferredBase() const { return mAtPreferredBase; }
    const KernelRelocation& Relocation() const { return mRelocation; }
    const BlockChain& Chain() const { return mChain; }

    // ---- heap images (the upward heap and the current state's variables) ----
    // The image written to or read from a stream; name is what a warning
    // calls it, and a failure is fatal unless warnOnly.
    int WriteImage(CImageSink& sink, const char* name, int warnOnly);
    int ReadImage(CImageSource& source, const char* name, int warnOnly);
    int SaveHeap(const char* name);
    int LoadHeap(const char* name);
    // The heap change at a transition: save the previous state's image unless
    // noSave; then empty the heap, or load the requested state's image.
    void SwapHeap(int noSave, int empty);
    // The next reload reads this file instead of the swap file.
    void SetHeapFile(const char* name);

    // ---- game-state loop and clocks ----
    void Run(const KernelProgram& program);
    // The game-state fields as after construction: state 3, nothing paused.
    void ResetStates();
    void SetState(int state);
    // For code that runs a state's work without the loop (the day runner,
    // tools and benchmarks that drive the strategic game): the state is set
    // and its heap is its own until the next SetState of the driver's, as a
    // running state's is until its shutdown.  A request the state's own code
    // makes meanwhile (a campaign's end asking for the front end) stays a
    // request: the heap's images and moves keep to this state's variables.
    void EnterState(int state);
    int State() const { return mRequestedState; }
    int PreviousState() const { return mPreviousState; }
    // The state whose heap is in place now (STATE_NONE between states).
    int LiveState() const { return mLiveState; }
    void AllowPause(int flag);
    int Paused() const { return mPaused; }
    int FirstPass() const { return mFirstPass; }
    void UpdateTimes();
    uint32_t FrameTick() const { return mFrameTick; }
    int32_t TimeInState() const { return mTimeInState; }
    uint32_t SinceFrame() const;
    int32_t RunningTime() const { return mRunningTime; }
    int32_t LastPassLength() const { return mLastPassLength; }

private:
    struct BssEntry {
        void** variable;
        int state;
    };
    struct PinEntry {
        uint64_t offset;
        uint32_t count;
    };

    void* Allocate(uint32_t n, uint32_t tag);
    void* AllocateNoCompact(uint32_t n, uint32_t tag);
    void Publish(uintptr_t start, uintptr_t end, intptr_t delta);
    static bool PinnedAt(void* context, uint64_t offset);
    static bool StaysPut(void* context, uint64_t offset);
    static void Moved(void* context, uintptr_t start, uintptr_t end, intptr_t delta);

    void RunState(int state, const KernelStateOps& ops);
    void RunPasses(int state, const KernelStateOps& ops);
    void LeaveUnknownState();
    void ChangeHeap();
    static int ImageFailed(const char* name, int warnOnly, const char* message);
    void ReadKeys();
    // The state whose registered variables the heap holds: the one entered
    // outside the loop, else the requested one (in the loop, the live state
    // that has requested the next keeps its heap too: see Moved).
    int HeapState() const { return mDrivenState != STATE_NONE ? mDrivenState : mRequestedState; }
    // The state that owns the heap's blocks: a live state that has asked
    // for the next one keeps them until its shutdown has run.
    int OwnerState() const { return mLiveState != STATE_NONE ? mLiveState : HeapState(); }

    // heap
    uint32_t mHeapSize = 0;
    void* mRaw = nullptr;
    size_t mRawSize = 0;
    bool mAtPreferredBase = false;
    BlockChain mChain;
    BssEntry mBss[kKernelBssEntries] = {};
    uint32_t mBssCount = 0;
    PinEntry mPins[kKernelPinEntries] = {};
    int mPinCount = 0;
    int mPinPeak = 0;
    KernelRelocation mRelocation;

    // states and clocks
    int mRequestedState = STATE_INTRO;
    int mPreviousState = STATE_NONE;
    int mPaused = 0;
    int mPauseAllowed = 0;
    uint32_t mFrameTick = 0;
    int32_t mRunningTime = 0;
    uint32_t mRunningStartTick = 0;
    int32_t mTimeInState = 0;
    uint32_t mStateStartTick = 0;
    int32_t mLastPassLength = 0;
    char mHeapFile[kKernelHeapFileSize] = {};
    int mFirstPass = 0;
    // The state being run, from its startup to the end of its shutdown (0
    // between states): its heap stays its own after it has requested the next.
    int mLiveState = STATE_NONE;
    // The state entered by EnterState outside the loop (0 when none).
    int mDrivenState = STATE_NONE;
    bool mSysRqHeld = false;
};

// The one kernel of the program.  kernel_Create makes it at the fixed base
// when there is none (the boot registration does this first, so registered
// variables have a registry); kernel_Destroy ends it after the program.
// Tests install their own kernels (kernel_SetGlobal returns the previous one)
// and put the game-state fields back with ResetStates.
extern CKernel* gKernel;
CKernel* kernel_SetGlobal(CKernel* kernel);
CKernel& kernel_Create();
void kernel_Destroy();

// The heap stress switch: every allocation that may compact compacts first
// and checks the heap, so a raw pointer kept across one fails at once. On
// with GLEN_HEAP_STRESS set to anything but "0" in the environment, or always
// in a build configured with the option of the same name.
bool kernel_HeapStress();

// Holds an object of the global kernel's heap where it is while the pin
// lives, so that a raw pointer to it survives allocations that may compact.
// Anything that is not an object of that heap (none, a test's own record) is
// left alone.
class CKernelPin {
public:
    explicit CKernelPin(const void* object)
        : mObject(gKernel && object && gKernel->IsObject(object) ? object : nullptr) {
        if (mObject) gKernel->Pin(mObject);
    }
    ~CKernelPin() {
        if (mObject) gKernel->Unpin(mObject);
    }
    CKernelPin(const CKernelPin&) = delete;
    CKernelPin& operator=(const CKernelPin&) = delete;

private:
    const void* mObject;
};

// Whether the bytes start like a heap image of the state that this build
// and the kernel's registry would read: magic, format version, pointer size,
// granule, count of registered variables and class layout.  When not, why
// names the first difference.  Reads nothing past n.
constexpr size_t kKernelImageHeaderSize = 32;
bool kernel_ImageHeaderFits(const CKernel& kernel, const uint8_t* bytes, size_t n, int state,
                            const char** why);

// What a heap image of the state would take once read: the extent it is
// laid out over, the bytes of its used blocks with their headers (what is
// left once it is compacted), and its registered values as offsets from its
// heap start (0 for null).  Reads the image to its end through the checks
// CKernel::ReadImage makes of its header, used size, values, block tags and
// sizes, but writes nothing into the heap (nor looks into objects); false,
// with why, for an image whose layout the read would refuse.
struct kernel_ImageMeasure {
    uint64_t extent = 0;
    uint64_t liveBytes = 0;
    std::vector<uint64_t> values;
};
bool kernel_MeasureImage(const CKernel& kernel, CImageSource& source, int state, kernel_ImageMeasure* out,
                         const char** why);

// CKernel::AllocUp and CKernel::Free on the global kernel.
void* kernel_Alloc(uint32_t n);
void kernel_Free(void* p);
