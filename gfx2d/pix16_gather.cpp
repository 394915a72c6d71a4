// pix16_gather.cpp -- rows sampled through a column table: the plan of
// shuffled groups and the row loop on each path.
#include <algorithm>

#include "gfx2d/pix16_kernels.h"

// The shuffle loop is built for x86-64 with a compiler that can aim one
// function at SSSE3; the processor is asked before it runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GLEN_GATHER_SSSE3 1
#include <immintrin.h>
#else
#define GLEN_GATHER_SSSE3 0
#endif

namespace {

constexpr int32_t kGroup = 8;
constexpr uint8_t kNoByte = 0x80;

// The group's columns as bytes of reads from base: a pixel whose column
// lies within the first eight pixels from base comes from the first read,
// the rest from the second, eight pixels further on.
void FillShuffle(pix16_ColumnGroup* g, const int32_t* columns) {
    std::fill(&g->shuffle[0][0], &g->shuffle[0][0] + 32, kNoByte);
    for (int32_t k = 0; k < kGroup; ++k) {
        const int32_t offset = columns[g->start + k] - g->base;
        const int read = offset < kGroup ? 0 : 1;
        const uint8_t byte = uint8_t((offset - read * kGroup) * 2);
        g->shuffle[read][2 * k] = byte;
        g->shuffle[read][2 * k + 1] = uint8_t(byte + 1);
    }
}

pix16_ColumnGroup PlanGroup(const int32_t* columns, int32_t start, int32_t sourceWidth) {
    pix16_ColumnGroup g = {};
    g.start = start;
    const int32_t* c = columns + start;
    const int32_t low = *std::min_element(c, c + kGroup), high = *std::max_element(c, c + kGroup);
    // Each read stays inside the source row: near its right end the reads
    // start further left, which the shuffle's offsets absorb.
    if (high - low < kGroup && sourceWidth >= kGroup) {
        g.kind = PIX16_GATHER_ONE_READ;
        g.base = std::min(low, sourceWidth - kGroup);
    } else if (high - low < 2 * kGroup && sourceWidth >= 2 * kGroup) {
        g.kind = PIX16_GATHER_TWO_READS;
        g.base = std::min(low, sourceWidth - 2 * kGroup);
    } else {
        g.kind = PIX16_GATHER_EACH;
        g.base = low;
        return g;
    }
    FillShuffle(&g, columns);
    return g;
}

void GatherPlain(uint16_t* __restrict target, const uint16_t* __restrict source, const int32_t* columns,
                 int32_t count) {
    for (int32_t i = 0; i < count; ++i) target[i] = source[columns[i]];
}

#if GLEN_GATHER_SSSE3
__attribute__((target("ssse3"))) void GatherSsse3(uint16_t* __restrict target, const uint16_t* __restrict source,
                                                  const pix16_ColumnPlan& plan) {
    const int32_t* columns = plan.columns.data();
    for (const pix16_ColumnGroup& g : plan.groups) {
        uint16_t* out = target + g.start;
        const uint16_t* in = source + g.base;
        if (g.kind == PIX16_GATHER_EACH) {
            for (int32_t k = 0; k < kGroup; ++k) out[k] = source[columns[g.start + k]];
            continue;
        }
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        __m128i pixels = _mm_shuffle_epi8(first, _mm_load_si128(reinterpret_cast<const __m128i*>(g.shuffle[0])));
        if (g.kind == PIX16_GATHER_TWO_READS) {
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kGroup));
            pixels = _mm_or_si128(
                pixels, _mm_shuffle_epi8(second, _mm_load_si128(reinterpret_cast<const __m128i*>(g.shuffle[1]))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
    }
}
#endif

Pix16GatherPath BestGatherPath() {
#if GLEN_GATHER_SSSE3
    // The answer may be wanted while static objects are still being made.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) return PIX16_GATHER_SSSE3;
#endif
    return PIX16_GATHER_PLAIN;
}

Pix16GatherPath sGatherPath = BestGatherPath();

}  // namespace

void pix16_PlanColumns(pix16_ColumnPlan* plan, const int32_t* columns, int32_t count, int32_t sourceWidth) {
    const int32_t n = count > 0 ? count : 0;
    plan->columns.assign(columns, columns + n);
    plan->groups.clear();
    if (n < kGroup) return;
    for (int32_t start = 0; start < n; start += kGroup)
        plan->groups.push_back(PlanGroup(columns, std::min(start, n - kGroup), sourceWidth));
}

void pix16_GatherRow(uint16_t* target, const uint16_t* source, const pix16_ColumnPlan& plan) {
#if GLEN_GATHER_SSSE3
    if (sGatherPath == PIX16_GATHER_SSSE3 && !plan.groups.empty()) {
        GatherSsse3(target, source, plan);
        return;
    }
#endif
    GatherPlain(target, source, plan.columns.data(), int32_t(plan.columns.size()));
}

Pix16GatherPath pix16_SetGatherPath(Pix16GatherPath path) {
    const Pix16GatherPath previous = sGatherPath;
    sGatherPath = path > BestGatherPath() ? BestGatherPath() : path;
    return previous;
}

Pix16GatherPath pix16_BestGatherPath() { return BestGatherPath(); }
