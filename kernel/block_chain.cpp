// block_chain.cpp -- tagged block chains: carving, best fit, free, merge and
// compaction over one region.
#include "kernel/block_chain.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <vector>

#include "kernel/trace.h"

#if GLEN_ASAN
#include <sanitizer/asan_interface.h>
#endif

static inline uint64_t NextOf(uint64_t header) { return header & ~uint64_t(3); }
static inline uint32_t TagOf(uint64_t header) { return uint32_t(header & 3); }

// Every walk checks its step, so a corrupt header ends the program instead of
// looping for ever or reading outside the region.
static inline uint64_t StepUp(const BlockChain* c, uint64_t offset) {
    uint64_t next = NextOf(chain_Header(c, offset));
    if (next <= offset || next > c->top) trace_Error("Upward heap is corrupt");
    return next;
}

static inline uint64_t StepDown(const BlockChain* c, uint64_t offset) {
    uint64_t next = NextOf(chain_Header(c, offset));
    if (next <= offset || next > c->downEnd) trace_Error("Downward heap is corrupt");
    return next;
}

// ---- poisoning ----

void chain_Poison(const BlockChain* c, uint64_t offset, uint64_t bytes) {
#if GLEN_ASAN
    if (bytes) ASAN_POISON_MEMORY_REGION(c->base + offset, bytes);
#else
    (void)c, (void)offset, (void)bytes;
#endif
}

void chain_Unpoison(const BlockChain* c, uint64_t offset, uint64_t bytes) {
#if GLEN_ASAN
    if (bytes) ASAN_UNPOISON_MEMORY_REGION(c->base + offset, bytes);
#else
    (void)c, (void)offset, (void)bytes;
#endif
}

// Word by word through a volatile pointer: the compiler may not turn it into
// a (checked) call of memcpy.  Offsets and lengths are multiples of 8.
GLEN_NO_ASAN void chain_CopyOut(const BlockChain* c, uint64_t offset, void* to, uint64_t bytes) {
#if GLEN_ASAN
    const volatile uint64_t* from = reinterpret_cast<const volatile uint64_t*>(c->base + offset);
    uint8_t* out = static_cast<uint8_t*>(to);
    for (uint64_t i = 0; i < bytes / 8; ++i) {
        uint64_t word = from[i];
        memcpy(out + 8 * i, &word, 8);
    }
#else
    memcpy(to, c->base + offset, bytes);
#endif
}

const uint8_t* chain_ReadOut(const BlockChain* c, uint64_t offset, uint8_t* scratch, uint64_t bytes) {
#if GLEN_ASAN
    chain_CopyOut(c, offset, scratch, bytes);
    return scratch;
#else
    (void)scratch, (void)bytes;
    return c->base + offset;
#endif
}

#if GLEN_ASAN
// How many bytes from the offset are addressable (a moved payload takes its
// own length with it).
static uint64_t Addressable(const BlockChain* c, uint64_t offset, uint64_t bytes) {
    if (!bytes) return 0;
    void* poisoned = __asan_region_is_poisoned(c->base + offset, bytes);
    return poisoned ? uint64_t(static_cast<uint8_t*>(poisoned) - (c->base + offset)) : bytes;
}
#endif

// ---- the free index ----

// Nodes of the index come from a free list in chunks: the index changes on
// every allocation and free, where a general allocator costs as much as the
// search itself.
struct NodePool {
    struct Link {
        Link* next;
    };
    size_t nodeSize = 0;
    Link* free = nullptr;
    std::vector<std::unique_ptr<uint8_t[]>> chunks;
    void* Take(size_t bytes) {
        if (!free) {
            nodeSize = (bytes + 15) & ~size_t(15);
            constexpr size_t kPerChunk = 256;
            chunks.emplace_back(new uint8_t[nodeSize * kPerChunk]);
            for (size_t i = kPerChunk; i-- > 0;)
                free = new (chunks.back().get() + i * nodeSize) Link{free};
        }
        Link* node = free;
        free = node->next;
        return node;
    }
    void Give(void* p) { free = new (p) Link{free}; }
};

