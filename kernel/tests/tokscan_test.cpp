// Text-data tokenizer rules, fed from memory.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kernel/tokscan.h"
#include "testsupport/test_env.h"

namespace {

// An in-memory source that answers 255 once the bytes run out, so a real 255 in the text would
// look like the end. The cast to uint8_t keeps bytes such as 0xA3 from turning negative. Source
// hands out a pointer to this object, which must outlive the reads.
struct Text {
    std::string bytes;
    size_t pos = 0;
    static int Get(void* context) {
        Text* t = static_cast<Text*>(context);
        return t->pos < t->bytes.size() ? uint8_t(t->bytes[t->pos++]) : 255;
    }
    TokSource Source() { return {&Text::Get, this}; }
};

// Reads the text by a pattern of kinds ('i' integer, 's' string) and writes
// each answer as "12", "12;" (record end), "'abc'" or "null".
std::vector<std::string> Tokens(const std::string& text, const std::string& kinds) {
    // One Text serves the whole pattern, so each read goes on where the one before it stopped.
    Text t{text};
    std::vector<std::string> out;
    for (char kind : kinds) {
        if (kind == 'i') {
            int32_t value = -1, recordEnd = 0;
            int32_t* p = tok_ReadInteger(&value, &recordEnd, t.Source(), "test.txt");
            out.push_back(p ? std::to_string(*p) + (recordEnd ? ";" : "") : "null");
        } else {
            char s[kTokStringSize];
            char* p = tok_ReadString(s, t.Source(), "test.txt");
            out.push_back(p ? "'" + std::string(p) + "'" : "null");
        }
    }
    return out;
}

using V = std::vector<std::string>;

TEST(TokScan, ReadsTheTokenSequencesOfItsInputs) {
    struct Case {
        const char* name;
        std::string text;
        std::string kinds;
        V tokens;
    };
    // A comment runs to the line end and separates nothing: 12, the comment and 34 give 1234. A
    // number counts only once something follows its digits, so the final 12 in "7 12" is lost.
    const Case cases[] = {
        {"record end", "12, 34;", "iii", {"12", "34;", "null"}},
        {"number last without a separator", "7 12", "ii", {"7", "null"}},
        {"comment joins digits", "12#x\n34 ", "i", {"1234"}},
        {"comment between numbers", "# head\n5\t# five\n6\r\n", "iii", {"5", "6", "null"}},
        {"separators before a number", " ,\t\r\n9,", "i", {"9"}},
        {"record end before the digits stays set", ";4 ", "i", {"4;"}},
        {"mismatched quotes", "'abc\"", "s", {"'abc'"}},
        {"strings and numbers", "\"Glen more\" 3, 'x';", "sis", {"'Glen more'", "3", "'x'"}},
        {"stray text before a string is skipped", "name: \"v\"", "s", {"'v'"}},
        {"hash inside a string is kept", "\"a#b\"", "s", {"'a#b'"}},
        {"empty string", "\"\" 5 ", "si", {"''", "5"}},
        {"string cut by the end", "\"open", "s", {"null"}},
        {"empty input", "", "is", {"null", "null"}},
        {"pound sign passes through", "\"\xA3" "5\"", "s", {"'\xA3" "5'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokens(c.text, c.kinds), c.tokens);
    }
}

// Of the 100 letters 63 are kept, which leaves a place for the terminator. The rest is still read
// up to the closing quote, otherwise the number read would meet the leftover letters.
TEST(TokScan, LongStringsAreCutAndTheNextTokenFollowsTheClosingQuote) {
    std::string longText(100, 'w');
    V tokens = Tokens("\"" + longText + "\" 8 ", "si");
    EXPECT_EQ(tokens[0], "'" + std::string(63, 'w') + "'");
    EXPECT_EQ(tokens[1], "8");
}

// 2147483647 is the largest signed 32-bit value. One more, or twenty digits, gives that same value
// instead of wrapping to a negative one.
TEST(TokScan, NumbersTooLongFor32BitsStopAtTheLargest) {
    EXPECT_EQ(Tokens("2147483647 2147483648 99999999999999999999 ", "iii"),
              (V{"2147483647", "2147483647", "2147483647"}));
}

// A minus sign is a stray character, so negative numbers can't be written. A digit ahead of a
// string is fatal, although stray letters there are skipped.
TEST(TokScan, StrayCharactersAreFatalSyntaxErrorsNamingTheFile) {
    TempDataDir dir;
    EXPECT_FATAL(Tokens("-5 ", "i"), "Syntax error in script file \"test.txt\": Unknown symbol found. ");
    EXPECT_FATAL(Tokens("1a ", "i"), "Unknown symbol found. ");
    EXPECT_FATAL(Tokens("'5' ", "i"), "Syntax error in script file \"test.txt\": Integer expected. ");
    EXPECT_FATAL(Tokens("  5 'x'", "s"), "Syntax error in script file \"test.txt\": String expected. ");
}

}  // namespace
