// battle_fx.h -- the battle's effects and weather: blood, flames, sparks,
// smoke and impact dust, rain, snow and splashes as sprite particles in two
// fixed pools; the fires, smoke columns and spark fountains that feed them;
// the weather read from the world clock, the storm's lightning bolt and the
// ambient sounds of the camera's surroundings.
//
// Everything runs from the battle interface's frame: fx_AmbientSounds, then
// fx_Update, which draws the pools and advances them by a number of steps
// that follows the frame rate (about one step per 16 ms).  The timed 3D
// events start fires, bursts and blood through the effect calls installed
// by battleFx_InstallEventCalls.  Random numbers come from crand_Next().
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"
#include "engine3d/particles.h"

enum : int32_t {
    FX_BLOOD = 0,
    FX_STAIN = 1,
    FX_FLAME = 2,
    FX_SMOKE = 3,  // impact dust when marked
    FX_SPARK = 4,
    FX_RAIN = 5,
    FX_SNOW = 6,
    FX_SPLASH = 7,
    FX_SPARK_ORBIT = 8,
};

constexpr int kFxEmitterSlots = 5;
// Anchor x of a type 3 particle (impact dust) or a rain drop that splashes.
constexpr float kFxMarker = 1234.0f;
constexpr int kFxFrameHistory = 8;
constexpr int kFxBoltPoints = 63;

// One fire, smoke column or spark fountain.
struct FxEmitter {
    int32_t active;  // -1 in use
    float x, y, z;
    float size;
    int32_t age, lifetime;  // steps
};

// The storm's bolt: state 0 none, -1 growing, -2 down to -31 fading.
struct FxBolt {
    int32_t state;
    Vector3 points[kFxBoltPoints];
    int32_t count;
    int32_t step;
    int32_t generation;
    Vector3 side;  // the camera's side axis when it started
};

// Everything the effects keep between frames.
struct FxState {
    Particle poolA[kParticlePoolA];  // types 0-4 and 8
    Particle poolB[kParticlePoolB];  // types 5-7, the weather's
    int32_t ringA, ringB;
    FxEmitter fires[kFxEmitterSlots];
    FxEmitter smoke[kFxEmitterSlots];
    FxEmitter sparks[kFxEmitterSlots];
    int32_t firesBurning;
    int32_t precipitationKind;   // 0 rain, 1 snow
    int32_t precipitationCount;  // particles added a frame
    float fog;                   // the last applied, -1 before the first
    int32_t dayPhase;
    int32_t gust;                // W, 0-127
    int32_t sprayHeading;
    int32_t frameMs[kFxFrameHistory];  // newest last
    int32_t steps;                     // of the current frame
    uint32_t lastClock;
    FxBolt bolt;
};
extern FxState gFx;

// The clock fx_Update measures frames with: host milliseconds unless a test
// or tool puts in its own (null puts the host's back).
using FxClock = uint32_t (*)();
void fx_SetClock(FxClock clock);

// At the interface's start-up: every particle and emitter freed, rings at 0,
// no fires, no bolt, an empty frame history from the clock's reading now.
void fx_Init();
// Once per rendered frame, after the scene.
void fx_Update();
// One particle of a type at a world point; the value's meaning depends on
// the type (a stain's size, a flame's target size, a smoke puff's size or
// the dust marker, a drop's floor).  A type outside 0-8 makes nothing.
void fx_SpawnParticle(float x, float y, float z, int type, float value);
// Impact dust around a point.
void fx_Burst(float x, float y, float z, float strength);
// The fire slot 0-4, or -1 while all five burn.  The lifetime is at least
// 31 seconds.
int fx_AddFire(float x, float y, float z, float size, uint32_t lifetimeMs);
// A burning fire keeps full strength: its lifetime becomes its age + 768.
// Anything but a burning slot is ignored.
void fx_FeedFire(int slot);
// 0, or -1 while all five smoke slots are busy; the lifetime in steps.
int fx_AddSmoke(float x, float y, float z, float size, int32_t lifetime);
// A spark fountain of 1500 steps.
void fx_AddSparks(float x, float y, float z);
// Rain or snow and their amounts, and the fog when it changed, from the
// world clock.
void fx_UpdateWeather();
// May start a bolt during a storm.
void fx_StartLightning();
// Two generations of a growing bolt, or the fading of a grown one.
void fx_GrowLightning();
// The birds, owls, gusts and waves of the camera's surroundings;
// fraction is the interface's random fraction of the frame, 0 to below 1.
void fx_AmbientSounds(float fraction);

// Live particles of a pool (250 or 180), for tools and tests.
int32_t fx_LiveParticles(const Particle* pool, int32_t length);

// Installs the effect calls the timed 3D events make (particles, dust,
// fires) together with the interface's deselection.
void battleFx_InstallEventCalls();
