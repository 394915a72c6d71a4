// What guards the heaps against their users: the sanitizer's view of free and
// vacated bytes, the heap check, and the free index that must choose the very
// block the best-fit walk chose.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "kernel/block_chain.h"
#include "kernel/kernel.h"
#include "kernel/tests/own_kernel.h"
#include "testsupport/test_env.h"

namespace {

// Each answers a byte the program must not read.
struct PoisonCase {
    const char* name;
    const char* (*bad)(CKernel& k);
};

const PoisonCase kPoisonCases[] = {
    {"FreedBlock",
     [](CKernel& k) -> const char* {
         char* p = static_cast<char*>(k.AllocUp(24));
         k.AllocUp(8);  // keeps the freed block a hole
         k.Free(p);
         return p + 4;
     }},
    {"FreedLastBlock",
     [](CKernel& k) -> const char* {
         char* p = static_cast<char*>(k.AllocUp(24));
         k.Free(p);  // back to the top: the room between the ends
         return p;
     }},
    {"OneBytePastAnOddPayload",
     [](CKernel& k) -> const char* { return static_cast<char*>(k.AllocUp(13)) + 13; }},
    {"OneBytePastAWholePayloadIsTheNextHeader",
     [](CKernel& k) -> const char* {
         char* p = static_cast<char*>(k.AllocUp(16));
         k.AllocUp(8);
         return p + 16;
     }},
    {"FreedDownwardBlock",
     [](CKernel& k) -> const char* {
         char* p = static_cast<char*>(k.AllocDown(40));
         k.Free(p);
         return p;
     }},
    {"OneBytePastADownwardPayload",
     [](CKernel& k) -> const char* { return static_cast<char*>(k.AllocDown(5)) + 5; }},
    {"PlaceLeftByACompaction",
     [](CKernel& k) -> const char* {
         void* hole = k.AllocUp(64);
         char* mover = static_cast<char*>(k.AllocUp(32));
         k.Free(hole);
         k.Compact();  // mover slides down by more than its own size
         return mover;
     }},
    {"SlackOfAReusedHole",
     [](CKernel& k) -> const char* {
         void* hole = k.AllocUp(64);
         k.AllocUp(8);
         k.Free(hole);
         char* p = static_cast<char*>(k.AllocUpNoCompact(40));  // split at the front
         return p + 40;
     }},
};

class KernelHeapPoisonDeath : public testing::TestWithParam<PoisonCase> {};

TEST_P(KernelHeapPoisonDeath, ReadingIsReported) {
    if (!GLEN_ASAN) GTEST_SKIP() << "needs the sanitizer build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDataDir dir;
    OwnKernel own;
    const char* bad = GetParam().bad(own.kernel);
    EXPECT_DEATH(
        {
            volatile char c = *bad;
            (void)c;
        },
        "use-after-poison");
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelHeapPoisonDeath, testing::ValuesIn(kPoisonCases),
                         [](const testing::TestParamInfo<PoisonCase>& param) {
                             return param.param.name;
                         });

TEST(KernelHeapPoison, PayloadsStayUsableAcrossCompactionAndAnImage) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    void* hole = k.AllocUp(64);
    char* text = static_cast<char*>(k.AllocUp(13));
    strcpy(text, "glen morven!");
    static char* kept;
    kept = text;
    k.RegisterBss(&kept, k.State());
    k.Free(hole);
    k.Compact();
    EXPECT_STREQ(kept, "glen morven!");
    kept[12] = 'x';  // the last byte asked for is still the program's
    ASSERT_EQ(k.SaveHeap("Guard.hp"), 1);
    k.Reset();
    ASSERT_EQ(k.LoadHeap("Guard.hp"), 1);
    EXPECT_EQ(memcmp(kept, "glen morven!x", 13), 0);
    k.CheckHeap();
}

// ---- the heap check ----

