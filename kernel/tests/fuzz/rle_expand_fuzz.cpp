// Fuzz target: the run-length expander on arbitrary forms, and the
// compressor's round trip on arbitrary data.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/rle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // Expand into exactly the declared size (when it is small enough to
    // allocate here), so any write past it is caught by the sanitizer.
    uint32_t declared = 0;
    if (size >= 8) memcpy(&declared, data + 4, 4);
    std::vector<uint8_t> out(declared <= (1u << 22) ? declared : 0);
    int32_t n = rle_ExpandBuffer(out.data(), uint32_t(out.size()), data, uint32_t(size));
    if (n >= 0 && uint32_t(n) != declared) abort();

    std::vector<uint8_t> form(rle_WorstCaseSize(size));
    uint32_t total = rle_CompressBuffer(form.data(), data, uint32_t(size));
    if (total > form.size()) abort();
    std::vector<uint8_t> back(size);
    if (rle_ExpandBuffer(back.data(), uint32_t(back.size()), form.data(), total) != int32_t(size)) abort();
    if (size && memcmp(back.data(), data, size) != 0) abort();
    return 0;
}
