// battle_ui_camera.cpp -- the mouse, keypad, arrows and screen edges
// feeding the battle camera, and its subject.
#include "battle/battle_ui_camera.h"

#include <algorithm>

#include "battle/battle_ui.h"
#include "battle/battle_ui_text.h"
#include "engine3d/ai3d_bridge.h"
#include "engine3d/camera.h"
#include "engine3d/core3d.h"
#include "engine3d/r3d.h"
#include "kernel/numeric.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/sound/battle_sound.h"

namespace {

// Turns mouse, keypad, arrow key and screen-edge input into the input fields of gCamera, and picks
// the actor the camera follows. battleUi_CameraControl handles a right click on an actor first,
// clears the yaw, pitch and zoom inputs, adds the turns, and ends with the edge scroll, which may
// overwrite what the turns wrote. The pointer shape is shared through gBattleUi, so the shape in
// use before a scroll arrow is remembered here and put back when scrolling stops.
constexpr int16_t kDefaultShape = 4;
constexpr int16_t kScrollLeft = 5, kScrollRight = 6, kScrollUp = 7, kScrollDown = 8;
// The free camera goes no farther from its subject than this.
constexpr float kScrollLimit = 59.6f;
constexpr float kMaxTrackDistance = 10.0f, kMaxTrackTilt = 25.0f;
int16_t sRememberedShape = kDefaultShape;

bool Held(int key) { return (keyState[key] & 0x80) != 0; }
float Width() { return gScreen_viewport.width; }
float Height() { return gScreen_viewport.height; }

}  // namespace

void battleUi_ResetCameraControl() { sRememberedShape = kDefaultShape; }

void battleUi_SetCameraSubject(int number, bool sound) {
    if (sound) bsnd_Play(1, 1, 1.0f);
    if (number == gCamera.camSubject) {
        switch (gCamera.camMode) {
        case CAMERA_UNIT_EYE: camera_SetModeTrack(); break;
        case CAMERA_TRACK: camera_SetModeUnitBehind(); break;
        case CAMERA_UNIT_BEHIND: camera_SetModeUnitEye(); break;
        default: break;
        }
        return;
    }
    // The subject is stored before the mode is entered again, so the mode starts from the new
    // subject.
    gCamera.camSubject = number;
    switch (gCamera.camMode) {
    case CAMERA_FREE: camera_SetModeFree(); break;
    case CAMERA_UNIT_EYE: camera_SetModeUnitEye(); break;
    case CAMERA_UNIT_BEHIND: camera_SetModeUnitBehind(); break;
    case CAMERA_TRACK: camera_SetModeTrackFromView(); break;
    default: break;
    }
}

void battleUi_CameraTurn(int16_t dx, int16_t dy, bool zoom) {
    const float t = gCore3dClock.step;
    switch (gCamera.camMode) {
    case CAMERA_UNIT_EYE:
    case CAMERA_UNIT_BEHIND:
        gCamera.camYawInput += float(dx) * 0.2f;
        gCamera.camPitchInput += float(dy) * 0.2f;
        break;
    case CAMERA_TRACK:
    case CAMERA_NONE:
        gCamera.camTrackAngle -= float(dx) * 0.2f * t;
        if (zoom) {
            // Only the upper end is capped here. Keypad 8 passes dy = -90, so a step of 0.05 adds
            // 90 * 0.05 * 0.03 = 0.135 to the distance scale.
            gCamera.camDistanceScale = std::min(gCamera.camDistanceScale - float(dy) * t * 0.03f, kMaxTrackDistance);
        } else {
            gCamera.camZoomInput = std::min(gCamera.camZoomInput + float(dy) * 0.1f * t * 0.75f, kMaxTrackTilt);
        }
        break;
    default: break;
    }
}

void battleUi_CameraControl(int picked, bool rightPressed) {
    const bool over = gBattleUi.overInterface != 0;
    if (picked >= 0 && picked < ai3D_ActorCount() && rightPressed && !over) battleUi_SetCameraSubject(picked, true);
    // The turns below add to these fields, so without the reset one call's input would pile onto
    // the next.
    gCamera.camPitchInput = gCamera.camZoomInput = gCamera.camYawInput = 0.0f;
    const bool zoom = Held(KEY_LSHIFT);
    // The pointer's offset from the screen's centre sets how strong the turn is; at the centre it
    // is zero.
    if (mouseState.rightHeld && picked < 0 && !over)
        battleUi_CameraTurn(int16_t(num_TruncToInt(float(gBattleUi.pointerX) - Width() * 0.5f)),
                            int16_t(num_TruncToInt(float(gBattleUi.pointerY) - Height() * 0.5f)), zoom);
    int16_t dx = 0, dy = 0;
    if (Held(KEY_NUMPAD8)) dy = -90;
    if (Held(KEY_NUMPAD2)) dy = 90;
    if (Held(KEY_NUMPAD4)) dx = -220;
    if (Held(KEY_NUMPAD6)) dx = 220;
    if (dx != 0 || dy != 0) battleUi_CameraTurn(dx, dy, true);
    if (Held(KEY_ADD)) battleUi_CameraTurn(0, -90, false);
    if (Held(KEY_SUBTRACT)) battleUi_CameraTurn(0, 90, false);
    battleUi_EdgeScroll();
}

void battleUi_EdgeScroll() {
    const float mx = float(mouseState.x), my = float(mouseState.y);
    float& scrollX = gCamera.camYawInput;
    float& scrollZ = gCamera.camPitchInput;
    if (Held(KEY_TAB)) {
        // With Tab held the whole screen steers: a pointer at a quarter of the width gives (0.25 -
        // 0.5) * 3 = -0.75. The edges and the pointer shape are then left alone.
        scrollX = (mx / Width() - 0.5f) * 3.0f;
        scrollZ = (0.5f - my / Height()) * 3.0f;
        return;
    }
    int16_t& shape = gBattleUi.pointerShape;
    // Only a shape outside the four scroll arrows is remembered; otherwise an arrow would replace
    // the shape to go back to.
    if (shape < kScrollLeft || shape > kScrollDown) sRememberedShape = shape;
    int16_t arrow = 0;
    // Later tests overwrite the arrow but not the other axis, so in the top left corner both axes
    // scroll and the up arrow shows.
    if ((mx < 4.0f || Held(KEY_LEFT)) && gCamera.trackOffsetX > -kScrollLimit) scrollX = -1.0f, arrow = kScrollLeft;
    if ((mx > Width() - 5.0f || Held(KEY_RIGHT)) && gCamera.trackOffsetX < kScrollLimit)
        scrollX = 1.0f, arrow = kScrollRight;
    if ((my < 4.0f || Held(KEY_UP)) && gCamera.trackOffsetZ < kScrollLimit) scrollZ = 1.0f, arrow = kScrollUp;
    if ((my > Height() - 5.0f || Held(KEY_DOWN)) && gCamera.trackOffsetZ > -kScrollLimit)
        scrollZ = -1.0f, arrow = kScrollDown;
    shape = scrollX != 0.0f || scrollZ != 0.0f ? arrow : sRememberedShape;
}

void battleUi_DrawCameraCaption() {
    static const char* const kCaptions[] = {"Free Cam.", "1st Cam.", "2nd Cam.", "3rd Cam.", "Null Cam."};
    const int mode = gCamera.camMode;
    // Keeps the mode inside the five captions.
    if (mode < 0 || mode > 4) return;
    battleUi_DrawText(int(Width()) - 130, int(Height()) - 20, kCaptions[mode], 0, false);
}
