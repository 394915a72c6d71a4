// ai3d_grounds.h -- grounds to build an AI map on without a battle terrain:
// a flat one at any height, and a generated one with hills, a ridge and a
// lake, drawn from a seed.  Each installs itself with ai3D_SetGround.
#pragma once

#include <cstdint>

void ai3DGround_InstallFlat(float worldHeight);
// Laid out over the world square 0 to 800 on each axis (the AI map of the
// centre (4000, 4000)) and continued beyond it.  The lake is one round
// basin strictly inside the square: its bed lies well below the water level
// and its shores rise above it, so the water is one body with clean edges
// and no one-cell islands; every other ground is dry.
void ai3DGround_InstallTest(uint32_t seed);
// The last generated ground's lake: world centre and radius of its basin.
void ai3DGround_TestLake(float* x, float* z, float* radius);
