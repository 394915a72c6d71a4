// camera.cpp -- the battle camera's modes, the F-key switches and the
// opening swing round the followed soldier.
#include "engine3d/camera.h"
#include "engine3d/camera_clearance.h"

#include <algorithm>
#include <cmath>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/core3d.h"
#include "engine3d/frame3d.h"
#include "engine3d/instance3d.h"
#include "engine3d/model.h"
#include "engine3d/terrain.h"
#include "engine3d/terrain_lod.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"

CameraState gCamera;

namespace {

CameraSubjectQuery sSubjectQuery = nullptr;

constexpr float kEyeRaise = 0.8f;
constexpr float kBehindRaise = 1.6f;
constexpr float kBehindBack = 2.0f;
constexpr float kTrackMinParameter = 1.0f;
constexpr float kTrackMaxParameter = 66.0f;
constexpr float kGroundClearance = 0.8f;
constexpr uint16_t kOpeningSwingFrames = 40;
// A battle set round a village or stronghold opens with the tracking
// camera this far out (16 back, 8.6 up, rather than 6 and 5.3): low enough
// over the soldier to see the site past him, not only the ground at his
// feet.
constexpr float kSiteOpeningParameter = 40.0f;

// Nearer than this to where the battle is set, the soldier faces the
// map's north as the camera's base direction.
constexpr float kFacingLeast = 1.0f;

// Degrees to 1/4096 turn, truncated and kept to the table's twelve bits.
int32_t Angle(float degrees) { return num_TruncToInt(degrees * 4096.0f / 360.0f) & kMath3dAngleMask; }
// The unit-eye view turns six degrees for every unit of input.
int32_t EyeAngle(float input) { return Angle(input * 6.0f); }

// The free camera's view axis rises or falls no steeper than this (its
// upward part; about 65 degrees).
constexpr float kFreeMostPitch = 0.9f;
// Highest the free camera flies over the ground.  Above it the rings of
// ground round the camera lie in the fog and the view is a grey void; the
// tracking camera, at its farthest and with the widest distance scale the
// interface allows, stands about 33 up.
constexpr float kFreeHighest = 40.0f;

// The free camera stays over the battlefield: its ground place inside the
// battle's map (the AI's ground, where the fight is), and between the
// tracking camera's ground clearance and its highest over the ground there.
void KeepFreeOverField(Matrix4* frame) {
    float minX, minZ, maxX, maxZ;
    ai3D_GetMapRect(&minX, &minZ, &maxX, &maxZ);
    float x = math3d_FrameGetX(frame), z = math3d_FrameGetZ(frame);
    if (minX < maxX) x = std::clamp(x, minX, maxX);
    if (minZ < maxZ) z = std::clamp(z, minZ, maxZ);
    const float ground = terrain_HeightAt(x, z);
    const Vector3 p{x, std::clamp(math3d_FrameGetY(frame), ground + kGroundClearance, ground + kFreeHighest), z};
    math3d_FrameSetPosition(frame, &p);
}

// Only an index of a character or vehicle on the field names a frame; any
// other (-1 above all) would read a record that is not there.
bool SubjectValid(int32_t n) { return n >= 0 && n < ai3D_ActorCount(); }

void OpeningDistance() {
    if (!gCamera.hasSite || !SubjectValid(gCamera.camSubject)) return;
    gCamera.trackParameter = kSiteOpeningParameter;
    camera_UpdateTrack();
}
const Matrix4& SubjectFrame(int32_t n) { return ai3D_GetCharacterInstance(n)->frame; }
Vector3 SubjectPosition(int32_t n) {
    Vector3 p;
    math3d_FrameGetPosition(&SubjectFrame(n), &p);
    return p;
}
Vector3 Axis(const Matrix4& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

// When there is no subject the remembered one stands in; false when neither
// is on the field, and then the mode stays as it is.
bool TakeSubject() {
    if (gCamera.camSubject < 0 && SubjectValid(gCamera.camRemembered)) gCamera.camSubject = gCamera.camRemembered;
    return SubjectValid(gCamera.camSubject);
}

void Orient(Matrix4* frame, Vector3 direction) { math3d_FrameSetDirection(frame, &direction, 0); }

// The subject's place and frame become what the tracking camera looks at
// once it lets him go.
void LetSubjectGo() {
    gCamera.savedPoint = SubjectPosition(gCamera.camSubject);
    gCamera.savedFrame = SubjectFrame(gCamera.camSubject);
    gCamera.camRemembered = gCamera.camSubject;
    gCamera.camSubject = -1;
}

void PressF4() {
    if (SubjectValid(gCamera.camSubject)) {
        if (gCamera.camMode == CAMERA_TRACK) {
            LetSubjectGo();
            camera_SetModeTrack();
        } else {
            camera_SetModeTrack();
            LetSubjectGo();
        }
        return;
    }
    gCamera.camSubject = gCamera.camRemembered;
    if (!SubjectValid(gCamera.camSubject)) gCamera.camSubject = -1;
    camera_SetModeTrack();
    gCamera.camSubject = -1;
}

void PressF3() {
    if (gCamera.camSubject < 0) {
        if (!SubjectValid(gCamera.camRemembered)) return;
        if (!(ai3D_Character(gCamera.camRemembered)->interfaceFlags & 0x10))
            gCamera.camSubject = gCamera.camRemembered;
    } else if (!SubjectValid(gCamera.camSubject)) {
        return;
    }
    camera_SetModeTrack();
}

void FunctionKeys() {
    for (int i = 0; i < 5; ++i) {
        const uint8_t bit = static_cast<uint8_t>(1u << i);
        if (!key_Held(keyState, KEY_F1 + i)) {
            gCamera.keyLatches = static_cast<uint8_t>(gCamera.keyLatches & ~bit);
            continue;
        }
        if (gCamera.keyLatches & bit) continue;
        gCamera.keyLatches = static_cast<uint8_t>(gCamera.keyLatches | bit);
        gCamera.transition = 0;
        switch (i) {
        case 0: camera_SetModeUnitEye(); break;
        case 1: camera_SetModeUnitBehind(); break;
        case 2: PressF3(); break;
        case 3: PressF4(); break;
        default: gCamera.camMode = CAMERA_FREE; break;
        }
    }
}

}  // namespace

void camera_SetSubjectQuery(CameraSubjectQuery query) { sSubjectQuery = query; }

float camera_TrackDistance(float parameter) { return gCamera.camDistanceScale * std::sqrt(parameter); }

void camera_TrackReset() {
    gCamera.trackParameter = 15.0f;
    gCamera.camTrackAngle = 0.0f;
    gCamera.camZoomInput = 0.0f;
    gCamera.trackOffsetX = gCamera.trackOffsetZ = 0.0f;
    gCamera.camYawInput = gCamera.camPitchInput = 0.0f;
    gCamera.camDistanceScale = 3.4f;
}

void camera_SetModeFree() { gCamera.camMode = CAMERA_FREE; }

void camera_SetModeUnitEye() {
    if (!TakeSubject()) return;
    gCamera.target.frame = SubjectFrame(gCamera.camSubject);
    math3d_FrameAddY(&gCamera.target.frame, kEyeRaise);
    gCamera.camMode = CAMERA_UNIT_EYE;
    gCamera.target.fov = kCameraStandardFov;
}

void camera_SetModeUnitBehind() {
    if (!TakeSubject()) return;
    gCamera.target.frame = SubjectFrame(gCamera.camSubject);
    math3d_FrameAddY(&gCamera.target.frame, kBehindRaise);
    math3d_FrameMoveAlongZ(&gCamera.target.frame, -kBehindBack);
    gCamera.camMode = CAMERA_UNIT_BEHIND;
    gCamera.target.fov = kCameraStandardFov;
}

void camera_SetModeTrack() {
    gCamera.camMode = CAMERA_TRACK;
    if (SubjectValid(gCamera.camSubject)) camera_TrackReset();
    camera_UpdateTrack();
    gCamera.target.fov = kCameraStandardFov;
}

void camera_SetModeTrackFromView() {
    gCamera.camMode = CAMERA_TRACK;
    camera_TrackReset();
    const bool subject = SubjectValid(gCamera.camSubject);
    const Vector3 look = subject ? SubjectPosition(gCamera.camSubject) : gCamera.savedPoint;
    math3d_FrameLookAt(&gCamera.target.frame, &look, 0);
    Vector3 eye;
    math3d_FrameGetPosition(&gCamera.target.frame, &eye);
    const float dx = look.x - eye.x, dz = look.z - eye.z;
    // The tracking pull-back, 0.4 x the parameter, then equals the distance.
    gCamera.trackParameter = 2.5f * std::sqrt(dx * dx + dz * dz);
    const Vector3 d = Axis(gCamera.target.frame, 2);
    // Looking due west the angle is -90, not 90: that would put the camera
    // on the far side of the soldier.
    float angle = d.z == 0.0f ? (d.x < 0.0f ? -90.0f : 90.0f) : std::atan(d.x / d.z) * 180.0f / 3.14159265f;
    if (d.z < 0.0f) angle += 180.0f;
    gCamera.camTrackAngle = angle;
    camera_UpdateTrack();
}

void camera_UpdateFree() {
    Matrix4* frame = &gCamera.target.frame;
    gCamera.target.fov = kCameraStandardFov;
    math3d_FrameRotateWorldY(frame, mouseState.dx & kMath3dAngleMask);
    // Never further up or down than a sane pitch: a long drag used to leave
    // the view on the sky or straight down at the ground, with no way back
    // but the opposite drag.
    const Matrix4 before = *frame;
    math3d_FrameRotateLocalX(frame, (-mouseState.dy) & kMath3dAngleMask);
    if (std::fabs(frame->m[2][1]) > kFreeMostPitch && std::fabs(frame->m[2][1]) > std::fabs(before.m[2][1]))
        *frame = before;
    const float step = gCamera.speed;
    // The arrows and the screen's edges slide the camera over the ground:
    // sideways, and forward the way it faces.
    if (gCamera.camYawInput != 0.0f) math3d_FrameMoveAlongX(frame, gCamera.camYawInput * step);
    if (gCamera.camPitchInput != 0.0f) {
        const float fx = frame->m[2][0], fz = frame->m[2][2];
        const float flat = std::sqrt(fx * fx + fz * fz);
        if (flat > 0.0f) {
            math3d_FrameAddX(frame, gCamera.camPitchInput * step * fx / flat);
            math3d_FrameAddZ(frame, gCamera.camPitchInput * step * fz / flat);
        }
    }
    if (mouseState.rightHeld || host_CharacterKeyHeld('q')) math3d_FrameMoveAlongZ(frame, step);
    if (mouseState.leftHeld || host_CharacterKeyHeld('a')) math3d_FrameMoveAlongZ(frame, -step);
    if (host_CharacterKeyHeld('w')) math3d_FrameMoveAlongY(frame, step);
    if (host_CharacterKeyHeld('s')) math3d_FrameMoveAlongY(frame, -step);
    if (host_CharacterKeyHeld('r')) math3d_FrameMoveAlongX(frame, step);
    if (host_CharacterKeyHeld('e')) math3d_FrameMoveAlongX(frame, -step);
    KeepFreeOverField(frame);
}

void camera_UpdateUnitEye() {
    if (!SubjectValid(gCamera.camSubject)) return;
    Matrix4* frame = &gCamera.target.frame;
    const Matrix4& subject = SubjectFrame(gCamera.camSubject);
    Vector3 position;
    math3d_FrameGetPosition(&subject, &position);
    position.y += kEyeRaise;
    math3d_FrameSetPosition(frame, &position);

    const Vector3 subjectZ = Axis(subject, 2), targetZ = Axis(*frame, 2);
    const float d = math3d_Dot(&subjectZ, &targetZ);
    Vector3 c;
    math3d_Cross(&subjectZ, &targetZ, &c);
    const float yaw = gCamera.camYawInput;
    // Turning further away from where the soldier faces slows as the view
    // leaves his; turning back is never held back.
    const bool sameSign = (yaw < 0.0f && c.y < 0.0f) || (yaw > 0.0f && c.y > 0.0f);
    math3d_FrameRotateWorldY(frame, EyeAngle(sameSign ? yaw : yaw * d));

    const float pitch = gCamera.camPitchInput;
    if (pitch != 0.0f) {
        math3d_FrameRotateLocalX(frame, EyeAngle(-pitch));
        const Vector3 subjectY = Axis(subject, 1), targetY = Axis(*frame, 1);
        if (math3d_Dot(&subjectY, &targetY) < 0.7f) math3d_FrameRotateLocalX(frame, EyeAngle(pitch));
    }
    const int32_t fov = num_TruncToInt(gCamera.camZoomInput * 2.0f + static_cast<float>(gCamera.target.fov));
    gCamera.target.fov = static_cast<uint16_t>(std::clamp<int32_t>(fov, kCameraNarrowestFov, kCameraStandardFov));
}

void camera_UpdateUnitBehind() {
    if (!SubjectValid(gCamera.camSubject)) return;
    camera_UpdateUnitEye();
    Matrix4* frame = &gCamera.target.frame;
    const Vector3 look = Axis(*frame, 2);
    Orient(frame, Axis(SubjectFrame(gCamera.camSubject), 2));
    math3d_FrameMoveAlongZ(frame, -kBehindBack);
    math3d_FrameAddY(frame, kBehindRaise - kEyeRaise);
    Orient(frame, look);
}

void camera_TrackInput() {
    const int32_t a = Angle(gCamera.camTrackAngle);
    const float cosA = math3d_Cos(a), sinA = math3d_Sin(a);
    const float t = gCore3dClock.step;
    const float u = gCamera.speed * 4.0f * t * gCamera.camYawInput;
    const float v = gCamera.speed * 4.0f * t * gCamera.camPitchInput;
    gCamera.trackOffsetX += 5.0f * (u * cosA + v * sinA);
    gCamera.trackOffsetZ += 5.0f * (v * cosA - u * sinA);
    gCamera.trackParameter = std::clamp(gCamera.trackParameter + gCamera.camZoomInput * 4.0f * gCamera.speed,
                                        kTrackMinParameter, kTrackMaxParameter);
    gCamera.trackDistance = camera_TrackDistance(gCamera.trackParameter);
}

namespace {

constexpr float kObjectMargin = 0.5f;
// Nearest the subject's head the camera is pulled when every point of the
// way is blocked.
constexpr float kNearestPull = 1.0f;
constexpr float kHeadRaise = 1.5f;

// The quads of each listing level within this many of the point.
constexpr int32_t kNearQuads = 2;

}  // namespace

bool camera_ModelExtent(const Model* model, PartBounds* out) {
    *out = PartBounds{};
    const ModelObject* object = model ? model->levels[0] : nullptr;
    bool any = false;
    for (; object; object = model_NextObject(object)) {
        const ModelPart* parts = model_ObjectParts(object);
        for (uint32_t k = 0; k < object->partCount; ++k) {
            const PartBounds* b = parts[k].bounds;
            if (!b) continue;
            if (!any) {
                *out = *b;
                any = true;
                continue;
            }
            out->minX = std::min(out->minX, b->minX), out->maxX = std::max(out->maxX, b->maxX);
            out->minY = std::min(out->minY, b->minY), out->maxY = std::max(out->maxY, b->maxY);
            out->minZ = std::min(out->minZ, b->minZ), out->maxZ = std::max(out->maxZ, b->maxZ);
        }
        if (model_IsLastObject(object)) break;
    }
    return any;
}

bool camera_ObjectColumn(const Instance3D& instance, CameraColumn* out) {
    PartBounds b;
    if (!instance.active || !camera_ModelExtent(instance.model, &b)) return false;
    const float(*m)[4] = instance.frame.m;
    const float scale = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2]);
    // Upright round the object, wide enough for any heading.
    out->x = m[3][0];
    out->z = m[3][2];
    out->radius = std::max({std::fabs(b.minX), std::fabs(b.maxX), std::fabs(b.minZ), std::fabs(b.maxZ)}) * scale;
    out->low = m[3][1] + b.minY;
    out->high = m[3][1] + b.maxY;
    return true;
}

