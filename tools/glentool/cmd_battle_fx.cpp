// cmd_battle_fx.cpp -- "glentool battle fx [--weather fine|rain|snow|storm]
// [--fires N] [--frames N] [--frame-ms M] OUT.png": the battle's effects and
// weather run frame by frame on the headless GL surface over flat ground,
// each frame M milliseconds after the last, and the last frame kept as a
// picture.  Fires burn in front of the camera; every frame prints its
// steps, the two pools' live particles, the fires burning and the storm
// bolt's point count.  In a data folder (the sprite pages are drawn).
#include <cstdio>
#include <cstring>
#include <vector>

#include "battle/battle_fx.h"
#include "battle/world_clock.h"
#include "engine3d/camera.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/overlay.h"
#include "engine3d/palette.h"
#include "engine3d/particles.h"
#include "engine3d/r3d.h"
#include "engine3d/terrain_internal.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/host/gl_surface.h"
#include "platform/host/host.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/program_start.h"

namespace {

constexpr float kGround = 5.0f;  // above the water level
constexpr uint32_t kSky = 0x00C8A078;  // bytes red, green, blue
constexpr long kMostFrames = 100000;
constexpr long kMostFrameMs = 10000;

uint32_t gNow;
uint32_t Clock() { return gNow; }

struct Options {
    const char* weather = "fine";
    long fires = 0;
    long frames = 300;
    long frameMs = 33;
    const char* out = nullptr;
};

// The world clock's cycles for each weather: fine leaves the general cycle
// at fair; the others turn it away so rain, snow and storm show.
bool SetWeather(const char* name) {
    const float quarter = 1.5707964f, half = 3.1415927f;
    worldClock_Reset();
    worldClock_SetDate(1, 6, 1300);
    worldClock_SetTime(12, 0);
    worldClock_SetGeneralAngle(0.0f);
    worldClock_SetStormValue(0.0f);
    if (strcmp(name, "fine") == 0) return true;
    worldClock_SetGeneralAngle(half);
    if (strcmp(name, "rain") == 0) {
        worldClock_SetRainAngle(quarter);
    } else if (strcmp(name, "snow") == 0) {
        worldClock_SetSnowValue(2.0f);
    } else if (strcmp(name, "storm") == 0) {
        worldClock_SetRainAngle(quarter);
        worldClock_SetWindAngle(quarter);
        worldClock_SetStormValue(1.0f);
    } else {
        return false;
    }
    return true;
}

// The camera a little above the ground, looking ahead and down to where the
// fires burn.
void PlaceCamera() {
    const Vector3 eye{0.0f, kGround + 1.5f, -3.0f};
    Vector3 z{0.0f, -0.6f, 3.0f};
    math3d_Normalise(&z);
    const Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 x;
    math3d_Cross(&up, &z, &x);
    math3d_Normalise(&x);
    Vector3 y;
    math3d_Cross(&z, &x, &y);
    Camera camera{};
    camera.frame = gMath3dIdentity;
    const Vector3 rows[4] = {x, y, z, eye};
    for (int r = 0; r < 4; ++r) {
        camera.frame.m[r][0] = rows[r].x;
        camera.frame.m[r][1] = rows[r].y;
        camera.frame.m[r][2] = rows[r].z;
    }
    camera.fov = kCameraStandardFov;
    gCamera.target = camera;
    gCamera.display = camera;
}

// The flat ground as one untextured quad ahead of the camera, far edge at
// the particles' far limit.
void DrawGround() {
    const SpriteView view = r3d_SpriteView(&gBattle_viewport, &gCamera.display);
    const float corners[4][2] = {{-40.0f, -2.0f}, {40.0f, -2.0f}, {40.0f, 45.0f}, {-40.0f, 45.0f}};
    float sx[4], sy[4], w[4];
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = r3d_ViewPoint(&view, corners[i][0], kGround, corners[i][1]);
        const float k = 0.01f / p.z * view.focal;
        sx[i] = view.centreX + p.x * k;
        sy[i] = view.centreY - p.y * k;
        w[i] = 100.0f * p.z;
    }
    // Whatever the last frame's particles left on.
    r3d_SetBlend(false);
    r3d_SetAlphaTest(false);
    gGl.Disable(GL_TEXTURE_2D);
    gGl.Color3f(0.33f, 0.42f, 0.24f);
    gGl.Begin(GL_TRIANGLES);
    // Both windings, whichever way the culling faces.
    for (int i : {0, 1, 2, 0, 2, 3, 2, 1, 0, 3, 2, 0}) gGl.Vertex3f(sx[i], sy[i], w[i]);
    gGl.End();
    gGl.Enable(GL_TEXTURE_2D);
}

