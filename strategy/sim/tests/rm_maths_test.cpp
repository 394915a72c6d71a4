// The strategic maths helpers: the sine swing and the two distances.
#include <gtest/gtest.h>

#include <cmath>

#include "strategy/sim/rm_random.h"

TEST(StrategicMaths, SineWaveSwingsBetweenItsBounds) {
    struct Case {
        float t;
        long double expected;
    } cases[] = {{0.0f, 4.0L}, {91.0f, 6.0L}, {273.0f, 2.0L}, {364.0f, 4.0L}};
    for (const Case& c : cases)
        EXPECT_NEAR(static_cast<double>(rm_SineWave(c.t, 182.0f, 2.0f, 6.0f)), static_cast<double>(c.expected),
                    1e-9)
            << "t " << c.t;
}

TEST(StrategicMaths, SineWaveUsesTheShortPi) {
    // At one half period the sine of the rounded pi is about -2.07e-13, not 0:
    // a closer pi would leave the value at the midpoint exactly.
    long double v = rm_SineWave(1.0f, 1.0f, 0.0f, 2.0f);
    EXPECT_LT(v, 1.0L - 1.5e-13L);
    EXPECT_GT(v, 1.0L - 2.5e-13L);
}

TEST(StrategicMaths, IntegerDistanceTruncates) {
    EXPECT_EQ(rm_HypotInt(3, 4), 5);
    EXPECT_EQ(rm_HypotInt(1, 1), 1);  // 1.414..., truncated
    EXPECT_EQ(rm_HypotInt(-6, 8), 10);
    EXPECT_EQ(rm_HypotInt(0, 0), 0);
    // The far corner: the sum 2^31 is one past the signed range.
    EXPECT_EQ(rm_HypotInt(-32768, -32768), 46340);
}

TEST(StrategicMaths, DistanceKeepsTheFraction) {
    EXPECT_EQ(rm_Hypot(3.0f, 4.0f), 5.0L);
    EXPECT_NEAR(static_cast<double>(rm_Hypot(1.0f, 1.0f)), std::sqrt(2.0), 1e-15);
    EXPECT_EQ(rm_Hypot(-5.0f, 0.0f), 5.0L);
}
