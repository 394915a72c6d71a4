// The renderer's set-up, state rules and frame end, read back from the
// recording GL.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/r3d.h"
#include "testsupport/test_env.h"

namespace {

// Checks which GL calls the renderer sends, and in what order, by running it against a GL that
// records calls instead of drawing. The fixture installs the recorder, starts the renderer and
// drops the start-up calls, so a test sees what it caused itself. Tests act on the renderer, then
// compare the record and the global caches (bound texture, alpha test, blend, fog distance) that
// decide whether a call is needed at all. The depth formula at the end is plain arithmetic and
// runs without the fixture.
class R3dFake : public ::testing::Test {
protected:
    void SetUp() override {
        // The fog distance outlives r3d_Init and other suites' batches set
        // it: each test starts from the program's first value.
        gFog_distance = 1.0f;
        // The recorder and its extension string must be in place before r3d_Init, which opens the
        // surface and reads that string.
        glFake_Install();
        glFake_SetExtensions("GL_ARB_multitexture GL_EXT_packed_pixels GL_EXT_bgra");
        ASSERT_EQ(r3d_Init(), 1);
        glFake_ClearCalls();
    }
    // The globals outlive the test, so the count of hand-made texture records goes back to 0 and
    // the real GL table returns for later suites.
    void TearDown() override {
        gFog_distance = 1.0f;
        gTexture_count = 0;
        gl_UseLibrary();
    }

    // The calls since the last clear, "Name(a,b,...)" each.
    static std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const GlCall& c : glFake_Calls()) {
            std::string s = c.name + "(";
            for (size_t i = 0; i < c.args.size(); ++i) {
                char buf[32];
                // %g keeps six significant digits and drops trailing zeros: 1/240 is compared as
                // 0.00416667, and an enumerant prints as a plain integer.
                snprintf(buf, sizeof buf, "%s%g", i ? "," : "", c.args[i]);
                s += buf;
            }
            out.push_back(s + ")");
        }
        return out;
    }

    // As a member it is built before SetUp and destroyed after TearDown, so it spans the whole
    // life of the renderer in a test.
    HeadlessHostScope host;
};

}  // namespace

