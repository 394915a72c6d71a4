// terrain.h -- the battle's landscape: one height map for the whole region,
// read at every 3D start-up from an 8-bit image, refined on demand by a
// midpoint displacement that takes its randomness from the low bits of the
// samples themselves, so every part of the program asks one function of
// (x, z) for the ground.  Inside the battle's AI map, once that is built,
// the corners come from the AI cells, so the AI's ground and the drawn
// ground are one.  Also the land textures and the terrain's start-up.
//
// Coordinates are world units, x and z on the ground.  A sample every 50
// units; a stored height is 16.16 fixed point in map units of 0.1 world
// unit, its low 15 bits a detail seed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine3d/tex_load.h"

struct Instance3D;

constexpr int kTerrainColumns = 760;  // x
constexpr int kTerrainRows = 865;     // z
constexpr float kTerrainSampleSpacing = 50.0f;
// Queries stay inside [0, max) on each axis, where a sample and its
// neighbour exist.
constexpr float kTerrainMaxX = 759.0f * 50.0f;
constexpr float kTerrainMaxZ = 864.0f * 50.0f;
constexpr int kTerrainLandTextures = 4000;
constexpr const char* kTerrainImagePath = "corvel3d\\data\\scot.tga";
// Header, a 256-entry 24-bit palette and one byte a sample.
constexpr size_t kTerrainImageSize = 18 + 768 + size_t(kTerrainColumns) * kTerrainRows;

// A small scenery item of the ground: y is its ground height less 0.1.
struct JunkItem {
    float x, y, z, size;
};

// The 3D start-up's part: the land textures of the folder "land" (0 when it
// cannot be entered), the square table, the height map from the image
// (fatal when missing or unreadable); installs the ground of the AI bridge.
int terrain_Init();
// Returns the height map to the kernel heap and takes the ground back.
int terrain_Free();

float terrain_HeightAt(float x, float z);
// With depth subdivision steps (0: bilinear between the samples; 6 is
// terrain_HeightAt).
float terrain_HeightAtDepth(int32_t depth, float x, float z);
// The same query under the name the weather's water test knows it by.
inline float terrain_DetailHeightAt(float x, float z, int32_t depth) {
    return terrain_HeightAtDepth(depth, x, z);
}
// Fills the AI cells' heights and water marks from the ground; from then on
// the queries follow the cells inside the AI rectangle.
int terrain_BuildAiMaps();
// Up to 4 items; returns the count written.
int terrain_ScatterJunk(float x, float z, JunkItem* items);
int32_t terrain_HeightBandAt(float x, float z);

// The land texture table: entry n for "land" n; the list ends at the first
// entry that failed (-1), or after kTerrainLandTextures.
TexHandle terrain_LandTexture(int n);
int terrain_LandTextureCount();
// The loaded samples, row-major (row = z sample), or null before the start-up.
const int32_t* terrain_Map();
// Whether the queries take corners from the AI cells now.
int terrain_AiMapsReady();

// The image reader, on bytes already in memory: 8-bit colour-mapped or
// grey, not run-length coded, 760 x 865, bottom-up or top-down, any ID
// field and colour map.  Fills map (760 x 865 values); the seeds are drawn
// from the generator as it stands.  False, with a message, for anything else
// or too few bytes.
bool terrain_ReadImage(const uint8_t* bytes, size_t size, int32_t* map, const char** error);

// The midpoint functions: M for heights, MA and MB for the two noise fields.
int32_t terrain_Mid(int32_t a, int32_t b);
int32_t terrain_MidA(int32_t a, int32_t b);
int32_t terrain_MidB(int32_t a, int32_t b);

// The level-of-detail grid round the camera, what stands on it, its fire
// light and the ground under the mouse.
#include "engine3d/terrain_lod.h"
