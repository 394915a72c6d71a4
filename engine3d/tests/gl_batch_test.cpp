// The batching layer on a real GL (Mesa, headless): a frame drawn through it
// is the frame the same calls draw straight through the library, and
// opaque triangles of one state share a draw.
#include <gtest/gtest.h>

#include <vector>

#include "engine3d/gl_batch.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "engine3d/tests/gl_scene.h"
#include "platform/host/gl_surface.h"
#include "testsupport/test_env.h"

namespace {

// Three 2 x 2 textures with a 1 x 1 second level, so that the mipmapped
// filters find them complete; magnified, linear and nearest filtering
// differ in every pixel between the texel centres.
struct Textures {
    TextureRecord* a;
    TextureRecord* b;
    TextureRecord* c;
};

enum TexelForm { FORM_8888, FORM_5551 };

// In the 5-5-5-1 form each channel keeps its top five bits and alpha 255
// sets the flag, as the palettes make it.
TextureRecord* Texture(const uint8_t texels[16], TexelForm form) {
    TextureRecord& t = gTexture_table[gTexture_count++];
    gGl.GenTextures(1, &t.name);
    gGl.BindTexture(GL_TEXTURE_2D, t.name);
    if (form == FORM_5551) {
        uint16_t packed[4];
        for (int i = 0; i < 4; ++i) {
            const uint8_t* c = texels + i * 4;
            packed[i] = uint16_t((c[0] >> 3) << 11 | (c[1] >> 3) << 6 | (c[2] >> 3) << 1 | (c[3] ? 1 : 0));
        }
        gGl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, packed);
        gGl.TexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, packed);
    } else {
        gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        gGl.TexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    }
    gBound_texture = 0;
    return &t;
}

Textures MakeTextures(TexelForm form = FORM_8888) {
    // Alpha 0 is kept by the alpha test; the last texel of a is cut.
    const uint8_t a[16] = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 255, 0, 255};
    // Fives of 3, 9 and 13 are where widening by the top bits and rounding
    // part.
    const uint8_t b[16] = {24, 72, 104, 0, 220, 220, 220, 0, 220, 120, 0, 0, 0, 120, 220, 0};
    const uint8_t c[16] = {255, 255, 255, 0, 0, 0, 0, 0, 90, 24, 90, 0, 0, 90, 104, 0};
    return {Texture(a, form), Texture(b, form), Texture(c, form)};
}

// The renderer's own way of changing state between batches.
void State(TextureRecord* texture, bool blend, bool alphaTest, bool cull = true) {
    r3d_BindTexture(texture);
    if (cull) gGl.Enable(GL_CULL_FACE);
    else gGl.Disable(GL_CULL_FACE);
    r3d_SetBlend(blend);
    r3d_SetAlphaTest(alphaTest);
}

