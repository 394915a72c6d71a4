/*
 * Brings up as much of the program as a headless command needs, from the bare archive to a booted
 * game with a loaded save slot. Where a start makes the kernel, it does so before the archive is
 * opened, and dad_Init comes before dad_OpenArchive throughout. The starts that can fail print the
 * reason under the command's name and return false, leaving the exit code to the caller. The two
 * day-count readers only parse words and start nothing.
 */
#include "tools/glentool/program_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/model.h"
#include "platform/host/host.h"
#include "platform/host/gl_surface.h"
#include "engine3d/r3d.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/objdb.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "strategy/screens/rm_save.h"
#include "strategy/screens/rm_state.h"
#include "tools/dayrun/dayrun.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"

bool glentool_StartHeadlessImage(const char* command, bool is555) {
    kernel_Create();
    boot_RegisterAll();
    // The pixel form is chosen before the display starts: 0 for 555, 1 otherwise.
    gPixelFormat = is555 ? 0 : 1;
    if (display_StartHeadless(800, 600) != 1) {
        fprintf(stderr, "glentool %s: cannot make the 800 x 600 image\n", command);
        return false;
    }
    dad_Init();
    dad_OpenArchive();
    boot_Startup();
    return true;
}

bool glentool_OpenObjects(const char* command) {
    // Both spellings are tried because a host's file names may be case sensitive. The test comes
    // first, so a failure leaves nothing opened.
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool %s: there is no DAD.IO here\n", command);
        return false;
    }
    dad_Init();
    dad_OpenArchive();
    model_StartLoading();
    objDb_Clear();
    return true;
}

// Undoes glentool_OpenObjects in reverse: the objects go before the model lists, and the archive
// closes last.
void glentool_CloseObjects() {
    objDb_Clear();
    model_StopLoading();
    dad_CloseArchive();
}

// The limit is 36500, as leap days are not counted. The parser stores the number before it tests
// the range, so *days may have changed even when this returns false.
bool glentool_ParseDays(const char* command, const char* text, long leastDays, long* days) {
    constexpr long kMostDays = 100 * 365;
    if (glentool_ParseLong(text, leastDays, kMostDays, days)) return true;
    fprintf(stderr, "glentool %s: \"%s\" is not a number of days from %ld to %ld\n", command, text, leastDays,
            kMostDays);
    return false;
}

// The command's own name is argv[0], so two words mean DAYS alone and four add the option and its
// value. The count is checked before the option word, so a line with both wrong returns 2. The
// name given back points into argv and is not a copy.
int glentool_ReadDayArgs(int argc, char** argv, const char* command, long leastDays, long* days, const char** name) {
    if (argc != 2 && argc != 4) return -1;
    if (!glentool_ParseDays(command, argv[1], leastDays, days)) return 2;
    *name = nullptr;
    if (argc == 4) {
        if (strcmp(argv[2], "--location") != 0) return -1;
        *name = argv[3];
    }
    return 0;
}

bool glentool_LoadSlot(const char* command, int slot) {
    if (!glentool_StartHeadlessImage(command, false)) return false;
    char why[RM_SAVE_REASON_SIZE];
    if (!rm_CheckSlot(slot, why, sizeof why)) {
        fprintf(stderr, "glentool %s: slot %d cannot be loaded: %s\n", command, slot, why);
        return false;
    }
    // The page's answer asks for the load from the running game.
    gKernel->SetState(STATE_STRATEGIC);
    rm_LoadSlotChosen(slot, nullptr);
    rm_Startup();
    // The load itself returns no result here, so the kernel's state tells the outcome: if it is no
    // longer strategic after rm_Startup, the slot was refused and rm_SaveFailure has the reason.
    if (gKernel->State() != STATE_STRATEGIC) {
        fprintf(stderr, "glentool %s: slot %d cannot be loaded: %s\n", command, slot, rm_SaveFailure());
        return false;
    }
    return true;
}

void glentool_StartDayRun(int campaign) {
    kernel_Create();
    boot_RegisterAll();
    gKernel->SetState(STATE_STRATEGIC);
    dad_Init();
    dad_OpenArchive();
    dayRun_Start(campaign);
}

// Makes the kernel and opens the archive, but registers no classes and starts no display.
bool glentool_OpenDataFolder(const char* command) {
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool %s: no DAD.IO here (run it in a data folder)\n", command);
        return false;
    }
    kernel_Create();
    dad_Init();
    dad_OpenArchive();
    return true;
}

bool glentool_OpenHeadlessGl(const char* command) {
    host_Init(HOST_HEADLESS);
    // The library is chosen before r3d_Init, and the display mode is set only once that has
    // succeeded.
    gl_UseLibrary();
    if (!r3d_Init()) {
        fprintf(stderr, "glentool %s: no GL surface: %s\n", command, hostGl_LastError());
        return false;
    }
    SetDisplayMode();
    return true;
}
