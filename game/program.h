// program.h -- the program from its entry point: options, trace log, host,
// window, and the loop that runs until the user quits.
#pragma once

#include "platform/host/host.h"

// Returns the process status.  With HOST_HEADLESS it runs on the scripted
// host, which is how tests drive a whole run.
int program_Main(int argc, char** argv, HostBackendKind backend);
