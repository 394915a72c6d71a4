// battle_start_standins.cpp -- stand-ins for the battle's steps whose code
// is not here yet (see battle_start_standins.h).  Each goes when its own
// code lands.
#include "battle/battle_start_standins.h"

static int32_t gQueuedMovie;
void battleMovie_Queue(int32_t code) { gQueuedMovie = code; }
int32_t battleMovie_LastQueued() { return gQueuedMovie; }
void battleMovie_Forget() { gQueuedMovie = 0; }
