// Tests of the script lexer: numbers, comments, limits and error lines.
#include <gtest/gtest.h>

#include "ai/runtime/tests/script_test_util.h"
#include "testsupport/test_env.h"

namespace {

// Declares `v` with the given text as its value and reads it back, so the number passes through
// the lexer and the parser's assignment. The text must be a well-formed integer: a bad one ends in
// the fatal error before `FindPath` is reached.
int IntegerOf(const std::string& text) {
    CScript script;
    RunText(script, "integer v = " + text + ";");
    return script.FindPath("v")->GetInteger();
}

TEST(ScriptLexer, IntegerTokens) {
    TempDataDir dir;
    struct Case {
        const char* text;
        // The prefix chooses the base: 0x1f is 16 + 15 = 31 in either letter case, and 0b101 is 4
        // + 1 = 5. A lone 0 is still a decimal.
        int value;
    } cases[] = {{"10", 10}, {"-3", -3}, {"0x1f", 31}, {"0x1F", 31}, {"0b11", 3}, {"0b101", 5}, {"0", 0}};
    for (const Case& c : cases) EXPECT_EQ(IntegerOf(c.text), c.value) << c.text;
}

// The message depends on how far the token was recognised. A leading zero before another digit is
// refused as a decimal and not read as octal, while an x or b names its base even when the digits
// before it are not 0, as in 12x.
TEST(ScriptLexer, MalformedIntegersNameWhatWasExpected) {
    TempDataDir dir;
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"010", "Expected 'decimal integer'"}, {"017", "Expected 'decimal integer'"},
        {"12x", "Expected 'hexadecimal integer'"}, {"12b", "Expected 'binary integer'"},
        {"0x", "Expected 'hexadecimal integer'"}, {"0b12", "Expected 'binary integer'"},
        {"1.5", "Expected 'integer' but found '1.'"}, {"abc", "Expected 'integer'"},
        {"12q", "Expected 'integer'"},
    };
    for (const Case& c : cases) {
        CScript script;
        EXPECT_FATAL(RunText(script, std::string("integer v = ") + c.text + ";"), c.message);
    }
}

TEST(ScriptLexer, RealsReadInTheCLocale) {
    TempDataDir dir;
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"4.0", 4.0f}, {"-2.5", -2.5f}, {"0.125", 0.125f}, {"1e3", 1000.0f}, {"7", 7.0f}, {"0", 0.0f}, {".5", 0.5f}};
    for (const Case& c : cases) {
        // Each value needs a fresh script, since a second `v` in the same one would be a duplicate
        // name.
        CScript script;
        RunText(script, std::string("float v = ") + c.text + ";");
        EXPECT_FLOAT_EQ(script.FindPath("v")->GetFloat(), c.value) << c.text;
    }
    // A real may lack its point or its leading digit, as 7 and .5 do above, but not start with two
    // zeros, carry a second point or be a bare sign.
    const char* bad[] = {"00.5", "1.5x", "1..2", "-", "q"};
    for (const char* b : bad) {
        CScript script;
        EXPECT_FATAL(RunText(script, std::string("float v = ") + b + ";"), "Expected 'real'");
    }
}

TEST(ScriptLexer, CommentsNestAndAStrayCloseNamesItsLine) {
    TempDataDir dir;
    CScript script;
    // The first close ends only the inner comment, so "still comment" is skipped too. The opening
    // mark after the two slashes must not count, or `b` would be swallowed; `c` shows that reading
    // resumes on the line where a comment closes.
    RunText(script,
            "/* outer /* inner */ still comment */ integer a = 1; // line comment /* ignored\n"
            "integer b = 2; /* spans\n lines */ integer c = 3;\n");
    EXPECT_EQ(script.FindPath("a")->GetInteger(), 1);
    EXPECT_EQ(script.FindPath("b")->GetInteger(), 2);
    EXPECT_EQ(script.FindPath("c")->GetInteger(), 3);

    CScript stray;
    EXPECT_FATAL(RunText(stray, "integer a = 1;\n\n integer b = 2; */\n"),
                 "Syntax error in \"test\" line 3 : Unexpected end of comment");
    CScript open;
    EXPECT_FATAL(RunText(open, "integer a = 1;\n/* never closed\n"), "Unterminated comment from line 2");
}