template <class T>
struct NodeAllocator {
    using value_type = T;
    NodePool* pool;
    explicit NodeAllocator(NodePool* p) : pool(p) {}
    template <class U>
    NodeAllocator(const NodeAllocator<U>& other) : pool(other.pool) {}
    T* allocate(size_t n) {
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(pool->Take(sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) ::operator delete(p);
        else pool->Give(p);
    }
    template <class U>
    bool operator==(const NodeAllocator<U>& other) const { return pool == other.pool; }
};

using FreeKeys = std::set<uint64_t, std::less<uint64_t>, NodeAllocator<uint64_t>>;

// The free blocks of one end.  Sizes up to kBinLimit have a bin each, exact
// by size, with a bitmap of the bins that hold a block, so the smallest size
// not below a request is a bit scan.  A bin knows its lowest block, so taking
// it is a look-up; the next lowest is found then.  The chain's map of indexed
// block starts (one bit per granule, 64 granules a region) serves that
// search: a bin keeps a bit per region that holds a block of its size and a
// bit per word of those, and the headers of the free blocks starting in a
// region tell which one has the size.  Larger blocks are few and sit in one
// ordered set keyed by (size, offset).
//
// The bins are exact: a block leaves its bin when it leaves the index, and a
// region's bit goes when the last block of the size starting there goes.  So
// every indexed block's header must stay as it was while it is indexed.
constexpr uint64_t kBinLimit = 1024;
constexpr size_t kBins = kBinLimit / kBlockGranule + 1;  // bin i holds blocks of 8 i bytes
constexpr size_t kBinWords = (kBins + 63) / 64;
constexpr uint64_t kNoGranule = ~uint64_t(0);

struct FreeBin {
    std::vector<uint64_t> regions;  // bit r: region r holds a block of the size; made on first use
    std::vector<uint64_t> summary;  // bit w: regions[w] is not zero
    uint64_t lowest = kNoGranule;   // the granule of the bin's lowest block
    uint32_t live = 0;              // blocks in the bin
};

struct FreeEnd {
    FreeBin bins[kBins];
    uint64_t nonEmpty[kBinWords] = {};
    FreeKeys large;
    explicit FreeEnd(NodePool* pool) : large(NodeAllocator<uint64_t>(pool)) {}
};

// Every block start of both ends, used or free: one bit per granule, and
// above it levels of one bit per word of the level below that is not zero,
// up to a single word.  Whether an address is a block and which block holds
// an address are then a bit test and a few word scans, never a walk.  It
// changes only where a block is born or absorbed (carve, split, free, merge,
// pop, compaction, drop, rebuild); the end markers are not blocks.
class BlockStarts {
public:
    // Level 0 (the granules) comes first in the one array, so the common
    // step, a word of it, is one index away.  The array comes zeroed from
    // calloc: a large one is fresh pages, touched only where blocks start.
    void Size(uint64_t granules) {
        mLevels = 0;
        size_t words = 0;
        do {
            granules = (granules + 63) >> 6;
            mFirst[mLevels++] = words;
            words += size_t(granules);
        } while (granules > 1);
        mFirst[mLevels] = words;
        mWords.reset(static_cast<uint64_t*>(calloc(words, sizeof(uint64_t))));
        if (!mWords) trace_Error("Cannot allocate memory");
    }
    // Only the words the level above marks hold a bit: the granule level is
    // cleared word by word through it, the small levels above whole.
    void Wipe() {
        uint64_t* words = mWords.get();
        if (mLevels == 1) {
            words[0] = 0;
            return;
        }
        for (size_t w = mFirst[1]; w < mFirst[2]; ++w)
            for (uint64_t marks = words[w]; marks; marks &= marks - 1)
                words[(w - mFirst[1]) * 64 + uint64_t(__builtin_ctzll(marks))] = 0;
        std::fill(words + mFirst[1], words + mFirst[mLevels], 0);
    }
    bool Test(uint64_t granule) const { return (mWords[granule >> 6] >> (granule & 63)) & 1; }
    // A level above changes only when a word below turns empty or stops
    // being so, once in 64 changes at most.
    void Set(uint64_t granule) {
        uint64_t* words = mWords.get();
        uint64_t& first = words[granule >> 6];
        bool had = first != 0;
        first |= uint64_t(1) << (granule & 63);
        for (size_t l = 1; !had && l < mLevels; ++l) {
            granule >>= 6;
            uint64_t& word = words[mFirst[l] + (granule >> 6)];
            had = word != 0;
            word |= uint64_t(1) << (granule & 63);
        }
    }
    void Clear(uint64_t granule) {
        uint64_t* words = mWords.get();
        uint64_t& first = words[granule >> 6];
        first &= ~(uint64_t(1) << (granule & 63));
        bool empty = first == 0;
        for (size_t l = 1; empty && l < mLevels; ++l) {
            granule >>= 6;
            uint64_t& word = words[mFirst[l] + (granule >> 6)];
            word &= ~(uint64_t(1) << (granule & 63));
            empty = word == 0;
        }
    }
    // Clears the granules [first, last): the bottom level by masks, then
    // each level above for the words below that changed.
    void ClearRange(uint64_t first, uint64_t last) {
        if (first >= last) return;
        uint64_t* words = mWords.get();
        for (uint64_t g = first; g < last;) {
            uint64_t bit = g & 63;
            uint64_t count = std::min<uint64_t>(64 - bit, last - g);
            uint64_t mask = count == 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1) << bit;
            words[g >> 6] &= ~mask;
            g += count;
        }
        uint64_t low = first >> 6, high = (last - 1) >> 6;  // words changed, inclusive
        for (size_t l = 1; l < mLevels; ++l) {
            const uint64_t* below = words + mFirst[l - 1];
            uint64_t* level = words + mFirst[l];
            for (uint64_t w = low; w <= high; ++w) {
                uint64_t bit = uint64_t(1) << (w & 63);
                if (below[w]) level[w >> 6] |= bit;
                else level[w >> 6] &= ~bit;
            }
            low >>= 6;
            high >>= 6;
        }
    }
    // The highest start at or below the granule; kNoGranule when none.
    uint64_t AtOrBelow(uint64_t granule) const {
        const uint64_t* words = mWords.get();
        size_t l = 0;
        for (;; ++l) {
            if (l == mLevels) return kNoGranule;
            uint64_t bit = granule & 63;
            uint64_t word = words[mFirst[l] + (granule >> 6)] & ((uint64_t(2) << bit) - 1);
            if (word) {
                granule = (granule & ~uint64_t(63)) | HighestBit(word);
                break;
            }
            if ((granule >> 6) == 0) return kNoGranule;
            granule = (granule >> 6) - 1;  // the words before this one, a level up
        }
        while (l-- > 0) granule = granule << 6 | HighestBit(words[mFirst[l] + granule]);
        return granule;
    }
    uint64_t Count() const {
        uint64_t n = 0;
        for (size_t w = 0; w < mFirst[1]; ++w) n += uint64_t(__builtin_popcountll(mWords[w]));
        return n;
    }
    // Each level above marks exactly the words below that are not zero.
    bool LevelsAgree() const {
        for (size_t l = 1; l < mLevels; ++l) {
            size_t belowWords = mFirst[l] - mFirst[l - 1];
            for (size_t w = 0; w < (mFirst[l + 1] - mFirst[l]) * 64; ++w) {
                bool marked = (mWords[mFirst[l] + (w >> 6)] >> (w & 63)) & 1;
                if (marked != (w < belowWords && mWords[mFirst[l - 1] + w] != 0)) return false;
            }
        }
        return true;
    }

private:
    static uint64_t HighestBit(uint64_t word) { return uint64_t(63 - __builtin_clzll(word)); }
    // Granules below 2^32 (the region is below 32 GB): six levels at most.
    static constexpr size_t kMaxLevels = 6;
    struct FreeWords {
        void operator()(uint64_t* words) const { free(words); }
    };
    std::unique_ptr<uint64_t[], FreeWords> mWords;
    size_t mFirst[kMaxLevels + 1] = {};  // where each level starts in mWords; then the end
    size_t mLevels = 0;
};

struct ChainIndex {
    NodePool pool;  // declared first: the sets give their nodes back to it
    FreeEnd up{&pool};
    FreeEnd down{&pool};
    // One bit per granule: an indexed free block starts there.  The two ends
    // never share a granule: upward blocks lie below the bottom, downward
    // ones at or above it.
    std::vector<uint64_t> starts;
    size_t regionWords = 0;  // a bin's words of region bits
    BlockStarts blocks;      // every block start, used or free, of both ends
};

