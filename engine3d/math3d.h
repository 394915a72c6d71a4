// math3d.h -- the 3D engine's own maths: its sine table, vectors, 4 x 4
// frame matrices and quaternions.
//
// Everything is single precision and works in place on the caller's storage;
// nothing here allocates.  Angles are 4096 steps to the turn and go through
// the table, never through the trigonometric calls; a positive angle turns by
// the right-hand rule about its axis.
//
// A Matrix4 is a coordinate frame: row 0 is the X axis, row 1 the Y axis,
// row 2 the Z axis (forward, the view direction), row 3 the position, and
// column 3 holds 0, 0, 0, 1.  Points are row vectors, so a point p of the
// frame lies at p.x X + p.y Y + p.z Z + position, and A x B applies A first.
#pragma once

#include <cstdint>
#include <cstring>

struct Vector3 {
    float x, y, z;
};

struct Matrix4 {
    float m[4][4];
};

// w is the scalar part; a rotation has unit length.
struct Quaternion {
    float x, y, z, w;
};

// Every reset of a frame copies this.
extern const Matrix4 gMath3dIdentity;

// ---- Sine table ------------------------------------------------------------
constexpr int kMath3dAngleMask = 0xFFF;
constexpr int kMath3dSinTableSize = 5120;
// The quarter turn past the end lets the cosine read the same storage.
constexpr int kMath3dCosOffset = 1024;

// Entry i = sin(i x 2 pi / 4096).  Not the AI's table: the engine keeps its
// own, filled at the 3D start-up (building it again changes nothing).
extern float gMath3dSinTable[kMath3dSinTableSize];
extern const float* const gMath3dCosTable;

void math3d_BuildSinTable();
inline float math3d_Sin(int32_t angle) { return gMath3dSinTable[angle & kMath3dAngleMask]; }
inline float math3d_Cos(int32_t angle) { return gMath3dCosTable[angle & kMath3dAngleMask]; }

// ---- Matrices --------------------------------------------------------------
// Copies all sixteen values; answers the bytes copied (64).
int32_t math3d_CopyMatrix(Matrix4* destination, const Matrix4* source);
// As PreMultiply on the upper-left 3 x 3 only; the rest of m stays.
void math3d_PreMultiply3(Matrix4* m, const Matrix4* s);
// out's upper-left 3 x 3 := (b x a)'s; out's other values stay.
void math3d_Multiply3To(const Matrix4* a, const Matrix4* b, Matrix4* out);
// destination's upper-left 3 x 3 := source's transposed; its other values stay.
void math3d_Transpose3(const Matrix4* source, Matrix4* destination);
float math3d_Determinant3(const Matrix4* m);
// The identity turned about axis 0 (X), 1 (Y) or 2 (Z) in the textbook
// column-vector form; another axis number leaves m untouched.
void math3d_MakeAxisRotation(Matrix4* m, int axis, int32_t angle);
// The identity stretched by factor along the unit vector v.
void math3d_MakeAxisScale(Matrix4* m, const Vector3* v, float factor);
// X := Y x Z, Z := X x Y, then each axis normalised.
void math3d_Orthonormalise(Matrix4* m);

// The inverse of an orthonormal frame: rotation transposed, position turned
// back and negated, column 3 copied.  destination may be source.
void math3d_RigidInverse(const Matrix4* source, Matrix4* destination);
// A camera's view matrix is the inverse of its frame.
inline constexpr auto& math3d_InvertFrame = math3d_RigidInverse;

// ---- Points and directions -------------------------------------------------
// p := (X . p + m03, Y . p + m13, Z . p + m23).
void math3d_TransformPointTransposed(const Matrix4* m, Vector3* p);

// ---- Vectors ---------------------------------------------------------------
// out := a x b; out may be a or b.  Answers out.
Vector3* math3d_Cross(const Vector3* a, const Vector3* b, Vector3* out);
// Scales v to unit length and answers the length it had; a zero vector is
// left as it is and answers 0.
float math3d_Normalise(Vector3* v);
// direction := to - from normalised; length := its length.
void math3d_DirectionTo(const Vector3* from, const Vector3* to, float* length,
                        Vector3* direction);
float math3d_Distance(const Vector3* a, const Vector3* b);
Vector3 math3d_Sub(const Vector3* a, const Vector3* b);
Vector3 math3d_Add(const Vector3* a, const Vector3* b);
// a mirrored in the plane of normal n: a - 2 (a . n) n.
Vector3 math3d_Reflect(const Vector3* a, const Vector3* n);
// Mirrors p in the plane through q with normal n; answers p's signed
// distance (p - q) . n from the plane before the move.
float math3d_MirrorPoint(Vector3* p, const Vector3* q, const Vector3* n);

