// cmd_strat_route.cpp -- "glentool strat route": a route over a new
// campaign's map as the strategic game finds it, from the data folder here.
//
//   strat route X0 Y0 X1 Y1 [--campaign 2] [--cost army|caravan|road|rough]
//               [--points] [--png OUT]
//       makes the route grid as a campaign's start does (with campaign one's
//       fixed roads), asks for a route from (X0, Y0) to (X1, Y1) with the
//       step cost (army by default) and prints the point count, the goal's
//       cost and the cells the search expanded ("no route" instead of the
//       first two when there is none); with --points one "x y" line a point,
//       start first.  The PNG shows heights in grey, water in blue, walls in
//       red, roads in yellow, openings in cyan and the route in magenta.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "png/png_rgba.h"
#include "strategy/screens/rm_map.h"
#include "strategy/sim/route.h"
#include "strategy/sim/screen_link.h"
#include "strategy/sim/sim_state.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"

namespace {

int Usage() {
    fprintf(stderr,
            "usage: glentool strat route X0 Y0 X1 Y1 [--campaign 2] [--cost army|caravan|road|rough] [--points] "
            "[--png OUT]\n");
    return 2;
}

bool ParseCell(const char* text, int* v) {
    return glentool_ParseInt(text, -100000, 100000, v);
}

struct CostName {
    const char* name;
    route_StepCost cost;
};
const CostName kCosts[] = {{"army", route_ArmyStepCost},
                           {"caravan", route_CaravanStepCost},
                           {"road", route_RoadStepCost},
                           {"rough", route_RoughStepCost}};

void Paint(std::vector<uint8_t>& rgba, int w, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}

bool WritePicture(const char* file, const route_path* path) {
    const int w = gRoute.width, h = gRoute.height;
    const uint8_t* heights = gScreenLink.mapLayers[MAP_LAYER_HEIGHT];
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t word = gRoute.grid[y * w + x].word;
            const uint8_t grey = uint8_t(40 + heights[y * w + x] * 215 / 255);
            if (word & ROUTE_ROAD) Paint(rgba, w, x, y, 230, 200, 40);
            else if (word & ROUTE_WATER) Paint(rgba, w, x, y, 20, 50, 140);
            else Paint(rgba, w, x, y, grey, grey, grey);
            // The map's rim is walled everywhere; only the inner walls show.
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (!edge && (word & ROUTE_WALLS)) Paint(rgba, w, x, y, 200, 30, 30);
        }
    for (int n = 0; n < route_OpeningCount(); ++n) {
        const route_opening* o = route_GetOpening(n);
        const int reach = int(o->radius);
        for (int j = -reach; j <= reach; ++j)
            for (int i = -reach; i <= reach; ++i) {
                const int x = o->x + i, y = o->y + j;
                if (x < 0 || y < 0 || x >= w || y >= h || float(i * i + j * j) > o->radius * o->radius) continue;
                Paint(rgba, w, x, y, 60, 220, 220);
            }
    }
    if (path)
        for (int i = 0; i < path->count; ++i) Paint(rgba, w, path->points[i].x, path->points[i].y, 255, 40, 255);
    return png_WriteRgba(file, rgba.data(), w, w, h);
}

}  // namespace

int glentool_StratRoute(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "route") != 0) return -1;
    int ends[4] = {}, given = 0, campaign = 0;
    bool listPoints = false;
    const char* png = nullptr;
    const CostName* cost = &kCosts[0];
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--campaign") == 0 && i + 1 < argc) {
            if (strcmp(argv[++i], "1") && strcmp(argv[i], "2")) return Usage();
            campaign = argv[i][0] == '2';
        } else if (strcmp(argv[i], "--cost") == 0 && i + 1 < argc) {
            cost = nullptr;
            ++i;
            for (const CostName& c : kCosts)
                if (strcmp(argv[i], c.name) == 0) cost = &c;
            if (!cost) return Usage();
        } else if (strcmp(argv[i], "--points") == 0) {
            listPoints = true;
        } else if (strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else if (given < 4 && ParseCell(argv[i], &ends[given])) {
            ++given;
        } else {
            return Usage();
        }
    }
    if (given != 4) return Usage();

    kernel_Create();
    boot_RegisterAll();
    gKernel->SetState(STATE_STRATEGIC);
    dad_Init();
    dad_OpenArchive();
    screenLink_Reset();
    strat_ResetState();
    gScreenLink.campaign = uint8_t(campaign);
    rm_SetCampaignMapSize();
    rm_LoadMapLayers(0);
    route_InitCampaign();

    route_path* path = route_Find(ends[0], ends[1], ends[2], ends[3], cost->cost);
    if (path) {
        printf("points\t%d\ncost\t%d\n", path->count, gRoute.lastCost);
    } else {
        printf("no route\n");
    }
    printf("visited\t%d\n", gRoute.lastVisited);
    if (path && listPoints)
        for (int i = 0; i < path->count; ++i) printf("%d %d\n", path->points[i].x, path->points[i].y);
    int status = 0;
    if (png && !WritePicture(png, path)) {
        fprintf(stderr, "glentool strat route: cannot write \"%s\"\n", png);
        status = 1;
    }
    delete path;
    return status;
}
