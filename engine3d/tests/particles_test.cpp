// World sprites and particle pools read back from the recording GL: the
// painter's order, the near and far limits of each pool, the precipitation
// wrap and mirror, turned particles and the size limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/overlay.h"
#include "engine3d/particles.h"
#include "engine3d/r3d.h"
#include "testsupport/test_env.h"

namespace {

const int32_t kSmoke[] = {20, -1};
const int32_t kRain[] = {kSpriteRain, -1};
const int32_t kNarrow[] = {21, -1};

struct Point {
    double x, y, w;
};

class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        glFake_Install();
        ASSERT_EQ(r3d_Init(), 1);
        SetDisplayMode();
        math3d_BuildSinTable();
        memset(gSprite_defs, 0, sizeof gSprite_defs);
        memset(gSprite_pages, 0, sizeof gSprite_pages);
        TextureRecord& t = gTexture_table[gTexture_count++];
        gGl.GenTextures(1, &t.name);
        gSprite_pages[0] = reinterpret_cast<TexHandle>(&t);
        gSprite_defs[20] = SpriteDef{0, 0, 0, 16, 16};
        gSprite_defs[21] = SpriteDef{0, 32, 0, 7, 5};
        gSprite_defs[kSpriteRain] = SpriteDef{0, 64, 0, 8, 32};
        // Looking down +z from the origin, a quarter turn wide: a point at
        // depth d and view x, y lands 320 / d pixels per unit from the centre.
        camera.frame = gMath3dIdentity;
        camera.fov = 1024;
        glFake_ClearCalls();
    }
    void TearDown() override {
        gTexture_count = 0;
        memset(gSprite_pages, 0, sizeof gSprite_pages);
        gl_UseLibrary();
    }

    static Particle Make(const int32_t* sprites, float x, float y, float depth, float size,
                         uint16_t spin = 0, int32_t blend = 0xC0) {
        Particle p{};
        p.active = 1;
        p.position = {x, y, depth};
        p.sprites = sprites;
        p.size = size;
        p.spin = spin;
        p.blend = blend;
        return p;
    }

    // Each drawn batch's vertices, in order.
    static std::vector<std::vector<Point>> Batches(GLenum mode) {
        std::vector<std::vector<Point>> out;
        bool in = false;
        for (const GlCall& c : glFake_Calls()) {
            if (c.name == "Begin") {
                in = c.args[0] == mode;
                if (in) out.emplace_back();
            } else if (c.name == "End") {
                in = false;
            } else if (c.name == "Vertex3f" && in) {
                out.back().push_back({c.args[0], c.args[1], c.args[2]});
            }
        }
        // The batch the drawer reopens for the scene holds nothing.
        while (!out.empty() && out.back().empty()) out.pop_back();
        return out;
    }

    void Draw(std::vector<Particle> pool) {
        r3d_DrawParticles(&gBattle_viewport, &camera, pool.data(), int32_t(pool.size()));
    }

    Camera camera{};
    HeadlessHostScope host;
};

void ExpectAt(const Point& p, double x, double y, const char* what) {
    EXPECT_NEAR(p.x, x, 0.01) << what;
    EXPECT_NEAR(p.y, y, 0.01) << what;
}

}  // namespace

TEST_F(Particles, FarParticlesDrawFirstAndFreeOnesNotAtAll) {
    std::vector<Particle> pool(kParticlePoolA);
    pool[3] = Make(kSmoke, 0, 0, 5, 0.01f);
    pool[10] = Make(kSmoke, 0, 0, 20, 0.01f);
    pool[11] = Make(kSmoke, 0, 0, 10, 0.01f);
    pool[12] = Make(kSmoke, 0, 0, 30, 0.01f);
    pool[12].active = 0;
    Draw(pool);
    const auto batches = Batches(GL_TRIANGLES);
    ASSERT_EQ(batches.size(), 3u);
    const double depths[] = {20, 10, 5};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(batches[i].size(), 6u);
        for (const Point& p : batches[i]) EXPECT_NEAR(p.w, 100.0 * depths[i], 0.5);
    }
    // Fog is off for every particle of the pool and on again after.
    const auto& calls = glFake_Calls();
    int fogOff = -1, fogOn = -1, firstVertex = -1, lastVertex = -1;
    for (int i = 0; i < int(calls.size()); ++i) {
        const GlCall& c = calls[size_t(i)];
        if (c.name == "Disable" && c.args[0] == GL_FOG && fogOff < 0) fogOff = i;
        if (c.name == "Enable" && c.args[0] == GL_FOG) fogOn = i;
        if (c.name == "Vertex3f") {
            if (firstVertex < 0) firstVertex = i;
            lastVertex = i;
        }
    }
    EXPECT_GE(fogOff, 0);
    EXPECT_LT(fogOff, firstVertex);
    EXPECT_GT(fogOn, lastVertex);
}