void ChainIndexDeleter::operator()(ChainIndex* index) const { delete index; }

static inline uint64_t KeyOf(uint64_t offset, uint64_t size) { return (size >> 3) << 32 | offset >> 3; }
static inline uint64_t OffsetOfKey(uint64_t key) { return (key & 0xFFFFFFFFu) << 3; }
static inline uint64_t SizeOfKey(uint64_t key) { return (key >> 32) << 3; }

static inline void BlockBorn(BlockChain* c, uint64_t offset) { c->index->blocks.Set(offset >> 3); }
static inline void BlockGone(BlockChain* c, uint64_t offset) { c->index->blocks.Clear(offset >> 3); }

static inline FreeEnd& EndOf(const BlockChain* c, bool down) {
    return down ? c->index->down : c->index->up;
}

static inline bool Starts(const ChainIndex& x, uint64_t granule) {
    return (x.starts[granule >> 6] >> (granule & 63)) & 1;
}
static inline void SetStart(ChainIndex& x, uint64_t granule) {
    x.starts[granule >> 6] |= uint64_t(1) << (granule & 63);
}
static inline void ClearStart(ChainIndex& x, uint64_t granule) {
    x.starts[granule >> 6] &= ~(uint64_t(1) << (granule & 63));
}
static inline bool BitOf(const std::vector<uint64_t>& bits, size_t i) {
    return (bits[i >> 6] >> (i & 63)) & 1;
}
static inline unsigned LowestBit(uint64_t bits) { return unsigned(__builtin_ctzll(bits)); }

// The bits of one region that belong to one end's index.
static inline uint64_t EndMask(const BlockChain* c, bool down, uint64_t region) {
    uint64_t split = c->bottom >> 3;  // the first downward granule
    uint64_t first = region << 6;
    if (split <= first) return down ? ~uint64_t(0) : 0;
    if (split >= first + 64) return down ? 0 : ~uint64_t(0);
    uint64_t below = (uint64_t(1) << (split - first)) - 1;
    return down ? ~below : below;
}
static inline uint64_t EndStarts(const BlockChain* c, bool down, uint64_t region) {
    return c->index->starts[region] & EndMask(c, down, region);
}

// The lowest of the region's starts among bits whose block has the size; 64
// when none has.
static inline unsigned FirstOfSize(const BlockChain* c, uint64_t region, uint64_t bits,
                                   uint64_t size) {
    for (; bits; bits &= bits - 1) {
        unsigned bit = LowestBit(bits);
        uint64_t offset = (region << 6 | bit) << 3;
        if (NextOf(chain_Header(c, offset)) - offset == size) return bit;
    }
    return 64;
}

static inline void BinMark(FreeBin& bin, uint64_t region) {
    size_t word = size_t(region >> 6);
    if (!bin.regions[word]) bin.summary[word >> 6] |= uint64_t(1) << (word & 63);
    bin.regions[word] |= uint64_t(1) << (region & 63);
}

static inline void BinUnmark(FreeBin& bin, uint64_t region) {
    size_t word = size_t(region >> 6);
    bin.regions[word] &= ~(uint64_t(1) << (region & 63));
    if (!bin.regions[word]) bin.summary[word >> 6] &= ~(uint64_t(1) << (word & 63));
}

// The lowest marked region above the given one; kNoGranule when none.
static uint64_t MarkedAbove(const FreeBin& bin, uint64_t region) {
    size_t word = size_t(region >> 6);
    uint64_t bits = (region & 63) == 63 ? 0 : bin.regions[word] & (~uint64_t(1) << (region & 63));
    if (bits) return uint64_t(word) * 64 + LowestBit(bits);
    size_t top = word >> 6;
    uint64_t words = (word & 63) == 63 ? 0 : bin.summary[top] & (~uint64_t(1) << (word & 63));
    while (!words) {
        if (++top >= bin.summary.size()) return kNoGranule;
        words = bin.summary[top];
    }
    word = top * 64 + LowestBit(words);
    return uint64_t(word) * 64 + LowestBit(bin.regions[word]);
}

[[noreturn]] static void IndexCorrupt(bool down) {
    // A region marked for a size where no block of the size starts: a header
    // was overwritten behind the index's back.
    trace_Error(down ? "Downward heap is corrupt" : "Upward heap is corrupt");
    abort();
}

// The bin's lowest block left (its start already cleared): the next lowest
// is the first of the size above it, in its own region or a later one.
static void BinFindLowest(const BlockChain* c, bool down, FreeBin& bin, uint64_t size) {
    uint64_t region = bin.lowest >> 6;
    uint64_t above = (bin.lowest & 63) == 63 ? 0 : ~uint64_t(1) << (bin.lowest & 63);
    unsigned bit = FirstOfSize(c, region, EndStarts(c, down, region) & above, size);
    if (bit == 64) {
        BinUnmark(bin, region);
        region = MarkedAbove(bin, region);
        if (region == kNoGranule) IndexCorrupt(down);
        bit = FirstOfSize(c, region, EndStarts(c, down, region), size);
        if (bit == 64) IndexCorrupt(down);
    }
    bin.lowest = region << 6 | bit;
}

static void LargeAdd(BlockChain* c, bool down, uint64_t offset, uint64_t size) {
    EndOf(c, down).large.insert(KeyOf(offset, size));
}

// Inlined: it runs on every free, beside work as small as itself.
[[gnu::always_inline]] static inline void IndexAdd(BlockChain* c, bool down, uint64_t offset,
                                                   uint64_t size) {
    uint64_t granule = offset >> 3;
    SetStart(*c->index, granule);
    if (size > kBinLimit) return LargeAdd(c, down, offset, size);
    FreeEnd& end = EndOf(c, down);
    size_t i = size_t(size >> 3);
    FreeBin& bin = end.bins[i];
    if (bin.regions.empty()) {
        bin.regions.assign(c->index->regionWords, 0);
        bin.summary.assign((c->index->regionWords + 63) >> 6, 0);
    }
    BinMark(bin, granule >> 6);
    if (granule < bin.lowest) bin.lowest = granule;
    if (bin.live++ == 0) end.nonEmpty[i >> 6] |= uint64_t(1) << (i & 63);
}