bool camera_InsideObject(const Instance3D& instance, const Vector3& p) {
    CameraColumn c;
    if (!camera_ObjectColumn(instance, &c)) return false;
    const float reach = c.radius + kObjectMargin;
    const float dx = p.x - c.x, dz = p.z - c.z;
    if (dx * dx + dz * dz >= reach * reach) return false;
    return p.y >= c.low - kObjectMargin && p.y <= c.high + kObjectMargin;
}

// Trees are cut away from the view rather than moving the camera (see
// camera_UpdateCutaway), and soldiers and engines are the fight the camera
// is there to show: only what else stands on the ground, the buildings,
// holds the camera back.
bool camera_Obstacle(const Instance3D* instance) {
    return instance && !model_IsSceneryInstance(instance) && !ai3D_IsCharacterInstance(instance);
}

bool camera_PointClear(const Vector3& p, const Vector3& subject) {
    for (int level = 3; level < kLodLevels && level < gLodLevelCount; ++level) {
        const float s = terrain_LodSpacing(level);
        const int64_t a = int64_t(std::floor(p.x / s)) - 2 * int64_t(gLodOriginX[level]);
        const int64_t b = int64_t(std::floor(p.z / s)) - 2 * int64_t(gLodOriginZ[level]);
        for (int64_t wz = b - kNearQuads; wz <= b + kNearQuads; ++wz)
            for (int64_t wx = a - kNearQuads; wx <= a + kNearQuads; ++wx) {
                if (wx < 0 || wz < 0 || wx >= kLodSeam || wz >= kLodSeam) continue;
                const LodCell& cell = gLodGrid[level][terrain_LodRingZ(level, int32_t(wz))]
                                              [terrain_LodRingX(level, int32_t(wx))];
                for (const CellObjectNode* n = cell.objects; n; n = n->next) {
                    // What stands round the subject himself (the building
                    // he is in) is no obstacle to seeing him.
                    if (!camera_Obstacle(n->instance) || camera_InsideObject(*n->instance, subject)) continue;
                    if (camera_InsideObject(*n->instance, p)) return false;
                }
            }
    }
    return true;
}