TEST_F(R3dFake, PackedPixelsOnlyForAWholeToken) {
    struct Case {
        const char* extensions;
        uint8_t packed;
    } cases[] = {
        {"GL_EXT_packed_pixels GL_ARB_multitexture", 1},
        {"GL_ARB_multitexture GL_EXT_packed_pixels GL_EXT_bgra", 1},
        {"GL_ARB_multitexture GL_EXT_packed_pixels", 1},
        {"GL_ARB_multitexture  GL_EXT_packed_pixels ", 1},
        {"GL_EXT_packed_pixels_12 GL_ARB_multitexture", 0},
        {"GL_EXT_packed GL_ARB_multitexture", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        glFake_SetExtensions(c.extensions);
        // Neither 0 nor 1, so the check below shows that the call writes the flag in both cases.
        gPacked_pixels = 7;
        r3d_CheckExtensions();
        EXPECT_EQ(gPacked_pixels, c.packed) << "\"" << c.extensions << "\"";
        EXPECT_EQ(r3d_HasExtension("GL_EXT_packed_pixels"), c.packed);
    }
    glFake_SetExtensions("GL_A GL_B");
    // A bare substring search would find the empty name in any string; here it has to count as
    // absent.
    EXPECT_EQ(r3d_HasExtension(""), 0);
    EXPECT_EQ(r3d_HasExtension("GL_B"), 1);
}

TEST_F(R3dFake, InitSetsTheFixedStateInOrderAndResetsTheCaches) {
    // Stale values, so the zeros checked below must come from this r3d_Init.
    gAlpha_test_on = 1;
    gBlend_on = 1;
    gBound_texture = 9;
    gTexture_count = 12;
    ASSERT_EQ(r3d_Init(), 1);
    // Clearing depth to 0 goes with GEQUAL: the larger depth value wins. The z scale is negative,
    // so with GL's default depth range z = 0 lands at 0.5 and z near 65536 at about 0, which puts
    // smaller z in front. Translate acts on a vertex before scale: x = 640 becomes (640 - 320) /
    // 320 = 1, and y = 0 becomes -240 x -1/240 = 1, the top edge.
    const std::vector<std::string> expected = {
        "OpenSurface(640,480)",
        "GetString(" + std::to_string(GL_EXTENSIONS) + ")",
        "DepthFunc(" + std::to_string(GL_GEQUAL) + ")",
        "ClearDepth(0)",
        "Enable(" + std::to_string(GL_DEPTH_TEST) + ")",
        "Disable(" + std::to_string(GL_LIGHTING) + ")",
        "CullFace(" + std::to_string(GL_BACK) + ")",
        "Enable(" + std::to_string(GL_CULL_FACE) + ")",
        "PolygonMode(" + std::to_string(GL_FRONT_AND_BACK) + "," + std::to_string(GL_FILL) + ")",
        "Disable(" + std::to_string(GL_ALPHA_TEST) + ")",
        "AlphaFunc(" + std::to_string(GL_EQUAL) + ",0)",
        "BlendFunc(" + std::to_string(GL_DST_ALPHA) + "," + std::to_string(GL_ONE_MINUS_SRC_COLOR) + ")",
        "Disable(" + std::to_string(GL_BLEND) + ")",
        "Hint(" + std::to_string(GL_PERSPECTIVE_CORRECTION_HINT) + "," + std::to_string(GL_FASTEST) + ")",
        "MatrixMode(" + std::to_string(GL_PROJECTION) + ")",
        "LoadIdentity()",
        "MatrixMode(" + std::to_string(GL_MODELVIEW) + ")",
        "LoadIdentity()",
        "Scalef(0.003125,-0.00416667,-1.5259e-05)",
        "Translatef(-320,-240,0)",
        "Viewport(0,0,640,480)",
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(gAlpha_test_on, 0);
    EXPECT_EQ(gBlend_on, 0);
    EXPECT_EQ(gBound_texture, 0u);
    EXPECT_EQ(gTexture_count, 0);
    EXPECT_EQ(gPacked_pixels, 1);
    // The three samples lie on 0.3 + i / 255: entry 51 is 0.3 + 0.2 = 0.5.
    EXPECT_FLOAT_EQ(gIntensity_ramp[0], 0.3f);
    EXPECT_FLOAT_EQ(gIntensity_ramp[255], 1.3f);
    EXPECT_FLOAT_EQ(gIntensity_ramp[51], 0.5f);
}

TEST_F(R3dFake, InitFailsWithoutASurfaceAndStopsOnATargetWithAlpha) {
    glFake_FailOpen(true);
    EXPECT_EQ(r3d_Init(), 0);
    // Opening has to work again, or r3d_Init would return 0 before it came to the alpha check. A
    // missing surface is reported to the caller; a target with alpha ends the program.
    glFake_FailOpen(false);
    glFake_SetBits({8, 8, 8, 8, 16});
    EXPECT_FATAL(r3d_Init(), "alpha");
    // The surface it opened is closed again before the program ends.
    EXPECT_EQ(glFake_Calls().back().name, "CloseSurface");
}

TEST_F(R3dFake, BindingTheBoundTextureMakesNoCallAndAbsentOnesBindNothing) {
    // Hand-made records of GL name and priority; the names 5 and 6 are what the binds below must
    // pass on.
    gTexture_table[0] = {5, 0.0f};
    gTexture_table[1] = {6, 0.0f};
    gTexture_count = 2;
    r3d_BindTexture(&gTexture_table[0]);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "Enable(" + std::to_string(GL_TEXTURE_2D) + ")",
                           "BindTexture(" + std::to_string(GL_TEXTURE_2D) + ",5)",
                           "TexParameteri(3553,10241,9985)",  // min filter: linear mipmap nearest
                           "TexParameteri(3553,10240,9729)",  // mag filter: linear
                           "TexEnvi(8960,8704,8448)",         // modulate
                       }));
    EXPECT_EQ(gBound_texture, 5u);
    // A real bind lifts the priority to 1, from where the frame ends lower it.
    EXPECT_EQ(gTexture_table[0].priority, 1.0f);

    glFake_ClearCalls();
    // A value no bind would set: if it survives, the repeated bind left the record alone as well
    // as GL.
    gTexture_table[0].priority = 0.5f;
    r3d_BindTexture(&gTexture_table[0]);
    r3d_BindTexture(nullptr);
    // Null and -1 both stand for no texture; the earlier binding stays in force and in the cache.
    r3d_BindTexture(reinterpret_cast<TextureRecord*>(intptr_t(-1)));
    EXPECT_TRUE(glFake_Calls().empty());
    EXPECT_EQ(gTexture_table[0].priority, 0.5f);
    EXPECT_EQ(gBound_texture, 5u);

    r3d_BindTexture(&gTexture_table[1]);
    EXPECT_EQ(glFake_Count("BindTexture"), 1);
    EXPECT_EQ(gBound_texture, 6u);
}

