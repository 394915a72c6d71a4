// The battle camera on a generated landscape with real character records:
// the opening swing, the F keys and their latches, letting the soldier go,
// the tracking limits and the ground clearance, the free camera's speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine3d/camera.h"
#include "engine3d/camera_clearance.h"
#include "engine3d/core3d.h"
#include "engine3d/frame3d.h"
#include "engine3d/instance3d.h"
#include "engine3d/model.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_lod.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "terrain_lod_fixture.h"

namespace {

CameraSubject sSubject{-1, -1};
CameraSubject Subject() { return sSubject; }

Vector3 Position(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }
float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class CameraTest : public lodtest::LodGround {
protected:
    void SetUp() override {
        LodGround::SetUp();
        memset(keyState, 0, sizeof keyState);
        mouseState = MouseState{};
        gCore3dClock = {0.0f, 0.0f, 0.0f};
        gLodCameraHeight = 50.0f;
        gCamera = CameraState{};
        camera_SetSubjectQuery(&Subject);
        // Well inside the rolling land, away from the coast.
        ai3D_SetMapCentre(150000.0f, 200000.0f);
        ai3D_SetStartPosition(0.0f, 0.0f);
        soldier = Walker(15000.0f, 20000.0f);
        sSubject = {soldier, 3};
    }
    void TearDown() override {
        camera_SetSubjectQuery(nullptr);
        memset(keyState, 0, sizeof keyState);
        LodGround::TearDown();
    }
    Vector3 SoldierAt() const { return Position(*ai3D_GetCharacterFrame(soldier)); }
    void Hold(int code, bool held) { keyState[code] = held ? 0x80 : 0; }
    // One frame with the key pressed, then one with it up.
    void Press(int code) {
        Hold(code, true);
        camera_Tick();
        Hold(code, false);
        camera_Tick();
    }

    int soldier = -1;
};

TEST_F(CameraTest, OpeningSwingRunsFrom200DownTo5DegreesThenSettlesBehindTheSoldier) {
    EXPECT_EQ(camera_ResetForBattle(), 1);
    EXPECT_EQ(gCamera.camSubject, soldier);
    EXPECT_EQ(gCamera.localPlayer, 3);
    EXPECT_EQ(gCamera.camMode, CAMERA_TRACK);
    std::vector<float> angles;
    for (int i = 0; i < 40; ++i) {
        camera_Tick();
        angles.push_back(gCamera.camTrackAngle);
        if (i < 39) {
            EXPECT_NEAR(Horizontal(Position(gCamera.target.frame), SoldierAt()), 6.0f, 0.01f);
        }
    }
    EXPECT_FLOAT_EQ(angles.front(), 200.0f);
    EXPECT_FLOAT_EQ(angles[38], 10.0f);
    // The last swing frame (5 degrees) hands over to a fresh tracking
    // camera, which starts again straight behind at 0 degrees.
    EXPECT_EQ(gCamera.transition, 0);
    EXPECT_FLOAT_EQ(gCamera.camTrackAngle, 0.0f);
    EXPECT_EQ(gCamera.target.fov, kCameraStandardFov);
    // Parameter 15 at scale 3.4: 6 back, 0.4 x 3.4 x sqrt(15) up.
    const Vector3 eye = Position(gCamera.target.frame), at = SoldierAt();
    EXPECT_NEAR(eye.z - at.z, -6.0f, 0.01f);
    EXPECT_NEAR(eye.x, at.x, 0.01f);
    EXPECT_GE(eye.y, at.y + 0.4f * 3.4f * std::sqrt(15.0f) - 0.01f);
}

TEST_F(CameraTest, ResetWithoutASoldierLooksAtTheStartPositionAndForgetsTheLastBattle) {
    sSubject = {-1, -1};
    gCamera.camRemembered = 7;
    ai3D_SetStartPosition(128.0f, 64.0f);
    camera_ResetForBattle();
    float x = 0.0f, z = 0.0f;
    ai3D_AIToWorldXZ(128.0f, 64.0f, &x, &z);
    EXPECT_EQ(gCamera.camSubject, -1);
    EXPECT_EQ(gCamera.camRemembered, -1);
    EXPECT_FLOAT_EQ(gCamera.savedPoint.x, x);
    EXPECT_FLOAT_EQ(gCamera.savedPoint.z, z);
    EXPECT_FLOAT_EQ(gCamera.savedFrame.m[3][0], x);
    // On the ground there, not under it at the sea's level: the camera looks
    // down at it from above, not up at the underside of the land.
    const float ground = terrain_HeightAt(x, z);
    ASSERT_GT(ground, 1.0f);
    EXPECT_FLOAT_EQ(gCamera.savedPoint.y, ground);
    EXPECT_GT(gCamera.target.frame.m[3][1], ground);
    EXPECT_LT(gCamera.target.frame.m[2][1], 0.0f);
    // The camera looks at that point from behind it, not at the origin.
    EXPECT_NEAR(Horizontal(Position(gCamera.target.frame), gCamera.savedPoint), 6.0f, 0.01f);
}

TEST_F(CameraTest, FunctionKeysSwitchOncePerPressAndEndTheSwing) {
    camera_ResetForBattle();
    Hold(KEY_F1, true);
    camera_Tick();
    EXPECT_EQ(gCamera.camMode, CAMERA_UNIT_EYE);
    EXPECT_EQ(gCamera.transition, 0);
    // Still held: the latch keeps F1 from acting again.
    gCamera.camMode = CAMERA_FREE;
    camera_Tick();
    EXPECT_EQ(gCamera.camMode, CAMERA_FREE);
    Hold(KEY_F1, false);
    camera_Tick();
    Press(KEY_F1);
    EXPECT_EQ(gCamera.camMode, CAMERA_UNIT_EYE);
    EXPECT_NEAR(Position(gCamera.target.frame).y, SoldierAt().y + 0.8f, 1e-4f);

    Press(KEY_F2);
    EXPECT_EQ(gCamera.camMode, CAMERA_UNIT_BEHIND);
    EXPECT_NEAR(Position(gCamera.target.frame).y, SoldierAt().y + 1.6f, 1e-4f);
    EXPECT_NEAR(Horizontal(Position(gCamera.target.frame), SoldierAt()), 2.0f, 1e-3f);
    Press(KEY_F5);
    EXPECT_EQ(gCamera.camMode, CAMERA_FREE);
    Press(KEY_F3);
    EXPECT_EQ(gCamera.camMode, CAMERA_TRACK);
}

TEST_F(CameraTest, F4LetsTheSoldierGoAndBringsHimBack) {
    camera_ResetForBattle();
    Press(KEY_F4);  // in tracking
    EXPECT_EQ(gCamera.camSubject, -1);
    EXPECT_EQ(gCamera.camRemembered, soldier);
    EXPECT_EQ(gCamera.camMode, CAMERA_TRACK);
    EXPECT_FLOAT_EQ(gCamera.savedPoint.x, SoldierAt().x);
    // Without a subject the camera goes on looking at the saved point.
    EXPECT_NEAR(Horizontal(Position(gCamera.target.frame), gCamera.savedPoint), 6.0f, 0.01f);

    // F3 follows the remembered soldier again unless the interface has
    // marked him to be let go.
    ai3D_Character(soldier)->interfaceFlags = 0x10;
    Press(KEY_F3);
    EXPECT_EQ(gCamera.camSubject, -1);
    ai3D_Character(soldier)->interfaceFlags = 0;
    Press(KEY_F3);
    EXPECT_EQ(gCamera.camSubject, soldier);

    // From another mode: tracking first, then let go.
    Press(KEY_F1);
    Press(KEY_F4);
    EXPECT_EQ(gCamera.camMode, CAMERA_TRACK);
    EXPECT_EQ(gCamera.camSubject, -1);
    EXPECT_EQ(gCamera.camRemembered, soldier);
    // Without a subject F4 tracks the remembered one for its call only.
    Press(KEY_F4);
    EXPECT_EQ(gCamera.camSubject, -1);
}

TEST_F(CameraTest, ViewsOfASoldierNeverReadAMissingOne) {
    sSubject = {-1, -1};
    camera_ResetForBattle();
    for (int key : {KEY_F1, KEY_F2, KEY_F3}) {
        Press(KEY_F5);
        Press(key);
        EXPECT_EQ(gCamera.camMode, CAMERA_FREE) << key;
    }
    // An index past the characters and vehicles on the field is no subject.
    gCamera.camRemembered = 399;
    Press(KEY_F1);
    EXPECT_EQ(gCamera.camMode, CAMERA_FREE);
}

TEST_F(CameraTest, TrackingDistanceAndUnitEyeFieldOfViewKeepTheirLimits) {
    camera_ResetForBattle();
    struct Case {
        float zoom;
        float parameter;
    } cases[] = {{1000.0f, 66.0f}, {-1000.0f, 1.0f}};
    for (const Case& c : cases) {
        gCamera.camZoomInput = c.zoom;
        camera_UpdateTrack();
        EXPECT_FLOAT_EQ(gCamera.trackParameter, c.parameter);
        EXPECT_NEAR(Horizontal(Position(gCamera.target.frame), SoldierAt()), 0.4f * c.parameter, 0.01f);
        EXPECT_FLOAT_EQ(gCamera.trackDistance, 3.4f * std::sqrt(c.parameter));
    }
    camera_SetModeUnitEye();
    for (float zoom : {-1000.0f, 1000.0f}) {
        gCamera.camZoomInput = zoom;
        for (int i = 0; i < 3; ++i) camera_UpdateUnitEye();
        EXPECT_EQ(gCamera.target.fov, zoom < 0 ? kCameraNarrowestFov : kCameraStandardFov);
    }
}

TEST_F(CameraTest, TrackingCameraStaysAboveTheGroundWhereverItIsMoved) {
    // A soldier in the lowest spot round about, so that pans reach higher ground.
    float lowX = 15000.0f, lowZ = 20000.0f;
    for (float x = 15000.0f; x < 16000.0f; x += 25.0f)
        for (float z = 20000.0f; z < 21000.0f; z += 25.0f)
            if (terrain_HeightAt(x, z) < terrain_HeightAt(lowX, lowZ)) lowX = x, lowZ = z;
    soldier = Walker(lowX, lowZ);
    sSubject = {soldier, 3};
    camera_ResetForBattle();
    gCamera.transition = 0;
    const float unlifted = SoldierAt().y + 0.4f * 3.4f * std::sqrt(15.0f);
    int lifted = 0;
    for (int a = 0; a < 360; a += 45) {
        for (float offset = 0.0f; offset < 2000.0f; offset += 125.0f) {
            gCamera.camTrackAngle = static_cast<float>(a);
            gCamera.trackOffsetX = offset;
            gCamera.trackOffsetZ = -offset * 0.5f;
            camera_UpdateTrack();
            const Vector3 eye = Position(gCamera.target.frame);
            const float ground = terrain_HeightAt(eye.x, eye.z);
            EXPECT_GE(eye.y, ground + 0.8f - 1e-3f) << a << " " << offset;
            if (ground + 0.8f > unlifted) {
                ++lifted;
                EXPECT_NEAR(eye.y, ground + 0.8f, 1e-3f);
            }
        }
    }
    // The pans reach ground higher than the camera would be.
    EXPECT_GT(lifted, 0);
}

TEST_F(CameraTest, FreeCameraLowOverTheGroundMovesAtTheLeastSpeed) {
    camera_ResetForBattle();
    Press(KEY_F5);
    gLodCameraHeight = 3.0f;
    const Vector3 before = Position(gCamera.target.frame);
    Hold(KEY_Q, true);
    camera_Tick();
    Hold(KEY_Q, false);
    EXPECT_FLOAT_EQ(gCamera.speed, 0.2f);
    const Vector3 after = Position(gCamera.target.frame);
    const float moved = std::sqrt((after.x - before.x) * (after.x - before.x) +
                                  (after.y - before.y) * (after.y - before.y) +
                                  (after.z - before.z) * (after.z - before.z));
    EXPECT_NEAR(moved, 0.2f, 1e-4f);
    // High up it moves faster.
    gLodCameraHeight = 100.0f;
    camera_Tick();
    EXPECT_FLOAT_EQ(gCamera.speed, 4.0f);
}

TEST_F(CameraTest, TrackingFromTheViewKeepsTheDistanceAndTheDirection) {
    camera_ResetForBattle();
    gCamera.transition = 0;
    const Vector3 at = SoldierAt();
    // A camera 10 east of the soldier, looking west at him.
    Matrix4 frame = gMath3dIdentity;
    const Vector3 eye{at.x + 10.0f, at.y + 20.0f, at.z};
    math3d_FrameSetPosition(&frame, &eye);
    gCamera.target.frame = frame;
    camera_SetModeTrackFromView();
    EXPECT_FLOAT_EQ(gCamera.trackParameter, 25.0f);
    EXPECT_NEAR(gCamera.camTrackAngle, -90.0f, 0.01f);
    const Vector3 now = Position(gCamera.target.frame);
    EXPECT_NEAR(Horizontal(now, at), 10.0f, 0.05f);
    EXPECT_NEAR(now.x - at.x, 10.0f, 0.05f);
}

}  // namespace