// A camera inside a building, or with one between it and the subject,
// shows nothing of the fight: it comes in along its line to the subject's
// head to just past the last wall in the way, the view turned the same
// way, never nearer than a unit to the head.  Then it keeps its height
// over the ground again.
namespace {

constexpr float kSightStep = 0.5f;

void KeepClearOfObjects(Matrix4* frame, const Vector3& look, const Vector3& toward) {
    Vector3 eye;
    math3d_FrameGetPosition(frame, &eye);
    const Vector3 head{toward.x, toward.y + kHeadRaise, toward.z};
    const float dx = head.x - eye.x, dy = head.y - eye.y, dz = head.z - eye.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(length > kNearestPull)) return;
    const int steps = int((length - kNearestPull) / kSightStep);
    int lastBlocked = -1;
    for (int i = 0; i <= steps; ++i) {
        const float t = float(i) * kSightStep / length;
        if (!camera_PointClear(Vector3{eye.x + dx * t, eye.y + dy * t, eye.z + dz * t}, look)) lastBlocked = i;
    }
    if (lastBlocked < 0) return;
    const float t = std::min(float(lastBlocked + 1) * kSightStep, length - kNearestPull) / length;
    Vector3 p{eye.x + dx * t, eye.y + dy * t, eye.z + dz * t};
    const float ground = terrain_HeightAt(p.x, p.z);
    if (ground > p.y - kGroundClearance) p.y = ground + kGroundClearance;
    math3d_FrameSetPosition(frame, &p);
}

}  // namespace

