// fd_standin.h -- the black screen the program runs as its front end until
// the screens' pictures are in the data: F1 starts a new campaign, Escape
// quits.
#pragma once

void fdStandin_Startup();
void fdStandin_Update();
void fdStandin_Shutdown();
