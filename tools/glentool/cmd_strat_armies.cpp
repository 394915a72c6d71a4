// cmd_strat_armies.cpp -- "glentool strat armies [--days N] [--campaign 2]
// [--png OUT]": a new campaign from the data folder here, stepped N days
// (none by default) as the running game steps them, with the world's
// invariants checked after each day; then its armies and its pending
// campaign events.
//
//   one line per army, location by location round the ring from the
//   current one, each home's armies in ring order:
//       clan home number name order x y men leader speed moving target
//   (leader: its index + 1, 0 none; target: the order's location, - none);
//   then one line per pending event, in firing order:
//       kind clan time   (time in game seconds)
//   with --png, the campaign map with the locations, each army as a white
//   square edged in black (a marching one cyan) and the rest of each
//   marching army's route in magenta;
//   status 1 as soon as an invariant breaks, with what broke on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx2d/colour.h"
#include "kernel/numeric.h"
#include "strategy/sim/army.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/raid.h"
#include "strategy/sim/rm_events.h"
#include "strategy/sim/route.h"
#include "strategy/sim/sim_state.h"
#include "tools/dayrun/dayrun.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool strat armies [--days N] [--campaign 2] [--png OUT]\n");
    return 2;
}

template <class Visit>
void EachArmy(Visit&& visit) {
    loc_eco* start = gStrat.currentLocation;
    if (!start) return;
    loc_eco* l = start;
    int n = 0;
    do {
        if (army* first = l->armyRing) {
            army* a = first;
            int k = 0;
            do {
                visit(a);
                a = a->next;
            } while (a && a != first && ++k < l->armyCount);
        }
        l = l->next;
    } while (l && l != start && ++n < gStrat.locationCount);
}

void PrintArmies() {
    printf("clan\thome\tnumber\tname\torder\tx\ty\tmen\tleader\tspeed\tmoving\ttarget\n");
    EachArmy([](const army* a) {
        char name[96];
        army_DisplayName(a, 0, 0, name, sizeof name);
        printf("%d\t%.*s\t%d\t%s\t%d\t%.1f\t%.1f\t%d\t%d\t%.2f\t%d\t%.*s\n", a->clan, LOC_NAME_SIZE,
               a->home ? a->home->name : "-", a->number, name, a->order, double(a->x), double(a->y),
               army_CountTroops(a), a->leader, double(a->speed), a->moving, LOC_NAME_SIZE,
               a->targetLocation ? a->targetLocation->name : "-");
    });
}

void PrintEvents() {
    printf("kind\tclan\ttime\n");
    int n = 0;
    for (const CRMEvent* e = gEventList.head; e && n <= gEventList.Count(); e = e->next, ++n) {
        const char* kind = dynamic_cast<const CAttack*>(e) ? "attack" : dynamic_cast<const CRaid*>(e) ? "raid" : "event";
        printf("%s\t%d\t%.0f\n", kind, e->clan, double(e->time));
    }
}

void Fill(std::vector<uint16_t>& pixels, int w, int h, int x, int y, int size, uint16_t colour) {
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const int px = x + i, py = y + j;
            if (px >= 0 && py >= 0 && px < w && py < h) pixels[size_t(py) * size_t(w) + size_t(px)] = colour;
        }
}

// The routes under the armies, then the armies on top.
void DrawArmies(std::vector<uint16_t>& pixels, int w, int h, int scale) {
    EachArmy([&](const army* a) {
        if (!a->moving || !a->route) return;
        for (int i = a->routePosition < 0 ? 0 : a->routePosition; i < a->route->count; ++i)
            Fill(pixels, w, h, a->route->points[i].x * scale, a->route->points[i].y * scale, scale,
                 pix16_PackRgb(31, 0, 31));
    });
    EachArmy([&](const army* a) {
        const int x = num_TruncToInt(a->x), y = num_TruncToInt(a->y);
        Fill(pixels, w, h, (x - 1) * scale, (y - 1) * scale, 3 * scale, 0);
        const uint16_t colour = a->moving ? pix16_PackRgb(0, 31, 31) : pix16_PackRgb(31, 31, 31);
        Fill(pixels, w, h, x * scale, y * scale, scale, colour);
    });
}

}  // namespace

int glentool_StratArmies(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "armies") != 0) return -1;
    long days = 0;
    const char* png = nullptr;
    int campaign = 0;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage();
        const char* value = argv[i + 1];
        if (strcmp(argv[i], "--days") == 0) {
            if (!glentool_ParseDays("strat armies", value, 0, &days)) return 2;
        } else if (strcmp(argv[i], "--campaign") == 0) {
            if (strcmp(value, "1") != 0 && strcmp(value, "2") != 0) return Usage();
            campaign = value[0] == '2';
        } else if (strcmp(argv[i], "--png") == 0) {
            png = value;
        } else {
            return Usage();
        }
    }
    glentool_StartDayRun(campaign);
    dayRun_Fault fault;
    if (!dayRun_CheckInvariants(&fault)) {
        fprintf(stderr, "glentool strat armies: at the start, %s\n", dayRun_Describe(fault).c_str());
        return 1;
    }
    for (long d = 0; d < days; ++d)
        if (!dayRun_Day(nullptr, &fault)) {
            fprintf(stderr, "glentool strat armies: %s\n", dayRun_Describe(fault).c_str());
            return 1;
        }
    PrintArmies();
    PrintEvents();
    if (png && !glentool_DrawCampaignMap(png, "strat armies", dayRun_StartLocations(), DrawArmies)) return 1;
    return 0;
}