// One frame that meets every rule of the layer: states taken up again
// after others, filters left behind by the alpha test and set by hand,
// blending and the depth test off in their places, a fog density of its
// own, faces of one model lying on one another, primitives other than
// triangles, a batch with a vertex too many and a colour set outside any
// batch.
void Scene(const Textures& t) {
    r3d_SetFog(0.01f, 0x00203040u);
    // Overlapping quads of two textures at depths out of drawing order.
    for (int i = 0; i < 6; ++i) {
        State(i % 2 ? t.b : t.a, false, false);
        const float x = 20.0f + float(i) * 40.0f;
        glScene_Quad(x, 20.0f, x + 90.0f, 120.0f, 10.0f + float((i * 7) % 5) * 10.0f, 1.0f, 0.8f, 0.6f);
    }
    // The alpha test leaves a's filters nearest, then linear without the
    // mipmaps; a's next bind brings them back.
    State(t.a, false, true);
    glScene_Quad(20.0f, 140.0f, 120.0f, 240.0f, 40.0f, 1.0f, 1.0f, 1.0f);
    State(t.a, false, false);
    glScene_Quad(100.0f, 150.0f, 200.0f, 250.0f, 30.0f, 1.0f, 1.0f, 1.0f);
    State(t.b, false, true, false);
    glScene_Quad(180.0f, 140.0f, 280.0f, 240.0f, 25.0f, 1.0f, 1.0f, 1.0f);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glScene_Quad(260.0f, 150.0f, 360.0f, 250.0f, 35.0f, 1.0f, 1.0f, 1.0f);
    State(t.a, false, false);
    glScene_Quad(340.0f, 140.0f, 440.0f, 240.0f, 20.0f, 1.0f, 1.0f, 1.0f);
    // A blended quad over the first row, then an opaque one of a's state
    // behind it: the blend must see what was drawn before it only.
    State(t.c, true, false);
    glScene_Quad(60.0f, 60.0f, 300.0f, 160.0f, 5.0f, 1.0f, 1.0f, 1.0f);
    State(t.a, false, false);
    glScene_Quad(200.0f, 90.0f, 330.0f, 200.0f, 60.0f, 0.5f, 1.0f, 0.5f);
    // A backdrop without the depth test under a fog of its own, over
    // everything drawn so far.
    gGl.Fogf(GL_FOG_DENSITY, 9.0f);
    gGl.Disable(GL_DEPTH_TEST);
    State(t.b, false, false);
    glScene_Quad(400.0f, 20.0f, 620.0f, 200.0f, 3000.0f, 1.0f, 1.0f, 1.0f);
    gGl.Fogf(GL_FOG_DENSITY, 2.674f);
    gGl.Enable(GL_DEPTH_TEST);
    // One model's two faces at one depth: the later one wins, although a's
    // state has an earlier draw than b's.
    State(t.a, false, false);
    glScene_Quad(20.0f, 430.0f, 120.0f, 470.0f, 30.0f, 1.0f, 1.0f, 1.0f);
    glBatch_BeginGroup();
    State(t.b, false, false);
    glScene_Quad(20.0f, 280.0f, 160.0f, 400.0f, 30.0f, 1.0f, 1.0f, 1.0f);
    State(t.a, false, false);
    glScene_Quad(60.0f, 300.0f, 200.0f, 420.0f, 30.0f, 1.0f, 1.0f, 1.0f);
    glBatch_EndGroup();
    // A textured quad primitive with nearest filters set for it, as the
    // overlay's glyphs have, and a line loop without texture.
    State(t.c, false, false);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGl.Color4f(0.9f, 0.7f, 1.0f, 1.0f);
    gGl.Begin(GL_QUADS);
    gGl.TexCoord4f(0.0f, 0.0f, 0.0f, 1.0f);
    gGl.Vertex3f(240.0f, 280.0f, 50.0f);
    gGl.TexCoord4f(0.0f, 1.0f, 0.0f, 1.0f);
    gGl.Vertex3f(240.0f, 380.0f, 50.0f);
    gGl.TexCoord4f(1.0f, 1.0f, 0.0f, 1.0f);
    gGl.Vertex3f(340.0f, 380.0f, 50.0f);
    gGl.TexCoord4f(1.0f, 0.0f, 0.0f, 1.0f);
    gGl.Vertex3f(340.0f, 280.0f, 50.0f);
    gGl.End();
    gGl.Disable(GL_TEXTURE_2D);
    gBound_texture = 0;
    gGl.Color3f(1.0f, 1.0f, 0.0f);
    gGl.Begin(GL_LINE_LOOP);
    gGl.Vertex3f(230.0f, 270.0f, 1.0f);
    gGl.Vertex3f(350.0f, 270.0f, 1.0f);
    gGl.Vertex3f(350.0f, 390.0f, 1.0f);
    gGl.Vertex3f(230.0f, 390.0f, 1.0f);
    gGl.End();
    // A batch of four vertices draws one triangle, in the colour set
    // before it opened.
    State(t.b, false, false);
    gGl.Color4f(0.4f, 1.0f, 0.4f, 1.0f);
    gGl.Begin(GL_TRIANGLES);
    r3d_Vertex(400.0f, 280.0f, 0.02f, 0.0f, 0.0f);
    r3d_Vertex(400.0f, 460.0f, 0.02f, 0.0f, 1.0f);
    r3d_Vertex(600.0f, 460.0f, 0.02f, 1.0f, 1.0f);
    r3d_Vertex(600.0f, 280.0f, 0.02f, 1.0f, 0.0f);
    gGl.End();
}

// More vertices than one hand-over takes, in overlapping quads of three
// states, each quad at a depth of its own and a blended one between them:
// the library fills the frame in several parts.
void LongScene(const Textures& t) {
    r3d_SetFog(0.01f, 0x00203040u);
    TextureRecord* const states[3] = {t.a, t.b, t.c};
    const int quads = int(kGlBatchHandOverVertices) / 6 * 3 + 50;
    for (int i = 0; i < quads; ++i) {
        if (i == quads / 2) {
            State(t.c, true, false);
            glScene_Quad(100.0f, 100.0f, 540.0f, 380.0f, 3.0f, 1.0f, 1.0f, 1.0f);
        }
        State(states[i % 3], false, false);
        const float x = float((i * 37) % 580), y = float((i * 53) % 420);
        const float w = 10.0f + float((i * 7919) % quads) * 4.0f;
        glScene_Quad(x, y, x + 60.0f, y + 60.0f, w, 1.0f, 0.9f - float(i % 5) * 0.1f, 0.8f);
    }
}