TEST_F(R3dFake, PrioritiesAgeAtEachFrameEndAndNeverGoBelowZero) {
    gTexture_table[0] = {1, 0.0f};
    gTexture_table[1] = {2, 0.0f};
    gTexture_count = 2;
    r3d_BindTexture(&gTexture_table[0]);
    r3d_EndFrame();
    // Each frame end takes 0.1 off before it sends the priority, so the first one after the bind
    // already sends 0.9.
    EXPECT_FLOAT_EQ(glFake_Priority(1), 0.9f);
    EXPECT_EQ(glFake_Priority(2), 0.0f);
    // Nine frame ends after the bind it still has a little left; the tenth
    // takes it to 0, where it stays (the tenth step would go below 0).
    for (int frame = 0; frame < 8; ++frame) r3d_EndFrame();
    // Nine steps of 0.1 leave about 0.1; the range allows for the rounding that repeated float
    // subtraction gathers.
    EXPECT_GT(glFake_Priority(1), 0.0f);
    EXPECT_LT(glFake_Priority(1), 0.11f);
    r3d_EndFrame();
    EXPECT_EQ(glFake_Priority(1), 0.0f);
    r3d_EndFrame();
    EXPECT_EQ(glFake_Priority(1), 0.0f);
    EXPECT_EQ(gTexture_table[0].priority, 0.0f);
}

TEST_F(R3dFake, FrameEndClosesTheBatchSwapsThenClears) {
    gTexture_count = 1;
    gTexture_table[0] = {3, 0.5f};
    r3d_EndFrame();
    // End comes first because GL allows neither a swap nor a clear inside a Begin/End pair. The
    // clear follows the swap and so prepares the next frame. The priority sent is the aged one,
    // 0.5 - 0.1 = 0.4.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "End()", "Flush()", "SwapBuffers()",
                           "Clear(" + std::to_string(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) + ")",
                           "PrioritizeTextures(1,3,0.4)",
                       }));
}

TEST_F(R3dFake, FogSettersAndTheDensityInsideABatch) {
    EXPECT_EQ(gFog_distance, 1.0f);
    r3d_SetFog(0.01f, 0x00336699u);
    // (0.01 + 0.029) x 9.0909 = 0.354545. The density sent to GL is the cube of this times 60,
    // about 2.674.
    EXPECT_NEAR(gFog_distance, 0.354545f, 1e-5);
    const std::vector<GlCall>& c = glFake_Calls();
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].name, "Fogi");
    EXPECT_EQ(c[0].args[1], GL_EXP2);
    EXPECT_EQ(c[1].name, "Fogf");
    EXPECT_NEAR(c[1].args[1], 2.674, 0.001);
    EXPECT_EQ(c[2].name, "Fogfv");
    // Argument 0 is the parameter name, so the colour starts at 1. Red is the low byte of the
    // word: 0x00336699 gives 0x99 = 153, then 102, then 51.
    EXPECT_FLOAT_EQ(float(c[2].args[1]), 153 / 255.0f);
    EXPECT_FLOAT_EQ(float(c[2].args[2]), 102 / 255.0f);
    EXPECT_FLOAT_EQ(float(c[2].args[3]), 51 / 255.0f);
    EXPECT_EQ(c[2].args[4], 0.0);
    EXPECT_EQ(c[3].name, "ClearColor");
    EXPECT_EQ(c[3].args, (std::vector<double>(c[2].args.begin() + 1, c[2].args.end())));
    EXPECT_EQ(c[4].name, "Enable");
    EXPECT_EQ(c[4].args[0], GL_FOG);

    glFake_ClearCalls();
    r3d_SetFogDensity(0.05f);
    std::vector<std::string> names;
    for (const GlCall& call : glFake_Calls()) names.push_back(call.name);
    // GL takes no fog calls between Begin and End, so the open batch is closed first and a new
    // triangle batch begun afterwards.
    EXPECT_EQ(names, (std::vector<std::string>{"End", "Fogi", "Fogf", "Enable", "Begin"}));
    EXPECT_EQ(glFake_Calls().back().args[0], GL_TRIANGLES);
    // 0.079 x 9.0909 is about 0.718, and its cube times 60 gives a density of about 22.2.
    const float d = (0.05f + 0.029f) * 9.0909f;
    EXPECT_FLOAT_EQ(gFog_distance, d);
    EXPECT_NEAR(glFake_Calls()[2].args[1], d * d * d * 60.0f, 1e-5);
}

