// The C library generator: its published sequence from the seeds in use.
#include <gtest/gtest.h>

#include "kernel/crand.h"

namespace {

TEST(CRandom, FirstValuesFromTheSeedsTheGameUses) {
    struct Case {
        uint32_t seed;
        int first[5];
    };
    const Case cases[] = {
        {1, {16838, 5758, 10113, 17515, 31051}},       // the state before any seeding
        {12345, {21468, 9988, 22117, 3498, 16927}},    // the leader statistics
        {0, {0, 21468, 9988, 22117, 3498}},
        {7, {19564, 9806, 10868, 22674, 32531}},       // a location's serial
    };
    for (const Case& c : cases) {
        crand_Seed(c.seed);
        for (int v : c.first) EXPECT_EQ(crand_Next(), v) << "seed " << c.seed;
    }
}

TEST(CRandom, FractionIsTheNextValueOver32767) {
    crand_Seed(12345);
    EXPECT_DOUBLE_EQ(crand_Fraction(), 21468 / 32767.0);
    EXPECT_DOUBLE_EQ(crand_Fraction(), 9988 / 32767.0);
    crand_Seed(1);
    for (int i = 0; i < 100000; ++i) {
        double f = crand_Fraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LE(f, 1.0);
    }
}

}  // namespace
