// particles.h -- sprites of the sprite pages drawn into the 3D view at world
// positions, scaled by distance: single world sprites and whole particle
// pools.  Both draw at once inside the scene's open triangle batch: they
// close it, draw and open a new one.
#pragma once

#include <cstdint>

#include "engine3d/camera.h"
#include "engine3d/math3d.h"
#include "engine3d/viewport.h"

// One particle of the effects and the weather; the same record in both
// pools.  The effects fill it; the drawer reads active, position, the
// sprite sequence and its index, size, blend and spin.
struct Particle {
    uint16_t active;  // 0 free
    uint16_t type;    // 0-8
    Vector3 position;  // world units, y up
    // The spawn point of some types; x = 1234.0 and y mark some types (the
    // effects' own rules).
    Vector3 anchor;
    Vector3 velocity;  // world units a step
    int32_t age, lifetime;  // steps
    const int32_t* sprites;  // sprite numbers ended by -1
    uint16_t spriteIndex;
    float size, targetSize;  // world units
    int32_t blend;    // sprite flags (overlay.h)
    uint32_t colour;  // alpha, red, green, blue from the high byte down
    uint16_t phase;
    uint16_t spin;    // low 12 bits: the drawing angle in 1/4096 turn, 0 upright
    int16_t spinRate;
};

constexpr int kParticlePoolA = 250;
constexpr int kParticlePoolB = 180;  // the weather's pool: drawn out to 250 units
// Sprites that wrap across the screen width; 612 also mirrors its second half.
constexpr int32_t kSpriteRain = 612;
constexpr int32_t kSpriteSnow = 613;

// One live particle of a draw, in view space.
struct ParticleDepth {
    float x, y, depth;
    int32_t index;
};
constexpr int kParticleDepthListSize = 300;

// The view of a camera as the two drawers use it: the focal length from
// the field of view and the camera frame's inverse.
struct SpriteView {
    float focal;
    float centreX, centreY;
    Matrix4 view;
};
SpriteView r3d_SpriteView(const Viewport* viewport, const Camera* camera);
// View x, view y and depth of a world point.
Vector3 r3d_ViewPoint(const SpriteView* view, float x, float y, float z);

// A world sprite centred on its projected point, scaled by size / distance
// (size 0: pixel size).  Nothing nearer than depth 0.02.
void r3d_DrawBillboard(const Viewport* viewport, const Camera* camera, int32_t sprite, float x,
                       float y, float z, float size, int32_t flags);
// Every live particle of the pool, far ones first; a pool of 180 reaches
// from 0.1 to 250 units, any other from 0.2 to 45.  At most 300 are drawn.
void r3d_DrawParticles(const Viewport* viewport, const Camera* camera, const Particle* pool,
                       int32_t length);
// qsort order of ParticleDepth: greater depth first.
int r3d_CompareParticleDepth(const void* a, const void* b);
