// The point rules the ground and the models share: projection, packed
// light, and triangles clipped at the near limit, read back from the
// recording GL.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "testsupport/test_env.h"

namespace {

// A vertex as GL received it: colour, then texture coordinates, then the
// position.
struct Sent {
    float r, g, b;
    float s, t, q;
    float x, y, w;
};

// Replays the record the way GL latches state: a colour or texture coordinate stays current in v
// until replaced, and only Vertex3f adds a vertex. A vertex sent without its own colour would show
// its predecessor's.
std::vector<Sent> SentVertices() {
    std::vector<Sent> out;
    Sent v{};
    for (const GlCall& c : glFake_Calls()) {
        if (c.name == "Color3f") {
            v.r = float(c.args[0]);
            v.g = float(c.args[1]);
            v.b = float(c.args[2]);
        } else if (c.name == "TexCoord4f") {
            // q is read first because GL receives s x q and t x q, and the divisions below undo
            // that.
            v.q = float(c.args[3]);
            v.s = float(c.args[0]) / v.q;
            v.t = float(c.args[1]) / v.q;
            EXPECT_EQ(c.args[2], 1.0);
        } else if (c.name == "Vertex3f") {
            v.x = float(c.args[0]);
            v.y = float(c.args[1]);
            v.w = float(c.args[2]);
            out.push_back(v);
        }
    }
    return out;
}

// The brightness a colour byte is sent as: 0 gives 0.3 and 255 gives 1.3, with no clamp to 1
// before GL gets it.
float Ramp(int byte) { return 0.3f + float(byte) / 255.0f; }

// A 640 x 480 view with focal length 320.
SceneFrame TestFrame() {
    // k is f over the 0.01 near limit, so with q = 0.01 / z, k x q equals f / z: at z = 2, 32000 x
    // 0.005 = 160.
    SceneFrame f{};
    f.centreX = 320.0f;
    f.centreY = 240.0f;
    f.f = 320.0f;
    f.k = 32000.0f;
    return f;
}

// The colour goes in after projecting because r3d_ProjectPoint leaves it to the caller. b0 is blue
// and b2 is red.
ScreenPoint Projected(const SceneFrame& frame, Vector3 c, uint8_t b0, uint8_t b1, uint8_t b2) {
    ScreenPoint p{};
    r3d_ProjectPoint(frame, c, &p);
    p.colour[0] = b0;
    p.colour[1] = b1;
    p.colour[2] = b2;
    return p;
}

class R3dScenePoints : public ::testing::Test {
protected:
    void SetUp() override {
        // The recording GL goes in before r3d_Init so that start-up calls reach it, and the record
        // is then emptied so a test sees only its own calls.
        glFake_Install();
        ASSERT_EQ(r3d_Init(), 1);
        glFake_ClearCalls();
    }
    void TearDown() override {
        // These globals and the GL dispatch outlive the fixture, so a later test in the same
        // program would otherwise start from them.
        gFog_distance = 1.0f;
        gTexture_count = 0;
        gl_UseLibrary();
    }
    HeadlessHostScope host;
};

}  // namespace

// The sign of q tells how to read a point. In front, x and y are pixels and q is 0.01 / z. At or
// behind 0.01, x and y stay in camera units and q is z - 0.02, the signed distance to the plane
// where triangles are cut: z = -1 gives -1.02.
TEST(R3dScenePoint, ProjectsInFrontAndKeepsCameraSpaceAtOrBehindTheLimit) {
    const SceneFrame frame = TestFrame();
    struct Case {
        Vector3 c;
        float x, y, q;
    } cases[] = {
        {{1.0f, 0.5f, 2.0f}, 320.0f + 160.0f, 240.0f - 80.0f, 0.005f},
        {{0.0f, 0.0f, 0.0101f}, 320.0f, 240.0f, 0.01f / 0.0101f},
        // Exactly at the limit is behind.
        {{0.3f, -0.4f, 0.01f}, 0.3f, -0.4f, -0.01f},
        {{-2.0f, 3.0f, -1.0f}, -2.0f, 3.0f, -1.02f},
    };
    for (const Case& c : cases) {
        ScreenPoint p{};
        p.colour[0] = 7;
        r3d_ProjectPoint(frame, c.c, &p);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << c.c.z;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << c.c.z;
        EXPECT_NEAR(p.q, c.q, 1e-6f) << c.c.z;
        EXPECT_EQ(p.colour[0], 7) << "the colour is the caller's";
    }
}

