// program.cpp -- start-up, the window procedure, the table of game states,
// and the kernel loop.
#include "game/program.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "ai/runtime/ai_data.h"
#include "battle/battle_handover.h"
#include "battle/battle_net_start.h"
#include "battle/battle_state.h"
#include "battle/battle_ui_frame.h"
#include "frontend/fd_state.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/trace.h"
#include "platform/cdmusic/cd_music.h"
#include "platform/display/display.h"
#include "platform/host/host.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "platform/host/window.h"
#include "platform/media/movie.h"
#include "platform/net/net_session.h"
#include "strategy/screens/rm_state.h"

// Every game state of the program, as the kernel loop drives them.
static KernelProgram ProgramStates() {
    KernelProgram program;
    program.intro = {movie_IntroStartup, movie_IntroUpdate, movie_IntroShutdown};
    program.frontEnd = {fd_Startup, fd_Update, fd_Shutdown};
    program.strategic = {rm_Startup, rm_Update, rm_Shutdown};
    program.battle = {battle_Startup, battle_FrameStep, battle_Shutdown};
    program.netBattle = {battle_NetStartup, battle_NetFrameStep, battle_NetShutdown};
    program.movieQueued = movie_Queued;
    program.movieQueuedOpen = movie_QueuedOpen;
    program.movieQueuedFrame = movie_QueuedFrame;
    program.movieQueuedClose = movie_QueuedClose;
    // Once per run: the AI's model types, strongholds and tuning values,
    // and the strategic game's copies of the building types.
    program.boot = boot_Startup;
    program.exit = ai_Shutdown;
    return program;
}

// The CD music stops and lets the drive go when the window closes.
static void StopCdAudio() {
    gSndcd.Stop();
    gSndcd.Close();
}

void program_ReadOptions(const char* commandLine) {
    gPixelFormat = 2;
    if (strstr(commandLine, "-v6")) gPixelFormat = 1;
    if (strstr(commandLine, "-v5")) gPixelFormat = 0;
    gNetHost = strstr(commandLine, "-h") ? 1 : 0;
    gNoNet = strstr(commandLine, "-nonet") ? 1 : 0;
    gNoScene = strstr(commandLine, "-noscene") ? 1 : 0;
}

void win_WindowProc(int message, int param) {
    switch (message) {
    case WIN_DESTROY:
        // Both objects give everything back; their destructors find
        // nothing left when the program ends.
        gDisplay.Destroy();
        gInput.Destroy();
        gAppActive = 0;
        win_PostQuitMessage(0);
        break;
    case WIN_MINIMISE:
    case WIN_KILLFOCUS: gAppActive = 0; break;
    case WIN_SETFOCUS: gInput.Acquire(); break;
    case WIN_CLOSE:
        StopCdAudio();
        host_CloseWindow();
        break;
    case WIN_ACTIVATE:
        gAppActive = param && !host_IsMinimised() ? 1 : 0;
        if (gAppActive) {
            gDisplay.Restore();
            gInput.Acquire();
            if (gCursorShown) gInput.ShowCursor();
            else gInput.HideCursor();
        }
        break;
    case WIN_RENDER_RESET: gDisplay.Restore(); break;
    default: win_DefWindowProc(message, param); break;
    }
}

// The data folder is the current folder: its archive must be there to be
// read, and the folders the game writes (the trace and the AI's files, the
// saved games, the battle's files beside the archive) must take writing, or
// the game would die at the first battle with its trace lost.
bool program_CheckDataFolder(std::string* why) {
    char here[4096];
    const std::string folder = getcwd(here, sizeof here) ? here : ".";
    FILE* archive = fopen("dad.io", "rb");
    if (!archive) {
        *why = "\"" + folder + "\" is no data folder: its archive dad.io cannot be read (" + strerror(errno) +
               "); make one with \"glentool data build FOLDER\" and start the game in FOLDER";
        return false;
    }
    fclose(archive);
    for (const char* dir : {".", "corvelai/data", "savedata"}) {
        struct stat st;
        const bool exists = stat(dir, &st) == 0;
        if (strcmp(dir, "savedata") == 0 && !exists) continue;  // made by the first save
        if (!exists || !S_ISDIR(st.st_mode) || access(dir, W_OK) != 0) {
            *why = "the data folder \"" + folder + "\" cannot be written to (" + dir + ": " +
                   (exists ? strerror(errno) : "missing") + "); the game writes its battles and its trace there";
            return false;
        }
    }
    return true;
}

