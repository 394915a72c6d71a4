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
// with its whole chain.  The even numbers 0 to 38 are the ground types
// themselves (grass, rock, earth, scree, slate, forest floor, sand, shallows,
// sea, snow, heather, moor ...); from 40 on, twelve a transition, each the
// ground of its pair of types meeting along a ragged line in one of the
// twelve corner patterns a quad can have.  Every one repeats without a seam.
std::vector<uint8_t> terrainGen_LandTexture(int n);
constexpr int kTerrainGenLandTextures = 496;

// The 32 x 32 palette indexes of land texture n's largest level.
void terrainGen_LandTexels(int n, uint8_t* texels);

// For a transition texture n (40 and on): its entry g of the transition
// table, the pair of types it joins (first on the quad's own corner in the
// forms of a positive entry) and its form 0-11; 0 for any other number.
int terrainGen_TransitionGroup(int n, int* first, int* second, int* form);
