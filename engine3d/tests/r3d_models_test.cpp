// The model drawer over the recording GL: level of detail, the view cone,
// face culling and groups, lighting by day and night, the sky and marker,
// animated parts; and the model loader's refusal of a level too large for
// the screen point list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/anim_set.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/instance3d.h"
#include "engine3d/lighting.h"
#include "engine3d/model.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "engine3d/tests/anim_set_fixture.h"
#include "engine3d/tests/model_fixture.h"
#include "testsupport/fatal_catch.h"

namespace {

constexpr uint32_t kDoubleSided = 0x100;

struct FaceSpec {
    uint16_t corners[4];  // vertex indexes; a triangle repeats corner 0 in the fourth
    uint32_t flags;       // kind in bits 0-1, group in 16-23, the rest as the drawer reads them
};

// A triangle (kind 1) facing the camera when its corners run as given.
FaceSpec Tri(uint16_t a, uint16_t b, uint16_t c, uint32_t flags = 0) { return {{a, b, c, a}, flags | 1u}; }

// One level of detail held in the test: an object with one part, or a root
// part whose child part holds the vertices from `childFrom` on.
struct Level {
    std::vector<uint64_t> block;  // the object header and its parts
    std::vector<ModelVertex> vertices;
    std::vector<Vector3> normals;
    std::vector<ModelFace> faces;
    std::vector<TexMapping> mappings;
    PartBounds bounds{};

    ModelObject* Object() { return reinterpret_cast<ModelObject*>(block.data()); }
};

std::unique_ptr<Level> MakeLevel(const std::vector<Vector3>& points, const std::vector<FaceSpec>& faces,
                                 TexHandle texture = 0, uint32_t childFrom = 0, float radius = 1.0f,
                                 Vector3 centre = {0, 0, 0}, Vector3 normal = {0, 0, -1}) {
    auto l = std::make_unique<Level>();
    for (const Vector3& p : points) {
        l->vertices.push_back({p.x, p.y, p.z, 1.0f});
        l->normals.push_back(normal);
    }
    const uint32_t parts = childFrom ? 2 : 1;
    l->block.assign((sizeof(ModelObject) + parts * sizeof(ModelPart)) / 8 + 1, 0);
    l->mappings.resize(faces.size());
    l->faces.resize(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        TexMapping& m = l->mappings[i];
        m.texture = texture;
        for (int k = 0; k < 8; ++k) m.uv[k] = float(k) * 0.125f;
        ModelFace& f = l->faces[i];
        uint32_t flags = faces[i].flags;
        if (i + 1 == faces.size()) flags |= 0x80000000u;
        for (int b = 0; b < 4; ++b) f.bits[b] = uint8_t(flags >> (8 * b));
        f.mapping = &m;
        for (int c = 0; c < 4; ++c) f.corners[c] = uint16_t(faces[i].corners[c] * 16);
    }
    l->bounds.radius = radius;
    l->bounds.cx = centre.x;
    l->bounds.cy = centre.y;
    l->bounds.cz = centre.z;
    ModelObject* o = l->Object();
    o->flags = int32_t(0x80000000u);
    o->firstFace = l->faces.data();
    o->vertexCount = uint32_t(points.size());
    o->partCount = parts;
    ModelPart* p = model_ObjectParts(o);
    const uint32_t rootCount = childFrom ? childFrom : uint32_t(points.size());
    p[0] = ModelPart{int32_t(0x80000000u), rootCount, l->vertices.data(), l->normals.data(),
                     childFrom ? &p[1] : nullptr, &l->bounds, 0, 0};
    if (childFrom)
        p[1] = ModelPart{int32_t(0x80000000u), uint32_t(points.size()) - childFrom, l->vertices.data() + childFrom,
                         l->normals.data() + childFrom, nullptr, nullptr, 0, 0};
    return l;
}

// A small triangle about the model's origin, facing a camera that looks
// along +Z with Y up (screen y runs down).
const std::vector<Vector3> kTriangle = {{0, 0, 0}, {0.5f, 0, 0}, {0, -0.5f, 0}};

class ModelDrawer : public ::testing::Test {
protected:
    void SetUp() override {
        glFake_Install();
        gScreen_point_list = points;
        gBound_texture = 0;
        gBlend_on = gAlpha_test_on = 0;
        for (int i = 0; i < 6; ++i) {
            gGl.GenTextures(1, &textures[i].name);
            textures[i].priority = 0;
        }
        gTime_of_day = 128.0f;
        gSun_direction = {0, 0, -1};
        memcpy(gAmbient_colour, kAmbient, 4);
        memcpy(gSun_colour, kSun, 4);
        camera.frame = gMath3dIdentity;
        camera.fov = kCameraStandardFov;
        frame = SceneFrame{};
        frame.viewport = &gBattle_viewport;
        frame.camera = &camera;
        frame.view = gMath3dIdentity;
        frame.centreX = 320;
        frame.centreY = 240;
        frame.f = 320;
        frame.k = 32000;
        // Half the diagonal of 640 x 480 at focal length 320: atan(1.25).
        frame.cosA = 0.6247f;
        frame.invSinA = 1.2806f;
        frame.light = r3d_PackLight(Word(kAmbient), Word(kSun));
        frame.fogD = 0.5f;
        glFake_ClearCalls();
    }
    void TearDown() override {
        r3d_SetFixedModels(nullptr, nullptr);
        gScreen_point_list = nullptr;
        gBound_texture = 0;
        gBlend_on = gAlpha_test_on = 0;
        gl_UseLibrary();
    }

