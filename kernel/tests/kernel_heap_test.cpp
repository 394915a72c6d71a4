// The kernel heap: block sizes, best fit, free, merge, compaction with
// relocation and pins, the downward end, the checks and the registry.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/kernel.h"
#include "kernel/tests/own_kernel.h"
#include "testsupport/test_env.h"

namespace {

// An object with pointers into the heap, as the strategic records have.
class CNode : public CKernelObject {
public:
    void Relocate(const KernelRelocation& r) override {
        r.Move(mNext);
        r.Move(mData);
        r.Move(mPastEnd);
        r.Move(mNothing);
    }
    CNode* mNext = nullptr;
    char* mData = nullptr;
    char* mPastEnd = nullptr;
    char* mNothing = nullptr;
    int mValue = 0;
};

// Fills the room between the two ends so that the next request cannot be
// carved and has to reuse a hole.
void FillToTheEnds(CKernel& k) {
    const BlockChain& c = k.Chain();
    uint64_t room = c.bottom - c.top;
    if (room > 3 * kBlockHeader) k.AllocUp(uint32_t(room - 3 * kBlockHeader));  // 16 bytes stay
}

}  // namespace

TEST(KernelHeap, BlockSizesFollowTheOneFormulaAndPayloadsAreZeroedAndAligned) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    const uint32_t sizes[] = {0, 1, 4, 5, 8, 9};
    for (uint32_t n : sizes) {
        SCOPED_TRACE(n);
        char* a = static_cast<char*>(k.AllocUp(n));
        char* b = static_cast<char*>(k.AllocUp(1));
        EXPECT_EQ(uint64_t(b - a), chain_BlockSize(n));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
        memset(a, 0xAB, n);
    }
    EXPECT_EQ(chain_BlockSize(0), kBlockHeader);
    EXPECT_EQ(chain_BlockSize(1), chain_BlockSize(8));
    // Reused memory comes back zeroed whatever was left in it.
    char* dirty = static_cast<char*>(k.AllocUp(40));
    memset(dirty, 0x5A, 40);
    k.AllocUp(8);  // keeps the hole from going back to the top
    k.Free(dirty);
    char* again = static_cast<char*>(k.AllocUpNoCompact(40));
    EXPECT_EQ(again, dirty);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(again[i], 0) << i;
}

// A new heap's pages are zero as the system maps them, so blocks carved
// from them are not cleared (a large pool's unused pages stay untouched);
// memory written once comes back zeroed however the ends moved back over it.
TEST(KernelHeap, BlocksCarvedFromFreshOrUsedMemoryAreZeroAndFreshPagesStayUntouched) {
    TempDataDir dir;
    constexpr uint32_t kHeap = 8u << 20, kBig = 1u << 20;
    OwnKernel own(kHeap);
    CKernel& k = own.kernel;
    const long page = sysconf(_SC_PAGESIZE);
    // Where the system backs memory with huge pages whatever is asked, one
    // header written would make a whole huge page resident.
    madvise(k.HeapStart(), kHeap, MADV_NOHUGEPAGE);
    // Pages of a block nobody wrote are not resident.
    auto resident = [&](const void* p, size_t bytes) {
        const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(page - 1);
        const size_t pages = (reinterpret_cast<uintptr_t>(p) + bytes - first + size_t(page) - 1) / size_t(page);
        std::vector<unsigned char> in(pages);
        EXPECT_EQ(mincore(reinterpret_cast<void*>(first), pages * size_t(page), in.data()), 0);
        size_t n = 0;
        for (unsigned char c : in) n += c & 1;
        return n;
    };
    auto allZero = [](const void* p, size_t bytes) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        return std::all_of(b, b + bytes, [](uint8_t v) { return v == 0; });
    };
    auto scribble = [](void* p, size_t bytes) { memset(p, 0x77, bytes); };

    void* pool = k.AllocUp(kBig);
    EXPECT_LE(resident(static_cast<uint8_t*>(pool) + page, kBig - 2 * size_t(page)), 0u);
    EXPECT_TRUE(allZero(pool, kBig));
    scribble(pool, kBig);
    void* downPool = k.AllocDown(kBig);
    EXPECT_TRUE(allZero(downPool, kBig));
    scribble(downPool, kBig);

    // Freed at the top, then carved again a little larger: the written part
    // and the fresh part after it both read zero.
    k.Free(pool);
    void* again = k.AllocUp(kBig + 4096);
    ASSERT_EQ(again, pool);
    EXPECT_TRUE(allZero(again, kBig + 4096));
    scribble(again, kBig + 4096);
    k.Free(downPool);
    void* downAgain = k.AllocDown(kBig + 4096);
    EXPECT_TRUE(allZero(downAgain, kBig + 4096));
    scribble(downAgain, kBig + 4096);

    // After a change of state both ends start over on written memory.
    k.Reset();
    void* afterReset = k.AllocUp(2 * kBig);
    EXPECT_TRUE(allZero(afterReset, 2 * kBig));
    void* downAfterReset = k.AllocDown(2 * kBig);
    EXPECT_TRUE(allZero(downAfterReset, 2 * kBig));
    k.CheckHeap();
}

