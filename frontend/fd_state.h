// fd_state.h -- the front end's game states (4, and 5 after a demo battle):
// startup, pass and end, and the steps of the startup.
#pragma once

void fd_Startup();
void fd_Update();
void fd_Shutdown();

// TDisplay at 800 x 600 x 16; an undecided pixel form follows the mode.
void fd_SetDisplayMode();
// The background table and buffer, and the first screen: after a battle the
// raid or skirmish screen by the results, else the main menu with a fresh
// demo campaign.
void fd_InitScreenSet();
// The sound object with the three interface samples, and the menu music.
void fd_LoadGuiSounds();
int fd_LoadTexts();
// The banks, the background buffer and the sound device.
void fd_ReleaseAll();
// The cross-fade from the picture on show to the back image just drawn.
void fd_FadeIn();
