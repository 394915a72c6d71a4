// cmd_strat_agents.cpp -- "glentool strat agents [--days N] [--campaign 2]
// [--scout X Y] [--spy LOCATION] [--messenger LOCATION ACTION] [--png OUT]":
// a new campaign from the data folder here; on day 0 the player's agents
// are sent from the current location (each takes one of its ready agents),
// then N days run as the running game runs them, the player's pages
// answered by the headless policy, the world's invariants checked daily.
//
//   one line per page the player was shown:   page day text
//   then one line per agent, clan by clan, each list in order:
//       kind clan state home x y target
//   (target: a scout's map point, a spy's or messenger's location, - none);
//   then one line per placed spy:   placed clan location (its clan)
//   then one line per prisoner:     prisoner location clan days
//   (the location holding him, his own clan, whole days held);
//   with --png, the campaign map with every agent as a square (scouts
//   yellow, spies red, messengers blue) and the rest of its route in white;
//   status 1 as soon as an invariant breaks, with what broke on standard
//   error; 2 for bad words or an agent that cannot be sent.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx2d/colour.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "strategy/sim/clan_agents.h"
#include "strategy/sim/clan_data.h"
#include "strategy/sim/loc_daily.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/route.h"
#include "strategy/sim/sim_state.h"
#include "tools/dayrun/dayrun.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"

namespace {

constexpr const char* kCommand = "strat agents";

int Usage() {
    fprintf(stderr, "usage: glentool strat agents [--days N] [--campaign 2] [--scout X Y] [--spy LOCATION]\n"
                    "                             [--messenger LOCATION ACTION] [--png OUT]\n");
    return 2;
}

struct Orders {
    long days = 0;
    int campaign = 0;
    bool scout = false;
    float scoutX = 0, scoutY = 0;
    const char* spy = nullptr;
    const char* messenger = nullptr;
    long action = 0;
    const char* png = nullptr;
};

bool Number(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

// The words after "agents"; false for any that does not fit.
bool ReadOrders(int argc, char** argv, Orders* o) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&](int k) { return i + k < argc ? argv[i + k] : nullptr; };
        long a = 0, b = 0;
        if (strcmp(argv[i], "--days") == 0 && value(1)) {
            if (!glentool_ParseDays(kCommand, value(1), 0, &o->days)) return false;
            i += 1;
        } else if (strcmp(argv[i], "--campaign") == 0 && value(1)) {
            if (strcmp(value(1), "1") != 0 && strcmp(value(1), "2") != 0) return false;
            o->campaign = value(1)[0] == '2';
            i += 1;
        } else if (strcmp(argv[i], "--scout") == 0 && value(2)) {
            if (!Number(value(1), 0, 4095, &a) || !Number(value(2), 0, 4095, &b)) return false;
            o->scout = true;
            o->scoutX = float(a);
            o->scoutY = float(b);
            i += 2;
        } else if (strcmp(argv[i], "--spy") == 0 && value(1)) {
            o->spy = value(1);
            i += 1;
        } else if (strcmp(argv[i], "--messenger") == 0 && value(2)) {
            if (!Number(value(2), 0, 15, &o->action)) return false;
            o->messenger = value(1);
            i += 2;
        } else if (strcmp(argv[i], "--png") == 0 && value(1)) {
            o->png = value(1);
            i += 1;
        } else {
            return false;
        }
    }
    return true;
}

loc_eco* Named(const char* name) {
    loc_eco* l = dayRun_FindLocation(name);
    if (!l) fprintf(stderr, "glentool %s: no location is named \"%s\"\n", kCommand, name);
    return l;
}

// One ready agent of the kind leaves the current location; false (with a
// message) when it has none.
bool TakeReady(loc_eco* home, int kind, const char* what) {
    if (home->agentsReady[kind] == 0) {
        fprintf(stderr, "glentool %s: %.*s has no %s ready\n", kCommand, LOC_NAME_SIZE, home->name, what);
        return false;
    }
    --home->agentsReady[kind];
    return true;
}

// The player's agents of day 0, as the map view sends them.
bool SendAgents(const Orders& o) {
    loc_eco* home = gStrat.currentLocation;
    const int player = gStrat.currentClan;
    CClanData* data = clan_Data(player);
    if (!home || !data) return false;
    const CKernelPin pinHome(home);
    if (o.scout) {
        if (!TakeReady(home, AGENT_SCOUT, "scout")) return false;
        CScout* s = new CScout(player, home);
        {
            const CKernelPin pin(s);
            s->SendTo(o.scoutX, o.scoutY);
        }
        clan_Data(player)->AddScout(s);
    }
    if (o.spy) {
        loc_eco* target = Named(o.spy);
        if (!target || !TakeReady(home, AGENT_SPY, "spy")) return false;
        const CKernelPin pinTarget(target);
        CSpy* s = new CSpy(player, home);
        {
            const CKernelPin pin(s);
            if (!s->SendTo(target)) fprintf(stderr, "glentool %s: the spy finds no way\n", kCommand);
        }
        clan_Data(player)->AddSpy(s);
    }
    if (o.messenger) {
        loc_eco* target = Named(o.messenger);
        if (!target || !TakeReady(home, AGENT_MESSENGER, "messenger")) return false;
        const CKernelPin pinTarget(target);
        CMessenger* m = new CMessenger(player, home);
        {
            const CKernelPin pin(m);
            m->action = int32_t(o.action);
            m->SendTo(target);
        }
        clan_Data(player)->AddMessenger(m);
    }
    return true;
}

