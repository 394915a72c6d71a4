// Program paths to host paths, and the x86 float-to-int rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/numeric.h"
#include "kernel/path.h"

TEST(Path, BackslashesBecomeSlashesAndLettersLowerCase) {
    // In memory each doubled backslash is a single one, and the \xA3 escape stops at P, which is
    // no hex digit, so the last row starts with one byte, 0xA3.
    struct Case { const char* in; const char* out; } cases[] = {
        {"CorvelAI\\Data\\Trace.Txt", "corvelai/data/trace.txt"},
        {"corvelai\\data\\", "corvelai/data/"},
        {"Savedata\\Games\\slot1.dta", "savedata/games/slot1.dta"},
        {"", ""},
        {"\xA3Price", "\xA3price"},  // 8-bit text passes through unchanged
    };
    for (const Case& c : cases) EXPECT_EQ(path_ToHost(c.in), c.out) << c.in;
}

TEST(Numeric, OutOfRangeAndNanGiveIntMin) {
    EXPECT_EQ(num_TruncToInt(2.9), 2);
    EXPECT_EQ(num_TruncToInt(-2.9), -2);
    EXPECT_EQ(num_TruncToInt(2147483647.0), 2147483647);
    // This value still fits, so INT32_MIN is its true result; in the lines below the same number
    // marks an input that does not fit.
    EXPECT_EQ(num_TruncToInt(-2147483648.0), INT32_MIN);
    EXPECT_EQ(num_TruncToInt(2147483648.0), INT32_MIN);
    EXPECT_EQ(num_TruncToInt(-3e10), INT32_MIN);
    EXPECT_EQ(num_TruncToInt(std::nan("")), INT32_MIN);
    EXPECT_EQ(num_TruncToInt(std::numeric_limits<double>::infinity()), INT32_MIN);
}
