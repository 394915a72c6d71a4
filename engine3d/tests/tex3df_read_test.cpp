// The ".3df" reader: which headers are taken and what they say, files of
// other tools, byte order of texels and tables, short files on every
// source, and the number conversion of the header lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/tex3df.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "testsupport/test_env.h"

namespace {

// Ends all four lines with a newline, so the text stops exactly where the data begins and a test
// can append texels or tables directly.
std::string Header(const std::string& format, const std::string& range,
                   const std::string& aspect) {
    return "3df v1.0\n" + format + "\n" + range + "\n" + aspect + "\n";
}

// The defaults let a refused row end after "accepted"; the values behind it are compared for
// accepted rows only.
struct HeaderCase {
    const char* what;
    std::string text;
    bool accepted;
    int32_t width = 0, height = 0, smallLod = 0, largeLod = 0, aspect = 0, format = 0;
    uint32_t dataSize = 0;
};

// Leaves out the data pointer, which tells where texels lie and not what they are. The table is
// compared whole, so entries that a format does not use must match as well.
bool SameInfo(const Tex3dfInfo& a, const Tex3dfInfo& b) {
    return a.width == b.width && a.height == b.height && a.smallLod == b.smallLod &&
           a.largeLod == b.largeLod && a.aspect == b.aspect && a.format == b.format &&
           a.dataSize == b.dataSize && memcmp(a.table, b.table, sizeof a.table) == 0;
}

}  // namespace

TEST(Tex3dfHeader, AcceptsAndRefusesAsTheFormatSays) {
    // 16 characters and 284 blanks make 300. The numbers in it are good, so the length alone is
    // the reason to refuse the line.
    const std::string longLine = "lod range: 1 256" + std::string(284, ' ');
    // Level numbers run against the size, 0 for 256 down to 8 for 1, so smallLod is the larger
    // number. The ratio shortens one side: 2 : 1 from 64 starts at 64 x 32, and its chain is 2048
    // + 512 + 128 + 32 + 8 + 2 + 1 = 2731 texels. dataSize counts bytes, hence the factor 2 for
    // 16-bit formats.
    const HeaderCase cases[] = {
        {"p8 256 square, full chain", Header("p8", "lod range: 1 256", "aspect ratio: 1 1"), true,
         256, 256, 8, 0, TEX3DF_ASPECT_1X1, TEX3DF_P8, 87381},
        {"2 : 1 from 64 down to 1", Header("i8", "lod range: 1 64", "aspect ratio: 2 1"), true, 64,
         32, 8, 2, TEX3DF_ASPECT_2X1, TEX3DF_I8, 2731},
        {"16-bit texels take two bytes", Header("argb1555", "lod range: 1 64", "aspect ratio: 2 1"),
         true, 64, 32, 8, 2, TEX3DF_ASPECT_2X1, TEX3DF_ARGB1555, 2 * 2731},
        {"1 : 4, one level", Header("ap88", "lod range: 32 32", "aspect ratio: 1 4"), true, 8, 32,
         3, 3, TEX3DF_ASPECT_1X4, TEX3DF_AP88, 2 * 256},
        {"256.0 reads as 256", Header("yiq", "lod range: 128.0 256.0", "aspect ratio: 8 1"), true,
         256, 32, 1, 0, TEX3DF_ASPECT_8X1, TEX3DF_YIQ, 256 * 32 + 128 * 16},
        // 1 : 8 of a 4-texel texture: the short side stops at 1, as every
        // level's side does, instead of a level of no texels.
        {"short side never below 1", Header("a8", "lod range: 1 4", "aspect ratio: 1 8"), true, 1,
         4, 8, 6, TEX3DF_ASPECT_1X8, TEX3DF_A8, 4 + 2 + 1},
        {"unknown format", Header("argb8888", "lod range: 1 256", "aspect ratio: 1 1"), false},
        {"format name not first", Header(" p8", "lod range: 1 256", "aspect ratio: 1 1"), false},
        {"largest 512", Header("p8", "lod range: 1 512", "aspect ratio: 1 1"), false},
        {"size 0", Header("p8", "lod range: 0 256", "aspect ratio: 1 1"), false},
        {"size 48", Header("p8", "lod range: 1 48", "aspect ratio: 1 1"), false},
        {"smallest above largest", Header("p8", "lod range: 256 1", "aspect ratio: 1 1"), false},
        {"aspect 3 : 1", Header("p8", "lod range: 1 256", "aspect ratio: 3 1"), false},
        {"aspect 2 : 2", Header("p8", "lod range: 1 256", "aspect ratio: 2 2"), false},
        {"no numbers", Header("p8", "lod range:", "aspect ratio: 1 1"), false},
        {"number beyond int", Header("p8", "lod range: 1 1e10", "aspect ratio: 1 1"), false},
        {"number beyond double", Header("p8", "lod range: 1 256", "aspect ratio: 1e999 1"), false},
        {"three lines only", "3df v1.0\np8\nlod range: 1 256\n", false},
        {"last line not ended", "3df v1.0\np8\nlod range: 1 256\naspect ratio: 1 1", false},
        {"a 300-byte line", Header("p8", longLine, "aspect ratio: 1 1"), false},
        {"empty file", "", false},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        TexSource source = texSource_Memory(c.text.data(), c.text.size());
        Tex3dfInfo info{};
        ASSERT_EQ(tex_Read3dfHeader(source, &info), c.accepted ? 1 : 0);
        if (!c.accepted) {
            // A refusal must also leave a message in the source, not just return 0.
            EXPECT_NE(source.error, nullptr);
            continue;
        }
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.smallLod, c.smallLod);
        EXPECT_EQ(info.largeLod, c.largeLod);
        EXPECT_EQ(info.aspect, c.aspect);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.dataSize, c.dataSize);
        // The data reader goes on from this position, so the header reader must stop right behind
        // the fourth newline.
        EXPECT_EQ(source.position, c.text.size());  // nothing of the data taken
    }
}

