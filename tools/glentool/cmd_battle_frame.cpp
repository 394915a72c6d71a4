// cmd_battle_frame.cpp -- "glentool battle frame [--seed N] [--ticks N]
// [--time HH:MM] [--at X Y Z --look X Y Z] [--pick SX SY] [--frames N
// --every K] FILE OUT.png": pictures of a battle's 3D view, drawn by the
// whole program on the headless host as "battle play" fights it.
//
// Once N battle ticks have run, the view and the light are set, and the
// second frame drawn after that is the picture: from the battle camera, or
// from the eye at --at looking at the --look point with the standard field
// of view, held there for every later picture.
// --time holds the lighting at that time of day.  --pick prints the ground
// under a screen point of the first picture.  --frames N writes N pictures
// K frames apart (60 frames a simulated second) as OUT-000.png, OUT-001.png
// and so on; without it the one picture is OUT.png.
#include <cstdio>
#include <cstring>
#include <string>

#include "ai/runtime/ai_kernel.h"
#include "battle/battle_play.h"
#include "engine3d/camera.h"
#include "engine3d/frame3d.h"
#include "engine3d/lighting.h"
#include "engine3d/terrain_lod.h"
#include "game/program.h"
#include "kernel/kernel.h"
#include "kernel/time_seed.h"
#include "platform/host/gl_surface.h"
#include "platform/host/headless.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/frame_clock.h"
#include "tools/glentool/gl_shot.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"