// Takes a block out of its bin, its start already cleared.
static inline void BinRemove(BlockChain* c, bool down, size_t i, uint64_t granule) {
    FreeEnd& end = EndOf(c, down);
    FreeBin& bin = end.bins[i];
    uint64_t size = uint64_t(i) << 3;
    if (--bin.live == 0) {
        BinUnmark(bin, granule >> 6);
        bin.lowest = kNoGranule;
        end.nonEmpty[i >> 6] &= ~(uint64_t(1) << (i & 63));
    } else if (granule == bin.lowest) {
        BinFindLowest(c, down, bin, size);
    } else if (FirstOfSize(c, granule >> 6, EndStarts(c, down, granule >> 6), size) == 64) {
        BinUnmark(bin, granule >> 6);
    }
}

static void IndexRemove(BlockChain* c, bool down, uint64_t offset, uint64_t size) {
    ClearStart(*c->index, offset >> 3);
    if (size > kBinLimit) EndOf(c, down).large.erase(KeyOf(offset, size));
    else BinRemove(c, down, size_t(size >> 3), offset >> 3);
}

static uint64_t LargeTake(BlockChain* c, bool down, uint64_t s, uint64_t* size) {
    FreeEnd& end = EndOf(c, down);
    auto it = end.large.lower_bound(KeyOf(0, s));
    if (it == end.large.end()) return kNoBlock;
    uint64_t offset = OffsetOfKey(*it);
    *size = SizeOfKey(*it);
    end.large.erase(it);
    ClearStart(*c->index, offset >> 3);
    return offset;
}

// The smallest (size, offset) not below (s, 0) of one end, taken out of the
// index: the block's offset, and its size in *size; kNoBlock when none.
static inline uint64_t IndexTake(BlockChain* c, bool down, uint64_t s, uint64_t* size) {
    if (s > kBinLimit) return LargeTake(c, down, s, size);
    FreeEnd& end = EndOf(c, down);
    size_t i = size_t(s >> 3);
    size_t word = i >> 6;
    uint64_t bits = end.nonEmpty[word] & (~uint64_t(0) << (i & 63));
    while (!bits && ++word < kBinWords) bits = end.nonEmpty[word];
    if (!bits) return LargeTake(c, down, s, size);
    i = word * 64 + LowestBit(bits);
    uint64_t granule = end.bins[i].lowest;
    ClearStart(*c->index, granule);
    BinRemove(c, down, i, granule);
    *size = uint64_t(i) << 3;
    return granule << 3;
}

// Empties one end's index without reading a header (a compaction has just
// rewritten them): the starts of the end in every region a bin marks, and
// those of its large blocks, are cleared.
static void IndexClear(BlockChain* c, bool down) {
    FreeEnd& end = EndOf(c, down);
    ChainIndex& x = *c->index;
    for (FreeBin& bin : end.bins) {
        for (size_t w = 0; w < bin.summary.size(); ++w) {
            for (uint64_t sw = bin.summary[w]; sw; sw &= sw - 1) {
                size_t regionWord = w * 64 + size_t(__builtin_ctzll(sw));
                for (uint64_t rw = bin.regions[regionWord]; rw; rw &= rw - 1) {
                    uint64_t region = uint64_t(regionWord) * 64 + uint64_t(__builtin_ctzll(rw));
                    x.starts[region] &= ~EndMask(c, down, region);
                }
                bin.regions[regionWord] = 0;
            }
            bin.summary[w] = 0;
        }
        bin.lowest = kNoGranule;
        bin.live = 0;
    }
    for (uint64_t key : end.large) ClearStart(x, OffsetOfKey(key) >> 3);
    end.large.clear();
    for (uint64_t& word : end.nonEmpty) word = 0;
}

// Empties both ends' indexes whatever the ends were (headers and ends were
// written from outside).
static void IndexWipe(BlockChain* c) {
    for (FreeEnd* end : {&c->index->up, &c->index->down}) {
        for (FreeBin& bin : end->bins) {
            std::fill(bin.regions.begin(), bin.regions.end(), 0);
            std::fill(bin.summary.begin(), bin.summary.end(), 0);
            bin.lowest = kNoGranule;
            bin.live = 0;
        }
        end->large.clear();
        for (uint64_t& word : end->nonEmpty) word = 0;
    }
    std::fill(c->index->starts.begin(), c->index->starts.end(), 0);
    c->index->blocks.Wipe();
}

static void RebuildUp(BlockChain* c) {
    IndexClear(c, false);
    for (uint64_t b = 0; chain_Header(c, b) != 0;) {
        uint64_t next = StepUp(c, b);
        if (TagOf(chain_Header(c, b)) == BLOCK_FREE) IndexAdd(c, false, b, next - b);
        b = next;
    }
}

static void RebuildDown(BlockChain* c) {
    IndexClear(c, true);
    if (!c->twoEnded) return;
    for (uint64_t b = c->bottom; chain_Header(c, b) != 0;) {
        uint64_t next = StepDown(c, b);
        if (TagOf(chain_Header(c, b)) == BLOCK_FREE) IndexAdd(c, true, b, next - b);
        b = next;
    }
}

// The index's side of the heap check: every free block of one end, met by
// the walk, is indexed under its size, and the index holds nothing else.
struct IndexTally {
    uint32_t perBin[kBins] = {};
    uint64_t lowest[kBins];
    uint64_t large = 0;
    IndexTally() { std::fill(std::begin(lowest), std::end(lowest), kNoGranule); }
};

static void CheckIndexed(const BlockChain* c, bool down, uint64_t offset, uint64_t size,
                         IndexTally& tally) {
    const FreeEnd& end = EndOf(c, down);
    bool indexed = Starts(*c->index, offset >> 3);
    if (size > kBinLimit) {
        indexed = indexed && end.large.count(KeyOf(offset, size));
        ++tally.large;
    } else {
        const FreeBin& bin = end.bins[size >> 3];
        indexed = indexed && !bin.regions.empty() && BitOf(bin.regions, size_t(offset >> 9)) &&
                  BitOf(bin.summary, size_t(offset >> 15));
        ++tally.perBin[size >> 3];
        tally.lowest[size >> 3] = std::min(tally.lowest[size >> 3], offset >> 3);
    }
    if (!indexed) trace_Error("Heap check: free index is wrong");
}

