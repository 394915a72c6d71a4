// motion.h -- animation timing and motion events: what an action looks like
// in each animation set, how long each animation runs and how far one of its
// strides carries, the pool of queued actions, and the per-frame placement
// of every character and vehicle between the AI's ticks.
//
// The timing table is cached in "CorvelAI\Data\Animations.bin": 13 x 69
// records of 16 bytes, set after set, little-endian, nothing else.  The file
// is outside input: any other length, or a value that is not finite, ends
// the program with a message naming it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine3d/ai3d_services.h"

// ---- Sets and actions -------------------------------------------------------
constexpr int kAnimSets = 13;
constexpr int kAnimActions = 69;
constexpr int kAnimRestAction = 38;   // what a character returns to when its actions run out
constexpr int kAnimTimingRecords = kAnimSets * kAnimActions;
constexpr size_t kAnimTimingRecordBytes = 16;
constexpr size_t kAnimTimingFileBytes = kAnimTimingRecords * kAnimTimingRecordBytes;  // 14,352
constexpr const char* kAnimTimingPath = "CorvelAI\\Data\\Animations.bin";
constexpr int kMotionPoolSize = 4096;

// "Invalid", "Unarmed", "One_handed" ... "Tower" by set number; the names of
// the animation folders.
const char* anim_SetName(int set);
// The animation number of an action in a set (both in range, else 2).
int32_t anim_ActionAnimation(int action, int set);

struct AnimTiming {
    uint32_t duration;       // ms at 30 frames a second, at least 5
    float stride;            // how far one cycle carries
    float msPerStride;       // duration / stride before the floor of 5; 1 for no duration, 1e8 for no stride
    uint32_t zero;
};

// The battle's table, record set x 69 + action.
AnimTiming* anim_Timings();
// Record = set x 69 + action; both taken modulo-free: out of range is fatal.
const AnimTiming* anim_Timing(int set, int action);
// Frame count of an action's animation in a set until the models carry
// their sets: round(duration x 0.03) of the record.
float anim_FrameCount(int set, int action);

// One loaded animation set as the timing build sees it: per animation its
// frame count and stride value.
struct AnimSetSource {
    const char* name;
    int32_t animationCount;
    const float* frameCounts;
    const float* strides;
};
// Fills the records of every set whose name equals a source's name exactly
// from that source; other sets keep what they held.  A source shorter than
// an animation number the action table reaches is fatal, naming the set.
void anim_BuildTimings(const AnimSetSource* sources, int count);
// One record from an animation's frame count and stride.
AnimTiming anim_TimingOf(float frameCount, float stride);

// The table as the file holds it, and back.  Reading checks the length and
// that every float is finite; failures are fatal naming `what`.
void anim_WriteTimingBytes(uint8_t out[kAnimTimingFileBytes]);
void anim_ReadTimingBytes(const uint8_t* bytes, size_t size, const char* what);
// The whole table to zeros (a program start).
void anim_ClearTimings();
// The sources anim_LoadTimings builds from when the file is missing: the
// model loader hands its loaded sets over here (none until it has any).
void anim_SetLoadedSets(const AnimSetSource* sources, int count);
// Writes the table to the file, created or replaced.
void anim_SaveTimings(const char* path);
// The table from "CorvelAI\Data\Animations.bin", or, when it is missing,
// built from the loaded sets and written there.
void anim_LoadTimingTable();

// ---- The clock the motion code reads ------------------------------------------
// The AI's tick, its ticks per second and the render time (ms) of the
// current tick, read at every call; the AI's random draw in [0, range).
struct MotionClock {
    const uint32_t* tick;
    const uint32_t* ticksPerSecond;
    const uint32_t* tickTimeMs;
    float (*random)(float range);
};
// Null takes the clock back: then the tick is 0, 20 ticks a second, time 0
// and the draw 0.
void motion_SetClock(const MotionClock* clock);
// The clock in use (a copy), or null for none: for a caller that installs
// its own for a while.
const MotionClock* motion_Clock();

// The battle start's part of anim_LoadTimings without the table: every
// queued event back, a fresh pool, the last update time 0.
void motion_Restart();
// The render time (ms) of an AI tick.
uint32_t motion_TickToMs(uint32_t tick);
// The last update's render time.
uint32_t motion_LastUpdate();
// Events that the pool holds now (returned and not yet reused).
int motion_PooledCount();
// The head of character n's queue.
MotionEvent* motion_QueueHead(int character);

// The animation seed (16 bits, 21845 at program start).
uint16_t anim_Seed();
void anim_SetSeed(uint16_t seed);
