// AI angles, sine table and the AI random generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ai/runtime/ai_math.h"
#include "kernel/path.h"

namespace {

TEST(AiMath, SineTableHoldsATurnAndAQuarterWithTheCosineAQuarterOn) {
    const float* cosine = aiMath_BuildSineTable();
    EXPECT_EQ(cosine, gAiSineTable + 1024);
    EXPECT_FLOAT_EQ(gAiSineTable[0], 0.0f);
    EXPECT_FLOAT_EQ(gAiSineTable[1024], 1.0f);
    EXPECT_NEAR(gAiSineTable[2048], 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(gAiSineTable[3072], -1.0f);
    EXPECT_FLOAT_EQ(gAiSineTable[5119], float(std::sin(5119 * 2.0 * 3.14159265358979323846 / 4096)));
    EXPECT_FLOAT_EQ(gAiSineTable[512], float(std::sqrt(0.5)));
    for (int a = 0; a < 4096; a += 97) {
        EXPECT_EQ(cosine[a], gAiSineTable[a + 1024]);
        EXPECT_EQ(aiMath_Cos(a), cosine[a]);
        EXPECT_EQ(aiMath_Sin(a + 4096), gAiSineTable[a]);  // angles are masked
    }
}

TEST(AiMath, AngleOfPointsAlongTheAxesAndRoundsToTheNearestUnit) {
    struct Case {
        float x, y;
        int angle;
    };
    const Case cases[] = {
        {1, 0, 0},
        {0, 1, 1024},
        {-1, 0, 2048},
        {0, -1, 3072},
        {1, -1e-7f, 0},  // a hair below the first axis: 4096 masked
        {1, 1, 512},
        {-3, 3, 1536},
        {2, -2, 3584},
        {-0.0f, 1, 1024},
        {std::numeric_limits<float>::quiet_NaN(), 1, 0},  // no direction, no fault
    };
    for (const Case& c : cases) EXPECT_EQ(aiMath_AngleOf(c.x, c.y), c.angle) << c.x << ", " << c.y;
}

TEST(AiMath, AngleOfTheZeroVectorIsARandomAngleFromTheGenerator) {
    aiMath_SeedRandom(0.0f);
    // The seed 0 steps to 65535: 65535 x 4095 / 65536 truncated.
    EXPECT_EQ(aiMath_AngleOf(0.0f, -0.0f), 4094);
    aiMath_SeedRandom(0.0f);
    EXPECT_EQ(aiMath_AngleOf(-0.0f, 0.0f), 4094);
    for (int i = 0; i < 1000; ++i) {
        int a = aiMath_AngleOf(0.0f, 0.0f);
        ASSERT_GE(a, 0);
        ASSERT_LE(a, 4094);
    }
}

TEST(AiMath, AngleDiffIsTheSignedShortTurn) {
    struct Case {
        int a, b, diff;
    };
    const Case cases[] = {
        {0, 2048, 2048}, {2048, 0, -2048}, {4000, 100, 196}, {100, 4000, -196},
        {0, 0, 0},       {10, 20, 10},     {20, 10, -10},    {0, 2049, -2047},
        {2049, 0, 2047}, {0, 4095, -1},    {4095, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(aiMath_AngleDiff(c.a, c.b), c.diff) << c.a << " to " << c.b;
}

TEST(AiMath, RandomFollowsTheSixteenBitSeed) {
    aiMath_SeedRandom(0.0f);
    EXPECT_EQ(aiMath_Random(1.0f), 65535.0f / 65536.0f);
    // From 65535: 65535 x 32763 - 1 cut to 16 bits is 32772.
    EXPECT_EQ(aiMath_Random(65536.0f), 32772.0f);
    // Only the low 16 bits of the seed count.
    aiMath_SeedRandom(65536.0f + 5.0f);
    float a = aiMath_Random(100.0f);
    aiMath_SeedRandom(5.9f);
    EXPECT_EQ(aiMath_Random(100.0f), a);
    // A seed out of the integer range goes through the x86 conversion (its
    // low 16 bits are 0), never undefined behaviour.
    for (float wild : {1e20f, -1e20f, std::numeric_limits<float>::quiet_NaN()}) {
        aiMath_SeedRandom(wild);
        EXPECT_EQ(aiMath_Random(1.0f), 65535.0f / 65536.0f) << wild;
    }
    aiMath_SeedRandom(1234.0f);
    for (int i = 0; i < 70000; ++i) {
        float v = aiMath_Random(3.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 3.0f);
    }
}

TEST(AiMath, RandomChanceKeepsItsOdds) {
    aiMath_SeedRandom(77.0f);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(aiMath_RandomChance(0.0f, 5.0f), 0);
        ASSERT_EQ(aiMath_RandomChance(2.5f, 0.0f), 1);
    }
    // From seed 0 the seed becomes 65535: 1 x 65536 > 2 x 65535 fails.
    aiMath_SeedRandom(0.0f);
    EXPECT_EQ(aiMath_RandomChance(1.0f, 1.0f), 0);
    // Then 32772: 65536 > 2 x 32772 fails too; 3 : 1 passes.
    aiMath_SeedRandom(65535.0f);
    EXPECT_EQ(aiMath_RandomChance(3.0f, 1.0f), 1);
    int hits = 0;
    aiMath_SeedRandom(4321.0f);
    for (int i = 0; i < 65536; ++i) hits += aiMath_RandomChance(1.0f, 3.0f);
    EXPECT_NEAR(hits, 65536 / 4, 65536 / 40);
}

TEST(AiMath, DataPathIsBelowTheAIDataFolderInOneBuffer) {
    const char* p = ai_DataPath("AIDefs");
    EXPECT_STREQ(p, "corvelai\\data\\AIDefs");
    EXPECT_EQ(ai_DataPath("Other"), p);
    EXPECT_STREQ(p, "corvelai\\data\\Other");
    // Other code spells the folder "CorvelAI\Data\"; on disk it is one folder.
    EXPECT_EQ(path_ToHost(ai_DataPath("AIDefs")), path_ToHost("CorvelAI\\Data\\AIDefs"));
    char longName[600];
    memset(longName, 'n', sizeof longName - 1);
    longName[sizeof longName - 1] = 0;
    EXPECT_LT(strlen(ai_DataPath(longName)), 260u);
}

}  // namespace
