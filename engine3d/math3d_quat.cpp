// math3d_quat.cpp -- quaternions, and the turns of frames built from them:
// scaled rotations, frame interpolation, the turn from one vector to another.
#include <cmath>

#include "engine3d/math3d.h"
#include "kernel/numeric.h"

static constexpr float kTwoPi = 6.28318530717958647692f;

// A cosine that rounding has pushed a hair past +-1 would make acos NaN.
// NaN itself passes, and num_TruncToInt turns it into INT32_MIN.
static float ClampCosine(float c) {
    if (c > 1.0f) return 1.0f;
    if (c < -1.0f) return -1.0f;
    return c;
}

// acos(c) x factor x 4096 / 2 pi, truncated toward zero.
static int32_t AcosSteps(float c, float factor) {
    return num_TruncToInt(static_cast<double>(std::acos(ClampCosine(c)) * factor * 4096.0f / kTwoPi));
}

// An angle is 16 bits on the way in; its half reads the table.
static int32_t HalfAngle(int32_t angle) { return (angle & 0xFFFF) / 2; }

void math3d_MatrixToQuat(const Matrix4* matrix, Quaternion* q) {
    const float(*m)[4] = matrix->m;
    const float t = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    if (t > 0.0f) {
        const float s = 0.5f / std::sqrt(t);
        q->w = 0.25f / s;
        q->x = (m[1][2] - m[2][1]) * s;
        q->y = (m[2][0] - m[0][2]) * s;
        q->z = (m[0][1] - m[1][0]) * s;
        return;
    }
    // A half turn or worse: start from the axis with the largest diagonal.
    int i = 0;
    float largest = -1000.0f;
    for (int k = 0; k < 3; ++k)
        if (m[k][k] > largest) largest = m[k][k], i = k;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const float rr = 1.0f + m[i][i] - m[j][j] - m[k][k];
    // Only a matrix that is no rotation (a diagonal all below -1000, or NaN)
    // gets here with nothing to take the root of; it turns nothing.
    if (!(rr > 0.0f)) {
        *q = {0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    const float r = std::sqrt(rr);
    float v[3];
    v[i] = r / 2.0f;
    v[j] = (m[i][j] + m[j][i]) / (2.0f * r);
    v[k] = (m[i][k] + m[k][i]) / (2.0f * r);
    q->x = v[0];
    q->y = v[1];
    q->z = v[2];
    q->w = (m[j][k] - m[k][j]) / (2.0f * r);
}

void math3d_QuatToMatrix(const Quaternion* q, Matrix4* matrix) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    float(*m)[4] = matrix->m;
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y + z * w);
    m[0][2] = 2.0f * (x * z - y * w);
    m[1][0] = 2.0f * (x * y - z * w);
    m[1][1] = 1.0f - 2.0f * (z * z + x * x);
    m[1][2] = 2.0f * (x * w + y * z);
    m[2][0] = 2.0f * (x * z + y * w);
    m[2][1] = 2.0f * (y * z - x * w);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

void math3d_AxisAngleToQuat(const Vector3* axis, int32_t angle, Quaternion* q) {
    const int32_t half = HalfAngle(angle);
    const float s = math3d_Sin(half);
    q->x = axis->x * s;
    q->y = axis->y * s;
    q->z = axis->z * s;
    q->w = math3d_Cos(half);
}

int32_t math3d_QuatToAxisAngle(const Quaternion* q, Vector3* axis) {
    const int32_t half = AcosSteps(q->w, 1.0f);
    const float s = math3d_Sin(half);
    if (s != 0.0f) {
        *axis = {q->x / s, q->y / s, q->z / s};
    } else {
        // A turn below one step has no axis the table can recover; the
        // angle is 0 either way.
        *axis = {q->x, q->y, q->z};
    }
    return static_cast<int32_t>(static_cast<uint32_t>(half) * 2u);
}

int32_t math3d_QuatAngle(const Quaternion* q) {
    return AcosSteps(q->w, 2.0f);
}

void math3d_QuatSetAngle(Quaternion* q, int32_t angle) { q->w = math3d_Cos(HalfAngle(angle)); }

void math3d_ScaleRotation(Matrix4* m, float fraction) {
    Quaternion q;
    math3d_MatrixToQuat(m, &q);
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) return;
    Vector3 axis;
    const int32_t angle = math3d_QuatToAxisAngle(&q, &axis) & 0xFFFF;
    if (angle == 0) return;
    const int32_t scaled = num_TruncToInt(static_cast<double>(static_cast<float>(angle) * fraction));
    math3d_AxisAngleToQuat(&axis, scaled, &q);
    math3d_QuatToMatrix(&q, m);
}

void math3d_InterpolateFrame(const Matrix4* a, const Matrix4* b, Matrix4* out, float fraction) {
    // The turn from A to B, scaled, then applied to A where A stands.
    Matrix4 r;
    math3d_RigidInverse(a, &r);
    math3d_PreMultiply(&r, b);
    math3d_ScaleRotation(&r, fraction);
    math3d_PostMultiply(&r, a);
    *out = r;
}

void math3d_RotationBetween(const Vector3* a, const Vector3* b, Matrix4* m) {
    Vector3 axis;
    math3d_Cross(a, b, &axis);
    math3d_Normalise(&axis);
    const float lengths = std::sqrt(math3d_Dot(a, a)) * std::sqrt(math3d_Dot(b, b));
    // A zero vector has no direction to turn from or to: no turn.
    const float cosine = lengths > 0.0f ? math3d_Dot(a, b) / lengths : 1.0f;
    Quaternion q;
    math3d_AxisAngleToQuat(&axis, AcosSteps(cosine, 1.0f) & kMath3dAngleMask, &q);
    math3d_QuatToMatrix(&q, m);
}
