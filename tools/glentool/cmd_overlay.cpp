// cmd_overlay.cpp -- "glentool overlay draw SCRIPT OUT.png": in a data
// folder, the battle's sprite pages loaded on the headless GL surface and
// one frame drawn from a script, as a battle frame draws it: world sprites
// and particles in the scene, then the overlay list at the frame end.
//
// Script lines (blank and '#' lines are skipped; numbers may be 0x hex):
//   layer D                          select an overlay layer
//   sprite N X Y FLAGS ANCHOR        queue an overlay sprite
//   line X0 Y0 X1 Y1 COLOUR          queue a line (0x00RRGGBB)
//   rect X0 Y0 X1 Y1 COLOUR          queue a rectangle outline
//   marker X Y VALUE                 queue a point marker (draws nothing)
//   camera X Y Z LX LY LZ            the camera at X Y Z looking at LX LY LZ
//   billboard N X Y Z SIZE FLAGS     a world sprite
//   particle POOL X Y Z N SIZE SPIN FLAGS
//                                    a particle of the pool of 250 or 180
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine3d/camera.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/overlay.h"
#include "engine3d/palette.h"
#include "engine3d/particles.h"
#include "engine3d/r3d.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/host/gl_surface.h"
#include "platform/host/host.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/program_start.h"

namespace {

constexpr uint32_t kBackground = 0x00503C28;  // bytes red, green, blue: a dusk blue-grey

int Usage() {
    fprintf(stderr, "usage: glentool overlay draw SCRIPT OUT.png\n");
    return 2;
}

struct Billboard {
    int32_t sprite;
    float x, y, z, size;
    int32_t flags;
};

// What the script asks of the scene; the overlay items go straight into
// the list, which the frame end draws.
struct Scene {
    Camera camera{};
    std::vector<Billboard> billboards;
    std::vector<Particle> poolA = std::vector<Particle>(kParticlePoolA);
    std::vector<Particle> poolB = std::vector<Particle>(kParticlePoolB);
    int countA = 0, countB = 0;
    // One sequence per particle: {sprite, -1}.
    std::vector<int32_t> sequences = std::vector<int32_t>(size_t(kParticlePoolA + kParticlePoolB) * 2);
};

bool Number(const std::string& word, double* value) {
    const char* text = word.c_str();
    char* end = nullptr;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        const unsigned long v = strtoul(text, &end, 16);
        *value = double(v);
    } else {
        *value = strtod(text, &end);
    }
    return !word.empty() && *end == 0 && std::isfinite(*value);
}

int32_t Int(double v) { return v > 2147483647.0 || v < -2147483648.0 ? 0 : int32_t(int64_t(v)); }

// The frame of a camera at eye looking toward at: X right, Y up, Z ahead.
bool LookAt(const double* v, Camera* camera) {
    Vector3 z{float(v[3] - v[0]), float(v[4] - v[1]), float(v[5] - v[2])};
    if (math3d_Normalise(&z) == 0.0f) return false;
    const Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 x;
    math3d_Cross(&up, &z, &x);
    if (math3d_Normalise(&x) == 0.0f) {
        const Vector3 north{0.0f, 0.0f, 1.0f};
        math3d_Cross(&north, &z, &x);
        math3d_Normalise(&x);
    }
    Vector3 y;
    math3d_Cross(&z, &x, &y);
    camera->frame = gMath3dIdentity;
    const Vector3 rows[4] = {x, y, z, {float(v[0]), float(v[1]), float(v[2])}};
    for (int r = 0; r < 4; ++r) {
        camera->frame.m[r][0] = rows[r].x;
        camera->frame.m[r][1] = rows[r].y;
        camera->frame.m[r][2] = rows[r].z;
    }
    return true;
}

