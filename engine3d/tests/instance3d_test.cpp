// Placed models: the pool of instances and the instance lists.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine3d/instance3d.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

// A kernel of the test's own with the pool taken from it, as the model
// lists' start-up does.
class Instances : public ::testing::Test {
protected:
    // The members are built in the order they are declared, so the kernel exists before it is made
    // global. usedBefore is read just before the pool is created and is the mark to which the heap
    // must return once the pool is freed.
    Instances() : kernel(1u << 20, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {
        math3d_BuildSinTable();
        usedBefore = kernel.TotalUsed();
        instance_CreatePool();
    }
    // The pool goes back while the test's kernel is still the global one; only then is the earlier
    // kernel put back. The kernel member itself is destroyed after this body.
    ~Instances() override {
        instance_FreePool();
        kernel_SetGlobal(previous);
    }

    // Makes distinct non-null addresses, 64 for 1 and 128 for 2, with no model behind them. The
    // tests only compare these pointers and must not read through them.
    Model* ModelNumber(uintptr_t n) { return reinterpret_cast<Model*>(n * 64); }

    CKernel kernel;
    CKernel* previous;
    uint32_t usedBefore = 0;
};

TEST_F(Instances, ThePoolIsPinnedInTheKernelHeapAndGivenBack) {
    EXPECT_EQ(instance_FreeCount(), kInstancePoolSize);
    // The bound is strict: the heap must count more than the bare records.
    EXPECT_GT(kernel.TotalUsed(), usedBefore + uint32_t(kInstancePoolSize * sizeof(Instance3D)));
    Instance3D* first = instance_Take();
    EXPECT_TRUE(kernel.Contains(first));
    EXPECT_TRUE(kernel.IsPinned(first));
    // Compaction leaves the records where they are.
    kernel.Compact();
    // A fresh pool hands its records out in address order, so the second take is the neighbour of
    // the first.
    EXPECT_EQ(instance_Take(), first + 1);
    EXPECT_EQ(instance_FreeCount(), kInstancePoolSize - 2);
    // Given back in reverse, so that first is the last one returned and therefore the next one
    // taken.
    instance_Return(first + 1);
    instance_Return(first);
    EXPECT_EQ(instance_Take(), first);
    instance_Return(first);
    instance_FreePool();
    EXPECT_EQ(kernel.TotalUsed(), usedBefore);
    EXPECT_EQ(instance_FreeCount(), 0);
    // The destructor frees the pool again, so the test leaves one behind.
    instance_CreatePool();
}

// A list keeps two separate arrays: entries with count, filled by instance_New, and start to end,
// filled by instance_PushDynamic. New starts from the identity frame, while the push takes the
// caller's frame.
TEST_F(Instances, NewAndPushDynamicFillAFreshInstance) {
    InstanceList list;
    instance_InitList(&list, 4);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.start, list.end);
    Instance3D* a = instance_New(&list, ModelNumber(1));
    EXPECT_EQ(a->model, ModelNumber(1));
    EXPECT_EQ(a->owner, &list);
    EXPECT_EQ(a->active, 1u);
    EXPECT_EQ(memcmp(&a->frame, &gMath3dIdentity, sizeof(Matrix4)), 0);
    EXPECT_EQ(list.count, 1u);
    EXPECT_EQ(list.entries[0], a);

    Matrix4 frame = gMath3dIdentity;
    // Row 3 of a frame is its position, so this is the x that instance_GetX reads below.
    frame.m[3][0] = 12.0f;
    Instance3D* b = instance_PushDynamic(&list, ModelNumber(2), &frame);
    EXPECT_EQ(b->model, ModelNumber(2));
    EXPECT_EQ(b->owner, &list);
    EXPECT_EQ(b->active, 1u);
    EXPECT_EQ(instance_GetX(b), 12.0f);
    EXPECT_EQ(list.end - list.start, 1);
    EXPECT_EQ(list.start[0], b);
    // The push moved end only; the inline count still stands at the one instance from
    // instance_New.
    EXPECT_EQ(list.count, 1u);

    // Clearing the flag does not give the instance back: both stay taken, hence the pool size less
    // 2.
    instance_SetActive(b, 0);
    EXPECT_EQ(b->active, 0u);
    EXPECT_EQ(instance_FreeCount(), kInstancePoolSize - 2);
    instance_FreeList(&list);
}