// ---- Quaternions -----------------------------------------------------------
void math3d_MatrixToQuat(const Matrix4* m, Quaternion* q);
// Writes all sixteen values: the rotation, position 0, column 3 = 0, 0, 0, 1.
void math3d_QuatToMatrix(const Quaternion* q, Matrix4* m);
// angle is taken as 16 bits.
void math3d_AxisAngleToQuat(const Vector3* axis, int32_t angle, Quaternion* q);
// Answers the angle (twice a half angle of 0 to 2048) and sets the axis.
int32_t math3d_QuatToAxisAngle(const Quaternion* q, Vector3* axis);
int32_t math3d_QuatAngle(const Quaternion* q);
void math3d_QuatSetAngle(Quaternion* q, int32_t angle);
// m := the same rotation about the same axis through fraction x its angle;
// the position becomes 0 (a matrix with no turn is left as it is).
void math3d_ScaleRotation(Matrix4* m, float fraction);
// out := A's position with an orientation from A's (fraction 0) to B's (1).
void math3d_InterpolateFrame(const Matrix4* a, const Matrix4* b, Matrix4* out, float fraction);
// m := a rotation turning the direction of a onto that of b.
void math3d_RotationBetween(const Vector3* a, const Vector3* b, Matrix4* m);

// ---- Ground plane ----------------------------------------------------------
// The marker IntersectLinesXZ gives in all three components for parallel lines.
constexpr float kMath3dNoIntersection = 9999999.0f;
// Where the line p1 + t d1 meets p2 + u d2 in the X-Z plane (y 0).
void math3d_IntersectLinesXZ(const Vector3* p1, const Vector3* d1, const Vector3* p2,
                             const Vector3* d2, Vector3* out);
// The circle in the X-Z plane through p, a and b: centre (y 0) and answers
// the radius.  For points in a line: the midpoint of the longest side, with
// that side's whole length as the radius.
float math3d_CircleThrough3(const Vector3* p, const Vector3* a, const Vector3* b,
                            Vector3* centre);

// ---- Hot paths ---------------------------------------------------------------
// Matrix products and point transforms run for every bone and vertex of a
// frame; defined here so that they are worked in the caller's loop.

inline float math3d_Dot(const Vector3* a, const Vector3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// Four floats at once.  Each element is still the sum of its four products
// in the order k = 0..3, exactly as a plain loop adds them, so results do not
// depend on whether the machine works them singly or four at a time.
using Math3dRow = float __attribute__((vector_size(16)));

inline Math3dRow math3d_LoadRow(const float* p) {
    Math3dRow r;
    memcpy(&r, p, sizeof r);
    return r;
}

// out := a x b; out may be a or b.
inline void math3d_MultiplyTo(const Matrix4* a, const Matrix4* b, Matrix4* out) {
    const Math3dRow b0 = math3d_LoadRow(b->m[0]), b1 = math3d_LoadRow(b->m[1]),
                    b2 = math3d_LoadRow(b->m[2]), b3 = math3d_LoadRow(b->m[3]);
    Math3dRow r[4];
    for (int i = 0; i < 4; ++i) {
        const float* ai = a->m[i];
        r[i] = ai[0] * b0 + ai[1] * b1 + ai[2] * b2 + ai[3] * b3;
    }
    memcpy(out->m, r, sizeof r);
}

// m := s x m.  Either may be the other.
inline void math3d_PreMultiply(Matrix4* m, const Matrix4* s) { math3d_MultiplyTo(s, m, m); }
// m := m x s.  Either may be the other.
inline void math3d_PostMultiply(Matrix4* m, const Matrix4* s) { math3d_MultiplyTo(m, s, m); }

// p := p.x X + p.y Y + p.z Z + position.
inline void math3d_TransformPoint(const Matrix4* m, Vector3* p) {
    const float(*a)[4] = m->m;
    const float x = p->x, y = p->y, z = p->z;
    p->x = x * a[0][0] + y * a[1][0] + z * a[2][0] + a[3][0];
    p->y = x * a[0][1] + y * a[1][1] + z * a[2][1] + a[3][1];
    p->z = x * a[0][2] + y * a[1][2] + z * a[2][2] + a[3][2];
}

// v := v.x X + v.y Y + v.z Z.
inline void math3d_TransformDirection(const Matrix4* m, Vector3* v) {
    const float(*a)[4] = m->m;
    const float x = v->x, y = v->y, z = v->z;
    v->x = x * a[0][0] + y * a[1][0] + z * a[2][0];
    v->y = x * a[0][1] + y * a[1][1] + z * a[2][1];
    v->z = x * a[0][2] + y * a[1][2] + z * a[2][2];
}

// v := (v . X, v . Y, v . Z): v in the frame's own axes (the inverse
// rotation of an orthonormal frame).
inline void math3d_InverseRotate(const Matrix4* m, Vector3* v) {
    const float(*a)[4] = m->m;
    const float x = v->x, y = v->y, z = v->z;
    v->x = x * a[0][0] + y * a[0][1] + z * a[0][2];
    v->y = x * a[1][0] + y * a[1][1] + z * a[1][2];
    v->z = x * a[2][0] + y * a[2][1] + z * a[2][2];
}
inline constexpr auto& math3d_ToLocal = math3d_InverseRotate;
