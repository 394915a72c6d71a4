// The renderer's state on a real GL (Mesa, headless): what lands in the
// frame for clears, blends, depth, alpha cuts and fog.
#include <gtest/gtest.h>

#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "engine3d/tests/gl_scene.h"
#include "platform/host/gl_surface.h"
#include "testsupport/test_env.h"

namespace {

constexpr uint32_t kClearWord = 0x00336699u;  // bytes 153, 102, 51, 0
const Rgb kClear = {153, 102, 51};

class R3dPixels : public ::testing::Test {
protected:
    void SetUp() override {
        gl_UseLibrary();
        ASSERT_EQ(r3d_Init(), 1) << hostGl_LastError();
        SetDisplayMode();
        hostGl_SetCapture(true);
        r3d_SetViewport(&gBattle_viewport, kClearWord);
        gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        glScene_SaveIfFailed();
        hostGl_SetCapture(false);
        r3d_FreeTextures();
        r3d_Shutdown();
    }

    // A 2 x 2 texture of the given form in the table, bound by the rule.
    TextureRecord* Texture(GLenum type, const void* texels) {
        TextureRecord& t = gTexture_table[gTexture_count++];
        gGl.GenTextures(1, &t.name);
        gGl.BindTexture(GL_TEXTURE_2D, t.name);
        gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, type, texels);
        return &t;
    }

    HeadlessHostScope host;
};

}  // namespace

TEST_F(R3dPixels, TheTargetIsRgbWithoutAlphaAndDepth16) {
    const HostGlBits bits = hostGl_TargetBits();
    EXPECT_EQ(bits.red, 8);
    EXPECT_EQ(bits.green, 8);
    EXPECT_EQ(bits.blue, 8);
    EXPECT_EQ(bits.alpha, 0);
    EXPECT_EQ(bits.depth, 16);
}

TEST_F(R3dPixels, ClearColourFromTheWordIsExactAndTheCaptureComesBeforeTheClear) {
    glScene_QuadAtW(100, 100, 200, 200, 50, 1, 1, 1);
    r3d_EndFrame();
    EXPECT_EQ(glScene_Pixel(0, 0), kClear);
    EXPECT_EQ(glScene_Pixel(639, 479), kClear);
    EXPECT_EQ(glScene_Pixel(150, 150), (Rgb{255, 255, 255}));
    // Nothing drawn since: the frame end's clear left only the clear colour.
    r3d_EndFrame();
    EXPECT_EQ(glScene_Pixel(150, 150), kClear);
}

TEST_F(R3dPixels, BlendAddsTheSourceAndScalesTheDestination) {
    // src x dst alpha (1 without alpha bits) + dst x (1 - src): half grey
    // over (153, 102, 51) gives (204, 178.5, 153).
    r3d_SetBlend(true);
    glScene_QuadAtW(100, 100, 200, 200, 50, 0.5f, 0.5f, 0.5f);
    r3d_EndFrame();
    EXPECT_TRUE(glScene_Near(glScene_Pixel(150, 150), {204, 178, 153}, 1)) << glScene_Pixel(150, 150);
}

