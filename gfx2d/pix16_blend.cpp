// pix16_blend.cpp -- the cross-fade's row kernels and the processor check.
#include <cstring>
#include <vector>

#include "gfx2d/pix16_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

uint16_t FadeMask(int32_t n, uint16_t channelMask) {
    uint32_t m = 0xFFFF;
    for (int32_t i = 0; i < n && m; ++i) m = (m >> 1) & channelMask;
    return uint16_t(m);
}

// (A >> n) & M drops what each channel's neighbour shifted into it, so the
// sum needs no unpacking and no masking: every channel of B - (B >> n)
// stays at or above 0 and adding (A >> n) keeps it within its bits.
// Four pixels are worked as one 64-bit word: the mask also clears what a
// pixel's neighbour shifts into its top, and the whole-word sum is exact
// because every pixel's result fits its 16 bits.  The rows never overlap
// (the fade writes one picture from two copies).
void Fade(uint16_t* __restrict target, const uint16_t* __restrict a, const uint16_t* __restrict b, int32_t count,
          int32_t n, uint16_t m) {
    if (n < 0 || n > 15 || count <= 0) return;
    const uint32_t shift = uint32_t(n);
    const uint64_t m4 = uint64_t(m) * 0x0001000100010001ull;
    const int32_t words = count / 4;
    for (int32_t w = 0; w < words; ++w) {
        uint64_t pa, pb;
        memcpy(&pa, a + 4 * w, 8);
        memcpy(&pb, b + 4 * w, 8);
        const uint64_t out = pb + ((pa >> shift) & m4) - ((pb >> shift) & m4);
        memcpy(target + 4 * w, &out, 8);
    }
    for (int32_t i = words * 4; i < count; ++i)
        target[i] = uint16_t(b[i] + ((a[i] >> shift) & m) - ((b[i] >> shift) & m));
}

// The weight w of a table that is a row of the weight table (table[j] =
// trunc(j w / 255), as fade_BuildTable makes them), or -1.  Compared with
// rows made once, so that the check costs a row's blend little.
int32_t WeightOf(const uint8_t* table) {
    static const std::vector<uint8_t> rows = [] {
        std::vector<uint8_t> r(65536);
        for (uint32_t w = 0; w < 256; ++w)
            for (uint32_t j = 0; j < 256; ++j) r[w * 256 + j] = uint8_t(j * w / 255);
        return r;
    }();
    const uint32_t w = table[255];
    return memcmp(table, &rows[w * 256], 256) == 0 ? int32_t(w) : -1;
}

// trunc(x / 255) for x up to 255 x 255, in 16 bits.
inline uint16_t Div255(uint16_t x) { return uint16_t((x + (x >> 8) + 1) >> 8); }

// With weight tables the lookups are arithmetic: every value stays within
// 16 bits, so the loop works on many pixels at once.
#if defined(__SSE2__)
// trunc(x / 255) in each 16-bit lane, x up to 255 x 255.
inline __m128i Div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
}

// One channel of eight pixels of each row: widened to 8 bits, weighted,
// summed and cut to a byte.
inline __m128i Channel8(__m128i pa, __m128i pb, int shift, __m128i mask, int widen, __m128i wa, __m128i wb) {
    const __m128i ca = _mm_sll_epi16(_mm_and_si128(_mm_srl_epi16(pa, _mm_cvtsi32_si128(shift)), mask),
                                     _mm_cvtsi32_si128(widen));
    const __m128i cb = _mm_sll_epi16(_mm_and_si128(_mm_srl_epi16(pb, _mm_cvtsi32_si128(shift)), mask),
                                     _mm_cvtsi32_si128(widen));
    const __m128i sum = _mm_add_epi16(Div255x8(_mm_mullo_epi16(ca, wa)), Div255x8(_mm_mullo_epi16(cb, wb)));
    return _mm_and_si128(sum, _mm_set1_epi16(255));
}
#endif

// With weight tables the lookups are arithmetic: every value stays within
// 16 bits, eight pixels at a time where the processor can.
template <bool kIs555>
void BlendWeights(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count, uint16_t wa,
                  uint16_t wb) {
    constexpr int kGreenBits = kIs555 ? 5 : 6, kRedShift = kIs555 ? 10 : 11, kGreenWiden = 8 - kGreenBits;
    constexpr uint16_t kGreenMask = (1u << kGreenBits) - 1;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i vwa = _mm_set1_epi16(int16_t(wa)), vwb = _mm_set1_epi16(int16_t(wb));
    const __m128i m31 = _mm_set1_epi16(31), mGreen = _mm_set1_epi16(int16_t(kGreenMask));
    for (; i + 8 <= count; i += 8) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i blue = Channel8(pa, pb, 0, m31, 3, vwa, vwb);
        const __m128i green = Channel8(pa, pb, 5, mGreen, kGreenWiden, vwa, vwb);
        const __m128i red = Channel8(pa, pb, kRedShift, m31, 3, vwa, vwb);
        const __m128i out = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(red, 3), kRedShift),
                         _mm_slli_epi16(_mm_srl_epi16(green, _mm_cvtsi32_si128(kGreenWiden)), 5)),
            _mm_srli_epi16(blue, 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), out);
    }
