// kernel_block_size.h -- the payload size of an upward plain block, for
// callers that take back blocks a heap image restored and must know whether
// one still holds what they would have allocated.
#pragma once

#include <cstdint>

#include "kernel/block_chain.h"
#include "kernel/kernel.h"

// Payload bytes of the plain upward block whose payload p is; 0 when p is
// no such block (null, another kind, outside the heap).
inline uint64_t kernel_PlainBlockBytes(const CKernel& kernel, const void* p) {
    if (!kernel.IsPlain(p)) return 0;
    const BlockChain& chain = kernel.Chain();
    const uint64_t at = chain_OffsetOf(&chain, p);
    return (chain_Header(&chain, at) & ~uint64_t(3)) - at - kBlockHeader;
}
