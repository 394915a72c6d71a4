// math3d.cpp -- the sine table, matrices, points and vectors.
#include "engine3d/math3d.h"

#include <cmath>
#include <cstring>
#include <numbers>

// Fills the shared sine table and works frames and vectors in storage the caller owns. That table
// is the only state that changes here, and math3d_BuildSinTable has to fill it before
// math3d_MakeAxisRotation reads it, because its entries are 0 until then. Routines whose input and
// output may be the same object finish in locals before they store. Lengths and directions come
// down to math3d_Sub, math3d_Dot and math3d_Normalise.
const Matrix4 gMath3dIdentity = {{
    {1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
}};

float gMath3dSinTable[kMath3dSinTableSize];
// The cosine of an angle is the sine a quarter turn on. A masked angle is at most 4095, so the
// furthest read is 4095 + 1024 = 5119, the table's last entry.
const float* const gMath3dCosTable = gMath3dSinTable + kMath3dCosOffset;

void math3d_BuildSinTable() {
    // Worked in extended precision from the double 2 pi: the cosine of a
    // quarter turn is the float nearest sin of the double pi, about 1.2e-16
    // and not 0, and every frame turned through the table carries that.
    const long double twoPi = static_cast<long double>(2.0 * std::numbers::pi);
    for (int i = 0; i < kMath3dSinTableSize; ++i)
        gMath3dSinTable[i] =
            static_cast<float>(std::sin(static_cast<long double>(i) * twoPi * (1.0L / 4096.0L)));
}

// ---- Matrices --------------------------------------------------------------

int32_t math3d_CopyMatrix(Matrix4* destination, const Matrix4* source) {
    // memmove keeps a copy of a matrix onto itself well defined.
    memmove(destination, source, sizeof(Matrix4));
    return static_cast<int32_t>(sizeof(Matrix4));
}

// out's upper-left 3 x 3 := a x b's, computed whole before it is stored.
static void Multiply3(const Matrix4* a, const Matrix4* b, Matrix4* out) {
    // math3d_PreMultiply3 passes one matrix as both b and out; stored directly, row 0 of the
    // result would spoil b's row 0 before rows 1 and 2 are worked from it.
    float r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->m[i][j] = r[i][j];
}

void math3d_PreMultiply3(Matrix4* m, const Matrix4* s) { Multiply3(s, m, m); }
void math3d_Multiply3To(const Matrix4* a, const Matrix4* b, Matrix4* out) { Multiply3(b, a, out); }

void math3d_Transpose3(const Matrix4* source, Matrix4* destination) {
    // Transposing in place without t would lose values: [0][1] is overwritten before [1][0] reads
    // it.
    float t[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = source->m[j][i];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) destination->m[i][j] = t[i][j];
}

float math3d_Determinant3(const Matrix4* m) {
    const float(*a)[4] = m->m;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Used with math3d_TransformPointTransposed, the result turns by +angle; with the row-vector
// math3d_TransformPoint it turns by -angle. For axis 2 and angle 1024, (1, 0, 0) goes to about (0,
// 1, 0) in the first and (0, -1, 0) in the second.
void math3d_MakeAxisRotation(Matrix4* m, int axis, int32_t angle) {
    if (axis < 0 || axis > 2) return;
    const float c = math3d_Cos(angle), s = math3d_Sin(angle);
    *m = gMath3dIdentity;
    float(*a)[4] = m->m;
    switch (axis) {
    case 0:
        a[1][1] = c, a[1][2] = -s;
        a[2][1] = s, a[2][2] = c;
        break;
    case 1:
        a[0][0] = c, a[0][2] = s;
        a[2][0] = -s, a[2][2] = c;
        break;
    default:
        a[0][0] = c, a[0][1] = -s;
        a[1][0] = s, a[1][1] = c;
        break;
    }
}

void math3d_MakeAxisScale(Matrix4* m, const Vector3* v, float factor) {
    // Adds (factor - 1) times v's outer product with itself. For v = (0, 1, 0) and factor 3, c is
    // 2 and only [1][1] changes, from 1 to 3.
    const float c = factor - 1.0f;
    const float u[3] = {v->x, v->y, v->z};
    *m = gMath3dIdentity;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m->m[i][j] += c * u[i] * u[j];
}

static Vector3 RowVector(const Matrix4* m, int i) { return {m->m[i][0], m->m[i][1], m->m[i][2]}; }

static void SetRow(Matrix4* m, int i, const Vector3& v) {
    m->m[i][0] = v.x;
    m->m[i][1] = v.y;
    m->m[i][2] = v.z;
}

// Y keeps its direction, Z is bent square to it and the old X is ignored. With Y = (0, 1, 0) and Z
// = (0, 1, 1), X becomes (1, 0, 0) and Z (0, 0, 1). X must come first, since the new Z is built
// from it.
void math3d_Orthonormalise(Matrix4* m) {
    Vector3 x = RowVector(m, 0), y = RowVector(m, 1), z = RowVector(m, 2);
    math3d_Cross(&y, &z, &x);
    math3d_Cross(&x, &y, &z);
    math3d_Normalise(&x);
    math3d_Normalise(&y);
    math3d_Normalise(&z);
    SetRow(m, 0, x);
    SetRow(m, 1, y);
    SetRow(m, 2, z);
}

void math3d_RigidInverse(const Matrix4* source, Matrix4* destination) {
    const Matrix4 s = *source;
    Matrix4 d = s;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) d.m[i][j] = s.m[j][i];
    const Vector3 p = RowVector(&s, 3);
    for (int i = 0; i < 3; ++i) {
        const Vector3 axis = RowVector(&s, i);
        // The old position measured along each old axis, negated, so that the frame's own origin
        // maps to 0. This holds only for unit axes square to each other.
        d.m[3][i] = -math3d_Dot(&p, &axis);
    }
    *destination = d;
}

// ---- Points and directions -------------------------------------------------

void math3d_TransformPointTransposed(const Matrix4* m, Vector3* p) {
    const float(*a)[4] = m->m;
    // The old coordinates are kept because p->x is overwritten before the y and z sums use it.
    const float x = p->x, y = p->y, z = p->z;
    p->x = a[0][0] * x + a[0][1] * y + a[0][2] * z + a[0][3];
    p->y = a[1][0] * x + a[1][1] * y + a[1][2] * z + a[1][3];
    p->z = a[2][0] * x + a[2][1] * y + a[2][2] * z + a[2][3];
}

// ---- Vectors ---------------------------------------------------------------

Vector3* math3d_Cross(const Vector3* a, const Vector3* b, Vector3* out) {
    const Vector3 r = {a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z,
                       a->x * b->y - a->y * b->x};
    *out = r;
    return out;
}

float math3d_Normalise(Vector3* v) {
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (length > 0.0f) {
        const float inverse = 1.0f / length;
        v->x *= inverse;
        v->y *= inverse;
        v->z *= inverse;
    }
    return length;
}

// For coinciding points the length is 0 and the direction stays the zero vector.
void math3d_DirectionTo(const Vector3* from, const Vector3* to, float* length,
                        Vector3* direction) {
    *direction = math3d_Sub(to, from);
    *length = math3d_Normalise(direction);
}

float math3d_Distance(const Vector3* a, const Vector3* b) {
    const Vector3 d = math3d_Sub(a, b);
    return std::sqrt(math3d_Dot(&d, &d));
}

Vector3 math3d_Sub(const Vector3* a, const Vector3* b) { return {a->x - b->x, a->y - b->y, a->z - b->z}; }
Vector3 math3d_Add(const Vector3* a, const Vector3* b) { return {a->x + b->x, a->y + b->y, a->z + b->z}; }

Vector3 math3d_Reflect(const Vector3* a, const Vector3* n) {
    // n must have unit length. For a = (1, -1, 0) and n = (0, 1, 0), k is -2 and the answer is (1,
    // 1, 0).
    const float k = 2.0f * math3d_Dot(a, n);
    return {a->x - k * n->x, a->y - k * n->y, a->z - k * n->z};
}

float math3d_MirrorPoint(Vector3* p, const Vector3* q, const Vector3* n) {
    const Vector3 d = math3d_Sub(p, q);
    const float distance = math3d_Dot(&d, n);
    // Twice the distance carries p through the plane to the other side: p.y = 5 with the plane at
    // y = 2 and n = (0, 1, 0) gives distance 3, k = 6 and p.y = -1.
    const float k = 2.0f * distance;
    p->x -= k * n->x;
    p->y -= k * n->y;
    p->z -= k * n->z;
    return distance;
}
