// The row kernels: the fade's masks and values, the table blend, the spans,
// the 8-bit row blits and the fill.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx2d/crossfade.h"
#include "gfx2d/pix16_kernels.h"

TEST(Pix16Fade, MasksAndValues) {
    const uint16_t m565[] = {0x7BEF, 0x39E7, 0x18E3, 0x0861, 0x0020};
    const uint16_t m555[] = {0x3DEF, 0x1CE7, 0x0C63, 0x0421, 0x0000};
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(pix16_FadeMask565(n), m565[n - 1]) << n;
        EXPECT_EQ(pix16_FadeMask555(n), m555[n - 1]) << n;
    }
    struct Case {
        bool is555;
        int n;
        uint16_t a, b, out;
    } cases[] = {
        {false, 1, 0xFFFF, 0x0000, 0x7BEF}, {false, 1, 0x0000, 0xFFFF, 0x8410}, {true, 1, 0x7FFF, 0x0000, 0x3DEF},
        {true, 1, 0x0000, 0x7FFF, 0x4210},  {true, 5, 0x7FFF, 0x1234, 0x1234}, {true, 5, 0x0000, 0x7FFF, 0x7FFF},
        {false, 2, 0xF800, 0x001F, 0x3818},  // red 31 / 4 = 7; blue 31 - 7 = 24
    };
    for (const Case& c : cases) {
        uint16_t a[3] = {c.a, c.a, c.a}, b[3] = {c.b, c.b, c.b}, out[3] = {};
        (c.is555 ? pix16_Fade555 : pix16_Fade565)(out, a, b, 3, c.n);
        EXPECT_EQ(out[0], c.out) << c.n << " " << std::hex << c.a << " " << c.b;
        EXPECT_EQ(out[2], c.out);
    }
    // Rows of any length match the per-channel meaning on both forms.
    for (bool is555 : {false, true})
        for (int n = 1; n <= 5; ++n) {
            std::vector<uint16_t> a(67), b(67), out(67);
            for (size_t i = 0; i < a.size(); ++i) {
                a[i] = uint16_t(i * 40503u + 17u * uint32_t(n)) & (is555 ? 0x7FFF : 0xFFFF);
                b[i] = uint16_t(i * 9973u + 5u) & (is555 ? 0x7FFF : 0xFFFF);
            }
            (is555 ? pix16_Fade555 : pix16_Fade565)(out.data(), a.data(), b.data(), 67, n);
            const int fields[3][2] = {{0, 31}, {5, is555 ? 31 : 63}, {is555 ? 10 : 11, 31}};
            for (size_t i = 0; i < a.size(); ++i) {
                uint16_t expected = 0;
                for (const auto& f : fields) {
                    const int ac = (a[i] >> f[0]) & f[1], bc = (b[i] >> f[0]) & f[1];
                    expected = uint16_t(expected | (bc - (bc >> n) + (ac >> n)) << f[0]);
                }
                ASSERT_EQ(out[i], expected) << is555 << " n " << n << " at " << i;
            }
        }
    // 565 at n 5 changes only the green channel, by at most 1.
    for (uint32_t a = 0; a < 65536; a += 97)
        for (uint32_t b = 0; b < 65536; b += 89) {
            uint16_t pa = uint16_t(a), pb = uint16_t(b), out;
            pix16_Fade565(&out, &pa, &pb, 1, 5);
            ASSERT_EQ(out & 0xF81F, pb & 0xF81F);
            int dg = int((out >> 5) & 63) - int((pb >> 5) & 63);
            ASSERT_TRUE(dg >= -1 && dg <= 1) << a << " " << b;
        }
}

