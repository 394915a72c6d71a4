// camera_free.h -- the free camera turned by the battle interface's keypad,
// beside the mouse that turns it in its own update.
#pragma once

// Turns the free camera about the world's vertical (positive: to the right)
// and its own X axis (positive: down), held within a sane pitch.
void camera_TurnFree(float yawDegrees, float pitchDegrees);