// The frame the scene leaves when gGl is the given table.
std::vector<uint8_t> Draw(void (*use)(), TexelForm form, void (*scene)(const Textures&) = Scene) {
    use();
    EXPECT_EQ(r3d_Init(), 1) << hostGl_LastError();
    SetDisplayMode();
    hostGl_SetCapture(true);
    r3d_SetViewport(&gBattle_viewport, 0x00336699u);
    gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene(MakeTextures(form));
    r3d_EndFrame();
    int width = 0, height = 0;
    std::vector<uint8_t> frame = hostGl_Captured(&width, &height);
    hostGl_SetCapture(false);
    r3d_FreeTextures();
    r3d_Shutdown();
    gl_UseLibrary();
    return frame;
}

class GlBatch : public ::testing::Test {
protected:
    void TearDown() override { gl_UseLibrary(); }
    HeadlessHostScope host;
};

class GlBatchForms : public GlBatch, public ::testing::WithParamInterface<TexelForm> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Texels, GlBatchForms, ::testing::Values(FORM_8888, FORM_5551));

TEST_P(GlBatchForms, DrawsTheFrameTheCallsDrawOneByOne) {
    const std::vector<uint8_t> direct = Draw(gl_UseDirectLibrary, GetParam());
    const std::vector<uint8_t> batched = Draw(gl_UseLibrary, GetParam());
    ASSERT_EQ(direct.size(), size_t(640 * 480 * 3));
    ASSERT_EQ(batched.size(), direct.size());
    size_t differ = 0, first = direct.size();
    for (size_t i = 0; i < direct.size(); ++i)
        if (direct[i] != batched[i]) {
            ++differ;
            if (first == direct.size()) first = i;
        }
    EXPECT_EQ(differ, 0u) << "first at pixel " << first / 3 % 640 << ", " << first / 3 / 640;
    if (differ) {
        glScene_SavePng("GlBatch.direct.png", direct, 640, 480);
        glScene_SavePng("GlBatch.batched.png", batched, 640, 480);
    }
    // The scene is no blank: the faces lying on one another show the later
    // one's texture (a's first texel, red, at its centre).
    const size_t at = (size_t(330) * 640 + 95) * 3;
    EXPECT_GT(direct[at], 150);
    EXPECT_LT(direct[at + 1], 60);
}

TEST_F(GlBatch, AFrameFilledInPartsIsTheFrameTheCallsDrawOneByOne) {
    const std::vector<uint8_t> direct = Draw(gl_UseDirectLibrary, FORM_8888, LongScene);
    const long before = glBatch_HandOverCount();
    const std::vector<uint8_t> batched = Draw(gl_UseLibrary, FORM_8888, LongScene);
    EXPECT_GE(glBatch_HandOverCount() - before, 2);
    ASSERT_EQ(direct.size(), size_t(640 * 480 * 3));
    ASSERT_EQ(batched.size(), direct.size());
    size_t differ = 0;
    for (size_t i = 0; i < direct.size(); ++i) differ += direct[i] != batched[i];
    EXPECT_EQ(differ, 0u);
    if (differ) {
        glScene_SavePng("GlBatch.long.direct.png", direct, 640, 480);
        glScene_SavePng("GlBatch.long.batched.png", batched, 640, 480);
    }
}

TEST_F(GlBatch, OpaqueTrianglesOfOneStateShareADrawAndBlendedOnesKeepTheirPlace) {
    gl_UseLibrary();
    ASSERT_EQ(r3d_Init(), 1) << hostGl_LastError();
    SetDisplayMode();
    const Textures t = MakeTextures();
    r3d_SetViewport(&gBattle_viewport, 0);
    gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBatch_ResetDrawCount();
    for (int i = 0; i < 10; ++i) {
        State(i % 2 ? t.b : t.a, false, false);
        glScene_Quad(float(i) * 20.0f, 0.0f, float(i) * 20.0f + 50.0f, 50.0f, 10.0f, 1.0f, 1.0f, 1.0f);
    }
    gGl.Flush();
    EXPECT_EQ(glBatch_DrawCount(), 2);

    // a, blended c, a: the second a waits for the blend, so three draws.
    glBatch_ResetDrawCount();
    State(t.a, false, false);
    glScene_Quad(0.0f, 100.0f, 50.0f, 150.0f, 10.0f, 1.0f, 1.0f, 1.0f);
    State(t.c, true, false);
    glScene_Quad(20.0f, 100.0f, 70.0f, 150.0f, 5.0f, 1.0f, 1.0f, 1.0f);
    State(t.a, false, false);
    glScene_Quad(40.0f, 100.0f, 90.0f, 150.0f, 10.0f, 1.0f, 1.0f, 1.0f);
    gGl.Flush();
    EXPECT_EQ(glBatch_DrawCount(), 3);
    r3d_FreeTextures();
    r3d_Shutdown();
}
