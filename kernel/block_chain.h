// block_chain.h -- the chain of tagged blocks that the kernel heap and the AI
// heap are both made of (one implementation serves both).
//
// A chain lives in one 8-aligned region (base, size).  Blocks carry no size
// field: each starts with an 8-byte header holding the offset of the next
// block's header from the base, with the block's tag in the two low bits.  A
// block of n payload bytes takes chain_BlockSize(n) bytes (header plus n
// rounded up to the granule of 8), so every payload is 8-aligned.
//
// Upward blocks run from offset 0 to the upward end marker, a header of 0 at
// `top`.  A two-ended chain (the kernel heap) also has downward blocks, from
// `bottom` up to the downward end marker, a 0 header fixed at size - 8; each
// downward header holds the offset of the block above it.  A one-ended chain
// (the AI heap) has no downward end: its bottom is the region's end.
//
// How to use it (the AI heap does exactly this):
//     BlockChain chain;
//     chain_Init(&chain, region, bytes, false);          // one-ended
//     void* p = chain_Alloc(&chain, n, BLOCK_OBJECT);     // zeroed, or null when full
//     if (!p) trace_Error("Out of memory");               // the caller reports exhaustion
//     chain_Free(&chain, p);                              // gives the last block back to the top
//     chain_CheckPointer(&chain, p);                      // the pointer check, fatal messages
// The kernel heap adds compaction (chain_Compact) and the downward end.
// Corrupt chains and bad pointers end the program with the kernel heap's
// messages; running out of room is left to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kernel/asan.h"

// The sanitizer build tells AddressSanitizer which bytes of a chain the
// program may touch: payloads handed out are addressable, everything else
// (headers, free blocks, the room between the ends, the slack past a payload)
// is poisoned.  The chain's own code reads and writes headers unchecked.
#if GLEN_ASAN
#define GLEN_NO_ASAN __attribute__((no_sanitize_address))
#else
#define GLEN_NO_ASAN
#endif

enum BlockTag : uint32_t {
    BLOCK_FREE = 0,
    BLOCK_OBJECT = 1,  // a relocatable object (the kernel) or an AI object
    BLOCK_PLAIN = 2,   // a plain upward block or an AI buffer
    BLOCK_DOWN = 3,    // a downward (temporary) block of the kernel heap
};

constexpr uint64_t kBlockGranule = 8;
constexpr uint64_t kBlockHeader = 8;
constexpr uint64_t kNoBlock = ~uint64_t(0);

// The one formula for block sizes: 0 bytes take a bare header, 1 to 8 take 16.
constexpr uint64_t chain_BlockSize(uint64_t n) {
    return kBlockHeader + ((n + kBlockGranule - 1) & ~(kBlockGranule - 1));
}

// Kept beside the region (never in it): the free blocks of both chains
// ordered by (size, offset), so best fit takes a logarithmic search, not a
// walk; and every block start of both chains, so the look-ups below answer
// without walking.  Made from the headers again after a heap image is read;
// never part of the region or of an image.
struct ChainIndex;
struct ChainIndexDeleter {
    void operator()(ChainIndex* index) const;
};

struct BlockChain {
    uint8_t* base = nullptr;
    uint64_t size = 0;      // a multiple of 8
    uint64_t top = 0;       // offset of the upward end marker
    uint64_t bottom = 0;    // offset of the lowest downward block, or of downEnd
    uint64_t downEnd = 0;   // offset of the downward end marker (size when one-ended)
    bool twoEnded = false;
    uint64_t used = 0;      // bytes of used blocks in both chains, kept as blocks change
    // Bytes [freshLow, freshHigh) were never written since the region was
    // mapped, so they are still the zeroes the system gave: a block carved
    // there needs no clearing, and pages nobody uses are never touched.
    // Empty unless the owner says the region came fresh (chain_MarkFresh).
    uint64_t freshLow = 0, freshHigh = 0;
    std::unique_ptr<ChainIndex, ChainIndexDeleter> index;
};

// Called after each moved run with the moved range (exclusive bounds, as
// addresses of the old place) and the (negative) distance it moved.
using ChainMovedFn = void (*)(void* context, uintptr_t windowStart, uintptr_t windowEnd,
                              intptr_t delta);
// Answers whether the block whose header is at the offset must stay put.
using ChainPinnedFn = bool (*)(void* context, uint64_t headerOffset);

// base must be 8-aligned; size is rounded down to a multiple of 8 and must
// leave room for the end markers (16 bytes at least).
void chain_Init(BlockChain* chain, void* base, uint64_t size, bool twoEnded);
// Empties both ends; nothing is destroyed.
void chain_Reset(BlockChain* chain);
// Says that the region between the ends is fresh zeroed memory (a new
// anonymous mapping), untouched but for the end markers.
void chain_MarkFresh(BlockChain* chain);
// Bytes [from, to) are about to be written other than through a block handed
// out (a heap image read in place): they are fresh no longer.
void chain_LeaveFresh(BlockChain* chain, uint64_t from, uint64_t to);

