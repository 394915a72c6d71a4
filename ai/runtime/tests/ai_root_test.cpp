// The AI heap inside the kernel heap, and AI objects made by class name in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_object.h"
#include "ai/runtime/ai_root.h"
#include "game/boot.h"
#include "kernel/block_chain.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

// A kernel of the test's own and an AI heap in it, both gone afterwards.
struct AIHeapScope {
    // The kernel has to be global before aiRoot_Create runs, since the AI heap is taken from it.
    // The kernel replaced here is kept for the destructor.
    explicit AIHeapScope(uint32_t size = 65536)
        : kernel(1 << 22, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        boot_RegisterAll();
        aiRoot_Create(size);
    }
    // Some tests destroy the AI heap themselves, hence the check. The heap goes while its own
    // kernel is still global, and the former kernel is back in place before the member kernel is
    // destroyed.
    ~AIHeapScope() {
        if (aiRoot_Exists()) aiRoot_Destroy();
        kernel_SetGlobal(previous);
    }
    CKernel kernel;
    // Must stay declared after kernel: members are initialised in declaration order, and this
    // one's initialiser installs the finished kernel.
    CKernel* previous;
};

class CTestDerived : public CAIObject {
    AI_CLASS(CTestDerived, CAIObject)
public:
    // Not zero on purpose: AI heap payloads start zeroed, so reading 7 proves that the constructor
    // ran.
    int32_t value = 7;
};

class CTestGrandchild : public CTestDerived {
    AI_CLASS(CTestGrandchild, CTestDerived)
};

// The flag lasts for the whole process, so the classes are registered once however many heaps come
// and go. The parent is registered before its child.
void RegisterTestClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    CTestDerived::RegisterClass();
    CTestGrandchild::RegisterClass();
}

}  // namespace

TEST(AIObject, CreatedByNameAndFoundAgainFromItsOffset) {
    AIHeapScope heap;
    CAIObject* object = aiClass_CreateByName("CAIObject");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassId(), aiClass_GetId("CAIObject"));
    EXPECT_STREQ(object->GetClassName(), "CAIObject");
    EXPECT_EQ(aiRoot_CheckPointer(object), AIROOT_OBJECT);

    uint32_t offset = aiRoot_OffsetOf(object);
    EXPECT_EQ(aiRoot_AtOffset(offset), object);
    // Offsets that name no live object give nothing.
    EXPECT_EQ(aiRoot_AtOffset(offset + 8), nullptr);
    EXPECT_EQ(aiRoot_AtOffset(0), nullptr);
    EXPECT_EQ(aiRoot_AtOffset(0xFFFFFFF0u), nullptr);
    void* buffer = aiRoot_NewBuffer(16);
    // A buffer is a live block but not an object, so looking up its offset gives null.
    EXPECT_EQ(aiRoot_AtOffset(aiRoot_OffsetOf(buffer)), nullptr);
    delete object;
    // An offset kept past its object's deletion gives null rather than a stale pointer.
    EXPECT_EQ(aiRoot_AtOffset(offset), nullptr);
}

TEST(AIObject, ClassAndKindTestsFollowTheClassChain) {
    AIHeapScope heap;
    RegisterTestClasses();
    const uint32_t root = aiClass_GetId("CAIObject");
    const uint32_t derived = aiClass_GetId("CTestDerived");
    const uint32_t grandchild = aiClass_GetId("CTestGrandchild");

    CAIObject* bare = aiClass_CreateById(root);
    CAIObject* child = aiClass_CreateByName("CTestGrandchild");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(static_cast<CTestGrandchild*>(child)->value, 7);  // the constructor ran

    // isClass expects an exact match, while isKindOf also accepts any ancestor. The grandchild is
    // therefore a kind of root and derived without being of either class, and the bare object is
    // no kind of its descendants.
    struct Case { CAIObject* object; uint32_t id; int isClass; int isKindOf; };
    const Case cases[] = {
        {bare, root, 1, 1},        {bare, derived, 0, 0},      {bare, grandchild, 0, 0},
        {child, root, 0, 1},       {child, derived, 0, 1},     {child, grandchild, 1, 1},
        {child, 12345, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->IsClass(c.id), c.isClass) << c.object->GetClassName() << " " << c.id;
        EXPECT_EQ(c.object->IsKindOf(c.id), c.isKindOf) << c.object->GetClassName() << " " << c.id;
    }
    EXPECT_STREQ(child->GetClassName(), "CTestGrandchild");
    delete child;
    delete bare;
}