const char* Name(const loc_eco* l) { return l ? l->name : "-"; }

void PrintAgents() {
    printf("kind\tclan\tstate\thome\tx\ty\ttarget\n");
    for (int c = 0; c <= CLAN_LAST; ++c) {
        const CClanData* d = clan_Data(c);
        if (!d) continue;
        for (const CScout* s = d->scouts.head; s; s = s->next)
            printf("scout\t%d\t%u\t%.*s\t%.0f\t%.0f\t%.0f,%.0f\n", c, s->state, LOC_NAME_SIZE, Name(s->home),
                   double(s->x), double(s->y), double(s->targetX), double(s->targetY));
        for (const CSpy* s = d->spies.head; s; s = s->next)
            printf("spy\t%d\t%u\t%.*s\t%.0f\t%.0f\t%.*s\n", c, s->state, LOC_NAME_SIZE, Name(s->home),
                   double(s->x), double(s->y), LOC_NAME_SIZE, Name(s->destination ? s->destination : s->placement));
        for (const CMessenger* m = d->messengers.head; m; m = m->next)
            printf("messenger\t%d\t%u\t%.*s\t%.0f\t%.0f\t%.*s\n", c, m->state, LOC_NAME_SIZE, Name(m->home),
                   double(m->x), double(m->y), LOC_NAME_SIZE, Name(m->destination));
    }
    printf("placed\tclan\tlocation\tof\n");
    for (int c = 0; c <= CLAN_LAST; ++c) {
        const CClanData* d = clan_Data(c);
        for (const CSpy* s = d ? d->spies.head : nullptr; s; s = s->next)
            if (s->state == SPY_PLACED && s->placement)
                printf("placed\t%d\t%.*s\t%d\n", c, LOC_NAME_SIZE, s->placement->name, s->placement->clan);
    }
    printf("prisoner\tlocation\tclan\tdays\n");
    for (const loc_eco* l : dayRun_Locations())
        for (const CPrisoner* p = l->prisoners.head; p; p = p->next)
            printf("prisoner\t%.*s\t%d\t%d\n", LOC_NAME_SIZE, l->name, p->Clan(), p->DaysHeld());
}

void Fill(std::vector<uint16_t>& pixels, int w, int h, int x, int y, int size, uint16_t colour) {
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const int px = x + i, py = y + j;
            if (px >= 0 && py >= 0 && px < w && py < h) pixels[size_t(py) * size_t(w) + size_t(px)] = colour;
        }
}

void DrawAgent(std::vector<uint16_t>& pixels, int w, int h, int scale, float x, float y, const route_path* route,
               int step, uint16_t colour) {
    for (int i = step < 0 ? 0 : step; route && i < route->count; ++i)
        Fill(pixels, w, h, route->points[i].x * scale, route->points[i].y * scale, scale, pix16_PackRgb(31, 31, 31));
    const int cx = num_TruncToInt(x), cy = num_TruncToInt(y);
    Fill(pixels, w, h, (cx - 2) * scale, (cy - 2) * scale, 5 * scale, 0);
    Fill(pixels, w, h, (cx - 1) * scale, (cy - 1) * scale, 3 * scale, colour);
}

void DrawAgents(std::vector<uint16_t>& pixels, int w, int h, int scale) {
    for (int c = 0; c <= CLAN_LAST; ++c) {
        const CClanData* d = clan_Data(c);
        if (!d) continue;
        for (const CScout* s = d->scouts.head; s; s = s->next)
            DrawAgent(pixels, w, h, scale, s->x, s->y, s->route, s->step, pix16_PackRgb(31, 31, 0));
        for (const CSpy* s = d->spies.head; s; s = s->next)
            DrawAgent(pixels, w, h, scale, s->x, s->y, s->route, s->step, pix16_PackRgb(31, 0, 0));
        for (const CMessenger* m = d->messengers.head; m; m = m->next)
            DrawAgent(pixels, w, h, scale, m->x, m->y, m->route, m->step, pix16_PackRgb(0, 0, 31));
    }
}

}  // namespace

int glentool_StratAgents(int argc, char** argv) {
    if (argc < 1 || strcmp(argv[0], "agents") != 0) return -1;
    Orders orders;
    if (!ReadOrders(argc, argv, &orders)) return Usage();
    glentool_StartDayRun(orders.campaign);
    if (!SendAgents(orders)) return 2;
    printf("page\tday\ttext\n");
    for (long d = 0; d < orders.days; ++d) {
        dayRun_Fault fault;
        const bool ok = dayRun_Day(nullptr, &fault);
        for (std::string text : dayRun_PageTexts()) {
            for (char& ch : text)
                if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
            printf("page\t%ld\t%s\n", d + 1, text.c_str());
        }
        if (!ok) {
            fflush(stdout);
            fprintf(stderr, "glentool %s: invariant broken: %s\n", kCommand, dayRun_Describe(fault).c_str());
            return 1;
        }
    }
    PrintAgents();
    if (orders.png && !glentool_DrawCampaignMap(orders.png, kCommand, dayRun_StartLocations(), DrawAgents)) return 1;
    return 0;
}