TEST(KernelHeap, FreeingTheLastBlockGivesItsSpaceBackToTheTop) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* a = k.AllocUp(16);
    void* b = k.AllocUp(16);
    uint64_t top = k.Chain().top;
    k.Free(b);
    EXPECT_EQ(k.Chain().top, top - chain_BlockSize(16));
    EXPECT_EQ(k.TotalFree(), 0u);
    // A block below a free last block stays a separate free block until merge.
    void* c = k.AllocUp(16);
    void* d = k.AllocUp(16);
    k.AllocUp(16);
    k.Free(c);  // its follower d is used: nothing absorbed
    k.Free(d);  // its follower is used too
    EXPECT_EQ(k.TotalFree(), 2 * chain_BlockSize(16));
    EXPECT_EQ(k.LargestFree(), chain_BlockSize(16));  // two blocks until merge
    (void)a;
}

TEST(KernelHeap, MergeJoinsFreeRunsAndGivesTheLastRunBackToTheTop) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* keep = k.AllocUp(8);
    void* a = k.AllocUp(8);
    void* b = k.AllocUp(8);
    void* c = k.AllocUp(8);
    void* last = k.AllocUp(8);
    k.Free(c);
    k.Free(a);
    k.Free(b);  // a, b and c are three free blocks below a used one
    EXPECT_EQ(k.TotalFree(), 3 * chain_BlockSize(8));
    k.Free(last);  // absorbs the end marker: the top drops to it, not below c
    chain_Merge(const_cast<BlockChain*>(&k.Chain()));
    EXPECT_EQ(k.TotalFree(), 0u);
    EXPECT_EQ(k.Chain().top, Offset(k, keep) - kBlockHeader + chain_BlockSize(8));
}

struct BestFitCase {
    const char* name;
    std::vector<uint32_t> holes;  // payload sizes of holes, in address order
    uint32_t request;
    int expectedHole;             // index of the hole taken
};

class KernelBestFit : public testing::TestWithParam<BestFitCase> {};

