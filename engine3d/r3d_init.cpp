// r3d_init.cpp -- taking the window from the 2D display, opening the GL
// surface with its fixed state, and giving it all back.
#include <cstring>

#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "kernel/failure.h"
#include "kernel/trace.h"
#include "platform/display/display.h"

TextureRecord gTexture_table[kTextureTableSize];
int32_t gTexture_count = 0;
uint8_t gPacked_pixels = 0;
float gIntensity_ramp[256];
uint8_t gAlpha_test_on = 0;
uint8_t gBlend_on = 0;
uint32_t gBound_texture = 0;
float gFog_distance = 1.0f;

int r3d_SetFullScreenMode(int, int, int) { return 1; }

int r3d_SetPixelFormat() { return gGl.OpenSurface(kR3dWidth, kR3dHeight) ? 1 : 0; }

int r3d_HasExtension(const char* name) {
    if (!name || !*name) return 0;
    const GLubyte* text = gGl.GetString(GL_EXTENSIONS);
    if (!text) return 0;
    const char* p = reinterpret_cast<const char*>(text);
    const size_t length = strlen(name);
    while (*p) {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        if (size_t(p - start) == length && memcmp(start, name, length) == 0) return 1;
    }
    return 0;
}

void r3d_CheckExtensions() { gPacked_pixels = r3d_HasExtension("GL_EXT_packed_pixels") ? 1 : 0; }

int r3d_Init() {
    // The 2D display gives the window up: its presenter and images go, and
    // its next mode change after the battle makes them again.
    gDisplay.SetModeIndex(0);
    gDisplay.ReleaseSurfaces(1);
    r3d_SetFullScreenMode(kR3dWidth, kR3dHeight, 16);
    if (!r3d_SetPixelFormat()) return 0;
    // The blend (destination alpha, one minus source colour) counts on a
    // destination alpha of 1, which only a target without alpha gives.
    const GlTargetBits bits = gGl.TargetBits();
    if (bits.alpha != 0) {
        gGl.CloseSurface();
        err_FatalError("r3d_Init: the GL target has alpha bits; the battle needs a target without alpha");
    }
    r3d_CheckExtensions();

    gGl.DepthFunc(GL_GEQUAL);
    gGl.ClearDepth(0.0);
    gGl.Enable(GL_DEPTH_TEST);
    gGl.Disable(GL_LIGHTING);
    gGl.CullFace(GL_BACK);
    gGl.Enable(GL_CULL_FACE);
    gGl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gGl.Disable(GL_ALPHA_TEST);
    gGl.AlphaFunc(GL_EQUAL, 0.0f);
    gGl.BlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    gGl.Disable(GL_BLEND);
    gGl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    // The caches describe the context just made, not one from an earlier
    // battle.
    gAlpha_test_on = 0;
    gBlend_on = 0;
    gBound_texture = 0;

    gGl.MatrixMode(GL_PROJECTION);
    gGl.LoadIdentity();
    gGl.MatrixMode(GL_MODELVIEW);
    gGl.LoadIdentity();
    gGl.Scalef(1.0f / 320.0f, -1.0f / 240.0f, -1.0f / 65535.0f);
    gGl.Translatef(-320.0f, -240.0f, 0.0f);
    gGl.Viewport(0, 0, kR3dWidth, kR3dHeight);

    gTexture_count = 0;
    for (int i = 0; i < 256; ++i) gIntensity_ramp[i] = 0.3f + float(i) / 255.0f;
    return 1;
}

int r3d_FreeTextures() {
    for (int32_t i = 0; i <= gTexture_count; ++i) {
        const GLuint name = GLuint(i);
        gGl.DeleteTextures(1, &name);
    }
    gTexture_count = 0;
    return 1;
}

int r3d_Shutdown() {
    gGl.CloseSurface();
    return 0;
}

void r3d_PreEndFrame() {}
void r3d_KeyF12Hook() {}
void r3d_DrawLightningBolt(const void*) {}