static void CheckTally(const BlockChain* c, bool down, const IndexTally& tally) {
    const FreeEnd& end = EndOf(c, down);
    if (end.large.size() != tally.large) trace_Error("Heap check: free index is wrong");
    for (size_t i = 0; i < kBins; ++i) {
        const FreeBin& bin = end.bins[i];
        bool marked = (end.nonEmpty[i >> 6] >> (i & 63)) & 1;
        if (bin.live != tally.perBin[i] || marked != (bin.live != 0) ||
            bin.lowest != tally.lowest[i])
            trace_Error("Heap check: free index is wrong");
        // Every marked region holds a block of the size, and the summary
        // marks exactly the words with a region.
        for (size_t w = 0; w < bin.regions.size(); ++w) {
            if (BitOf(bin.summary, w) != (bin.regions[w] != 0))
                trace_Error("Heap check: free index is wrong");
            for (uint64_t rw = bin.regions[w]; rw; rw &= rw - 1) {
                uint64_t region = uint64_t(w) * 64 + uint64_t(__builtin_ctzll(rw));
                if (FirstOfSize(c, region, EndStarts(c, down, region), uint64_t(i) << 3) == 64)
                    trace_Error("Heap check: free index is wrong");
            }
        }
    }
}

// The map of starts holds the free blocks the walk met and no other bit.
static void CheckStarts(const BlockChain* c, const IndexTally& up, const IndexTally& down) {
    uint64_t blocks = up.large + down.large;
    for (uint32_t n : up.perBin) blocks += n;
    for (uint32_t n : down.perBin) blocks += n;
    uint64_t bits = 0;
    for (uint64_t word : c->index->starts) bits += uint64_t(__builtin_popcountll(word));
    if (bits != blocks) trace_Error("Heap check: free index is wrong");
}

// ---- the chain ----

void chain_Init(BlockChain* c, void* base, uint64_t size, bool twoEnded) {
    c->base = static_cast<uint8_t*>(base);
    c->size = size & ~(kBlockGranule - 1);
    if (c->size >= (uint64_t(1) << 35)) trace_Error("Cannot allocate memory");
    c->twoEnded = twoEnded;
    c->index.reset(new ChainIndex);
    c->index->starts.assign(size_t((c->size >> 3) + 63) >> 6, 0);
    c->index->regionWords = (c->index->starts.size() + 63) >> 6;
    c->index->blocks.Size(c->size >> 3);
    chain_Reset(c);
}

void chain_Reset(BlockChain* c) {
    c->top = 0;
    chain_SetHeader(c, 0, 0);
    if (c->twoEnded) {
        c->downEnd = c->size - kBlockHeader;
        chain_SetHeader(c, c->downEnd, 0);
    } else {
        c->downEnd = c->size;
    }
    c->bottom = c->downEnd;
    c->used = 0;
    IndexWipe(c);
    chain_Poison(c, 0, c->size);
}

void chain_MarkFresh(BlockChain* c) {
    c->freshLow = c->top + kBlockHeader;
    c->freshHigh = c->twoEnded ? c->bottom : c->size;
    if (c->freshHigh < c->freshLow) c->freshLow = c->freshHigh = 0;
}

// The fresh bytes end below what the ends have reached: every write to the
// region lies in a block, at an end marker or in an image's used part, all
// of which are below the highest top plus its marker or at or above the
// lowest bottom ever.
static void LeaveFresh(BlockChain* c, uint64_t from, uint64_t to) {
    if (c->freshLow >= c->freshHigh || to <= c->freshLow || from >= c->freshHigh) return;
    if (from <= c->freshLow) c->freshLow = std::min(to, c->freshHigh);
    else c->freshHigh = from;
    if (c->freshLow >= c->freshHigh) c->freshLow = c->freshHigh = 0;
}

void chain_LeaveFresh(BlockChain* c, uint64_t from, uint64_t to) { LeaveFresh(c, from, to); }

// A block handed out: its whole payload zeroed (images save the slack too),
// then only the n bytes asked for left addressable.  The part still fresh
// is zero already and stays untouched.
static void* HandOut(BlockChain* c, uint64_t offset, uint64_t blockSize, uint64_t n) {
    c->used += blockSize;
    chain_Unpoison(c, offset + kBlockHeader, blockSize - kBlockHeader);
    uint64_t clearFrom = offset + kBlockHeader, clearTo = offset + blockSize;
    if (c->freshLow < c->freshHigh) {
        if (clearFrom >= c->freshLow && clearFrom < c->freshHigh) clearFrom = std::min(clearTo, c->freshHigh);
        if (clearTo > c->freshLow && clearTo <= c->freshHigh) clearTo = std::max(clearFrom, c->freshLow);
    }
    if (clearTo > clearFrom) memset(c->base + clearFrom, 0, clearTo - clearFrom);
    // The block and the end marker after an upward one are written from now on.
    LeaveFresh(c, offset, offset + blockSize + kBlockHeader);
    chain_Poison(c, offset + kBlockHeader, blockSize - kBlockHeader);
    chain_Unpoison(c, offset + kBlockHeader, n);
    return chain_Payload(c, offset);
}

void* chain_Carve(BlockChain* c, uint64_t n, uint32_t tag) {
    uint64_t s = chain_BlockSize(n);
    // The new upward end marker needs its own header below the bottom.
    if (s > c->bottom || c->top + s >= c->bottom) return nullptr;
    uint64_t block;
    if (tag == BLOCK_DOWN && c->twoEnded) {
        block = c->bottom - s;
        chain_SetHeader(c, block, c->bottom | BLOCK_DOWN);
        c->bottom = block;
    } else {
        block = c->top;
        chain_SetHeader(c, block, (block + s) | tag);
        c->top = block + s;
        chain_SetHeader(c, c->top, 0);
    }
    BlockBorn(c, block);
    return HandOut(c, block, s, n);
}

