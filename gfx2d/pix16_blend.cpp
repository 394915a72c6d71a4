// pix16_blend.cpp -- the cross-fade's row kernels and the processor check.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx2d/pix16_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The AVX2 loop is built for x86-64 with a compiler that can aim one
// function at it; the processor is asked before it runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GLEN_BLEND_AVX2 1
#include <immintrin.h>
#else
#define GLEN_BLEND_AVX2 0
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

// (c K) >> 12 for every channel value c, with one 16-bit K, is what a
// vector step can do with one multiply-high of c << 4.  A table serves that
// way when one K gives the table's entry for every c it is looked up at
// (c << widen): each entry bounds K from both sides, and the bounds must
// meet.  Every row of the fade's weight table does (its entries are
// trunc(j w / 255) give or take the float rounding at whole numbers, and
// only the looked-up ones matter).  -1 when no K serves.
int32_t MultiplierOfTable(const uint8_t* table, uint32_t widen, uint32_t values) {
    if (table[0] != 0) return -1;
    int64_t lo = 0, hi = 65535;
    for (uint32_t c = 1; c < values && lo <= hi; ++c) {
        const int64_t t = table[(c << widen) & 255];
        lo = std::max<int64_t>(lo, (t * 4096 + c - 1) / c);
        hi = std::min<int64_t>(hi, ((t + 1) * 4096 - 1) / c);
    }
    return lo <= hi ? int32_t(lo) : -1;
}

// The multipliers of one blend: blue and red share theirs.
struct BlendMultipliers {
    uint16_t aBlue, bBlue, aGreen, bGreen;
};

#if defined(__SSE2__)
// One channel of eight pixels of each row, its value moved to bits 4 and up
// by the given shift (left when negative), weighted; the sum of the two.
template <int kShift>
inline __m128i Channel8(__m128i pa, __m128i pb, __m128i mask, __m128i ka, __m128i kb) {
    if constexpr (kShift < 0)
        return _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(pa, -kShift), mask), ka),
                             _mm_mulhi_epu16(_mm_and_si128(_mm_slli_epi16(pb, -kShift), mask), kb));
    else
        return _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi16(pa, kShift), mask), ka),
                             _mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi16(pb, kShift), mask), kb));
}

// Eight pixels a step from i; answers where it stopped.
template <bool kIs555>
int32_t BlendSse2(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t i, int32_t count,
                  const BlendMultipliers& k) {
    constexpr int kGreenBits = kIs555 ? 5 : 6, kRedShift = kIs555 ? 10 : 11, kGreenWiden = 8 - kGreenBits;
    constexpr int kGreenMask = (1 << kGreenBits) - 1;
    const __m128i kaBlue = _mm_set1_epi16(int16_t(k.aBlue)), kbBlue = _mm_set1_epi16(int16_t(k.bBlue));
    const __m128i kaGreen = _mm_set1_epi16(int16_t(k.aGreen)), kbGreen = _mm_set1_epi16(int16_t(k.bGreen));
    const __m128i m5 = _mm_set1_epi16(31 << 4), mGreen = _mm_set1_epi16(int16_t(kGreenMask << 4));
    // A channel's sum cut to a byte and then to its bits is its top bits.
    const __m128i top5 = _mm_set1_epi16(0xF8), topGreen = _mm_set1_epi16(int16_t((kGreenMask << kGreenWiden) & 255));
    for (; i + 8 <= count; i += 8) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const __m128i blue = Channel8<-4>(pa, pb, m5, kaBlue, kbBlue);
        const __m128i green = Channel8<1>(pa, pb, mGreen, kaGreen, kbGreen);
        const __m128i red = Channel8<kRedShift - 4>(pa, pb, m5, kaBlue, kbBlue);
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_and_si128(red, top5), kRedShift - 3),
                                                      _mm_slli_epi16(_mm_and_si128(green, topGreen), 5 - kGreenWiden)),
                                         _mm_srli_epi16(_mm_and_si128(blue, top5), 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), out);
    }
    return i;
}
#endif

