// cmd_strat_mapimage.cpp -- "glentool strat mapimage OUT.png [--campaign 2]
// [--clan N] [--noshade] [--notint] [--nomarkers]": a new campaign started
// headless through the strategic state's own start, then its whole map
// image as the map colours it for clan N (the player's by default), with
// the named switches off, written as a 565 PNG of one pixel a cell.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/kernel.h"
#include "png/png16.h"
#include "strategy/screens/map_view.h"
#include "strategy/screens/rm_state.h"
#include "strategy/sim/clan_types.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"
#include "tools/glentool/number_words.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool strat mapimage OUT.png [--campaign 2] [--clan N] [--noshade] [--notint]\n"
                    "       [--nomarkers]   N: 1-68, the viewing clan (default the player's)\n");
    return 2;
}

}  // namespace

// Returns -1 when the first word is not "mapimage", 2 for bad arguments, 1 when the game does not
// start or the picture cannot be written, and 0 once it is written.
int glentool_StratMapImage(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "mapimage") != 0) return -1;
    const char* out = nullptr;
    int campaign = 0, clan = 0;
    bool shade = true, tint = true, markers = true;
    for (int i = 1; i < argc; ++i) {
        // An option that lacks its value fails this test and, as it begins with a dash, is not
        // taken for the output name either, so it ends in the usage message.
        if (strcmp(argv[i], "--campaign") == 0 && i + 1 < argc) {
            // The first comparison moves i on to the value; the second runs after it and reads
            // that same word.
            if (strcmp(argv[++i], "1") && strcmp(argv[i], "2")) return Usage();
            campaign = argv[i][0] == '2';
        } else if (strcmp(argv[i], "--clan") == 0 && i + 1 < argc) {
            if (!glentool_ParseInt(argv[++i], CLAN_FIRST, CLAN_LAST, &clan)) return Usage();
        } else if (strcmp(argv[i], "--noshade") == 0) {
            shade = false;
        } else if (strcmp(argv[i], "--notint") == 0) {
            tint = false;
        } else if (strcmp(argv[i], "--nomarkers") == 0) {
            markers = false;
        } else if (!out && argv[i][0] != '-') {
            out = argv[i];
        } else {
            return Usage();
        }
    }
    if (!out) return Usage();

    if (!glentool_StartHeadlessImage("strat mapimage", false)) return 1;
    // Campaign two enters through a state of its own, yet both must stand in STATE_STRATEGIC after
    // rm_Startup, which the next test checks.
    gKernel->SetState(campaign ? STATE_NEW_CAMPAIGN_2 : STATE_STRATEGIC);
    rm_Startup();
    if (gKernel->State() != STATE_STRATEGIC || !gMapImage) {
        fprintf(stderr, "glentool strat mapimage: the strategic game did not start\n");
        return 1;
    }
    // Zero means no --clan was given, since the parser takes nothing below CLAN_FIRST. The current
    // clan is read only after the start.
    if (!clan) clan = gStrat.currentClan;
    // The switches go in after the start and before the colouring, so that the territories are
    // coloured under them.
    gMapView.shading = shade ? 1 : 0;
    gMapView.relationTint = tint ? 1 : 0;
    gMapView.markers = markers ? 1 : 0;
    mapView_ColourTerritories(clan);
    const int w = gScreenLink.mapWidth, h = gScreenLink.mapHeight;
    if (!png_Write16(out, gMapImage, w, w, h, false)) {
        fprintf(stderr, "glentool strat mapimage: cannot write \"%s\"\n", out);
        return 1;
    }
    const clan_record* c = clan_Get(clan);
    // campaign is a 0 or 1 flag, so "--campaign 2" is stored as 1 and printed as 2.
    printf("%s: %d x %d cells, campaign %d, clan %d (%s)%s%s%s\n", out, w, h, campaign + 1, clan,
           c && c->name ? c->name : "?", shade ? "" : ", unshaded", tint ? "" : ", untinted",
           markers ? "" : ", no markers");
    return 0;
}