TEST(ScriptLexer, ExpectedIdentifierNamesTheTokenAndTheLine) {
    TempDataDir dir;
    CScript script;
    EXPECT_FATAL(RunText(script, "integer a = 1;\n// two\nbogus x;\n"),
                 "Syntax error in \"test\" line 3 : Expected 'identifier' but found 'bogus'");
    // The tree read so far is dumped to the log before the message.
    bool dumped = false;
    for (const std::string& line : dir.TraceLines()) dumped = dumped || line.find("script.a (Integer) = 1") != std::string::npos;
    EXPECT_TRUE(dumped);
}

TEST(ScriptLexer, StringsAndQuotedNames) {
    TempDataDir dir;
    CScript script;
    // The blank after `bare` matters: it ends the unquoted string before the semicolon.
    RunText(script, "string s = \"two  words\"; string u = bare ; string \"odd name\" = \"x\";");
    // A run of blanks reads as one blank, in a string as anywhere.
    EXPECT_EQ(script.FindPath("s")->ToText(), "two words");
    EXPECT_EQ(script.FindPath("odd name")->ToText(), "x");
    CScript unquoted;
    // Unquoted, a string runs to the next blank, so it takes the ";" too.
    EXPECT_FATAL(RunText(unquoted, "string u = bare;"), "Expected ';' but found ''");
    // This reads the first script, where a blank stood before the semicolon, not the one that has
    // just failed.
    EXPECT_EQ(script.FindPath("u")->ToText(), "bare");
}

TEST(ScriptLexer, LengthLimitsAndEndsOfFile) {
    TempDataDir dir;
    // One character past the longest bare name accepted, 252. The same text gives three different
    // messages below, according to whether it is a bare name, a quoted name or a string.
    std::string longName(253, 'a');
    std::string fits(252, 'a');
    {
        CScript script;
        RunText(script, "integer " + fits + ";");
        EXPECT_NE(script.FindMember(fits.c_str()), nullptr);
    }
    struct Case {
        // Owned text, because the cases are joined at run time: a pointer into such a temporary
        // would dangle once the table was built.
        std::string text;
        const char* message;
    } cases[] = {
        {"integer " + longName + ";", "Line too long"},
        {"integer \"" + longName + "\";", "Identifier too long"},
        {"string s = \"" + longName + "\";", "String too long"},
        {"string s = \"open", "Unexpected end of file in string"},
        {"integer \"open", "Unexpected end of file in identifier"},
        {"integer a", "Expected ',{}:;=()[]&'"},
        {"integer a = 1", "Expected ';'"},
    };
    for (const Case& c : cases) {
        CScript script;
        EXPECT_FATAL(RunText(script, c.text), c.message);
    }
}

TEST(ScriptLexer, EmptyAndCommentOnlyScriptsAreFine) {
    TempDataDir dir;
    const char* texts[] = {"", "   \n\t", "// nothing\n", "/* nothing */"};
    for (const char* t : texts) {
        CScript script;
        RunText(script, t);
        // Places 0 and 1 belong to `_Structure` and `_Enumerator`, which a script has from the
        // start, so place 2 is the first that a text can fill.
        EXPECT_EQ(script.MemberAt(2), nullptr);
    }
}

TEST(ScriptLexer, EnumeratorValuesWrittenAsRealsWarn) {
    TempDataDir dir;
    CScript script;
    // The value is cut, not rounded: 2.7 gives A = 2, and B counts on from there to 3.
    RunText(script, "enumerator E { A = 2.7, B };");
    EXPECT_EQ(script.FindPath("_Enumerator.E.A")->GetInteger(), 2);
    EXPECT_EQ(script.FindPath("_Enumerator.E.B")->GetInteger(), 3);
    bool warned = false;
    for (const std::string& line : dir.TraceLines())
        warned = warned || line == "Warning : Conversion may lose significant digits";
    EXPECT_TRUE(warned);
}

}  // namespace
