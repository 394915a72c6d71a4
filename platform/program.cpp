// program.cpp -- start-up and the top-level loop.
#include "platform/program.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/trace.h"
#include "platform/boot.h"
#include "platform/host/headless.h"
#include "platform/host/keys.h"

// Brings up the trace, the boot registrations, the host and the window in that order, then repeats
// a pass of keyboard, events and present until host_PumpEvents returns true or Escape and Back are
// held together. A host or window that cannot start returns 1.
int program_Main(int argc, char** argv, HostBackendKind backend) {
    bool fullscreen = false;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "-fullscreen") == 0) fullscreen = true;

    trace_Open();
    boot_RegisterAll();
    // A test starts the headless host itself to script it before the run.
    bool started = host_IsInitialised() && host_Kind() == backend;
    if (!started && !host_Init(backend)) {
        fprintf(stderr, "glenmorven: %s\n", host_LastError());
        return 1;
    }
    if (!host_OpenWindow("Glenmorven", 800, 600, fullscreen)) {
        fprintf(stderr, "glenmorven: cannot open the window (%s)\n", host_LastError());
        // The host is already up here, so this exit has to take it down.
        host_Shutdown();
        return 1;
    }

    std::vector<uint16_t> frame(800 * 600, 0);
    for (;;) {
        host_BeginPass();
        host_ReadKeyboard(keyState);
        // Both exits come before the present, so the last pass shows no frame.
        if (host_PumpEvents()) break;
        if (key_Held(keyState, KEY_ESCAPE) && key_Held(keyState, KEY_BACK)) break;
        host_Present16(frame.data(), 800, 800, 600, false);
    }

    host_CloseWindow();
    host_Shutdown();
    return 0;
}
