// Run-length compressor: the token rules, round trips and damaged forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kernel/rle.h"
#include "testsupport/test_env.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t E = kRleEscape;

// The output starts at the worst-case size and is then cut to the total the compressor returns, so
// callers compare only the header and tokens, never unused space.
Bytes Compress(const Bytes& in) {
    Bytes out(rle_WorstCaseSize(in.size()));
    uint32_t total = rle_CompressBuffer(out.data(), in.data(), uint32_t(in.size()));
    out.resize(total);
    return out;
}

// Writes total and size as two little-endian 32-bit numbers ahead of the tokens, so a total of 12
// becomes 12, 0, 0, 0. Both are taken as given and not worked out from the tokens, which lets a
// test declare a wrong one. The total counts the 8 header bytes too.
Bytes WithHeader(uint32_t total, uint32_t size, const Bytes& tokens) {
    Bytes out = {uint8_t(total), uint8_t(total >> 8), uint8_t(total >> 16), uint8_t(total >> 24),
                 uint8_t(size),  uint8_t(size >> 8),  uint8_t(size >> 16),  uint8_t(size >> 24)};
    out.insert(out.end(), tokens.begin(), tokens.end());
    return out;
}

// The 65536-byte output is larger than the inputs the callers expand. On a negative result it
// keeps that full size, so a comparison with the expected bytes fails instead of passing on
// partial data.
Bytes Expand(const Bytes& form, int32_t* result) {
    Bytes out(1 << 16);
    *result = rle_ExpandBuffer(out.data(), uint32_t(out.size()), form.data(), uint32_t(form.size()));
    if (*result >= 0) out.resize(*result);
    return out;
}

Bytes Repeat(size_t n, uint8_t b) { return Bytes(n, b); }

struct Vector {
    const char* name;
    Bytes input;
    Bytes tokens;
};

TEST(Rle, CompressesTheKnownVectorsAndExpandsThemBack) {
    const uint8_t a = 'a', b = 'b';
    // One run token counts at most 255 bytes. 256 equal bytes therefore leave a single byte,
    // written as a literal, while 257 leave two, which is enough for a second token. A lone escape
    // byte becomes the escape and a zero count, so it can't be taken for the start of a run.
    const Vector vectors[] = {
        {"run then literal", {a, a, a, b}, {E, 3, a, b}},
        {"run of two is a token", {a, a}, {E, 2, a}},
        {"256 equal bytes", Repeat(256, b), {E, 255, b, b}},
        {"257 equal bytes", Repeat(257, b), {E, 255, b, E, 2, b}},
        {"510 equal bytes", Repeat(510, 0), {E, 255, 0, E, 255, 0}},
        {"run of escape bytes", Repeat(5, E), {E, 5, E}},
        {"single escape byte", {E}, {E, 0}},
        {"escapes between literals", {a, E, b, E}, {a, E, 0, b, E, 0}},
        {"empty input", {}, {}},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.name);
        Bytes form = Compress(v.input);
        // The whole form is compared, header included, so a wrong total or size fails here even
        // when the tokens are right.
        EXPECT_EQ(form, WithHeader(uint32_t(8 + v.tokens.size()), uint32_t(v.input.size()), v.tokens));
        int32_t n = 0;
        EXPECT_EQ(Expand(form, &n), v.input);
        EXPECT_EQ(n, int32_t(v.input.size()));
    }
}

