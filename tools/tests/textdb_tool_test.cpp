// The text database's source and the tools over it: the builder's
// refusals, the shipped texts, glentool textdb and glentool strat calendar.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "strategy/sim/text_db.h"
#include "testsupport/test_env.h"
#include "tools/databuild/databuild.h"
#include "tools/databuild/databuild_textdb.h"
#include "tools/databuild/textdb_source.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

const char kLast[] = "1928 0 \"LAST_ENTRY\"\n";

// Returns the parser's message for a source that must fail. A source that parses is recorded as a
// failure here, and the caller goes on.
std::string ParseError(const std::string& source) {
    std::vector<TextDbEntry> entries;
    std::string error;
    EXPECT_FALSE(textDbSource_Parse(source, &entries, &error)) << source;
    return error;
}

std::vector<TextDbEntry> Shipped() {
    std::vector<TextDbEntry> entries;
    std::string error;
    EXPECT_TRUE(textDbSource_Parse(Slurp(std::string(GLEN_SOURCE_DIR) + "/data/textdb.txt"), &entries, &error))
        << error;
    return entries;
}

}  // namespace

TEST(TextDbSource, RefusesBadLinesNamingThem) {
    struct Case {
        std::string source;
        const char* error;
    } cases[] = {
        {std::string("5 0 \"a\"\n") + kLast + "5 1 \"b\"\n", "line 3: id 5 repeats line 1"},
        {"1928 0 \"LAST\"\n", "line 1: entry 1928 must be \"LAST_ENTRY\""},
        {"5 0 \"a\"\n", "entry 1928 \"LAST_ENTRY\" is missing"},
        {std::string(kLast) + "7 10 \"%d of %s\"\n", "line 2: id 7 form 10: placeholder 1 prints a number"},
        {std::string(kLast) + "7 1 \"%s and %s\"\n", "line 2: id 7 form 1: placeholder 2 is past"},
        {std::string(kLast) + "7 15 \"50% of %d\"\n", "no placeholder the formatter applies"},
        {std::string(kLast) + "7 44 \"x\"\n", "line 2: expected a form from 0 to 43"},
        {std::string(kLast) + "x 1 \"x\"\n", "line 2: expected an id"},
        {std::string(kLast) + "7 1 x\n", "double quotes"},
        {std::string(kLast) + "7 1 \"open\n", "no closing quote"},
        {std::string(kLast) + "7 1 \"\\x00\"\n", "zero byte"},
        {std::string(kLast) + "7 1 \"\\q\"\n", "unknown escape"},
        {std::string(kLast) + "7 1 \"a\" b\n", "unexpected words"},
    };
    for (const Case& c : cases) {
        std::string error = ParseError(c.source);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.source << " gave: " << error;
    }
}

TEST(TextDbSource, BuildsEscapedTextsIntoThePoolAndOffsets) {
    std::vector<TextDbEntry> entries;
    std::string error;
    ASSERT_TRUE(textDbSource_Parse(std::string("# note\n\n2 0 \"\\xA3 5 \\\"q\\\" \\\\\"\n") + kLast +
                                       "2000 16 \"the %s\"  # comment\n",
                                   &entries, &error))
        << error;
    TextDbFiles files = textDbSource_Build(entries);
    // The table has a 4-byte offset for each id from 0 to the highest, 2000, gaps included: 2001
    // in all.
    ASSERT_EQ(files.offsets.size(), 2001u * 4);
    CKernel kernel(1u << 20, kKernelAnyBase);
    // The loader and textDb_Text work against the global kernel, so a private one is installed
    // first. At the end textDb_Reset runs while that kernel is still global, and only then is the
    // previous one put back.
    CKernel* previous = kernel_SetGlobal(&kernel);
    textDb_LoadBytes(files.pool.data(), uint32_t(files.pool.size()), files.offsets.data(),
                     uint32_t(files.offsets.size()));
    // The space after \xA3 is needed in this literal too: a C++ hex escape takes in all the hex
    // digits that follow, so a 5 right behind it would join the escape.
    EXPECT_STREQ(textDb_Text(2), "\xA3 5 \"q\" \\");
    // Id 3 has no source line; a gap reads as an empty string.
    EXPECT_STREQ(textDb_Text(3), "");
    EXPECT_STREQ(textDb_Text(1928), "LAST_ENTRY");
    EXPECT_STREQ(textDb_Text(2000), "the %s");
    // Escaping turns the loaded text back into the spelling used in the source.
    EXPECT_EQ(textDbSource_Escape(textDb_Text(2)), "\\xA3 5 \\\"q\\\" \\\\");
    textDb_Reset();
    kernel_SetGlobal(previous);
}