TEST_F(Instances, RemovingFromTheInlineArrayKeepsTheOrder) {
    InstanceList list;
    instance_InitList(&list, 0);
    Instance3D* a = instance_New(&list, ModelNumber(1));
    Instance3D* b = instance_New(&list, ModelNumber(2));
    Instance3D* c = instance_New(&list, ModelNumber(3));
    const int freeBefore = instance_FreeCount();
    // The result is the slot the instance had, here 1. The later entries close up, so a, b, c
    // becomes a, c.
    EXPECT_EQ(instance_Remove(b), 1);
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(list.entries[0], a);
    EXPECT_EQ(list.entries[1], c);
    EXPECT_EQ(instance_FreeCount(), freeBefore + 1);
    // The removed instance is the next one taken.
    EXPECT_EQ(instance_New(&list, ModelNumber(4)), b);
    instance_FreeList(&list);
}

TEST_F(Instances, RemovingFromTheDynamicArrayMovesTheLastEntryIn) {
    InstanceList list;
    instance_InitList(&list, 3);
    Instance3D* d[3];
    for (int i = 0; i < 3; ++i) d[i] = instance_PushDynamic(&list, nullptr, &gMath3dIdentity);
    // Slot 0 is filled from the end: d0, d1, d2 becomes d2, d1. Order is not kept here, unlike in
    // the inline array.
    EXPECT_EQ(instance_Remove(d[0]), 0);
    ASSERT_EQ(list.end - list.start, 2);
    EXPECT_EQ(list.start[0], d[2]);
    EXPECT_EQ(list.start[1], d[1]);
    // d1 is now the last entry, in slot 1, so the array merely gets shorter.
    EXPECT_EQ(instance_Remove(d[1]), 1);
    ASSERT_EQ(list.end - list.start, 1);
    EXPECT_EQ(list.start[0], d[2]);
    instance_FreeList(&list);
}

TEST_F(Instances, EmptyingAndFreeingReturnEveryInstance) {
    // Taken with the pool in place but before the list has its dynamic array, so the last check
    // shows that instance_FreeList gives that array back too.
    const uint32_t usedWithPool = kernel.TotalUsed();
    InstanceList list;
    instance_InitList(&list, 8);
    for (int i = 0; i < 4; ++i) instance_New(&list, ModelNumber(1));
    for (int i = 0; i < 3; ++i) instance_PushDynamic(&list, nullptr, &gMath3dIdentity);
    EXPECT_TRUE(kernel.IsPinned(list.start));
    const int freeBefore = instance_FreeCount();
    instance_EmptyInlineList(&list);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(instance_FreeCount(), freeBefore + 4);
    instance_EmptyDynamicList(&list);
    EXPECT_EQ(list.start, list.end);
    EXPECT_EQ(instance_FreeCount(), freeBefore + 7);

    // Both arrays are filled again so that instance_FreeList has instances of each kind to return.
    for (int i = 0; i < 2; ++i) instance_New(&list, ModelNumber(1));
    instance_PushDynamic(&list, nullptr, &gMath3dIdentity);
    instance_FreeList(&list);
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(instance_FreeCount(), kInstancePoolSize);
    EXPECT_EQ(kernel.TotalUsed(), usedWithPool);
}

TEST_F(Instances, EveryBoundEndsInAFatalMessage) {
    InstanceList list;
    instance_InitList(&list, 2);
    // The inline array holds 475.
    for (int i = 0; i < kInstanceInlineEntries; ++i) instance_New(&list, nullptr);
    EXPECT_FATAL(instance_New(&list, nullptr), "Instance list full");
    // The refused call must leave the count as it was.
    EXPECT_EQ(list.count, uint32_t(kInstanceInlineEntries));
    // The dynamic array holds what it was made for.
    instance_PushDynamic(&list, nullptr, &gMath3dIdentity);
    instance_PushDynamic(&list, nullptr, &gMath3dIdentity);
    EXPECT_FATAL(instance_PushDynamic(&list, nullptr, &gMath3dIdentity), "dynamic array full");
    EXPECT_EQ(list.end - list.start, 2);
    // An instance that says it belongs to the list but is not in it.
    Instance3D stranger{};
    stranger.owner = &list;
    EXPECT_FATAL(instance_Remove(&stranger), "not in its list");
    Instance3D orphan{};
    EXPECT_FATAL(instance_Remove(&orphan), "in no list");
    // The pool holds 3000.
    std::vector<Instance3D*> taken;
    while (instance_FreeCount() > 0) taken.push_back(instance_Take());
    // The list still holds its 475 and 2 instances, so the loop above took the other 2523.
    EXPECT_FATAL(instance_Take(), "Out of 3D instances");
    for (Instance3D* instance : taken) instance_Return(instance);
    instance_FreeList(&list);
    EXPECT_EQ(instance_FreeCount(), kInstancePoolSize);
    // With the pool full again, one more return has no place to go and must be refused.
    EXPECT_FATAL(instance_Return(&stranger), "returned than");
    instance_FreePool();
    EXPECT_FATAL(instance_Take(), "No 3D instance pool");
    instance_CreatePool();
}

}  // namespace