#endif
    for (; i < count; ++i) {
        const uint16_t pa = a[i], pb = b[i];
        const uint16_t blue = uint16_t((Div255(uint16_t(((pa & 31) << 3) * wa)) +
                                        Div255(uint16_t(((pb & 31) << 3) * wb))) & 255);
        const uint16_t green = uint16_t((Div255(uint16_t((((pa >> 5) & kGreenMask) << kGreenWiden) * wa)) +
                                         Div255(uint16_t((((pb >> 5) & kGreenMask) << kGreenWiden) * wb))) & 255);
        const uint16_t red = uint16_t((Div255(uint16_t((((pa >> kRedShift) & 31) << 3) * wa)) +
                                       Div255(uint16_t((((pb >> kRedShift) & 31) << 3) * wb))) & 255);
        target[i] = uint16_t((red >> 3) << kRedShift | (green >> kGreenWiden) << 5 | blue >> 3);
    }
}

// Channel c of the expanded pixel is table[c]; a table is applied to each of
// the three bytes.  Per-channel lookup tables of the two weight tables are
// made once per row so that the loop reads from a few hundred bytes.
template <bool kIs555>
void Blend(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count, const uint8_t* tableA,
           const uint8_t* tableB) {
    const int32_t wa = WeightOf(tableA), wb = WeightOf(tableB);
    if (wa >= 0 && wb >= 0) {
        BlendWeights<kIs555>(target, a, b, count, uint16_t(wa), uint16_t(wb));
        return;
    }
    constexpr uint32_t kGreenBits = kIs555 ? 5 : 6, kRedShift = kIs555 ? 10 : 11, kGreenWiden = 8 - kGreenBits;
    constexpr uint32_t kGreenMask = (1u << kGreenBits) - 1;
    uint8_t redA[32], blueA[32], greenA[64], redB[32], blueB[32], greenB[64];
    for (uint32_t c = 0; c < 32; ++c) {
        redA[c] = blueA[c] = tableA[c << 3];
        redB[c] = blueB[c] = tableB[c << 3];
    }
    for (uint32_t c = 0; c <= kGreenMask; ++c) {
        greenA[c] = tableA[(c << kGreenWiden) & 255];
        greenB[c] = tableB[(c << kGreenWiden) & 255];
    }
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t pa = a[i], pb = b[i];
        // The tables are made so that no byte overflows; a sum past 255 is
        // cut as a byte add would cut it.
        const uint32_t blue = uint32_t(blueA[pa & 31] + blueB[pb & 31]) & 255;
        const uint32_t green = uint32_t(greenA[(pa >> 5) & kGreenMask] + greenB[(pb >> 5) & kGreenMask]) & 255;
        const uint32_t red = uint32_t(redA[(pa >> kRedShift) & 31] + redB[(pb >> kRedShift) & 31]) & 255;
        target[i] = uint16_t((red >> 3) << kRedShift | (green >> kGreenWiden) << 5 | blue >> 3);
    }
}

}  // namespace

uint16_t pix16_FadeMask565(int32_t n) { return FadeMask(n, 0x7BEF); }
uint16_t pix16_FadeMask555(int32_t n) { return FadeMask(n, 0x3DEF); }

void pix16_Fade565(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count, int32_t n) {
    Fade(target, a, b, count, n, pix16_FadeMask565(n));
}

void pix16_Fade555(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count, int32_t n) {
    Fade(target, a, b, count, n, pix16_FadeMask555(n));
}

void pix16_Blend565(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count,
                    const uint8_t* tableA, const uint8_t* tableB) {
    Blend<false>(target, a, b, count, tableA, tableB);
}

void pix16_Blend555(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count,
                    const uint8_t* tableA, const uint8_t* tableB) {
    Blend<true>(target, a, b, count, tableA, tableB);
}

uint32_t pix16_Expand565(uint16_t p) {
    return uint32_t(p & 31) << 3 | uint32_t((p >> 5) & 63) << 10 | uint32_t(p >> 11) << 19;
}

uint32_t pix16_Expand555(uint16_t p) {
    return uint32_t(p & 31) << 3 | uint32_t((p >> 5) & 31) << 11 | uint32_t((p >> 10) & 31) << 19;
}

uint16_t pix16_Pack565(uint32_t e) {
    return uint16_t(((e >> 16) & 255) >> 3 << 11 | ((e >> 8) & 255) >> 2 << 5 | (e & 255) >> 3);
}

uint16_t pix16_Pack555(uint32_t e) {
    return uint16_t(((e >> 16) & 255) >> 3 << 10 | ((e >> 8) & 255) >> 3 << 5 | (e & 255) >> 3);
}

int32_t pix16_HasMmx() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
    return (edx >> 23) & 1 ? 1 : 0;
#else
    return 0;
#endif
}