TEST(Rle, RoundTripsRandomAndZeroHeavyDataWithinTheWorstCase) {
    // The fixed seed gives the same trials in each run, so a failing trial number can be
    // reproduced.
    std::mt19937 gen(7);
    for (int trial = 0; trial < 40; ++trial) {
        Bytes in(gen() % 5000);
        // Half the trials look like a heap image: long zero runs, some
        // escape bytes and short runs between them.
        bool sparse = trial % 2 == 0;
        for (uint8_t& byte : in) {
            uint32_t r = gen() % 100;
            // In a sparse trial r from 0 to 84 gives a zero, 85 to 89 an escape byte and 90 to 99
            // a random byte: about 85, 5 and 10 in a hundred.
            byte = sparse ? (r < 85 ? 0 : r < 90 ? E : uint8_t(gen())) : uint8_t(gen());
        }
        Bytes form = Compress(in);
        ASSERT_LE(form.size(), rle_WorstCaseSize(in.size()));
        int32_t n = 0;
        ASSERT_EQ(Expand(form, &n), in) << "trial " << trial;
    }
    // The loop makes 100 bytes that alternate between the escape and 1. The 50 escapes take two
    // bytes each and the 50 ones take one, so with the header the form is 8 + 100 + 50 = 158
    // bytes, longer than its input.
    Bytes allEscapes = Repeat(1, E);
    for (int i = 0; i < 99; ++i) allEscapes.push_back(i % 2 ? E : 1);  // no runs at all
    EXPECT_LE(Compress(allEscapes).size(), rle_WorstCaseSize(allEscapes.size()));
}

TEST(Rle, DamagedFormsAreRefusedWithTheWarningAndNothingWrittenPastTheOutput) {
    const uint8_t a = 'a';
    struct Damaged {
        const char* name;
        Bytes form;
    };
    // A sound form: 8 header bytes and 4 token bytes make the total of 12, and a run of three plus
    // one literal makes the size of 4. Several damaged cases are this form with one number
    // changed.
    Bytes good = WithHeader(12, 4, {E, 3, a, a});
    // Seven bytes are one too few to hold both header numbers.
    Bytes shortOfHeader(good.begin(), good.begin() + 7);
    const Damaged cases[] = {
        {"shorter than a header", shortOfHeader},
        {"total below 8", WithHeader(4, 0, {})},
        {"total beyond the data", WithHeader(13, 4, {E, 3, a, a})},
        {"total short of the data", WithHeader(11, 4, {E, 3, a, a})},
        {"size beyond any heap image", WithHeader(8, kRleMaxExpandedSize + 1, {})},
        {"run past the declared size", WithHeader(11, 2, {E, 3, a})},
        {"literal past the declared size", WithHeader(12, 3, {E, 3, a, a})},
        {"escape past the declared size", WithHeader(10, 0, {E, 0})},
        {"escape cut short", WithHeader(9, 1, {E})},
        {"run token cut short", WithHeader(10, 3, {E, 3})},
        {"fewer bytes than declared", WithHeader(11, 9, {E, 3, a})},
    };
    for (const Damaged& d : cases) {
        SCOPED_TRACE(d.name);
        TempDataDir dir;
        // The output is exactly the declared size (capped), so a write past
        // it is a sanitizer error, not a silent overflow.
        uint32_t declared = d.form.size() >= 8 ? d.form[4] | d.form[5] << 8 : 0;
        // Bytes 4 and 5 are the low half of the declared size, which is enough because the output
        // is capped at 64. A form shorter than its header has no size to read and gets an empty
        // output.
        Bytes out(declared < 64 ? declared : 64);
        int32_t n = rle_ExpandBuffer(out.data(), uint32_t(out.size()), d.form.data(),
                                     uint32_t(d.form.size()));
        EXPECT_EQ(n, -1);
        std::vector<std::string> lines = dir.TraceLines();
        ASSERT_FALSE(lines.empty());
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        EXPECT_EQ(lines.back().rfind("Warning: Compressed data is damaged: ", 0), 0u) << lines.back();
        // The walk that checks a form without expanding it, and the
        // expansion as the bytes are asked for, refuse it as well.
        EXPECT_FALSE(rle_CheckForm(d.form.data(), uint32_t(d.form.size())));
        rle_Decoder decoder(d.form.data(), uint32_t(d.form.size()));
        Bytes asked(out.size());
        // Damage may show in two ways: the request is refused, or the bytes are given but the form
        // doesn't end where they do. A form that declares 0 bytes yet holds a token is an example
        // of the second, as a request for nothing may succeed. Only both answers together would
        // mean a sound form.
        EXPECT_FALSE(decoder.Get(asked.data(), asked.size()) && decoder.AtEnd());
    }
    Bytes out(4);
    // The undamaged form expands into exactly 4 bytes, which shows that the refusals above come
    // from the damage. With room for 3 the same form is refused.
    EXPECT_EQ(rle_ExpandBuffer(out.data(), 4, good.data(), uint32_t(good.size())), 4);
    EXPECT_EQ(rle_ExpandBuffer(out.data(), 3, good.data(), uint32_t(good.size())), -1);
}