namespace {

// A simulated hour.
constexpr long kMostTicks = 20L * 60 * 60;
constexpr long kMostPictures = 1000;
constexpr long kMostApart = 60L * 60 * 60;

struct FrameOptions {
    long seed = 0;
    bool haveSeed = false;
    long ticks = 0;
    float minutes = 0.0f;
    bool haveTime = false;
    Vector3 eye{}, look{};
    bool haveEye = false, haveLook = false;
    float pickX = 0.0f, pickY = 0.0f;
    bool havePick = false;
    long pictures = 1;
    bool numbered = false;
    long apart = 1;
    bool haveApart = false;
    const char* file = nullptr;
    const char* out = nullptr;
};

FrameOptions sOptions;
bool sHolding = false;     // the ticks have run: camera and time are held
bool sHeldTime = false;
bool sDrawnBefore = false;  // a frame was drawn by the last hook
float sHeldT = 0.0f;       // the time of day as the holding left it
uint32_t sNextPicture = 0;  // the frame of the next picture
long sTaken = 0;
bool sFailed = false;
int32_t sSeed = 0;

int32_t SeedSource() { return sSeed; }

// The AI counts its ticks from all ones, so the first tick is tick 0.
uint32_t TicksRun() { return ai_kernel.tick + 1u; }

// Tells of a bad word; 2, the status of words of the wrong form.
int Fail(const char* what, const char* word, const char* range) {
    fprintf(stderr, "glentool battle frame: \"%s\" is no %s%s\n", word, what, range);
    return 2;
}

bool ParseTime(const char* text, float* minutes) {
    int h = 0, m = 0;
    char end = 0;
    if (sscanf(text, "%d:%d%c", &h, &m, &end) != 2 || h < 0 || h > 23 || m < 0 || m > 59) return false;
    *minutes = float(h * 60 + m);
    return true;
}

bool ParsePoint(char** words, Vector3* p) {
    float v[3];
    for (int k = 0; k < 3; ++k)
        if (!glentool_ParseFloat(words[k], &v[k])) {
            Fail("coordinate", words[k], " (a finite number)");
            return false;
        }
    *p = {v[0], v[1], v[2]};
    return true;
}

bool EndsWithPng(const char* name) {
    const size_t n = strlen(name);
    return n > 4 && strcmp(name + n - 4, ".png") == 0;
}

// 0: the words have the wrong form; 2: a bad word, already told; 1: good.
int Parse(int argc, char** argv, FrameOptions* o) {
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const int left = argc - i - 1;
        if (strcmp(a, "--seed") == 0 && left >= 1) {
            if (!glentool_ParseLong(argv[++i], 0, 0x7FFFFFFF, &o->seed))
                return Fail("seed", argv[i], " (0 to 2147483647)");
            o->haveSeed = true;
        } else if (strcmp(a, "--ticks") == 0 && left >= 1) {
            if (!glentool_ParseLong(argv[++i], 0, kMostTicks, &o->ticks))
                return Fail("tick count", argv[i], " (0 to 72000)");
        } else if (strcmp(a, "--time") == 0 && left >= 1) {
            if (!ParseTime(argv[++i], &o->minutes)) return Fail("time", argv[i], " (HH:MM, 00:00 to 23:59)");
            o->haveTime = true;
        } else if (strcmp(a, "--at") == 0 && left >= 3) {
            if (!ParsePoint(argv + i + 1, &o->eye)) return 2;
            o->haveEye = true;
            i += 3;
        } else if (strcmp(a, "--look") == 0 && left >= 3) {
            if (!ParsePoint(argv + i + 1, &o->look)) return 2;
            o->haveLook = true;
            i += 3;
        } else if (strcmp(a, "--pick") == 0 && left >= 2) {
            if (!glentool_ParseFloat(argv[i + 1], &o->pickX))
                return Fail("screen x", argv[i + 1], " (a finite number)");
            if (!glentool_ParseFloat(argv[i + 2], &o->pickY))
                return Fail("screen y", argv[i + 2], " (a finite number)");
            o->havePick = true;
            i += 2;
        } else if (strcmp(a, "--frames") == 0 && left >= 1) {
            if (!glentool_ParseLong(argv[++i], 1, kMostPictures, &o->pictures))
                return Fail("picture count", argv[i], " (1 to 1000)");
            o->numbered = true;
        } else if (strcmp(a, "--every") == 0 && left >= 1) {
            if (!glentool_ParseLong(argv[++i], 1, kMostApart, &o->apart))
                return Fail("frame step", argv[i], " (1 to 216000)");
            o->haveApart = true;
        } else if (a[0] != '-' && !o->file) {
            o->file = a;
        } else if (a[0] != '-' && !o->out) {
            o->out = a;
        } else {
            return 0;
        }
    }
    if (!o->file || !o->out) return 0;
    if (o->haveEye != o->haveLook) {
        fprintf(stderr, "glentool battle frame: --at and --look go together\n");
        return 2;
    }
    if (o->haveEye && o->eye.x == o->look.x && o->eye.y == o->look.y && o->eye.z == o->look.z) {
        fprintf(stderr, "glentool battle frame: the eye and the point it looks at are the same\n");
        return 2;
    }
    if (o->haveApart && !o->numbered) {
        fprintf(stderr, "glentool battle frame: --every goes with --frames\n");
        return 2;
    }
    if (!EndsWithPng(o->out)) {
        fprintf(stderr, "glentool battle frame: \"%s\" is no picture name (NAME.png)\n", o->out);
        return 2;
    }
    return 1;
}

std::string PictureName(long index) {
    if (!sOptions.numbered) return sOptions.out;
    char number[16];
    snprintf(number, sizeof number, "-%03ld.png", index);
    const std::string out = sOptions.out;
    return out.substr(0, out.size() - 4) + number;
}

// The view and light the pictures ask for, put back before every frame so
// that neither the camera's modes nor the clock's lighting steps move them.
void Hold() {
    if (sOptions.haveEye) {
        Matrix4 frame = gMath3dIdentity;
        frame.m[3][0] = sOptions.eye.x;
        frame.m[3][1] = sOptions.eye.y;
        frame.m[3][2] = sOptions.eye.z;
        math3d_FrameLookAt(&frame, &sOptions.look, 0);
        gCamera.camMode = CAMERA_FREE;
        gCamera.camLock = 1;
        gCamera.transition = 0;
        gCamera.target.frame = frame;
        gCamera.target.fov = kCameraStandardFov;
        gCamera.display = gCamera.target;
    }
    // Only when the clock has moved it: each setting is a new light stamp,
    // which relights the whole ground.
    if (sOptions.haveTime && (!sHeldTime || gTime_of_day != sHeldT)) {
        terrain_SetTimeOfDay(sOptions.minutes);
        sHeldT = gTime_of_day;
        sHeldTime = true;
    }
}