TEST_F(Particles, EachPoolHasItsOwnNearAndFarLimit) {
    struct Case {
        int length;
        float depth;
        bool drawn;
    } cases[] = {{kParticlePoolB, 200, true},  {kParticlePoolA, 200, false}, {kParticlePoolA, 44, true},
                 {kParticlePoolB, 249, true},  {kParticlePoolB, 251, false}, {kParticlePoolB, 0.15f, true},
                 {kParticlePoolA, 0.15f, false}, {kParticlePoolA, 0.25f, true}};
    for (const Case& c : cases) {
        glFake_ClearCalls();
        std::vector<Particle> pool(size_t(c.length));
        pool[0] = Make(kNarrow, 0, 0, c.depth, 0.0001f);
        Draw(pool);
        EXPECT_EQ(Batches(GL_TRIANGLES).size(), c.drawn ? 1u : 0u) << c.length << " at " << c.depth;
    }
}

TEST_F(Particles, RainWrapsAcrossTheScreenAndMirrorsItsSecondTriangle) {
    // At depth 10 a unit is 32 pixels; size 0.1 scales rain's 8 x 32 by 3.2,
    // so x = 12.275 puts its left edge at 700.
    std::vector<Particle> pool(kParticlePoolB);
    pool[0] = Make(kRain, 12.275f, 0, 10, 0.1f);
    Draw(pool);
    const auto batches = Batches(GL_TRIANGLES);
    ASSERT_EQ(batches.size(), 1u);
    const auto& v = batches[0];
    ASSERT_EQ(v.size(), 6u);
    const double left = 61, right = 61 + 25.6, top = 240 - 102.4, bottom = 240;
    // Bottom-left, top-right, top-left; then top-right, bottom-left,
    // bottom-right mirrored to 640 - x.
    ExpectAt(v[0], left, bottom, "bottom-left");
    ExpectAt(v[1], right, top, "top-right");
    ExpectAt(v[2], left, top, "top-left");
    ExpectAt(v[3], 640 - right, top, "mirrored top-right");
    ExpectAt(v[4], 640 - left, bottom, "mirrored bottom-left");
    ExpectAt(v[5], 640 - right, bottom, "mirrored bottom-right");

    // The same sprite number is what wraps: smoke there is off the screen.
    glFake_ClearCalls();
    pool[0] = Make(kSmoke, 12.275f + 4 * 0.1f, 0, 10, 0.1f);
    Draw(pool);
    EXPECT_TRUE(Batches(GL_TRIANGLES).empty());
}

TEST_F(Particles, TurnedParticlesTakeTruncatedCornersAndAreNotCulled) {
    // Smoke is 16 pixels; size 0.05 at depth 10 gives 25.6 across, a half
    // diagonal of 12.8, truncated to 12.  Spin 1536 is an eighth past the
    // quarter turn the corner rule starts from.
    std::vector<Particle> pool(kParticlePoolA);
    pool[0] = Make(kSmoke, 0, 0, 10, 0.05f, 1536 | 0x3000);
    pool[1] = Make(kSmoke, -15, 0, 9, 0.05f, 1536);  // left of the screen
    Draw(pool);
    const auto batches = Batches(GL_TRIANGLES);
    ASSERT_EQ(batches.size(), 2u);
    const auto& v = batches[0];
    // Top-left (332, 240), top-right (320, 252), bottom-right (308, 240),
    // bottom-left (320, 228).
    ExpectAt(v[0], 320, 228, "bottom-left");
    ExpectAt(v[1], 320, 252, "top-right");
    ExpectAt(v[2], 332, 240, "top-left");
    ExpectAt(v[3], 320, 252, "top-right");
    ExpectAt(v[4], 320, 228, "bottom-left");
    ExpectAt(v[5], 308, 240, "bottom-right");
}

