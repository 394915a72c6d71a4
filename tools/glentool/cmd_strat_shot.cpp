// cmd_strat_shot.cpp -- "glentool strat shot SCREEN OUT.png [--campaign 2]
// [-v5] [--input SCRIPT] [--post CATEGORY KIND BUTTONS TEXT] [--dump]": a new
// campaign started headless in the data folder here through the strategic
// state's own start, the screen entered, two strategic passes run (or as
// many as the script names) and the back image written as a PNG (565, or
// 555 with -v5).  SCREEN is 1-12 or a screen's name.
//
// The script is a "glentool run" script whose passes count from the
// screen's first frame; its shot lines write the back image after their
// pass.  --post queues an event page, forced past the filter, once the
// screen has been drawn twice; its answer is printed as "answer N".
// --dump prints the current location as the run left it: the columns of
// "strat campaign", then one line each of its 45 goods, ten jobs and locks,
// the town panels' settings and its rate, then a line for each of its armies
// (number, order, leader number or 0, and men x troop type of each slot)
// and each of its prisoners (leader number, days held).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gfx2d/surface.h"
#include "gfx2d/tooltip.h"
#include "kernel/kernel.h"
#include "platform/display/display.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "png/png16.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/screens/rm_state.h"
#include "kernel/numeric.h"
#include "strategy/screens/rm_screens.h"
#include "strategy/sim/army.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/prisoner.h"
#include "strategy/sim/rm_goods_access.h"
#include "strategy/sim/calendar.h"
#include "strategy/sim/event_queue.h"
#include "strategy/sim/sim_state.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"
#include "tools/glentool/number_words.h"
#include "tools/runscript/run_script.h"

namespace {

constexpr const char* kNames[] = {"",        "cmap",     "csettle",  "cleaders", "carmy",  "cstores", "ctrade",
                                  "cmessage", "tmain",   "tworkers", "tmilitar", "ttrade", "tnews"};
constexpr int kLastShownScreen = 12;

int ParseScreen(const char* text) {
    for (int s = 1; s <= kLastShownScreen; ++s)
        if (strcmp(text, kNames[s]) == 0) return s;
    int v = 0;
    return glentool_ParseInt(text, 1, kLastShownScreen, &v) ? v : 0;
}

int Usage() {
    fprintf(stderr, "usage: glentool strat shot SCREEN OUT.png [--campaign 2] [-v5] [--input SCRIPT]\n"
                    "       [--post CATEGORY KIND BUTTONS TEXT] [--dump]\n"
                    "       SCREEN: 1-12 or cmap, csettle, cleaders, carmy, cstores, ctrade, cmessage,\n"
                    "       tmain, tworkers, tmilitar, ttrade, tnews\n");
    return 2;
}

// The script's person at the keyboard: the mouse the frame reads and the
// clock it reads, both moved only by the script.
MouseState sMouse = {};
uint32_t sNow = 0;
constexpr uint32_t kPassMs = 17;

uint32_t ScriptClock() { return sNow; }
void ScriptMouse() {
    const MouseState before = mouseState;
    mouseState = sMouse;
    mouseState.leftChanged = uint16_t(sMouse.leftHeld != before.leftHeld);
    mouseState.rightChanged = uint16_t(sMouse.rightHeld != before.rightHeld);
    mouseState.middleChanged = uint16_t(sMouse.middleHeld != before.middleHeld);
    sMouse.dz = 0;  // a wheel turn is read once
}

// Applies one script event; false when it closes the window.
bool Apply(const HeadlessEvent& e) {
    switch (e.kind) {
    case HEADLESS_KEY_DOWN: keyState[e.a & 0xFF] = 0x80; break;
    case HEADLESS_KEY_UP: keyState[e.a & 0xFF] = 0; break;
    case HEADLESS_MOUSE_MOVE:
        sMouse.x = e.a;
        sMouse.y = e.b;
        break;
    case HEADLESS_BUTTON_DOWN:
    case HEADLESS_BUTTON_UP: {
        const uint16_t held = e.kind == HEADLESS_BUTTON_DOWN ? 1 : 0;
        if (e.a == 0) sMouse.leftHeld = held;
        else if (e.a == 1) sMouse.rightHeld = held;
        else sMouse.middleHeld = held;
        break;
    }
    case HEADLESS_WHEEL: sMouse.dz += e.a * 120; break;
    case HEADLESS_CLOCK: sNow += uint32_t(e.a); break;
    case HEADLESS_CLOSE: return false;
    default: break;
    }
    return true;
}

int32_t PrintAnswer(int32_t answer, void*) {
    printf("answer %d\n", answer);
    return 1;
}

bool WriteBack(const char* path, bool is555) {
    if (png_Write16(path, reinterpret_cast<const uint16_t*>(gLockedPixels), gLockDesc.pitch / 2, gLockDesc.width,
                    gLockDesc.height, is555))
        return true;
    fprintf(stderr, "glentool strat shot: cannot write \"%s\"\n", path);
    return false;
}

bool ReadScript(const char* path, RunScript* script) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "glentool strat shot: cannot read \"%s\"\n", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    int badLine = 0;
    std::string why;
    if (!runScript_Parse(text.str(), script, &badLine, &why)) {
        fprintf(stderr, "glentool strat shot: %s:%d: %s\n", path, badLine, why.c_str());
        return false;
    }
    return true;
}

