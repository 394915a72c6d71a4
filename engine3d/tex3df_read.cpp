// tex3df_read.cpp -- the ".3df" reader: the header's four lines, the colour
// table and the texels, over any byte source.
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <system_error>

#include "engine3d/tex3df.h"

// Parses a texture's text header into a Tex3dfInfo, then loads its colour table and texels,
// turning 16-bit values from big-endian into host order. The source only moves forward, so the
// order is fixed: header, then a buffer of dataSize bytes in info.data, then data; tex_Read3df
// does all three. Failure is a 0 or false result, with the cause in source.error where one was
// set. The calls that take a handle wrap it in a new archive source and run the same code. A
// format's code is its position in this table.
const Tex3dfFormatEntry kTex3dfFormatTable[kTex3dfFormats] = {
    {"rgb332", 1},   {"yiq", 1},      {"a8", 1},       {"i8", 1},
    {"ai44", 1},     {"p8", 1},       {"rsvd1", 1},    {"rsvd2", 1},
    {"argb8332", 2}, {"ayiq8422", 2}, {"rgb565", 2},   {"argb1555", 2},
    {"argb4444", 2}, {"ai88", 2},     {"ap88", 2},     {"rsvd4", 2},
};

namespace {

// Width : height pairs in the order of their aspect codes.
struct AspectPair {
    int32_t x, y;
};
const AspectPair kAspects[] = {{8, 1}, {4, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 4}, {1, 8}};

// The format name is compared over at most this many characters.
constexpr int kNameCompared = 9;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool StartsNumber(char c) { return IsDigit(c) || c == '.' || c == '-'; }

bool Refuse(TexSource& source, const char* why) {
    source.error = why;
    return false;
}

// One header line up to its line feed, which is dropped.  Lines that other
// tools end with a carriage return keep it; it stops both the name and any
// number, so it does no harm.
bool ReadLine(TexSource& source, char (&line)[kTex3dfLineMax + 1], int* length) {
    int n = 0;
    for (;;) {
        uint8_t c;
        if (!texSource_Byte(source, &c)) return Refuse(source, "the file ends inside the header");
        if (c == '\n') break;
        // Tested before storing, so the last slot stays free for the terminator; a line of exactly
        // kTex3dfLineMax characters still passes.
        if (n == kTex3dfLineMax) return Refuse(source, "a header line is longer than 255 bytes");
        line[n++] = static_cast<char>(c);
    }
    line[n] = '\0';
    *length = n;
    return true;
}

// A magnitude the double cannot hold: an infinity when its first significant
// digit stands at or above the units, else 0 (it underflowed).
double OutOfRange(const char* first, const char* last) {
    bool negative = first < last && *first == '-';
    const char* p = first + (negative ? 1 : 0);
    // The decimal place of the first significant digit: 0 for units, 2 for 100, -3 for 0.001.
    long order = 0;
    bool significant = false, afterPoint = false;
    for (; p < last && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (!significant && *p == '0') {
            if (afterPoint) --order;
        } else if (!significant) {
            significant = true;
            if (afterPoint) --order;
        } else if (!afterPoint) {
            ++order;
        }
    }
    if (p < last && *p == 'e') {
        ++p;
        bool down = p < last && *p == '-';
        if (down) ++p;
        // Digits stop adding up once the value reaches 100000000, so a long run of them cannot
        // overflow it.
        long exponent = 0;
        for (; p < last && IsDigit(*p); ++p)
            if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
        // 1e400 ends at 400 and gives infinity; 0.001e-400 ends at -403 and gives 0.
        order += down ? -exponent : exponent;
    }
    double magnitude = order >= 0 ? HUGE_VAL : 0.0;
    return negative ? -magnitude : magnitude;
}

// A header number truncated toward zero; false when it is outside the int
// range (a conversion that C leaves undefined).
bool NextInt(const char** cursor, const char* end, int32_t* value) {
    double v = tex_ParseNumber(cursor, end);
    // The cast drops the fraction, so -2147483648.5 is still in range. The infinity that stands
    // for an overlarge number fails here.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// A power of two has one set bit, so 64 & 63 is 0 while 96 & 95 is 64. Zero would pass the bit
// test, hence n >= 1.
bool IsLevelSize(int32_t n) { return n >= 1 && n <= 256 && (n & (n - 1)) == 0; }

// Nothing is stored in info until every check has passed, so a refused header leaves it as it was.
bool ReadHeader(TexSource& source, Tex3dfInfo* info) {
    char line[kTex3dfLineMax + 1];
    int length = 0;
    if (!ReadLine(source, line, &length)) return false;  // the version line, whatever it says

    if (!ReadLine(source, line, &length)) return false;
    char name[kNameCompared + 1];
    int nameLength = 0;
    // The longest table names have eight characters; keeping a ninth makes an overlong name fail
    // instead of matching by its start.
    while (nameLength < kNameCompared && IsAlnum(line[nameLength])) {
        name[nameLength] = line[nameLength];
        ++nameLength;
    }
    name[nameLength] = '\0';

    int32_t smallest = 0, largest = 0, x = 0, y = 0;
    if (!ReadLine(source, line, &length)) return false;
    // The second call goes on from where the first left the cursor. A missing number reads as 0,
    // which the checks below refuse.
    const char* at = line;
    if (!NextInt(&at, line + length, &smallest) || !NextInt(&at, line + length, &largest))
        return Refuse(source, "a level size is out of range");
    if (!ReadLine(source, line, &length)) return false;
    at = line;
    if (!NextInt(&at, line + length, &x) || !NextInt(&at, line + length, &y))
        return Refuse(source, "an aspect ratio number is out of range");

    int format = 0;
    while (format < kTex3dfFormats && strcmp(name, kTex3dfFormatTable[format].name) != 0) ++format;
    if (format == kTex3dfFormats) return Refuse(source, "the format is not one of the table's");

    if (!IsLevelSize(smallest) || !IsLevelSize(largest) || smallest > largest)
        return Refuse(source, "the level range is not two powers of two from 1 to 256, smallest first");

    // The pair has to match as written: 2 2 and 16 2 are refused, though 1 1 and 8 1 state the
    // same ratios.
    int aspect = 0;
    while (aspect < int(std::size(kAspects)) && (kAspects[aspect].x != x || kAspects[aspect].y != y))
        ++aspect;
    if (aspect == int(std::size(kAspects))) return Refuse(source, "the aspect ratio is not one of the seven");
    // The longer side is the largest size; the other is divided down, but
    // like every level's side never below 1 (a 4-texel 1 : 8 texture is
    // 1 x 4, not 0 x 4 with no texels).
    info->width = x < y ? largest / y : largest;
    info->height = y < x ? largest / x : largest;
    if (info->width < 1) info->width = 1;
    if (info->height < 1) info->height = 1;
    info->smallLod = tex_LodIndex(smallest);
    info->largeLod = tex_LodIndex(largest);
    info->aspect = aspect;
    info->format = format;

    uint32_t count = uint32_t(info->width) * uint32_t(info->height);
    int32_t w = info->width, h = info->height;
    // Sizes 8 down to 2 at 2 : 1 are 8 x 4, 4 x 2 and 2 x 1, so 32 + 8 + 2 = 42 texels, or 84
    // bytes in a 16-bit format. tex_LevelSize halves the same way and has to stay in step.
    for (int32_t size = largest / 2; size >= smallest && size >= 1; size /= 2) {
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        count += uint32_t(w) * uint32_t(h);
    }
    info->dataSize = tex_Is16Bit(format) ? 2 * count : count;
    return true;
}

}  // namespace

// An archive handle of -1 gives 0 without setting source.error; tex_Read3df then supplies its own
// message.
int tex_Read3dfHeader(TexSource& source, Tex3dfInfo* info) {
    if (source.kind == TexSource::kArchive && source.handle == -1) return 0;
    return ReadHeader(source, info) ? 1 : 0;
}

// The source is local, so the reason for a refusal does not reach the caller, only the 0.
int tex_Read3dfHeader(int handle, Tex3dfInfo* info) {
    TexSource source = texSource_Archive(handle);
    return tex_Read3dfHeader(source, info);
}

int tex_ReadU16BE(TexSource& source, int16_t* value) {
    uint8_t b[2];
    if (!texSource_Read(source, b, 2)) return 0;
    *value = static_cast<int16_t>(uint16_t(b[0] << 8 | b[1]));
    return 1;
}

int tex_ReadU32BE(TexSource& source, uint32_t* value) {
    uint8_t b[4];
    if (!texSource_Read(source, b, 4)) return 0;
    *value = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return 1;
}

int tex_Read3dfNcc(TexSource& source, uint32_t* table) {
    // After the first sixteen, a stored FFFD becomes 0xFFFFFFFD, which is -3 as a signed value. A
    // read that fails partway leaves the earlier entries overwritten.
    for (int i = 0; i < 40; ++i) {
        int16_t v;
        if (!tex_ReadU16BE(source, &v)) return 0;
        // Y values are bytes; the I and Q values are signed and keep their sign.
        table[i] = i < 16 ? uint32_t(uint16_t(v) & 0xFF) : static_cast<uint32_t>(int32_t(v));
    }
    return 1;
}

int tex_Read3dfPalette(TexSource& source, uint32_t* table) {
    uint8_t b[4 * kTex3dfTableSize];
    // The whole table is read before any word is stored, so a failed read leaves table unchanged.
    if (!texSource_Read(source, b, sizeof b)) return 0;
    for (int i = 0; i < kTex3dfTableSize; ++i) {
        const uint8_t* p = b + 4 * i;
        table[i] = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    return 1;
}

int tex_Read3dfData(TexSource& source, Tex3dfInfo* info) {
    // The table stands ahead of the texels in the stream; not taking it first would shift the
    // texels that follow.
    if (tex_HasNcc(info->format) && !tex_Read3dfNcc(source, info->table)) return 0;
    if (tex_HasPalette(info->format) && !tex_Read3dfPalette(source, info->table)) return 0;
    if (info->dataSize == 0) return 1;
    if (!info->data) {
        source.error = "no buffer for the texels";
        return 0;
    }
    if (!texSource_Read(source, info->data, info->dataSize)) return 0;
    if (tex_Is16Bit(info->format)) {
        // Each value is built from its two bytes, so the result is right on a host of either byte
        // order: bytes 12 34 become 0x1234.
        for (uint32_t i = 0; i + 1 < info->dataSize; i += 2) {
            uint16_t v = uint16_t(info->data[i] << 8 | info->data[i + 1]);
            memcpy(info->data + i, &v, 2);
        }
    }
    return 1;
}

int tex_ReadU16BE(int handle, int16_t* value) {
    TexSource source = texSource_Archive(handle);
    return tex_ReadU16BE(source, value);
}

int tex_ReadU32BE(int handle, uint32_t* value) {
    TexSource source = texSource_Archive(handle);
    return tex_ReadU32BE(source, value);
}

int tex_Read3dfNcc(int handle, uint32_t* table) {
    TexSource source = texSource_Archive(handle);
    return tex_Read3dfNcc(source, table);
}

int tex_Read3dfPalette(int handle, uint32_t* table) {
    TexSource source = texSource_Archive(handle);
    return tex_Read3dfPalette(source, table);
}

int tex_Read3dfData(int handle, Tex3dfInfo* info) {
    TexSource source = texSource_Archive(handle);
    return tex_Read3dfData(source, info);
}

bool tex_Read3df(TexSource& source, Tex3dfImage* image) {
    Tex3dfInfo& info = image->info;
    memset(&info, 0, sizeof info);
    if (!tex_Read3dfHeader(source, &info)) {
        if (!source.error) source.error = "no file";
        return false;
    }
    image->texels.assign(info.dataSize, 0);
    // The record borrows the vector's storage just for the read. The pointer is cleared afterwards
    // so that a copied image does not point into another's texels.
    info.data = image->texels.data();
    bool read = tex_Read3dfData(source, &info) == 1;
    info.data = nullptr;
    return read;
}

// Takes the next run of digits, points, minus signs and 'e', and converts the longest valid start
// of it. The cursor passes the whole run: 8:1 yields 8 and then 1, but 1-2 yields 1 and the rest
// is skipped. No run, or a lone minus sign, gives 0.
double tex_ParseNumber(const char** cursor, const char* end) {
    const char* p = *cursor;
    while (p < end && !StartsNumber(*p)) ++p;
    const char* run = p;
    while (p < end && (StartsNumber(*p) || *p == 'e')) ++p;
    *cursor = p;
    double value = 0.0;
    std::from_chars_result r = std::from_chars(run, p, value, std::chars_format::general);
    if (r.ec == std::errc()) return value;
    if (r.ec == std::errc::result_out_of_range) return OutOfRange(run, r.ptr);
    return 0.0;
}

// Counts doublings until 255 is reached or passed: 64 becomes 128, then 256, so 2. Zero would
// never grow, so it and negative sizes get 8, the index of size 1.
int32_t tex_LodIndex(int32_t n) {
    if (n <= 0) return 8;
    int32_t count = 0;
    for (; n < 255; n *= 2) ++count;
    return count;
}

// A shift by 31 would reach the sign bit, so exponents outside 0 to 30 give 0.
int32_t tex_PowerOfTwo(int32_t n) { return n >= 0 && n <= 30 ? int32_t(1) << n : 0; }

// The byte that ends the digits is consumed as well.
int32_t tex_ReadDecimal(TexSource& source) {
    int32_t value = 0;
    uint8_t c;
    while (texSource_Byte(source, &c) && IsDigit(char(c))) {
        int digit = c - '0';
        // Checked before multiplying, so nothing overflows: 214748364 followed by 7 gives
        // 2147483647, followed by 8 it sticks at INT32_MAX.
        value = value > (INT32_MAX - digit) / 10 ? INT32_MAX : value * 10 + digit;
    }
    return value;
}

// Lods 5 to 8 with divisors 1 and 8 are 8 x 1, 4 x 1, 2 x 1 and 1 x 1, so 15 texels. Lods outside
// 0 to 8 are left out, and a reversed range gives 0.
uint32_t tex_ChainTexels(int32_t largeLod, int32_t smallLod, int32_t widthDivisor,
                         int32_t heightDivisor) {
    if (widthDivisor < 1) widthDivisor = 1;
    if (heightDivisor < 1) heightDivisor = 1;
    uint32_t count = 0;
    for (int32_t lod = largeLod < 0 ? 0 : largeLod; lod <= smallLod && lod <= 8; ++lod) {
        int32_t size = 256 >> lod;
        int32_t w = size / widthDivisor, h = size / heightDivisor;
        count += uint32_t(w > 1 ? w : 1) * uint32_t(h > 1 ? h : 1);
    }
    return count;
}

int tex_LevelCount(const Tex3dfInfo& info) { return info.smallLod - info.largeLod + 1; }

// Level 0 is the largest and offset is in bytes: in a 4 x 2 texture of 16-bit texels, level 1 is 2
// x 1 at 16. The caller keeps level below tex_LevelCount, as it is not checked here.
void tex_LevelSize(const Tex3dfInfo& info, int level, int32_t* width, int32_t* height,
                   uint32_t* offset) {
    const uint32_t texel = tex_Is16Bit(info.format) ? 2 : 1;
    int32_t w = info.width, h = info.height;
    uint32_t at = 0;
    for (int i = 0; i < level; ++i) {
        at += uint32_t(w) * uint32_t(h) * texel;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    *width = w;
    *height = h;
    *offset = at;
}