TEST(Pix16Blend, WeightTablesPerChannel) {
    uint8_t zeros[256] = {}, identity[256], half[256];
    for (int i = 0; i < 256; ++i) {
        identity[i] = uint8_t(i);
        half[i] = uint8_t(i / 2);
    }
    std::vector<uint16_t> a(64), b(64), out(64);
    for (int i = 0; i < 64; ++i) {
        a[size_t(i)] = uint16_t(i * 1021);
        b[size_t(i)] = uint16_t(65535 - i * 777);
    }
    pix16_Blend565(out.data(), a.data(), b.data(), 64, zeros, identity);
    EXPECT_EQ(out, b);
    std::vector<uint16_t> b555(b);
    for (uint16_t& p : b555) p &= 0x7FFF;
    pix16_Blend555(out.data(), a.data(), b555.data(), 64, zeros, identity);
    EXPECT_EQ(out, b555);
    // Half of white and half of black: each channel's 8-bit half, packed.
    uint16_t white = 0xFFFF, black = 0, mixed;
    pix16_Blend565(&mixed, &white, &black, 1, half, half);
    EXPECT_EQ(mixed, pix16_Pack565(pix16_Expand565(0xFFFF) >> 1 & 0x7F7F7F));
    EXPECT_EQ(pix16_Expand565(0xFFFF), 0xF8FCF8u);
    EXPECT_EQ(pix16_Expand555(0x7FFF), 0xF8F8F8u);
    EXPECT_EQ(pix16_Pack555(0xF8F8F8), 0x7FFF);
}

TEST(Pix16Blend, WeightRowsMeanTheirFormula) {
    // out_c = trunc(A_c x w / 255) + trunc(B_c x (255 - w) / 255) on the
    // channels widened to 8 bits, for every row of the weight table and for
    // the same rows with one entry changed (which takes the lookups), on
    // every path this processor has.
    std::vector<uint8_t> table(65536);
    fade_BuildTable(table.data());
    const Pix16BlendPath best = pix16_BestBlendPath();
    // 45 pixels: two steps of sixteen, one of eight and five alone.
    for (int path = PIX16_BLEND_PLAIN; path <= best; ++path)
        for (bool is555 : {false, true})
            for (int w = 0; w < 256; ++w)
                for (bool altered : {false, true}) {
                    pix16_SetBlendPath(Pix16BlendPath(path));
                    std::vector<uint8_t> ta(&table[size_t(w) * 256], &table[size_t(w) * 256] + 256);
                    std::vector<uint8_t> tb(&table[size_t(255 - w) * 256], &table[size_t(255 - w) * 256] + 256);
                    if (altered) ta[1] = ta[1] ? 0 : 1;  // entry 1 is never looked up
                    std::vector<uint16_t> a(45), b(45), out(45);
                    for (size_t i = 0; i < a.size(); ++i) {
                        a[i] = uint16_t(i * 40503u + 11u) & (is555 ? 0x7FFF : 0xFFFF);
                        b[i] = uint16_t(i * 9973u + 5u) & (is555 ? 0x7FFF : 0xFFFF);
                    }
                    (is555 ? pix16_Blend555 : pix16_Blend565)(out.data(), a.data(), b.data(), 45, ta.data(), tb.data());
                    for (size_t i = 0; i < a.size(); ++i) {
                        const uint32_t ea = is555 ? pix16_Expand555(a[i]) : pix16_Expand565(a[i]);
                        const uint32_t eb = is555 ? pix16_Expand555(b[i]) : pix16_Expand565(b[i]);
                        uint32_t sum = 0;
                        for (uint32_t shift = 0; shift < 24; shift += 8)
                            sum |= (((ea >> shift) & 255) * uint32_t(w) / 255 + ((eb >> shift) & 255) * uint32_t(255 - w) / 255)
                                   << shift;
                        ASSERT_EQ(out[i], is555 ? pix16_Pack555(sum) : pix16_Pack565(sum))
                            << "path " << path << " 555 " << is555 << " w " << w << " altered " << altered << " at " << i;
                    }
                }
    pix16_SetBlendPath(best);
}

