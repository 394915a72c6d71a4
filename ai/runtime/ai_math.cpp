// ai_math.cpp -- angles, sines, the AI random generator and data paths.
#include "ai/runtime/ai_math.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "kernel/numeric.h"

float gAiSineTable[kAiSineTableSize];

static uint16_t gAiSeed;

uint16_t aiMath_RandomState() { return gAiSeed; }
static char gAiDataPath[260];

const float* aiMath_BuildSineTable() {
    for (int i = 0; i < kAiSineTableSize; ++i)
        gAiSineTable[i] = float(std::sin(i * 2.0 * std::numbers::pi / kAiAngleTurn));
    return gAiSineTable + 1024;
}

int aiMath_AngleOf(float x, float y) {
    if (x == 0.0f && y == 0.0f) return num_TruncToInt(aiMath_Random(4095.0f));
    double a = std::atan2(double(y), double(x));
    if (a < 0.0) a += 2.0 * std::numbers::pi;
    // A vector a hair below the first axis rounds up to 4096, which the mask
    // folds back to 0.
    return num_TruncToInt(a * (kAiAngleTurn / (2.0 * std::numbers::pi)) + 0.5) & kAiAngleMask;
}

int aiMath_AngleDiff(int a, int b) {
    int d = b - a;
    if (b >= a && d > 2048) return d - 4096;
    if (b < a && a - b > 2048) return d + 4096;
    return d;
}

void aiMath_SeedRandom(float x) { gAiSeed = uint16_t(uint32_t(num_TruncToInt(x))); }

// The multiplier and the decrement work in 32 bits and the result is cut to
// 16 before it is stored; the draw scales the new seed, not the old one.
static uint16_t NextSeed() {
    gAiSeed = uint16_t(uint32_t(gAiSeed) * 32763u - 1u);
    return gAiSeed;
}

float aiMath_Random(float range) { return float(NextSeed()) * range / 65536.0f; }

int aiMath_RandomChance(float a, float b) {
    float seed = float(NextSeed());
    return a * 65536.0f > (a + b) * seed ? 1 : 0;
}

const char* ai_DataPath(const char* name) {
    snprintf(gAiDataPath, sizeof gAiDataPath, "corvelai\\data\\%s", name ? name : "");
    return gAiDataPath;
}
