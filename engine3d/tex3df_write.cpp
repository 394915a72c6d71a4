// tex3df_write.cpp -- the ".3df" writer and the mipmap chain it writes.
#include "engine3d/tex3df_write.h"

#include <cstdio>
#include <cstring>

#include "engine3d/tex3df_decode.h"

namespace {

// Builds texture files in memory and derives the smaller levels from the largest. tex_Describe3df
// turns a format and sizes into header fields, tex_MakeChain uses those fields to lay out and fill
// the levels, and tex_Write3df joins header, table and texels into bytes. Both the describing and
// the writing step run their header text through the reader's parser, so the sizes follow its
// rules and not a second calculation. Texels stay in host order until they are written out. For
// palette and yiq formats the record's table has to be filled before the chain is made.
struct AspectPair {
    int32_t x, y;
};
// By aspect code, as the reader has them.
const AspectPair kAspects[] = {{8, 1}, {4, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 4}, {1, 8}};

bool IsLevelSize(int32_t n) { return n >= 1 && n <= 256 && (n & (n - 1)) == 0; }

std::vector<uint8_t> HeaderText(int32_t format, int32_t smallest, int32_t largest, AspectPair a) {
    // With the ranges the callers check, the text is far shorter than 128, so n is its true
    // length. The terminator is not copied.
    char text[128];
    int n = snprintf(text, sizeof text, "3df v1.0\n%s\nlod range: %d %d\naspect ratio: %d %d\n",
                     kTex3dfFormatTable[format].name, int(smallest), int(largest), int(a.x),
                     int(a.y));
    return std::vector<uint8_t>(text, text + n);
}

// What the reader makes of a header: the one check that writer and reader
// agree.
bool ReadBack(const std::vector<uint8_t>& header, Tex3dfInfo* info) {
    TexSource source = texSource_Memory(header.data(), header.size());
    return tex_Read3dfHeader(source, info) == 1;
}

// High byte first, as tex_ReadU16BE expects.
void PutU16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(uint8_t(v >> 8));
    out->push_back(uint8_t(v));
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    PutU16(out, uint16_t(v >> 16));
    PutU16(out, uint16_t(v));
}

// A channel of a texel: its place and width in bits.
struct Field {
    int shift, bits;
};
struct Layout {
    int count;
    Field fields[4];
};
// Formats averaged channel by channel; the palette and yiq formats have
// their own rule (only their alpha byte is listed).
const Layout kLayouts[kTex3dfFormats] = {
    {3, {{5, 3}, {2, 3}, {0, 2}}},             // rgb332
    {0, {}},                                   // yiq
    {1, {{0, 8}}},                             // a8
    {1, {{0, 8}}},                             // i8
    {2, {{4, 4}, {0, 4}}},                     // ai44
    {0, {}},                                   // p8
    {1, {{0, 8}}},                             // rsvd1
    {1, {{0, 8}}},                             // rsvd2
    {4, {{8, 8}, {5, 3}, {2, 3}, {0, 2}}},     // argb8332
    {1, {{8, 8}}},                             // ayiq8422
    {3, {{11, 5}, {5, 6}, {0, 5}}},            // rgb565
    {4, {{15, 1}, {10, 5}, {5, 5}, {0, 5}}},   // argb1555
    {4, {{12, 4}, {8, 4}, {4, 4}, {0, 4}}},    // argb4444
    {2, {{8, 8}, {0, 8}}},                     // ai88
    {1, {{8, 8}}},                             // ap88
    {1, {{0, 16}}},                            // rsvd4
};

// index counts texels, not bytes. memcpy is used because a byte buffer need not be aligned for
// 16-bit access.
uint32_t Texel(const uint8_t* data, bool wide, size_t index) {
    if (!wide) return data[index];
    uint16_t v;
    memcpy(&v, data + 2 * index, 2);
    return v;
}

void PutTexel(uint8_t* data, bool wide, size_t index, uint32_t t) {
    if (!wide) {
        data[index] = uint8_t(t);
        return;
    }
    uint16_t v = uint16_t(t);
    memcpy(data + 2 * index, &v, 2);
}