TEST_F(R3dFake, AlphaTestAndBlendSwitchOnlyOnAChange) {
    r3d_SetAlphaTest(true);
    r3d_SetAlphaTest(true);
    // One set of calls for two requests: the second finds gAlpha_test_on already set and sends
    // nothing, not even the filters.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "Enable(" + std::to_string(GL_ALPHA_TEST) + ")",
                           "TexParameteri(3553,10241,9728)",  // nearest while cutting
                           "TexParameteri(3553,10240,9728)",
                       }));
    glFake_ClearCalls();
    r3d_SetAlphaTest(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "Disable(" + std::to_string(GL_ALPHA_TEST) + ")",
                           "TexParameteri(3553,10241,9729)",
                           "TexParameteri(3553,10240,9729)",
                       }));
    glFake_ClearCalls();
    r3d_SetBlend(true);
    r3d_SetBlend(true);
    r3d_SetBlend(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Enable(" + std::to_string(GL_BLEND) + ")",
                                                 "Disable(" + std::to_string(GL_BLEND) + ")"}));
}

TEST_F(R3dFake, FreeTexturesDeletesNamesZeroToTheCount) {
    gTexture_count = 3;
    EXPECT_EQ(r3d_FreeTextures(), 1);
    // The names run from 0 up to and including the count, so a count of 3 makes four calls. GL
    // ignores a delete of name 0.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"DeleteTextures(1,0)", "DeleteTextures(1,1)",
                                                 "DeleteTextures(1,2)", "DeleteTextures(1,3)"}));
    EXPECT_EQ(gTexture_count, 0);
    glFake_ClearCalls();
    EXPECT_EQ(r3d_Shutdown(), 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CloseSurface()"}));
}

TEST_F(R3dFake, ViewportsAndTheClearColour) {
    EXPECT_EQ(SetDisplayMode(), 1);
    for (Viewport* v : {&gBattle_viewport, &gScreen_viewport}) {
        EXPECT_EQ(v->kind, 1);
        EXPECT_EQ(v->pixelOffset, 0);
        EXPECT_EQ(v->width, 640.0f);
        EXPECT_EQ(v->height, 480.0f);
        EXPECT_EQ(v->rowPitch, 640.0f);
        EXPECT_EQ(v->pixelSize, 2);
        EXPECT_EQ(v->scale, 1.0f);
        // A full-screen viewport is its own parent, so code that follows `parent` must not expect
        // a null at the top.
        EXPECT_EQ(v->parent, v);
        EXPECT_EQ(v->halfWidth, 320.0f);
        EXPECT_EQ(v->halfHeight, 240.0f);
        EXPECT_EQ(v->centreX, 320.0f);
        EXPECT_EQ(v->centreY, 240.0f);
    }
    // Works on a copy, so the global battle viewport keeps its full size for other tests.
    Viewport v = gBattle_viewport;
    v.x = 10.9f;
    v.y = 2.5f;
    v.width = 100.99f;
    r3d_SetViewport(&v, 0xFF336699u);
    // Fractions are cut off, not rounded: 10.9 becomes 10 and 100.99 becomes 100.
    EXPECT_EQ(Calls()[0], "Viewport(10,2,100,480)");
    const GlCall& clear = glFake_Calls()[1];
    EXPECT_EQ(clear.name, "ClearColor");
    EXPECT_FLOAT_EQ(float(clear.args[0]), 153 / 255.0f);
    EXPECT_FLOAT_EQ(float(clear.args[1]), 102 / 255.0f);
    EXPECT_FLOAT_EQ(float(clear.args[2]), 51 / 255.0f);
    // The top byte of the colour word, 0xFF here, is not used: the clear alpha is 0.
    EXPECT_EQ(clear.args[3], 0.0);
}

TEST(R3dMaths, WFromQIsOneNewtonStepFromTheBitEstimate) {
    for (float w : {1.0f, 3.0f, 100.0f, 1234.5f, 65535.0f}) {
        const float q = 1.0f / w;
        // The bit estimate is at most 12.5% too large, and a Newton step squares the relative
        // error: 0.125 x 0.125 = 1.6%, always on the low side, which the 2% margin covers.
        EXPECT_NEAR(r3d_WFromQ(q), w, w * 0.02f) << w;
    }
    // The estimate for q = 1 is 0x7F000000 - 0x3F800000 = 0x3F800000 = 1.0,
    // which the Newton step keeps; q = 0.5 estimates 2.0 exactly too.
    EXPECT_EQ(r3d_WFromQ(1.0f), 1.0f);
    EXPECT_EQ(r3d_WFromQ(0.5f), 2.0f);
    // q = 0.75: estimate bits 0x7F000000 - 0x3F400000 = 0x3FC00000 = 1.5, then
    // 1.5 x (2 - 0.75 x 1.5) = 1.3125 (not 1.3333: the depth values of all
    // drawing depend on this exact formula).
    EXPECT_EQ(r3d_WFromQ(0.75f), 1.3125f);
}
