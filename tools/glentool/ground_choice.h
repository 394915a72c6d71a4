// ground_choice.h -- the grounds the commands that build the battle AI's map
// lay it over: "flat:H" (a flat world height), "test:SEED" (the generated
// hills, ridge and lake) or "terrain" (the battle terrain of the data
// folder here).
#pragma once

#include <cstdint>

struct GroundChoice {
    enum Kind { FLAT, TEST, TERRAIN } kind = TEST;
    float flatHeight = 0.0f;
    uint32_t seed = 1;
};

// False when the text names no ground.
bool glentool_ParseGround(const char* text, GroundChoice* choice);
// Installs the ground for the AI map.  The terrain needs the archive here;
// without a centre given it puts the map in the middle of the terrain.
// False, with the command's message on standard error, when it cannot.
bool glentool_InstallGround(const char* command, const GroundChoice& choice, bool haveCentre, float* centreX,
                            float* centreY);
// The lowest and highest cell height of the AI map, which its pictures
// spread over the grey scale.
void glentool_AiMapHeightRange(int* lo, int* hi);