void* chain_BestFit(BlockChain* c, uint64_t n, uint32_t tag) {
    uint64_t s = chain_BlockSize(n);
    bool down = tag == BLOCK_DOWN && c->twoEnded;
    // The walk this replaces took an exact fit at once, else the smallest
    // larger block, the first met (the lowest) among equals: together, the
    // smallest (size, offset) at or above (s, 0).
    uint64_t bestSize = 0;
    uint64_t best = IndexTake(c, down, s, &bestSize);
    if (best == kNoBlock) return nullptr;
    uint64_t header = chain_Header(c, best);
    uint64_t next = NextOf(header);
    if (TagOf(header) != BLOCK_FREE || next - best != bestSize)
        trace_Error(down ? "Downward heap is corrupt" : "Upward heap is corrupt");
    if (bestSize == s) {
        chain_SetHeader(c, best, next | tag);
    } else {
        chain_SetHeader(c, best, (best + s) | tag);
        chain_SetHeader(c, best + s, next);  // the rest stays free
        BlockBorn(c, best + s);
        IndexAdd(c, down, best + s, bestSize - s);
    }
    return HandOut(c, best, s, n);
}

static void PopDownward(BlockChain* c) {
    while (chain_Header(c, c->bottom) != 0 && TagOf(chain_Header(c, c->bottom)) == BLOCK_FREE) {
        uint64_t next = StepDown(c, c->bottom);
        IndexRemove(c, true, c->bottom, next - c->bottom);
        BlockGone(c, c->bottom);
        c->bottom = next;
    }
}

void chain_Merge(BlockChain* c) {
    for (uint64_t b = 0; chain_Header(c, b) != 0;) {
        uint64_t header = chain_Header(c, b);
        uint64_t next = StepUp(c, b);
        if (TagOf(header) == BLOCK_FREE) {
            uint64_t following = chain_Header(c, next);
            if (following == 0) {  // a free run reaching the top goes back to it
                IndexRemove(c, false, b, next - b);
                BlockGone(c, b);
                chain_SetHeader(c, b, 0);
                c->top = b;
                break;
            }
            if (TagOf(following) == BLOCK_FREE) {
                IndexRemove(c, false, b, next - b);
                IndexRemove(c, false, next, NextOf(following) - next);
                BlockGone(c, next);
                IndexAdd(c, false, b, NextOf(following) - b);
                chain_SetHeader(c, b, following);
                continue;
            }
        }
        b = next;
    }
    if (!c->twoEnded) return;
    PopDownward(c);
    for (uint64_t b = c->bottom; chain_Header(c, b) != 0;) {
        uint64_t header = chain_Header(c, b);
        uint64_t next = StepDown(c, b);
        // The downward end marker is not a block and is never absorbed.
        uint64_t following = chain_Header(c, next);
        if (TagOf(header) == BLOCK_FREE && following != 0 && TagOf(following) == BLOCK_FREE) {
            IndexRemove(c, true, b, next - b);
            IndexRemove(c, true, next, NextOf(following) - next);
            BlockGone(c, next);
            IndexAdd(c, true, b, NextOf(following) - b);
            chain_SetHeader(c, b, following);
            continue;
        }
        b = next;
    }
}

void chain_Rebuild(BlockChain* c) {
    chain_Poison(c, 0, c->size);
    c->used = 0;
    IndexWipe(c);
    for (uint64_t b = 0; chain_Header(c, b) != 0;) {
        uint64_t next = StepUp(c, b);
        BlockBorn(c, b);
        if (TagOf(chain_Header(c, b)) != BLOCK_FREE) {
            c->used += next - b;
            chain_Unpoison(c, b + kBlockHeader, next - b - kBlockHeader);
        }
        b = next;
    }
    if (c->twoEnded) {
        for (uint64_t b = c->bottom; chain_Header(c, b) != 0;) {
            uint64_t next = StepDown(c, b);
            BlockBorn(c, b);
            if (TagOf(chain_Header(c, b)) != BLOCK_FREE) {
                c->used += next - b;
                chain_Unpoison(c, b + kBlockHeader, next - b - kBlockHeader);
            }
            b = next;
        }
    }
    RebuildUp(c);
    RebuildDown(c);
}

void chain_DropDownward(BlockChain* c) {
    if (!c->twoEnded) return;
    for (uint64_t b = c->bottom; chain_Header(c, b) != 0;) {
        uint64_t next = StepDown(c, b);
        if (TagOf(chain_Header(c, b)) != BLOCK_FREE) c->used -= next - b;
        b = next;
    }
    chain_Poison(c, c->bottom, c->downEnd - c->bottom);
    IndexClear(c, true);
    c->index->blocks.ClearRange(c->bottom >> 3, c->downEnd >> 3);
    c->bottom = c->downEnd;
}

void* chain_Alloc(BlockChain* c, uint64_t n, uint32_t tag) {
    if (void* p = chain_Carve(c, n, tag)) return p;
    if (void* p = chain_BestFit(c, n, tag)) return p;
    chain_Merge(c);
    return chain_BestFit(c, n, tag);
}

void* chain_AllocReuse(BlockChain* c, uint64_t n, uint32_t tag) {
    if (void* p = chain_BestFit(c, n, tag)) return p;
    chain_Merge(c);
    if (void* p = chain_BestFit(c, n, tag)) return p;
    return chain_Carve(c, n, tag);
}

// The header offset of a payload pointer that must lie in the region.
static uint64_t CheckedOffset(const BlockChain* c, const void* p) {
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    uintptr_t first = reinterpret_cast<uintptr_t>(c->base) + kBlockHeader;
    if (address < first || address - first >= c->size || (address - first) % kBlockGranule != 0)
        trace_Error("Invalid pointer");
    return address - first;
}

void chain_Free(BlockChain* c, void* p) {
    if (!p) return;
    uint64_t b = CheckedOffset(c, p);
    uint64_t header = chain_Header(c, b);
    if (header == 0 || TagOf(header) == BLOCK_FREE) trace_Error("Pointer to free memory");
    uint64_t next = NextOf(header);
    if (TagOf(header) == BLOCK_DOWN && b >= c->bottom && c->twoEnded) {
        if (next <= b || next > c->downEnd) trace_Error("Downward heap is corrupt");
        chain_SetHeader(c, b, next);
        c->used -= next - b;
        chain_Poison(c, b, next - b);
        IndexAdd(c, true, b, next - b);
        PopDownward(c);
        return;
    }
    if (next > c->top || next <= b) trace_Error("Upward heap is corrupt");
    c->used -= next - b;
    chain_Poison(c, b, next - b);
    uint64_t following = chain_Header(c, next);
    if (following == 0) {
        chain_SetHeader(c, b, 0);
        BlockGone(c, b);
        c->top = b;
    } else if (TagOf(following) == BLOCK_FREE) {
        IndexRemove(c, false, next, NextOf(following) - next);
        BlockGone(c, next);
        chain_SetHeader(c, b, following);
        IndexAdd(c, false, b, NextOf(following) - b);
    } else {
        chain_SetHeader(c, b, next);
        IndexAdd(c, false, b, next - b);
    }
}