// Forms long enough for the expander's whole-vector stores: the output is
// larger than declared and filled with a mark, which must survive past the
// declared size whether the form is sound or damaged.
TEST(Rle, LongFormsWriteNothingPastTheDeclaredSize) {
    const uint8_t a = 'a', mark = 0xCC;
    // Neighbouring letters always differ, also where Z is followed by A, so the bytes hold no runs
    // and serve both as tokens and as their own expansion.
    auto literals = [](size_t n) {
        Bytes b(n);
        for (size_t i = 0; i < n; ++i) b[i] = uint8_t('A' + i % 26);
        return b;
    };
    auto concat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // A null damage marks a sound form. Otherwise it is the reason expected in the warning, and
    // expected stays empty because the expanded bytes aren't compared.
    struct Case {
        const char* name;
        uint32_t declared;
        Bytes tokens;
        Bytes expected;      // for a sound form
        const char* damage;  // for a damaged one
    } cases[] = {
        {"40 literals", 40, literals(40), literals(40), nullptr},
        {"literals, a short run, literals", 37, concat({literals(17), {E, 3, a}, literals(17)}),
         concat({literals(17), {a, a, a}, literals(17)}), nullptr},
        {"a long run in pieces, then literals", 620, concat({{E, 255, 0, E, 255, 0, E, 90, 0}, literals(20)}),
         concat({Repeat(600, 0), literals(20)}), nullptr},
        {"runs of different bytes stay apart", 510, {E, 255, 0, E, 255, 1}, concat({Repeat(255, 0), Repeat(255, 1)}),
         nullptr},
        {"an escape between literals", 35, concat({literals(16), {E, 0}, literals(18)}),
         concat({literals(16), {E}, literals(18)}), nullptr},
        {"40 literals where 20 are declared", 20, literals(40), {}, "it holds more data than its header says"},
        {"a long run past the declared size", 600, {E, 255, 0, E, 255, 0, E, 255, 0}, {},
         "it holds more data than its header says"},
        {"20 literals where 40 are declared", 40, literals(20), {}, "it holds less data than its header says"},
        {"a run cut short after literals", 40, concat({literals(20), {E, 3}}), {}, "its last token is cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataDir dir;
        // The total always matches the tokens here, so in the damaged cases the fault lies in the
        // tokens or the declared size, not in the header's total.
        Bytes form = WithHeader(uint32_t(8 + c.tokens.size()), c.declared, c.tokens);
        Bytes out(c.declared + 32, mark);
        // The capacity passed is 32 bytes more than the declared size. The expander therefore
        // can't rely on the capacity to stop it: the marks survive only if it keeps to the
        // declared size.
        int32_t n = rle_ExpandBuffer(out.data(), uint32_t(out.size()), form.data(), uint32_t(form.size()));
        EXPECT_EQ(Bytes(out.begin() + c.declared, out.end()), Bytes(32, mark));
        // The expansion as the bytes are asked for, in one request of the
        // declared size, into an output with a marked tail of its own.
        Bytes asked(c.declared + 32, mark);
        rle_Decoder decoder(form.data(), uint32_t(form.size()));
        const bool given = decoder.Get(asked.data(), c.declared);
        EXPECT_EQ(Bytes(asked.begin() + c.declared, asked.end()), Bytes(32, mark));
        if (c.damage) {
            EXPECT_EQ(n, -1);
            std::vector<std::string> lines = dir.TraceLines();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), std::string("Warning: Compressed data is damaged: ") + c.damage + ".");
            EXPECT_FALSE(rle_CheckForm(form.data(), uint32_t(form.size())));
            // The earlier lines were read before the check ran. Comparing them with a fresh read
            // shows that the log still ends with the same warning after the check.
            EXPECT_EQ(lines.back(), dir.TraceLines().back());
            EXPECT_FALSE(given && decoder.AtEnd());
        } else {
            EXPECT_EQ(n, int32_t(c.declared));
            EXPECT_EQ(Bytes(out.begin(), out.begin() + c.declared), c.expected);
            EXPECT_TRUE(rle_CheckForm(form.data(), uint32_t(form.size())));
            ASSERT_TRUE(given);
            EXPECT_TRUE(decoder.AtEnd());
            EXPECT_FALSE(decoder.Damaged());
            EXPECT_EQ(Bytes(asked.begin(), asked.begin() + c.declared), c.expected);
        }
    }
}