namespace {

// A building as the camera sees it: one object (the level's last), one
// part, bounds 4 wide and 12 high about its foot.
struct TreeModel {
    ModelObject object{INT32_MIN, nullptr, 0, 0, 0, 0};
    ModelPart part{};
};

}  // namespace

// The tracking camera never rests inside a building: it comes in along its
// line to the soldier to the first clear point, looking the same way; a
// building the soldier himself stands in does not move it.
TEST_F(CameraTest, TrackingCameraComesOutOfATreeTowardTheSoldier) {
    camera_ResetForBattle();
    for (int i = 0; i < 41; ++i) camera_Tick();
    const Vector3 eye = Position(gCamera.target.frame), at = SoldierAt();
    const Vector3 view{gCamera.target.frame.m[2][0], gCamera.target.frame.m[2][1], gCamera.target.frame.m[2][2]};

    PartBounds bounds{};
    bounds.minX = bounds.minZ = -2.0f;
    bounds.maxX = bounds.maxZ = 2.0f;
    bounds.minY = 0.0f;
    bounds.maxY = 12.0f;
    TreeModel shape;
    shape.object.partCount = 1;
    shape.part.bounds = &bounds;
    Model model{};
    model.levels[0] = &shape.object;
    Instance3D tree{};
    tree.model = &model;
    tree.active = 1;
    tree.frame = gMath3dIdentity;
    const auto plant = [&](const Vector3& p) {
        tree.frame.m[3][0] = p.x, tree.frame.m[3][1] = p.y - 5.0f, tree.frame.m[3][2] = p.z;
    };
    plant(eye);
    ASSERT_TRUE(camera_InsideObject(tree, eye));
    // The rings round the camera, as the renderer leaves them each frame.
    Scroll(eye.x, eye.z);
    int32_t first = 0, count = 0;
    terrain_LodLevelCount(&eye, 0.0f, &first, &count);
    ASSERT_EQ(gLodLevelCount, 6);

    // Listed in the level-4 quad under the camera.
    const float s = terrain_LodSpacing(4);
    const int a = int(std::floor(eye.x / s)) - 2 * gLodOriginX[4];
    const int b = int(std::floor(eye.z / s)) - 2 * gLodOriginZ[4];
    ASSERT_TRUE(a >= 0 && a < kLodSeam && b >= 0 && b < kLodSeam);
    LodCell& cell = AtWindow(4, a, b);
    CellObjectNode node{&tree, 0.0f, 0.0f, cell.objects};
    cell.objects = &node;
    camera_Tick();
    const Vector3 moved = Position(gCamera.target.frame);
    EXPECT_FALSE(camera_InsideObject(tree, moved));
    EXPECT_LT(Horizontal(moved, at), Horizontal(eye, at) - 1.0f);
    EXPECT_FLOAT_EQ(gCamera.target.frame.m[2][0], view.x);
    EXPECT_FLOAT_EQ(gCamera.target.frame.m[2][2], view.z);

    // Round the soldier himself: no obstacle to seeing him.
    plant(at);
    tree.frame.m[3][0] = eye.x, tree.frame.m[3][2] = eye.z;
    bounds.minX = bounds.minZ = -Horizontal(eye, at) - 1.0f;
    bounds.maxX = bounds.maxZ = Horizontal(eye, at) + 1.0f;
    camera_Tick();
    EXPECT_NEAR(Horizontal(Position(gCamera.target.frame), eye), 0.0f, 1e-3f);
    cell.objects = node.next;
}

