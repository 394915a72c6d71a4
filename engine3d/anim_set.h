// anim_set.h -- skeletal animation sets: the two pools a battle's sets live
// in, the table of loaded sets, loading a set folder (binary files, or the
// text sources when the binaries are missing) and the small player that
// steps an animation of a placed model.
//
// A set folder holds five files, little-endian:
//   animdat.bin   16-byte records: first matrix (index from the set's first
//                 matrix in animmat.bin), frame count f32, travel f32,
//                 follower (1-based number within the set, 0 none)
//   animmat.bin   64-byte matrices, frame-major: frame f of slot s at
//                 first + f x bones + s
//   pivots.bin    one 64-byte rest frame a bone
//   hierarchy.bin one u32 a bone: its first child (0 none)
//   map_btod.bin  one u32 a bone: its slot within a frame
// Set folders are outside input: every size, index and count is checked
// before anything reaches the pools, and a bad set ends the program with a
// message naming the folder and the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine3d/instance3d.h"
#include "engine3d/math3d.h"

struct Model;

// In memory the file's two numbers are pointers.
struct AnimRecord {
    const Matrix4* firstMatrix;
    float frameCount;
    float travel;          // ground distance of the root from the first frame to the last
    const AnimRecord* next;  // the animation that follows, null for none
};

constexpr uint32_t kAnimMatrixPoolBytes = 16000000;
constexpr uint32_t kAnimMatrixPoolMatrices = kAnimMatrixPoolBytes / 64;  // 250,000
constexpr uint32_t kAnimRecordPoolRecords = 200;
constexpr int kAnimSetTableSize = 100;
constexpr int kAnimSetNameSize = 32;
constexpr uint32_t kAnimMaxBones = 40;
constexpr uint32_t kAnimFileRecordBytes = 16;
constexpr uint32_t kAnimMatrixBytes = 64;

struct AnimLoadedSet {
    char name[kAnimSetNameSize];  // the folder name as the model named it
    AnimRecord* records;
    uint32_t recordCount;
    uint32_t boneCount;
    uint32_t slots[kAnimMaxBones];       // bone -> slot within a frame
    uint32_t firstChild[kAnimMaxBones];  // as hierarchy.bin holds it
    const Matrix4* firstMatrix;
    uint32_t matrixCount;
};

// Takes both pools from the kernel heap (pinned: records point into them)
// and empties the table; the battle's 3D start-up, after the model lists.
int anim_AllocPool();
// Cursors back to the pools' starts, the table emptied.
int anim_ResetPool();
// Gives both pools back.
int anim_FreePool();
// Whether the pools are there (the data builder loads models without them,
// and then no set is read).
bool anim_PoolTaken();

// Loads the set of the archive's current folder for the model (flag 0 for a
// model of kind "C", 1 otherwise): a set already in the table is shared, a
// new one is read from its binaries, or built from its text sources (in the
// host folder that mirrors the current archive folder below the working
// folder) when animdat.bin is missing.  Sets the model's animation pointer
// and bone count, and moves each bone's part of a raw model's mesh into the
// bone's space.  Answers the model.
Model* anim_LoadSet(Model* model, int flag);

// The parent of bone j by the first-child table: the bone k < j whose first
// child is the largest one that is non-zero and not above j (the first
// among equals); -1 for a root.
int32_t anim_Parent(const uint32_t* firstChild, uint32_t bones, uint32_t j);

int anim_LoadedSetCount();
const AnimLoadedSet* anim_LoadedSetAt(int index);
// The set that holds the record, or null.
const AnimLoadedSet* anim_SetOfRecord(const AnimRecord* record);
// The rest frames as the last load read them (the bone count of that load).
const Matrix4* anim_RestFrames(uint32_t* boneCount);
// Pool use: matrices and records handed out.
uint32_t anim_MatricesUsed();
uint32_t anim_RecordsUsed();

// ---- The five files in memory ----------------------------------------------------
// A set's files as read or as the text path makes them.
struct AnimSetFiles {
    const uint8_t* animDat;
    size_t animDatSize;
    const uint8_t* animMat;
    size_t animMatSize;
    const uint8_t* pivots;
    size_t pivotsSize;
    const uint8_t* hierarchy;
    size_t hierarchySize;
    const uint8_t* map;
    size_t mapSize;
};
// Checks the files as a whole and appends the set to the pools and the
// table under the name; a bad file or a full pool ends the program naming
// `folder` and the file.  Answers the set's entry.
const AnimLoadedSet* anim_InstallSet(const char* name, const char* folder, const AnimSetFiles& files);

// ---- Player ------------------------------------------------------------------
// record := animation `number` of the instance's model's set, phase 0, rate
// 1 / frames.  A number past the set is fatal, naming the model's set.
void anim_Play(Instance3D* instance, int32_t number, float frames);
// The same at the animation's own frame count.
void anim_Set(Instance3D* instance, int32_t number);
// Moves the phase on by rate x seconds x 30.  At the end: stops on the last
// frame (no follower), wraps (follows itself) or starts the follower, which
// it answers; null otherwise.
const AnimRecord* anim_Advance(Instance3D* instance, float seconds);