TEST(Tex3dfHeader, EveryFormatNameOfTheTable) {
    for (int f = 0; f < kTex3dfFormats; ++f) {
        // A range of 8 8 is a single 8 x 8 level, so dataSize is 64 times the texel size with no
        // chain to add up.
        std::string text = Header(kTex3dfFormatTable[f].name, "lod range: 8 8", "aspect ratio: 1 1");
        TexSource source = texSource_Memory(text.data(), text.size());
        Tex3dfInfo info{};
        ASSERT_EQ(tex_Read3dfHeader(source, &info), 1) << kTex3dfFormatTable[f].name;
        // The row of the name table is itself the format number, so reordering the rows would
        // change what a file's name means.
        EXPECT_EQ(info.format, f);
        EXPECT_EQ(info.dataSize, uint32_t(64 * kTex3dfFormatTable[f].texelSize));
    }
}

TEST(Tex3dfHeader, LevelsOfAnOblongChain) {
    std::string text = Header("i8", "lod range: 1 64", "aspect ratio: 2 1");
    TexSource source = texSource_Memory(text.data(), text.size());
    Tex3dfInfo info{};
    ASSERT_EQ(tex_Read3dfHeader(source, &info), 1);
    // 64 is level 2 and 1 is level 8, and both ends count: 8 - 2 + 1 = 7.
    ASSERT_EQ(tex_LevelCount(info), 7);
    // Both sides halve until the short one reaches 1; from 2 x 1 on, only the long side still
    // shrinks.
    const int32_t sizes[7][2] = {{64, 32}, {32, 16}, {16, 8}, {8, 4}, {4, 2}, {2, 1}, {1, 1}};
    uint32_t expectedOffset = 0;
    for (int level = 0; level < 7; ++level) {
        int32_t w, h;
        uint32_t offset;
        tex_LevelSize(info, level, &w, &h, &offset);
        EXPECT_EQ(w, sizes[level][0]) << level;
        EXPECT_EQ(h, sizes[level][1]) << level;
        EXPECT_EQ(offset, expectedOffset) << level;
        // An i8 texel is one byte, so w * h is also the level's size in bytes. The offsets run 0,
        // 2048, 2560, 2688, 2720, 2728, 2730, and the sum after the last level must be dataSize,
        // with no gaps between levels.
        expectedOffset += uint32_t(w * h);
    }
    EXPECT_EQ(expectedOffset, info.dataSize);
}

