// Moving and turning frames: the bare-matrix family and the instance family.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/frame3d.h"
#include "engine3d/instance3d.h"
#include "engine3d/tests/expect_vector.h"

namespace {


// Checks aiming, turning, moving and scaling of frames through two sets of calls, one on a bare
// Matrix4 and one on an Instance3D that holds its matrix in a frame field. Rows 0 to 2 of a frame
// are its X, Y and Z axes and row 3 is its position, so results are compared row by row. The
// aiming tests reach both sets through a table of function pointers, while other tests call them
// directly. Angles count 4096 to a full turn, so 1024 is a quarter. The fixture builds the sine
// table before each test, so none depends on another having run first.
class Frame3d : public ::testing::Test {
protected:
    void SetUp() override { math3d_BuildSinTable(); }
};


// Drops the fourth column; i is 0 to 2 for an axis and 3 for the position.
Vector3 Row(const Matrix4& m, int i) { return {m.m[i][0], m.m[i][1], m.m[i][2]}; }

// A frame of either family, so that one table of cases checks both.
struct Family {
    const char* name;
    void (*setDirection)(Matrix4* frame, Vector3* direction, int32_t roll);
    void (*lookAt)(Matrix4* frame, const Vector3* target, int32_t roll);
};

// Gives the instance call the matrix signature that Family needs: the frame is copied into a
// zeroed instance and back out afterwards. The direction pointer is passed straight through, so a
// change made in place still reaches the caller.
void InstanceSetDirection(Matrix4* frame, Vector3* direction, int32_t roll) {
    Instance3D instance{};
    instance.frame = *frame;
    instance_SetDirection(&instance, direction, roll);
    *frame = instance.frame;
}

void InstanceLookAt(Matrix4* frame, const Vector3* target, int32_t roll) {
    Instance3D instance{};
    instance.frame = *frame;
    instance_LookAt(&instance, target, roll);
    *frame = instance.frame;
}

const Family kMatrixFamily = {"matrix", math3d_FrameSetDirection, math3d_FrameLookAt};
const Family kInstanceFamily = {"instance", InstanceSetDirection, InstanceLookAt};

// The families agree on Z but not always on the other axes: for a level direction the instance's X
// and Y are the matrix family's negated, a half turn about Z. Straight up gives the same axes in
// both. A zero direction leaves X as {1, 0, 0} and the other two rows zero. In the level case {6,
// 0, 8} has length 10, hence the Z row {0.6, 0, 0.8}.
TEST_F(Frame3d, SetDirectionInBothFamilies) {
    struct Case {
        const char* what;
        const Family* family;
        Vector3 direction;
        Vector3 x, y, z;
    } cases[] = {
        {"forward", &kMatrixFamily, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"forward", &kInstanceFamily, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {"level, normalised", &kMatrixFamily, {6, 0, 8}, {0.8f, 0, -0.6f}, {0, 1, 0}, {0.6f, 0, 0.8f}},
        {"level, normalised", &kInstanceFamily, {6, 0, 8}, {-0.8f, 0, 0.6f}, {0, -1, 0}, {0.6f, 0, 0.8f}},
        {"straight up", &kMatrixFamily, {0, 5, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"straight up", &kInstanceFamily, {0, 5, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"straight down, negative zeros", &kInstanceFamily, {-0.0f, -2, -0.0f}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"zero", &kMatrixFamily, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {"zero", &kInstanceFamily, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family->name) + ": " + c.what);
        Matrix4 m = gMath3dIdentity;
        // A position that is not zero, so that a call which cleared or turned row 3 would show.
        m.m[3][0] = 4.0f, m.m[3][1] = 5.0f, m.m[3][2] = 6.0f;
        // The call writes to its direction, and the case table is const, so it gets a copy.
        Vector3 direction = c.direction;
        c.family->setDirection(&m, &direction, 0);
        ExpectVectorNear(Row(m, 0), c.x, 1e-6f);
        ExpectVectorNear(Row(m, 1), c.y, 1e-6f);
        ExpectVectorNear(Row(m, 2), c.z, 1e-6f);
        // The caller's direction is normalised in place; the position stays.
        ExpectVectorNear(direction, c.z, 1e-6f);
        ExpectVectorNear(Row(m, 3), {4, 5, 6}, 0.0f);
    }
}

TEST_F(Frame3d, RollTurnsAboutTheNewZAxisUnlessItsLow16BitsAreZero) {
    for (const Family* family : {&kMatrixFamily, &kInstanceFamily}) {
        SCOPED_TRACE(family->name);
        Matrix4 plain = gMath3dIdentity, rolled = gMath3dIdentity, wrapped = gMath3dIdentity;
        // Three copies, because setDirection writes to the direction it is given and the three
        // calls must start alike.
        Vector3 d1 = {1, 0, 0}, d2 = d1, d3 = d1;
        family->setDirection(&plain, &d1, 0);
        family->setDirection(&rolled, &d2, 1024);
        // 0x10000 is not zero as a whole but its low 16 bits are, so it must give the unrolled
        // frame exactly; hence the zero tolerance below.
        family->setDirection(&wrapped, &d3, 0x10000);
        for (int i = 0; i < 3; ++i) ExpectVectorNear(Row(wrapped, i), Row(plain, i), 0.0f);
        // A quarter roll turns X to where Y was, and Y to where -X was.
        ExpectVectorNear(Row(rolled, 0), Row(plain, 1), 1e-6f);
        const Vector3 minusX = {-plain.m[0][0], -plain.m[0][1], -plain.m[0][2]};
        ExpectVectorNear(Row(rolled, 1), minusX, 1e-6f);
        // The roll turns about Z, so that row must come through bit for bit equal in value, not
        // merely close.
        ExpectVectorNear(Row(rolled, 2), Row(plain, 2), 0.0f);
    }
}

TEST_F(Frame3d, LookAt) {
    for (const Family* family : {&kMatrixFamily, &kInstanceFamily}) {
        SCOPED_TRACE(family->name);
        Matrix4 m = gMath3dIdentity;
        m.m[3][0] = 1.0f, m.m[3][1] = 2.0f, m.m[3][2] = 3.0f;
        // The frame stands at {1, 2, 3}, so the way to the target is {0, 0, -10}, which normalises
        // to {0, 0, -1}.
        const Vector3 ahead = {1.0f, 2.0f, -7.0f};
        family->lookAt(&m, &ahead, 0);
        ExpectVectorNear(Row(m, 2), {0, 0, -1}, 1e-6f);
        // Looking at its own position is setting the zero direction.
        const Vector3 self = {1.0f, 2.0f, 3.0f};
        // The frame still holds the axes of the first call, so this also shows that the zero
        // direction overwrites them and does not just leave the frame alone.
        family->lookAt(&m, &self, 0);
        ExpectVectorNear(Row(m, 0), {1, 0, 0}, 0.0f);
        ExpectVectorNear(Row(m, 1), {0, 0, 0}, 0.0f);
        ExpectVectorNear(Row(m, 2), {0, 0, 0}, 0.0f);
        ExpectVectorNear(Row(m, 3), self, 0.0f);
    }
}

// Each world-axis turn by a quarter takes the identity's axis rows by the
// right-hand rule, and its own-axis turn does the same for the identity.
TEST_F(Frame3d, QuarterTurnsFollowTheRightHandRule) {
    using Turn = void (*)(Matrix4*, int32_t);
    struct Case {
        const char* what;
        Turn turn;
        int from, to;  // the axis row that turns, and the axis it turns to
    } cases[] = {
        {"world X: Y to Z", math3d_FrameRotateWorldX, 1, 2},
        {"world Y: Z to X", math3d_FrameRotateWorldY, 2, 0},
        {"world Z: X to Y", math3d_FrameRotateWorldZ, 0, 1},
        {"own X: Y to Z", math3d_FrameRotateLocalX, 1, 2},
        {"own Y: Z to X", math3d_FrameRotateLocalY, 2, 0},
        {"own Z: X to Y", math3d_FrameRotateLocalZ, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix4 m = gMath3dIdentity;
        // A position off the origin shows that a world turn moves the axes and not the position:
        // turned about world Y as well, {9, 0, 0} would end up at {0, 0, -9}.
        m.m[3][0] = 9.0f;
        c.turn(&m, 1024);
        // The target axis number picks the component, 0 for x to 2 for z: "world Z: X to Y" has 1
        // and expects {0, 1, 0}.
        Vector3 expected = {0, 0, 0};
        (&expected.x)[c.to] = 1.0f;
        ExpectVectorNear(Row(m, c.from), expected, 1e-6f);
        ExpectVectorNear(Row(m, 3), {9, 0, 0}, 0.0f);
    }
}

TEST_F(Frame3d, OwnAxisTurnsFollowTheFrameNotTheWorld) {
    // A frame looking along world X: pitching about its own X lifts its Z to
    // world Y, where a turn about world X leaves that Z where it was.
    Matrix4 pitched = gMath3dIdentity;
    math3d_FrameRotateWorldY(&pitched, 1024);
    ExpectVectorNear(Row(pitched, 2), {1, 0, 0}, 1e-6f);
    // Copied before either pitch, so that both turns start from the same frame.
    Matrix4 world = pitched;
    // A positive turn about X takes Y to Z and so Z to -Y; the negative quarter is what lifts Z to
    // +Y.
    math3d_FrameRotateLocalX(&pitched, -1024);
    math3d_FrameRotateWorldX(&world, -1024);
    ExpectVectorNear(Row(pitched, 2), {0, 1, 0}, 1e-6f);
    ExpectVectorNear(Row(world, 2), {1, 0, 0}, 1e-6f);
}

// The two turns add up to 1024 + 3072 = 4096, a full circle. The starting turns of 300 and 700
// tilt the frame off the world axes, so an error in mixing the rows is not hidden by zeros.
TEST_F(Frame3d, AQuarterAndThreeQuartersAboutOwnXReturnTheAxes) {
    Matrix4 m = gMath3dIdentity;
    math3d_FrameRotateWorldY(&m, 300);
    math3d_FrameRotateLocalZ(&m, 700);
    const Matrix4 start = m;
    Instance3D instance{};
    instance.frame = m;
    math3d_FrameRotateLocalX(&m, 1024);
    math3d_FrameRotateLocalX(&m, 3072);
    instance_RotateLocalX(&instance, 1024);
    instance_RotateLocalX(&instance, 3072);
    for (int i = 0; i < 3; ++i) {
        ExpectVectorNear(Row(m, i), Row(start, i), 1e-6f);
        ExpectVectorNear(Row(instance.frame, i), Row(start, i), 1e-6f);
    }
}

TEST_F(Frame3d, PositionsAndMoves) {
    Matrix4 m = gMath3dIdentity;
    Instance3D instance{};
    instance.frame = gMath3dIdentity;
    const Vector3 p = {1.0f, 2.0f, 3.0f};
    math3d_FrameSetPosition(&m, &p);
    instance_SetPosition(&instance, &p);
    math3d_FrameSetY(&m, 20.0f);
    instance_SetY(&instance, 20.0f);
    math3d_FrameAddX(&m, 0.5f);
    instance_AddX(&instance, 0.5f);
    math3d_FrameAddZ(&m, -1.0f);
    instance_AddZ(&instance, -1.0f);
    // Exact comparison works because 1 + 0.5 and 3 - 1 have no rounding in a float.
    EXPECT_EQ(math3d_FrameGetX(&m), 1.5f);
    EXPECT_EQ(math3d_FrameGetY(&m), 20.0f);
    EXPECT_EQ(math3d_FrameGetZ(&m), 2.0f);
    Vector3 q;
    instance_GetPosition(&instance, &q);
    ExpectVectorNear(q, {instance_GetX(&instance), instance_GetY(&instance), instance_GetZ(&instance)}, 0.0f);
    ExpectVectorNear(q, {1.5f, 20.0f, 2.0f}, 0.0f);
    // Along the frame's own axes, turned a quarter about world Y.
    math3d_FrameRotateWorldY(&m, 1024);
    instance_RotateWorldY(&instance, 1024);
    // After the quarter turn the frame's Z points along world X and its X along world -Z. From
    // {1.5, 20, 2}, 10 along Z gives x 11.5, 1 along X gives z 1, and 3 along Y gives y 23.
    math3d_FrameMoveAlongZ(&m, 10.0f);
    instance_MoveAlongZ(&instance, 10.0f);
    math3d_FrameMoveAlongX(&m, 1.0f);
    instance_MoveAlongX(&instance, 1.0f);
    math3d_FrameMoveAlongY(&m, 3.0f);
    instance_MoveAlongY(&instance, 3.0f);
    math3d_FrameGetPosition(&m, &q);
    ExpectVectorNear(q, {11.5f, 23.0f, 1.0f}, 1e-5f);
    // Zero tolerance: both families must reach equal values, position included, after the same
    // sequence of calls.
    for (int i = 0; i < 4; ++i) ExpectVectorNear(Row(instance.frame, i), Row(m, i), 0.0f);
    Vector3 axes[3], instanceAxes[3];
    math3d_FrameGetAxisX(&m, &axes[0]);
    math3d_FrameGetAxisY(&m, &axes[1]);
    math3d_FrameGetAxisZ(&m, &axes[2]);
    instance_GetAxisX(&instance, &instanceAxes[0]);
    instance_GetAxisY(&instance, &instanceAxes[1]);
    instance_GetAxisZ(&instance, &instanceAxes[2]);
    for (int i = 0; i < 3; ++i) {
        ExpectVectorNear(axes[i], Row(m, i), 0.0f);
        ExpectVectorNear(instanceAxes[i], Row(m, i), 0.0f);
    }
}

TEST_F(Frame3d, InstanceScale) {
    Instance3D instance{};
    instance.frame = gMath3dIdentity;
    instance_RotateWorldY(&instance, 500);
    instance_SetX(&instance, 7.0f);
    instance_Scale(&instance, 2.0f);
    // The determinant is the volume the axes span, so doubling three unit axes gives 2 * 2 * 2 =
    // 8.
    EXPECT_NEAR(math3d_Determinant3(&instance.frame), 8.0f, 1e-5f);
    EXPECT_EQ(instance_GetX(&instance), 7.0f);
    EXPECT_EQ(instance.frame.m[3][3], 1.0f);
    // SetScale sets the size outright where Scale multiplies it: 3 after the earlier 2 gives 27,
    // not 216.
    instance_SetScale(&instance, 3.0f);
    EXPECT_NEAR(math3d_Determinant3(&instance.frame), 27.0f, 1e-4f);
    Vector3 x;
    instance_GetAxisX(&instance, &x);
    // math3d_Normalise returns the length the vector had before, which is the scale of that axis.
    EXPECT_NEAR(math3d_Normalise(&x), 3.0f, 1e-5f);
    // A flat frame has no size to scale: it stays as it is.
    instance.frame.m[1][0] = instance.frame.m[1][1] = instance.frame.m[1][2] = 0.0f;
    // With the Y row zeroed the determinant is 0, so there is no present scale to work from; the
    // copy is what the frame must still equal.
    const Instance3D flat = instance;
    instance_SetScale(&instance, 5.0f);
    for (int i = 0; i < 4; ++i) ExpectVectorNear(Row(instance.frame, i), Row(flat.frame, i), 0.0f);
}

}  // namespace