// Which trees stand in the way of the view from an eye at (0, 5, 0) to a
// head at (10, 1.5, 0): a column across the sight line, round the eye or
// rising round the head, never one beside the line, under it, over it or
// further beyond the head.
TEST(CameraCutaway, AColumnIsInTheWayWhenItCrossesTheSightLineOrStandsAtEitherEnd) {
    const Vector3 eye{0.0f, 5.0f, 0.0f}, head{10.0f, 1.5f, 0.0f};
    struct Case {
        const char* what;
        CameraColumn column;  // x, z, radius, low, high
        bool inTheWay;
    } const kCases[] = {
        {"a trunk and crown across the middle", {5.0f, 0.0f, 1.0f, 0.0f, 10.0f}, true},
        {"a crown over the head the line rises into", {9.0f, 0.0f, 3.0f, 2.4f, 8.4f}, true},
        {"a crown the camera is in", {0.5f, 0.5f, 3.0f, 2.0f, 9.0f}, true},
        {"a trunk just behind the camera", {-1.2f, 0.0f, 0.4f, 0.0f, 8.0f}, true},
        {"a tree beside the line", {5.0f, 3.0f, 1.0f, 0.0f, 10.0f}, false},
        {"a bush under the line", {5.0f, 0.0f, 1.0f, 0.0f, 1.6f}, false},
        {"a crown over the line", {4.0f, 0.0f, 1.0f, 4.5f, 9.0f}, false},
        {"a crown just beyond the head", {14.5f, 0.0f, 2.6f, 1.0f, 10.0f}, true},
        {"a tree further beyond the head", {16.0f, 0.0f, 1.0f, 0.0f, 10.0f}, false},
        {"a bush at the soldier's feet", {10.5f, 0.5f, 1.0f, 0.0f, 1.2f}, false},
    };
    for (const Case& c : kCases) EXPECT_EQ(camera_ColumnInTheWay(c.column, eye, head), c.inTheWay) << c.what;
}