TEST(AIRoot, PayloadsAreZeroedAnd8Aligned) {
    AIHeapScope heap;
    // The sizes lie around the 8-byte step: 7 just below, 8 on it, 9 just above. Zero is a valid
    // request too and must give an aligned pointer that can be freed.
    for (uint32_t n : {0u, 1u, 7u, 8u, 9u, 100u}) {
        uint8_t* p = static_cast<uint8_t*>(aiRoot_NewBuffer(n));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << n;
        for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(p[i], 0) << n;
        memset(p, 0xAB, n);  // dirty it: a reuse must come back zeroed
        aiRoot_Free(p);
    }
    uint8_t* again = static_cast<uint8_t*>(aiRoot_NewBuffer(100));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(again[i], 0);
    EXPECT_EQ(aiRoot_CheckPointer(again), AIROOT_BUFFER);
}

TEST(AIRoot, FreeingTheLastBlockGivesItBackToTheTop) {
    AIHeapScope heap;
    // Stays allocated below b, so that b alone is the last block when it is freed.
    void* a = aiRoot_NewBuffer(40);
    void* b = aiRoot_NewBuffer(40);
    aiRoot_Free(b);
    // The next block takes exactly the place of the freed one.
    void* c = aiRoot_NewBuffer(24);
    EXPECT_EQ(c, b);
    // A block's size counts its header, so neighbouring payloads lie exactly one block size apart.
    EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a),
              int64_t(chain_BlockSize(40)));
}

// Offsets are compared rather than addresses, because each run builds a kernel of its own that may
// lie elsewhere.
TEST(AIRoot, SameAllocationSequenceGivesSameOffsets) {
    auto run = [] {
        AIHeapScope heap;
        std::vector<uint32_t> offsets;
        std::vector<void*> blocks;
        for (uint32_t n : {12u, 0u, 300u, 8u, 64u}) blocks.push_back(aiRoot_NewBuffer(n));
        // Frees a block in the middle, so the choice of place for the two objects that follow has
        // to be repeatable as well.
        aiRoot_Free(blocks[2]);
        blocks.push_back(aiRoot_NewObject(100));
        blocks.push_back(aiRoot_NewObject(200));
        for (void* p : blocks) offsets.push_back(aiRoot_OffsetOf(p));
        return offsets;
    };
    std::vector<uint32_t> first = run();
    EXPECT_EQ(first, run());
    // The first payload directly follows the first header, so its offset is the header's size and
    // not 0.
    EXPECT_EQ(first[0], uint32_t(kBlockHeader));
}

TEST(AIRoot, ExhaustionIsFatal) {
    AIHeapScope heap(4096);
    aiRoot_NewBuffer(2048);
    // With 2048 bytes already taken from 4096, a further 4096 cannot fit, and the program stops
    // instead of handing back null.
    EXPECT_FATAL(aiRoot_NewBuffer(4096), "Out of memory");
}

TEST(AIRoot, CreateTwiceAndDestroyWithoutHeapAreFatal) {
    AIHeapScope heap;
    EXPECT_EQ(aiRoot_Exists(), 1);
    // The scope already made a heap, so a second creation is refused even for a smaller size.
    EXPECT_FATAL(aiRoot_Create(1024), "Cannot resize heap on aiRoot_Create(1024)");
    aiRoot_Destroy();
    EXPECT_EQ(aiRoot_Exists(), 0);
    EXPECT_FATAL(aiRoot_Destroy(), "No heap to delete on aiRoot_Destroy");
    // Objects are made only while the AI heap exists.
    EXPECT_FATAL(aiClass_CreateByName("CAIObject"), "No AI heap");
}

