// block_chain.cpp -- tagged block chains: carving, best fit, free, merge and
// compaction over one region.
#include "kernel/block_chain.h"

#include <cstring>

#include "kernel/trace.h"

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

void chain_Init(BlockChain* c, void* base, uint64_t size, bool twoEnded) {
    c->base = static_cast<uint8_t*>(base);
    c->size = size & ~(kBlockGranule - 1);
    c->twoEnded = twoEnded;
    chain_Reset(c);
}

void chain_Reset(BlockChain* c) {
    c->top = 0;
    chain_Header(c, 0) = 0;
    if (c->twoEnded) {
        c->downEnd = c->size - kBlockHeader;
        chain_Header(c, c->downEnd) = 0;
    } else {
        c->downEnd = c->size;
    }
    c->bottom = c->downEnd;
}

static void ZeroPayload(BlockChain* c, uint64_t offset, uint64_t blockSize) {
    memset(c->base + offset + kBlockHeader, 0, blockSize - kBlockHeader);
}

void* chain_Carve(BlockChain* c, uint64_t s, uint32_t tag) {
    // The new upward end marker needs its own header below the bottom.
    if (s > c->bottom || c->top + s >= c->bottom) return nullptr;
    uint64_t block;
    if (tag == BLOCK_DOWN && c->twoEnded) {
        block = c->bottom - s;
        chain_Header(c, block) = c->bottom | BLOCK_DOWN;
        c->bottom = block;
    } else {
        block = c->top;
        chain_Header(c, block) = (block + s) | tag;
        c->top = block + s;
        chain_Header(c, c->top) = 0;
    }
    ZeroPayload(c, block, s);
    return chain_Payload(c, block);
}

void* chain_BestFit(BlockChain* c, uint64_t s, uint32_t tag) {
    bool down = tag == BLOCK_DOWN && c->twoEnded;
    uint64_t best = kNoBlock, bestSize = 0;
    for (uint64_t b = down ? c->bottom : 0; chain_Header(c, b) != 0;) {
        uint64_t header = chain_Header(c, b);
        uint64_t next = down ? StepDown(c, b) : StepUp(c, b);
        if (TagOf(header) == BLOCK_FREE) {
            uint64_t length = next - b;
            if (length == s) {
                best = b;
                bestSize = length;
                break;
            }
            if (length > s && (best == kNoBlock || length < bestSize)) {
                best = b;
                bestSize = length;
            }
        }
        b = next;
    }
    if (best == kNoBlock) return nullptr;
    uint64_t next = NextOf(chain_Header(c, best));
    if (bestSize == s) {
        chain_Header(c, best) = next | tag;
    } else {
        chain_Header(c, best) = (best + s) | tag;
        chain_Header(c, best + s) = next;  // the rest stays free
    }
    ZeroPayload(c, best, s);
    return chain_Payload(c, best);
}

static void PopDownward(BlockChain* c) {
    while (chain_Header(c, c->bottom) != 0 && TagOf(chain_Header(c, c->bottom)) == BLOCK_FREE)
        c->bottom = StepDown(c, c->bottom);
}

void chain_Merge(BlockChain* c) {
    for (uint64_t b = 0; chain_Header(c, b) != 0;) {
        uint64_t header = chain_Header(c, b);
        uint64_t next = StepUp(c, b);
        if (TagOf(header) == BLOCK_FREE) {
            uint64_t following = chain_Header(c, next);
            if (following == 0) {  // a free run reaching the top goes back to it
                chain_Header(c, b) = 0;
                c->top = b;
                break;
            }
            if (TagOf(following) == BLOCK_FREE) {
                chain_Header(c, b) = following;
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
        if (TagOf(header) == BLOCK_FREE && chain_Header(c, next) != 0 &&
            TagOf(chain_Header(c, next)) == BLOCK_FREE) {
            chain_Header(c, b) = chain_Header(c, next);
            continue;
        }
        b = next;
    }
}

void* chain_Alloc(BlockChain* c, uint64_t n, uint32_t tag) {
    uint64_t s = chain_BlockSize(n);
    if (void* p = chain_Carve(c, s, tag)) return p;
    if (void* p = chain_BestFit(c, s, tag)) return p;
    chain_Merge(c);
    return chain_BestFit(c, s, tag);
}

void* chain_AllocReuse(BlockChain* c, uint64_t n, uint32_t tag) {
    uint64_t s = chain_BlockSize(n);
    if (void* p = chain_BestFit(c, s, tag)) return p;
    chain_Merge(c);
    if (void* p = chain_BestFit(c, s, tag)) return p;
    return chain_Carve(c, s, tag);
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
    chain_Header(c, b) = next;
    if (TagOf(header) == BLOCK_DOWN && b >= c->bottom && c->twoEnded) {
        PopDownward(c);
        return;
    }
    if (next > c->top || next <= b) trace_Error("Upward heap is corrupt");
    uint64_t following = chain_Header(c, next);
    if (following == 0) {
        chain_Header(c, b) = 0;
        c->top = b;
    } else if (TagOf(following) == BLOCK_FREE) {
        chain_Header(c, b) = following;
    }
}

uint64_t chain_Compact(BlockChain* c, ChainPinnedFn pinned, ChainMovedFn moved, void* context) {
    uint64_t oldTop = c->top;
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
            chain_Header(c, dest) = b;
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
        for (uint64_t r = runStart; r < runEnd;) {
            uint64_t h = chain_Header(c, r);
            chain_Header(c, r) = (NextOf(h) + uint64_t(delta)) | TagOf(h);
            r = NextOf(h);
        }
        memmove(c->base + dest, c->base + runStart, runEnd - runStart);
        uint64_t gap = dest + (runEnd - runStart);
        if (endHeader == 0) {
            chain_Header(c, gap) = 0;
            c->top = gap;
        } else if (endIsFree) {
            chain_Header(c, gap) = endHeader;  // the gap joins the free block after the run
        } else {
            chain_Header(c, gap) = runEnd;     // the gap ends at a pinned block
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
        chain_Header(c, dest) = 0;
        c->top = dest;
    }
    return oldTop - c->top;
}

void* chain_BlockOf(const BlockChain* c, const void* p) {
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    uintptr_t base = reinterpret_cast<uintptr_t>(c->base);
    if (address <= base || address - base > c->top) return nullptr;
    uint64_t target = address - base;
    for (uint64_t b = 0; chain_Header(c, b) != 0;) {
        uint64_t next = StepUp(c, b);
        if (b < target && target < next) return chain_Payload(c, b);
        b = next;
    }
    return nullptr;
}

int chain_Find(const BlockChain* c, const void* p, ChainWhere where) {
    uint64_t target = kNoBlock;
    if (p) {
        uintptr_t address = reinterpret_cast<uintptr_t>(p);
        uintptr_t first = reinterpret_cast<uintptr_t>(c->base) + kBlockHeader;
        if (address < first || address - first > c->downEnd) return -1;
        target = address - first;
    }
    if (where & CHAIN_UP) {
        for (uint64_t b = 0; chain_Header(c, b) != 0;) {
            uint64_t next = StepUp(c, b);
            if (b == target) return int(TagOf(chain_Header(c, b)));
            b = next;
        }
    }
    if ((where & CHAIN_DOWN) && c->twoEnded) {
        for (uint64_t b = c->bottom; chain_Header(c, b) != 0;) {
            uint64_t next = StepDown(c, b);
            if (b == target) return int(TagOf(chain_Header(c, b)));
            b = next;
        }
    }
    return -1;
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
