// Look-ups in a block chain (is this a block, of which tag, which block holds
// this address) against a full walk of the chain, through everything that
// makes and unmakes blocks: carving, splitting, freeing, merging, popping the
// downward end, compaction with and without pins, dropping the downward end,
// rebuilding from headers, and a heap image read at another base.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "kernel/block_chain.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

// ---- the walk: what every answer must agree with ----

struct Walked {
    uint64_t start;
    uint64_t next;
    uint32_t tag;
    bool down;
};

// Both chains in address order (every upward block lies below the bottom).
std::vector<Walked> Walk(const BlockChain& c) {
    std::vector<Walked> blocks;
    for (uint64_t b = 0; chain_Header(&c, b) != 0;) {
        uint64_t header = chain_Header(&c, b);
        blocks.push_back({b, header & ~uint64_t(3), uint32_t(header & 3), false});
        b = header & ~uint64_t(3);
    }
    if (c.twoEnded) {
        for (uint64_t b = c.bottom; chain_Header(&c, b) != 0;) {
            uint64_t header = chain_Header(&c, b);
            blocks.push_back({b, header & ~uint64_t(3), uint32_t(header & 3), true});
            b = header & ~uint64_t(3);
        }
    }
    return blocks;
}

// The walked block whose span (header, next] holds the offset, or null.
const Walked* Holding(const std::vector<Walked>& blocks, uint64_t offset) {
    auto after = std::lower_bound(blocks.begin(), blocks.end(), offset,
                                  [](const Walked& w, uint64_t o) { return w.start < o; });
    if (after == blocks.begin()) return nullptr;
    const Walked& w = *(after - 1);
    return offset <= w.next ? &w : nullptr;
}

int WalkFind(const BlockChain& c, const std::vector<Walked>& blocks, uintptr_t address,
             ChainWhere where) {
    uintptr_t base = reinterpret_cast<uintptr_t>(c.base);
    for (const Walked& w : blocks)
        if (base + w.start + kBlockHeader == address &&
            ((w.down ? CHAIN_DOWN : CHAIN_UP) & where))
            return int(w.tag);
    return -1;
}

// Addresses that matter around every block: its header, its payload start,
// bytes inside, its last byte and one past its end; the ends of both chains;
// and the region's own edges.
std::vector<uintptr_t> Probes(const BlockChain& c, const std::vector<Walked>& blocks) {
    uintptr_t base = reinterpret_cast<uintptr_t>(c.base);
    std::vector<uintptr_t> probes = {base - 8, base, base + c.size, base + c.size + 8};
    for (uint64_t edge : {c.top, c.bottom, c.downEnd})
        for (uint64_t d : {0u, 1u, 8u, 16u}) probes.push_back(base + edge + d);
    for (const Walked& w : blocks)
        for (uint64_t at : {w.start, w.start + 1, w.start + 7, w.start + 8, w.start + 9,
                            w.start + 16, w.next - 1, w.next, w.next + 8})
            probes.push_back(base + at);
    return probes;
}

// Every look-up, at every probe, answers as the walk does.
testing::AssertionResult AgreesWithWalk(const BlockChain& c) {
    std::vector<Walked> blocks = Walk(c);
    uintptr_t base = reinterpret_cast<uintptr_t>(c.base);
    for (uintptr_t address : Probes(c, blocks)) {
        const void* p = reinterpret_cast<const void*>(address);
        std::string where = "at offset " + std::to_string(int64_t(address - base));
        for (ChainWhere chains : {CHAIN_UP, CHAIN_DOWN, CHAIN_BOTH}) {
            int expected = WalkFind(c, blocks, address, chains);
            int found = chain_Find(&c, p, chains);
            if (found != expected)
                return testing::AssertionFailure() << "chain_Find " << where << " chains " << chains
                                                   << ": " << found << ", the walk " << expected;
        }
        uint64_t target = address - base;
        const Walked* holding = address > base ? Holding(blocks, target) : nullptr;
        void* blockOf = holding && !holding->down && target < holding->next
                            ? chain_Payload(&c, holding->start)
                            : nullptr;
        if (chain_BlockOf(&c, p) != blockOf)
            return testing::AssertionFailure() << "chain_BlockOf " << where;
        uint64_t used = holding && holding->tag != BLOCK_FREE ? holding->start : kNoBlock;
        if (chain_UsedBlockHolding(&c, p) != used)
            return testing::AssertionFailure() << "chain_UsedBlockHolding " << where;
    }
    return testing::AssertionSuccess();
}

