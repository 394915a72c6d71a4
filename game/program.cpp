// program.cpp -- start-up, the table of game states, and the kernel loop.
#include "game/program.h"

#include <cstdio>
#include <cstring>

#include "ai/runtime/ai_data.h"
#include "battle/battle_state.h"
#include "frontend/fd_state.h"
#include "game/boot.h"
#include "game/movie_intro.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "strategy/screens/rm_state.h"

// Every game state of the program, as the kernel loop drives them.
static KernelProgram ProgramStates() {
    KernelProgram program;
    program.intro = {movie_IntroStartup, movie_IntroUpdate, movie_IntroShutdown};
    program.frontEnd = {fd_Startup, fd_Update, fd_Shutdown};
    program.strategic = {rm_Startup, rm_Update, rm_Shutdown};
    program.battle = {battle_Startup, battle_FrameStep, battle_Shutdown};
    program.netBattle = {battle_NetStartup, battle_NetFrameStep, battle_NetShutdown};
    // Once per run: the AI's model types, strongholds and tuning values.
    program.boot = ai_Startup;
    program.exit = ai_Shutdown;
    return program;
}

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
        host_Shutdown();
        return 1;
    }

    // Every model, texture, image, sprite bank, sample and the text database
    // come from the archive in the data folder; a missing or damaged one is
    // a fatal box, as nothing could be drawn without it.
    dad_Init();
    dad_OpenArchive();

    // The loop runs until state 1: closing the window, or Escape with
    // Backspace held together, requests it.
    CKernel& kernel = kernel_Create();
    kernel.ResetStates();
    kernel.Reset();
    kernel.Run(ProgramStates());

    host_CloseWindow();
    host_Shutdown();
    return 0;
}