// Headers stay poisoned in the sanitizer build: these are the only way to them.
GLEN_NO_ASAN inline uint64_t chain_Header(const BlockChain* chain, uint64_t offset) {
    return *reinterpret_cast<const uint64_t*>(chain->base + offset);
}
GLEN_NO_ASAN inline void chain_SetHeader(const BlockChain* chain, uint64_t offset,
                                         uint64_t header) {
    *reinterpret_cast<uint64_t*>(chain->base + offset) = header;
}
inline void* chain_Payload(const BlockChain* chain, uint64_t offset) {
    return chain->base + offset + kBlockHeader;
}
// The header offset of a payload pointer (no checking).
inline uint64_t chain_OffsetOf(const BlockChain* chain, const void* payload) {
    return uint64_t(static_cast<const uint8_t*>(payload) - chain->base) - kBlockHeader;
}

// The kernel heap's first step: a block of n payload bytes from the upward
// top (from the downward bottom for BLOCK_DOWN) when the two ends stay apart;
// null when not.
void* chain_Carve(BlockChain* chain, uint64_t n, uint32_t tag);
// Best fit in the chain of the tag: an exact fit at once, else the smallest
// larger free block, the lowest among equals (the smallest (size, offset) not
// below the request), split at the front.
void* chain_BestFit(BlockChain* chain, uint64_t n, uint32_t tag);
// Joins free neighbours in both chains and gives a free run that reaches the
// upward end marker back to the top.
void chain_Merge(BlockChain* chain);
// After headers were written from outside (a heap image): the free index, the
// used total and the poisoning are made again from a walk.  Every used
// block's whole payload becomes addressable, as its request size is not kept.
void chain_Rebuild(BlockChain* chain);
// Forgets every downward block (their state has ended).
void chain_DropDownward(BlockChain* chain);

// Carve, else best fit, else merge and best fit: zeroed payload or null.
// Never moves a block.  (The AI heap's allocation; the kernel heap adds
// compaction after it.)
void* chain_Alloc(BlockChain* chain, uint64_t n, uint32_t tag);
// Best fit, else merge and best fit, else carve: holes are reused before the
// ends are touched.  Zeroed payload or null; never moves a block.
void* chain_AllocReuse(BlockChain* chain, uint64_t n, uint32_t tag);

// Frees a payload (null does nothing).  A freed upward block absorbs a free
// follower or the end marker; freed downward blocks at the bottom are popped.
// A pointer outside the chain's region or to a free block is fatal.
void chain_Free(BlockChain* chain, void* payload);

// Slides the used upward blocks down over the free ones, run by run; blocks
// the pinned function names stay where they are and the others close up
// behind them.  moved runs after each run's move.  Answers the bytes won back
// for the top.
uint64_t chain_Compact(BlockChain* chain, ChainPinnedFn pinned, ChainMovedFn moved,
                       void* context);

// Look-ups through the index of block starts.  The block found has its step
// checked as a walk would (fatal "Upward heap is corrupt" / "Downward heap is
// corrupt"); the whole chain is walked only for a null p in chain_Find.
// The payload start of the upward block holding the address, or null.
void* chain_BlockOf(const BlockChain* chain, const void* p);
// The tag of the block whose payload pointer p is, in the upward chain, the
// downward chain or both; -1 when p is no block's payload.  A null p walks
// the chains named, checking every step.
enum ChainWhere { CHAIN_UP = 1, CHAIN_DOWN = 2, CHAIN_BOTH = 3 };
int chain_Find(const BlockChain* chain, const void* p, ChainWhere where);
// The tag of p's block after checking it ("Invalid pointer", "Pointer to free
// memory", "Upward heap is corrupted", "Downward heap is corrupted",
// "Pointer is not in heap").
uint32_t chain_CheckPointer(const BlockChain* chain, const void* p);

// The heap check: walks both chains and verifies every header (steps, sizes,
// tags), the end markers, the used total, the free index and the index of
// block starts; fatal with what is wrong.
void chain_Check(const BlockChain* chain);
// The used block (either chain) whose span (header, block end] holds p;
// kNoBlock when none.  For checking pointers into the chain.
uint64_t chain_UsedBlockHolding(const BlockChain* chain, const void* p);

// Sanitizer builds: marks bytes of the region as off limits or usable (no-ops
// otherwise).  Copies a block's bytes out whatever their poisoning (images
// save the whole payload, slack included).
void chain_Poison(const BlockChain* chain, uint64_t offset, uint64_t bytes);
void chain_Unpoison(const BlockChain* chain, uint64_t offset, uint64_t bytes);
void chain_CopyOut(const BlockChain* chain, uint64_t offset, void* to, uint64_t bytes);
// The same bytes to read where they are, or, under the sanitizer, copied
// into the scratch buffer given (at least `bytes` long) and read there.
const uint8_t* chain_ReadOut(const BlockChain* chain, uint64_t offset, uint8_t* scratch, uint64_t bytes);
// Whether chain_ReadOut needs a scratch buffer.
constexpr bool kChainReadOutCopies = GLEN_ASAN != 0;

uint64_t chain_LargestFree(const BlockChain* chain);
uint64_t chain_TotalFree(const BlockChain* chain);
uint64_t chain_TotalUsed(const BlockChain* chain);
