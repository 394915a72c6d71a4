// cmd_fd_shot.cpp -- "glentool fd shot SCREEN [--mouse X Y] [--held] [-v5]
// OUT.png": the front end started headless in the data folder here through
// its own startup, the screen entered, two passes run with the mouse where
// asked (the left button held through both with --held) and the back image
// written as a PNG (565, or 555 with -v5).  SCREEN is 1-20 or a name.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/fd_machine.h"
#include "frontend/fd_state.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "png/png16.h"
#include "strategy/screens/rm_frame.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"
#include "tools/glentool/number_words.h"

namespace {

constexpr const char* kNames[] = {"", "mainmenu", "options", "keys", "raid", "skirmish", "feature"};
constexpr int kNamedScreens = 6;

int ParseScreen(const char* text) {
    for (int s = 1; s <= kNamedScreens; ++s)
        if (strcmp(text, kNames[s]) == 0) return s;
    int n = 0;
    if (strncmp(text, "shot", 4) == 0)
        return glentool_ParseInt(text + 4, 1, FD_SCREENSHOT_COUNT, &n) ? n + FD_SCREEN_FIRST_SHOT - 1 : 0;
    return glentool_ParseInt(text, 1, FD_SCREEN_COUNT, &n) ? n : 0;
}

int Usage() {
    fprintf(stderr, "usage: glentool fd shot SCREEN [--mouse X Y] [--held] [-v5] OUT.png\n"
                    "       SCREEN: 1-20, mainmenu, options, keys, raid, skirmish, feature or shot1-shot14\n");
    return 2;
}

// The mouse of the two passes: where asked, the left button as asked.
MouseState sMouse;
void ReadMouse() {
    const uint16_t wasHeld = mouseState.leftHeld;
    mouseState = sMouse;
    mouseState.leftChanged = uint16_t(sMouse.leftHeld != wasHeld);
}

}  // namespace

int glentool_FdShot(int argc, char** argv) {
    int screen = 0;
    bool is555 = false;
    const char* out = nullptr;
    sMouse = {};
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--mouse") == 0 && i + 2 < argc) {
            if (!glentool_ParseInt(argv[i + 1], -10000, 10000, &sMouse.x) ||
                !glentool_ParseInt(argv[i + 2], -10000, 10000, &sMouse.y))
                return Usage();
            i += 2;
        } else if (strcmp(argv[i], "--held") == 0) {
            sMouse.leftHeld = 1;
        } else if (strcmp(argv[i], "-v5") == 0) {
            is555 = true;
        } else if (!screen && argv[i][0] != '-') {
            screen = ParseScreen(argv[i]);
            if (!screen) return Usage();
        } else if (!out && argv[i][0] != '-') {
            out = argv[i];
        } else {
            return Usage();
        }
    }
    if (!screen || !out) return Usage();

    if (!glentool_StartHeadlessImage("fd shot", is555)) return 1;
    gKernel->SetState(STATE_FRONTEND);
    rmScreen_SetSources(nullptr, ReadMouse);
    fd_Startup();
    if (gKernel->State() != STATE_FRONTEND) {
        fprintf(stderr, "glentool fd shot: the front end did not start\n");
        return 1;
    }
    gFd.pendingScreen = uint8_t(screen);
    for (int frame = 0; frame < 2; ++frame) fd_Update();
    if (!png_Write16(out, reinterpret_cast<const uint16_t*>(gLockedPixels), gLockDesc.pitch / 2, gLockDesc.width,
                     gLockDesc.height, is555)) {
        fprintf(stderr, "glentool fd shot: cannot write \"%s\"\n", out);
        return 1;
    }
    printf("%s: screen %d, %s, mouse %d %d%s\n", out, screen, is555 ? "555" : "565", sMouse.x, sMouse.y,
           sMouse.leftHeld ? " held" : "");
    return 0;
}

int glentool_Fd(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "shot") == 0) return glentool_FdShot(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "demo") == 0) return glentool_FdDemo(argc - 1, argv + 1);
    fprintf(stderr, "usage: glentool fd shot SCREEN [--mouse X Y] [--held] [-v5] OUT.png\n");
    return 2;
}