// Trees never move the following camera: the ones between it and the
// soldier, and only those, are left out of the picture it shows, and only
// while it follows him.
TEST_F(CameraTest, TreesInTheWayAreLeftOutOfTheViewNotMovedInto) {
    camera_ResetForBattle();
    for (int i = 0; i < 41; ++i) camera_Tick();
    gCamera.display = gCamera.target;
    const Vector3 eye = Position(gCamera.target.frame), at = SoldierAt();
    Scroll(eye.x, eye.z);
    int32_t first = 0, count = 0;
    terrain_LodLevelCount(&eye, 0.0f, &first, &count);
    camera_UpdateCutaway(&gCamera.display);
    const int before = camera_CutawayCount();

    // An ash as the scatter places one: a trunk and a crown 6 wide from 2.4
    // to 8.4 up.
    PartBounds trunk{}, crown{};
    trunk.minX = trunk.minZ = -0.35f, trunk.maxX = trunk.maxZ = 0.35f, trunk.maxY = 3.0f;
    crown.minX = crown.minZ = -3.0f, crown.maxX = crown.maxZ = 3.0f, crown.minY = 2.4f, crown.maxY = 8.4f;
    struct {
        ModelObject object{INT32_MIN, nullptr, 0, 0, 2, 0};
        ModelPart parts[2]{};
    } shape;
    shape.parts[0].bounds = &trunk;
    shape.parts[1].bounds = &crown;
    Model model{};
    model.levels[0] = &shape.object;
    Instance3D* tree = model_TakeSceneryInstance();
    tree->model = &model;
    tree->active = 1;
    tree->frame = gMath3dIdentity;
    const float s = terrain_LodSpacing(4);
    LodCell* listed = nullptr;
    CellObjectNode node{tree, 0.0f, 0.0f, nullptr};
    const auto plant = [&](float x, float z) {
        if (listed) listed->objects = node.next;
        tree->frame.m[3][0] = x, tree->frame.m[3][1] = terrain_HeightAt(x, z), tree->frame.m[3][2] = z;
        const int a = int(std::floor(x / s)) - 2 * gLodOriginX[4];
        const int b = int(std::floor(z / s)) - 2 * gLodOriginZ[4];
        ASSERT_TRUE(a >= 0 && a < kLodSeam && b >= 0 && b < kLodSeam);
        listed = &AtWindow(4, a, b);
        node.next = listed->objects;
        listed->objects = &node;
    };
    const float midX = (eye.x + at.x) * 0.5f, midZ = (eye.z + at.z) * 0.5f;
    // Across the right angle to the sight line.
    const float dx = at.x - eye.x, dz = at.z - eye.z, length = std::hypot(dx, dz);
    const float sideX = -dz / length, sideZ = dx / length;

    plant(midX, midZ);
    camera_Tick();
    EXPECT_NEAR(Horizontal(Position(gCamera.target.frame), eye), 0.0f, 1e-3f) << "the camera stays put";
    camera_UpdateCutaway(&gCamera.display);
    EXPECT_TRUE(camera_CutAway(tree));
    EXPECT_EQ(camera_CutawayCount(), before + 1);

    plant(midX + 12.0f * sideX, midZ + 12.0f * sideZ);
    camera_UpdateCutaway(&gCamera.display);
    EXPECT_FALSE(camera_CutAway(tree)) << "a tree off to the side stays";

    plant(midX, midZ);
    Camera other = gCamera.display;
    camera_UpdateCutaway(&other);
    EXPECT_FALSE(camera_CutAway(tree)) << "a view from elsewhere draws every tree";
    gCamera.camMode = CAMERA_FREE;
    camera_UpdateCutaway(&gCamera.display);
    EXPECT_FALSE(camera_CutAway(tree)) << "the free camera draws every tree";
    EXPECT_EQ(camera_CutawayCount(), 0);
    listed->objects = node.next;
    model_ReturnSceneryInstance(tree);
}