void PrintRow(const char* label, const int16_t* values, int n) {
    printf("%s", label);
    for (int i = 0; i < n; ++i) printf("\t%d", values[i]);
    printf("\n");
}

void DumpLocation(const loc_eco* l) {
    if (!l) {
        printf("no location\n");
        return;
    }
    std::string leaders;
    for (int i = 0; i < l->leaderCount && i < LOC_MAX_LEADERS; ++i)
        leaders += (i ? "," : "") + std::to_string(l->leaders[i]);
    printf("serial\tname\tclan\tterritory\tx\ty\tpopulation\tmoney\tperiod\tcountdown\tleaders"
           "\tbuilt1\tbuilt4\tbuilt16\tbuilt32\tbuilt64\tunits\n");
    printf("%d\t%.*s\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\t%d\t%d\t%d\n", l->serial, LOC_NAME_SIZE,
           l->name, l->clan, l->territory, l->mapX, l->mapY, num_TruncToInt(l->population), num_TruncToInt(l->money),
           l->updatePeriod, l->updateCountdown, leaders.empty() ? "-" : leaders.c_str(), l->built1, l->built4,
           l->built16, l->built32, l->built64, l->landUnitCount);
    printf("goods");
    for (int g = 0; g < GOODS_COUNT; ++g) printf("\t%d", rm_GetLocationGoods(l, g));
    printf("\n");
    PrintRow("jobs", l->jobs, JOB_COUNT);
    printf("locks");
    for (uint8_t lock : l->jobLocks) printf("\t%d", lock);
    printf("\n");
    const int16_t running[9] = {l->strongholdNotice, l->farmingOn,    l->quarryProduct,
                                l->forestryOn,       l->mineProduct,  l->bakerRecipe,
                                l->armourerItem,     l->tailorsOn,    l->jewellerProduct};
    PrintRow("running", running, 9);
    PrintRow("choices", l->jobSettings, 9);
    const int16_t convert[3] = {l->cull5, l->cull6, l->cull7};
    PrintRow("convert", convert, 3);
    printf("panel\tmode %d\tration %.2f\tbuilders %.2f\tmanaged %d\tpoint %d,%d\tweights %.3f,%.3f,%.3f\n",
           gBuildingPanelMode, double(l->rationSize), double(l->builderShare), l->periodicUpdate, l->workerScreen[0],
           l->workerScreen[1], double(l->taxRate), double(l->clanValueC), double(l->clanValueB));
    printf("rate\t%.2f\n", double(l->incomeRate));
    const army* a = l->armyRing;
    for (int n = 0; a && n < l->armyCount; ++n, a = a->next) {
        printf("army\t%d\t%d\t%d", a->number, a->order, a->leader);
        for (const army_TroopSlot& s : a->slots) printf("\t%dx%d", s.men, s.troopType);
        printf("\n");
    }
    const CPrisoner* p = l->prisoners.head;
    for (int32_t n = 0; p && n < l->prisoners.count; ++n, p = p->next)
        printf("prisoner\t%d\t%d\n", p->Number(), p->DaysHeld());
}
}  // namespace