TEST(Pix16Blend, EveryPathGivesTheLookupsAnswerForAnyTables) {
    // Tables of every kind: the fade's rows (the vector steps take them),
    // rows of a made-up multiplication, and tables of no rule at all (the
    // lookups take them); each path must answer what the lookups alone do.
    std::vector<uint8_t> fade(65536);
    fade_BuildTable(fade.data());
    uint32_t state = 7;
    auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
    std::vector<std::vector<uint8_t>> tables;
    for (int w : {0, 1, 100, 155, 254, 255}) tables.emplace_back(&fade[size_t(w) * 256], &fade[size_t(w) * 256] + 256);
    std::vector<uint8_t> scaled(256), noise(256), stepped(256);
    for (int j = 0; j < 256; ++j) {
        scaled[size_t(j)] = uint8_t(j * 3 / 7);
        noise[size_t(j)] = uint8_t(next() & 127);
        stepped[size_t(j)] = uint8_t(j < 128 ? 0 : 100);
    }
    noise[0] = 0;
    tables.push_back(scaled);
    tables.push_back(noise);
    tables.push_back(stepped);
    std::vector<uint16_t> a(77), b(77), want(77), got(77);
    for (size_t i = 0; i < a.size(); ++i) a[i] = uint16_t(next()), b[i] = uint16_t(next());
    const Pix16BlendPath best = pix16_BestBlendPath();
    for (bool is555 : {false, true})
        for (const auto& ta : tables)
            for (const auto& tb : tables) {
                auto blend = is555 ? pix16_Blend555 : pix16_Blend565;
                pix16_SetBlendPath(PIX16_BLEND_PLAIN);
                blend(want.data(), a.data(), b.data(), 77, ta.data(), tb.data());
                for (int path = PIX16_BLEND_PLAIN + 1; path <= best; ++path) {
                    pix16_SetBlendPath(Pix16BlendPath(path));
                    blend(got.data(), a.data(), b.data(), 77, ta.data(), tb.data());
                    ASSERT_EQ(got, want) << "path " << path << " 555 " << is555;
                }
            }
    pix16_SetBlendPath(best);
}

TEST(Pix16Fill, WholeRunsOfSixteenOnly) {
    for (int count : {40, 16, 15, 0, -3}) {
        std::vector<uint16_t> row(48, 0x1111);
        pix16_Fill(row.data(), count, 0xABCD);
        const int written = count > 0 ? count / 16 * 16 : 0;
        for (int i = 0; i < 48; ++i) EXPECT_EQ(row[size_t(i)], i < written ? 0xABCD : 0x1111) << count << " " << i;
    }
}

TEST(Pix16Mmx, ReportedOnThisProcessor) {
#if defined(__x86_64__)
    EXPECT_EQ(pix16_HasMmx(), 1);  // every 64-bit x86 has it
#else
    EXPECT_EQ(pix16_HasMmx(), 0);
#endif
}

namespace {

// An 8 x 8 texture of texels 1 + x + 8y (row 0 holds 0 at x 0), one row of
// target, and shade palettes where level L of texel t is L * 256 + t.
struct SpanRig {
    uint8_t texture[8][8];
    const uint8_t* textureRows[8];
    std::vector<uint16_t> palette = std::vector<uint16_t>(256 * 256);
    uint16_t target[2][16];
    uint16_t* targetRows[2] = {target[0], target[1]};
    pix16_EdgeRecord left[2] = {}, right[2] = {};
    uint8_t texels[16];
    uint32_t colours[256];
    int32_t saturation[512];
    pix16_SpanBlock block{};

    SpanRig() {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) texture[y][x] = uint8_t(x + 8 * y);
        for (int y = 0; y < 8; ++y) textureRows[y] = texture[y];
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint16_t(i);
        for (auto& row : target)
            for (uint16_t& p : row) p = 0xEEEE;
        for (int i = 0; i < 256; ++i) colours[i] = uint32_t(i) << 16 | uint32_t(i) << 8 | uint32_t(i);
        for (int i = 0; i < 512; ++i) saturation[i] = i < 256 ? i : 255;
        block = pix16_SpanBlock{0, 2, targetRows, left, right, textureRows, 7, {1 << 16, 0, 1 << 16}, texels,
                                palette.data(), colours, saturation};
    }
};

}  // namespace

