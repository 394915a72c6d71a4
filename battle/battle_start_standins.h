// battle_start_standins.h -- the battle's start and teardown steps, and the
// per-frame calls, whose own code is not in the program yet.  Each answers
// success and does no more than the battle needs of it to run: the scene
// is the time of day's clear colour.
#pragma once

#include <cstdint>

// The scene: cleared to the time of day's colour.
void r3d_RenderScene();
// The outcome movie: the code is kept for whoever asks, nothing is played.
void battleMovie_Queue(int32_t code);
int32_t battleMovie_LastQueued();
void battleMovie_Forget();
