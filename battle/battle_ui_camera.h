// battle_ui_camera.h -- the interface's side of the battle camera: the
// subject chosen by a right click, turning by the mouse and the keypad,
// scrolling at the screen's edges and the mode's caption.  The camera's
// own record and update are engine3d/camera.h's; the turn and tilt inputs
// are its fields by mode (yaw and pitch in modes 1-2, track angle and zoom
// in 3-4) and the scroll inputs are its yaw and pitch inputs.
#pragma once

#include <cstdint>

// With sound, the click.  The same subject cycles the view (1 -> 3 -> 2
// -> 1); another is followed in the present mode.
void battleUi_SetCameraSubject(int number, bool sound);
void battleUi_CameraTurn(int16_t dx, int16_t dy, bool zoom);
// picked: the character under the pointer (-1 none); rightPressed: the
// right button went down this frame.
void battleUi_CameraControl(int picked, bool rightPressed);
void battleUi_EdgeScroll();
void battleUi_DrawCameraCaption();
// The set-up: the remembered pointer shape goes back to the default.
void battleUi_ResetCameraControl();
