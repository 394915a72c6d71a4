// rm_state.h -- the strategic game's game state (6, and the requests 12 and
// 13 that its startup turns into 6).
#pragma once

void rm_Startup();
void rm_Update();
void rm_Shutdown();
// Registers the strategic game's pointer variables for state 6.
void rm_Register();
