// The saturating store into a narrower integer: held at the bounds where the
// wrapping store would turn a large amount into one of the other sign.
#include <gtest/gtest.h>

#include "kernel/numeric.h"

TEST(NumSaturate, HoldsAtTheBoundsOfTheField) {
    struct Case {
        int64_t in;
        int16_t out;
    };
    const Case cases[] = {{0, 0},         {32767, 32767},  {32768, 32767},  {70000, 32767},
                          {-32768, -32768}, {-32769, -32768}, {-100000, -32768}, {-5, -5}};
    for (const Case& c : cases) EXPECT_EQ(num_Saturate<int16_t>(c.in), c.out) << c.in;
    // The wrapping store of the same values, for contrast.
    EXPECT_EQ(num_Narrow<int16_t>(int64_t{32768}), -32768);

    EXPECT_EQ(num_Saturate<uint8_t>(-1), 0);
    EXPECT_EQ(num_Saturate<uint8_t>(300u), 255);
    EXPECT_EQ(num_Saturate<int32_t>(uint64_t{1} << 40), INT32_MAX);
    EXPECT_EQ(num_Saturate<int16_t>(INT32_MIN), -32768);
}