TEST(Pix16Span, TexturedShadedAndTransparentRows) {
    SpanRig rig;
    // Row 0: columns 2..5 from texel (0, 0) stepping u, shade level 3 rising
    // by one a pixel.  Row 1: right edge left of the left edge: nothing.
    rig.left[0] = {2, 0, 0, 3 << 16};
    rig.right[0] = {5, 0, 0, 0};
    rig.left[1] = {9, 0, 0, 0};
    rig.right[1] = {8, 0, 0, 0};
    pix16_SpanTextured(&rig.block);
    const uint16_t row0[16] = {0xEEEE, 0xEEEE, 3 * 256 + 0, 4 * 256 + 1, 5 * 256 + 2, 6 * 256 + 3, 0xEEEE, 0xEEEE,
                               0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    EXPECT_EQ(memcmp(rig.target[0], row0, sizeof row0), 0);
    for (uint16_t p : rig.target[1]) EXPECT_EQ(p, 0xEEEE);

    // Transparent: texel 0 (at u 0) keeps the target; v wraps by the mask.
    SpanRig t;
    t.left[0] = {0, 6 << 16, 8 << 16, 0};
    t.right[0] = {3, 0, 0, 0};
    t.block.rowCount = 1;
    pix16_SpanTransparent(&t.block);
    EXPECT_EQ(t.target[0][0], 6);
    EXPECT_EQ(t.target[0][1], 256 + 7);
    EXPECT_EQ(t.target[0][2], 0xEEEE);  // u 8 wraps to texel 0
    EXPECT_EQ(t.target[0][3], 3 * 256 + 1);
}

TEST(Pix16Span, AdditiveSpansSaturateAlike) {
    using Span = void (*)(const pix16_SpanBlock*);
    const Span spans[] = {pix16_SpanAdd565, pix16_SpanAdd565Mmx, pix16_SpanAdd555, pix16_SpanAdd555Mmx};
    for (int i = 0; i < 4; ++i) {
        SpanRig rig;
        const bool is555 = i >= 2;
        for (auto& row : rig.target)
            for (uint16_t& p : row) p = is555 ? 0x4210 : 0x8410;  // every channel half way
        rig.left[0] = {0, 40 << 16, 5 << 16, 0};  // texel 40 + u
        rig.right[0] = {15, 0, 0, 0};
        rig.block.rowCount = 1;
        rig.block.gradients = {1 << 16, 0, 0};
        rig.block.textureMask = 7;
        spans[i](&rig.block);
        // Texel 40 + x adds 40 + x to each 8-bit channel of 128, held at 255.
        for (int x = 0; x < 8; ++x) {
            const uint32_t add = uint32_t(40 + x);
            const uint32_t base = is555 ? pix16_Expand555(0x4210) : pix16_Expand565(0x8410);
            uint32_t sum = 0;
            for (uint32_t shift = 0; shift < 24; shift += 8) {
                uint32_t c = ((base >> shift) & 255) + add;
                sum |= (c > 255 ? 255 : c) << shift;
            }
            EXPECT_EQ(rig.target[0][x], is555 ? pix16_Pack555(sum) : pix16_Pack565(sum)) << i << " " << x;
        }
    }
    // Saturation: 255 + anything stays 255.
    SpanRig rig;
    for (uint16_t& p : rig.target[0]) p = 0xFFFF;
    rig.left[0] = {0, 63 << 16, 0, 0};
    rig.right[0] = {0, 0, 0, 0};
    rig.block.rowCount = 1;
    rig.colours[7] = 0xFFFFFF;
    pix16_SpanAdd565(&rig.block);
    EXPECT_EQ(rig.target[0][0], 0xFFFF);
}

TEST(Pix16RowBlits, KeyedAndScaled) {
    uint8_t source[2][10] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 2, 3, 0, 0, 0, 0, 4, 5}};
    const uint8_t* sourceRows[2] = {source[0], source[1]};
    uint16_t target[2][12];
    for (auto& row : target)
        for (uint16_t& p : row) p = 0x5555;
    uint16_t* targetRows[2] = {target[0], target[1]};
    uint16_t palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = uint16_t(0x100 + i);

    pix16_RowBlit keyed{sourceRows, 0, 0, targetRows, 0, 1, 10, 2, 0, palette};
    pix16_Blit8To16Keyed(&keyed);
    for (uint16_t p : target[0]) EXPECT_EQ(p, 0x5555);  // a row of zeros leaves the target alone
    const uint16_t row1[12] = {0x5555, 0x101, 0x5555, 0x102, 0x103, 0x5555, 0x5555,
                               0x5555, 0x5555, 0x104, 0x105, 0x5555};
    EXPECT_EQ(memcmp(target[1], row1, sizeof row1), 0);

    // Half steps: each source column twice, rows from source row 1.
    pix16_RowBlit scaled{sourceRows, 1, 2, targetRows, 0, 0, 6, 1, 1 << 15, palette};
    pix16_BlitScaledRow(&scaled);
    const uint16_t scaledRow[6] = {0x102, 0x102, 0x103, 0x103, 0x100, 0x100};
    EXPECT_EQ(memcmp(target[0], scaledRow, sizeof scaledRow), 0);
}

