// rm_frame.h -- the strategic frame and its panels as the game state
// drives them: one frame a pass, and the frame's flags that starting,
// resuming and ending a campaign set.
#pragma once

#include <cstdint>

// One strategic frame with the back image locked; 1 when anything was
// drawn, so that the pass presents it.
int rmScreen_Frame();

// The screen the next frame enters (0 none).
extern uint8_t gPendingScreen;
// Set while an event page shows; the page hold that a loaded game may carry.
extern uint8_t gPagesShowing;
extern uint8_t gPageHold;
// The calendar and the body drawing run only while it is set.
extern uint8_t gCalendarRunning;

// Puts the thirteen screens' background paths back in the table the
// background loader reads.
void rmScreen_ResetBackgroundTable();
