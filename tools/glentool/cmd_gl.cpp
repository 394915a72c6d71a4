// cmd_gl.cpp -- "glentool gl info" opens the battle's GL surface headless
// and reports it; in a data folder, "glentool gl light HH:MM" prints the
// lighting of that time of day, "glentool gl palette game|sprite" a texture
// palette in both texel forms, and "glentool gl frame [--time HH:MM]
// OUT.png" draws a test frame under that time's fog: near and far quads, an
// alpha-cut textured quad and a blended one.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/lighting.h"
#include "engine3d/palette.h"
#include "engine3d/r3d.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/host/gl_surface.h"
#include "platform/host/host.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/program_start.h"
#include "tools/glentool/host_file.h"

namespace {

int Usage() {
    fprintf(stderr,
            "usage: glentool gl info\n"
            "       glentool gl light HH:MM\n"
            "       glentool gl palette game|sprite\n"
            "       glentool gl frame [--time HH:MM] OUT.png\n");
    return 2;
}

// "HH:MM" as minutes since midnight; false for anything else.
bool ParseTime(const char* text, float* minutes) {
    int h = 0, m = 0;
    char end = 0;
    // The %c catches trailing text: "7:05" converts two items and passes, while "7:05x" converts
    // three and is refused.
    if (sscanf(text, "%d:%d%c", &h, &m, &end) != 2 || h < 0 || h > 23 || m < 0 || m > 59) {
        fprintf(stderr, "glentool gl: \"%s\" is not a time HH:MM\n", text);
        return false;
    }
    *minutes = float(h * 60 + m);
    return true;
}

bool OpenData() { return glentool_OpenDataFolder("gl"); }

bool OpenGl() { return glentool_OpenHeadlessGl("gl"); }

// Takes down what OpenGl set up, textures first and the host last, because GL objects can be
// deleted only while their context exists.
void CloseGl() {
    r3d_FreeTextures();
    r3d_Shutdown();
    host_Shutdown();
}

int Info() {
    if (!OpenGl()) return 1;
    const HostGlBits bits = hostGl_TargetBits();
    printf("renderer\t%s\n", reinterpret_cast<const char*>(gGl.GetString(GL_RENDERER)));
    printf("version\t%s\n", reinterpret_cast<const char*>(gGl.GetString(GL_VERSION)));
    printf("packed pixels\t%s\n", gPacked_pixels ? "yes" : "no");
    printf("colour bits\t%d %d %d\n", bits.red, bits.green, bits.blue);
    printf("alpha bits\t%d\n", bits.alpha);
    printf("depth bits\t%d\n", bits.depth);
    CloseGl();
    return 0;
}

void PrintColour(const char* name, const uint8_t* c) { printf("%s\t%u %u %u\n", name, c[0], c[1], c[2]); }

int Light(const char* time) {
    float minutes = 0;
    // The time is parsed before the data folder is opened, so a mistyped one costs no loading. It
    // ends with status 1 here, whereas Frame answers a bad time with the usage text and 2.
    if (!ParseTime(time, &minutes) || !OpenData()) return 1;
    // The lighting sets the GL fog; here nothing needs drawing.
    glFake_Install();
    terrain_LoadTimeOfDayPalettes();
    terrain_SetTimeOfDay(minutes);
    // Printed from the engine's global, not from minutes, so the line shows what
    // terrain_SetTimeOfDay really stored.
    printf("t\t%.3f\n", double(gTime_of_day));
    // Entries above 255 are shown as 255.
    printf("entry\t%d\n", terrain_TimeEntry(gTime_of_day) > 255 ? 255 : terrain_TimeEntry(gTime_of_day));
    printf("sun direction\t%.4f %.4f %.4f\n", double(gSun_direction.x), double(gSun_direction.y),
           double(gSun_direction.z));
    PrintColour("sun", gSun_colour);
    PrintColour("ambient", gAmbient_colour);
    PrintColour("fog", gFog_colour);
    printf("stamp\t%u\n", gLight_stamp);
    gl_UseLibrary();
    return 0;
}

int Palette(const char* which) {
    const bool game = strcmp(which, "game") == 0;
    if (!game && strcmp(which, "sprite") != 0) return Usage();
    if (!OpenData()) return 1;
    r3d_LoadPalettes();
    const R3dPalette& p = game ? gGame_palette : gSprite_palette;
    for (int i = 0; i < 256; ++i)
        printf("%3d\t%3u %3u %3u\t%3u\t0x%04x\n", i, p.rgba[i][0], p.rgba[i][1], p.rgba[i][2],
               p.rgba[i][3], p.packed[i]);
    return 0;
}

// Packs three bytes with the first lowest and the top byte zero: {200, 40, 30} gives 0x1E28C8.
uint32_t Word(const uint8_t* c) { return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16; }

// Draws a rectangle as two triangles sharing the diagonal from (x0, y0) to (x1, y1). The vertices
// take the reciprocal of w, so w must not be zero and a larger one lies farther off: 600 gives
// about 0.00167, 40000 gives 0.000025.
void Quad(float x0, float y0, float x1, float y1, float w, const uint8_t* colour) {
    const float q = 1.0f / w;
    gGl.Color3f(gIntensity_ramp[colour[0]], gIntensity_ramp[colour[1]], gIntensity_ramp[colour[2]]);
    gGl.Begin(GL_TRIANGLES);
    r3d_Vertex(x0, y0, q, 0, 0);
    r3d_Vertex(x0, y1, q, 0, 1);
    r3d_Vertex(x1, y1, q, 1, 1);
    r3d_Vertex(x0, y0, q, 0, 0);
    r3d_Vertex(x1, y1, q, 1, 1);
    r3d_Vertex(x1, y0, q, 1, 0);
    gGl.End();
}

// An 8 x 8 checker of game-palette entries 0 (cut) and 200, in the form
// the driver takes.
TextureRecord* Checker() {
    // The record is a slot of the engine's own table, so the pointer returned outlives this call
    // and the caller must not free it.
    TextureRecord& t = gTexture_table[gTexture_count++];
    gGl.GenTextures(1, &t.name);
    gGl.BindTexture(GL_TEXTURE_2D, t.name);
    std::vector<uint8_t> rgba(8 * 8 * 4);
    std::vector<uint16_t> packed(8 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Even sums take entry 0 and odd ones 200, so texels that share an edge always differ.
            const int index = (x + y) % 2 ? 200 : 0;
            const size_t i = size_t(y * 8 + x);
            // Both forms are copied from gCurrent_palette, so the palettes must be loaded before
            // this runs.
            memcpy(&rgba[i * 4], gCurrent_palette.rgba[index], 4);
            packed[i] = gCurrent_palette.packed[index];
        }
    // Rows are 16 bytes packed or 32 bytes plain, both multiples of GL's default row alignment of
    // four, so no unpack setting is needed.
    if (gPacked_pixels)
        gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, packed.data());
    else
        gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return &t;
}