TEST_P(KernelBestFit, TakesTheExactFitAnywhereElseTheSmallestThenTheLowest) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    const BestFitCase& t = GetParam();
    std::vector<void*> holes;
    for (uint32_t size : t.holes) {
        holes.push_back(k.AllocUp(size));
        k.AllocUp(8);  // a used block between holes keeps them apart
    }
    for (void* h : holes) k.Free(h);
    void* p = k.AllocUpNoCompact(t.request);
    EXPECT_EQ(p, holes[size_t(t.expectedHole)]);
    // A larger hole is split at the front: the rest stays free behind it.
    uint64_t taken = chain_BlockSize(t.holes[size_t(t.expectedHole)]);
    uint64_t used = chain_BlockSize(t.request);
    if (taken > used) {
        EXPECT_EQ(chain_Find(&k.Chain(), static_cast<char*>(p) + used, CHAIN_UP), int(BLOCK_FREE));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KernelBestFit,
    testing::Values(BestFitCase{"ExactFitAfterLargerOne", {48, 16}, 16, 1},
                    BestFitCase{"SmallestSufficient", {64, 32, 48}, 24, 1},
                    BestFitCase{"LowestAmongEquals", {32, 32}, 8, 0},
                    BestFitCase{"ExactFitBeatsEarlierEqualLarger", {40, 40, 16, 16}, 16, 2}),
    [](const testing::TestParamInfo<BestFitCase>& info) { return info.param.name; });

TEST(KernelHeap, FullHeapReusesHolesBeforeItCompacts) {
    if (kernel_HeapStress()) GTEST_SKIP() << "the heap stress switch compacts the hole away before the request that should reuse it";
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* hole = k.AllocUp(24);
    k.AllocUp(8);
    k.Free(hole);
    FillToTheEnds(k);
    EXPECT_EQ(k.AllocUp(24), hole);
}

TEST(KernelHeap, DownwardBlocksGrowFromTheEndAndPopWhenFreed) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    uint64_t end = k.Chain().downEnd;
    void* a = k.AllocDown(8);
    void* b = k.AllocDown(8);
    EXPECT_EQ(Offset(k, a) - kBlockHeader, end - chain_BlockSize(8));
    EXPECT_EQ(Offset(k, b) - kBlockHeader, end - 2 * chain_BlockSize(8));
    EXPECT_EQ(k.IsDownward(a), 1);
    EXPECT_EQ(k.CheckPointer(b), uint32_t(BLOCK_DOWN));
    k.Free(a);  // not at the bottom: stays a free block
    EXPECT_EQ(k.Chain().bottom, Offset(k, b) - kBlockHeader);
    k.Free(b);  // pops both
    EXPECT_EQ(k.Chain().bottom, end);
}

TEST(KernelHeap, DownwardRequestServedAfterCompactionComesFromTheTopWithItsTag) {
    if (kernel_HeapStress()) GTEST_SKIP() << "the heap stress switch closes the hole before the fill, which then leaves no room at all";
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* hole = k.AllocUp(512);
    k.AllocUp(8);
    k.Free(hole);
    FillToTheEnds(k);
    // Larger than the hole, so only the compacted top can serve it.
    void* p = k.AllocDown(512 + 8);
    EXPECT_LT(Offset(k, p), k.Chain().top);
    EXPECT_EQ(k.CheckPointer(p), uint32_t(BLOCK_DOWN));
    EXPECT_EQ(k.IsDownward(p), 0);  // it lives in the upward chain
    uint64_t used = k.TotalUsed();
    k.Free(p);
    EXPECT_EQ(k.TotalUsed(), used - chain_BlockSize(512 + 8));
}

TEST(KernelHeap, DownwardBlockServedFromTheTopIsNeverMovedByALaterCompaction) {
    if (kernel_HeapStress()) GTEST_SKIP() << "the heap stress switch closes the hole before the fill, which then leaves no room at all";
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* hole = k.AllocUp(512);
    k.AllocUp(8);
    k.Free(hole);
    FillToTheEnds(k);
    char* down = static_cast<char*>(k.AllocDown(512 + 8));  // from the compacted top
    strcpy(down, "scratch");
    // The fill block (now second, behind the small one) becomes a hole below it.
    k.Free(k.HeapStart() + chain_BlockSize(8) + kBlockHeader);
    uint64_t top = k.Chain().top;
    k.Compact();
    // Its user holds it by a plain pointer: it stays where it is.
    EXPECT_EQ(k.Contains(down), 1);
    EXPECT_EQ(k.CheckPointer(down), uint32_t(BLOCK_DOWN));
    EXPECT_STREQ(down, "scratch");
    EXPECT_EQ(k.Chain().top, top);
}

