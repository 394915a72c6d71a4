// terrain_lod.h -- the ground the battle draws: six nested square windows
// of grid corners round the camera, level 0 on the height map's own samples
// (50 units apart), each finer level at half the spacing over the middle
// half of the one above.  Each window is a 33 x 33 ring addressed
// toroidally, so a moving camera only writes the rows and columns that
// enter.  Corners carry the ground height and the two noise fields of the
// scenery scatter, made by the same midpoint displacement as the height
// queries, so drawn ground, queried ground and scattered scenery agree.
//
// The quads (the squares between four corners, named by their corner of
// lowest x and z) of levels 3 to 5 list what stands on them: buildings,
// characters, vehicles and the scenery the grid scatters itself.
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"

struct CellObjectNode;
struct Instance3D;

constexpr int kLodLevels = 6;
constexpr int kLodRing = 33;          // corners a side; positions 0-32
constexpr int kLodSeam = kLodRing - 1;

// One corner, and the drawing data of the quad it is the first corner of.
struct LodCell {
    int32_t height;       // 16.16 map units, seed in bits 0-14
    int32_t noiseB;       // noise field B; bits 16-23 are the quad's shade
    int32_t noiseA;       // noise field A; reset by the type choice in a transition zone
    int32_t type;         // even, 0-38
    int32_t texture;      // index into the land texture table
    int32_t squareNode;   // slot of the square table the quad's texture shows
    float screenX;        // the renderer's projected vertex of this frame
    float screenY;
    float q;
    uint8_t colour[4];    // three channels and the light stamp
    int32_t drawStamp;    // terrain frame of the last projection; -1 after a clear
    Vector3 normal;       // y below 0: not computed yet
    CellObjectNode* objects;        // what stands on the quad
    CellObjectNode* parentObjects;  // the list of the quad above it was copied from
};

// [level][ring z][ring x]
extern LodCell gLodGrid[kLodLevels][kLodRing][kLodRing];
// Level 0: the sample of the window's first corner.  Level L >= 1: the first
// corner in units of level L - 1's spacing.
extern int32_t gLodOriginX[kLodLevels];
extern int32_t gLodOriginZ[kLodLevels];
// The ring position holding the window's first corner.
extern int32_t gLodRingStartX[kLodLevels];
extern int32_t gLodRingStartZ[kLodLevels];
// Levels updated and drawn: 0 after the start-up, 6 once the renderer asked.
extern int32_t gLodLevelCount;
// The renderer's frame counter; a quad projected this frame carries it.
extern int32_t gTerrainFrame;
// 0.6^L, the renderer's height scale of level L.
extern float gLodFactor[kLodLevels];
// The camera's height above the ground, as the last level count found it.
extern float gLodCameraHeight;

// Spacing of level L's corners: 50 / 2^L.
inline float terrain_LodSpacing(int level) { return 50.0f / static_cast<float>(1 << level); }

// The window offset (0-32) of a ring position, and back.
int32_t terrain_LodWindowX(int level, int32_t ringX);
int32_t terrain_LodWindowZ(int level, int32_t ringZ);
int32_t terrain_LodRingX(int level, int32_t windowX);
int32_t terrain_LodRingZ(int level, int32_t windowZ);
// World x and z of the corner at a ring position.
void terrain_LodCornerWorld(int level, int32_t ringX, int32_t ringZ, float* x, float* z);
// A corner by ring position; a position outside 0-32 or a level outside
// 0-5 is fatal.
LodCell* terrain_LodCell(int level, int32_t ringX, int32_t ringZ);

// The grid's start-up state: tables and lists empty, factors set, every
// level rebuilt at the next scroll.
void terrain_ClearLod();

// Brings the windows of levels 0 to count - 1 to the camera; the origins of
// the others go to 0.  The renderer calls it once a frame.
void terrain_ScrollRings(const Vector3* camera, int32_t count);
// Stores the camera's height above the ground; first level 0 and 6 levels
// (stored as the level count).  focal does not change the answer.
void terrain_LodLevelCount(const Vector3* camera, float focal, int32_t* first, int32_t* count);
// Rescales the upper height bands so that band limit 7 becomes v (map units,
// clamped to at least band limit 3 + 1) and rebuilds the grid next time.
float terrain_SetSeasonBands(float v);
// The corner's terrain type from its height band (may reset its noiseA).
void terrain_PickCellType(LodCell* cell);
// Texture and AI height of the level-0 quad whose opposite corner is there.
void terrain_BuildQuad(int32_t ringX, int32_t ringZ);
// Textures, AI heights (levels 1 to 4) and contents of the four quads that
// meet at a new corner of level 1 to 5.
void terrain_BuildCell(int level, int32_t ringX, int32_t ringZ);
// Bilinear world height inside the quad at a ring position, dx and dz from
// its corner.
float terrain_CellHeightAt(int level, int32_t ringX, int32_t ringZ, float dx, float dz);

// The band tables as they stand (entries x 65536), for the tools and tests.
struct LodBands {
    float limit[9], upper[9], lower[9];
};
const LodBands& terrain_LodBands();

// ---- Contents, lights and picking -----------------------------------------

// Relinks a moving instance into the quads of levels count - 1 down to 4 at
// (x, z) and sets its height from the finest quad that lists it.
void terrain_PlaceObject(Instance3D* instance, float x, float z, int levels);
// Lights one quad (colour) and every object of its list (direction, level).
void terrain_LightCell(int level, int32_t ringX, int32_t ringZ, float x, float y, float z, float r);
// A burning building's light on levels 2 to its finest.
void terrain_ApplyLight(Instance3D* instance, float r);
// The ground under a screen point from this frame's projected quads of
// levels 4 and 5; y = -1 when none is near enough.
Vector3* terrain_PickScreenPoint(Vector3* out, float sx, float sy, int32_t count);
// 1 when the instance is in that quad's list (x, z wrapped once).
int terrain_CellHasObject(const Instance3D* instance, int level, int32_t ringX, int32_t ringZ);
// Consistency checks: fatal "KLJH" for an instance not where its indices say.
void terrain_CheckObjectLinks(const Instance3D* instance);
void terrain_CheckAllObjectLinks();

// The scenery model ids of the object database.
constexpr int kLodAsh = 768;
constexpr int kLodBush = 769;
constexpr int kLodPine = 770;
constexpr int kLodSpruce = 771;