int Frame(int argc, char** argv) {
    float minutes = 12 * 60;
    const char* out = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--time") == 0) {
            if (++i == argc || !ParseTime(argv[i], &minutes)) return Usage();
        } else if (!out) {
            out = argv[i];
        } else {
            return Usage();
        }
    }
    if (!out) return Usage();
    // Data and palettes come before the surface, so a missing data folder returns with nothing to
    // close.
    if (!OpenData()) return 1;
    r3d_LoadPalettes();
    if (!OpenGl()) return 1;
    terrain_LoadTimeOfDayPalettes();
    terrain_SetTimeOfDay(minutes);
    // The fog colour is read only now, after terrain_SetTimeOfDay has set it for the chosen time.
    r3d_SetViewport(&gBattle_viewport, Word(gFog_colour));
    gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const uint8_t red[3] = {200, 40, 30}, green[3] = {40, 170, 60}, white[3] = {220, 220, 220},
                  grey[3] = {64, 64, 64};
    Quad(60, 160, 220, 320, 600, red);        // near
    Quad(240, 160, 400, 320, 40000, green);   // far, deep in the fog
    TextureRecord* checker = Checker();
    r3d_BindTexture(checker);
    r3d_SetAlphaTest(true);
    Quad(420, 160, 580, 320, 1500, white);    // alpha-cut texels
    r3d_SetAlphaTest(false);
    gGl.Disable(GL_TEXTURE_2D);
    // Texturing was switched off directly through GL, so the renderer's note of the bound texture
    // is cleared to match.
    gBound_texture = 0;
    r3d_SetBlend(true);
    // The strip spans x 160 to 480 and so crosses the red, green and checkered quads; its w of 300
    // puts it in front of them.
    Quad(160, 260, 480, 300, 300, grey);      // blended over all three
    r3d_SetBlend(false);

    // Capture must be on before r3d_EndFrame, as the picture is fetched right after that call.
    hostGl_SetCapture(true);
    r3d_EndFrame();
    int width = 0, height = 0;
    // This refers to a buffer the host owns, so the pixels are copied out, with an opaque alpha
    // added, before CloseGl shuts the host down.
    const std::vector<uint8_t>& rgb = hostGl_Captured(&width, &height);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        memcpy(&rgba[i * 4], &rgb[i * 3], 3);
        rgba[i * 4 + 3] = 255;
    }
    CloseGl();
    // An empty capture has no pixels to write and is reported as a failed write.
    if (rgba.empty() || !png_WriteRgba(out, rgba.data(), width, width, height)) {
        fprintf(stderr, "glentool gl frame: cannot write \"%s\"\n", out);
        return 1;
    }
    printf("%s\t%d x %d\tt %.3f\tfog %u %u %u\n", out, width, height, double(gTime_of_day), gFog_colour[0],
           gFog_colour[1], gFog_colour[2]);
    return 0;
}

}  // namespace

int glentool_Gl(int argc, char** argv) {
    if (argc == 1 && strcmp(argv[0], "info") == 0) return Info();
    if (argc == 2 && strcmp(argv[0], "light") == 0) return Light(argv[1]);
    if (argc == 2 && strcmp(argv[0], "palette") == 0) return Palette(argv[1]);
    if (argc >= 2 && strcmp(argv[0], "frame") == 0) return Frame(argc - 1, argv + 1);
    return Usage();
}
