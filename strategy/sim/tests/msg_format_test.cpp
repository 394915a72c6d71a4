// The checked message formatter: what it applies, what it copies, where it
// cuts, and the builder's check of a text against a form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "strategy/sim/msg_format.h"

namespace {

// A maxLength of -1 sets no bound, so the text runs to its end mark; a bound of 7 takes
// "Dunmorexxxx" as "Dunmore".
msgArg Name(const char* text, int maxLength = -1) { return {MSG_STRING, text, maxLength, 0}; }
msgArg Number(int32_t n) { return {MSG_INTEGER, nullptr, -1, n}; }

// Runs the formatter into a buffer eight bytes longer than the size it is told, filled with '#'.
// The byte just past that size must still be '#' afterwards, and the returned length must match
// the text without its end mark.
std::string Apply(const char* text, std::initializer_list<msgArg> args, int size = 272) {
    std::string buffer(size_t(size) + 8, '#');
    int n = msgFormat_Apply(buffer.data(), size, text, args.begin(), int(args.size()));
    EXPECT_EQ(std::strlen(buffer.c_str()), size_t(n));
    EXPECT_EQ(buffer[size_t(size)], '#') << "wrote past the buffer";
    // Building the string from the C pointer stops at the end mark, so the '#' filler never
    // reaches the comparison.
    return buffer.c_str();
}

}  // namespace

// The zero flag pads numbers with zeros but a string with spaces, and a precision longer than the
// string adds nothing. Zero with precision 0 prints no digits at all. The smallest integer is
// written as a subtraction because its positive part does not fit an int.
TEST(MsgFormat, AppliesConversionsWithFlagsWidthAndPrecision) {
    struct Case {
        const char* text;
        msgArg arg;
        const char* out;
    } cases[] = {
        {"[%s]", Name("Keld"), "[Keld]"},
        {"[%6s]", Name("Keld"), "[  Keld]"},
        {"[%-6s]", Name("Keld"), "[Keld  ]"},
        {"[%.2s]", Name("Keld"), "[Ke]"},
        {"[%08.99s]", Name("Keld"), "[    Keld]"},
        {"[%d]", Number(-42), "[-42]"},
        {"[%i]", Number(7), "[7]"},
        {"[%u]", Number(-1), "[4294967295]"},
        {"[%05d]", Number(-42), "[-0042]"},
        {"[%-5d]", Number(42), "[42   ]"},
        {"[%.3d]", Number(5), "[005]"},
        {"[%.0d]", Number(0), "[]"},
        {"[%d]", Number(-2147483647 - 1), "[-2147483648]"},
        {"100%% %s", Name("sure"), "100% sure"},
        // A location's name is a fixed field that may fill it without an end mark.
        {"%s!", Name("Dunmorexxxx", 7), "Dunmore!"},
        {"%s", Name(nullptr), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Apply(c.text, {c.arg}), c.out) << c.text;
}

TEST(MsgFormat, CopiesWhatItDoesNotApplyAndReadsNoArgumentBeyondTheForm) {
    struct Case {
        const char* text;
        const char* out;
    } cases[] = {
        // Placeholders past the two arguments stay as they are.
        {"%s%s%s%s", "Keld%s%s%s"},
        // A name where a number goes: copied, and its argument used up.
        {"%d and %d", "%d and 12"},
        {"%n %x %p %ld %%", "%n %x %p %ld %"},
        {"%123s %1.234d", "%123s %1.234d"},
        {"%---s", "%---s"},
        {"trailing %", "trailing %"},
        {"%", "%"},
    };
    // In the row of four %s the second one meets the number 12, so it is copied for its kind; the
    // last two find no argument left.
    for (const Case& c : cases) EXPECT_EQ(Apply(c.text, {Name("Keld"), Number(12)}), c.out) << c.text;
    EXPECT_EQ(Apply("%s %d", {}), "%s %d");
}

TEST(MsgFormat, CutsAtTheBufferWithItsEndMark) {
    std::string longName(1000, 'n');
    std::string out = Apply("%s%s", {Name(longName.c_str()), Name(longName.c_str())});
    EXPECT_EQ(out.size(), 271u);
    EXPECT_EQ(Apply("%99s", {Name("x")}, 10).size(), 9u);
    // The 600 signs pair up into 300 literal percent signs, which the 272-byte buffer then cuts to
    // 271.
    EXPECT_EQ(Apply(std::string(600, '%').c_str(), {}).size(), 271u);
    EXPECT_EQ(Apply("%d", {Number(123456)}, 4), "123");
    // A buffer of one byte has room for the end mark alone.
    EXPECT_EQ(Apply("abc", {}, 1), "");
}

TEST(MsgFormat, CheckRefusesPlaceholdersThatDoNotFitTheForm) {
    const msgArgKind nameThenNumber[] = {MSG_STRING, MSG_INTEGER};
    struct Case {
        const char* text;
        bool fits;
        const char* why;
    } cases[] = {
        {"%s has %d men", true, ""},
        {"%-20s has %05d men, 100%%", true, ""},
        {"no placeholders", true, ""},
        {"%s only", true, ""},
        {"%d has %s men", false, "prints a number where the form passes a name"},
        {"%s has %d men and %s", false, "past the form's 2 arguments"},
        {"%s at 50% strength", false, "no placeholder"},
        {"%n", false, "no placeholder"},
        {"%s%", false, "no placeholder"},
    };
    // Rows that fit carry an empty reason, which is found in any string, so only the refused rows
    // test the wording. A text may use fewer placeholders than the form passes, as "%s only" does.
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(msgFormat_Check(c.text, nameThenNumber, 2, &why), c.fits) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
    }
}
