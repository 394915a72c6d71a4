// instance3d_frame.cpp -- the frame operations on an instance's frame.
#include <cmath>

#include "engine3d/frame3d.h"
#include "engine3d/instance3d.h"

// Moves, turns and sizes an instance by changing its frame matrix and nothing else in the record.
// Most functions hand the address of that frame to the matching frame function, so the two sets
// behave alike. The owner, the terrain cells and the level are not touched, so a move leaves them
// as they were. LookAt builds on GetPosition and SetDirection, and SetScale on Scale.
void instance_SetX(Instance3D* instance, float value) { math3d_FrameSetX(&instance->frame, value); }
void instance_SetY(Instance3D* instance, float value) { math3d_FrameSetY(&instance->frame, value); }
void instance_SetZ(Instance3D* instance, float value) { math3d_FrameSetZ(&instance->frame, value); }
void instance_SetPosition(Instance3D* instance, const Vector3* position) {
    math3d_FrameSetPosition(&instance->frame, position);
}
float instance_GetX(const Instance3D* instance) { return math3d_FrameGetX(&instance->frame); }
float instance_GetY(const Instance3D* instance) { return math3d_FrameGetY(&instance->frame); }
float instance_GetZ(const Instance3D* instance) { return math3d_FrameGetZ(&instance->frame); }
void instance_GetPosition(const Instance3D* instance, Vector3* position) {
    math3d_FrameGetPosition(&instance->frame, position);
}
void instance_AddX(Instance3D* instance, float d) { math3d_FrameAddX(&instance->frame, d); }
void instance_AddY(Instance3D* instance, float d) { math3d_FrameAddY(&instance->frame, d); }
void instance_AddZ(Instance3D* instance, float d) { math3d_FrameAddZ(&instance->frame, d); }
void instance_MoveAlongX(Instance3D* instance, float d) { math3d_FrameMoveAlongX(&instance->frame, d); }
void instance_MoveAlongY(Instance3D* instance, float d) { math3d_FrameMoveAlongY(&instance->frame, d); }
void instance_MoveAlongZ(Instance3D* instance, float d) { math3d_FrameMoveAlongZ(&instance->frame, d); }
void instance_RotateWorldX(Instance3D* instance, int32_t angle) {
    math3d_FrameRotateWorldX(&instance->frame, angle);
}
void instance_RotateWorldY(Instance3D* instance, int32_t angle) {
    math3d_FrameRotateWorldY(&instance->frame, angle);
}
void instance_RotateWorldZ(Instance3D* instance, int32_t angle) {
    math3d_FrameRotateWorldZ(&instance->frame, angle);
}
void instance_RotateLocalX(Instance3D* instance, int32_t angle) {
    math3d_FrameRotateLocalX(&instance->frame, angle);
}
void instance_RotateLocalY(Instance3D* instance, int32_t angle) {
    math3d_FrameRotateLocalY(&instance->frame, angle);
}
void instance_RotateLocalZ(Instance3D* instance, int32_t angle) {
    math3d_FrameRotateLocalZ(&instance->frame, angle);
}
void instance_GetAxisX(const Instance3D* instance, Vector3* axis) {
    math3d_FrameGetAxisX(&instance->frame, axis);
}
void instance_GetAxisY(const Instance3D* instance, Vector3* axis) {
    math3d_FrameGetAxisY(&instance->frame, axis);
}
void instance_GetAxisZ(const Instance3D* instance, Vector3* axis) {
    math3d_FrameGetAxisZ(&instance->frame, axis);
}

// The direction goes on as a non-const pointer, so a caller that needs it unchanged afterwards
// should pass a copy.
void instance_SetDirection(Instance3D* instance, Vector3* direction, int32_t roll) {
    frame3d_SetDirection(&instance->frame, direction, roll, -1.0f);
}

// Position and target must be in the same space. The direction is a local, so the caller's target
// stays as it is; the length is only there because the call returns it.
void instance_LookAt(Instance3D* instance, const Vector3* target, int32_t roll) {
    Vector3 position, direction;
    float length;
    instance_GetPosition(instance, &position);
    math3d_DirectionTo(&position, target, &length, &direction);
    instance_SetDirection(instance, &direction, roll);
}

// The position is left alone. Calls compound: 2 and then 3 gives 6 times the size. A factor of 0
// flattens the frame, and instance_SetScale cannot bring it back.
void instance_Scale(Instance3D* instance, float factor) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) instance->frame.m[i][j] *= factor;
}

void instance_SetScale(Instance3D* instance, float size) {
    const float determinant = math3d_Determinant3(&instance->frame);
    // A flat frame has no size to scale from; the factor would be infinite.
    if (determinant == 0.0f) return;
    // The determinant grows with the cube of the scale: perpendicular axes of length 2 give 8,
    // whose cube root is 2, so size 3 needs the factor 1.5. Repeating the call with the same size
    // does not compound.
    instance_Scale(instance, size / std::cbrt(determinant));
}