// Moves a run of blocks down by delta (negative).  Under the sanitizer each
// block moves alone, its payload's addressable length with it, and the places
// it left are poisoned.
static void MoveRun(BlockChain* c, uint64_t runStart, uint64_t runEnd, int64_t delta) {
#if GLEN_ASAN
    for (uint64_t r = runStart; r < runEnd;) {
        // The header already holds the moved block's next offset.
        uint64_t next = NextOf(chain_Header(c, r)) - uint64_t(delta);
        uint64_t to = r + uint64_t(delta);
        uint64_t length = Addressable(c, r + kBlockHeader, next - r - kBlockHeader);
        chain_Unpoison(c, to, next - to);
        memmove(c->base + to, c->base + r, next - r);
        chain_Poison(c, to, next - to);
        chain_Unpoison(c, to + kBlockHeader, length);
        r = next;
    }
#else
    memmove(c->base + runStart + uint64_t(delta), c->base + runStart, runEnd - runStart);
#endif
}

static uint64_t CompactRuns(BlockChain* c, ChainPinnedFn pinned, ChainMovedFn moved,
                            void* context) {
    uint64_t oldTop = c->top;
    BlockStarts& starts = c->index->blocks;
    uint64_t dest = kNoBlock;  // the first free byte the next run slides down to
    for (uint64_t b = 0; chain_Header(c, b) != 0;) {
        uint64_t header = chain_Header(c, b);
        uint64_t next = StepUp(c, b);
        if (TagOf(header) == BLOCK_FREE) {
            if (dest == kNoBlock) dest = b;
            b = next;
            continue;
        }
        if (dest == kNoBlock) {  // used blocks already in place
            b = next;
            continue;
        }
        if (pinned && pinned(context, b)) {
            // A pinned block stands: the space before it stays one free block.
            chain_SetHeader(c, dest, b);
            starts.ClearRange((dest >> 3) + 1, b >> 3);
            dest = kNoBlock;
            b = next;
            continue;
        }
        // The run: used, unpinned blocks from b up to a free block, a pinned
        // block or the end marker.
        uint64_t runStart = b, runEnd = b, lastBlock = b;
        while (chain_Header(c, runEnd) != 0 && TagOf(chain_Header(c, runEnd)) != BLOCK_FREE &&
               !(pinned && pinned(context, runEnd))) {
            lastBlock = runEnd;
            runEnd = StepUp(c, runEnd);
        }
        uint64_t endHeader = chain_Header(c, runEnd);
        bool endIsFree = endHeader != 0 && TagOf(endHeader) == BLOCK_FREE;
        if (endIsFree) (void)StepUp(c, runEnd);
        int64_t delta = int64_t(dest) - int64_t(runStart);
        // The block starts from dest to the run's end (and the free block
        // after it, which the gap absorbs) give way to the run's new ones,
        // so that lookups from the moved function see the chain as it is.
        starts.ClearRange(dest >> 3, (runEnd >> 3) + (endIsFree ? 1 : 0));
        for (uint64_t r = runStart; r < runEnd;) {
            uint64_t h = chain_Header(c, r);
            chain_SetHeader(c, r, (NextOf(h) + uint64_t(delta)) | TagOf(h));
            starts.Set((r + uint64_t(delta)) >> 3);
            r = NextOf(h);
        }
        MoveRun(c, runStart, runEnd, delta);
        uint64_t gap = dest + (runEnd - runStart);
        if (endHeader == 0) {
            chain_SetHeader(c, gap, 0);
            c->top = gap;
        } else if (endIsFree) {
            chain_SetHeader(c, gap, endHeader);  // the gap joins the free block after the run
            starts.Set(gap >> 3);
        } else {
            chain_SetHeader(c, gap, runEnd);     // the gap ends at a pinned block
            starts.Set(gap >> 3);
        }
        // A run ending in an empty block (a bare header) has that block's
        // payload pointer at the run's end: the window reaches over it, or
        // the pointer would be taken for one past the run and left behind.
        uint64_t windowEnd = runEnd - lastBlock == kBlockHeader ? runEnd + 1 : runEnd;
        if (moved)
            moved(context, reinterpret_cast<uintptr_t>(c->base + runStart),
                  reinterpret_cast<uintptr_t>(c->base + windowEnd), intptr_t(delta));
        if (endHeader == 0) return oldTop - c->top;
        dest = gap;
        b = endIsFree ? NextOf(endHeader) : runEnd;
    }
    if (dest != kNoBlock) {  // free space reaching the end marker goes back to the top
        chain_SetHeader(c, dest, 0);
        starts.ClearRange(dest >> 3, oldTop >> 3);
        c->top = dest;
    }
    return oldTop - c->top;
}

uint64_t chain_Compact(BlockChain* c, ChainPinnedFn pinned, ChainMovedFn moved, void* context) {
    uint64_t won = CompactRuns(c, pinned, moved, context);
    // Free blocks were joined and moved wholesale: the upward index is made
    // again from the compacted chain.
    RebuildUp(c);
    return won;
}

// The block whose header is at or below the offset, either end: its header
// offset, kNoBlock when none.  Between the ends this is the last upward block.
static uint64_t StartAtOrBelow(const BlockChain* c, uint64_t offset) {
    uint64_t granule = c->index->blocks.AtOrBelow(offset >> 3);
    return granule == kNoGranule ? kNoBlock : granule << 3;
}

// The next offset of an indexed block, its step checked as the walks check it.
static uint64_t StepOf(const BlockChain* c, uint64_t b) {
    return b < c->top ? StepUp(c, b) : StepDown(c, b);
}

void* chain_BlockOf(const BlockChain* c, const void* p) {
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    uintptr_t base = reinterpret_cast<uintptr_t>(c->base);
    if (address <= base || address - base > c->top) return nullptr;
    uint64_t target = address - base;
    // Every start below the top is an upward block's.
    uint64_t b = StartAtOrBelow(c, target - 1);
    if (b == kNoBlock) return nullptr;
    return target < StepUp(c, b) ? chain_Payload(c, b) : nullptr;
}

