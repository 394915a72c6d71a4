// battle_camera.h -- the battle frame's side of the camera: whom it follows
// from the start, the displayed camera gliding after the target camera, and
// the point it looks at.
#pragma once

// Hands the camera the query for the local human's centre character.
void battle_InstallCameraSubject();
// After the camera's reset: the displayed camera is the target, and the
// look-at point the followed character's place (with the camera's offsets).
void camera_StartDisplayed();
// The displayed camera moves g (0 to 1) of the way to the target; in the
// tracking mode it turns to a look-at point that glides too, in the others
// it takes the target's axes at once.
void camera_Glide(float g);
// The character the camera follows, -1 none.
int camera_FollowedCharacter();
