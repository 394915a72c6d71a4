// The boot sequence leaves the AI sine table built.
#include <gtest/gtest.h>

#include "ai/runtime/ai_math.h"
#include "game/boot.h"

TEST(Boot, BuildsTheAiSineTable) {
    boot_RegisterAll();
    EXPECT_FLOAT_EQ(aiMath_Sin(1024), 1.0f);
    EXPECT_FLOAT_EQ(aiMath_Cos(2048), -1.0f);
}
