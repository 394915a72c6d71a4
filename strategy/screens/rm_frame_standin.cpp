// rm_frame_standin.cpp -- STAND-INS for the parts of the screens that the
// frame calls and that are not built yet (see rm_frame_standin.h).
#include "strategy/screens/rm_frame_standin.h"

#include "strategy/sim/screen_link.h"

void rmScreen_MilitaryCancelDrag() {}
void rmScreen_MilitaryRestoreMission() {}