#if GLEN_BLEND_AVX2
// The same, sixteen pixels a step, on processors that say they have AVX2.
template <int kShift>
__attribute__((target("avx2"))) inline __m256i Channel16(__m256i pa, __m256i pb, __m256i mask, __m256i ka,
                                                         __m256i kb) {
    if constexpr (kShift < 0)
        return _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi16(pa, -kShift), mask), ka),
                                _mm256_mulhi_epu16(_mm256_and_si256(_mm256_slli_epi16(pb, -kShift), mask), kb));
    else
        return _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(_mm256_srli_epi16(pa, kShift), mask), ka),
                                _mm256_mulhi_epu16(_mm256_and_si256(_mm256_srli_epi16(pb, kShift), mask), kb));
}

template <bool kIs555>
__attribute__((target("avx2"))) int32_t BlendAvx2(uint16_t* target, const uint16_t* a, const uint16_t* b,
                                                  int32_t i, int32_t count, const BlendMultipliers& k) {
    constexpr int kGreenBits = kIs555 ? 5 : 6, kRedShift = kIs555 ? 10 : 11, kGreenWiden = 8 - kGreenBits;
    constexpr int kGreenMask = (1 << kGreenBits) - 1;
    const __m256i kaBlue = _mm256_set1_epi16(int16_t(k.aBlue)), kbBlue = _mm256_set1_epi16(int16_t(k.bBlue));
    const __m256i kaGreen = _mm256_set1_epi16(int16_t(k.aGreen)), kbGreen = _mm256_set1_epi16(int16_t(k.bGreen));
    const __m256i m5 = _mm256_set1_epi16(31 << 4), mGreen = _mm256_set1_epi16(int16_t(kGreenMask << 4));
    const __m256i top5 = _mm256_set1_epi16(0xF8);
    const __m256i topGreen = _mm256_set1_epi16(int16_t((kGreenMask << kGreenWiden) & 255));
    for (; i + 16 <= count; i += 16) {
        const __m256i pa = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i pb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i blue = Channel16<-4>(pa, pb, m5, kaBlue, kbBlue);
        const __m256i green = Channel16<1>(pa, pb, mGreen, kaGreen, kbGreen);
        const __m256i red = Channel16<kRedShift - 4>(pa, pb, m5, kaBlue, kbBlue);
        const __m256i out = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(red, top5), kRedShift - 3),
                            _mm256_slli_epi16(_mm256_and_si256(green, topGreen), 5 - kGreenWiden)),
            _mm256_srli_epi16(_mm256_and_si256(blue, top5), 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), out);
    }
    return i;
}
#endif

#if GLEN_BLEND_AVX2
// And thirty-two pixels a step where the processor has AVX-512's word
// instructions: the blend is bound by its arithmetic, not by memory, so
// twice the pixels a step is about twice the speed.
template <int kShift>
__attribute__((target("avx512bw"))) inline __m512i Channel32(__m512i pa, __m512i pb, __m512i mask, __m512i ka,
                                                             __m512i kb) {
    if constexpr (kShift < 0)
        return _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_and_si512(_mm512_slli_epi16(pa, -kShift), mask), ka),
                                _mm512_mulhi_epu16(_mm512_and_si512(_mm512_slli_epi16(pb, -kShift), mask), kb));
    else
        return _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_and_si512(_mm512_srli_epi16(pa, kShift), mask), ka),
                                _mm512_mulhi_epu16(_mm512_and_si512(_mm512_srli_epi16(pb, kShift), mask), kb));
}

template <bool kIs555>
__attribute__((target("avx512bw"))) int32_t BlendAvx512(uint16_t* target, const uint16_t* a, const uint16_t* b,
                                                        int32_t i, int32_t count, const BlendMultipliers& k) {
    constexpr int kGreenBits = kIs555 ? 5 : 6, kRedShift = kIs555 ? 10 : 11, kGreenWiden = 8 - kGreenBits;
    constexpr int kGreenMask = (1 << kGreenBits) - 1;
    const __m512i kaBlue = _mm512_set1_epi16(int16_t(k.aBlue)), kbBlue = _mm512_set1_epi16(int16_t(k.bBlue));
    const __m512i kaGreen = _mm512_set1_epi16(int16_t(k.aGreen)), kbGreen = _mm512_set1_epi16(int16_t(k.bGreen));
    const __m512i m5 = _mm512_set1_epi16(31 << 4), mGreen = _mm512_set1_epi16(int16_t(kGreenMask << 4));
    const __m512i top5 = _mm512_set1_epi16(0xF8);
    const __m512i topGreen = _mm512_set1_epi16(int16_t((kGreenMask << kGreenWiden) & 255));
    for (; i + 32 <= count; i += 32) {
        const __m512i pa = _mm512_loadu_si512(a + i);
        const __m512i pb = _mm512_loadu_si512(b + i);
        const __m512i blue = Channel32<-4>(pa, pb, m5, kaBlue, kbBlue);
        const __m512i green = Channel32<1>(pa, pb, mGreen, kaGreen, kbGreen);
        const __m512i red = Channel32<kRedShift - 4>(pa, pb, m5, kaBlue, kbBlue);
        const __m512i out = _mm512_or_si512(
            _mm512_or_si512(_mm512_slli_epi16(_mm512_and_si512(red, top5), kRedShift - 3),
                            _mm512_slli_epi16(_mm512_and_si512(green, topGreen), 5 - kGreenWiden)),
            _mm512_srli_epi16(_mm512_and_si512(blue, top5), 3));
        _mm512_storeu_si512(target + i, out);
    }
    return i;
}
#endif