int program_Main(int argc, char** argv, HostBackendKind backend) {
    bool fullscreen = false, testBattle = false, net = false;
    const char* battleFile = nullptr;
    const char* netFile = nullptr;
    NetStartOptions netStart;
    std::string line, why;
    // A run in the same process starts without the last one's switch.
    battleUi_SetDeveloperText(false);
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-fullscreen") == 0) fullscreen = true;
        if (strcmp(argv[i], "-testbattle") == 0) testBattle = true;
        if (strcmp(argv[i], "-devtext") == 0) battleUi_SetDeveloperText(true);
        // The networked start's words take a value each, which is no option.
        const bool host = strcmp(argv[i], "-nethost") == 0, join = strcmp(argv[i], "-netjoin") == 0;
        if (host || join || strcmp(argv[i], "-netplayers") == 0 || strcmp(argv[i], "-netbattle") == 0 ||
            strcmp(argv[i], "-nethash") == 0) {
            if (i + 1 == argc) {
                fprintf(stderr, "glenmorven: %s needs a value\n", argv[i]);
                return 1;
            }
            const char* value = argv[++i];
            if (host || join) {
                net = true;
                netStart.host = host;
                if (!battleNet_ParseAddress(value, host, &netStart.address, &netStart.port, &why)) {
                    fprintf(stderr, "glenmorven: %s: %s\n", argv[i - 1], why.c_str());
                    return 1;
                }
            } else if (strcmp(argv[i - 1], "-netplayers") == 0) {
                char* end = nullptr;
                const long n = strtol(value, &end, 10);
                if (*end != 0 || n < 2 || n > kNetMostPlayers) {
                    fprintf(stderr, "glenmorven: -netplayers: \"%s\" is no count of machines (2 to %d)\n", value,
                            kNetMostPlayers);
                    return 1;
                }
                netStart.players = int(n);
            } else if (strcmp(argv[i - 1], "-netbattle") == 0) {
                netFile = value;
            } else {
                battleNet_SetHashLogPath(value);
            }
            continue;
        }
        if (strcmp(argv[i], "-battle") == 0) {
            if (i + 1 == argc) {
                fprintf(stderr, "glenmorven: -battle needs a battle game file\n");
                return 1;
            }
            // The file's name is no option: "-h" or "-v5" inside a path
            // must not switch anything.
            battleFile = argv[++i];
            continue;
        }
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    if (net && !netFile) {
        fprintf(stderr, "glenmorven: a networked battle needs -netbattle FILE\n");
        return 1;
    }
    program_ReadOptions(line.c_str());
    if (!program_CheckDataFolder(&why)) {
        fprintf(stderr, "glenmorven: %s\n", why.c_str());
        return 1;
    }
    // A networked machine claims its folder before it writes anything
    // there: a second one started in a held folder must leave the first
    // machine's trace and files as they are, and open no window.
    if (net && !battleNet_ClaimFolder(&why)) {
        fprintf(stderr, "glenmorven: networked battle: %s\n", why.c_str());
        return 1;
    }

    dad_ClearWords();
    dad_SplitWords(line.c_str());
    gPresent = TDisplay::PresentCopy;

    // A test starts the headless host itself to script it before the run.
    bool started = host_IsInitialised() && host_Kind() == backend;
    if (!started && !host_Init(backend)) {
        fprintf(stderr, "glenmorven: %s\n", host_LastError());
        return 1;
    }
    win_SetWindowProc(win_WindowProc);
    if (!host_OpenWindow("Glenmorven", 800, 600, fullscreen)) {
        fprintf(stderr, "glenmorven: cannot open the window (%s)\n", host_LastError());
        win_SetWindowProc(nullptr);
        host_Shutdown();
        return 1;
    }
    win_PumpMessages();

    // Every model, texture, image, sprite bank, sample and the text database
    // come from the archive in the data folder; a missing or damaged one is
    // a fatal box, as nothing could be drawn without it.
    dad_Init();
    dad_OpenArchive();
    // The run's trace replaces the last one's only now that the run can go
    // on: a start that fails for want of a display or of a whole archive
    // leaves the last trace, which may be all there is to say why that run
    // went wrong.
    trace_Open();
    boot_RegisterAll();
    // The CD music's disc table and drive: a data folder without its table
    // is as damaged as one without its archive.
    gSndcd.Open();
    gInput.Init();
    gDisplay.Init();
    if (gCursorShown) gInput.ShowCursor();
    else gInput.HideCursor();

    // The loop runs until state 1: closing the window, or Escape with
    // Backspace held together, requests it.
    CKernel& kernel = kernel_Create();
    kernel.ResetStates();
    kernel.Reset();
    // A movie queued by a run that ended before it played (F1 in the front
    // end with the quit keys held) is no part of this run: it would play
    // before the intro.
    gVidlocks.mQueued = 0;
    gVidlocks.mQueuedState = 0;
    // The developer's starts: a battle from a game file, or the built-in
    // test battles' menu.  Either ends the program after its battle.
    int status = 0;
    battle_ResetHandOver();
    if (battleFile || testBattle) {
        if (!battle_HandOver(battleFile, &why)) {
            fprintf(stderr, "glenmorven: -battle: %s\n", why.c_str());
            kernel.SetState(STATE_QUIT);
            status = 1;
        }
        // The battle's startup (the test battles' menu with it) is a pass of
        // its own, as it is when a state asks for the battle.
        host_BeginPass();
    }
    if (net) {
        // The session forms before the kernel loop; Escape or closing the
        // window gives up.
        auto giveUp = [] {
            static unsigned char keys[256];
            host_CollectEvents();
            host_ReadKeyboard(keys);
            return host_QuitRequested() != 0 || key_Held(keys, KEY_ESCAPE);
        };
        // The wait shows who is connected, in the display's own face on
        // the screen the battle's start will take over.
        gDisplay.SetMode(800, 600, 16);
        auto show = [](const std::vector<std::string>& lines) {
            if (!gDisplay.LockBack()) return;
            memset(gLockDesc.surface, 0, size_t(gLockDesc.pitch) * size_t(gLockDesc.height));
            gDisplay.Unlock();
            int32_t y = 200;
            for (const std::string& text : lines) {
                gDisplay.TextOutAt(120, y, text.c_str());
                y += 16;
            }
            gDisplay.Present();
            win_PumpMessages();
        };
        if (!battleNet_StartFromFile(netStart, netFile, giveUp, &why, show)) {
            fprintf(stderr, "glenmorven: networked battle: %s\n", why.c_str());
            kernel.SetState(STATE_QUIT);
            status = 1;
        }
        host_BeginPass();
    }
    if (status == 0) kernel.Run(ProgramStates());
    // A battle handed over ends this run alone: a later run in the same
    // process (the tools' tests) starts with none.
    battle_ResetHandOver();

    gSndcd.Shutdown();
    host_CloseWindow();
    win_SetWindowProc(nullptr);
    host_Shutdown();
    return status;
}
