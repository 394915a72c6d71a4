// camera.h -- the battle camera: a free camera flown with the mouse and six
// letter keys, two views fixed to the followed soldier (his eyes, and a
// place behind and above him), and a tracking camera that orbits him.
//
// The mode updates move the target camera every rendered frame; the battle
// frame glides the display camera toward it and renders that.  The battle
// interface feeds the inputs, picks the subject and may switch modes; F1 to
// F5 switch them directly.
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"

// A frame (the Z axis is the view direction) and a field of view in 1/4096
// turn.
struct Camera {
    Matrix4 frame;
    uint16_t fov;
};

constexpr uint16_t kCameraStandardFov = 955;  // about 84 degrees
constexpr uint16_t kCameraNarrowestFov = 136;

enum : int32_t { CAMERA_FREE = 0, CAMERA_UNIT_EYE = 1, CAMERA_UNIT_BEHIND = 2, CAMERA_TRACK = 3, CAMERA_NONE = 4 };

// The battle interface's own camera-control values, which the battle reset
// puts back to their start.
struct CameraControls {
    float angleA = 0.0f, angleB = 0.0f;
    float height = 8.0f;
    int32_t range = 240;
    uint16_t countA = 0, countB = 0;
    float raise = 1.6f;
};

struct CameraState {
    int32_t camMode = CAMERA_FREE;
    int32_t camSubject = -1;     // character (or vehicle) index followed; -1 none
    int32_t camRemembered = -1;  // the subject F4 put aside
    uint8_t camLock = 0;         // set by the interface: no mode update
    Camera target{};
    Camera display{};
    // Where the tracking camera looks while it has no subject.
    Matrix4 savedFrame{};
    Vector3 savedPoint{};
    Vector3 trackBase{0.0f, 0.0f, 1.0f};
    // The village or stronghold the battle is set round (world units), when
    // it has one: the following cameras keep it in sight.
    bool hasSite = false;
    Vector3 site{};
    float speed = 0.2f;
    // Inputs, set by the battle interface.
    float camYawInput = 0.0f, camPitchInput = 0.0f, camZoomInput = 0.0f;
    float camTrackAngle = 0.0f;  // degrees
    float camDistanceScale = 3.4f;
    // Tracking: parameter 1 to 66, distance = scale x sqrt(parameter).
    float trackParameter = 15.0f;
    float trackDistance = 0.0f;
    float trackOffsetX = 0.0f, trackOffsetZ = 0.0f;
    uint16_t transition = 0;     // frames of the opening swing left
    uint8_t keyLatches = 0;      // bit 0 F1 .. bit 4 F5
    int32_t localPlayer = -1;    // the local human's player number
    CameraControls controls;
};
extern CameraState gCamera;

// Whom the battle reset follows: the 3D character of the local human's
// centre actor and that player's number.  The battle installs the query,
// as the engine knows nothing of the AI; without one there is no subject.
struct CameraSubject {
    int32_t character;  // -1 none
    int32_t player;     // -1 none
    // Where the battle is set (its village or stronghold), world x and z;
    // without one the middle of the battle's map stands in.
    bool site = false;
    float siteX = 0.0f, siteZ = 0.0f;
};
using CameraSubjectQuery = CameraSubject (*)();
void camera_SetSubjectQuery(CameraSubjectQuery query);

// Battle start; answers 1.
int32_t camera_ResetForBattle();
// The per-frame update; answers the target's field of view.
uint16_t camera_Tick();
// Answers 1; the camera holds nothing to free.
int32_t camera_Shutdown();

void camera_SetModeFree();
void camera_SetModeUnitEye();
void camera_SetModeUnitBehind();
void camera_SetModeTrack();
// Tracking that keeps the present view.
void camera_SetModeTrackFromView();
void camera_TrackReset();
float camera_TrackDistance(float parameter);

// The mode updates (camera_Tick runs the current one).
void camera_UpdateFree();
void camera_UpdateUnitEye();
void camera_UpdateUnitBehind();
void camera_UpdateTrack();
// The first step of every tracking update: pan and pull-back inputs.
void camera_TrackInput();
