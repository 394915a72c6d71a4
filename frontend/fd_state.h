// fd_state.h -- the front end's game state (states 4 and 5).
#pragma once

void fd_Startup();
void fd_Update();
void fd_Shutdown();