TEST(TextDbSource, TheShippedDatabaseHoldsEveryNamedText) {
    // An entry with empty text counts as absent, since it would show nothing on screen.
    std::set<int> present;
    for (const TextDbEntry& e : Shipped())
        if (!e.text.empty()) present.insert(e.id);
    // Ranges the game computes ids in, and the ids its screens and messages name.
    const int ranges[][2] = {
        {2, 8},       {9, 20},      {21, 32},     {54, 77},     {78, 97},     {99, 179},    {180, 247},
        {248, 315},   {316, 385},   {387, 391},   {393, 403},   {405, 447},   {449, 481},   {482, 531},
        {534, 594},   {596, 601},   {609, 614},   {617, 700},   {702, 728},   {739, 745},   {754, 754},
        {791, 793},   {800, 823},   {832, 843},   {860, 868},   {879, 879},   {884, 885},   {889, 890},
        {898, 898},   {906, 912},   {915, 930},   {936, 939},   {977, 993},   {1005, 1009}, {1013, 1019},
        {1056, 1056}, {1078, 1084}, {1086, 1086}, {1089, 1089}, {1092, 1096}, {1098, 1099}, {1102, 1105},
        {1107, 1109}, {1113, 1114}, {1116, 1117}, {1120, 1120}, {1122, 1123}, {1128, 1128}, {1130, 1132},
        {1135, 1135}, {1137, 1138}, {1143, 1143}, {1145, 1167}, {1169, 1171}, {1173, 1173}, {1177, 1177},
        {1180, 1182}, {1187, 1211}, {1228, 1236}, {1238, 1244}, {1246, 1254}, {1257, 1257}, {1259, 1260},
        {1262, 1276}, {1292, 1319}, {1322, 1326}, {1328, 1360}, {1367, 1367}, {1402, 1403}, {1412, 1417},
        {1425, 1425}, {1469, 1470}, {1608, 1611}, {1656, 1656}, {1685, 1685}, {1695, 1698}, {1718, 1719},
        {1721, 1722}, {1725, 1735}, {1750, 1750}, {1752, 1788}, {1797, 1804}, {1817, 1818}, {1820, 1841},
        {1843, 1894}, {1896, 1920}, {1922, 1926}, {1928, 1928},
    };
    // Both ends of a range are included, so {754, 754} is a single id. Ids between ranges, such as
    // 386, are not required. EXPECT rather than ASSERT lets one run list all the empty texts.
    for (const auto& r : ranges)
        for (int id = r[0]; id <= r[1]; ++id) EXPECT_TRUE(present.count(id)) << "text " << id << " is empty";
}

TEST(TextDbTool, DumpAndFormatTheShippedTexts) {
    TempDataDir dir;  // no archive here: the tool builds the source
    std::string out;
    ASSERT_EQ(RunTool("textdb dump 9 180 1928", &out), 0) << out;
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line)) got.push_back(line);
    ASSERT_EQ(got.size(), 3u) << out;
    // rfind with position 0 tests only the start of the line: the id and a tab must come first,
    // while the wording stays free to change.
    EXPECT_EQ(got[0].rfind("9\t", 0), 0u);
    EXPECT_EQ(got[2], "1928\tLAST_ENTRY");
    ASSERT_EQ(RunTool("textdb dump", &out), 0);
    // One line for each id from 0 to the last, empty ones included. A text printed with a raw line
    // break would upset this count.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), kTextDbLastEntry + 1);
    EXPECT_NE(RunTool("textdb dump 99999", &out), 0);
    EXPECT_NE(out.find("no text id"), std::string::npos);

    ASSERT_EQ(RunTool("textdb format 1122 10 location=Dunmore clan=5", &out), 0) << out;
    EXPECT_NE(out.find("Dunmore"), std::string::npos) << out;
    // A name the formatter does not know is a usage error, status 2, not a value to ignore.
    EXPECT_EQ(RunTool("textdb format 1122 10 colour=red", &out), 2);
    EXPECT_EQ(RunTool("textdb format", &out), 2);
}

TEST(TextDbTool, DumpReadsTheBuiltArchive) {
    TempDataDir dir;
    std::string error;
    ASSERT_TRUE(testdata_DefaultDataInto(dir.Path(), &error)) << error;
    std::string out;
    ASSERT_EQ(RunTool("textdb dump 1928", &out), 0) << out;
    EXPECT_EQ(out, "1928\tLAST_ENTRY\n");

    // The builder step stops the build at a bad line.
    ASSERT_TRUE(Spit(dir.Path() + "/src/textdb.txt", std::string(kLast) + "5 1 \"%d\"\n"));
    DataBuild build;
    build.outDir = dir.Path() + "/out";
    build.sourceDir = dir.Path() + "/src";
    EXPECT_FALSE(databuild_TextDb(build, &error));
    EXPECT_NE(error.find("textdb.txt line 2: id 5 form 1"), std::string::npos) << error;
    // A refused source must leave nothing behind: the pool may not be in the archive when the step
    // has failed.
    EXPECT_FALSE(build.archive.Contains(kTextDbPoolPath));
}

TEST(StratTool, CalendarWalksAYearAcrossItsLeapDay) {
    TempDataDir dir;
    std::string out;
    // From 180.4 of 1280 (a leap year): a day, then to the year's end and over.
    ASSERT_EQ(RunTool("strat calendar 0 86400 15897600 172800 86400", &out), 0) << out;
    std::istringstream lines(out);
    std::vector<std::string> got;
    std::string line;
    while (std::getline(lines, line)) got.push_back(line);
    ASSERT_EQ(got.size(), 5u) << out;
    // Days and months count from 0. The five months before June have 152 days in a leap year, so
    // day 180 is the 29th of month 5. 0.4 of a day is 09:36:00, but the printed time is a second
    // less; the later checks compare shorter prefixes and leave the seconds open.
    EXPECT_EQ(got[0].substr(0, 28), "1280 180.400 5 29th 09:35:59");
    // The last character of a line is the new-day flag.
    EXPECT_EQ(got[0].back(), '0');  // no time passed: no new day
    EXPECT_EQ(got[1].substr(0, 23), "1280 181.400 5 30th 09:");
    EXPECT_EQ(got[1].back(), '1');
    EXPECT_EQ(got[2].substr(0, 25), "1280 365.400 11 31st 09:3");  // day 366 of a leap year
    EXPECT_EQ(got[3].substr(0, 19), "1281 1.400 0 2nd 09");
    EXPECT_EQ(got[4].substr(0, 19), "1281 2.400 0 3rd 09");
    EXPECT_EQ(RunTool("strat calendar x", &out), 2);
}
