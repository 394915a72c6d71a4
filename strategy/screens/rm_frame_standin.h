// rm_frame_standin.h -- STAND-INS: what the strategic frame calls of the
// parts of the screens not built yet that rm_standins.h does not hold (the
// military screen's drag and mission).  Each does the least its
// caller needs; each is replaced whole by the real one, and this file goes
// when the last is.
#pragma once

#include <cstdint>

// The military screen.
void rmScreen_MilitaryCancelDrag();
void rmScreen_MilitaryRestoreMission();