bool WritePicture(const char* out) {
    int width = 0, height = 0;
    const std::vector<uint8_t>& rgb = hostGl_Captured(&width, &height);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        memcpy(&rgba[i * 4], &rgb[i * 3], 3);
        rgba[i * 4 + 3] = 255;
    }
    return !rgba.empty() && png_WriteRgba(out, rgba.data(), width, width, height);
}

int Run(const Options& o) {
    if (!glentool_OpenDataFolder("battle fx")) return 1;
    r3d_LoadPalettes();
    if (!glentool_OpenHeadlessGl("battle fx")) return 1;
    math3d_BuildSinTable();
    r3d_LoadSprites();
    std::vector<int32_t> ground(size_t(kTerrainColumns) * kTerrainRows, int32_t(kGround * 65536.0f / 0.1f));
    gTerrainMap = ground.data();
    terrain_ForgetHeights();
    gTerrainAiReady = 0;
    SetWeather(o.weather);
    PlaceCamera();

    gNow = 0;
    fx_SetClock(Clock);
    fx_Init();
    for (long i = 0; i < o.fires; ++i)
        fx_AddFire(float(i - o.fires / 2) * 1.2f, kGround, 2.5f + float(i % 2), 0.4f, 600000);

    printf("frame\tsteps\tpool250\tpool180\tfires\tbolt\n");
    for (long f = 1; f <= o.frames; ++f) {
        gNow += uint32_t(o.frameMs);
        r3d_SetViewport(&gBattle_viewport, kSky);
        gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawGround();
        // The scene's batch is open while the particles draw.
        gGl.Begin(GL_TRIANGLES);
        fx_Update();
        if (f == o.frames) hostGl_SetCapture(true);
        r3d_EndFrame();
        printf("%ld\t%d\t%d\t%d\t%d\t%d\n", f, gFx.steps, fx_LiveParticles(gFx.poolA, kParticlePoolA),
               fx_LiveParticles(gFx.poolB, kParticlePoolB), gFx.firesBurning,
               gFx.bolt.state != 0 ? gFx.bolt.count : 0);
    }
    fx_SetClock(nullptr);
    gTerrainMap = nullptr;

    int status = 0;
    if (!WritePicture(o.out)) {
        fprintf(stderr, "glentool battle fx: cannot write \"%s\"\n", o.out);
        status = 1;
    } else {
        printf("%s\t640 x 480\t%s weather\n", o.out, o.weather);
    }
    r3d_FreeTextures();
    r3d_Shutdown();
    host_Shutdown();
    return status;
}

bool Number(const char* option, const char* text, long least, long most, long* value) {
    if (glentool_ParseLong(text, least, most, value)) return true;
    fprintf(stderr, "glentool battle fx: %s \"%s\" is not %ld to %ld\n", option, text, least, most);
    return false;
}

}  // namespace

int glentool_BattleFx(int argc, char** argv) {
    Options o;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        const bool more = i + 1 < argc;
        if (strcmp(a, "--weather") == 0 && more) {
            o.weather = argv[++i];
            if (strcmp(o.weather, "fine") != 0 && strcmp(o.weather, "rain") != 0 &&
                strcmp(o.weather, "snow") != 0 && strcmp(o.weather, "storm") != 0) {
                fprintf(stderr, "glentool battle fx: \"%s\" is no weather (fine, rain, snow, storm)\n", o.weather);
                return 2;
            }
        } else if (strcmp(a, "--fires") == 0 && more) {
            if (!Number("--fires", argv[++i], 0, kFxEmitterSlots, &o.fires)) return 2;
        } else if (strcmp(a, "--frames") == 0 && more) {
            if (!Number("--frames", argv[++i], 1, kMostFrames, &o.frames)) return 2;
        } else if (strcmp(a, "--frame-ms") == 0 && more) {
            if (!Number("--frame-ms", argv[++i], 0, kMostFrameMs, &o.frameMs)) return 2;
        } else if (a[0] != '-' && !o.out) {
            o.out = a;
        } else {
            return -1;
        }
    }
    if (!o.out) return -1;
    return Run(o);
}