    static uint32_t Word(const uint8_t b[4]) { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16; }
    TexHandle Texture(int i) { return reinterpret_cast<TexHandle>(&textures[i]); }

    // A model whose five levels are the given ones (missing ones repeat the last).
    Model* MakeModel(std::vector<std::unique_ptr<Level>> levels) {
        auto m = std::make_unique<Model>();
        for (int i = 0; i < kModelLevels; ++i) {
            const size_t at = std::min(size_t(i), levels.size() - 1);
            m->levels[i] = levels[at]->Object();
        }
        m->levelCount = uint32_t(levels.size());
        for (auto& l : levels) held.push_back(std::move(l));
        models.push_back(std::move(m));
        return models.back().get();
    }
    Instance3D* Place(Model* model, float x, float y, float z) {
        instances.push_back(std::make_unique<Instance3D>());
        Instance3D* i = instances.back().get();
        i->model = model;
        i->frame = gMath3dIdentity;
        i->frame.m[3][0] = x;
        i->frame.m[3][1] = y;
        i->frame.m[3][2] = z;
        i->active = 1;
        return i;
    }

    // Texture names bound since the last clear, in order.
    static std::vector<double> Bound() {
        std::vector<double> out;
        for (const GlCall& c : glFake_Calls())
            if (c.name == "BindTexture") out.push_back(c.args[1]);
        return out;
    }
    static int Calls(const char* name, double first) {
        int n = 0;
        for (const GlCall& c : glFake_Calls())
            if (c.name == name && !c.args.empty() && c.args[0] == first) ++n;
        return n;
    }

    static constexpr uint8_t kAmbient[4] = {20, 30, 40, 0};
    static constexpr uint8_t kSun[4] = {80, 128, 128, 0};

    alignas(32) ScreenPoint points[kScreenPointCount];
    TextureRecord textures[6];
    Camera camera;
    SceneFrame frame;
    std::vector<std::unique_ptr<Level>> held;
    std::vector<std::unique_ptr<Model>> models;
    std::vector<std::unique_ptr<Instance3D>> instances;
};

}  // namespace

