// r3d_frame.cpp -- the state rules every drawing routine shares, the fog,
// the viewports and the end of a rendered frame.
#include <cstring>

#include "engine3d/gl_dispatch.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "kernel/numeric.h"

// Applies the GL state the drawing code shares (viewport, fog, texture, alpha test, blending) and
// closes a rendered frame. The texture, alpha test and blend setters compare with cached globals,
// which r3d_Init resets, and return early on a match, so these states must change only through
// them. They need the batch closed, as FaceState does, while r3d_SetFogDensity and r3d_EndFrame
// end an open one themselves.
Viewport gBattle_viewport;
Viewport gScreen_viewport;

namespace {

void Root(Viewport* v) {
    *v = Viewport{1, 0, 0.0f, 0.0f, float(kR3dWidth), float(kR3dHeight), 640.0f, 2, 1.0f, 1, v,
                  0, 0.0f, 0.0f, 0.0f, 0.0f};
    viewport_Derive(v);
}

float Channel(uint32_t colour, int byte) { return float((colour >> (8 * byte)) & 0xFF) / 255.0f; }

void Density(float x) {
    const float d = (x + 0.029f) * 9.0909f;
    // r3d_RenderScene derives the sky and ground densities from this value; x = 0.081 gives d near
    // 1 and a density near 60.
    gFog_distance = d;
    gGl.Fogi(GL_FOG_MODE, GL_EXP2);
    gGl.Fogf(GL_FOG_DENSITY, d * d * d * 60.0f);
}

}  // namespace

int SetDisplayMode() {
    Root(&gBattle_viewport);
    Root(&gScreen_viewport);
    return 1;
}

void r3d_SetViewport(const Viewport* v, uint32_t colour) {
    gGl.Viewport(num_TruncToInt(v->x), num_TruncToInt(v->y), num_TruncToInt(v->width),
                 num_TruncToInt(v->height));
    gGl.ClearColor(Channel(colour, 0), Channel(colour, 1), Channel(colour, 2), 0.0f);
}

void r3d_SetFog(float x, uint32_t colour) {
    Density(x);
    const GLfloat c[4] = {Channel(colour, 0), Channel(colour, 1), Channel(colour, 2), 0.0f};
    gGl.Fogfv(GL_FOG_COLOR, c);
    gGl.ClearColor(c[0], c[1], c[2], 0.0f);
    gGl.Enable(GL_FOG);
}

void r3d_SetFogDensity(float x) {
    gGl.End();
    Density(x);
    gGl.Enable(GL_FOG);
    gGl.Begin(GL_TRIANGLES);
}

void r3d_EndFrame() {
    gGl.End();
    if (gOverlay.itemCount > 0) r3d_FlushOverlay();
    else r3d_SnapshotOverlay();
    gGl.Flush();
    gGl.SwapBuffers();
    gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int32_t i = 0; i < gTexture_count; ++i) {
        TextureRecord& t = gTexture_table[i];
        // A bind sets 1.0, so a texture not bound again sinks to 0 in about ten frames and becomes
        // the first GL may evict.
        t.priority -= 0.1f;
        if (t.priority < 0.0f) t.priority = 0.0f;
        gGl.PrioritizeTextures(1, &t.name, &t.priority);
    }
}

void r3d_BindTexture(TextureRecord* texture) {
    if (!texture || reinterpret_cast<intptr_t>(texture) == -1) return;
    if (texture->name == gBound_texture) return;
    gBound_texture = texture->name;
    gGl.Enable(GL_TEXTURE_2D);
    gGl.BindTexture(GL_TEXTURE_2D, texture->name);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gGl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    texture->priority = 1.0f;
}

void r3d_SetAlphaTest(bool on) {
    if (uint8_t(on) == gAlpha_test_on) return;
    gAlpha_test_on = uint8_t(on);
    // r3d_Init makes the test pass only alpha exactly 0, and linear filtering would mix in values
    // between.
    const GLint filter = on ? GL_NEAREST : GL_LINEAR;
    if (on) gGl.Enable(GL_ALPHA_TEST);
    else gGl.Disable(GL_ALPHA_TEST);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void r3d_SetBlend(bool on) {
    if (uint8_t(on) == gBlend_on) return;
    gBlend_on = uint8_t(on);
    if (on) gGl.Enable(GL_BLEND);
    else gGl.Disable(GL_BLEND);
}

float r3d_WFromQ(float q) {
    uint32_t bits;
    memcpy(&bits, &q, sizeof bits);
    // Subtracting the bits negates the exponent, a first guess at 1/q that one Newton step
    // refines: q = 0.75 gives 1.5, then 1.3125 against 1.3333. It holds only for positive q.
    bits = 0x7F000000u - bits;
    float r0;
    memcpy(&r0, &bits, sizeof r0);
    return r0 * (2.0f - q * r0);
}

void r3d_Vertex(float x, float y, float q, float s, float t) {
    // GL divides s * q and t * q by the interpolated q at each pixel, which makes the texture
    // perspective-correct on screen-space triangles.
    gGl.TexCoord4f(s * q, t * q, 1.0f, q);
    gGl.Vertex3f(x, y, r3d_WFromQ(q));
}