// A null pointer asks for the checking walks alone.
static void WalkChains(const BlockChain* c, ChainWhere where) {
    if (where & CHAIN_UP)
        for (uint64_t b = 0; chain_Header(c, b) != 0;) b = StepUp(c, b);
    if ((where & CHAIN_DOWN) && c->twoEnded)
        for (uint64_t b = c->bottom; chain_Header(c, b) != 0;) b = StepDown(c, b);
}

int chain_Find(const BlockChain* c, const void* p, ChainWhere where) {
    if (!p) {
        WalkChains(c, where);
        return -1;
    }
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    uintptr_t first = reinterpret_cast<uintptr_t>(c->base) + kBlockHeader;
    if (address < first || address - first > c->downEnd) return -1;
    uint64_t target = address - first;
    bool up = target < c->top;
    bool down = c->twoEnded && target >= c->bottom;
    if (!((up && (where & CHAIN_UP)) || (down && (where & CHAIN_DOWN)))) return -1;
    if (target % kBlockGranule != 0 || !c->index->blocks.Test(target >> 3)) return -1;
    (void)StepOf(c, target);
    return int(TagOf(chain_Header(c, target)));
}

uint32_t chain_CheckPointer(const BlockChain* c, const void* p) {
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    uintptr_t first = reinterpret_cast<uintptr_t>(c->base) + kBlockHeader;
    if (!p || address < first || address - first >= c->downEnd ||
        (address - first) % kBlockGranule != 0)
        trace_Error("Invalid pointer");
    uint64_t b = address - first;
    if (b >= c->top && b < c->bottom) trace_Error("Pointer is not in heap");
    uint32_t tag = TagOf(chain_Header(c, b));
    if (tag == BLOCK_FREE) trace_Error("Pointer to free memory");
    if (b < c->top) {
        if (chain_Find(c, p, CHAIN_UP) < 0) trace_Error("Upward heap is corrupted");
    } else if (chain_Find(c, p, CHAIN_DOWN) < 0) {
        trace_Error("Downward heap is corrupted");
    }
    return tag;
}

namespace {

// One checked walk of the upward chain for the three totals.
struct UpwardTotals {
    uint64_t largestFree = 0;
    uint64_t free = 0;
    uint64_t used = 0;
};

UpwardTotals SumUpward(const BlockChain* c) {
    UpwardTotals t;
    for (uint64_t b = 0; chain_Header(c, b) != 0;) {
        uint64_t next = StepUp(c, b);
        uint64_t size = next - b;
        if (TagOf(chain_Header(c, b)) == BLOCK_FREE) {
            t.free += size;
            if (size > t.largestFree) t.largestFree = size;
        } else {
            t.used += size;
        }
        b = next;
    }
    return t;
}

}  // namespace

uint64_t chain_LargestFree(const BlockChain* c) { return SumUpward(c).largestFree; }

uint64_t chain_TotalFree(const BlockChain* c) { return SumUpward(c).free; }

uint64_t chain_TotalUsed(const BlockChain* c) {
    uint64_t total = SumUpward(c).used;
    if (c->twoEnded) {
        for (uint64_t b = c->bottom; chain_Header(c, b) != 0;) {
            uint64_t next = StepDown(c, b);
            if (TagOf(chain_Header(c, b)) != BLOCK_FREE) total += next - b;
            b = next;
        }
    }
    return total;
}

void chain_Check(const BlockChain* c) {
    if (c->size < 2 * kBlockHeader || c->top % kBlockGranule != 0 ||
        c->top + kBlockHeader > c->bottom || c->bottom > c->downEnd ||
        c->downEnd > c->size || chain_Header(c, c->top) != 0)
        trace_Error("Heap check: the ends are corrupt");
    if (c->twoEnded && chain_Header(c, c->downEnd) != 0)
        trace_Error("Heap check: the ends are corrupt");
    uint64_t used = 0;
    IndexTally up, down;
    const BlockStarts& starts = c->index->blocks;
    uint64_t blocks = 0;
    bool unindexed = false;  // a block the walk met that the index lacks
    for (uint64_t b = 0; chain_Header(c, b) != 0;) {
        uint64_t header = chain_Header(c, b);
        uint64_t next = StepUp(c, b);
        ++blocks;
        unindexed = unindexed || !starts.Test(b >> 3);
        if (next % kBlockGranule != 0) trace_Error("Upward heap is corrupt");
        if (TagOf(header) == BLOCK_FREE) CheckIndexed(c, false, b, next - b, up);
        else used += next - b;
        b = next;
    }
    if (c->twoEnded) {
        for (uint64_t b = c->bottom; chain_Header(c, b) != 0;) {
            uint64_t header = chain_Header(c, b);
            uint64_t next = StepDown(c, b);
            ++blocks;
            unindexed = unindexed || !starts.Test(b >> 3);
            if (next % kBlockGranule != 0 ||
                (TagOf(header) != BLOCK_FREE && TagOf(header) != BLOCK_DOWN))
                trace_Error("Downward heap is corrupt");
            if (TagOf(header) == BLOCK_FREE) CheckIndexed(c, true, b, next - b, down);
            else used += next - b;
            b = next;
        }
    }
    if (used != c->used) trace_Error("Heap check: used total is wrong");
    CheckTally(c, false, up);
    CheckTally(c, true, down);
    CheckStarts(c, up, down);
    // The index of every block start holds the blocks of both walks and
    // nothing else, and its levels agree with one another.
    if (unindexed || starts.Count() != blocks || !starts.LevelsAgree())
        trace_Error("Heap check: block index is wrong");
}

uint64_t chain_UsedBlockHolding(const BlockChain* c, const void* p) {
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    uintptr_t base = reinterpret_cast<uintptr_t>(c->base);
    if (address <= base || address - base > c->downEnd) return kNoBlock;
    uint64_t target = address - base;
    uint64_t b = StartAtOrBelow(c, target - 1);
    if (b == kNoBlock || target > StepOf(c, b)) return kNoBlock;
    return TagOf(chain_Header(c, b)) != BLOCK_FREE ? b : kNoBlock;
}