TEST_F(ModelDrawer, TheLevelFollowsTheInstancesDepth) {
    std::vector<std::unique_ptr<Level>> levels;
    for (int l = 0; l < kModelLevels; ++l) levels.push_back(MakeLevel(kTriangle, {Tri(0, 1, 2)}, Texture(l)));
    Model* model = MakeModel(std::move(levels));
    const struct {
        float depth;
        int level;
    } cases[] = {{2.0f, 0}, {2.8f, 1}, {6.7f, 1}, {6.8f, 2}, {16.0f, 3}, {31.9f, 3}, {32.0f, 4}, {200.0f, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        gBound_texture = 0;
        glFake_ClearCalls();
        Instance3D* instance = Place(model, 0, 0, c.depth);
        r3d_DrawInstance(frame, instance, false, false);
        EXPECT_EQ(Bound(), std::vector<double>{double(textures[c.level].name)});
        EXPECT_FLOAT_EQ(instance->cameraPosition.z, c.depth);
    }
}

TEST_F(ModelDrawer, TheConeRejectsAnInstanceBehindTheCameraButNeverTheSky) {
    // The sphere lies well behind the camera; the vertices lie ahead, so a
    // drawn instance does send triangles.
    std::vector<std::unique_ptr<Level>> levels;
    levels.push_back(MakeLevel(kTriangle, {Tri(0, 1, 2)}, Texture(0), 0, 0.5f, {0, 0, -60}));
    Model* model = MakeModel(std::move(levels));
    for (bool always : {false, true}) {
        SCOPED_TRACE(always);
        glFake_ClearCalls();
        Instance3D* instance = Place(model, 0, 0, 5);
        instance->cameraPosition = {1, 2, 3};
        r3d_DrawInstance(frame, instance, false, always);
        EXPECT_EQ(glFake_Count("Vertex3f"), always ? 3 : 0);
        // Not drawn: no camera-space depth, so the label pass gives no label.
        EXPECT_FLOAT_EQ(instance->cameraPosition.z, always ? 5.0f : 0.0f);
    }
    // The sphere's edge just inside the cone's side is enough.
    glFake_ClearCalls();
    Instance3D* edge = Place(model, 0, 0, 5);
    held.back()->bounds = PartBounds{};
    held.back()->bounds.radius = 1.0f;
    // At depth 5 the cone's side is at x = 6.25; a unit sphere touches it
    // from outside with its centre 1 / cos a further out.
    held.back()->bounds.cx = 6.25f + 1.0f / 0.6247f - 0.05f;
    r3d_DrawInstance(frame, edge, false, false);
    EXPECT_EQ(glFake_Count("Vertex3f"), 3);
    held.back()->bounds.cx = 6.25f + 1.0f / 0.6247f + 0.05f;
    glFake_ClearCalls();
    r3d_DrawInstance(frame, edge, false, false);
    EXPECT_EQ(glFake_Count("Vertex3f"), 0);
}

TEST_F(ModelDrawer, ACulledFaceSkipsItsGroup) {
    // Face 0 faces away; faces 1 to 4 face the camera.  A group of n skips
    // face 0 and the n - 1 behind it; 0 counts as 1; a group past the last
    // face ends the walk there.
    const struct {
        uint32_t group;
        int drawnFaces;
    } cases[] = {{0, 4}, {1, 4}, {3, 2}, {5, 0}, {9, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        std::vector<std::unique_ptr<Level>> levels;
        levels.push_back(MakeLevel(kTriangle, {Tri(0, 2, 1, c.group << 16), Tri(0, 1, 2), Tri(0, 1, 2),
                                               Tri(0, 1, 2), Tri(0, 1, 2)},
                                   Texture(0)));
        Instance3D* instance = Place(MakeModel(std::move(levels)), 0, 0, 5);
        glFake_ClearCalls();
        r3d_DrawInstance(frame, instance, false, false);
        EXPECT_EQ(glFake_Count("Vertex3f"), 3 * c.drawnFaces);
    }
}

TEST_F(ModelDrawer, ADoubleSidedFaceIsDrawnWhicheverWayItFaces) {
    const struct {
        bool away, doubleSided, drawn;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.away << c.doubleSided);
        const uint32_t flags = c.doubleSided ? kDoubleSided : 0;
        std::vector<std::unique_ptr<Level>> levels;
        levels.push_back(MakeLevel(kTriangle, {c.away ? Tri(0, 2, 1, flags) : Tri(0, 1, 2, flags)}, Texture(0)));
        Instance3D* instance = Place(MakeModel(std::move(levels)), 0, 0, 5);
        glFake_ClearCalls();
        r3d_DrawInstance(frame, instance, false, false);
        EXPECT_EQ(glFake_Count("Vertex3f"), c.drawn ? 3 : 0);
        if (c.drawn) {
            EXPECT_EQ(Calls("Disable", GL_CULL_FACE), c.doubleSided ? 1 : 0);
            EXPECT_EQ(Calls("Enable", GL_CULL_FACE), c.doubleSided ? 0 : 1);
        }
    }
}

TEST_F(ModelDrawer, AFacesFlagsSetItsStateAndDepth) {
    // A triangle at depth 5: q = 0.002, raised by 1.1 when biased.
    const struct {
        uint32_t flags;
        bool blend, alphaTest;
        float q;
    } cases[] = {{0, false, false, 0.002f},      {0x40, true, false, 0.002f}, {0x80, true, false, 0.002f},
                 {0x20, false, true, 0.002f},    {0x1000, false, false, 0.0022f},
                 {0x1060, true, true, 0.0022f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        gBlend_on = gAlpha_test_on = 0;
        std::vector<std::unique_ptr<Level>> levels;
        levels.push_back(MakeLevel(kTriangle, {Tri(0, 1, 2, c.flags)}, Texture(0)));
        Instance3D* instance = Place(MakeModel(std::move(levels)), 0, 0, 5);
        glFake_ClearCalls();
        r3d_DrawInstance(frame, instance, false, false);
        EXPECT_EQ(gBlend_on, c.blend ? 1 : 0);
        EXPECT_EQ(gAlpha_test_on, c.alphaTest ? 1 : 0);
        int vertices = 0;
        for (const GlCall& call : glFake_Calls())
            if (call.name == "Vertex3f") {
                const float w = r3d_WFromQ(c.q);
                EXPECT_NEAR(call.args[2], w, w * 1e-4);
                ++vertices;
            }
        EXPECT_EQ(vertices, 3);
    }
}

TEST_F(ModelDrawer, AFaceWhollyBehindIsSkippedAloneAndAFaceAcrossTheNearLimitIsCut) {
    // Face 0 lies behind the camera with a group of 3 that must not apply;
    // face 1 crosses the near limit; face 2 lies ahead.
    const std::vector<Vector3> pts = {{0, 0, -1}, {0.5f, 0, -1}, {0, -0.5f, -1},  // behind
                                      {0, 0, 0.005f}, {0, -0.5f, 1}, {0.5f, 0, 1},    // across
                                      {0, 0, 1}, {0.5f, 0, 1}, {0, -0.5f, 1}};        // ahead
    std::vector<std::unique_ptr<Level>> levels;
    levels.push_back(MakeLevel(pts, {Tri(0, 2, 1, 3u << 16), Tri(3, 4, 5, kDoubleSided), Tri(6, 7, 8)},
                               Texture(0), 0, 5.0f));
    Instance3D* instance = Place(MakeModel(std::move(levels)), 0, 0, 0);
    r3d_DrawInstance(frame, instance, false, false);
    EXPECT_LT(points[0].q, 0.0f);
    EXPECT_LT(points[3].q, 0.0f);
    EXPECT_FLOAT_EQ(points[6].q, 0.01f);
    // The cut face sends more than nothing, the face ahead three.
    EXPECT_GT(glFake_Count("Vertex3f"), 3);
}

TEST_F(ModelDrawer, VerticesAreLitByTheSunByDayAndByTheirFireAtNight) {
    // Ambient (20, 30, 40); a light of (80, 128, 128) full on adds three
    // quarters of it.
    const struct {
        float time;
        uint8_t fire[4];
        Vector3 normal;
        uint8_t expected[3];
    } cases[] = {
        {128.0f, {0, 0, 0, 0}, {0, 0, -1}, {80, 126, 136}},   // sun full on
        {128.0f, {0, 0, 0, 0}, {0, 0, 1}, {20, 30, 40}},      // facing away: ambient
        {300.0f, {0, 0, 0, 0}, {0, 0, -1}, {20, 30, 40}},     // night, no fire: ambient alone
        {300.0f, {80, 128, 128, 0}, {0, 0, -1}, {80, 126, 136}},  // night, a fire full on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        gTime_of_day = c.time;
        // At night the sun, below the horizon, faces away from the vertices:
        // only the fire's own direction lights them.
        gSun_direction = c.time < 256.0f ? Vector3{0, 0, -1} : Vector3{0, 0, 1};
        std::vector<std::unique_ptr<Level>> levels;
        levels.push_back(MakeLevel(kTriangle, {Tri(0, 1, 2)}, Texture(0), 0, 1.0f, {0, 0, 0}, c.normal));
        Instance3D* instance = Place(MakeModel(std::move(levels)), 0, 0, 5);
        memcpy(instance->lightLevel, c.fire, 4);
        instance->lightDirection = {0, 0, -1};
        instance->frameWord = 7;
        r3d_DrawInstance(frame, instance, false, false);
        for (int v = 0; v < 3; ++v)
            for (int b = 0; b < 3; ++b) EXPECT_EQ(points[v].colour[b], c.expected[b]) << v << " " << b;
        // The fire's word is used up by the draw; the per-frame word cleared.
        if (c.time >= 256.0f) {
            EXPECT_EQ(instance->lightLevel[0] | instance->lightLevel[1] | instance->lightLevel[2], 0);
        }
        EXPECT_EQ(instance->frameWord, 0u);
    }
}

TEST_F(ModelDrawer, TheSkyThenTheMarkerThenTheCellsObjectsEachInItsOwnBatch) {
    // Sky and marker lie far off and behind the camera by their frames; the
    // sky is moved to the camera, the marker to the interface's frame.
    std::vector<std::unique_ptr<Level>> sky, arrow, house;
    sky.push_back(MakeLevel({{0, 0, 5}, {0.5f, 0, 5}, {0, -0.5f, 5}}, {Tri(0, 1, 2)}, Texture(0), 0, 0.1f,
                            {0, 0, -500}));
    arrow.push_back(MakeLevel(kTriangle, {Tri(0, 1, 2)}, Texture(1)));
    house.push_back(MakeLevel(kTriangle, {Tri(0, 1, 2)}, Texture(2)));
    r3d_SetFixedModels(MakeModel(std::move(sky)), MakeModel(std::move(arrow)));
    ASSERT_NE(gSky_instance, nullptr);
    ASSERT_NE(gMarker_instance, nullptr);
    gSky_instance->frame.m[3][2] = -1000.0f;
    gMarker_instance->frame.m[3][2] = -1000.0f;
    gOrder_marker_frame = gMath3dIdentity;
    gOrder_marker_frame.m[3][2] = 6.0f;
    camera.frame.m[3][0] = 0.0f;
    Instance3D* instance = Place(MakeModel(std::move(house)), 0, 0, 7);
    CellObjectNode node{instance, 0, 0, nullptr};
    gSky_pending = gMarker_pending = true;

    r3d_DrawCellObjects(frame, &node);
    EXPECT_EQ(Bound(), (std::vector<double>{double(textures[0].name), double(textures[1].name),
                                            double(textures[2].name)}));
    EXPECT_FALSE(gSky_pending);
    EXPECT_FALSE(gMarker_pending);
    EXPECT_FLOAT_EQ(gMarker_instance->cameraPosition.z, 6.0f);
    // After each of the three: the object fog and the depth test.
    const float d = frame.fogD;
    int fogs = 0;
    for (const GlCall& c : glFake_Calls())
        if (c.name == "Fogf" && c.args[0] == GL_FOG_DENSITY) {
            EXPECT_FLOAT_EQ(float(c.args[1]), d * d * d * 60.0f);
            ++fogs;
        }
    EXPECT_EQ(fogs, 3);
    EXPECT_EQ(Calls("Enable", GL_DEPTH_TEST), 3);

    // The next cell draws its list alone.
    glFake_ClearCalls();
    gBound_texture = 0;
    r3d_DrawCellObjects(frame, &node);
    EXPECT_EQ(Bound(), std::vector<double>{double(textures[2].name)});
}

TEST_F(ModelDrawer, TheSkyAndMarkerTurnOnlyAboutTheVertical) {
    std::vector<std::unique_ptr<Level>> levels;
    levels.push_back(MakeLevel({{0, 1, 5}}, {Tri(0, 0, 0, kDoubleSided)}, Texture(0)));
    Instance3D* instance = Place(MakeModel(std::move(levels)), 0, 0, 0);
    // Rolled an eighth of a turn about Z: Y leans sideways.
    math3d_MakeAxisRotation(&instance->frame, 2, 512);
    r3d_DrawInstance(frame, instance, true, true);
    // The point one unit up stays one unit up: screen y above the centre.
    EXPECT_NEAR(points[0].y, 240.0f - 1.0f * (0.01f / 5.0f) * 32000.0f, 0.01f);
    r3d_DrawInstance(frame, instance, false, true);
    EXPECT_NE(points[0].y, 240.0f - 1.0f * (0.01f / 5.0f) * 32000.0f);
}

TEST_F(ModelDrawer, TheSkyDriftsAndStopsAtItsLastFace) {
    std::vector<std::unique_ptr<Level>> sky;
    sky.push_back(MakeLevel(kTriangle, {Tri(0, 1, 2), Tri(0, 1, 2), Tri(0, 1, 2)}, Texture(0)));
    Level* level = sky.back().get();
    // The second face is the last: the third's record must not move.
    level->faces[1].bits[3] |= 0x80;
    std::vector<std::unique_ptr<Level>> arrow;
    arrow.push_back(MakeLevel(kTriangle, {Tri(0, 1, 2)}));
    r3d_SetFixedModels(MakeModel(std::move(sky)), MakeModel(std::move(arrow)));
    const uint32_t faceBits = model_FaceFlags(&level->faces[0]);
    r3d_AnimateSky();
    r3d_AnimateSky();
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 8; ++k)
            EXPECT_FLOAT_EQ(level->mappings[f].uv[k], float(k) * 0.125f + (f < 2 ? 0.014f : 0.0f)) << f << k;
    EXPECT_EQ(model_FaceFlags(&level->faces[0]), faceBits);
}

TEST_F(ModelDrawer, WithNoSkyOrMarkerLoadedPendingMarksClear) {
    r3d_SetFixedModels(nullptr, nullptr);
    EXPECT_EQ(gSky_instance, nullptr);
    gSky_pending = gMarker_pending = true;
    r3d_AnimateSky();
    r3d_DrawCellObjects(frame, nullptr);
    EXPECT_FALSE(gSky_pending);
    EXPECT_FALSE(gMarker_pending);
    EXPECT_EQ(glFake_Count("Vertex3f"), 0);
}

// ---- With the model lists and the animation pools -------------------------------

namespace {

class AnimatedDrawer : public AnimSetTest {
protected:
    void SetUp() override {
        OpenWithPools();
        glFake_Install();
        gScreen_point_list = points;
        gTime_of_day = 128.0f;
        camera.frame = gMath3dIdentity;
        frame = SceneFrame{};
        frame.camera = &camera;
        frame.view = gMath3dIdentity;
        frame.centreX = 320;
        frame.centreY = 240;
        frame.f = 320;
        frame.k = 32000;
        frame.cosA = 0.6247f;
        frame.invSinA = 1.2806f;
    }
    void TearDown() override {
        gScreen_point_list = nullptr;
        gl_UseLibrary();
    }
    alignas(32) ScreenPoint points[kScreenPointCount];
    Camera camera;
    SceneFrame frame;
};

}  // namespace

TEST_F(AnimatedDrawer, TheModelListsHoldTheSkyAndTheMarker) {
    ASSERT_NE(gSky_instance, nullptr);
    ASSERT_NE(gMarker_instance, nullptr);
    EXPECT_EQ(gSky_instance->model, model_SkyBox());
    EXPECT_EQ(gMarker_instance->model, model_Arrow());
    model_FreeLists();
    EXPECT_EQ(gSky_instance, nullptr);
    EXPECT_EQ(gMarker_instance, nullptr);
    ASSERT_EQ(model_InitLists(), 1);
}

TEST_F(AnimatedDrawer, AnAnimatedPartFollowsItsBonesMatrixForTheFrameOfThePhase) {
    // Two bones; bone 0 sits in slot 1 and bone 1 in slot 0.  Matrix i of the
    // block moves by i along y, so the child part (bone 0) rises by
    // frame x 2 + 1.
    const AnimSetBytes bytes = AnimMakeSet(2, {{0, 2.0f, 0.0f, 0}}, 4, {1, 0}, {1, 0});
    const AnimLoadedSet* set = anim_InstallSet("Walk", "anims\\walk",
                                               {bytes.animDat.data(), bytes.animDat.size(), bytes.animMat.data(),
                                                bytes.animMat.size(), bytes.pivots.data(), bytes.pivots.size(),
                                                bytes.hierarchy.data(), bytes.hierarchy.size(), bytes.map.data(),
                                                bytes.map.size()});
    ASSERT_NE(set, nullptr);
    std::unique_ptr<Level> level =
        MakeLevel({{0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}}, {Tri(0, 1, 2, kDoubleSided)}, 0, 2, 2.0f);
    Model model{};
    for (auto& l : model.levels) l = level->Object();
    model.levelCount = 1;
    model.animation = set->records;
    Instance3D instance{};
    instance.model = &model;
    instance.frame = gMath3dIdentity;
    instance.frame.m[3][2] = 5.0f;
    instance.active = 1;
    instance.player.record = &set->records[0];
    const struct {
        float phase;
        float rise;
    } cases[] = {{0.0f, 1.0f}, {0.49f, 1.0f}, {0.5f, 3.0f}, {0.99f, 3.0f}, {1.0f, 3.0f}};
    const float scale = (0.01f / 5.0f) * 32000.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        instance.player.phase = c.phase;
        r3d_DrawInstance(frame, &instance, false, false);
        EXPECT_NEAR(points[0].y, 240.0f, 0.001f);  // the root keeps the instance's frame
        EXPECT_NEAR(points[2].y, 240.0f - c.rise * scale, 0.01f);
    }
}