int glentool_StratShot(int argc, char** argv) {
    int screen = 0, campaign = 0;
    bool is555 = false;
    const char* out = nullptr;
    const char* input = nullptr;
    bool post = false, dump = false;
    int32_t postCategory = 0, postKind = 0, postButtons = 0;
    const char* postText = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--input") == 0 && i + 1 < argc && !input) {
            input = argv[++i];
        } else if (strcmp(argv[i], "--post") == 0 && i + 4 < argc && !post) {
            post = true;
            if (!glentool_ParseInt(argv[i + 1], -1000, 1000, &postCategory) || !glentool_ParseInt(argv[i + 2], -1000, 1000, &postKind) ||
                !glentool_ParseInt(argv[i + 3], 0, 1000, &postButtons))
                return Usage();
            postText = argv[i + 4];
            i += 4;
        } else if (strcmp(argv[i], "--campaign") == 0 && i + 1 < argc) {
            if (strcmp(argv[++i], "1") && strcmp(argv[i], "2")) return Usage();
            campaign = argv[i][0] == '2';
        } else if (strcmp(argv[i], "--dump") == 0) {
            dump = true;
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

    if (!glentool_StartHeadlessImage("strat shot", is555)) return 1;
    // The game's own start of a strategic state, as the front end's new
    // campaign (or the second map's key) requests it.
    gKernel->SetState(campaign ? STATE_NEW_CAMPAIGN_2 : STATE_STRATEGIC);
    rm_Startup();
    if (gKernel->State() != STATE_STRATEGIC) {
        fprintf(stderr, "glentool strat shot: the strategic game did not start\n");
        return 1;
    }
    RunScript script;
    if (input && !ReadScript(input, &script)) return 1;
    if (input) {
        // The script alone moves the mouse and the clock.
        sNow = gKernel->FrameTick();
        rmScreen_SetSources(ScriptClock, ScriptMouse);
        calendar_SetClock(ScriptClock);
        // A hover held long enough shows its tooltip, on the script's time.
        draw2d_SetTooltipSources(ScriptClock, nullptr);
    }
    gPendingScreen = uint8_t(screen);
    // Two passes draw the screen; a posted page shows from the third.
    uint32_t passes = post ? 3 : 2;
    if (input && script.lastPass + 1 > passes) passes = script.lastPass + 1;
    bool open = true;
    size_t nextEvent = 0, nextShot = 0, nextRelease = 0;
    // A pressed key's release comes while its pass waits for it: here, as
    // the pass ends (nothing here reads the keyboard in between).
    std::vector<RunEvent> releases;
    for (const RunEvent& e : script.events)
        if (e.duringPass) releases.push_back(e);
    std::erase_if(script.events, [](const RunEvent& e) { return e.duringPass; });
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const RunEvent& a, const RunEvent& b) { return a.pass < b.pass; });
    std::stable_sort(script.shots.begin(), script.shots.end(),
                     [](const RunShot& a, const RunShot& b) { return a.pass < b.pass; });
    std::stable_sort(releases.begin(), releases.end(),
                     [](const RunEvent& a, const RunEvent& b) { return a.pass < b.pass; });
    for (uint32_t pass = 0; pass < passes && open; ++pass) {
        if (post && pass == 2) {
            event_Post(postText, postCategory, postKind, postButtons, PrintAnswer, nullptr, 1);
            fflush(stdout);
        }
        for (; nextEvent < script.events.size() && script.events[nextEvent].pass <= pass; ++nextEvent)
            if (!Apply(script.events[nextEvent].event)) open = false;
        if (!open) break;
        rm_Update();
        for (; nextRelease < releases.size() && releases[nextRelease].pass <= pass; ++nextRelease)
            Apply(releases[nextRelease].event);
        fflush(stdout);
        sNow += kPassMs;
        for (; nextShot < script.shots.size() && script.shots[nextShot].pass <= pass; ++nextShot)
            if (!WriteBack(script.shots[nextShot].file.c_str(), is555)) return 1;
    }
    if (input) {
        rmScreen_SetSources(nullptr, nullptr);
        calendar_SetClock(nullptr);
        draw2d_SetTooltipSources(nullptr, nullptr);
    }
    if (!WriteBack(out, is555)) return 1;
    const loc_eco* at = gStrat.currentLocation;
    printf("%s: screen %d (%s), campaign %d, %s, at %.*s\n", out, screen, kNames[screen], campaign + 1,
           is555 ? "555" : "565", at ? LOC_NAME_SIZE : 11, at ? at->name : "no location");
    if (dump) DumpLocation(at);
    return 0;
}