TEST(Tex3dfRead, FilesOfOtherToolsReadAsOurs) {
    // The texels and the palette, the same in every spelling of the header.
    std::string body;
    // The braces build the string from single characters, so the leading zero byte is kept; a
    // string literal would end there.
    for (int i = 0; i < 256; ++i) body += std::string{0, char(i), char(255 - i), char(i / 2)};
    // 16 + 4 + 1 are the texels of the 4 x 4, 2 x 2 and 1 x 1 levels.
    for (int i = 0; i < 16 + 4 + 1; ++i) body += char(i * 7);
    const std::string plain = Header("p8", "lod range: 1 4", "aspect ratio: 1 1") + body;
    // The version line and the words before the numbers are free, as are CR LF ends, letter case,
    // blanks around the numbers and bytes after the last texel. Only the format name has to open
    // its line, though a blank may follow it.
    const std::string variants[] = {
        "3df v1.1\r\np8\r\nlod range: 1 4\r\naspect ratio: 1 1\r\n" + body,
        "3df v1.0\np8\n  lod range:\t1   4  \n\taspect ratio :  1\t1\t\n" + body + "trailing",
        "3df v1.0\np8 \nLOD Range: 1.0 4.0\nAspect Ratio: 1 1\n" + body,
        "some tool's version line\np8\nrange 1 4\nratio 1 1\n" + body,
    };
    TexSource plainSource = texSource_Memory(plain.data(), plain.size());
    Tex3dfImage expected;
    // All variants are measured against this image, so the test stops here if the plain file
    // fails.
    ASSERT_TRUE(tex_Read3df(plainSource, &expected)) << plainSource.error;
    for (const std::string& v : variants) {
        SCOPED_TRACE(v.substr(0, 40));
        TexSource source = texSource_Memory(v.data(), v.size());
        Tex3dfImage image;
        ASSERT_TRUE(tex_Read3df(source, &image)) << source.error;
        EXPECT_EQ(image.texels, expected.texels);
        EXPECT_TRUE(SameInfo(image.info, expected.info));
    }
}

TEST(Tex3dfRead, BigEndianValuesComeOutInHostOrder) {
    // 16-bit texels.
    std::string text = Header("rgb565", "lod range: 2 2", "aspect ratio: 2 1") + "\x12\x34\xAB\xCD";
    TexSource source = texSource_Memory(text.data(), text.size());
    Tex3dfImage image;
    ASSERT_TRUE(tex_Read3df(source, &image)) << source.error;
    ASSERT_EQ(image.texels.size(), 4u);
    uint16_t texels[2];
    // The copy avoids reading a byte buffer through a uint16_t pointer, and comparing whole values
    // keeps the check independent of the host's byte order.
    memcpy(texels, image.texels.data(), 4);
    EXPECT_EQ(texels[0], 0x1234);
    EXPECT_EQ(texels[1], 0xABCD);

    // Palette words: the first byte is the highest.
    std::string palette = Header("p8", "lod range: 1 1", "aspect ratio: 1 1");
    // Entry i is the bytes 00 11 22 i, which must become 0x001122 followed by i, so entry 255 is
    // 0x001122FF.
    for (int i = 0; i < 256; ++i) palette += std::string{0, char(0x11), char(0x22), char(i)};
    palette += '\x05';
    source = texSource_Memory(palette.data(), palette.size());
    ASSERT_TRUE(tex_Read3df(source, &image)) << source.error;
    EXPECT_EQ(image.info.table[0], 0x00112200u);
    EXPECT_EQ(image.info.table[255], 0x001122FFu);
    // The image still held the four bytes of the rgb565 file; an exact match shows that a read
    // replaces the old texels.
    EXPECT_EQ(image.texels, std::vector<uint8_t>{5});

    // The compression table: Y is the low byte of its value; I and Q keep
    // their sign in the 32-bit entry.
    std::string ncc = Header("yiq", "lod range: 1 1", "aspect ratio: 1 1");
    // Y values are stored in two bytes. Entry 15 is 0x01F0, and only 0xF0 = 240 may remain; the
    // 0x01 on top would show up if it were kept.
    for (int i = 0; i < 16; ++i) ncc += std::string{char(0x01), char(i * 16)};
    // Even values are 0x0009 = 9 and odd ones 0xFFFB = -5. The 24 of them fill entries 16 to 39,
    // so entry 39, the last, is odd and must be -5.
    for (int i = 0; i < 24; ++i) ncc += i % 2 ? std::string{char(0xFF), char(0xFB)} : std::string{0, 9};
    ncc += '\x42';
    source = texSource_Memory(ncc.data(), ncc.size());
    ASSERT_TRUE(tex_Read3df(source, &image)) << source.error;
    EXPECT_EQ(image.info.table[0], 0u);
    EXPECT_EQ(image.info.table[15], 240u);
    EXPECT_EQ(image.info.table[16], 9u);
    EXPECT_EQ(image.info.table[17], 0xFFFFFFFBu);
    EXPECT_EQ(int32_t(image.info.table[39]), -5);
    // Entries 0 to 39 are the whole compression table. The palette read before had left 0x00112228
    // here, so a 0 shows that the rest is cleared.
    EXPECT_EQ(image.info.table[40], 0u);
}

