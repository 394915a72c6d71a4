// battle_start_standins.h -- the battle's steps whose own code is not in
// the program yet.  Each does no more than the battle needs of it to run.
#pragma once

#include <cstdint>

// The outcome movie: the code is kept for whoever asks, nothing is played.
void battleMovie_Queue(int32_t code);
int32_t battleMovie_LastQueued();
void battleMovie_Forget();