TEST(AIRoot, TheKernelDoesNotMoveTheAIHeapWhileItExists) {
    AIHeapScope heap;
    CKernel& kernel = heap.kernel;
    // Destroy and recreate so that a free block lies below the AI heap, then
    // compact: the pinned AI heap must stay where it is.
    aiRoot_Destroy();
    // Taken while no AI heap exists, so that it gets the lower place and the new heap lands above
    // it. Freeing it later opens the hole that compaction would like to close.
    void* below = kernel.AllocUp(4096);
    aiRoot_Create(8192);
    CAIObject* object = aiClass_CreateByName("CAIObject");
    uint32_t offset = aiRoot_OffsetOf(object);
    kernel.Free(below);
    kernel.Compact();
    // The same offset must still give the same address, which holds only if the heap did not move.
    EXPECT_EQ(aiRoot_AtOffset(offset), object);
    EXPECT_EQ(object->GetClassId(), aiClass_GetId("CAIObject"));
    aiRoot_Destroy();
}

namespace {

// Each answers a byte of the AI heap the program must not read.
struct AIPoisonCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // A function rather than a stored address, since the blocks can only be made once the test has
    // its heap.
    const char* (*bad)();
};

const AIPoisonCase kAIPoisonCases[] = {
    {"FreedBuffer",
     []() -> const char* {
         char* p = static_cast<char*>(aiRoot_NewBuffer(24));
         aiRoot_NewBuffer(8);  // keeps the freed block a hole
         aiRoot_Free(p);
         return p + 8;
     }},
    {"FreedLastObject",
     []() -> const char* {
         char* p = static_cast<char*>(aiRoot_NewObject(24));
         aiRoot_Free(p);
         return p;
     }},
    {"OneBytePastAnOddPayload",
     []() -> const char* { return static_cast<char*>(aiRoot_NewBuffer(13)) + 13; }},
    {"OneBytePastAWholePayloadIsTheNextHeader",
     []() -> const char* {
         // 16 is a multiple of 8, so no padding follows the payload and p + 16 falls in the next
         // block's header. The second buffer makes sure there is such a block.
         char* p = static_cast<char*>(aiRoot_NewBuffer(16));
         aiRoot_NewBuffer(8);
         return p + 16;
     }},
};

class AIRootPoisonDeath : public testing::TestWithParam<AIPoisonCase> {};

}  // namespace

TEST_P(AIRootPoisonDeath, ReadingIsReported) {
    if (!GLEN_ASAN) GTEST_SKIP() << "needs the sanitizer build";
    // This style runs the test again from its start in a new process, so the child builds its own
    // heap and bad address.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AIHeapScope heap;
    const char* bad = GetParam().bad();
    // The volatile read keeps the compiler from dropping a load whose value is never used.
    EXPECT_DEATH(
        {
            volatile char c = *bad;
            (void)c;
        },
        "use-after-poison");
}

INSTANTIATE_TEST_SUITE_P(Cases, AIRootPoisonDeath, testing::ValuesIn(kAIPoisonCases),
                         [](const testing::TestParamInfo<AIPoisonCase>& info) {
                             return info.param.name;
                         });

TEST(AIRoot, HeapCheckPassesOnAWorkedHeapAndNamesACorruptHeader) {
    AIHeapScope heap;
    char* a = static_cast<char*>(aiRoot_NewBuffer(40));
    char* b = static_cast<char*>(aiRoot_NewObject(16));
    // Keeps b from being the last block, while freeing a leaves a hole before it, so the check
    // meets both free and used blocks.
    aiRoot_NewBuffer(8);
    aiRoot_Free(a);
    aiRoot_CheckHeap();
    // b's header, read through the chain that holds it.
    BlockChain view;
    // Subtracting the offset from the payload's address gives the start of the heap, which offsets
    // count from.
    view.base = reinterpret_cast<uint8_t*>(b) - aiRoot_OffsetOf(b);
    uint64_t at = aiRoot_OffsetOf(b) - kBlockHeader;
    uint64_t saved = chain_Header(&view, at);
    chain_SetHeader(&view, at, saved & ~uint64_t(3));  // marked free behind the index's back
    EXPECT_FATAL(aiRoot_CheckHeap(), "free index is wrong");
    // The header must be put back before the next check and before the scope destroys the heap.
    chain_SetHeader(&view, at, saved);
    aiRoot_CheckHeap();
}
