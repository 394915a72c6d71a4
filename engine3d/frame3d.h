// frame3d.h -- moving and turning coordinate frames held in a bare Matrix4
// (the cameras' frames).  The same operations on the frame of a placed model
// are the instance_ calls of instance3d.h.
//
// Rows 0-2 are the frame's X, Y and Z axes, row 3 its position (x, height,
// z).  Distances are world units; angles 4096 steps to the turn, positive by
// the right-hand rule.
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"

void math3d_FrameSetX(Matrix4* frame, float value);
void math3d_FrameSetY(Matrix4* frame, float value);
void math3d_FrameSetZ(Matrix4* frame, float value);
void math3d_FrameSetPosition(Matrix4* frame, const Vector3* position);
float math3d_FrameGetX(const Matrix4* frame);
float math3d_FrameGetY(const Matrix4* frame);
float math3d_FrameGetZ(const Matrix4* frame);
void math3d_FrameGetPosition(const Matrix4* frame, Vector3* position);
void math3d_FrameAddX(Matrix4* frame, float d);
void math3d_FrameAddY(Matrix4* frame, float d);
void math3d_FrameAddZ(Matrix4* frame, float d);

// position += d x the frame's own axis.
void math3d_FrameMoveAlongX(Matrix4* frame, float d);
void math3d_FrameMoveAlongY(Matrix4* frame, float d);
void math3d_FrameMoveAlongZ(Matrix4* frame, float d);

// Turn the three axes about a world axis; the position stays.
void math3d_FrameRotateWorldX(Matrix4* frame, int32_t angle);
void math3d_FrameRotateWorldY(Matrix4* frame, int32_t angle);
void math3d_FrameRotateWorldZ(Matrix4* frame, int32_t angle);

// Turn the frame about its own axis: pitch, yaw and roll.
void math3d_FrameRotateLocalX(Matrix4* frame, int32_t angle);
void math3d_FrameRotateLocalY(Matrix4* frame, int32_t angle);
void math3d_FrameRotateLocalZ(Matrix4* frame, int32_t angle);

void math3d_FrameGetAxisX(const Matrix4* frame, Vector3* axis);
void math3d_FrameGetAxisY(const Matrix4* frame, Vector3* axis);
void math3d_FrameGetAxisZ(const Matrix4* frame, Vector3* axis);

// Points the frame's Z axis along the direction, which is normalised in
// place (the caller's vector changes).  X is horizontal, (z, 0, -x)
// normalised, so Y points up for a level direction; a vertical or zero
// direction takes X = (1, 0, 0).  Y = Z x X.  Then the frame rolls about Z
// by roll unless roll's low 16 bits are 0.  The position stays.
void math3d_FrameSetDirection(Matrix4* frame, Vector3* direction, int32_t roll);
// Set direction toward the target from the frame's position.
void math3d_FrameLookAt(Matrix4* frame, const Vector3* target, int32_t roll);

// The set direction of both families: xSign picks X = xSign (z, 0, -x).
void frame3d_SetDirection(Matrix4* frame, Vector3* direction, int32_t roll, float xSign);
