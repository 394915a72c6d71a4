// Item pools and viewport derivations.
#include <gtest/gtest.h>

#include <vector>

#include "engine3d/pool.h"
#include "engine3d/viewport.h"

// Drives the item pool through rounds of taking and returning items, then checks the fields that
// the viewport calls work out. The pool keeps returned items on a stack of limited size: a get
// pops the newest one or, when none is held, hands out a fresh one, and `count` tells how many are
// held, not how many are out. The viewport tests start from one hand-filled 640 x 480 root.
TEST(Pool, NewPoolHandsOutFreshItemsUntilItemsAreReturned) {
    Pool* pool = pool_New(4, 36);
    EXPECT_EQ(pool->count, 0);
    void* a = pool_Get(pool);
    void* b = pool_Get(pool);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    pool_Put(pool, a);
    EXPECT_EQ(pool_Get(pool), a);
    pool_Put(pool, a);
    pool_Put(pool, b);
    pool_Delete(pool);
}

TEST(Pool, GetsAreLastInFirstOut) {
    Pool* pool = pool_New(8, 16);
    void* items[3] = {pool_Get(pool), pool_Get(pool), pool_Get(pool)};
    // Returned in the order 0, 1, 2, so item 2 lies on top for the first get.
    for (void* item : items) pool_Put(pool, item);
    EXPECT_EQ(pool_Get(pool), items[2]);
    EXPECT_EQ(pool_Get(pool), items[1]);
    EXPECT_EQ(pool_Get(pool), items[0]);
    EXPECT_EQ(pool->count, 0);
    for (void* item : items) pool_Put(pool, item);
    pool_Delete(pool);
}

TEST(Pool, CapacityPlusOnePutsFreeTheLastItem) {
    const int capacity = 3;
    Pool* pool = pool_New(capacity, 52);
    std::vector<void*> items;
    for (int i = 0; i < capacity + 1; ++i) items.push_back(pool_Get(pool));
    for (void* item : items) pool_Put(pool, item);  // the last one is freed (ASan sees a leak otherwise)
    EXPECT_EQ(pool->count, capacity);
    for (int i = capacity - 1; i >= 0; --i) EXPECT_EQ(pool_Get(pool), items[size_t(i)]);
    // items[3] stays out of this loop: its put found the pool full and freed it, so the pointer
    // must not be returned again.
    for (int i = 0; i < capacity; ++i) pool_Put(pool, items[size_t(i)]);
    pool_Delete(pool);
}

static Viewport Root() {
    Viewport v{};
    v.kind = 1;
    v.width = 640;
    v.height = 480;
    v.rowPitch = 640;
    v.pixelSize = 2;
    v.scale = 1.0f;
    v.reserved1 = 1;
    v.parent = nullptr;
    return v;
}

TEST(Viewport, DeriveGivesHalfSizesAndCentre) {
    Viewport v = Root();
    v.x = 10;
    v.y = 20;
    EXPECT_EQ(viewport_Derive(&v), &v);
    EXPECT_FLOAT_EQ(v.halfWidth, 320);
    EXPECT_FLOAT_EQ(v.halfHeight, 240);
    EXPECT_FLOAT_EQ(v.centreX, 330);
    EXPECT_FLOAT_EQ(v.centreY, 260);
}

TEST(Viewport, OffsetAndSubCopyTheSourceAndMoveThePixelOffset) {
    Viewport root = Root();
    root.parent = &root;
    viewport_Derive(&root);

    // Left unset, so the checks on kind, pixelSize and reserved1 rest on the call copying them
    // from the root.
    Viewport moved;
    viewport_Offset(&moved, &root, 16, 4, 100, 50);
    EXPECT_FLOAT_EQ(moved.x, 16);
    EXPECT_FLOAT_EQ(moved.y, 4);
    // 16 plus half the new width of 100 gives 66; 4 plus half of 50 gives 29.
    EXPECT_FLOAT_EQ(moved.centreX, 66);
    EXPECT_FLOAT_EQ(moved.centreY, 29);
    EXPECT_EQ(moved.pixelOffset, 4 * 640 * 2 + 16 * 2);
    EXPECT_EQ(moved.kind, 1);
    EXPECT_EQ(moved.pixelSize, 2);
    EXPECT_EQ(moved.reserved1, 1);
    EXPECT_EQ(moved.parent, &root);

    Viewport quarter;
    viewport_Sub(&quarter, &root, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(quarter.x, 320);
    EXPECT_FLOAT_EQ(quarter.y, 240);
    EXPECT_FLOAT_EQ(quarter.width, 320);
    EXPECT_FLOAT_EQ(quarter.height, 240);
    EXPECT_FLOAT_EQ(quarter.centreX, 480);
    // 240 rows of 640 pixels at 2 bytes make 307200; 320 pixels more add 640, so 307840 in all.
    EXPECT_EQ(quarter.pixelOffset, 240 * 640 * 2 + 320 * 2);
}