// One texel of the next level from the n texels of its block.
class BlockMaker {
public:
    explicit BlockMaker(const Tex3dfInfo& info) : mFormat(info.format) {
        if (tex_HasPalette(mFormat)) memcpy(mColours, info.table, sizeof mColours);
        if (tex_HasNcc(mFormat)) {
            // The 256 yiq codes as colours, so that the nearest is found
            // as a palette index is.
            for (uint32_t code = 0; code < 256; ++code) {
                // Decoded as plain yiq for ayiq8422 too: its low byte is such a code, and Make
                // averages the alpha byte separately.
                TexRgba c = tex_DecodeTexel(TEX3DF_YIQ, code, info.table);
                mColours[code] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            }
        }
    }

    // Joins two parts by OR: the mean of each listed bit field, then, for palette and yiq formats,
    // a table index in the low byte. n divides, so it has to be at least 1.
    uint32_t Make(const uint32_t* texels, int n) const {
        uint32_t out = 0;
        const Layout& layout = kLayouts[mFormat];
        for (int f = 0; f < layout.count; ++f) {
            const Field& field = layout.fields[f];
            const uint32_t mask = (uint32_t(1) << field.bits) - 1;
            uint32_t sum = 0;
            for (int i = 0; i < n; ++i) sum += texels[i] >> field.shift & mask;
            // Adding half of n rounds to the nearest value: 3-bit reds 7, 7, 0 and 0 sum to 14,
            // and (14 + 2) / 4 is 4. A mean never exceeds the field's largest value, so it cannot
            // spill into the next field.
            out |= (sum + uint32_t(n) / 2) / uint32_t(n) << field.shift;
        }
        if (tex_HasPalette(mFormat) || tex_HasNcc(mFormat)) {
            uint32_t sum[3] = {0, 0, 0};
            for (int i = 0; i < n; ++i) {
                // The mask removes the alpha byte of ap88 and ayiq8422 texels, leaving the table
                // index.
                uint32_t c = mColours[texels[i] & 255];
                sum[0] += c >> 16 & 255;
                sum[1] += c >> 8 & 255;
                sum[2] += c & 255;
            }
            uint8_t mean[3];
            for (int k = 0; k < 3; ++k) mean[k] = uint8_t((sum[k] + uint32_t(n) / 2) / uint32_t(n));
            // Indices say nothing about how close two colours are, so the colours are averaged and
            // the result is looked up again.
            out |= tex_NearestIndex(mColours, mean[0], mean[1], mean[2]);
        }
        return out;
    }

private:
    int32_t mFormat;
    uint32_t mColours[256] = {};
};

}  // namespace

// The top byte of an entry is ignored. The largest distance, 3 x 255 x 255 = 195075, is below the
// starting value, so some entry is always chosen.
uint8_t tex_NearestIndex(const uint32_t* palette, uint8_t r, uint8_t g, uint8_t b) {
    int best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
        int32_t dr = int32_t(palette[i] >> 16 & 255) - r;
        int32_t dg = int32_t(palette[i] >> 8 & 255) - g;
        int32_t db = int32_t(palette[i] & 255) - b;
        int32_t d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return uint8_t(best);
}

bool tex_Describe3df(int32_t format, int32_t width, int32_t height, int32_t smallestSize,
                     Tex3dfInfo* info) {
    if (format < 0 || format >= kTex3dfFormats || !IsLevelSize(width) || !IsLevelSize(height))
        return false;
    const int32_t largest = width > height ? width : height;
    if (!IsLevelSize(smallestSize) || smallestSize > largest) return false;
    // Both sides are powers of two, so the division is exact: 256 x 32 gives 8 : 1 and 16 x 64
    // gives 1 : 4.
    AspectPair a = width >= height ? AspectPair{width / height, 1} : AspectPair{1, height / width};
    if (a.x > 8 || a.y > 8) return false;
    // Parsed into a local record, so info is unchanged on failure and its table and data are not
    // touched on success.
    Tex3dfInfo read{};
    if (!ReadBack(HeaderText(format, smallestSize, largest, a), &read)) return false;
    info->width = read.width;
    info->height = read.height;
    info->smallLod = read.smallLod;
    info->largeLod = read.largeLod;
    info->aspect = read.aspect;
    info->format = read.format;
    info->dataSize = read.dataSize;
    return true;
}

