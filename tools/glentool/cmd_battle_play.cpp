// cmd_battle_play.cpp -- "glentool battle play [--seed N] [--frames N]
// [--input SCRIPT] [--print NAME]... FILE": a battle game file fought by the
// whole program on the headless host, frame by frame.
//
// The program starts as "glenmorven -battle FILE" does.  The clock moves a
// sixtieth of a second at every frame (a pass that ran no tick), so a
// simulated second has 60 frames and 20 ticks.  SCRIPT has the lines of
// "glentool run" with frames where that counts passes: a line of frame F
// happens before frame F is drawn, and its shot is that frame's picture.
// After each frame the printers asked for write their lines, in the order
// asked.  The run ends after the frames (600 unless given), or earlier when
// the battle ends or the script closes the window.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/battle_play.h"
#include "game/program.h"
#include "kernel/kernel.h"
#include "kernel/time_seed.h"
#include "platform/host/gl_surface.h"
#include "platform/host/headless.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/frame_clock.h"
#include "engine3d/overlay.h"
#include "tools/glentool/gl_shot.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"
#include "tools/runscript/run_script.h"

namespace {

constexpr long kDefaultFrames = 600;
// A simulated hour.
constexpr long kMostFrames = 60L * 60 * 60;

RunScript sScript;
size_t sNextEvent = 0;
size_t sNextShot = 0;
int sShotFailures = 0;
uint32_t sFrames = 0;
int32_t sSeed = 0;

int32_t SeedSource() { return sSeed; }

// After each pass: the script's lines of the next frame to be drawn go to
// the pass about to begin.
void OnPassEnded(uint32_t pass) {
    if (pass == kHeadlessRunEnded) return;
    const uint32_t next = battlePlay_FrameCount();
    while (sNextEvent < sScript.events.size() && sScript.events[sNextEvent].pass <= next) {
        const RunEvent& e = sScript.events[sNextEvent++];
        if (e.duringPass) hostHeadless_Step(pass + 1, e.event);
        else hostHeadless_At(pass + 1, e.event);
    }
}

void OnFrame(uint32_t frame) {
    while (sNextShot < sScript.shots.size() && sScript.shots[sNextShot].pass <= frame) {
        const RunShot& shot = sScript.shots[sNextShot++];
        if (shot.overlay ? !glentool_WriteOverlayList(shot.file.c_str()) : !glentool_WriteGlCapture(shot.file.c_str())) {
            fprintf(stderr, "glentool battle play: no frame drawn by frame %u for \"%s\", or it cannot be written\n",
                    unsigned(shot.pass), shot.file.c_str());
            ++sShotFailures;
        }
    }
    glentool_AdvanceFrameClock(frame);
    if (frame + 1 >= sFrames) gKernel->SetState(STATE_QUIT);
}

bool ReadScript(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "glentool battle play: cannot read \"%s\"\n", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    int badLine = 0;
    std::string why;
    if (!runScript_Parse(text.str(), &sScript, &badLine, &why)) {
        fprintf(stderr, "glentool battle play: %s:%d: %s\n", path, badLine, why.c_str());
        return false;
    }
    auto byFrame = [](const auto& a, const auto& b) { return a.pass < b.pass; };
    std::stable_sort(sScript.events.begin(), sScript.events.end(), byFrame);
    std::stable_sort(sScript.shots.begin(), sScript.shots.end(), byFrame);
    return true;
}

}  // namespace

int glentool_BattlePlay(int argc, char** argv) {
    battlePlay_RegisterPrinters();
    battlePlay_Reset();
    long seed = 0, frames = kDefaultFrames;
    bool haveSeed = false;
    const char* file = nullptr;
    const char* script = nullptr;
    std::vector<const char*> printers;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            if (!glentool_ParseLong(argv[++i], 0, 0x7FFFFFFF, &seed)) {
                fprintf(stderr, "glentool battle play: \"%s\" is no seed (0 to 2147483647)\n", argv[i]);
                return 2;
            }
            haveSeed = true;
        } else if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            if (!glentool_ParseLong(argv[++i], 1, kMostFrames, &frames)) {
                fprintf(stderr, "glentool battle play: \"%s\" is no frame count (1 to %ld)\n", argv[i], kMostFrames);
                return 2;
            }
        } else if (strcmp(argv[i], "--input") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (strcmp(argv[i], "--print") == 0 && i + 1 < argc) {
            printers.push_back(argv[++i]);
        } else if (!file && argv[i][0] != '-') {
            file = argv[i];
        } else {
            return -1;
        }
    }
    if (!file) return -1;
    for (const char* name : printers) {
        if (battlePlay_Select(name)) continue;
        std::string known;
        for (uint32_t k = 0; k < battlePlay_PrinterCount(); ++k)
            known += std::string(k ? ", " : "") + battlePlay_PrinterName(k);
        fprintf(stderr, "glentool battle play: no printer \"%s\" (there are: %s)\n", name, known.c_str());
        return 2;
    }
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool battle play: no DAD.IO here (run it in a data folder)\n");
        return 1;
    }
    sScript = RunScript{};
    if (script && !ReadScript(script)) return 1;
    sFrames = uint32_t(frames);
    if (haveSeed) {
        sSeed = int32_t(seed);
        timeSeed_SetSource(SeedSource);
    }

    host_Init(HOST_HEADLESS);
    hostHeadless_SetPassHook(OnPassEnded);
    hostGl_SetCapture(!sScript.shots.empty());
    r3d_KeepOverlaySnapshot(!sScript.shots.empty());
    battlePlay_SetOutput(stdout);
    battlePlay_SetFrameHook(OnFrame);
    static char name[] = "glenmorven";
    static char option[] = "-battle";
    std::string path = file;
    char* programArgs[] = {name, option, path.data(), nullptr};
    const int status = program_Main(3, programArgs, HOST_HEADLESS);
    printf("frames\t%u\n", unsigned(battlePlay_FrameCount()));
    battlePlay_Reset();
    timeSeed_SetSource(nullptr);
    if (status == 0 && sShotFailures) return 1;
    return status;
}
