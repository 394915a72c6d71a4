// The displayed camera's glide after the target camera.
#include <gtest/gtest.h>

#include "battle/battle_camera.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/frame3d.h"

namespace {

Vector3 Position(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

class BattleCameraTest : public testing::Test {
protected:
    void SetUp() override {
        math3d_BuildSinTable();
        ai3D_ClearBridge();
        gCamera = CameraState{};
        gCamera.target.frame = gMath3dIdentity;
        gCamera.savedPoint = {0.0f, 0.0f, 0.0f};
        camera_StartDisplayed();
        // The target moves away and turns a quarter.
        const Vector3 far{10.0f, 4.0f, -20.0f};
        math3d_FrameSetPosition(&gCamera.target.frame, &far);
        math3d_FrameRotateWorldY(&gCamera.target.frame, 1024);
    }
};

TEST_F(BattleCameraTest, ThePositionGlidesAndOnlyTrackingTurnsToTheLookAtPoint) {
    gCamera.camMode = CAMERA_FREE;
    camera_Glide(0.25f);
    Vector3 p = Position(gCamera.display.frame);
    EXPECT_FLOAT_EQ(p.x, 2.5f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_FLOAT_EQ(p.z, -5.0f);
    // Other modes take the target's axes at once.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(gCamera.display.frame.m[r][c], gCamera.target.frame.m[r][c]);

    // Tracking: the displayed camera looks at the point it glides toward
    // (the free look point moved by the ground offsets).
    gCamera.camMode = CAMERA_TRACK;
    gCamera.trackOffsetX = 8.0f;
    camera_Glide(1.0f);
    p = Position(gCamera.display.frame);
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    Vector3 z;
    math3d_FrameGetAxisZ(&gCamera.display.frame, &z);
    Vector3 to{8.0f - p.x, 0.0f - p.y, 0.0f - p.z};
    math3d_Normalise(&to);
    EXPECT_NEAR(math3d_Dot(&z, &to), 1.0f, 1e-4f);
    EXPECT_EQ(camera_FollowedCharacter(), -1);
}

TEST_F(BattleCameraTest, WhileTheInterfaceHoldsTheCameraTheLookAtStays) {
    gCamera.camMode = CAMERA_TRACK;
    gCamera.camLock = 1;
    gCamera.trackOffsetX = 8.0f;  // would move the look-at target
    camera_Glide(1.0f);
    Vector3 z;
    math3d_FrameGetAxisZ(&gCamera.display.frame, &z);
    const Vector3 p = Position(gCamera.display.frame);
    Vector3 to{0.0f - p.x, 0.0f - p.y, 0.0f - p.z};
    math3d_Normalise(&to);
    EXPECT_NEAR(math3d_Dot(&z, &to), 1.0f, 1e-4f);
}

}  // namespace