// The free camera: the arrows (and the screen's edges) slide it over the
// ground, and a long drag up or down stops at a sane pitch.
TEST_F(CameraTest, FreeCameraAnswersTheArrowsAndKeepsASanePitch) {
    camera_ResetForBattle();
    gCamera.transition = 0;  // no opening swing to hand back to the tracking camera
    camera_SetModeFree();
    const Vector3 before = Position(gCamera.target.frame);
    const Vector3 side{gCamera.target.frame.m[0][0], 0.0f, gCamera.target.frame.m[0][2]};
    gCamera.camYawInput = 1.0f;
    camera_Tick();
    gCamera.camYawInput = 0.0f;
    const Vector3 after = Position(gCamera.target.frame);
    EXPECT_NEAR(after.x - before.x, side.x * gCamera.speed, 1e-3f);
    EXPECT_NEAR(after.z - before.z, side.z * gCamera.speed, 1e-3f);
    EXPECT_GT(gCamera.speed, 0.0f);
    for (int dy : {-40, 40}) {
        mouseState.dy = dy;
        for (int i = 0; i < 200; ++i) camera_Tick();
        EXPECT_LE(std::fabs(gCamera.target.frame.m[2][1]), 0.9f + 1e-4f) << dy;
        EXPECT_GT(std::fabs(gCamera.target.frame.m[2][1]), 0.8f) << "the drag turned it as far as allowed";
    }
    mouseState.dy = 0;
}

