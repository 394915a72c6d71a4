// Fuzz target: the run-length expander on arbitrary forms, with the checking
// walk and the piecewise expansion agreeing with it, and the compressor's
// round trip on arbitrary data, whole and in two pieces.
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
    if (declared <= (1u << 22)) {
        if (rle_CheckForm(data, uint32_t(size)) != (n >= 0)) abort();
        // Asked for in two pieces, into an output of exactly each piece.
        rle_Decoder decoder(data, uint32_t(size));
        const uint32_t first = size ? declared / (1 + data[size - 1] % 4) : 0;
        std::vector<uint8_t> a(first), b(declared - first);
        const bool given = decoder.Get(a.data(), a.size()) && decoder.Get(b.data(), b.size()) && decoder.AtEnd();
        if (given != (n >= 0)) abort();
        if (given && ((first && memcmp(a.data(), out.data(), first) != 0) ||
                      (b.size() && memcmp(b.data(), out.data() + first, b.size()) != 0)))
            abort();
    }

    std::vector<uint8_t> form(rle_WorstCaseSize(size));
    uint32_t total = rle_CompressBuffer(form.data(), data, uint32_t(size));
    if (total > form.size()) abort();
    std::vector<uint8_t> back(size);
    if (rle_ExpandBuffer(back.data(), uint32_t(back.size()), form.data(), total) != int32_t(size)) abort();
    if (size && memcmp(back.data(), data, size) != 0) abort();
    rle_Encoder encoder;
    const size_t cut = size ? data[0] % (size + 1) : 0;
    if (!encoder.Put(data, cut) || !encoder.Put(data + cut, size - cut)) abort();
    if (encoder.Finish() != total || memcmp(encoder.Form(), form.data(), total) != 0) abort();
    return 0;
}