Pix16BlendPath BestBlendPath() {
#if GLEN_BLEND_AVX2
    if (__builtin_cpu_supports("avx512bw")) return PIX16_BLEND_AVX512;
    if (__builtin_cpu_supports("avx2")) return PIX16_BLEND_AVX2;
#endif
#if defined(__SSE2__)
    return PIX16_BLEND_SSE2;
#else
    return PIX16_BLEND_PLAIN;
#endif
}

Pix16BlendPath sBlendPath = BestBlendPath();

// The multipliers of a pair of tables, or false when a table has none.
// Worked out once for the tables of the last call: the fade blends every
// row of a step with the same two, and comparing them is cheap beside
// working the bounds out again.
template <bool kIs555>
bool MultipliersOf(const uint8_t* tableA, const uint8_t* tableB, BlendMultipliers* out) {
    constexpr uint32_t kGreenWiden = kIs555 ? 3 : 2, kGreenValues = kIs555 ? 32 : 64;
    static struct {
        uint8_t a[256], b[256];
        bool known = false, found = false;
        BlendMultipliers k;
    } last;
    if (!last.known || memcmp(last.a, tableA, 256) != 0 || memcmp(last.b, tableB, 256) != 0) {
        memcpy(last.a, tableA, 256);
        memcpy(last.b, tableB, 256);
        last.known = true;
        const int32_t aBlue = MultiplierOfTable(tableA, 3, 32), bBlue = MultiplierOfTable(tableB, 3, 32);
        const int32_t aGreen = MultiplierOfTable(tableA, kGreenWiden, kGreenValues);
        const int32_t bGreen = MultiplierOfTable(tableB, kGreenWiden, kGreenValues);
        last.found = aBlue >= 0 && bBlue >= 0 && aGreen >= 0 && bGreen >= 0;
        if (last.found) last.k = {uint16_t(aBlue), uint16_t(bBlue), uint16_t(aGreen), uint16_t(bGreen)};
    }
    *out = last.k;
    return last.found;
}

// Channel c of the expanded pixel is table[c]; a table is applied to each of
// the three bytes.  Where both tables are multiplications the vector steps
// do most of the row; the rest, and tables that are not, go through
// per-channel lookup tables of the two made once per row, so that the loop
// reads from a few hundred bytes.
template <bool kIs555>
void Blend(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count, const uint8_t* tableA,
           const uint8_t* tableB) {
    if (count <= 0) return;
    int32_t i = 0;
#if defined(__SSE2__)
    BlendMultipliers k;
    if (sBlendPath != PIX16_BLEND_PLAIN && count >= 8 && MultipliersOf<kIs555>(tableA, tableB, &k)) {
#if GLEN_BLEND_AVX2
        if (sBlendPath == PIX16_BLEND_AVX512) i = BlendAvx512<kIs555>(target, a, b, i, count, k);
        if (sBlendPath >= PIX16_BLEND_AVX2) i = BlendAvx2<kIs555>(target, a, b, i, count, k);
#endif
        i = BlendSse2<kIs555>(target, a, b, i, count, k);
    }
    if (i == count) return;
#endif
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
    for (; i < count; ++i) {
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

Pix16BlendPath pix16_SetBlendPath(Pix16BlendPath path) {
    const Pix16BlendPath previous = sBlendPath;
    sBlendPath = path > BestBlendPath() ? BestBlendPath() : path;
    return previous;
}

Pix16BlendPath pix16_BestBlendPath() { return BestBlendPath(); }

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
