// timed_event.h -- timed 3D events: what the AI posts at its ticks for the
// scene to show between them (sounds, health, corpses, building states,
// blood, fires, dust and notes back to the AI), their pool and their two
// lists; and the two tables of calls through which the engine reaches the
// AI's world and the battle's effects without linking either.
#pragma once

#include <cstdint>

struct Instance3D;
struct Matrix4;

// ---- The record ------------------------------------------------------------
struct TimedEvent;
// Runs with the frame's render time (ms); nonzero keeps the event active for
// the next frame, 0 returns it to the pool.
using TimedEventCallback = int (*)(uint32_t renderTime, TimedEvent* event);

// A 32-bit word, read as the callback defines it.
union TimedEventWord {
    int32_t i;
    uint32_t u;
    float f;
};
// The subject and the value also hold a pointer where a callback wants one
// (a floor tile, an AI building).
union TimedEventRef {
    int32_t i;
    uint32_t u;
    float f;
    void* p;
};

struct TimedEvent {
    TimedEventCallback callback;
    // An AI tick until scheduled with conversion, then a render time (ms).
    uint32_t due;
    TimedEventRef subject;
    TimedEventRef value;
    TimedEventWord word3, word4, word5, word6;
    TimedEvent* next;
};

// ---- Pool and lists --------------------------------------------------------
constexpr int kTimedEventPoolSize = 1024;

// Battle start: a fresh pool, both lists empty.
void timedEvent_InitPool();
// An event from the pool (zero-filled), or a new one when the pool is empty.
TimedEvent* timedEvent_Alloc();
void timedEvent_Free(TimedEvent* event);
// Outside the battle states (8 and 10) the event goes back to the pool at
// once.  Otherwise, with convert nonzero, the due AI tick becomes the render
// time of that tick (a tick already past counts as the current one); then it
// joins the pending list before the first event due at the same time or
// later.
void timedEvent_Schedule(TimedEvent* event, int convert);
// Once per rendered frame after the scene: moves the due events to the
// front of the active list, runs every active callback, then draws or moves
// the AI's missiles in flight.
void timedEvent_RunDue(uint32_t renderTime);
// Both lists back to the pool; FreeAll then also deletes the pool (battle end).
void timedEvent_FreeLists();
void timedEvent_FreeAll();
// Events pending and active, and free in the pool (for tests and printers).
int timedEvent_PendingCount();
int timedEvent_ActiveCount();
int timedEvent_PooledCount();
// The pending list's head (due order) and the active list's head.
const TimedEvent* timedEvent_Pending();
const TimedEvent* timedEvent_Active();

// What a printer is told of each frame's run: every callback run with its
// result, and every missile drawn (kind, and the sprite drawn or, for kind
// 3, the character moved).  Null members are not called.
struct TimedEventNote {
    void (*event)(uint32_t renderTime, const TimedEvent* event, int result);
    void (*missile)(int32_t kind, int32_t what);
};
void timedEvent_SetNote(TimedEventNote note);
void timedEvent_NoteMissile(int32_t kind, int32_t what);

// Which of the fourteen pointed sprites (0-13, drawn as 585 + d) shows a
// missile of world velocity v to a camera of the frame: right, left, up,
// down, toward, away and the diagonals.  A still missile takes 0.
int32_t timedEvent_ArrowDirection(const float* v, const Matrix4* camera);

// ---- Callbacks (subject, value, word3 .. word6 by callback) ----------------
// subject: sample slot (low 16 bits); value, word3, word4: world x, y, z;
// word5: attenuation (f).
int timedEvent_PlaySound(uint32_t renderTime, TimedEvent* event);
// The attenuation a sound event plays at, heard from (x, y, z) with the
// range (a squared distance) and the volume; negative for silence, which is
// everything at the range and beyond.
float timedEvent_SoundLevel(const TimedEvent* event, float x, float y, float z, float range, float volume);
// subject: character number; value: health (f).  At 0 the character is
// marked for deselection and its corpse event follows after the death delay.
int timedEvent_SetCharacterHealth(uint32_t renderTime, TimedEvent* event);
// subject: building handle; value: health (f).
int timedEvent_SetBuildingHealth(uint32_t renderTime, TimedEvent* event);
// subject: character number; value.p: the floor tile, or null.
int timedEvent_SetCharacterFloor(uint32_t renderTime, TimedEvent* event);
// subject: building handle; value: nonzero for occupied.
int timedEvent_SetBuildingOccupied(uint32_t renderTime, TimedEvent* event);
// subject.p: the AI building; value: progress fraction (f).
int timedEvent_SetBuildingDamage(uint32_t renderTime, TimedEvent* event);
// subject: character number: blood drops at the character.
int timedEvent_SpawnHitParticles(uint32_t renderTime, TimedEvent* event);
// subject: character number; value: frame counter (starts 0).
int timedEvent_SinkCorpse(uint32_t renderTime, TimedEvent* event);
// subject: character number; value: rise step (f); word3: frame counter.
int timedEvent_BurstCorpse(uint32_t renderTime, TimedEvent* event);
// subject, value, word3: AI x, height, z (f); word4: size in AI height
// units (f); word5: lifetime ms; word6: fire slot, -1 to create, -2 to stop.
int timedEvent_Fire(uint32_t renderTime, TimedEvent* event);
// subject, value, word3: AI x, height, z (f); word4: strength in AI height
// units (f).
int timedEvent_ImpactBurst(uint32_t renderTime, TimedEvent* event);
// subject, value, word3: the three words of the AI's event ring entry.
int timedEvent_NotifyAI(uint32_t renderTime, TimedEvent* event);
// Every tenth death bursts instead of sinking while this is nonzero; nothing
// sets it.
extern int32_t gTimedEventBurstCorpses;

