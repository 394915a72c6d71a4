// tex3df.h -- the ".3df" texture file: a four-line text header, then
// big-endian data (a colour table when the format has one, then every level
// of the mipmap chain, largest first).  Every texture of the battle, and the
// two palettes, are stored this way.
//
// The reader works over a byte source: an archive handle, a memory buffer or
// a host file, all through one code path.  Header lines end at a line feed
// (a carriage return before it is part of the line and harmless), so they are
// read here byte by byte rather than with dad_ReadLine, which stops at a
// carriage return.  The file is outside input: the header is checked before
// any size is believed, a line longer than kTex3dfLineMax bytes or a file
// that ends inside the header refuses it, and a data read never passes the
// end of the source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr int kTex3dfFormats = 16;
constexpr int kTex3dfLineMax = 255;  // bytes of a header line before its line feed
constexpr int kTex3dfTableSize = 256;

// Format indexes of the table, for code that names one.
enum Tex3dfFormat : int32_t {
    TEX3DF_RGB332 = 0,
    TEX3DF_YIQ = 1,
    TEX3DF_A8 = 2,
    TEX3DF_I8 = 3,
    TEX3DF_AI44 = 4,
    TEX3DF_P8 = 5,
    TEX3DF_RSVD1 = 6,
    TEX3DF_RSVD2 = 7,
    TEX3DF_ARGB8332 = 8,
    TEX3DF_AYIQ8422 = 9,
    TEX3DF_RGB565 = 10,
    TEX3DF_ARGB1555 = 11,
    TEX3DF_ARGB4444 = 12,
    TEX3DF_AI88 = 13,
    TEX3DF_AP88 = 14,
    TEX3DF_RSVD4 = 15,
};

struct Tex3dfFormatEntry {
    const char* name;  // as the header's second line spells it
    int texelSize;     // bytes
};
// Indexed by format.
extern const Tex3dfFormatEntry kTex3dfFormatTable[kTex3dfFormats];

// Aspect codes, width : height.
enum Tex3dfAspect : int32_t {
    TEX3DF_ASPECT_8X1 = 0,
    TEX3DF_ASPECT_4X1 = 1,
    TEX3DF_ASPECT_2X1 = 2,
    TEX3DF_ASPECT_1X1 = 3,
    TEX3DF_ASPECT_1X2 = 4,
    TEX3DF_ASPECT_1X4 = 5,
    TEX3DF_ASPECT_1X8 = 6,
};

// Filled by the reader; whoever reads the data owns the buffer.
struct Tex3dfInfo {
    int32_t width;     // texels of the largest level
    int32_t height;
    int32_t smallLod;  // level index of the smallest level: 8 - log2(size), 8 for 1 texel
    int32_t largeLod;  // level index of the largest level, 0 for 256 texels
    int32_t aspect;    // Tex3dfAspect
    int32_t format;    // index into kTex3dfFormatTable
    // Formats p8 and ap88: the palette, 0x00RRGGBB words.  Formats yiq and
    // ayiq8422: the compression table: 16 Y values (0-255), then four I
    // triples and four Q triples, each a signed value widened to 32 bits.
    uint32_t table[kTex3dfTableSize];
    uint8_t* data;     // set by the caller to dataSize bytes before the data is read
    uint32_t dataSize; // bytes of texels; 16-bit texels are kept in host order
};

// True for the formats whose texels take two bytes (8 to 15).
inline bool tex_Is16Bit(int32_t format) { return format >= 8 && format < kTex3dfFormats; }
inline bool tex_HasPalette(int32_t format) { return format == TEX3DF_P8 || format == TEX3DF_AP88; }
inline bool tex_HasNcc(int32_t format) { return format == TEX3DF_YIQ || format == TEX3DF_AYIQ8422; }

// Where the reader takes its bytes from.  Made by one of the three functions
// below; error is null until a read fails or a header is refused, then a
// short message saying why.
struct TexSource {
    enum Kind { kArchive, kMemory, kHost };
    Kind kind;
    int handle;           // kArchive: the archive handle
    const uint8_t* bytes; // kMemory
    size_t size;
    size_t position;
    FILE* file;           // kHost: open for reading, owned by the caller
    const char* error;
};

