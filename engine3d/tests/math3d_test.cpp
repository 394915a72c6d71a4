// The engine's maths: its sine table, vectors, matrices and quaternions.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/math3d.h"
#include "engine3d/tests/expect_vector.h"

namespace {

// One table step is 2 pi / 4096 radians; a unit vector turned by one step
// moves by about this much.
constexpr float kStep = 0.0016f;

// The table is built before each test because the functions that take or return an angle depend on
// it.
class Math3d : public ::testing::Test {
protected:
    void SetUp() override { math3d_BuildSinTable(); }
};


// Compares cell by cell so that a failure names its row and column.
void ExpectMatrixNear(const Matrix4& m, const Matrix4& expected, float tolerance) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m.m[i][j], expected.m[i][j], tolerance) << "row " << i << " column " << j;
}

// For results that must match exactly. The comparison is by value, so 0 and -0 count as equal, and
// a NaN cell fails even against NaN.
void ExpectMatrixEq(const Matrix4& m, const Matrix4& expected) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m.m[i][j], expected.m[i][j]) << "row " << i << " column " << j;
}

// The plain textbook product of row-vector matrices.
Matrix4 NaiveProduct(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            // The terms are added from k = 0 upward. The tests compare the engine's products with
            // this sum exactly, and another order could round differently.
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// A frame turned about Y by yaw and then about its own X by pitch, at p.
Matrix4 Frame(int32_t yaw, int32_t pitch, Vector3 p) {
    // Angles are in table steps, 4096 to a turn.
    const float cy = math3d_Cos(yaw), sy = math3d_Sin(yaw);
    const float cp = math3d_Cos(pitch), sp = math3d_Sin(pitch);
    // Rows of the yaw: X = (c, 0, -s), Y = (0, 1, 0), Z = (s, 0, c); the
    // pitch turns Y toward Z.
    const Vector3 x = {cy, 0.0f, -sy}, y0 = {0.0f, 1.0f, 0.0f}, z0 = {sy, 0.0f, cy};
    const Vector3 y = {cp * y0.x + sp * z0.x, cp * y0.y + sp * z0.y, cp * y0.z + sp * z0.z};
    const Vector3 z = {cp * z0.x - sp * y0.x, cp * z0.y - sp * y0.y, cp * z0.z - sp * y0.z};
    // The rows are the frame's own axes and then its position, as row vectors need; the last
    // column stays 0, 0, 0, 1. A yaw of 1024 with no pitch gives X = (0, 0, -1) and Z = (1, 0, 0),
    // apart from rounding.
    return Matrix4{{{x.x, x.y, x.z, 0.0f},
                    {y.x, y.y, y.z, 0.0f},
                    {z.x, z.y, z.z, 0.0f},
                    {p.x, p.y, p.z, 1.0f}}};
}

TEST_F(Math3d, SineTableEntries) {
    // The quarter-turn cosine is sin(pi) of the double pi, not 0.
    const float sinOfDoublePi = static_cast<float>(1.2246467991473532e-16);
    struct Case {
        const char* what;
        float value;
        float expected;
    } cases[] = {
        {"sin 0", math3d_Sin(0), 0.0f},
        {"sin of a whole turn", math3d_Sin(4096), 0.0f},
        {"sin of a quarter turn", math3d_Sin(1024), 1.0f},
        {"sin of a negative quarter", math3d_Sin(-1024), -1.0f},
        {"cos 0", math3d_Cos(0), 1.0f},
        {"cos of a quarter turn", math3d_Cos(1024), sinOfDoublePi},
        {"sin of a half turn", math3d_Sin(2048), sinOfDoublePi},
        {"cos of a half turn", math3d_Cos(2048), -1.0f},
        {"cos past a turn", math3d_Cos(5000), math3d_Cos(904)},
        {"sin past 16 bits", math3d_Sin(65536 + 1024), 1.0f},
    };
    // The comparison is exact on purpose. Angles wrap at 4096: 5000 is 904, and 65536 is 16 whole
    // turns, so only the 1024 is left.
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
    EXPECT_NE(math3d_Cos(1024), 0.0f);
    // The cosine table is the sine table entered a quarter turn further on. The cosine of 1024 is
    // thus the sine entry 2048, which is why both show the same tiny value.
    EXPECT_EQ(gMath3dCosTable, gMath3dSinTable + 1024);
    EXPECT_NEAR(math3d_Sin(512), std::sqrt(0.5f), 1e-7f);
}

TEST_F(Math3d, BuildingTheTableTwiceChangesNothing) {
    // The fixture has already built the table once, so the call below is the second build.
    const float before = math3d_Sin(333);
    math3d_BuildSinTable();
    EXPECT_EQ(math3d_Sin(333), before);
}

TEST_F(Math3d, Normalise) {
    struct Case {
        Vector3 v;
        float length;
        Vector3 unit;
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
        {{3.0f, 4.0f, 0.0f}, 5.0f, {0.6f, 0.8f, 0.0f}},
        {{0.0f, -2.0f, 0.0f}, 2.0f, {0.0f, -1.0f, 0.0f}},
        {{1e-23f, 0.0f, 0.0f}, 0.0f, {1e-23f, 0.0f, 0.0f}},  // the square underflows to 0
    };
    for (const Case& c : cases) {
        Vector3 v = c.v;
        // The result is the length before the change; the vector itself is scaled in place. A
        // length of 0 leaves the vector as it is, since dividing by it would give NaN or infinity.
        EXPECT_EQ(math3d_Normalise(&v), c.length);
        ExpectVectorNear(v, c.unit, 1e-7f);
    }
    Vector3 zero = {0.0f, 0.0f, 0.0f};
    math3d_Normalise(&zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_FALSE(std::isnan(zero.y));
}

TEST_F(Math3d, CrossMayWriteOverEitherInput) {
    const Vector3 a = {1.0f, 2.0f, 3.0f}, b = {-4.0f, 0.5f, 2.0f};
    Vector3 separate;
    EXPECT_EQ(math3d_Cross(&a, &b, &separate), &separate);
    // The product is (2.5, -14, 8.5).
    ExpectVectorNear(separate, {2.0f * 2.0f - 3.0f * 0.5f, 3.0f * -4.0f - 1.0f * 2.0f,
                                1.0f * 0.5f - 2.0f * -4.0f}, 0.0f);
    // With the output on an input, a component written too early would spoil the ones still to be
    // computed: the new x of 2.5 would replace the 1 that y and z need.
    Vector3 overA = a, overB = b;
    math3d_Cross(&overA, &b, &overA);
    math3d_Cross(&a, &overB, &overB);
    ExpectVectorNear(overA, separate, 0.0f);
    ExpectVectorNear(overB, separate, 0.0f);
}

TEST_F(Math3d, VectorHelpers) {
    const Vector3 a = {1.0f, 2.0f, 2.0f}, b = {4.0f, 6.0f, 2.0f};
    EXPECT_EQ(math3d_Dot(&a, &b), 4.0f + 12.0f + 4.0f);
    EXPECT_EQ(math3d_Distance(&a, &b), 5.0f);
    Vector3 direction;
    float length = 0.0f;
    // The direction runs from the first point to the second: (3, 4, 0) divided by its length 5.
    math3d_DirectionTo(&a, &b, &length, &direction);
    EXPECT_EQ(length, 5.0f);
    ExpectVectorNear(direction, {0.6f, 0.8f, 0.0f}, 1e-7f);
    ExpectVectorNear(math3d_Sub(&b, &a), {3.0f, 4.0f, 0.0f}, 0.0f);
    ExpectVectorNear(math3d_Add(&b, &a), {5.0f, 8.0f, 4.0f}, 0.0f);
    const Vector3 up = {0.0f, 1.0f, 0.0f};
    // Only the part along the normal changes sign, so y goes from 6 to -6.
    ExpectVectorNear(math3d_Reflect(&b, &up), {4.0f, -6.0f, 2.0f}, 0.0f);
    // Mirrored in the plane y = 1: 5 above it becomes 5 below it.
    Vector3 p = {4.0f, 6.0f, 2.0f};
    // Any point of the plane will do: the x and z of q have no effect, because the normal is along
    // y.
    const Vector3 q = {9.0f, 1.0f, -3.0f};
    // The result is the signed distance before the mirroring, 6 - 1 = 5, and the point moves by
    // twice that: 6 - 10 = -4.
    EXPECT_EQ(math3d_MirrorPoint(&p, &q, &up), 5.0f);
    ExpectVectorNear(p, {4.0f, -4.0f, 2.0f}, 0.0f);
}

TEST_F(Math3d, LinesInTheGroundPlane) {
    struct Case {
        const char* what;
        Vector3 p1, d1, p2, d2, expected;
    } cases[] = {
        {"crossing", {0, 0, 0}, {1, 0, 0}, {5, 0, 5}, {0, 0, 1}, {5, 0, 0}},
        {"heights are ignored", {0, 7, 0}, {2, 3, 0}, {5, -1, 5}, {0, 9, -3}, {5, 0, 0}},
        {"slanted", {0, 0, 0}, {1, 0, 1}, {4, 0, 0}, {-1, 0, 1}, {2, 0, 2}},
        {"parallel", {0, 0, 0}, {1, 0, 1}, {0, 0, 3}, {-2, 0, -2},
         {9999999.0f, 9999999.0f, 9999999.0f}},
        {"same line", {0, 0, 0}, {0, 0, 1}, {0, 0, 3}, {0, 0, 1},
         {9999999.0f, 9999999.0f, 9999999.0f}},
    };
    // Parallel lines, coinciding ones included, give 9999999 in all three components instead of a
    // division by zero. A real crossing has y = 0; for the slanted pair, two steps along each line
    // meet at (2, 0, 2).
    for (const Case& c : cases) {
        // Filled with -1 so that a component left unwritten shows up.
        Vector3 out = {-1.0f, -1.0f, -1.0f};
        math3d_IntersectLinesXZ(&c.p1, &c.d1, &c.p2, &c.d2, &out);
        SCOPED_TRACE(c.what);
        ExpectVectorNear(out, c.expected, 0.0f);
    }
}

TEST_F(Math3d, CircleThroughThreePoints) {
    const Vector3 p = {0, 5, 0}, a = {2, 0, 0}, b = {0, 0, 2};
    Vector3 centre;
    // The height of 5 is ignored. In the ground plane the corner at p is a right angle, so the
    // centre is the middle of the side from a to b, (1, 1), and the radius is the root of 2.
    EXPECT_NEAR(math3d_CircleThrough3(&p, &a, &b, &centre), std::sqrt(2.0f), 1e-6f);
    ExpectVectorNear(centre, {1.0f, 0.0f, 1.0f}, 1e-6f);
    // In a line: the longest side (a to b here) gives the centre and its
    // whole length the radius.
    const Vector3 q = {1, 0, 0}, r = {0, 0, 0}, s = {3, 0, 0};
    EXPECT_EQ(math3d_CircleThrough3(&q, &r, &s, &centre), 3.0f);
    ExpectVectorNear(centre, {1.5f, 0.0f, 0.0f}, 0.0f);
}

TEST_F(Math3d, ProductsApplyTheLeftMatrixFirst) {
    const Matrix4 a = Frame(300, 700, {1, 2, 3}), b = Frame(-1200, 90, {-4, 0.5f, 6});
    // A point through A, then through B, equals the point through A x B.
    Vector3 stepwise = {0.25f, -1.0f, 2.0f}, whole = stepwise;
    math3d_TransformPoint(&a, &stepwise);
    math3d_TransformPoint(&b, &stepwise);
    Matrix4 ab;
    math3d_MultiplyTo(&a, &b, &ab);
    math3d_TransformPoint(&ab, &whole);
    ExpectVectorNear(whole, stepwise, 1e-5f);
    // The products equal the textbook loop exactly, aliased or not.
    ExpectMatrixEq(ab, NaiveProduct(a, b));
    // PreMultiply puts its second argument on the left and PostMultiply on the right; both write
    // over the first.
    Matrix4 pre = b;
    math3d_PreMultiply(&pre, &a);  // a x b
    ExpectMatrixEq(pre, NaiveProduct(a, b));
    Matrix4 post = a;
    math3d_PostMultiply(&post, &b);  // a x b
    ExpectMatrixEq(post, NaiveProduct(a, b));
    Matrix4 square = a;
    // Both factors and the result are one matrix here, so the product may not overwrite cells it
    // has still to read.
    math3d_PreMultiply(&square, &square);
    ExpectMatrixEq(square, NaiveProduct(a, a));
    Matrix4 into = a;
    math3d_MultiplyTo(&into, &b, &into);
    ExpectMatrixEq(into, NaiveProduct(a, b));
}

TEST_F(Math3d, ThreeByThreeProductsLeaveTheRestAlone) {
    Matrix4 a = Frame(100, 200, {1, 2, 3}), b = Frame(900, -50, {7, 8, 9});
    // A mark outside the upper 3 x 3, to show that the product does not touch the last column.
    a.m[0][3] = 11.0f;
    // The full product serves for the upper 3 x 3 as well: the last column of b is 0 in those
    // rows, so the position of a adds nothing.
    const Matrix4 full = NaiveProduct(b, a);
    Matrix4 m = a;
    math3d_PreMultiply3(&m, &b);
    Matrix4 out = gMath3dIdentity;
    out.m[3][1] = 42.0f;
    // The left factor is the second argument here, the reverse of math3d_MultiplyTo.
    math3d_Multiply3To(&a, &b, &out);  // b x a
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(m.m[i][j], full.m[i][j], 1e-6f);
            EXPECT_EQ(out.m[i][j], m.m[i][j]);
        }
    // The in-place form keeps the matrix's own last column and position; the other form keeps what
    // the output held before.
    EXPECT_EQ(m.m[0][3], 11.0f);
    EXPECT_EQ(m.m[3][0], 1.0f);
    EXPECT_EQ(out.m[3][1], 42.0f);
    Matrix4 t = gMath3dIdentity;
    t.m[3][2] = 5.0f;
    // Reads the first matrix and writes the second, again only the upper 3 x 3.
    math3d_Transpose3(&a, &t);
    EXPECT_EQ(t.m[0][1], a.m[1][0]);
    EXPECT_EQ(t.m[2][0], a.m[0][2]);
    EXPECT_EQ(t.m[3][2], 5.0f);
}

TEST_F(Math3d, CopyAndDeterminant) {
    Matrix4 m = Frame(10, 20, {1, 2, 3});
    // The destination comes first, and the result is the size copied: 16 floats of 4 bytes.
    EXPECT_EQ(math3d_CopyMatrix(&m, &gMath3dIdentity), 64);
    ExpectMatrixEq(m, gMath3dIdentity);
    EXPECT_EQ(math3d_Determinant3(&gMath3dIdentity), 1.0f);
    Matrix4 scaled = gMath3dIdentity;
    scaled.m[0][0] = 2.0f, scaled.m[1][1] = 3.0f, scaled.m[2][2] = -4.0f;
    scaled.m[1][0] = 5.0f;  // a shear changes no volume
    // 2 x 3 x -4; the negative sign tells a mirrored frame from a turned one.
    EXPECT_EQ(math3d_Determinant3(&scaled), -24.0f);
    EXPECT_NEAR(math3d_Determinant3(&m), 1.0f, 1e-6f);
}

TEST_F(Math3d, RigidInverseUndoesATurnedMovedFrame) {
    const Matrix4 m = Frame(1234, -345, {10.0f, -20.0f, 30.5f});
    Matrix4 inverse;
    // This works for frames of unit axes at right angles, whose inverse turn is the transpose. A
    // scaled frame would not be undone.
    math3d_RigidInverse(&m, &inverse);
    Matrix4 product = m;
    math3d_PostMultiply(&product, &inverse);
    ExpectMatrixNear(product, gMath3dIdentity, 2e-6f);
    // In place, and under the name the camera uses: the same function.
    Matrix4 inPlace = m;
    // Input and output are the same matrix, and the result must still match to the last bit.
    math3d_InvertFrame(&inPlace, &inPlace);
    ExpectMatrixEq(inPlace, inverse);
    EXPECT_EQ(&math3d_InvertFrame, &math3d_RigidInverse);
    EXPECT_EQ(&math3d_ToLocal, &math3d_InverseRotate);
}

TEST_F(Math3d, PointsAndDirectionsThroughAFrame) {
    const Matrix4 m = Frame(800, 300, {5.0f, 6.0f, 7.0f});
    const Vector3 local = {1.5f, -2.0f, 0.25f};
    Vector3 p = local;
    math3d_TransformPoint(&m, &p);
    Vector3 d = local;
    math3d_TransformDirection(&m, &d);
    // A direction is only turned, while a point is turned and then moved, so the two differ by the
    // frame's position.
    ExpectVectorNear(p, {d.x + 5.0f, d.y + 6.0f, d.z + 7.0f}, 1e-6f);
    // The frame's own axes give the local components back.
    math3d_ToLocal(&m, &d);
    ExpectVectorNear(d, local, 1e-6f);
    // The transposed form reads columns: with the transposed frame it is the
    // plain transform.
    Matrix4 t = gMath3dIdentity;
    math3d_Transpose3(&m, &t);
    // Transposed, the position stands in the last column instead of the last row.
    // math3d_Transpose3 does not carry it over, so it is set by hand.
    t.m[0][3] = 5.0f, t.m[1][3] = 6.0f, t.m[2][3] = 7.0f;
    Vector3 q = local;
    math3d_TransformPointTransposed(&t, &q);
    ExpectVectorNear(q, p, 1e-6f);
}

TEST_F(Math3d, AxisRotationsAndScales) {
    Matrix4 m;
    math3d_MakeAxisRotation(&m, 1, 1024);
    // A positive turn about axis 1, which is Y, takes X toward +Z. That is the opposite sense to
    // the yaw of Frame above.
    EXPECT_EQ(m.m[0][2], 1.0f);
    EXPECT_EQ(m.m[2][0], -1.0f);
    EXPECT_EQ(m.m[1][1], 1.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    Matrix4 untouched = m;
    // The axes are 0 to 2; for any other number, such as 3, the matrix must stay as it was.
    math3d_MakeAxisRotation(&untouched, 3, 512);
    ExpectMatrixEq(untouched, m);
    const Vector3 along = {0.6f, 0.0f, 0.8f};
    math3d_MakeAxisScale(&m, &along, 3.0f);
    Vector3 v = along;
    math3d_TransformDirection(&m, &v);
    // The axis itself grows three times: 0.6 to 1.8 and 0.8 to 2.4.
    ExpectVectorNear(v, {1.8f, 0.0f, 2.4f}, 1e-6f);
    Vector3 across = {0.8f, 5.0f, -0.6f};
    math3d_TransformDirection(&m, &across);
    // This vector is at right angles to the axis, 0.48 - 0.48 = 0, so it has no part to stretch.
    ExpectVectorNear(across, {0.8f, 5.0f, -0.6f}, 1e-6f);
    EXPECT_EQ(m.m[3][0], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
}

TEST_F(Math3d, OrthonormaliseStraightensAFrame) {
    Matrix4 m = {{{2.0f, 0.1f, 0.0f, 0.0f},
                  {0.0f, 3.0f, 0.2f, 0.0f},
                  {0.1f, 0.0f, 0.5f, 0.0f},
                  {1.0f, 2.0f, 3.0f, 1.0f}}};
    math3d_Orthonormalise(&m);
    Vector3 rows[3];
    for (int i = 0; i < 3; ++i) rows[i] = {m.m[i][0], m.m[i][1], m.m[i][2]};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(math3d_Dot(&rows[i], &rows[j]), i == j ? 1.0f : 0.0f, 1e-6f);
    // Dot products alone would also accept a mirrored frame; +1 rules that out.
    EXPECT_NEAR(math3d_Determinant3(&m), 1.0f, 1e-6f);
    EXPECT_EQ(m.m[3][2], 3.0f);
}

TEST_F(Math3d, QuaternionsOfHalfTurnsComeBackUnchanged) {
    // A half turn has a trace of -1: the conversion takes the diagonal path,
    // one case per axis.
    struct Case {
        const char* what;
        float d[3];
        Quaternion q;
    } cases[] = {
        {"about X", {1, -1, -1}, {1, 0, 0, 0}},
        {"about Y", {-1, 1, -1}, {0, 1, 0, 0}},
        {"about Z", {-1, -1, 1}, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix4 m = gMath3dIdentity;
        for (int i = 0; i < 3; ++i) m.m[i][i] = c.d[i];
        Quaternion q;
        // By the usual formula the half turn about X gives x = sqrt(1 + 1 + 1 + 1) / 2 = 1, and w
        // comes from differences of off-diagonal cells, all 0 here.
        math3d_MatrixToQuat(&m, &q);
        EXPECT_EQ(q.w, 0.0f);
        EXPECT_EQ(q.x, c.q.x);
        EXPECT_EQ(q.y, c.q.y);
        EXPECT_EQ(q.z, c.q.z);
        Matrix4 back;
        math3d_QuatToMatrix(&q, &back);
        ExpectMatrixEq(back, m);
    }
}

TEST_F(Math3d, QuaternionsOfFramesComeBack) {
    // The first three frames have a positive trace and the last two a negative one, about -0.9 and
    // -0.7, so the conversion is tried on both sides of zero.
    for (const Matrix4& m : {Frame(0, 0, {}), Frame(1000, 0, {}), Frame(-700, 300, {}),
                             Frame(1800, 500, {}), Frame(3000, -1500, {})}) {
        Quaternion q;
        math3d_MatrixToQuat(&m, &q);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        // The check goes through the matrix because a quaternion and its negative stand for the
        // same turn.
        Matrix4 back;
        math3d_QuatToMatrix(&q, &back);
        ExpectMatrixNear(back, m, 1e-5f);
    }
}

TEST_F(Math3d, QuaternionsOfMatricesThatAreNoRotation) {
    // No diagonal above -1000 leaves the search on X, whose root is then
    // of a negative; NaN fails every test.  Neither turns anything.
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        float d[3];
    } cases[] = {{"far below -1000", {-5000.0f, -1000.0f, -1000.0f}},
                 {"not a number", {nan, nan, nan}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix4 m = gMath3dIdentity;
        for (int i = 0; i < 3; ++i) m.m[i][i] = c.d[i];
        // A cell off the diagonal that would show in the quaternion if the fallback still used it.
        m.m[0][1] = 3.0f;
        // The nines prove that all four components are written. In the first case the number under
        // the root is 1 - 5000 + 1000 + 1000 = -2999.
        Quaternion q = {9, 9, 9, 9};
        math3d_MatrixToQuat(&m, &q);
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
        EXPECT_EQ(q.w, 1.0f);
    }
    // A scaled half turn still has a root to take.
    Matrix4 m = gMath3dIdentity;
    m.m[0][0] = 2000.0f, m.m[1][1] = -2000.0f, m.m[2][2] = -2000.0f;
    Quaternion q;
    math3d_MatrixToQuat(&m, &q);
    // The number under the root is 1 + 3 x 2000 = 6001, and half its root is about 38.7. The scale
    // goes into the quaternion, which is no longer of unit length.
    EXPECT_GT(q.x, 1.0f);
    EXPECT_EQ(q.w, 0.0f);
}

TEST_F(Math3d, AxisAndAngle) {
    const Vector3 axis = {0.0f, 1.0f, 0.0f};
    Quaternion q;
    math3d_AxisAngleToQuat(&axis, 1024, &q);
    // A quaternion holds half the angle, so a quarter turn of 1024 looks up step 512.
    EXPECT_EQ(q.y, math3d_Sin(512));
    EXPECT_EQ(q.w, math3d_Cos(512));
    // The angle is 16 bits: a turn of 65536 + 1024 is the same.
    Quaternion wrapped;
    math3d_AxisAngleToQuat(&axis, 65536 + 1024, &wrapped);
    EXPECT_EQ(wrapped.w, q.w);
    Vector3 back;
    const int32_t angle = math3d_QuatToAxisAngle(&q, &back);
    EXPECT_NEAR(angle, 1024, 2);
    // The angle is twice a whole table step, hence even and up to 2 away from the one put in.
    EXPECT_EQ(angle % 2, 0);
    ExpectVectorNear(back, axis, 2 * kStep);
    EXPECT_NEAR(math3d_QuatAngle(&q), 1024, 1);
    math3d_QuatSetAngle(&q, 2048);
    // Setting the angle to 2048 must store the cosine of half of it.
    EXPECT_EQ(q.w, math3d_Cos(1024));
}

TEST_F(Math3d, QuaternionAnglesOfWJustPastOne) {
    struct Case {
        float w;
        int32_t angle;
    } cases[] = {{1.0000001f, 0}, {1.5f, 0}, {-1.0000001f, 4096}};
    // An arc cosine has no value beyond 1 or -1, so w counts as the nearer limit. At 1 the half
    // angle is 0; at -1 it is 2048, which doubles to the whole turn 4096.
    for (const Case& c : cases) {
        const Quaternion q = {1e-4f, -2e-4f, 0.0f, c.w};
        Vector3 axis;
        EXPECT_EQ(math3d_QuatToAxisAngle(&q, &axis), c.angle) << c.w;
        // At angle 0 the sine is 0, and dividing the axis by it would not give finite numbers.
        EXPECT_TRUE(std::isfinite(axis.x) && std::isfinite(axis.y) && std::isfinite(axis.z)) << c.w;
        EXPECT_EQ(math3d_QuatAngle(&q), c.angle) << c.w;
    }
    // Below one step the axis cannot be recovered through the table: it
    // stays as the quaternion gives it.
    const Quaternion tiny = {1e-4f, -2e-4f, 0.0f, 1.0f};
    Vector3 axis;
    EXPECT_EQ(math3d_QuatToAxisAngle(&tiny, &axis), 0);
    ExpectVectorNear(axis, {1e-4f, -2e-4f, 0.0f}, 0.0f);
}

TEST_F(Math3d, ScaleRotationTurnsAFractionAboutTheSameAxis) {
    Matrix4 m = Frame(1024, 0, {3, 4, 5});
    math3d_ScaleRotation(&m, 0.5f);
    // Half of 1024 is 512. The expected frame has its position at the origin: a scaled turn clears
    // it, unlike the case without a turn below.
    ExpectMatrixNear(m, Frame(512, 0, {}), 3 * kStep);
    // No turn: nothing changes, not even the position.
    Matrix4 still = Frame(0, 0, {3, 4, 5});
    math3d_ScaleRotation(&still, 0.5f);
    ExpectMatrixEq(still, Frame(0, 0, {3, 4, 5}));
}

TEST_F(Math3d, InterpolatedFrames) {
    const Matrix4 a = Frame(300, -200, {1.0f, 2.0f, 3.0f});
    const Matrix4 b = Frame(1500, 400, {-7.0f, 8.0f, 9.0f});
    Matrix4 out;
    math3d_InterpolateFrame(&a, &b, &out, 0.0f);
    // At 0 the result is the first frame exactly, with no rounding from a trip through
    // quaternions.
    ExpectMatrixEq(out, a);

    math3d_InterpolateFrame(&a, &b, &out, 1.0f);
    Matrix4 expected = b;
    // Only the orientation is interpolated; the position stays that of the first frame even at 1.
    for (int j = 0; j < 3; ++j) expected.m[3][j] = a.m[3][j];
    ExpectMatrixNear(out, expected, 3 * kStep);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(out.m[3][j], a.m[3][j], 1e-5f);

    // Half way about one axis: half the turn.
    const Matrix4 c = Frame(0, 0, {5, 5, 5}), d = Frame(1000, 0, {});
    math3d_InterpolateFrame(&c, &d, &out, 0.5f);
    expected = Frame(500, 0, {5, 5, 5});
    ExpectMatrixNear(out, expected, 3 * kStep);

    // The same orientation: B itself, position included.
    const Matrix4 e = Frame(1500, 400, {100.0f, -3.0f, 0.5f});
    math3d_InterpolateFrame(&b, &e, &out, 0.5f);
    // With no turn between the two frames the second is taken whole, so here the position is e's,
    // not b's.
    ExpectMatrixNear(out, e, 2e-5f);

    // out may be either input.
    Matrix4 inPlace = a;
    math3d_InterpolateFrame(&inPlace, &b, &inPlace, 0.0f);
    ExpectMatrixEq(inPlace, a);
}

TEST_F(Math3d, RotationBetweenTwoVectors) {
    const Vector3 a = {2.0f, 0.0f, 0.0f}, b = {0.0f, 0.0f, 0.5f};
    Matrix4 m;
    math3d_RotationBetween(&a, &b, &m);
    Vector3 v = {1.0f, 0.0f, 0.0f};
    math3d_TransformDirection(&m, &v);
    // Only the directions count: the lengths 2 and 0.5 have no effect, and +X ends up on +Z. The
    // angle goes through the table, hence the tolerance in table steps.
    ExpectVectorNear(v, {0.0f, 0.0f, 1.0f}, 2 * kStep);
    // Rounding can take the cosine of parallel vectors past 1; a zero vector
    // has no direction.  Either way: no turn.
    const Vector3 p = {0.1f, 0.2f, 0.3f}, zero = {0.0f, 0.0f, 0.0f};
    for (const Vector3* other : {&p, &zero}) {
        math3d_RotationBetween(&p, other, &m);
        // No tolerance: both cases must give the exact identity, not a very small turn.
        ExpectMatrixNear(m, gMath3dIdentity, 0.0f);
    }
}

}  // namespace
