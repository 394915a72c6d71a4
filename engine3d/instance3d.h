// instance3d.h -- placed models: the Instance3D record, the pool of
// instances handed out during a battle, the instance list, and the frame
// operations on an instance's frame (the twins of frame3d.h's).
//
// The record lives only in memory, never in a file; the renderer and the
// bridge add their fields behind these.
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"

struct Model;
struct InstanceList;
struct AnimRecord;

// Where an instance is within an animation of its model's set (anim_set.h).
struct AnimPlayer {
    const AnimRecord* record;  // null: not playing
    float phase;               // 0 to 1
    float rate;                // phase a frame at 30 frames a second
};

struct Instance3D {
    Model* model;          // what is drawn for the instance
    Matrix4 frame;         // axes and position
    InstanceList* owner;   // the list that holds it
    AnimPlayer player;
    uint32_t active;       // 1 when created; 0 is not drawn
    // Toward the last point light that reached it (unit length when it was
    // near enough to light it), and that light's strength in three channels.
    Vector3 lightDirection;
    uint8_t lightLevel[4];
    // For each terrain level, the ring position of the quad whose list holds
    // it; it is listed on every level from the one it enters on up to
    // lodLevel.
    int32_t lodCellX[6];
    int32_t lodCellZ[6];
    int32_t lodLevel;
    // The renderer's: a word cleared each time the instance is drawn; where
    // the last draw found it in camera space (the label pass reads it and
    // zeroes z, so an instance not drawn since has no label); a building's
    // label point and size in pixels, size 0 for none.
    uint32_t frameWord;
    Vector3 cameraPosition;
    int32_t labelX, labelY, labelSize;
};

// ---- Pool ------------------------------------------------------------------
constexpr int kInstancePoolSize = 3000;

// Takes the pool's records and its free stack from the kernel heap, pinned
// (lists and frames hold their addresses), all free.  The model lists'
// start-up calls it once per battle; a pool from before is forgotten, as the
// heap it lived in is gone by then.
void instance_CreatePool();
// Gives both blocks back (the model lists' shut-down).
void instance_FreePool();
// Pops a free instance; taking one more than the pool holds is fatal.
Instance3D* instance_Take();
// Pushes an instance back on the free stack.
void instance_Return(Instance3D* instance);
// Instances on the free stack.
int instance_FreeCount();

// ---- Lists -----------------------------------------------------------------
constexpr int kInstanceInlineEntries = 475;

struct InstanceList {
    uint32_t count;                                 // inline entries in use
    Instance3D* entries[kInstanceInlineEntries];    // the inline array
    Instance3D** start;                             // the dynamic array
    Instance3D** end;                               // one past its last entry
    Instance3D** limit;                             // one past its room
};

// count := 0; a dynamic array with room for n instances, empty.
void instance_InitList(InstanceList* list, uint16_t n);
// A fresh, active instance with the identity frame at the end of the inline
// array.
Instance3D* instance_New(InstanceList* list, Model* model);
// A fresh, active instance with a copy of the frame at the end of the
// dynamic array.
Instance3D* instance_PushDynamic(InstanceList* list, Model* model, const Matrix4* frame);
// Takes the instance out of its owner list and back to the pool; answers the
// place it held in the inline or the dynamic array.  Inline entries behind
// it move down and keep their order; in the dynamic array the last entry
// takes its place.
int instance_Remove(Instance3D* instance);
void instance_EmptyDynamicList(InstanceList* list);
void instance_EmptyInlineList(InstanceList* list);
// Empties both parts and gives the dynamic array back.
void instance_FreeList(InstanceList* list);
void instance_SetActive(Instance3D* instance, uint32_t value);

// ---- Frame of an instance (see frame3d.h) -----------------------------------
void instance_SetX(Instance3D* instance, float value);
void instance_SetY(Instance3D* instance, float value);
void instance_SetZ(Instance3D* instance, float value);
void instance_SetPosition(Instance3D* instance, const Vector3* position);
float instance_GetX(const Instance3D* instance);
float instance_GetY(const Instance3D* instance);
float instance_GetZ(const Instance3D* instance);
void instance_GetPosition(const Instance3D* instance, Vector3* position);
void instance_AddX(Instance3D* instance, float d);
void instance_AddY(Instance3D* instance, float d);
void instance_AddZ(Instance3D* instance, float d);
void instance_MoveAlongX(Instance3D* instance, float d);
void instance_MoveAlongY(Instance3D* instance, float d);
void instance_MoveAlongZ(Instance3D* instance, float d);
void instance_RotateWorldX(Instance3D* instance, int32_t angle);
void instance_RotateWorldY(Instance3D* instance, int32_t angle);
void instance_RotateWorldZ(Instance3D* instance, int32_t angle);
void instance_RotateLocalX(Instance3D* instance, int32_t angle);
void instance_RotateLocalY(Instance3D* instance, int32_t angle);
void instance_RotateLocalZ(Instance3D* instance, int32_t angle);
void instance_GetAxisX(const Instance3D* instance, Vector3* axis);
void instance_GetAxisY(const Instance3D* instance, Vector3* axis);
void instance_GetAxisZ(const Instance3D* instance, Vector3* axis);
// As math3d_FrameSetDirection, but X = (-z, 0, x): a model faces along its
// direction half a turn about Z from a camera (its Y points down for a
// level direction).
void instance_SetDirection(Instance3D* instance, Vector3* direction, int32_t roll);
void instance_LookAt(Instance3D* instance, const Vector3* target, int32_t roll);
// Multiplies the nine axis components by the factor.
void instance_Scale(Instance3D* instance, float factor);
// Scales the axes uniformly so that the frame's size (the cube root of its
// determinant) becomes size; a flat frame (determinant 0) stays as it is.
void instance_SetScale(Instance3D* instance, float size);
