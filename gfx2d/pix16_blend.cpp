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

// trunc(c 2^widen w / 255), for every channel value c (5 or 6 bits) and a
// weight w, is (c K) >> 12 for a 16-bit K of its own: found once per weight
// and widening by trying the few candidates at or above 2^(widen + 12) w /
// 255 against every c, so a vector step is one multiply-high of c << 4 in
// place of a multiply and a division.  -1 when no candidate serves (then the
// loop below does the division).
int32_t MultiplierOf(uint32_t w, uint32_t widen) {
    static const std::vector<int32_t> found = [] {
        std::vector<int32_t> k(512, -1);
        for (uint32_t weight = 0; weight < 256; ++weight)
            for (uint32_t wide : {2u, 3u}) {
                const uint32_t values = wide == 2 ? 64 : 32;
                const uint32_t first = (weight << (wide + 12)) / 255;
                for (uint32_t candidate = first; candidate <= first + 3 && candidate < 65536; ++candidate) {
                    bool serves = true;
                    for (uint32_t c = 0; c < values && serves; ++c)
                        serves = (c * candidate) >> 12 == (c << wide) * weight / 255;
                    if (serves) {
                        k[weight * 2 + (wide - 2)] = int32_t(candidate);
                        break;
                    }
                }
            }
        return k;
    }();
    return w < 256 && (widen == 2 || widen == 3) ? found[w * 2 + (widen - 2)] : -1;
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

Pix16BlendPath BestBlendPath() {
#if GLEN_BLEND_AVX2
    if (__builtin_cpu_supports("avx2")) return PIX16_BLEND_AVX2;
#endif
#if defined(__SSE2__)
    return PIX16_BLEND_SSE2;
#else
    return PIX16_BLEND_PLAIN;
#endif
}

Pix16BlendPath sBlendPath = BestBlendPath();

// With weight tables the lookups are arithmetic: every value stays within
// 16 bits, many pixels at a time where the processor can.
template <bool kIs555>
void BlendWeights(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count, uint16_t wa,
                  uint16_t wb) {
    constexpr int kGreenBits = kIs555 ? 5 : 6, kRedShift = kIs555 ? 10 : 11, kGreenWiden = 8 - kGreenBits;
    constexpr uint16_t kGreenMask = (1u << kGreenBits) - 1;
    int32_t i = 0;
    const int32_t kaBlue = MultiplierOf(wa, 3), kbBlue = MultiplierOf(wb, 3);
    const int32_t kaGreen = MultiplierOf(wa, kGreenWiden), kbGreen = MultiplierOf(wb, kGreenWiden);
    if (kaBlue >= 0 && kbBlue >= 0 && kaGreen >= 0 && kbGreen >= 0) {
        const BlendMultipliers k{uint16_t(kaBlue), uint16_t(kbBlue), uint16_t(kaGreen), uint16_t(kbGreen)};
#if GLEN_BLEND_AVX2
        if (sBlendPath == PIX16_BLEND_AVX2) i = BlendAvx2<kIs555>(target, a, b, i, count, k);
#endif
#if defined(__SSE2__)
        if (sBlendPath != PIX16_BLEND_PLAIN) i = BlendSse2<kIs555>(target, a, b, i, count, k);
#else
        (void)k;
#endif
    }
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