// ---- What the engine asks of the AI's world --------------------------------
// A missile in flight as the scene sees it.
struct TimedEventMissile {
    uint32_t launchTick;
    int32_t kind;              // 0 tumbling sprite, 1 pointed sprite, 3 flying object
    void* object;              // kind 3: the AI object carried
    float x, z, height;        // AI units
    float vx, vz, vheight;     // AI units per tick
    float* frame;              // the sprite frame word kept in the AI's record
};
// A floor tile as the floor walk reads it: the owning AI building, the tile
// across each edge (corner k to k + 1; null at an outer edge), the corners
// in AI (x, z), and the plane: the floor lies (a x + b z + d) c below the
// owner's height.
struct TimedEventFloorTile {
    void* owner;
    void* neighbours[4];
    float cornerX[4], cornerZ[4];
    float a, b, c, d;
};
// The AI's tuning values the callbacks read.
struct TimedEventStats {
    float soundRange;          // squared distance
    float soundVolume;
    int32_t bloodSplatCount;
    uint32_t deathDelay;       // ms
    int32_t deathSinkCount;
    float deathSinkRate;
};
// A fire light entry as the AI keeps it.
struct Ai3dFireLight {
    int32_t active;
    Instance3D* instance;
    float intensity;
};

struct Ai3dWorldCalls {
    void (*pushEvent)(int32_t subject, int32_t value, int32_t extra);
    void (*stats)(TimedEventStats* out);
    // Missiles: how many slots, and slot i (0 when empty).
    int (*missileCount)();
    int (*missileAt)(int i, TimedEventMissile* out);
    // An AI object: its 3D number (character number or building handle), its
    // model definition's object record, its height (AI units), and moving it.
    int32_t (*objectHandle)(void* object);
    int32_t (*objectRecord)(void* object);
    float (*objectHeight)(void* object);
    void (*setPositionXY)(void* object, float x, float z);
    // The AI object at an offset from the AI heap's base (as the bridge
    // keeps them), null for none.
    void* (*objectAt)(uint32_t offset);
    // 0 when the tile is null.
    int (*floorTile)(void* tile, TimedEventFloorTile* out);
    // A vehicle's four ground corners in AI (x, z); 0 for none.
    int (*vehicleCorners)(int character, float* x, float* z);
    // The radar's tracked objects: the marker value and the frame of entry i.
    int (*radarCount)();
    void (*radarEntry)(int i, int32_t* marker, const Matrix4** frame);
    // The fire lights; removal copies the last entry into slot i.
    int (*fireLightCount)();
    Ai3dFireLight* (*fireLight)(int i);
    void (*removeFireLight)(int i);
};
// Installed by the AI runtime with its cell grid; null takes it back
// (no world: no missiles, tiles, vehicles, blips or lights).  The tick and
// the render time of the current tick are the motion clock's (motion.h).
void ai3D_SetWorldCalls(const Ai3dWorldCalls* calls);
const Ai3dWorldCalls& ai3D_WorldCalls();

// ---- What the engine asks of the battle's effects --------------------------
struct Ai3dEffectCalls {
    void (*spawnParticle)(float x, float y, float z, int type, float value);
    void (*burst)(float x, float y, float z, float strength);
    // The fire slot, or -1 when refused.
    int (*addFire)(float x, float y, float z, float size, uint32_t lifetimeMs);
    // The burning fire keeps full strength: its lifetime becomes its age + 768.
    void (*feedFire)(int slot);
    // Sets the dead flag and the interface's selection-changed flag.
    void (*markForDeselect)(int character);
};
// Installed by the battle; null takes it back (effects then do nothing).
void ai3D_SetEffectCalls(const Ai3dEffectCalls* calls);
const Ai3dEffectCalls& ai3D_EffectCalls();