TEST(KernelHeap, CompactionMovesObjectsAndRegisteredVariablesOfTheCurrentStateOnly) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    k.SetState(6);
    void* hole = k.AllocUp(120);
    CNode* first = new CNode;
    char* data = static_cast<char*>(k.AllocUp(32));
    CNode* second = new CNode;
    strcpy(data, "strath");
    char* runEnd = reinterpret_cast<char*>(k.HeapStart() + k.Chain().top);
    first->mNext = second;
    first->mData = data + 2;
    first->mPastEnd = runEnd;  // one past the moved run: must not move
    first->mValue = 7;
    second->mNext = first;
    second->mData = data;
    static char* ofState6;
    static char* ofState4;
    ofState6 = data;
    ofState4 = data;
    k.RegisterBss(&ofState6, 6);
    k.RegisterBss(&ofState4, 4);
    k.Free(hole);

    k.Compact();

    intptr_t delta = -intptr_t(chain_BlockSize(120));
    CNode* movedFirst = reinterpret_cast<CNode*>(reinterpret_cast<char*>(first) + delta);
    CNode* movedSecond = reinterpret_cast<CNode*>(reinterpret_cast<char*>(second) + delta);
    char* movedData = data + delta;
    EXPECT_EQ(Offset(k, movedFirst), kBlockHeader);
    EXPECT_EQ(movedFirst->mValue, 7);
    EXPECT_EQ(movedFirst->mNext, movedSecond);
    EXPECT_EQ(movedFirst->mData, movedData + 2);
    EXPECT_STREQ(movedFirst->mData - 2, "strath");
    EXPECT_EQ(movedFirst->mPastEnd, runEnd);
    EXPECT_EQ(movedFirst->mNothing, nullptr);
    EXPECT_EQ(movedSecond->mNext, movedFirst);
    EXPECT_EQ(ofState6, movedData);
    EXPECT_EQ(ofState4, data);
    EXPECT_EQ(k.TotalFree(), 0u);
    EXPECT_EQ(k.IsObject(movedFirst), 1);
    EXPECT_EQ(k.IsPlain(movedData), 1);
    std::vector<std::string> lines = dir.TraceLines();
    EXPECT_NE(lines.back().find("Kernel: heap compacted"), std::string::npos);
    delete movedSecond;
    delete movedFirst;
    k.Reset();
}

TEST(KernelHeap, EmptyBlockAtTheEndOfAMovedRunIsFoundWhereItWent) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* hole = k.AllocUp(40);
    CNode* node = new CNode;
    node->mData = static_cast<char*>(k.AllocUp(0));  // the last block of the run
    k.Free(hole);
    k.Compact();
    CNode* moved = reinterpret_cast<CNode*>(reinterpret_cast<char*>(node) -
                                            chain_BlockSize(40));
    EXPECT_EQ(k.IsObject(moved), 1);
    EXPECT_EQ(k.Contains(moved->mData), 1);
}

TEST(KernelHeap, CompactionWithOnlyFreeSpaceAtTheEndMovesNothing) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* a = k.AllocUp(8);
    void* b = k.AllocUp(40);
    void* c = k.AllocUp(8);
    k.Free(b);  // c is still used: b stays a free block
    k.Free(c);  // c goes back to the top, leaving b free just below it
    strcpy(static_cast<char*>(a), "fixed");
    k.Compact();
    EXPECT_STREQ(static_cast<char*>(a), "fixed");
    EXPECT_EQ(k.Chain().top, Offset(k, a) - kBlockHeader + chain_BlockSize(8));
}