TEST(Tex3dfRead, ShortDataStopsEverySourceAtItsEnd) {
    TempDataDir dir;
    // The 4, 2 and 1 levels hold 21 texels of two bytes, 42 in all, and 41 are given. The header
    // is complete, so the failure comes in the data.
    const std::string text = Header("argb4444", "lod range: 1 4", "aspect ratio: 1 1") +
                             std::string(2 * 21 - 1, '\x7F');  // one byte short
    // Memory: the message, and not a byte read past the buffer (the
    // sanitizer build would see one).
    std::vector<uint8_t> exact(text.begin(), text.end());
    // The vector holds exactly the file's bytes, so a read beyond the end leaves the allocation.
    TexSource memory = texSource_Memory(exact.data(), exact.size());
    Tex3dfImage image;
    EXPECT_FALSE(tex_Read3df(memory, &image));
    EXPECT_STREQ(memory.error, "Read passed end of file");

    // A host file.
    const std::string path = dir.Path() + "/short.3df";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    TexSource host = texSource_Host(f);
    EXPECT_FALSE(tex_Read3df(host, &image));
    EXPECT_STREQ(host.error, "Read passed end of file");
    // The source only borrows the file: the test opens it and closes it after the failed read.
    fclose(f);

    // An archive handle: the archive's own fatal error, as the game has it;
    // but a file that ends inside its header is only refused.
    CDadBuilder builder;
    builder.AddBytes("tex\\short.3df", text.data(), text.size());
    // 20 bytes cover the first two lines of 9 bytes each and two characters of the third.
    builder.AddBytes("tex\\cut.3df", text.data(), 20);
    builder.Write(dir.HostPath("dad.io").c_str());
    dad_Init();
    dad_OpenArchive();
    int handle = dad_Open("tex\\cut.3df");
    Tex3dfInfo info{};
    EXPECT_EQ(tex_Read3dfHeader(handle, &info), 0);
    dad_Close(handle);
    // A handle of -1 is refused like a bad header, with no fatal error.
    EXPECT_EQ(tex_Read3dfHeader(-1, &info), 0);
    handle = dad_Open("tex\\short.3df");
    ASSERT_EQ(tex_Read3dfHeader(handle, &info), 1);
    std::vector<uint8_t> texels(info.dataSize);
    // The caller supplies the buffer: dataSize is known once the header is read, and data must
    // point to that many bytes before the data call.
    info.data = texels.data();
    EXPECT_FATAL(tex_Read3dfData(handle, &info), "Read passed end of file");
    dad_CloseArchive();
}

TEST(Tex3dfRead, OneCodePathForArchiveMemoryAndHost) {
    TempDataDir dir;
    std::string text = Header("ai88", "lod range: 1 2", "aspect ratio: 1 2");
    // 1 x 2 and 1 x 1 make 3 texels, or 6 bytes, all different so that a swapped or lost byte
    // shows.
    for (int i = 0; i < 2 * 3; ++i) text += char(0x30 + i);
    CDadBuilder builder;
    builder.AddBytes("t.3df", text.data(), text.size());
    builder.Write(dir.HostPath("dad.io").c_str());
    dad_Init();
    dad_OpenArchive();
    int handle = dad_Open("t.3df");
    Tex3dfInfo fromArchive{};
    ASSERT_EQ(tex_Read3dfHeader(handle, &fromArchive), 1);
    std::vector<uint8_t> archiveTexels(fromArchive.dataSize);
    fromArchive.data = archiveTexels.data();
    // Takes up the same handle where the header call left it, so nothing may read or seek between
    // the two.
    ASSERT_EQ(tex_Read3dfData(handle, &fromArchive), 1);
    dad_Close(handle);
    dad_CloseArchive();

    TexSource memory = texSource_Memory(text.data(), text.size());
    Tex3dfImage fromMemory;
    ASSERT_TRUE(tex_Read3df(memory, &fromMemory));
    EXPECT_EQ(archiveTexels, fromMemory.texels);
    EXPECT_EQ(fromArchive.width, 1);
    EXPECT_EQ(fromArchive.height, 2);
    // The first texel is 0x3031 in the file, high byte first; a little-endian host keeps it as 31
    // 30.
    EXPECT_EQ(archiveTexels, (std::vector<uint8_t>{0x31, 0x30, 0x33, 0x32, 0x35, 0x34}));
}