TEST(Rle, RefusesToCompressMoreThanItWouldExpand) {
    TempDataDir dir;
    uint8_t byte = 0, out[16];
    // The length is far beyond the one byte behind the pointer, so this call depends on the
    // refusal coming before the input is read.
    EXPECT_EQ(rle_CompressBuffer(out, &byte, kRleMaxExpandedSize + 1), 0u);
    EXPECT_EQ(dir.TraceLines().back().rfind("Warning: Too much data to compress", 0), 0u);
    // Piece by piece, the piece that passes the limit is refused, and
    // everything after it.
    rle_Encoder encoder;
    EXPECT_TRUE(encoder.Put(&byte, 1));
    // One byte is already in, so this piece takes the sum to one above the limit. The encoder
    // stays refused from here on: a further single byte fails too, and Finish gives 0 instead of a
    // form of the part accepted.
    EXPECT_FALSE(encoder.Put(&byte, kRleMaxExpandedSize));
    EXPECT_EQ(dir.TraceLines().back().rfind("Warning: Too much data to compress", 0), 0u);
    EXPECT_FALSE(encoder.Put(&byte, 1));
    EXPECT_EQ(encoder.Finish(), 0u);
}

// The token rules as the format states them, one byte at a time: the
// compressor's sixteen-byte scans must come to the same form.
Bytes ReferenceForm(const Bytes& in) {
    Bytes tokens;
    for (size_t i = 0; i < in.size();) {
        size_t end = i + 1;
        while (end < in.size() && end - i < 255 && in[end] == in[i]) ++end;
        // The run test comes before the escape test, so two or more escapes become one run token
        // and only a lone one gets the zero count. A run stops at 255, and what is left of it
        // starts afresh on the next pass.
        if (end - i >= 2) tokens.insert(tokens.end(), {E, uint8_t(end - i), in[i]});
        else if (in[i] == E) tokens.insert(tokens.end(), {E, 0});
        else tokens.push_back(in[i]);
        i = end;
    }
    return WithHeader(uint32_t(8 + tokens.size()), uint32_t(in.size()), tokens);
}