// Bytes 0 and 2 share a word, 16 bits apart, and byte 1 has its own, so one multiply can scale two
// channels. Ambient sits 7 bits up in its lane, 8 for byte 1. Only 64 and above is held down: 63
// in byte 0 passes unchanged in the third case. The top byte is ignored.
TEST(R3dScenePoint, PackedLightHoldsAmbientUnderTheLaneLimits) {
    struct Case {
        uint32_t ambient, light;
        uint32_t a02, a1, s02, s1;
    } cases[] = {
        {0x001E140Au, 0x00C89664u, 30u << 23 | 10u << 7, 20u << 8, 200u << 16 | 100u, 150u << 1},
        // 64 and above: blue and red held at 62, green at 63.
        {0x00404040u, 0x00FFFFFFu, 62u << 23 | 62u << 7, 63u << 8, 255u << 16 | 255u, 255u << 1},
        {0xFFC83F3Fu, 0xFF000000u, 62u << 23 | 63u << 7, 63u << 8, 0u, 0u},
    };
    for (const Case& c : cases) {
        const PackedLight l = r3d_PackLight(c.ambient, c.light);
        EXPECT_EQ(l.a02, c.a02) << std::hex << c.ambient;
        EXPECT_EQ(l.a1, c.a1) << std::hex << c.ambient;
        EXPECT_EQ(l.s02, c.s02) << std::hex << c.light;
        EXPECT_EQ(l.s1, c.s1) << std::hex << c.light;
    }
}

// m counts in 128ths, so 96 is three quarters. The ambient limits leave room for it: even 63 gives
// 63 x 128 + 255 x 96 = 32544, below 32768, so the sum shifted down by 7 still fits a byte.
TEST(R3dScenePoint, LightColourIsAmbientPlusThreeQuartersOfTheLightAtFull) {
    const PackedLight full = r3d_PackLight(0x00FFFFFFu, 0x00FFFFFFu);
    const PackedLight mixed = r3d_PackLight(0x00302010u, 0x00004080u);
    struct Case {
        const PackedLight* light;
        int32_t m;
        uint32_t colour;
    } cases[] = {
        {&full, 0, 0x003E3F3Eu},
        // 62 + 255 x 96 / 128 = 253; 63 + 2 x 255 x 96 / 256 = 254.
        {&full, 96, 0x00FDFEFDu},
        {&mixed, 0, 0x00302010u},
        // 16 + 128 x 48 / 128; 32 + 2 x 64 x 48 / 256; 48 + 0.
        {&mixed, 48, 0x00303840u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r3d_LightColour(*c.light, c.m), c.colour) << std::hex << c.colour << " m " << c.m;
}

TEST_F(R3dScenePoints, ATriangleInFrontGoesAsItIsInOrder) {
    const SceneFrame frame = TestFrame();
    const ScreenPoint a = Projected(frame, {0.0f, 0.0f, 1.0f}, 0, 0, 255);
    const ScreenPoint b = Projected(frame, {1.0f, 0.0f, 2.0f}, 10, 20, 30);
    const ScreenPoint c = Projected(frame, {0.0f, 1.0f, 4.0f}, 255, 128, 0);
    const ScreenPoint* p[3] = {&a, &b, &c};
    const float st[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.25f, 0.75f}};
    // 0.5 is q at the cut depth, 0.01 / 0.02. A larger cutQ scales every q sent by cutQ / 0.5,
    // here 1.1, which brings the triangle nearer in depth without moving it on the screen.
    for (float cutQ : {0.5f, 0.55f}) {
        glFake_ClearCalls();
        r3d_SendTriangle(frame, p, st, cutQ);
        const std::vector<Sent> v = SentVertices();
        ASSERT_EQ(v.size(), 3u);
        const float bias = cutQ == 0.5f ? 1.0f : 1.1f;
        const ScreenPoint* want[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(v[size_t(i)].x, want[i]->x);
            EXPECT_FLOAT_EQ(v[size_t(i)].y, want[i]->y);
            EXPECT_FLOAT_EQ(v[size_t(i)].q, want[i]->q * bias);
            EXPECT_FLOAT_EQ(v[size_t(i)].w, r3d_WFromQ(want[i]->q * bias));
            EXPECT_FLOAT_EQ(v[size_t(i)].s, st[i][0]);
            EXPECT_FLOAT_EQ(v[size_t(i)].t, st[i][1]);
            // Byte 2 is red.
            EXPECT_FLOAT_EQ(v[size_t(i)].r, Ramp(want[i]->colour[2]));
            EXPECT_FLOAT_EQ(v[size_t(i)].g, Ramp(want[i]->colour[1]));
            EXPECT_FLOAT_EQ(v[size_t(i)].b, Ramp(want[i]->colour[0]));
        }
    }
}

