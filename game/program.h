// program.h -- the program from its entry point: options, trace log, host,
// window and its procedure, and the loop that runs until the user quits.
#pragma once

#include <string>

#include "platform/host/host.h"

// Returns the process status.  With HOST_HEADLESS it runs on the scripted
// host, which is how tests drive a whole run.
int program_Main(int argc, char** argv, HostBackendKind backend);

// The current folder as a data folder: its archive readable and the
// folders the game writes writable.  False with the reason said.
bool program_CheckDataFolder(std::string* why);

// The options found anywhere in the command line, as plain substrings:
// "-v6" 565 pixels, "-v5" 555 (wins), else the mode decides; "-h" the
// network host; "-nonet" and "-noscene".
void program_ReadOptions(const char* commandLine);

// The window procedure of the program's window.
void win_WindowProc(int message, int param);