TEST_F(CameraTest, ThroughHisOwnEyesTheSoldiersBodyIsLeftOutOfTheView) {
    camera_ResetForBattle();
    gCamera.transition = 0;
    const Instance3D* body = ai3D_GetCharacterInstance(soldier);
    const struct {
        int key;
        int32_t mode;
        bool bodyLeftOut;
    } cases[] = {{KEY_F1, CAMERA_UNIT_EYE, true}, {KEY_F2, CAMERA_UNIT_BEHIND, false}, {KEY_F3, CAMERA_TRACK, false}};
    for (const auto& c : cases) {
        Press(c.key);
        ASSERT_EQ(gCamera.camMode, c.mode);
        gCamera.display = gCamera.target;
        camera_UpdateCutaway(&gCamera.display);
        EXPECT_EQ(camera_CutAway(body), c.bodyLeftOut) << c.mode;
        // Only the shown camera's picture leaves anything out.
        Camera other = gCamera.display;
        camera_UpdateCutaway(&other);
        EXPECT_FALSE(camera_CutAway(body)) << c.mode;
    }
}

TEST_F(CameraTest, TheFreeCameraStaysOverTheBattlefield) {
    camera_ResetForBattle();
    gCamera.transition = 0;
    camera_SetModeFree();
    float minX, minZ, maxX, maxZ;
    ai3D_GetMapRect(&minX, &minZ, &maxX, &maxZ);
    // Up with W, on along the view with Q (level, toward +x), down with S.
    Vector3 level{1.0f, 0.0f, 0.0f};
    math3d_FrameSetDirection(&gCamera.target.frame, &level, 0);
    const struct {
        int key;
        int frames;
    } flights[] = {{KEY_W, 400}, {KEY_Q, 800}, {KEY_S, 400}};
    for (const auto& f : flights) {
        Hold(f.key, true);
        for (int i = 0; i < f.frames; ++i) {
            camera_Tick();
            const Vector3 eye = Position(gCamera.target.frame);
            const float ground = terrain_HeightAt(eye.x, eye.z);
            ASSERT_GE(eye.y, ground + 0.8f - 1e-3f) << f.key << " " << i;
            ASSERT_LE(eye.y, ground + 40.0f + 1e-3f) << f.key << " " << i;
            ASSERT_GE(eye.x, minX);
            ASSERT_LE(eye.x, maxX);
            ASSERT_GE(eye.z, minZ);
            ASSERT_LE(eye.z, maxZ);
        }
        Hold(f.key, false);
    }
    // The flights reached the limits: the edge of the field, and the ground.
    const Vector3 eye = Position(gCamera.target.frame);
    EXPECT_FLOAT_EQ(eye.x, maxX);
    EXPECT_NEAR(eye.y, terrain_HeightAt(eye.x, eye.z) + 0.8f, 1e-3f);
}