// A two-ended chain over a test's own region.
struct OwnChain {
    explicit OwnChain(size_t bytes) : region(bytes / 8) {
        chain_Init(&c, region.data(), bytes, true);
    }
    ~OwnChain() {
        chain_Reset(&c);
        chain_Unpoison(&c, 0, c.size);  // the region goes back to the vector
    }
    std::vector<uint64_t> region;
    BlockChain c;
};

// A compaction that checks the look-ups each time a run has moved, as the
// kernel's relocation may ask them then, and stands the pinned offsets.
struct CompactWatch {
    BlockChain* chain;
    std::vector<uint64_t> pinned;
    int runs = 0;
    static bool Pinned(void* context, uint64_t offset) {
        const std::vector<uint64_t>& pins = static_cast<CompactWatch*>(context)->pinned;
        return std::find(pins.begin(), pins.end(), offset) != pins.end();
    }
    static void Moved(void* context, uintptr_t, uintptr_t, intptr_t) {
        CompactWatch* watch = static_cast<CompactWatch*>(context);
        ++watch->runs;
        EXPECT_TRUE(AgreesWithWalk(*watch->chain)) << "after run " << watch->runs;
    }
    void Compact() { chain_Compact(chain, Pinned, Moved, this); }
};

// ---- scripted sequences for the edges ----

struct Script {
    const char* name;
    void (*run)(BlockChain& c);
};

void* Up(BlockChain& c, uint64_t n) { return chain_Alloc(&c, n, BLOCK_PLAIN); }
void* Down(BlockChain& c, uint64_t n) { return chain_Alloc(&c, n, BLOCK_DOWN); }

const Script kScripts[] = {
    {"FirstBlockFreedThenSplitByBestFit",
     [](BlockChain& c) {
         void* a = Up(c, 40);
         Up(c, 8);
         chain_Free(&c, a);
         ASSERT_EQ(chain_BestFit(&c, 8, BLOCK_OBJECT), a);  // its remainder stays free
     }},
    {"SplitLeavesABareHeader",
     [](BlockChain& c) {
         void* a = Up(c, 16);
         Up(c, 8);
         chain_Free(&c, a);
         ASSERT_EQ(chain_BestFit(&c, 8, BLOCK_PLAIN), a);
     }},
    {"LastBlockFreedGivesItsRoomToTheTop",
     [](BlockChain& c) {
         Up(c, 24);
         void* b = Up(c, 0);
         chain_Free(&c, b);
     }},
    {"FreedBlockAbsorbsItsFreeFollower",
     [](BlockChain& c) {
         Up(c, 8);
         void* b = Up(c, 24);
         void* d = Up(c, 24);
         Up(c, 8);
         chain_Free(&c, d);
         chain_Free(&c, b);
     }},
    {"MergeJoinsNeighboursAndARunReachingTheTop",
     [](BlockChain& c) {
         void* blocks[6];
         for (void*& p : blocks) p = Up(c, 16);
         chain_Free(&c, blocks[1]);
         chain_Free(&c, blocks[2]);
         chain_Free(&c, blocks[5]);
         chain_Free(&c, blocks[4]);
         chain_Free(&c, blocks[3]);
         chain_Merge(&c);
     }},
    {"DownwardBlocksPopAndMerge",
     [](BlockChain& c) {
         void* blocks[6];
         for (void*& p : blocks) p = Down(c, 24);
         chain_Free(&c, blocks[2]);
         chain_Free(&c, blocks[3]);
         chain_Merge(&c);
         chain_Free(&c, blocks[5]);  // the bottom: it and the free run above pop
         chain_Free(&c, blocks[4]);
     }},
    {"CompactionSlidesRunsOverHoles",
     [](BlockChain& c) {
         void* blocks[8];
         for (int i = 0; i < 8; ++i) blocks[i] = Up(c, uint64_t(8 * i));
         Down(c, 40);
         for (int i : {1, 2, 4, 6}) chain_Free(&c, blocks[i]);
         CompactWatch watch{&c, {}};
         watch.Compact();
         EXPECT_GE(watch.runs, 2);
     }},
    {"CompactionAroundAPinnedBlock",
     [](BlockChain& c) {
         void* blocks[8];
         for (int i = 0; i < 8; ++i) blocks[i] = Up(c, 16);
         for (int i : {0, 2, 3, 6}) chain_Free(&c, blocks[i]);
         CompactWatch watch{&c, {chain_OffsetOf(&c, blocks[4])}};
         watch.Compact();
         EXPECT_EQ(chain_Find(&c, blocks[4], CHAIN_UP), int(BLOCK_PLAIN));
     }},
    {"CompactionWithFreeSpaceOnlyAtTheEnd",
     [](BlockChain& c) {
         Up(c, 8);
         void* b = Up(c, 8);
         void* d = Up(c, 8);
         chain_Free(&c, b);
         chain_Free(&c, d);
         CompactWatch watch{&c, {}};
         watch.Compact();
         EXPECT_EQ(watch.runs, 0);
     }},
    {"DroppingTheDownwardEnd",
     [](BlockChain& c) {
         Up(c, 8);
         void* d = Down(c, 8);
         Down(c, 64);
         chain_Free(&c, d);
         chain_DropDownward(&c);
     }},
    {"RebuiltFromHeadersWrittenOutside",
     [](BlockChain& c) {
         void* blocks[5];
         for (void*& p : blocks) p = Up(c, 32);
         Down(c, 16);
         chain_Free(&c, blocks[1]);
         // Two blocks written as one behind the index's back, as an image
         // read writes every header.
         uint64_t at = chain_OffsetOf(&c, blocks[2]);
         chain_SetHeader(&c, at, ((chain_Header(&c, at) & ~uint64_t(3)) + 40) | BLOCK_PLAIN);
         chain_Rebuild(&c);
     }},
};