TEST(Tex3dfNumbers, TheNextNumberOfALine) {
    struct Case {
        const char* line;
        double first, second;
        size_t restAt;  // where the cursor stands after the second number
    } cases[] = {
        {"lod range: 1 256", 1, 256, 16},
        {"  256.0\t8.", 256, 8, 10},
        {"x-3.5e1y 2e-1", -35, 0.2, 13},
        {"1.5.3 7", 1.5, 7, 7},        // the run goes on; its longest number counts
        {"12e 4", 12, 4, 5},           // an exponent without digits is not one
        {"-- 5", 0, 5, 4},             // a run with no number reads as 0
        {"none", 0, 0, 4},
        {"1e999 -1e999", HUGE_VAL, -HUGE_VAL, 12},
        {"1e-999 0.5", 0, 0.5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const char* at = c.line;
        const char* end = c.line + strlen(c.line);
        // Doubles are compared exactly, so 2e-1 must give the very value the compiler gives 0.2.
        // Overflow gives an infinity, which the header reader then has to refuse, and underflow
        // gives 0.
        EXPECT_EQ(tex_ParseNumber(&at, end), c.first);
        // Goes on from where the first call left the cursor. In "x-3.5e1y 2e-1" that call skips
        // the x and takes -3.5e1; this one skips the y and the blank and ends at 13.
        EXPECT_EQ(tex_ParseNumber(&at, end), c.second);
        EXPECT_EQ(size_t(at - c.line), c.restAt);
    }
}

TEST(Tex3dfNumbers, LevelIndexesPowersAndTheUncalledHelpers) {
    // A size between two powers counts as the lower one: 100 is treated as 64, level 2. Sizes
    // below 1 stay at level 8, the last.
    const int32_t lods[][2] = {{256, 0}, {128, 1}, {64, 2}, {2, 7}, {1, 8}, {0, 8}, {-3, 8}, {100, 2}};
    for (const auto& l : lods) EXPECT_EQ(tex_LodIndex(l[0]), l[1]) << l[0];
    EXPECT_EQ(tex_PowerOfTwo(0), 1);
    EXPECT_EQ(tex_PowerOfTwo(8), 256);
    EXPECT_EQ(tex_PowerOfTwo(30), 1 << 30);
    // 2 to the 31st does not fit an int32_t, so exponents outside 0 to 30 give 0.
    EXPECT_EQ(tex_PowerOfTwo(31), 0);
    EXPECT_EQ(tex_PowerOfTwo(-1), 0);

    const std::string digits = "4096 77x99999999999999";
    TexSource source = texSource_Memory(digits.data(), digits.size());
    EXPECT_EQ(tex_ReadDecimal(source), 4096);
    // The one character behind a number is consumed with it, here the x, so the next call starts
    // directly at the nines.
    EXPECT_EQ(tex_ReadDecimal(source), 77);  // the blank was taken with 4096
    // A number too large stops at the maximum and does not wrap round.
    EXPECT_EQ(tex_ReadDecimal(source), INT32_MAX);
    EXPECT_EQ(tex_ReadDecimal(source), 0);  // at the end

    // Takes the first and last level and the two sides of the ratio, and counts texels, not bytes.
    // Levels 3 to 3 are the single 32 x 32 level, 1024 texels.
    EXPECT_EQ(tex_ChainTexels(0, 8, 1, 1), 87381u);
    EXPECT_EQ(tex_ChainTexels(2, 8, 1, 2), 2731u);
    EXPECT_EQ(tex_ChainTexels(6, 8, 8, 1), 4u + 2u + 1u);  // 1 x 4, 1 x 2, 1 x 1
    EXPECT_EQ(tex_ChainTexels(3, 3, 1, 1), 1024u);
}
