// FDtokParse on real files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>

#include "kernel/tokparse.h"
#include "testsupport/test_env.h"

namespace {

// GetToken answers with a pointer to the parser's own field, so a later token of the same kind
// overwrites the earlier value. The semicolon after 34 sets mRecordEnd, while the comma after 12
// leaves it at 0.
TEST(TokParse, ReadsTokensFromItsFileIntoItsFields) {
    TempDataDir dir;
    dir.WriteFile("Snd\\Data\\Redbook.txt", "# track table\n\"Theme\" 12, 34;\n\"Battle\" 7");
    FDtokParse parse;
    ASSERT_EQ(parse.Open("Snd\\Data\\Redbook.txt"), 1);
    EXPECT_EQ(parse.GetToken(FDtokParse::TOKEN_STRING), parse.mString);
    EXPECT_STREQ(parse.mString, "Theme");
    EXPECT_EQ(parse.GetToken(FDtokParse::TOKEN_INTEGER), &parse.mInteger);
    EXPECT_EQ(parse.mInteger, 12);
    EXPECT_EQ(parse.mRecordEnd, 0);
    EXPECT_EQ(parse.GetToken(FDtokParse::TOKEN_INTEGER), &parse.mInteger);
    EXPECT_EQ(parse.mInteger, 34);
    EXPECT_EQ(parse.mRecordEnd, 1);
    // An unknown kind gives null and uses up no text: the next string read is still "Battle".
    EXPECT_EQ(parse.GetToken(3), nullptr);
    EXPECT_EQ(parse.mRecordEnd, 0);  // every call clears it first
    EXPECT_EQ(parse.GetToken(FDtokParse::TOKEN_STRING), parse.mString);
    EXPECT_STREQ(parse.mString, "Battle");
    // The last number has no separator after it.
    EXPECT_EQ(parse.GetToken(FDtokParse::TOKEN_INTEGER), nullptr);
    EXPECT_EQ(parse.GetToken(FDtokParse::TOKEN_STRING), nullptr);
}

TEST(TokParse, AMissingFileIsFatalAndSyntaxErrorsNameTheFile) {
    TempDataDir dir;
    {
        FDtokParse parse;
        EXPECT_FATAL(parse.Open("Snd\\Data\\None.txt"),
                     "Script source file \"snd/data/none.txt\" does not exist.");
    }
    // Both name the file as the data folder holds it.
    dir.WriteFile("Snd\\Data\\List.txt", "5 x");
    FDtokParse parse;
    ASSERT_EQ(parse.Open("Snd\\Data\\List.txt"), 1);
    // The space ends the 5, so the first read succeeds and the next one meets the x.
    ASSERT_NE(parse.GetToken(FDtokParse::TOKEN_INTEGER), nullptr);
    EXPECT_FATAL(parse.GetToken(FDtokParse::TOKEN_INTEGER),
                 "Syntax error in script file \"snd/data/list.txt\": Unknown symbol found. ");
}

TEST(TokParse, AFileWithoutReadPermissionIsMadeReadOnly) {
    TempDataDir dir;
    dir.WriteFile("locked.txt", "9;");
    std::string host = dir.HostPath("locked.txt");
    // Write permission alone is left, so Open has to change the mode before it can read.
    // Afterwards the owner may read but no longer write, and the file keeps that mode.
    ASSERT_EQ(chmod(host.c_str(), S_IWUSR), 0);
    FDtokParse parse;
    ASSERT_EQ(parse.Open("locked.txt"), 1);
    struct stat info;
    ASSERT_EQ(stat(host.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IRUSR);
    EXPECT_FALSE(info.st_mode & S_IWUSR);
    ASSERT_NE(parse.GetToken(FDtokParse::TOKEN_INTEGER), nullptr);
    EXPECT_EQ(parse.mInteger, 9);
    EXPECT_EQ(parse.mRecordEnd, 1);
}

}  // namespace