// Behind corner B at camera depth -0.02 and front corners at 0.06: every
// crossing edge is cut halfway, at depth 0.02.
TEST_F(R3dScenePoints, ACornerBehindIsCutAtTheNearLimitWithInterpolatedValues) {
    const SceneFrame frame = TestFrame();
    const ScreenPoint a = Projected(frame, {0.06f, -0.06f, 0.06f}, 11, 201, 0);
    // B lies 0.04 behind the 0.02 plane and A and C 0.04 in front of it, hence the halfway cuts.
    // AB meets the plane at x = (0.06 + 0.02) / 2 = 0.04, which projects to 320 + 320 x 0.04 /
    // 0.02 = 960.
    const ScreenPoint b = Projected(frame, {0.02f, 0.02f, -0.02f}, 0, 100, 255);
    const ScreenPoint c = Projected(frame, {-0.06f, -0.06f, 0.06f}, 21, 1, 10);
    ASSERT_NEAR(a.x, 640.0f, 1e-3f);
    ASSERT_NEAR(b.q, -0.04f, 1e-6f);
    const ScreenPoint* p[3] = {&a, &b, &c};
    const float st[3][2] = {{1.0f, 2.0f}, {0.0f, 0.0f}, {3.0f, 1.0f}};
    for (float cutQ : {0.5f, 0.55f}) {
        glFake_ClearCalls();
        r3d_SendTriangle(frame, p, st, cutQ);
        const std::vector<Sent> v = SentVertices();
        // A, cut AB, cut BC, C as the fan (A, AB, BC), (A, BC, C).
        ASSERT_EQ(v.size(), 6u);
        const float bias = cutQ == 0.5f ? 1.0f : 1.1f;
        struct Want {
            float x, y, q, s, t;
            int b0, b1, b2;
        } want[6] = {
            {640.0f, 560.0f, a.q * bias, 1.0f, 2.0f, 11, 201, 0},
            {960.0f, 560.0f, cutQ, 0.5f, 1.0f, 5, 150, 127},
            {0.0f, 560.0f, cutQ, 1.5f, 0.5f, 10, 50, 132},
            {640.0f, 560.0f, a.q * bias, 1.0f, 2.0f, 11, 201, 0},
            {0.0f, 560.0f, cutQ, 1.5f, 0.5f, 10, 50, 132},
            {0.0f, 560.0f, c.q * bias, 3.0f, 1.0f, 21, 1, 10},
        };
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_NEAR(v[i].x, want[i].x, 0.05f) << i;
            EXPECT_NEAR(v[i].y, want[i].y, 0.05f) << i;
            EXPECT_NEAR(v[i].q, want[i].q, 1e-5f) << i;
            EXPECT_NEAR(v[i].s, want[i].s, 1e-4f) << i;
            EXPECT_NEAR(v[i].t, want[i].t, 1e-4f) << i;
            // Interpolated bytes are truncated, so they compare exactly: halfway between 11 and 0
            // is 5.5, sent as 5.
            EXPECT_FLOAT_EQ(v[i].b, Ramp(want[i].b0)) << i;
            EXPECT_FLOAT_EQ(v[i].g, Ramp(want[i].b1)) << i;
            EXPECT_FLOAT_EQ(v[i].r, Ramp(want[i].b2)) << i;
        }
    }
}

TEST_F(R3dScenePoints, TwoCornersBehindLeaveOneTriangleAndAllBehindSendNothing) {
    const SceneFrame frame = TestFrame();
    const ScreenPoint front = Projected(frame, {0.0f, 0.0f, 0.06f}, 0, 0, 0);
    const ScreenPoint back1 = Projected(frame, {0.04f, 0.0f, -0.02f}, 0, 0, 0);
    const ScreenPoint back2 = Projected(frame, {0.0f, 0.04f, -0.02f}, 0, 0, 0);
    // Depth exactly 0.01 counts as behind, with q = -0.01, so a triangle of such points alone
    // sends nothing.
    const ScreenPoint edge = Projected(frame, {0.0f, 0.0f, 0.01f}, 0, 0, 0);
    const float st[3][2] = {};
    {
        const ScreenPoint* p[3] = {&back1, &front, &back2};
        r3d_SendTriangle(frame, p, st, 0.5f);
        const std::vector<Sent> v = SentVertices();
        ASSERT_EQ(v.size(), 3u);
        // Cut back1-front, front, cut front-back2, each cut halfway.
        EXPECT_NEAR(v[0].x, 320.0f + 0.02f * 16000.0f, 0.05f);
        EXPECT_FLOAT_EQ(v[0].q, 0.5f);
        EXPECT_FLOAT_EQ(v[1].q, front.q);
        // 16000 is k x 0.5, the pixels per unit at the cut. The result, y = -80, lies outside the
        // view and is still sent as it is.
        EXPECT_NEAR(v[2].y, 240.0f - 0.02f * 16000.0f, 0.05f);
    }
    struct Case {
        const ScreenPoint *a, *b, *c;
    } nothing[] = {{&back1, &back2, &edge}, {&edge, &edge, &edge}, {&back2, &back1, &back1}};
    for (const Case& c : nothing) {
        glFake_ClearCalls();
        const ScreenPoint* p[3] = {c.a, c.b, c.c};
        r3d_SendTriangle(frame, p, st, 0.5f);
        // This counts every call, not just vertices: a dropped triangle must leave no stray colour
        // or texture coordinate either.
        EXPECT_EQ(glFake_Calls().size(), 0u);
    }
    // A point that is not a number has no place on the screen.
    ScreenPoint lost = front;
    // Ordered comparisons with a NaN are false, so a check that only asks whether q is below zero
    // would let this corner through.
    lost.q = std::nanf("");
    const ScreenPoint* p[3] = {&front, &lost, &front};
    glFake_ClearCalls();
    r3d_SendTriangle(frame, p, st, 0.5f);
    EXPECT_EQ(glFake_Calls().size(), 0u);
}
