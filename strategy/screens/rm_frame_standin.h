// rm_frame_standin.h -- what the strategic frame calls of the military
// screen when it is left (its drag and its mission hand-over), declared
// with the screen.
#pragma once

#include "strategy/screens/rm_military.h"
