// Core random generator, checked against the published algorithm.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kernel/random.h"

namespace {

// The published two-generator algorithm with its 32-entry shuffle, written
// out independently; started with a value of 0 or below it seeds itself.
// Its output here keeps the integer it scales, which is what the shuffle
// carries from one draw to the next.
struct Reference {
    int32_t idum, idum2 = 123456789, iy = 0, iv[32] = {};
    explicit Reference(int32_t start) : idum(start) {}
    int32_t Next() {
        const int32_t IM1 = 2147483563, IM2 = 2147483399, IA1 = 40014, IA2 = 40692;
        const int32_t IQ1 = 53668, IQ2 = 52774, IR1 = 12211, IR2 = 3791, NDIV = 1 + (IM1 - 1) / 32;
        int32_t k;
        if (idum <= 0) {
            idum = -idum < 1 ? 1 : -idum;
            idum2 = idum;
            for (int j = 32 + 7; j >= 0; j--) {
                k = idum / IQ1;
                idum = IA1 * (idum - k * IQ1) - k * IR1;
                if (idum < 0) idum += IM1;
                if (j < 32) iv[j] = idum;
            }
            iy = iv[0];
        }
        k = idum / IQ1;
        idum = IA1 * (idum - k * IQ1) - k * IR1;
        if (idum < 0) idum += IM1;
        k = idum2 / IQ2;
        idum2 = IA2 * (idum2 - k * IQ2) - k * IR2;
        if (idum2 < 0) idum2 += IM2;
        int32_t j = iy / NDIV;
        iy = iv[j] - idum2;
        iv[j] = idum;
        if (iy < 1) iy += IM1 - 1;
        return iy;
    }
};

float Scaled(int32_t iy, float x) {
    float t = float(iy) * (1.0f / 2147483648.0f);
    return (t > 0.99999988f ? 0.99999988f : t) * x;
}

TEST(CoreRandom, SeedZeroDrawsLikeThePublishedAlgorithmStartedAtMinusOne) {
    int32_t state[kRandStateWords];
    rand_Seed(state, 0);
    Reference ref(-1);
    for (int i = 0; i < 1000; ++i) {
        int32_t iy = ref.Next();
        float x = float(1 + i % 7) * 10.0f;
        ASSERT_EQ(rand_Float(state, x), Scaled(iy, x)) << "draw " << i;
        ASSERT_EQ(state[2], iy);
    }
}

TEST(CoreRandom, EqualSeedsAndOppositeSeedsGiveTheSameSequence) {
    for (int32_t seed : {1, 12345, 987654321, INT32_MAX}) {
        int32_t a[kRandStateWords], b[kRandStateWords], c[kRandStateWords];
        rand_Seed(a, seed);
        rand_Seed(b, seed);
        rand_Seed(c, -seed);
        for (int i = 0; i < 200; ++i) {
            float va = rand_Float(a, 1.0f);
            ASSERT_EQ(va, rand_Float(b, 1.0f));
            ASSERT_EQ(va, rand_Float(c, 1.0f));
        }
    }
    // Different seeds make different streams.
    int32_t a[kRandStateWords], b[kRandStateWords];
    rand_Seed(a, 1);
    rand_Seed(b, 2);
    bool differ = false;
    for (int i = 0; i < 10; ++i) differ |= rand_Float(a, 1.0f) != rand_Float(b, 1.0f);
    EXPECT_TRUE(differ);
}

TEST(CoreRandom, AnswersStayInsideZeroToXWhateverTheSeed) {
    const int32_t seeds[] = {0, 1, -1, 2, 12345, 0x7FFFFFFF, INT32_MIN, 0x55555555, 0x0F0F0F0F};
    for (int32_t seed : seeds) {
        int32_t state[kRandStateWords];
        rand_Seed(state, seed);
        for (int i = 0; i < 2000; ++i) {
            float x = i % 3 == 0 ? 1.0f : i % 3 == 1 ? 3.0f : 100000.0f;
            float v = rand_Float(state, x);
            ASSERT_GE(v, 0.0f) << "seed " << seed << " draw " << i;
            ASSERT_LT(v, x) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(CoreRandom, LargestAnswerIsJustBelowXAndTheShuffleIndexStaysInTheTable) {
    // A caller-owned state can hold anything.  Here the second generator
    // steps to 0 and every table entry is the largest word, so the output
    // word reaches the top: the answer is the largest one, and the next
    // draw's index would be one past the table.  A guard word after the
    // state must stay untouched.
    int32_t state[kRandStateWords + 1];
    rand_Seed(state, 5);
    state[0] = 1;
    state[1] = 2147483399;
    state[2] = 0;
    for (int i = 3; i < kRandStateWords; ++i) state[i] = INT32_MAX;
    state[kRandStateWords] = 0x5A5A5A5A;
    EXPECT_EQ(state[2], 0);
    EXPECT_EQ(rand_Float(state, 3.0f), 0.99999988f * 3.0f);
    EXPECT_EQ(state[2], INT32_MAX);
    for (int i = 0; i < 50; ++i) {
        float v = rand_Float(state, 3.0f);
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 3.0f);
    }
    EXPECT_EQ(state[kRandStateWords], 0x5A5A5A5A);
}

}  // namespace
