// frame3d.cpp -- moving and turning frames.
#include "engine3d/frame3d.h"

// Edits a frame in place, with position and orientation kept apart: the set, add and move calls
// write only row 3, while the turns and the direction calls write only the first three columns of
// rows 0-2. The fourth column is never touched. Turning therefore never shifts a frame, but a move
// along an axis depends on the turns made before it.
void math3d_FrameSetX(Matrix4* frame, float value) { frame->m[3][0] = value; }
void math3d_FrameSetY(Matrix4* frame, float value) { frame->m[3][1] = value; }
void math3d_FrameSetZ(Matrix4* frame, float value) { frame->m[3][2] = value; }

void math3d_FrameSetPosition(Matrix4* frame, const Vector3* position) {
    frame->m[3][0] = position->x;
    frame->m[3][1] = position->y;
    frame->m[3][2] = position->z;
}

float math3d_FrameGetX(const Matrix4* frame) { return frame->m[3][0]; }
float math3d_FrameGetY(const Matrix4* frame) { return frame->m[3][1]; }
float math3d_FrameGetZ(const Matrix4* frame) { return frame->m[3][2]; }

void math3d_FrameGetPosition(const Matrix4* frame, Vector3* position) {
    *position = {frame->m[3][0], frame->m[3][1], frame->m[3][2]};
}

void math3d_FrameAddX(Matrix4* frame, float d) { frame->m[3][0] += d; }
void math3d_FrameAddY(Matrix4* frame, float d) { frame->m[3][1] += d; }
void math3d_FrameAddZ(Matrix4* frame, float d) { frame->m[3][2] += d; }

// The step is d times the axis row as stored, so it covers d world units only while that row has
// length 1.
static void MoveAlong(Matrix4* frame, int axis, float d) {
    for (int i = 0; i < 3; ++i) frame->m[3][i] += d * frame->m[axis][i];
}

void math3d_FrameMoveAlongX(Matrix4* frame, float d) { MoveAlong(frame, 0, d); }
void math3d_FrameMoveAlongY(Matrix4* frame, float d) { MoveAlong(frame, 1, d); }
void math3d_FrameMoveAlongZ(Matrix4* frame, float d) { MoveAlong(frame, 2, d); }

// Turns components a and b of each axis row about the world axis that is
// neither: a' = c a - s b, b' = c b + s a (a turns toward b).
static void RotateWorld(Matrix4* frame, int a, int b, int32_t angle) {
    // A quarter turn is 1024 steps, giving c = 0 and s = 1: with a = 0 and b = 1 the row (1, 0, 0)
    // becomes (0, 1, 0).
    const float c = math3d_Cos(angle), s = math3d_Sin(angle);
    for (int i = 0; i < 3; ++i) {
        float* row = frame->m[i];
        // Both old values are copied first, because the second assignment still needs row[a] from
        // before the turn.
        const float va = row[a], vb = row[b];
        row[a] = c * va - s * vb;
        row[b] = c * vb + s * va;
    }
}

// About X, Y turns toward Z; about Y, Z toward X; about Z, X toward Y.
void math3d_FrameRotateWorldX(Matrix4* frame, int32_t angle) { RotateWorld(frame, 1, 2, angle); }
// The pair is (2, 0), not (0, 2): swapping the two would reverse the sense of the turn.
void math3d_FrameRotateWorldY(Matrix4* frame, int32_t angle) { RotateWorld(frame, 2, 0, angle); }
void math3d_FrameRotateWorldZ(Matrix4* frame, int32_t angle) { RotateWorld(frame, 0, 1, angle); }

// Turns axis row a toward axis row b: A' = c A + s B, B' = c B - s A, both
// from the rows as they were.
static void RotateLocal(Matrix4* frame, int a, int b, int32_t angle) {
    // At 1024 steps row a takes the old row b, and row b takes the old row a negated.
    const float c = math3d_Cos(angle), s = math3d_Sin(angle);
    float* ra = frame->m[a];
    float* rb = frame->m[b];
    for (int i = 0; i < 3; ++i) {
        const float va = ra[i], vb = rb[i];
        ra[i] = c * va + s * vb;
        rb[i] = c * vb - s * va;
    }
}

void math3d_FrameRotateLocalX(Matrix4* frame, int32_t angle) { RotateLocal(frame, 1, 2, angle); }
void math3d_FrameRotateLocalY(Matrix4* frame, int32_t angle) { RotateLocal(frame, 2, 0, angle); }
void math3d_FrameRotateLocalZ(Matrix4* frame, int32_t angle) { RotateLocal(frame, 0, 1, angle); }

static void GetRow(const Matrix4* frame, int i, Vector3* axis) {
    *axis = {frame->m[i][0], frame->m[i][1], frame->m[i][2]};
}

void math3d_FrameGetAxisX(const Matrix4* frame, Vector3* axis) { GetRow(frame, 0, axis); }
void math3d_FrameGetAxisY(const Matrix4* frame, Vector3* axis) { GetRow(frame, 1, axis); }
void math3d_FrameGetAxisZ(const Matrix4* frame, Vector3* axis) { GetRow(frame, 2, axis); }

static void SetRow(Matrix4* frame, int i, const Vector3* v) {
    frame->m[i][0] = v->x;
    frame->m[i][1] = v->y;
    frame->m[i][2] = v->z;
}

// An xSign of -1 negates X and, through the cross product, Y as well; Z stays the same, so the
// result is a half turn about Z.
void frame3d_SetDirection(Matrix4* frame, Vector3* direction, int32_t roll, float xSign) {
    math3d_Normalise(direction);
    const Vector3 z = *direction;
    Vector3 x = {1.0f, 0.0f, 0.0f};
    // Straight up or down, (z, 0, -x) would be a zero vector with no direction to normalise, so X
    // keeps its fixed value and xSign has no effect.
    if (z.x != 0.0f || z.z != 0.0f) {
        x = {xSign * z.z, 0.0f, -xSign * z.x};
        math3d_Normalise(&x);
    }
    Vector3 y;
    // X has no height and is at right angles to Z, so for unit inputs Y comes out at unit length
    // without normalising.
    math3d_Cross(&z, &x, &y);
    SetRow(frame, 0, &x);
    SetRow(frame, 1, &y);
    SetRow(frame, 2, &z);
    // This must follow the row writes, since it mixes the new X and Y. A roll of 65536, sixteen
    // whole turns, is skipped; 4096 is not.
    if ((roll & 0xFFFF) != 0) math3d_FrameRotateLocalZ(frame, roll);
}

void math3d_FrameSetDirection(Matrix4* frame, Vector3* direction, int32_t roll) {
    frame3d_SetDirection(frame, direction, roll, 1.0f);
}

// The frame's position must be set beforehand; its old axes are overwritten, not turned further.
void math3d_FrameLookAt(Matrix4* frame, const Vector3* target, int32_t roll) {
    Vector3 position, direction;
    float length;
    math3d_FrameGetPosition(frame, &position);
    math3d_DirectionTo(&position, target, &length, &direction);
    math3d_FrameSetDirection(frame, &direction, roll);
}