bool tex_Write3df(const Tex3dfInfo& info, std::vector<uint8_t>* file) {
    // These bounds have to hold before the header is built, since the lods are shift counts and
    // the format and aspect index tables.
    if (info.format < 0 || info.format >= kTex3dfFormats || info.largeLod < 0 ||
        info.smallLod > 8 || info.largeLod > info.smallLod || info.aspect < 0 ||
        info.aspect > TEX3DF_ASPECT_1X8)
        return false;
    std::vector<uint8_t> out =
        HeaderText(info.format, 256 >> info.smallLod, 256 >> info.largeLod, kAspects[info.aspect]);
    Tex3dfInfo read{};
    // The header states just lods, aspect and format, and the reader derives the rest. A record
    // with other sizes would make a file whose levels are read from the wrong places.
    if (!ReadBack(out, &read) || read.width != info.width || read.height != info.height ||
        read.dataSize != info.dataSize || (info.dataSize && !info.data))
        return false;
    // The low 16 bits are enough, as the reader extends the sign again: 0xFFFFFFFD goes out as FF
    // FD and comes back as -3.
    if (tex_HasNcc(info.format))
        for (int i = 0; i < 40; ++i) PutU16(&out, uint16_t(info.table[i]));
    if (tex_HasPalette(info.format))
        for (int i = 0; i < kTex3dfTableSize; ++i) PutU32(&out, info.table[i]);
    const bool wide = tex_Is16Bit(info.format);
    const size_t count = wide ? info.dataSize / 2 : info.dataSize;
    out.reserve(out.size() + info.dataSize);
    for (size_t i = 0; i < count; ++i) {
        if (wide) PutU16(&out, uint16_t(Texel(info.data, true, i)));
        else out.push_back(info.data[i]);
    }
    // The file is built in out and swapped in last, which keeps the caller's vector intact on each
    // failure above.
    file->swap(out);
    return true;
}

// Each level is made from the one just above it, so they have to be built in falling size. above
// and at are the byte offsets of those two levels. info.format has to be a valid table index, as
// it is not checked here.
std::vector<uint8_t> tex_MakeChain(const Tex3dfInfo& info, const uint8_t* largest) {
    const bool wide = tex_Is16Bit(info.format);
    const size_t texel = wide ? 2 : 1;
    std::vector<uint8_t> data(info.dataSize);
    int32_t w = info.width, h = info.height;
    size_t first = size_t(w) * size_t(h) * texel;
    // When dataSize cannot hold even the first level, the result is all zero bytes and largest is
    // not read.
    if (first > data.size()) return data;
    memcpy(data.data(), largest, first);
    const BlockMaker maker(info);
    size_t above = 0, at = first;
    for (int level = 1; level < tex_LevelCount(info); ++level) {
        const int32_t pw = w, ph = h;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        if (at + size_t(w) * size_t(h) * texel > data.size()) break;
        // A side already at 1 is not halved, so the block is one texel across that way: 4 x 1
        // becomes 2 x 1 with each mean taken over two texels.
        const int cols = pw > 1 ? 2 : 1, rows = ph > 1 ? 2 : 1;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                uint32_t block[4];
                int n = 0;
                for (int r = 0; r < rows; ++r)
                    for (int c = 0; c < cols; ++c) {
                        // With two columns, x = 1 takes columns 2 and 3 of the level above. The
                        // row stride is pw, that level's width, not w.
                        size_t sx = size_t(x * cols + c), sy = size_t(y * rows + r);
                        block[n++] = Texel(data.data() + above, wide, sy * size_t(pw) + sx);
                    }
                PutTexel(data.data() + at, wide, size_t(y) * size_t(w) + size_t(x),
                         maker.Make(block, n));
            }
        above = at;
        at += size_t(w) * size_t(h) * texel;
    }
    return data;
}