TEST_F(Particles, TooLargeOnTheScreenIsSkippedAndTinyIsRaised) {
    struct Case {
        float size;
        bool drawn;
        double width;  // of the drawn quad
    } cases[] = {{279.0f / 512.0f, true, 279}, {281.0f / 512.0f, false, 0}, {0.0f, true, 16 * 32 * 0.0015}};
    for (const Case& c : cases) {
        glFake_ClearCalls();
        std::vector<Particle> pool(kParticlePoolA);
        pool[0] = Make(kSmoke, 0, 0, 10, c.size);
        Draw(pool);
        const auto batches = Batches(GL_TRIANGLES);
        ASSERT_EQ(batches.size(), c.drawn ? 1u : 0u) << c.size;
        if (c.drawn) {
            EXPECT_NEAR(batches[0][1].x - batches[0][0].x, c.width, 0.01) << c.size;
        }
    }
}

TEST_F(Particles, BlendedParticlesAlsoAlphaTestAndShareOneBind) {
    std::vector<Particle> pool(kParticlePoolA);
    for (int i = 0; i < 50; ++i) pool[size_t(i)] = Make(kSmoke, 0, 0, 5 + float(i) * 0.1f, 0.01f);
    Draw(pool);
    EXPECT_EQ(glFake_Count("BindTexture"), 1);
    int blendOn = 0, alphaOn = 0;
    for (const GlCall& c : glFake_Calls()) {
        if (c.name != "Enable") continue;
        blendOn += c.args[0] == GL_BLEND;
        alphaOn += c.args[0] == GL_ALPHA_TEST;
    }
    EXPECT_EQ(blendOn, 1);
    EXPECT_EQ(alphaOn, 1);
    EXPECT_EQ(gBlend_on, 1);
    EXPECT_EQ(gAlpha_test_on, 1);
}

TEST_F(Particles, BillboardsStopJustInFrontOfTheEyeAndSizeZeroIsPixelSize) {
    struct Case {
        float depth;
        bool drawn;
    } cases[] = {{0.02f, true}, {0.019f, false}, {-1.0f, false}};
    for (const Case& c : cases) {
        glFake_ClearCalls();
        r3d_DrawBillboard(&gBattle_viewport, &camera, 21, 0, 0, c.depth, 0.0f, 0x20);
        const auto quads = Batches(GL_QUADS);
        ASSERT_EQ(quads.size(), c.drawn ? 1u : 0u) << c.depth;
        if (!c.drawn) continue;
        // Sprite 21 is 7 x 5: halves 3 and 2, at its pixel size.
        const auto& v = quads[0];
        ExpectAt(v[0], 317, 238, "top-left");
        ExpectAt(v[1], 317, 242, "bottom-left");
        ExpectAt(v[2], 323, 242, "bottom-right");
        ExpectAt(v[3], 323, 238, "top-right");
        EXPECT_FLOAT_EQ(float(v[0].w), 1.0f);
    }
    // Scaled: 0.5 units at depth 10 is 16 pixels per sprite pixel.
    glFake_ClearCalls();
    r3d_DrawBillboard(&gBattle_viewport, &camera, 21, 1, 0, 10, 0.5f, 0x20);
    const auto quads = Batches(GL_QUADS);
    ASSERT_EQ(quads.size(), 1u);
    ExpectAt(quads[0][0], 352 - 48, 240 - 32, "scaled top-left");
    EXPECT_NEAR(quads[0][0].w, 1.0 / 16.0, 1e-5);
}

TEST(ParticleDepth, GreaterDepthSortsFirst) {
    ParticleDepth list[] = {{0, 0, 1, 0}, {0, 0, 3, 1}, {0, 0, 2, 2}, {0, 0, 3, 3}};
    qsort(list, 4, sizeof(ParticleDepth), r3d_CompareParticleDepth);
    EXPECT_EQ(list[0].depth, 3);
    EXPECT_EQ(list[1].depth, 3);
    EXPECT_EQ(list[2].index, 2);
    EXPECT_EQ(list[3].index, 0);
}
