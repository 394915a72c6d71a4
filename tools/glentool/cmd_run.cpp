// cmd_run.cpp -- "glentool run [--args "WORDS"] [--audio OUT.wav] [--seed N]
// [--frame-clock] [--print NAME]... SCRIPT": runs the program on the
// headless host in the current folder (a data folder), with the input the
// script gives pass by pass, and writes the pictures it asks for; the battle
// printers named (those of "battle play") write to the standard output.
//
// --seed fixes the seed the battle and the AI would take from the time of
// day, and --frame-clock moves the clock a sixtieth of a second after every
// battle frame drawn, as "battle play" does: together they make a battle
// reached through the menus come out the same at every run, so a script can
// play one to its end.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/gl_surface.h"
#include "platform/host/audio.h"
#include "platform/host/headless.h"
#include "platform/sound/sound.h"
#include "battle/battle_play.h"
#include "game/program.h"
#include "kernel/time_seed.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/frame_clock.h"
#include "tools/glentool/gl_shot.h"
#include "tools/glentool/number_words.h"
#include "engine3d/overlay.h"
#include "png/png16.h"
#include "tools/runscript/run_script.h"

namespace {

RunScript sScript;
size_t sNextShot = 0;
int sShotFailures = 0;
// The null output's mix, taken pass by pass: the host's shutdown drops
// what is still held before the run's end reaches the hook.
const char* sAudioPath = nullptr;
std::vector<int16_t> sAudio;
size_t sPlaysShown = 0;
constexpr size_t kMostAudioSamples = size_t(kHostAudioRate) * 2 * 600;  // ten minutes

void TakeShot(const RunShot& shot) {
    if (shot.overlay) {
        if (!glentool_WriteOverlayList(shot.file.c_str())) {
            fprintf(stderr, "glentool run: cannot write \"%s\"\n", shot.file.c_str());
            ++sShotFailures;
        }
        return;
    }
    // A battle draws on its GL surface, not on the 2D image; until its first
    // frame the 2D image shown last (the test battles' menu) is still there.
    if (hostGl_IsOpen() && glentool_HaveGlCapture()) {
        if (!glentool_WriteGlCapture(shot.file.c_str())) {
            fprintf(stderr, "glentool run: cannot write \"%s\"\n", shot.file.c_str());
            ++sShotFailures;
        }
        return;
    }
    int width = 0, height = 0;
    bool is555 = false;
    const std::vector<uint16_t>& front = hostHeadless_Front(&width, &height, &is555);
    if (width <= 0 || height <= 0) {
        fprintf(stderr, "glentool run: no frame was shown by the end of pass %u for \"%s\"\n",
                unsigned(shot.pass), shot.file.c_str());
        ++sShotFailures;
        return;
    }
    if (!png_Write16(shot.file.c_str(), front.data(), width, width, height, is555)) {
        fprintf(stderr, "glentool run: cannot write \"%s\"\n", shot.file.c_str());
        ++sShotFailures;
    }
}

// Shots are in pass order; each is taken when its pass has ended, or at the
// end of the run when the program stopped before it.
void OnPassEnded(uint32_t pass) {
    if (sAudioPath) {
        const std::vector<int16_t> mixed = hostAudio_CaptureTake();
        const size_t room = kMostAudioSamples - std::min(sAudio.size(), kMostAudioSamples);
        sAudio.insert(sAudio.end(), mixed.begin(), mixed.begin() + static_cast<std::ptrdiff_t>(std::min(room, mixed.size())));
        if (pass != kHeadlessRunEnded) hostAudio_CaptureStart();
        // The samples started in the pass, as the sound object recorded them.
        const std::vector<SoundPlay>& plays = gSound.Plays();
        if (plays.size() < sPlaysShown) sPlaysShown = 0;
        for (; sPlaysShown < plays.size(); ++sPlaysShown) {
            const SoundPlay& p = plays[sPlaysShown];
            if (pass == kHeadlessRunEnded) printf("at the end: ");
            else printf("pass %u: ", unsigned(pass));
            printf("sample slot %d entry %d at %d\n", int(p.slot), int(p.entry), int(p.volume));
        }
    }
    while (sNextShot < sScript.shots.size() &&
           (pass == kHeadlessRunEnded || sScript.shots[sNextShot].pass <= pass))
        TakeShot(sScript.shots[sNextShot++]);
}

bool WriteAudio() {
    const SoundWaveFormat format{1, 2, kHostAudioRate, kHostAudioRate * 4, 4, 16};
    const std::string image =
        sound_WavImage(format, reinterpret_cast<const uint8_t*>(sAudio.data()), sAudio.size() * sizeof(int16_t));
    FILE* f = fopen(sAudioPath, "wb");
    bool ok = f && fwrite(image.data(), 1, image.size(), f) == image.size();
    if (f && fclose(f) != 0) ok = false;
    if (!ok) fprintf(stderr, "glentool run: cannot write \"%s\"\n", sAudioPath);
    return ok;
}

int32_t sSeed = 0;
int32_t SeedSource() { return sSeed; }

void OnBattleFrame(uint32_t frame) { glentool_AdvanceFrameClock(frame); }

std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

}  // namespace

