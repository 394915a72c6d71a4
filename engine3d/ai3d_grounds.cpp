// ai3d_grounds.cpp -- the flat and the generated test grounds.
#include "engine3d/ai3d_grounds.h"

#include <cmath>

#include "engine3d/ai3d_services.h"

namespace {

// Supplies the height functions that ai3D_SetGround takes, which work out each height on demand
// from state held here. Each installer fills its state before handing over the function, and
// installing again overwrites that state.
float gFlatHeight;

struct Hill {
    float x, z, height, radius;
};
constexpr int kHills = 6;
constexpr float kBase = 4.0f;       // every dry ground is at least this high
constexpr float kLakeBed = 0.5f;    // well below the water level
constexpr float kShoreTop = 3.0f;   // the shore starts above the water level
constexpr float kShoreWidth = 30.0f;

struct TestGround {
    Hill hills[kHills];
    float ridgeA[2], ridgeB[2], ridgeHeight, ridgeWidth;
    float lakeX, lakeZ, lakeRadius;
} gTest;

// The program's generator formula, local to this ground.
uint32_t gState;
// Uses 15 bits of the state, so hi itself is not reached: between 0 and 800, a draw of 16384 gives
// 400.
float Draw(float lo, float hi) {
    gState = gState * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<float>((gState >> 16) & 32767u) / 32768.0f;
}

float FlatHeight(float, float) { return gFlatHeight; }

// t is clamped to the ridge's ends. The division is sound because the ends are drawn at least 100
// apart in x.
float SegmentDistanceSquared(float x, float z) {
    const float ax = gTest.ridgeA[0], az = gTest.ridgeA[1];
    const float dx = gTest.ridgeB[0] - ax, dz = gTest.ridgeB[1] - az;
    float t = ((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz);
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    const float ex = x - (ax + t * dx), ez = z - (az + t * dz);
    return ex * ex + ez * ez;
}

float TestHeight(float x, float z) {
    float h = kBase;
    for (const Hill& hill : gTest.hills) {
        const float dx = x - hill.x, dz = z - hill.z;
        h += hill.height * std::exp(-(dx * dx + dz * dz) / (hill.radius * hill.radius));
    }
    h += gTest.ridgeHeight * std::exp(-SegmentDistanceSquared(x, z) / (gTest.ridgeWidth * gTest.ridgeWidth));
    const float d = std::hypot(x - gTest.lakeX, z - gTest.lakeZ);
    if (d < gTest.lakeRadius) return kLakeBed;
    // Blends from 3 at the lake's edge to the full height 30 units out: 15 units out with h at 10
    // gives 6.5.
    if (d < gTest.lakeRadius + kShoreWidth)
        return kShoreTop + (d - gTest.lakeRadius) / kShoreWidth * (h - kShoreTop);
    return h;
}

}  // namespace

void ai3DGround_InstallFlat(float worldHeight) {
    gFlatHeight = worldHeight;
    ai3D_SetGround(FlatHeight);
}

void ai3DGround_InstallTest(uint32_t seed) {
    gState = seed;
    // Braces evaluate left to right, which fixes the order of the draws; reordering any draw
    // changes the ground a seed gives.
    for (Hill& hill : gTest.hills)
        hill = Hill{Draw(0.0f, 800.0f), Draw(0.0f, 800.0f), Draw(3.0f, 15.0f), Draw(40.0f, 140.0f)};
    gTest.ridgeA[0] = Draw(50.0f, 350.0f);
    gTest.ridgeA[1] = Draw(50.0f, 750.0f);
    gTest.ridgeB[0] = Draw(450.0f, 750.0f);
    gTest.ridgeB[1] = Draw(50.0f, 750.0f);
    gTest.ridgeHeight = Draw(6.0f, 12.0f);
    gTest.ridgeWidth = Draw(15.0f, 30.0f);
    // Centre, radius and shore together stay within 120 to 680 on each axis.
    gTest.lakeX = Draw(250.0f, 550.0f);
    gTest.lakeZ = Draw(250.0f, 550.0f);
    gTest.lakeRadius = Draw(60.0f, 100.0f);
    ai3D_SetGround(TestHeight);
}

// Gives zeros before the first generated ground; installing a flat one leaves the values standing.
void ai3DGround_TestLake(float* x, float* z, float* radius) {
    *x = gTest.lakeX;
    *z = gTest.lakeZ;
    *radius = gTest.lakeRadius;
}
