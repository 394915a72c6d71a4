// terrain_gen.h -- our battle region: the height map image and the land
// textures, made from our own seeded noise.  Sea round the edges, a ragged
// coast, glens cut through hills, and a few high ranges.  Sea samples are
// exactly 0; land never lies below 8 world units, well clear of the water
// level, so the detail of a coast cannot speckle the AI map with one-cell
// ponds and islands.
#pragma once

#include <cstdint>
#include <vector>

// The image value of every sample, 760 x 865, rows top first (map row r is
// image row r): 255 sea, 0..245 land (height (255 - p) x 0.8 world units).
// The same on every run; computed once.
const std::vector<uint8_t>& terrainGen_Samples();

// True when the ground at a world point is land: the four samples round it
// are land, so every height the terrain gives there is 8 world units or
// more.  False outside the map.  Later data (territories, battle sites)
// stands on land by this test.
bool terrainGen_IsLand(float worldX, float worldZ);

// The height map as the game reads it: "corvel3d\data\scot.tga", an 8-bit
// image with a grey palette, exactly 658,186 bytes.
std::vector<uint8_t> terrainGen_Image();

// Land texture n ("land\land<n>.3df"): p8 through the game palette, 32 x 32
// with its whole chain.  The even types 0 to 38 look like their height
// bands; the other numbers are plain placeholders.
std::vector<uint8_t> terrainGen_LandTexture(int n);
constexpr int kTerrainGenLandTextures = 496;