TEST(KernelHeapCheck, PassesOnAWorkedHeapAndNamesACorruptOne) {
    TempDataDir dir;
    OwnKernel own;
    CKernel& k = own.kernel;
    static void* registered;
    k.RegisterBss(&registered, k.State());
    char* z = static_cast<char*>(k.AllocUp(8));
    char* a = static_cast<char*>(k.AllocUp(40));
    char* b = static_cast<char*>(k.AllocUp(8));
    char* c = static_cast<char*>(k.AllocUp(100));
    k.AllocUp(0);
    void* d = k.AllocDown(24);
    k.AllocDown(8);
    // The holes come last: in the stress build a later allocation would
    // compact them away and move the blocks this test holds.
    k.Free(d);
    k.Free(a);
    registered = c + 50;
    k.CheckHeap();

    struct Corruption {
        const char* name;
        uint64_t offset;
        uint64_t header;
        const char* message;
    };
    uint64_t atB = Offset(k, b) - kBlockHeader;
    uint64_t atD = Offset(k, d) - kBlockHeader;
    const Corruption corruptions[] = {
        {"used block marked free", atB, chain_Header(&k.Chain(), atB) & ~uint64_t(3),
         "free index is wrong"},
        {"free block marked used", Offset(k, a) - kBlockHeader,
         chain_Header(&k.Chain(), Offset(k, a) - kBlockHeader) | BLOCK_PLAIN,
         "used total is wrong"},
        {"used block swallowing its free follower", Offset(k, z) - kBlockHeader,
         atB | BLOCK_PLAIN, "used total is wrong"},
        // Sizes and tags still add up: only the index knows c's block.
        {"used block swallowing its used follower", atB,
         (chain_Header(&k.Chain(), Offset(k, c) - kBlockHeader) & ~uint64_t(3)) | BLOCK_PLAIN,
         "block index is wrong"},
        {"next past the top", atB, (k.Chain().top + 64) | BLOCK_PLAIN, "Upward heap is corrupt"},
        {"next off the granule", atB, (chain_Header(&k.Chain(), atB) + 4), "Upward heap is corrupt"},
        {"plain tag in the downward chain", atD,
         (chain_Header(&k.Chain(), atD) & ~uint64_t(3)) | BLOCK_PLAIN, "Downward heap is corrupt"},
    };
    for (const Corruption& t : corruptions) {
        SCOPED_TRACE(t.name);
        uint64_t saved = chain_Header(&k.Chain(), t.offset);
        chain_SetHeader(&k.Chain(), t.offset, t.header);
        EXPECT_FATAL(k.CheckHeap(), t.message);
        chain_SetHeader(&k.Chain(), t.offset, saved);
        k.CheckHeap();
    }

    int outside = 0;
    const void* badValues[] = {&outside, a, k.HeapStart() + k.Chain().top + 16};
    for (const void* bad : badValues) {
        registered = const_cast<void*>(bad);
        EXPECT_FATAL(k.CheckHeap(), "registered variable");
    }
    registered = nullptr;
    k.CheckHeap();
}

// ---- the free index against the walk it replaces ----

// The best fit as the walk found it: an exact fit at once, else the smallest
// larger block, the first met among equals.
uint64_t WalkBestFit(const BlockChain& c, uint64_t s, bool down) {
    uint64_t best = kNoBlock, bestSize = 0;
    for (uint64_t b = down ? c.bottom : 0; chain_Header(&c, b) != 0;) {
        uint64_t header = chain_Header(&c, b);
        uint64_t next = header & ~uint64_t(3);
        if ((header & 3) == BLOCK_FREE) {
            uint64_t length = next - b;
            if (length == s) return b;
            if (length > s && (best == kNoBlock || length < bestSize)) {
                best = b;
                bestSize = length;
            }
        }
        b = next;
    }
    return best;
}

uint32_t RollBelow(std::mt19937& random, uint32_t below) { return uint32_t(random() % below); }

TEST(ChainIndex, ChoosesTheBlockTheWalkChoseOverARandomSequence) {
    TempDataDir dir;
    std::vector<uint64_t> region(64 * 1024 / 8);
    BlockChain c;
    chain_Init(&c, region.data(), region.size() * 8, true);
    std::mt19937 random(1729);
    std::vector<void*> live;
    const uint32_t tags[] = {BLOCK_PLAIN, BLOCK_OBJECT, BLOCK_DOWN};
    int reused = 0;
    for (int step = 0; step < 6000; ++step) {
        uint32_t action = RollBelow(random, 100);
        if (action < 45 || live.empty()) {
            // Mostly small blocks, some larger, and some either side of
            // the largest size the index keeps in bins (1024 bytes a block).
            uint32_t band = RollBelow(random, 16);
            uint64_t n = band < 3 ? 900 + RollBelow(random, 300) : band < 7 ? RollBelow(random, 400) : RollBelow(random, 48);
            uint32_t tag = tags[RollBelow(random, 3)];
            bool down = tag == BLOCK_DOWN;
            uint64_t expected = WalkBestFit(c, chain_BlockSize(n), down);
            void* p = chain_BestFit(&c, n, tag);
            if (expected == kNoBlock) {
                ASSERT_EQ(p, nullptr) << step;
                chain_Merge(&c);
                expected = WalkBestFit(c, chain_BlockSize(n), down);
                p = chain_BestFit(&c, n, tag);
                if (expected == kNoBlock) {
                    ASSERT_EQ(p, nullptr) << step;
                }
            }
            if (p) {
                ASSERT_EQ(chain_OffsetOf(&c, p), expected) << step;
                ++reused;
            } else {
                p = chain_Carve(&c, n, tag);
            }
            if (p) live.push_back(p);
        } else if (action < 95) {
            size_t i = RollBelow(random, uint32_t(live.size()));
            chain_Free(&c, live[i]);
            live[i] = live.back();
            live.pop_back();
        } else if (action < 98) {
            chain_Merge(&c);
        } else {
            // Downward blocks and what points at them stay put; the rest is
            // found again by offset after the slide.
            chain_Compact(&c, nullptr, nullptr, nullptr);
            live.clear();
            for (uint64_t b = 0; chain_Header(&c, b) != 0; b = chain_Header(&c, b) & ~uint64_t(3))
                if ((chain_Header(&c, b) & 3) != BLOCK_FREE) live.push_back(chain_Payload(&c, b));
            for (uint64_t b = c.bottom; chain_Header(&c, b) != 0;
                 b = chain_Header(&c, b) & ~uint64_t(3))
                if ((chain_Header(&c, b) & 3) != BLOCK_FREE) live.push_back(chain_Payload(&c, b));
        }
        chain_Check(&c);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(reused, 500);  // the sequence really exercised the reuse
    chain_Reset(&c);
    chain_Unpoison(&c, 0, c.size);
}

}  // namespace
