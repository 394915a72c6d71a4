// ai_math.h -- the battle AI's angles, its sine table, its small random
// generator and the paths of its data files.
//
// Angles run 0..4095 for a full turn, masked to 12 bits; 0 points along the
// positive first axis and angles grow towards the positive second axis.  The
// table holds a turn and a quarter, so the cosine of a is entry a + 1024.
#pragma once

#include <cstdint>

constexpr int kAiAngleTurn = 4096;
constexpr int kAiAngleMask = 0xFFF;
constexpr int kAiSineTableSize = 5120;

// Entry i = sin(i x 2 pi / 4096); built once at start-up, read by the AI,
// the battle world and the 3D side.
extern float gAiSineTable[kAiSineTableSize];

// Fills the sine table; answers the cosine base (entry 1024).
const float* aiMath_BuildSineTable();
inline float aiMath_Sin(int angle) { return gAiSineTable[angle & kAiAngleMask]; }
inline float aiMath_Cos(int angle) { return gAiSineTable[(angle & kAiAngleMask) + 1024]; }

// The angle of the vector (x, y), rounded to the nearest unit and masked; the
// zero vector has no direction and gets a random one (0 to 4094).
int aiMath_AngleOf(float x, float y);
// The signed turn from angle a to angle b; -2048 to 2048 for angles in range.
int aiMath_AngleDiff(int a, int b);

// The AI's 16-bit generator.  The battle reseeds it from the core generator
// before every tick, so a battle replays the same way from the same seed.
void aiMath_SeedRandom(float x);
// A float in [0, range).
float aiMath_Random(float range);
// The generator's state, which the networked battle's world hash covers.
uint16_t aiMath_RandomState();
// 1 with odds a : b, else 0.
int aiMath_RandomChance(float a, float b);

// "corvelai\data\" followed by the name, in one buffer that the next call
// overwrites.
const char* ai_DataPath(const char* name);
