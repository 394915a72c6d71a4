// cmd_strat_shot.cpp -- "glentool strat shot SCREEN OUT.png [--campaign 2]
// [-v5]": a new campaign started headless in the data folder here through
// the strategic state's own start, the screen entered, two strategic passes
// run and the back image written as a PNG (565, or 555 with -v5).  SCREEN is
// 1-12 or a screen's name.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/boot.h"
#include "game/strat_boot.h"
#include "gfx2d/surface.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "png/png16.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"
#include "tools/glentool/commands.h"

namespace {

constexpr const char* kNames[] = {"",        "cmap",     "csettle",  "cleaders", "carmy",  "cstores", "ctrade",
                                  "cmessage", "tmain",   "tworkers", "tmilitar", "ttrade", "tnews"};
constexpr int kLastShownScreen = 12;

int ParseScreen(const char* text) {
    for (int s = 1; s <= kLastShownScreen; ++s)
        if (strcmp(text, kNames[s]) == 0) return s;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    return *text && !*end && v >= 1 && v <= kLastShownScreen ? int(v) : 0;
}

int Usage() {
    fprintf(stderr, "usage: glentool strat shot SCREEN OUT.png [--campaign 2] [-v5]\n"
                    "       SCREEN: 1-12 or cmap, csettle, cleaders, carmy, cstores, ctrade, cmessage,\n"
                    "       tmain, tworkers, tmilitar, ttrade, tnews\n");
    return 2;
}

}  // namespace

int glentool_StratShot(int argc, char** argv) {
    int screen = 0, campaign = 0;
    bool is555 = false;
    const char* out = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--campaign") == 0 && i + 1 < argc) {
            if (strcmp(argv[++i], "1") && strcmp(argv[i], "2")) return Usage();
            campaign = argv[i][0] == '2';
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

    kernel_Create();
    boot_RegisterAll();
    gPixelFormat = is555 ? 0 : 1;
    if (display_StartHeadless(800, 600) != 1) {
        fprintf(stderr, "glentool strat shot: cannot make the 800 x 600 image\n");
        return 1;
    }
    dad_Init();
    dad_OpenArchive();
    boot_Startup();
    // The game's own start of a strategic state, as the front end's new
    // campaign (or the second map's key) requests it.
    gKernel->SetState(campaign ? STATE_NEW_CAMPAIGN_2 : STATE_STRATEGIC);
    rm_Startup();
    if (gKernel->State() != STATE_STRATEGIC) {
        fprintf(stderr, "glentool strat shot: the strategic game did not start\n");
        return 1;
    }
    gPendingScreen = uint8_t(screen);
    for (int frame = 0; frame < 2; ++frame) rm_Update();
    if (!png_Write16(out, reinterpret_cast<const uint16_t*>(gLockedPixels), gLockDesc.pitch / 2, gLockDesc.width,
                     gLockDesc.height, is555)) {
        fprintf(stderr, "glentool strat shot: cannot write \"%s\"\n", out);
        return 1;
    }
    const loc_eco* at = gStrat.currentLocation;
    printf("%s: screen %d (%s), campaign %d, %s, at %.*s\n", out, screen, kNames[screen], campaign + 1,
           is555 ? "555" : "565", at ? LOC_NAME_SIZE : 11, at ? at->name : "no location");
    return 0;
}