TexSource texSource_Archive(int handle);
TexSource texSource_Memory(const void* bytes, size_t size);
TexSource texSource_Host(FILE* file);

// One byte, false at the end of the source (never fatal: the header reader
// refuses a file that ends inside it).
bool texSource_Byte(TexSource& source, uint8_t* byte);
// n bytes.  An archive handle ends the program with the archive's fatal
// "Read passed end of file" when the file is shorter; the memory and host
// sources stop there with the same message in error and answer false, with
// nothing read past their end.
bool texSource_Read(TexSource& source, void* buffer, size_t n);

// The header: lines 1 to 4, every field but the table and the data.  1, or 0
// when the handle is -1 or the header is refused.
int tex_Read3dfHeader(int handle, Tex3dfInfo* info);
int tex_Read3dfHeader(TexSource& source, Tex3dfInfo* info);
// The colour table when the format has one, then dataSize bytes of texels
// into info->data, 16-bit texels turned into host order.  1; over an archive
// handle a short file is fatal; over the other sources 0 with error set.
int tex_Read3dfData(int handle, Tex3dfInfo* info);
int tex_Read3dfData(TexSource& source, Tex3dfInfo* info);

// Two bytes, the first the high byte.
int tex_ReadU16BE(int handle, int16_t* value);
int tex_ReadU16BE(TexSource& source, int16_t* value);
// Four bytes, the first the highest.
int tex_ReadU32BE(int handle, uint32_t* value);
int tex_ReadU32BE(TexSource& source, uint32_t* value);
// The compression table: 40 big-endian 16-bit values into table[0..39].
int tex_Read3dfNcc(int handle, uint32_t* table);
int tex_Read3dfNcc(TexSource& source, uint32_t* table);
// The palette: 256 big-endian 32-bit values.
int tex_Read3dfPalette(int handle, uint32_t* table);
int tex_Read3dfPalette(TexSource& source, uint32_t* table);

// The next number of a header line from *cursor (line ends at end): skips to
// the first digit, "." or "-", takes the run of digits, ".", "-" and "e"
// behind it and converts the longest number at its start, in the C locale
// whatever the program's locale; *cursor moves behind the run.  A run with no
// number, or no run at all, reads as 0.  A magnitude beyond the double range
// reads as an infinity of its sign, one too small for it as 0.
double tex_ParseNumber(const char** cursor, const char* end);

// The number of doublings that take n to 255 or more: 0 for 256, 8 for 1.
// n of 0 or below answers 8, as 1 does (it would never get there).
int32_t tex_LodIndex(int32_t n);
// 2 to the power n for n in 0..30; 0 otherwise.
int32_t tex_PowerOfTwo(int32_t n);

// Kept from the format's tools though nothing here calls them: a decimal
// number read byte by byte (digits until the first non-digit, which is
// consumed; capped at INT32_MAX) ...
int32_t tex_ReadDecimal(TexSource& source);
// ... and the texels of a chain of levels largeLod..smallLod of a texture
// whose width and height are the level size divided by the divisors (each at
// least 1).
uint32_t tex_ChainTexels(int32_t largeLod, int32_t smallLod, int32_t widthDivisor,
                         int32_t heightDivisor);

// The levels of a read header, largest first: count, and each level's size
// and byte offset in the data.
int tex_LevelCount(const Tex3dfInfo& info);
void tex_LevelSize(const Tex3dfInfo& info, int level, int32_t* width, int32_t* height,
                   uint32_t* offset);

// Header and data together into an owned buffer: texels holds the data and
// info.data is left null, so the record may be copied freely.  False with
// source.error set when the header is refused or the data is short.
struct Tex3dfImage {
    Tex3dfInfo info;
    std::vector<uint8_t> texels;
};
bool tex_Read3df(TexSource& source, Tex3dfImage* image);