TEST_F(R3dPixels, NearerWinsInEitherOrderAndTiesPass) {
    // Red at w 100 and green at w 200, each order in its own half.
    glScene_QuadAtW(0, 0, 320, 240, 100, 1, 0, 0);
    glScene_QuadAtW(0, 0, 320, 240, 200, 0, 1, 0);
    glScene_QuadAtW(320, 0, 640, 240, 200, 0, 1, 0);
    glScene_QuadAtW(320, 0, 640, 240, 100, 1, 0, 0);
    // Blue then yellow at the same depth: the later passes.
    glScene_QuadAtW(0, 240, 320, 480, 300, 0, 0, 1);
    glScene_QuadAtW(0, 240, 320, 480, 300, 1, 1, 0);
    r3d_EndFrame();
    EXPECT_EQ(glScene_Pixel(100, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(glScene_Pixel(500, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(glScene_Pixel(100, 300), (Rgb{255, 255, 0}));
}

TEST_F(R3dPixels, WOfOneIsNearestAndJustBeyond65535IsClipped) {
    glScene_QuadAtW(0, 0, 200, 200, 1, 1, 0, 0);
    glScene_QuadAtW(0, 0, 200, 200, 4, 0, 1, 0);
    glScene_QuadAtW(200, 0, 400, 200, 65534, 0, 0, 1);
    glScene_QuadAtW(400, 0, 600, 200, 65536, 1, 1, 1);
    r3d_EndFrame();
    EXPECT_EQ(glScene_Pixel(100, 100), (Rgb{255, 0, 0}));
    EXPECT_EQ(glScene_Pixel(300, 100), (Rgb{0, 0, 255}));
    EXPECT_EQ(glScene_Pixel(500, 100), kClear);
}

TEST_F(R3dPixels, AlphaTestCutsFlaggedTexelsOfBothForms) {
    // Top-left texel cut in each; the others opaque red, green, blue.
    const uint8_t rgba[4][4] = {{0, 0, 0, 255}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
    // (5, 6, 7) is below 8 in every channel: flagged in the 16-bit form.
    const uint16_t packed[4] = {uint16_t((5 >> 3) << 11 | (6 >> 3) << 6 | (7 >> 3) << 1 | 1),
                                0xF800, 0x07C0, 0x003E};
    TextureRecord* forms[2] = {Texture(GL_UNSIGNED_BYTE, rgba),
                               Texture(GL_UNSIGNED_SHORT_5_5_5_1, packed)};
    for (int f = 0; f < 2; ++f) {
        const float x = float(f) * 320.0f;
        r3d_BindTexture(forms[f]);
        r3d_SetAlphaTest(true);
        glScene_Quad(x, 0, x + 200, 200, 100, 1, 1, 1);
        r3d_SetAlphaTest(false);
    }
    r3d_EndFrame();
    for (int f = 0; f < 2; ++f) {
        const int x = f * 320;
        EXPECT_EQ(glScene_Pixel(x + 50, 50), kClear) << "form " << f;
        EXPECT_EQ(glScene_Pixel(x + 150, 50), (Rgb{255, 0, 0})) << "form " << f;
        EXPECT_EQ(glScene_Pixel(x + 50, 150), (Rgb{0, 255, 0})) << "form " << f;
        EXPECT_EQ(glScene_Pixel(x + 150, 150), (Rgb{0, 0, 255})) << "form " << f;
    }
}

TEST_F(R3dPixels, FarQuadsTakeTheFogColourAndNearerOnesExp2) {
    const Rgb fog = {200, 100, 40};
    r3d_SetFog(0.01f, uint32_t(fog.r) | uint32_t(fog.g) << 8 | uint32_t(fog.b) << 16);
    glScene_QuadAtW(0, 0, 200, 200, 60000, 1, 1, 1);
    glScene_QuadAtW(200, 0, 400, 200, 10000, 1, 1, 1);
    glScene_QuadAtW(400, 0, 600, 200, 10000, 0, 0, 0);
    r3d_EndFrame();
    EXPECT_TRUE(glScene_Near(glScene_Pixel(100, 100), fog, 1)) << glScene_Pixel(100, 100);
    // The fog's distance is w / 65535.
    const float density = 2.674f;
    const float f = std::exp(-std::pow(density * 10000.0f / 65535.0f, 2.0f));
    auto mix = [&](int c, int toward) { return int(std::lround(f * float(toward) + (1 - f) * float(c))); };
    const Rgb white = {mix(fog.r, 255), mix(fog.g, 255), mix(fog.b, 255)};
    const Rgb black = {mix(fog.r, 0), mix(fog.g, 0), mix(fog.b, 0)};
    EXPECT_TRUE(glScene_Near(glScene_Pixel(300, 100), white, 3)) << glScene_Pixel(300, 100) << " " << white;
    EXPECT_TRUE(glScene_Near(glScene_Pixel(500, 100), black, 3)) << glScene_Pixel(500, 100) << " " << black;
    // The clear colour became the fog's: the frame end cleared to it.
    r3d_EndFrame();
    EXPECT_EQ(glScene_Pixel(620, 400), fog);
}