int glentool_Run(int argc, char** argv) {
    const char* args = "";
    bool haveSeed = false, frameClock = false;
    long seed = 0;
    std::vector<const char*> printers;
    for (;;) {
        if (argc >= 3 && strcmp(argv[0], "--args") == 0) {
            args = argv[1];
        } else if (argc >= 3 && strcmp(argv[0], "--audio") == 0) {
            sAudioPath = argv[1];
        } else if (argc >= 3 && strcmp(argv[0], "--seed") == 0) {
            if (!glentool_ParseLong(argv[1], 0, 0x7FFFFFFF, &seed)) {
                fprintf(stderr, "glentool run: \"%s\" is no seed (0 to 2147483647)\n", argv[1]);
                return 2;
            }
            haveSeed = true;
        } else if (argc >= 3 && strcmp(argv[0], "--print") == 0) {
            printers.push_back(argv[1]);
        } else if (argc >= 2 && strcmp(argv[0], "--frame-clock") == 0) {
            frameClock = true;
            argv += 1;
            argc -= 1;
            continue;
        } else {
            break;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc != 1) {
        fprintf(stderr, "usage: glentool run [--args \"WORDS\"] [--audio OUT.wav] [--seed N] [--frame-clock] [--print NAME]... SCRIPT\n");
        return 2;
    }
    // The events printer collects from its registration on: none unasked.
    if (!printers.empty()) battlePlay_RegisterPrinters();
    for (const char* name : printers) {
        if (!battlePlay_FindPrinter(name)) {
            fprintf(stderr, "glentool run: no battle printer \"%s\"\n", name);
            return 2;
        }
    }
    std::ifstream in(argv[0], std::ios::binary);
    if (!in) {
        fprintf(stderr, "glentool run: cannot read \"%s\"\n", argv[0]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    int badLine = 0;
    std::string why;
    if (!runScript_Parse(text.str(), &sScript, &badLine, &why)) {
        fprintf(stderr, "glentool run: %s:%d: %s\n", argv[0], badLine, why.c_str());
        return 1;
    }
    std::stable_sort(sScript.shots.begin(), sScript.shots.end(),
                     [](const RunShot& a, const RunShot& b) { return a.pass < b.pass; });

    host_Init(HOST_HEADLESS);
    for (const RunEvent& e : sScript.events) {
        if (e.duringPass) hostHeadless_Step(e.pass, e.event);
        else hostHeadless_At(e.pass, e.event);
    }
    // A script that never closes the window would run for ever.
    if (!sScript.closes) hostHeadless_At(sScript.lastPass + 1, {HEADLESS_CLOSE});
    hostHeadless_SetPassHook(OnPassEnded);
    hostGl_SetCapture(!sScript.shots.empty());
    r3d_KeepOverlaySnapshot(!sScript.shots.empty());
    if (sAudioPath) hostAudio_CaptureStart();

    battlePlay_Reset();
    for (const char* name : printers) {
        if (!battlePlay_Select(name)) {
            fprintf(stderr, "glentool run: no battle printer \"%s\"\n", name);
            return 2;
        }
    }
    battlePlay_SetOutput(stdout);
    if (frameClock) battlePlay_SetFrameHook(OnBattleFrame);
    if (haveSeed) {
        sSeed = int32_t(seed);
        timeSeed_SetSource(SeedSource);
    }

    std::vector<std::string> words = Words(args);
    std::vector<char*> programArgs;
    static char name[] = "glenmorven";
    programArgs.push_back(name);
    for (std::string& w : words) programArgs.push_back(w.data());
    programArgs.push_back(nullptr);
    int status = program_Main(int(programArgs.size() - 1), programArgs.data(), HOST_HEADLESS);
    battlePlay_Reset();
    timeSeed_SetSource(nullptr);
    if (sAudioPath && !WriteAudio()) return 1;
    if (status == 0 && sShotFailures) return 1;
    return status;
}