class ChainLookupEdge : public testing::TestWithParam<Script> {};

TEST_P(ChainLookupEdge, AnswersAsTheWalkAfterTheSequence) {
    TempDataDir dir;
    OwnChain own(4096);
    GetParam().run(own.c);
    if (HasFatalFailure()) return;
    chain_Check(&own.c);
    EXPECT_TRUE(AgreesWithWalk(own.c));
}

INSTANTIATE_TEST_SUITE_P(Edges, ChainLookupEdge, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<Script>& info) {
                             return info.param.name;
                         });

// ---- a long random sequence ----

uint32_t Roll(std::mt19937& random, uint32_t below) { return uint32_t(random() % below); }

TEST(ChainLookup, AnswersAsTheWalkThroughARandomSequence) {
    TempDataDir dir;
    OwnChain own(32 * 1024);
    BlockChain& c = own.c;
    std::mt19937 random(4711);
    std::vector<void*> live;
    const uint32_t tags[] = {BLOCK_PLAIN, BLOCK_OBJECT, BLOCK_DOWN};
    int compactions = 0, runs = 0;
    for (int step = 0; step < 3000; ++step) {
        uint32_t action = Roll(random, 100);
        if (action < 50 || live.empty()) {
            uint64_t n = Roll(random, 8) == 0 ? Roll(random, 600) : Roll(random, 64);
            uint32_t tag = tags[Roll(random, 3)];
            void* p = Roll(random, 2) ? chain_Alloc(&c, n, tag) : chain_AllocReuse(&c, n, tag);
            if (p) live.push_back(p);
        } else if (action < 92) {
            size_t i = Roll(random, uint32_t(live.size()));
            chain_Free(&c, live[i]);
            live[i] = live.back();
            live.pop_back();
        } else if (action < 95) {
            chain_Merge(&c);
        } else if (action < 98) {
            // Up to three upward blocks stand; every look-up is checked
            // after each moved run too.
            CompactWatch watch{&c, {}};
            for (int k = Roll(random, 4); k > 0 && !live.empty(); --k) {
                void* p = live[Roll(random, uint32_t(live.size()))];
                if (chain_OffsetOf(&c, p) < c.top) watch.pinned.push_back(chain_OffsetOf(&c, p));
            }
            watch.Compact();
            ++compactions;
            runs += watch.runs;
        } else if (action < 99) {
            chain_DropDownward(&c);
        } else {
            chain_Rebuild(&c);
        }
        if (action >= 95 && action < 99) {  // blocks moved or went: found again
            live.clear();
            for (const Walked& w : Walk(c))
                if (w.tag != BLOCK_FREE) live.push_back(chain_Payload(&c, w.start));
        }
        chain_Check(&c);
        ASSERT_TRUE(AgreesWithWalk(c)) << "step " << step;
        if (HasFailure()) return;
    }
    EXPECT_GT(compactions, 50);  // the sequence really moved blocks
    EXPECT_GT(runs, 50);
}