// One line into the scene or the overlay list; false with a message.
bool Line(const std::string& text, int lineNumber, Scene* scene) {
    std::istringstream in(text);
    std::string keyword, word;
    in >> keyword;
    std::vector<double> v;
    while (in >> word) {
        double value = 0;
        if (!Number(word, &value)) {
            fprintf(stderr, "glentool overlay: line %d: \"%s\" is not a number\n", lineNumber, word.c_str());
            return false;
        }
        v.push_back(value);
    }
    const struct {
        const char* name;
        size_t count;
    } forms[] = {{"layer", 1}, {"sprite", 5}, {"line", 5}, {"rect", 5}, {"marker", 3},
                 {"camera", 6}, {"billboard", 6}, {"particle", 8}};
    size_t expected = 0;
    for (const auto& f : forms)
        if (keyword == f.name) expected = f.count;
    if (expected == 0) {
        fprintf(stderr, "glentool overlay: line %d: unknown \"%s\"\n", lineNumber, keyword.c_str());
        return false;
    }
    if (v.size() != expected) {
        fprintf(stderr, "glentool overlay: line %d: \"%s\" takes %zu numbers\n", lineNumber, keyword.c_str(),
                expected);
        return false;
    }
    const auto f = [&](size_t i) { return float(v[i]); };
    if (keyword == "layer") r3d_SetOverlayLayer(f(0));
    else if (keyword == "sprite") r3d_QueueSprite(Int(v[0]), f(1), f(2), Int(v[3]), Int(v[4]));
    else if (keyword == "line") r3d_QueueLine(f(0), f(1), f(2), f(3), Int(v[4]));
    else if (keyword == "rect") r3d_QueueRect(f(0), f(1), f(2), f(3), Int(v[4]));
    else if (keyword == "marker") r3d_QueueMarker(f(0), f(1), Int(v[2]));
    else if (keyword == "billboard") scene->billboards.push_back({Int(v[0]), f(1), f(2), f(3), f(4), Int(v[5])});
    else if (keyword == "camera") {
        if (!LookAt(v.data(), &scene->camera)) {
            fprintf(stderr, "glentool overlay: line %d: the camera looks at itself\n", lineNumber);
            return false;
        }
    } else {
        const int pool = Int(v[0]);
        if (pool != kParticlePoolA && pool != kParticlePoolB) {
            fprintf(stderr, "glentool overlay: line %d: pool %d is neither 250 nor 180\n", lineNumber, pool);
            return false;
        }
        int& count = pool == kParticlePoolA ? scene->countA : scene->countB;
        if (count >= pool) {
            fprintf(stderr, "glentool overlay: line %d: the pool of %d is full\n", lineNumber, pool);
            return false;
        }
        Particle& p = (pool == kParticlePoolA ? scene->poolA : scene->poolB)[size_t(count)];
        int32_t* sequence = &scene->sequences[size_t((pool == kParticlePoolA ? 0 : kParticlePoolA) + count) * 2];
        ++count;
        sequence[0] = Int(v[4]);
        sequence[1] = -1;
        p = Particle{};
        p.active = 1;
        p.position = {f(1), f(2), f(3)};
        p.sprites = sequence;
        p.size = f(5);
        p.spin = uint16_t(Int(v[6]) & 0xFFFF);
        p.blend = Int(v[7]);
    }
    return true;
}

bool OpenGl() { return glentool_OpenHeadlessGl("overlay"); }

int Draw(const char* script, const char* out) {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        fprintf(stderr, "glentool overlay: cannot read \"%s\"\n", script);
        return 1;
    }
    if (!glentool_OpenDataFolder("overlay")) return 1;
    r3d_LoadPalettes();
    if (!OpenGl()) return 1;
    math3d_BuildSinTable();
    r3d_LoadSprites();

    Scene scene;
    scene.camera.frame = gMath3dIdentity;
    scene.camera.fov = kCameraStandardFov;
    r3d_ClearOverlay();
    std::string text;
    int lineNumber = 0, status = 0;
    while (status == 0 && std::getline(in, text)) {
        ++lineNumber;
        const size_t hash = text.find('#');
        if (hash != std::string::npos) text.resize(hash);
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (!Line(text, lineNumber, &scene)) status = 1;
    }
    if (status == 0) {
        r3d_SetViewport(&gBattle_viewport, kBackground);
        gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The scene's batch is open while world sprites and particles draw.
        gGl.Begin(GL_TRIANGLES);
        for (const Billboard& b : scene.billboards)
            r3d_DrawBillboard(&gBattle_viewport, &scene.camera, b.sprite, b.x, b.y, b.z, b.size, b.flags);
        r3d_DrawParticles(&gBattle_viewport, &scene.camera, scene.poolA.data(), kParticlePoolA);
        if (scene.countB > 0)
            r3d_DrawParticles(&gBattle_viewport, &scene.camera, scene.poolB.data(), kParticlePoolB);
        hostGl_SetCapture(true);
        r3d_EndFrame();
        int width = 0, height = 0;
        const std::vector<uint8_t>& rgb = hostGl_Captured(&width, &height);
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
            memcpy(&rgba[i * 4], &rgb[i * 3], 3);
            rgba[i * 4 + 3] = 255;
        }
        if (rgba.empty() || !png_WriteRgba(out, rgba.data(), width, width, height)) {
            fprintf(stderr, "glentool overlay: cannot write \"%s\"\n", out);
            status = 1;
        } else {
            printf("%s\t%d x %d\t%d lines\n", out, width, height, lineNumber);
        }
    }
    r3d_FreeTextures();
    r3d_Shutdown();
    host_Shutdown();
    return status;
}

}  // namespace

int glentool_Overlay(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[0], "draw") == 0) return Draw(argv[1], argv[2]);
    return Usage();
}