TEST_F(ModelTest, ALevelTooLargeForTheScreenPointListIsRefusedWhenItLoads) {
    // Two objects in one level, 1000 and `second` vertices.
    for (uint32_t second : {500u, 501u}) {
        SCOPED_TRACE(second);
        ModelSource source;
        source.type = 12;
        ModelSourceLevel level;
        ModelSourceObject a{}, b{};
        a.parts.push_back({int32_t(0x80000000u), 0, 1000, 0});
        b.parts.push_back({int32_t(0x80000000u), 1000, second, 0});
        b.flags = int32_t(0x80000000u);
        a.faces.push_back(SourceFace(0, 1, 2));
        b.faces.push_back(SourceFace(0, 1, 2));
        a.faces.back().bits[3] |= 0x80;
        b.faces.back().bits[3] |= 0x80;
        for (uint32_t v = 0; v < 1000 + second; ++v) level.vertices.push_back({float(v % 7), float(v % 5), 0, 1});
        level.normals.assign(level.vertices.size(), Vector3{0, 1, 0});
        level.objects = {a, b};
        level.mappings.push_back(SourceMapping(0));
        level.definitions.push_back(SourceDefinition("bark"));
        source.levels.push_back(level);
        AddModel("models\\big" + std::to_string(second), model_WriteSource(source));
    }
    Open();
    EXPECT_NE(Load("models\\big500"), nullptr);
    std::string text;
    {
        ScopedFatalCatch fatal;
        try {
            Load("models\\big501");
        } catch (const FatalErrorCaught& e) {
            text = e.text;
        }
    }
    EXPECT_NE(text.find("big501"), std::string::npos) << text;
    EXPECT_NE(text.find("1501 vertices"), std::string::npos) << text;
}