void camera_UpdateTrack() {
    camera_TrackInput();
    Matrix4* frame = &gCamera.target.frame;
    const bool subject = SubjectValid(gCamera.camSubject);
    *frame = subject ? SubjectFrame(gCamera.camSubject) : gCamera.savedFrame;
    Orient(frame, gCamera.trackBase);
    math3d_FrameRotateWorldY(frame, Angle(gCamera.camTrackAngle));
    math3d_FrameMoveAlongZ(frame, -0.4f * gCamera.trackParameter);
    math3d_FrameAddY(frame, 0.4f * gCamera.trackDistance);
    const Vector3 look = subject ? SubjectPosition(gCamera.camSubject) : gCamera.savedPoint;
    math3d_FrameLookAt(frame, &look, 0);
    math3d_FrameAddX(frame, gCamera.trackOffsetX);
    math3d_FrameAddZ(frame, gCamera.trackOffsetZ);

    const float x = math3d_FrameGetX(frame), y = math3d_FrameGetY(frame), z = math3d_FrameGetZ(frame);
    const float ground = terrain_HeightAt(x, z);
    if (ground > y - kGroundClearance) math3d_FrameAddY(frame, ground - (y - kGroundClearance));
    // The line of sight runs through the looked-at point moved by the
    // offsets.
    KeepClearOfObjects(frame, look, Vector3{look.x + gCamera.trackOffsetX, look.y, look.z + gCamera.trackOffsetZ});
}