// Inputs shaped like heap images and unlike them, long enough for every
// scan: runs that end at, before and after each multiple of sixteen and
// 255, escapes alone and in runs, stretches of bytes unlike their
// neighbours.
std::vector<Bytes> ShapedInputs() {
    std::vector<Bytes> inputs;
    std::mt19937 gen(11);
    for (int trial = 0; trial < 12; ++trial) {
        Bytes in;
        while (in.size() < 6000) {
            const uint32_t kind = gen() % 5;
            // Kind 0 gives runs of up to 699 bytes, long enough to need several tokens. The others
            // stay below 40, and a length of zero adds nothing.
            const size_t n = kind == 0 ? gen() % 700 : gen() % 40;
            const uint8_t b = kind == 1 ? E : uint8_t(gen() % 3);
            if (kind == 4) {
                for (size_t i = 0; i < n; ++i) in.push_back(uint8_t('A' + i % 40));
            } else {
                // In every third trial the long runs take a random byte, and elsewhere a plain run
                // is 0, 1 or 2. With so few values, neighbouring runs often join into a longer
                // one.
                in.insert(in.end(), n, trial % 3 == 0 && kind == 0 ? uint8_t(gen()) : b);
            }
        }
        inputs.push_back(in);
    }
    for (size_t n : {15, 16, 17, 254, 255, 256, 509, 510, 511, 4096}) {
        inputs.push_back(Repeat(n, 0));
        Bytes mixed = Repeat(n, E);
        // The extra byte makes the run end against a different byte, where the zero-filled input
        // above ends its run at the end of the data.
        mixed.push_back(1);
        inputs.push_back(mixed);
    }
    return inputs;
}

TEST(Rle, TheWholeAndThePiecesMakeTheFormTheRulesGive) {
    // SIZE_MAX puts the whole input in one call. The small sizes split runs across calls, so the
    // encoder has to carry an open run from one piece to the next.
    const size_t pieces[] = {1, 2, 3, 15, 16, 17, 255, 256, 1000, SIZE_MAX};
    for (const Bytes& in : ShapedInputs()) {
        SCOPED_TRACE(in.size());
        const Bytes reference = ReferenceForm(in);
        ASSERT_EQ(Compress(in), reference);
        for (size_t piece : pieces) {
            SCOPED_TRACE(piece);
            rle_Encoder encoder;
            // Stepping by the smaller of the piece and the rest lands exactly on the end and can't
            // overflow, even with SIZE_MAX.
            for (size_t at = 0; at < in.size(); at += std::min(piece, in.size() - at))
                ASSERT_TRUE(encoder.Put(in.data() + at, std::min(piece, in.size() - at)));
            const uint32_t total = encoder.Finish();
            ASSERT_EQ(Bytes(encoder.Form(), encoder.Form() + total), reference);
            // A second end gives the same form.
            EXPECT_EQ(encoder.Finish(), total);
        }
    }
    // An encoder given nothing still finishes with a full header: total 8, size 0.
    rle_Encoder nothing;
    const uint32_t total = nothing.Finish();
    EXPECT_EQ(Bytes(nothing.Form(), nothing.Form() + total), WithHeader(8, 0, {}));
}

TEST(Rle, TheExpansionGivesTheBytesInAnyPiecesAndEndsWithTheForm) {
    std::mt19937 gen(5);
    for (const Bytes& in : ShapedInputs()) {
        SCOPED_TRACE(in.size());
        const Bytes form = Compress(in);
        EXPECT_TRUE(rle_CheckForm(form.data(), uint32_t(form.size())));
        rle_Decoder decoder(form.data(), uint32_t(form.size()));
        Bytes back;
        while (back.size() < in.size()) {
            // About a third of the requests are for up to 599 bytes and the others for at most 8,
            // so tokens are often split between requests. A piece may be empty, which must succeed
            // and change nothing.
            const size_t piece = std::min<size_t>(gen() % 3 == 0 ? gen() % 600 : gen() % 9, in.size() - back.size());
            Bytes got(piece + 16, 0xCC);
            ASSERT_TRUE(decoder.Get(got.data(), piece));
            EXPECT_EQ(Bytes(got.begin() + piece, got.end()), Bytes(16, 0xCC));
            back.insert(back.end(), got.begin(), got.begin() + piece);
            // The end has to be reported with the last byte, not one request later and not before.
            EXPECT_EQ(decoder.AtEnd(), back.size() == in.size());
        }
        EXPECT_EQ(back, in);
        // Nothing is left to give.
        TempDataDir dir;
        uint8_t more = 0;
        // Asking beyond the end counts as damage even though the form itself is sound.
        EXPECT_FALSE(decoder.Get(&more, 1));
        EXPECT_TRUE(decoder.Damaged());
    }
}

}  // namespace