TEST(KernelHeap, PinnedBlocksStayAndTheRestCloseUpBehindThem) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* hole1 = k.AllocUp(40);
    char* pinned = static_cast<char*>(k.AllocUp(64));
    void* hole2 = k.AllocUp(40);
    char* mover = static_cast<char*>(k.AllocUp(16));
    strcpy(pinned, "ai heap");
    strcpy(mover, "records");
    k.Pin(pinned);
    k.Pin(pinned);
    EXPECT_EQ(k.IsPinned(pinned), 1);
    k.Free(hole1);
    k.Free(hole2);
    k.Compact();
    EXPECT_STREQ(pinned, "ai heap");
    EXPECT_EQ(k.CheckPointer(pinned), uint32_t(BLOCK_PLAIN));
    char* moved = pinned + chain_BlockSize(64);
    EXPECT_STREQ(moved, "records");
    EXPECT_EQ(k.TotalFree(), chain_BlockSize(40));  // the hole before the pin stays
    k.Unpin(pinned);
    EXPECT_EQ(k.IsPinned(pinned), 1);  // pins nest
    k.Unpin(pinned);
    EXPECT_EQ(k.IsPinned(pinned), 0);
}

TEST(KernelHeapDeath, CompactionThatWouldMovePinnedMemoryIsOutOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* hole = k.AllocUp(256);
    void* pinned = k.AllocUp(64);
    k.Pin(pinned);
    k.Free(hole);
    FillToTheEnds(k);
    // Only moving the pinned block would make room for this.
    EXPECT_EXIT(k.AllocUp(300), testing::ExitedWithCode(1), "Out of memory");
}

TEST(KernelHeapDeath, ExhaustionIsOutOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDataDir dir;
    OwnKernel own;
    EXPECT_EXIT(own.kernel.AllocUp(kSmallHeap), testing::ExitedWithCode(1), "Out of memory");
    EXPECT_EXIT(own.kernel.AllocUpNoCompact(kSmallHeap), testing::ExitedWithCode(1),
                "Out of memory");
}

TEST(KernelHeapDeath, The1025thRegistrationEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDataDir dir;
    OwnKernel own;
    static void* variables[kKernelBssEntries + 1];
    for (int i = 0; i < kKernelBssEntries; ++i) own.kernel.RegisterBss(&variables[i], 6);
    EXPECT_EXIT(own.kernel.RegisterBss(&variables[kKernelBssEntries], 6),
                testing::ExitedWithCode(1), "Kernel out of BSS registry space");
}

// A second kernel's registrations in one process ask for every variable
// again: a variable takes one place in the registry however often it is
// registered, so the registry still holds as many others.
TEST(KernelHeapDeath, AVariableRegisteredAgainTakesOnePlace) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDataDir dir;
    OwnKernel own;
    static void* again;
    for (int i = 0; i <= kKernelBssEntries; ++i) own.kernel.RegisterBss(&again, 6);
    static void* others[kKernelBssEntries - 1];
    for (void*& v : others) own.kernel.RegisterBss(&v, 6);
    static void* oneTooMany;
    EXPECT_EXIT(own.kernel.RegisterBss(&oneTooMany, 6), testing::ExitedWithCode(1),
                "Kernel out of BSS registry space");
}

TEST(KernelHeap, NoCompactAllocationNeverMovesABlock) {
    if (kernel_HeapStress()) GTEST_SKIP() << "the heap stress switch compacts on the fill, which moves the block this test watches stay put";
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* hole = k.AllocUp(64);
    char* fixed = static_cast<char*>(k.AllocUp(8));
    k.Free(hole);
    FillToTheEnds(k);
    EXPECT_FATAL(k.AllocUpNoCompact(100), "Out of memory");
    EXPECT_EQ(k.CheckPointer(fixed), uint32_t(BLOCK_PLAIN));
    EXPECT_EQ(k.BlockOf(fixed + 3), fixed);
}