void TakePicture(uint32_t frame) {
    const std::string name = PictureName(sTaken);
    if (!glentool_WriteGlCapture(name.c_str())) {
        fprintf(stderr, "glentool battle frame: cannot write \"%s\"\n", name.c_str());
        sFailed = true;
        gKernel->SetState(STATE_QUIT);
        return;
    }
    printf("%s\tframe %u\tticks %u\tt %.3f\n", name.c_str(), unsigned(frame), unsigned(TicksRun()),
           double(gTime_of_day));
    if (sTaken == 0 && sOptions.havePick) {
        Vector3 ground{};
        terrain_PickScreenPoint(&ground, sOptions.pickX, sOptions.pickY, kLodLevels);
        if (ground.y == -1.0f)
            printf("pick\t%.1f %.1f\tnone\n", double(sOptions.pickX), double(sOptions.pickY));
        else
            printf("pick\t%.1f %.1f\t%.3f %.3f %.3f\n", double(sOptions.pickX), double(sOptions.pickY),
                   double(ground.x), double(ground.y), double(ground.z));
    }
    ++sTaken;
}

void OnFrame(uint32_t frame) {
    glentool_AdvanceFrameClock(frame);
    if (sFailed || sTaken == sOptions.pictures) return;
    // A frame is drawn over what the frame before it cleared, in the clear
    // colour of its time of day: the held view and light show whole from
    // the second frame drawn after they were set.  The battle draws nothing
    // for its first moments.
    const bool drawn = glentool_HaveGlCapture();
    const bool drawnBefore = sDrawnBefore;
    sDrawnBefore = drawn;
    if (!sHolding) {
        if (TicksRun() < uint32_t(sOptions.ticks)) return;
        sHolding = true;
        sNextPicture = frame + 2;
        Hold();
        return;
    }
    if (frame >= sNextPicture && drawn && drawnBefore) {
        TakePicture(frame);
        sNextPicture = frame + uint32_t(sOptions.apart);
        if (sTaken == sOptions.pictures) {
            gKernel->SetState(STATE_QUIT);
            return;
        }
    }
    Hold();
}

}  // namespace

int glentool_BattleFrame(int argc, char** argv) {
    sOptions = FrameOptions{};
    const int parsed = Parse(argc, argv, &sOptions);
    if (parsed == 0) return -1;
    if (parsed == 2) return 2;
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool battle frame: no DAD.IO here (run it in a data folder)\n");
        return 1;
    }
    sHolding = false;
    sHeldTime = false;
    sDrawnBefore = false;
    sNextPicture = 0;
    sTaken = 0;
    sFailed = false;
    if (sOptions.haveSeed) {
        sSeed = int32_t(sOptions.seed);
        timeSeed_SetSource(SeedSource);
    }

    battlePlay_RegisterPrinters();
    battlePlay_Reset();
    host_Init(HOST_HEADLESS);
    hostGl_SetCapture(true);
    battlePlay_SetFrameHook(OnFrame);
    static char name[] = "glenmorven";
    static char option[] = "-battle";
    std::string path = sOptions.file;
    char* programArgs[] = {name, option, path.data(), nullptr};
    const int status = program_Main(3, programArgs, HOST_HEADLESS);
    const uint32_t frames = battlePlay_FrameCount();
    battlePlay_Reset();
    timeSeed_SetSource(nullptr);
    if (status != 0) return status;
    if (sFailed) return 1;
    if (sTaken < sOptions.pictures) {
        fprintf(stderr, "glentool battle frame: the battle ended after %u frames, with %ld of %ld pictures taken\n",
                unsigned(frames), sTaken, sOptions.pictures);
        return 1;
    }
    return 0;
}