TEST(Pix16Gather, RowsMeanTheirColumnsOnEveryPath) {
    // Each case: count target pixels from a source row of the given width,
    // column i = first + step x i in 16.16, held within the row; or a table
    // of its own.  The group kinds show which reads the shuffled path
    // takes: one, two, or pixel by pixel.
    struct Case {
        const char* name;
        int32_t count, sourceWidth;
        int64_t first, step;  // 16.16
        std::vector<int32_t> table;
        int oneRead, twoReads, each;
    };
    const Case cases[] = {
        {"zoomed in, the map view's width", 407, 712, 100 << 16, 35389, {}, 51, 0, 0},
        {"one cell a pixel", 64, 100, 3 << 16, 1 << 16, {}, 8, 0, 0},
        {"zoomed out, two reads", 45, 712, 5 << 16, 114688, {}, 0, 6, 0},
        {"further out, pixel by pixel", 40, 712, 0, 163840, {}, 0, 0, 5},
        {"past both ends of the row", 96, 40, -20 << 16, 40000, {}, 12, 0, 0},
        {"the right end", 37, 30, 22 << 16, 1 << 15, {}, 5, 0, 0},
        {"a row narrower than one read", 20, 6, 0, 1 << 14, {}, 0, 0, 3},
        {"a row narrower than two reads", 24, 12, 0, 98304, {}, 2, 0, 1},
        {"fewer than eight pixels", 7, 100, 4 << 16, 1 << 15, {}, 0, 0, 0},
        {"columns out of order", 16, 20, 0, 0, {19, 12, 13, 15, 14, 18, 16, 17, 0, 9, 3, 1, 2, 19, 4, 5}, 1, 0, 1},
    };
    const Pix16GatherPath best = pix16_BestGatherPath();
    for (const Case& c : cases) {
        std::vector<int32_t> columns = c.table;
        for (int32_t i = 0; columns.size() < size_t(c.count); ++i) {
            const int64_t at = (c.first + c.step * i) >> 16;
            columns.push_back(int32_t(at < 0 ? 0 : at >= c.sourceWidth ? c.sourceWidth - 1 : at));
        }
        // The source row is exactly its width: a read past it is a fault
        // the sanitizer build reports.
        std::vector<uint16_t> source(size_t(c.sourceWidth));
        for (size_t i = 0; i < source.size(); ++i) source[i] = uint16_t(0x8000 + i * 7);
        pix16_ColumnPlan plan;
        pix16_PlanColumns(&plan, columns.data(), c.count, c.sourceWidth);
        int kinds[3] = {};
        for (const pix16_ColumnGroup& g : plan.groups) ++kinds[g.kind];
        EXPECT_EQ(kinds[PIX16_GATHER_ONE_READ], c.oneRead) << c.name;
        EXPECT_EQ(kinds[PIX16_GATHER_TWO_READS], c.twoReads) << c.name;
        EXPECT_EQ(kinds[PIX16_GATHER_EACH], c.each) << c.name;
        for (int path = PIX16_GATHER_PLAIN; path <= best; ++path) {
            pix16_SetGatherPath(Pix16GatherPath(path));
            // A pixel either side of the row must stay as it was.
            std::vector<uint16_t> target(size_t(c.count) + 2, 0x1234);
            pix16_GatherRow(target.data() + 1, source.data(), plan);
            EXPECT_EQ(target.front(), 0x1234) << c.name << " path " << path;
            EXPECT_EQ(target.back(), 0x1234) << c.name << " path " << path;
            for (int32_t i = 0; i < c.count; ++i)
                ASSERT_EQ(target[size_t(i) + 1], source[size_t(columns[size_t(i)])])
                    << c.name << " path " << path << " pixel " << i;
        }
    }
    pix16_SetGatherPath(best);
}