TEST(KernelHeap, ChecksNameWhatIsWrongWithAPointerOrAChain) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    char* a = static_cast<char*>(k.AllocUp(16));
    char* b = static_cast<char*>(k.AllocUp(16));
    k.AllocUp(16);
    k.Free(b);
    int outside = 0;
    EXPECT_FATAL(k.CheckPointer(&outside), "Invalid pointer");
    EXPECT_FATAL(k.CheckPointer(b), "Pointer to free memory");
    EXPECT_FATAL(k.CheckPointer(k.HeapStart() + k.Chain().top + 64), "Pointer is not in heap");
    EXPECT_FATAL(k.Free(b), "Pointer to free memory");
    EXPECT_EQ(k.Contains(a), 1);
    EXPECT_EQ(k.Contains(a + 8), 0);
    EXPECT_EQ(k.Contains(&outside), 0);
    EXPECT_EQ(k.IsObject(a), 0);
    EXPECT_EQ(k.BlockOf(&outside), nullptr);
    // A header pointing backwards is found by the next walk, not looped on.
    uint64_t at = Offset(k, a) - kBlockHeader;
    uint64_t saved = chain_Header(&k.Chain(), at);
    chain_SetHeader(&k.Chain(), at, 0 | BLOCK_PLAIN);
    EXPECT_FATAL(k.Contains(nullptr), "Upward heap is corrupt");
    chain_SetHeader(&k.Chain(), at, saved);
    EXPECT_EQ(k.Contains(nullptr), 0);
}

TEST(KernelHeap, ResetEmptiesBothEndsAndClearsRegisteredVariables) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    static void* registered;
    k.RegisterBss(&registered, 6);
    registered = k.AllocUp(100);
    void* down = k.AllocDown(100);  // still live at the change of state
    k.Reset();
    EXPECT_EQ(registered, nullptr);
    EXPECT_EQ(k.Contains(down), 0);
    EXPECT_EQ(k.TotalUsed(), 0u);
    // The whole heap is usable again.
    void* all = k.AllocUp(kSmallHeap - 3 * uint32_t(kBlockHeader));
    EXPECT_EQ(Offset(k, all), kBlockHeader);
}

TEST(KernelHeap, TwoKernelsLiveAtTwoBasesAndATakenBaseFallsBackWithAWarning) {
    TempDataDir dir;
    const uintptr_t base = 0x38000000;
    CKernel first(kSmallHeap, base);
    CKernel second(kSmallHeap, base);
    EXPECT_EQ(first.AtPreferredBase(), true);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first.HeapStart()), base);
    EXPECT_EQ(second.AtPreferredBase(), false);
    EXPECT_NE(second.HeapStart(), first.HeapStart());
    std::vector<std::string> lines = dir.TraceLines();
    EXPECT_NE(lines.back().find("Warning: Kernel heap cannot have address"), std::string::npos);
    strcpy(static_cast<char*>(first.AllocUp(8)), "one");
    strcpy(static_cast<char*>(second.AllocUp(8)), "two");
    EXPECT_STREQ(reinterpret_cast<char*>(first.HeapStart() + kBlockHeader), "one");
    EXPECT_STREQ(reinterpret_cast<char*>(second.HeapStart() + kBlockHeader), "two");
}

TEST(KernelHeap, ProgramKernelSitsBelowFourGigabytes) {
    TempDataDir dir;
    CKernel* previous = kernel_SetGlobal(nullptr);
    CKernel& k = kernel_Create();
    EXPECT_EQ(k.HeapSize(), kKernelHeapSize);
    EXPECT_LT(reinterpret_cast<uintptr_t>(k.HeapStart()) + k.HeapSize(), uintptr_t(1) << 32);
    EXPECT_EQ(&kernel_Create(), &k);  // made once
    kernel_Destroy();
    EXPECT_EQ(gKernel, nullptr);
    kernel_SetGlobal(previous);
}
