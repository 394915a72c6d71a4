// The texture id list: numbers and quoted names line by line, the count,
// the lookups, and the pool of textures they number.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/tex3df_write.h"
#include "engine3d/tex_idlist.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/test_env.h"

namespace {

// Feeds small lists to the parser, which fills a table of names and a count held by the module,
// and then looks entries up by number or by name. Because that table outlives a call, each test
// parses its own list before it asks anything. The last test takes the list from an archive
// instead and follows an id to its texture file in the pool.
void Parse(const std::string& text) { tex_ParseIdList("mapid.txt", text.data(), text.size()); }

}  // namespace

TEST(TexIdList, TheCountIsTheLastNumberPlusOneWhateverCameBefore) {
    Parse("0 \"k.black.tga\"\r\n5 \"helmet.tga\"\r\n41 \"face3.tga\"\r\n");
    EXPECT_EQ(tex_IdCount(), 42);
    EXPECT_STREQ(tex_IdName(0), "k.black.tga");
    EXPECT_STREQ(tex_IdName(1), "");  // a gap
    EXPECT_STREQ(tex_IdName(41), "face3.tga");
    // A later line sets the count even when its number is lower.
    Parse("41 \"a\"\n3 \"b\"\n");
    // The count does not limit lookups: entry 41 lies beyond the count of 4 and still has its
    // name.
    EXPECT_EQ(tex_IdCount(), 4);
    EXPECT_STREQ(tex_IdName(41), "a");
}

TEST(TexIdList, LinesWithoutANumberAreSkippedSoATrailingBlankLineKeepsTheCount) {
    // The 3 inside the quoted face3.tga is not taken as a line number, so entry 3 stays empty and
    // 12 remains the last number.
    Parse("12 \"x\"\r\n\r\n   \r\n\"face3.tga\"\r\nno number here\n");
    EXPECT_EQ(tex_IdCount(), 13);
    EXPECT_STREQ(tex_IdName(3), "");
}

TEST(TexIdList, QuotesBlanksAndCaseAreCleaned) {
    // Names are lowered in case and a tab becomes a blank, but double blanks stay. Text before the
    // number and after the closing quote is ignored. Numbers are read as decimals and cut to whole
    // ones: 9.9 gives 9 and 1e1 gives 10.
    struct Case {
        const char* line;
        int number;
        const char* name;
    } cases[] = {
        {"  7\t\"K.Red.TGA\"", 7, "k.red.tga"},
        {"id 8 = \"with  blanks.tga\" trailing", 8, "with  blanks.tga"},
        {"9.9 \"tab\there\"", 9, "tab here"},
        {"10 \"no closing quote", 10, "no closing quote"},
        {"11 no quotes", 11, ""},
        {"1e1 \"exponent\"", 10, "exponent"},
    };
    for (const Case& c : cases) {
        Parse(std::string(c.line) + "\n");
        EXPECT_EQ(tex_IdCount(), c.number + 1) << c.line;
        EXPECT_STREQ(tex_IdName(c.number), c.name) << c.line;
    }
}

TEST(TexIdList, LongLinesAreReadTo260CharactersAndNamesCutTo259) {
    const std::string longName(400, 'n');
    Parse("1 \"" + longName + "\"\n2 \"next\"\n");
    // The rest of the overlong line is dropped, not read as a line of its own, so entry 2 still
    // comes from the next line.
    EXPECT_EQ(tex_IdCount(), 3);
    // "1 \"" takes three of the line's 260 characters.
    EXPECT_EQ(std::string(tex_IdName(1)), std::string(257, 'n'));
    EXPECT_STREQ(tex_IdName(2), "next");
    // The number, blank and quote take five of the 260 characters, leaving 255 for the name. The
    // text also ends without a line break.
    Parse("299 \"" + std::string(258, 'm') + "\"");
    EXPECT_EQ(std::string(tex_IdName(299)).size(), 255u);
}

TEST(TexIdList, NumbersOutsideTheTableAreFatalNamingTheLine) {
    EXPECT_FATAL(Parse("300 \"x\"\n"), "line \"300 \"x\"\"");
    EXPECT_FATAL(Parse("-1 \"x\"\n"), "number outside 0-299");
    // Too large even for a double, and still reported as out of range.
    EXPECT_FATAL(Parse("1e400 \"x\"\n"), "number outside 0-299");
    Parse("299 \"last\"\n");
    EXPECT_EQ(tex_IdCount(), 300);
}

TEST(TexIdList, IdOfGivesTheFirstExactMatchAsThreeDigits) {
    Parse("3 \"helmet.tga\"\n4 \"helmet.tga\"\n40 \"k.red.tga\"\n");
    char name[32] = "helmet.tga";
    // The name is replaced in place by its id, so the buffer needs room for three digits and the
    // terminator.
    tex_IdOf(name);
    EXPECT_STREQ(name, "003");
    snprintf(name, sizeof name, "k.red.tga");
    tex_IdOf(name);
    EXPECT_STREQ(name, "040");
    // The lookup respects case although the parser lowered the list, so a name with a capital is
    // not found. tex_FindId answers -1 where tex_IdOf is fatal.
    snprintf(name, sizeof name, "K.red.tga");
    EXPECT_FATAL(tex_IdOf(name), "Can't find K.red.tga");
    EXPECT_EQ(tex_FindId("k.red"), -1);
}

TEST(TexIdList, PoolTexturesLoadFromTheLevelFoldersPool) {
    CKernel kernel(1u << 24, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    TempDataDir dir;
    CDadBuilder builder;
    Tex3dfInfo info{};
    ASSERT_TRUE(tex_Describe3df(TEX3DF_P8, 8, 8, 8, &info));
    std::vector<uint8_t> texels(info.dataSize, 1), file;
    info.data = texels.data();
    ASSERT_TRUE(tex_Write3df(info, &file));
    // The pool file is named by its id in three digits: entry 12 is 012.3df.
    builder.AddBytes("objects\\tpool\\texture\\012.3df", file.data(), file.size());
    const std::string list = "12 \"k.red.tga\"\r\n";
    builder.AddBytes("objects\\mapid.txt", list.data(), list.size());
    builder.AddBytes("objects\\characters\\axeman\\0\\x", "x", 1);
    builder.Write(dir.HostPath("dad.io").c_str());
    dad_Init();
    dad_OpenArchive();
    tex_LoadIdList("objects\\mapid.txt");
    EXPECT_EQ(tex_IdCount(), 13);
    EXPECT_FATAL(tex_LoadIdList("objects\\absent.txt"), "objects\\absent.txt");

    tex_ResetCache();
    tex_ResetLoaded();
    // From the root the pool is not reached; the same texture is found below from a character's
    // level folder.
    EXPECT_EQ(tex_CachedTexture(12), kTexLoadFailed);
    dad_ChangeDir("objects\\characters\\axeman\\0");
    char here[300], after[300];
    dad_GetCwd(here, sizeof here);
    EXPECT_EQ(tex_PoolFind("012"), 1);
    dad_GetCwd(after, sizeof after);
    // The search must leave the caller's current folder as it was.
    EXPECT_STREQ(after, here);
    EXPECT_FATAL(tex_PoolFind("013"), "Cannot Find Texture");
    dad_GetCwd(after, sizeof after);
    dad_CloseArchive();
    tex_ResetLoaded();
    // The previous kernel goes back before the local one is destroyed.
    kernel_SetGlobal(previous);
}