int32_t camera_ResetForBattle() {
    gCamera.camLock = 0;
    gCamera.target.frame = gMath3dIdentity;
    gCamera.target.fov = kCameraStandardFov;
    float ax = 0.0f, az = 0.0f, x = 0.0f, z = 0.0f;
    ai3D_GetStartPosition(&ax, &az);
    ai3D_AIToWorldXZ(ax, az, &x, &z);
    // 8 over the ground there, not over the sea's level: the ground of the
    // battle region lies tens of units up, and a camera under it, looking at
    // a point under it, showed a wall of grass in a battle with no soldier
    // of the player's to follow.
    const float ground = terrain_HeightAt(x, z);
    const Vector3 start{x, ground + 8.0f, z};
    math3d_FrameSetPosition(&gCamera.target.frame, &start);

    gCamera.controls = CameraControls{};
    gCamera.display = gCamera.target;
    gCamera.trackBase = {0.0f, 0.0f, 1.0f};
    gCamera.keyLatches = 0;
    // A remembered index is the last battle's character.
    gCamera.camRemembered = -1;
    // Without a soldier to follow the tracking camera looks where the
    // battle starts, not at the world's origin.
    gCamera.savedFrame = gCamera.target.frame;
    gCamera.savedPoint = {x, ground, z};

    const CameraSubject subject = sSubjectQuery ? sSubjectQuery() : CameraSubject{-1, -1};
    gCamera.camSubject = SubjectValid(subject.character) ? subject.character : -1;
    gCamera.localPlayer = subject.player;
    // The tracking camera stands behind the soldier on the side away from
    // where the battle is set (the stronghold of a siege, the village of a
    // raid), so that the opening view looks past him at it rather than at
    // whatever wood lies on the map's south side of him.  A battle set round
    // nothing keeps the base direction (0, 0, 1).
    gCamera.hasSite = subject.site;
    if (subject.site) gCamera.site = {subject.siteX, terrain_HeightAt(subject.siteX, subject.siteZ), subject.siteZ};
    if (gCamera.camSubject >= 0 && subject.site) {
        const Vector3 at = SubjectPosition(gCamera.camSubject);
        const float dx = subject.siteX - at.x, dz = subject.siteZ - at.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > kFacingLeast) gCamera.trackBase = {dx / length, 0.0f, dz / length};
    }

    camera_SetModeTrack();
    OpeningDistance();
    gCamera.transition = kOpeningSwingFrames;
    gCamera.display.frame = gCamera.target.frame;
    return 1;
}

uint16_t camera_Tick() {
    gCamera.speed = std::max(0.2f, gLodCameraHeight * 0.04f);
    if (gCamera.transition != 0) {
        gCamera.camTrackAngle = static_cast<float>(gCamera.transition) * 5.0f;
        --gCamera.transition;
        if (gCamera.transition == 0) {
            camera_SetModeTrack();
            OpeningDistance();
        }
    }
    FunctionKeys();
    if (!gCamera.camLock) {
        switch (gCamera.camMode) {
        case CAMERA_FREE: camera_UpdateFree(); break;
        case CAMERA_UNIT_EYE: camera_UpdateUnitEye(); break;
        case CAMERA_UNIT_BEHIND: camera_UpdateUnitBehind(); break;
        case CAMERA_TRACK: camera_UpdateTrack(); break;
        default: break;
        }
    }
    gCamera.display.fov = gCamera.target.fov;
    return gCamera.target.fov;
}

int32_t camera_Shutdown() { return 1; }