// The opening view looks past the soldier toward the village or stronghold
// the battle is set round, from farther out and lower over him (parameter
// 40: 16 back); without one it keeps the base direction (0, 0, 1), from
// the tracking camera's own distance.
TEST_F(CameraTest, TheOpeningViewLooksPastTheSoldierAtTheSite) {
    const Vector3 at = SoldierAt();
    const struct {
        bool site;
        float dx, dz;      // the site from the soldier
        float backX, backZ;  // where the camera settles from him
    } cases[] = {
        {true, 80.0f, 0.0f, -16.0f, 0.0f},
        {true, 0.0f, -50.0f, 0.0f, 16.0f},
        {true, 0.5f, 0.0f, 0.0f, -16.0f},  // standing on it: the map's north
    };
    for (const auto& c : cases) {
        sSubject = {soldier, 3, c.site, at.x + c.dx, at.z + c.dz};
        camera_ResetForBattle();
        for (int i = 0; i < 40; ++i) camera_Tick();
        const Vector3 eye = Position(gCamera.target.frame);
        EXPECT_NEAR(eye.x - at.x, c.backX, 0.01f) << c.dx << " " << c.dz;
        EXPECT_NEAR(eye.z - at.z, c.backZ, 0.01f) << c.dx << " " << c.dz;
        // Low enough over him to see past him: under 30 degrees down.
        EXPECT_LT(eye.y - at.y, 0.58f * 16.0f);
        EXPECT_NEAR(gCamera.trackParameter, 40.0f, 1e-4f);
    }
    // Without a site, whatever the map: 6 back along -z, wherever the map's
    // middle lies (here 400 east of him).
    ai3D_SetMapCentre(154000.0f, 200000.0f);
    sSubject = {soldier, 3};
    camera_ResetForBattle();
    for (int i = 0; i < 40; ++i) camera_Tick();
    EXPECT_NEAR(Position(gCamera.target.frame).x - at.x, 0.0f, 0.01f);
    EXPECT_NEAR(Position(gCamera.target.frame).z - at.z, -6.0f, 0.01f);
    EXPECT_FLOAT_EQ(gCamera.trackParameter, 15.0f);
}

TEST(CameraCutaway, AColumnAcrossTheLineToTheSiteHidesIt) {
    const Vector3 head{0.0f, 1.5f, 0.0f}, site{100.0f, 4.0f, 0.0f};
    const struct {
        CameraColumn column;
        bool across;
    } cases[] = {
        {{50.0f, 0.0f, 2.0f, 0.0f, 12.0f}, true},    // a tree halfway, on the line
        {{50.0f, 2.1f, 2.0f, 0.0f, 12.0f}, true},    // its crown reaches the line
        {{50.0f, 5.0f, 2.0f, 0.0f, 12.0f}, false},   // beside it
        {{50.0f, 0.0f, 2.0f, 0.0f, 1.0f}, false},    // a bush under it
        {{-20.0f, 0.0f, 2.0f, 0.0f, 12.0f}, false},  // behind the soldier
        {{130.0f, 0.0f, 2.0f, 0.0f, 12.0f}, false},  // beyond the site
    };
    for (const auto& c : cases)
        EXPECT_EQ(camera_ColumnAcrossLine(c.column, head, site), c.across) << c.column.x << " " << c.column.z;
}