// ---- pointers into and around blocks, by hand ----

TEST(ChainLookup, InteriorAndOnePastTheEndPointersAnswerAsBefore) {
    TempDataDir dir;
    OwnChain own(4096);
    BlockChain& c = own.c;
    char* a = static_cast<char*>(Up(c, 16));   // a block of 24 bytes
    char* e = static_cast<char*>(Up(c, 0));    // a bare header right after it
    char* d = static_cast<char*>(Down(c, 8));
    uint64_t atA = chain_OffsetOf(&c, a);
    struct Case {
        const char* name;
        const char* p;
        int find;           // chain_Find over both chains
        const char* block;  // chain_BlockOf
        uint64_t holder;    // chain_UsedBlockHolding
    };
    const Case cases[] = {
        {"payload start", a, int(BLOCK_PLAIN), a, atA},
        {"inside", a + 5, -1, a, atA},
        {"last byte", a + 15, -1, a, atA},
        // One past a payload is the next header: no block's payload, held by
        // no upward block's interior, but the end of a's span.
        {"one past the end", a + 16, -1, nullptr, atA},
        {"a bare header's payload is the top", e, int(BLOCK_PLAIN), nullptr, atA + 24},
        {"between the ends", e + 8, -1, nullptr, kNoBlock},
        {"downward payload", d, int(BLOCK_DOWN), nullptr, chain_OffsetOf(&c, d)},
        {"inside a downward block", d + 3, -1, nullptr, chain_OffsetOf(&c, d)},
        {"the downward end marker", reinterpret_cast<char*>(c.base) + c.downEnd, -1, nullptr,
         chain_OffsetOf(&c, d)},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(chain_Find(&c, t.p, CHAIN_BOTH), t.find);
        EXPECT_EQ(chain_BlockOf(&c, t.p), t.block);
        EXPECT_EQ(chain_UsedBlockHolding(&c, t.p), t.holder);
    }
    EXPECT_EQ(chain_Find(&c, d, CHAIN_UP), -1);
    EXPECT_EQ(chain_Find(&c, a, CHAIN_DOWN), -1);
}

TEST(ChainLookup, AWordInAPayloadThatLooksLikeAHeaderIsNoBlock) {
    TempDataDir dir;
    OwnChain own(4096);
    BlockChain& c = own.c;
    uint64_t* a = static_cast<uint64_t*>(Up(c, 32));
    Up(c, 8);
    a[0] = (chain_OffsetOf(&c, a) + 24) | BLOCK_PLAIN;  // a forged header inside a's payload
    EXPECT_EQ(chain_Find(&c, a + 1, CHAIN_UP), -1);
    EXPECT_FATAL(chain_CheckPointer(&c, a + 1), "Upward heap is corrupted");
    EXPECT_EQ(chain_CheckPointer(&c, a), uint32_t(BLOCK_PLAIN));
}

// ---- a heap image read at another base ----

TEST(ChainLookup, AnswersAsTheWalkAfterAnImageIsReadAtAnotherBase) {
    TempDataDir dir;
    CKernel from(64 * 1024, kKernelAnyBase);
    CKernel into(64 * 1024, kKernelAnyBase);
    ASSERT_NE(from.HeapStart(), into.HeapStart());
    std::vector<void*> blocks;
    for (int i = 0; i < 12; ++i) blocks.push_back(from.AllocUpNoCompact(uint32_t(8 * i)));
    for (int i : {0, 3, 4, 9}) from.Free(blocks[size_t(i)]);
    ASSERT_EQ(from.SaveHeap("image.hp"), 1);
    // The reading kernel's chain looks nothing like the image's, and its
    // downward end stays as it was.
    for (int i = 0; i < 30; ++i) into.AllocUpNoCompact(40);
    void* down = into.AllocDownNoCompact(24);
    into.AllocDownNoCompact(8);
    ASSERT_EQ(into.LoadHeap("image.hp"), 1);
    into.CheckHeap();
    EXPECT_TRUE(AgreesWithWalk(into.Chain()));
    EXPECT_EQ(into.IsDownward(down), 1);
    uint64_t first = chain_OffsetOf(&from.Chain(), blocks[1]);
    EXPECT_EQ(into.IsPlain(into.HeapStart() + first + kBlockHeader), 1);
}

}  // namespace
