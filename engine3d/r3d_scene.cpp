// r3d_scene.cpp -- the battle view's frame set-up: clear colour, fog,
// projection constants, the rings and the part of each that the view can
// see; and the point rules the terrain and the models share.
#include "engine3d/r3d_scene.h"

#include <cmath>

#include "engine3d/ai3d_services.h"
#include "engine3d/camera_clearance.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/lighting.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene_internal.h"
#include "engine3d/terrain_lod.h"
#include "kernel/numeric.h"

bool gOrder_marker_request;
int32_t& gTerrain_frame = gTerrainFrame;
SceneState gScene;

namespace {

// Camera depth of the near limit, and of the cut that clipping makes: the
// cut lies a little in front of the limit so that its q (0.01 / 0.02) is
// well inside the depth range.
constexpr float kNearDepth = 0.01f;
constexpr float kCutDepth = 0.02f;

// One corner of a clipped polygon, everything a vertex needs.
struct Corner {
    float x, y, q;
    uint8_t colour[3];
    float s, t;
};

void Send(const Corner& c) {
    gGl.Color3f(gIntensity_ramp[c.colour[2]], gIntensity_ramp[c.colour[1]],
                gIntensity_ramp[c.colour[0]]);
    r3d_Vertex(c.x, c.y, c.q, c.s, c.t);
}

// The cut of the edge from b (behind) to f (in front) at the cut depth.
// b holds camera-space x and y; f's are found again from its screen point.
Corner Cut(const SceneFrame& frame, const ScreenPoint& b, const float* stb, const ScreenPoint& f,
           const float* stf, float cutQ) {
    const float depthF = kNearDepth / f.q;
    const float t = b.q / (b.q - depthF + kCutDepth);
    const float scale = f.q * frame.k;
    const float xf = (f.x - frame.centreX) / scale;
    const float yf = (frame.centreY - f.y) / scale;
    const float xc = b.x + (xf - b.x) * t;
    const float yc = b.y + (yf - b.y) * t;
    const float cutScale = (kNearDepth / kCutDepth) * frame.k;
    Corner c;
    c.x = frame.centreX + xc * cutScale;
    c.y = frame.centreY - yc * cutScale;
    c.q = cutQ;
    for (int i = 0; i < 3; ++i) {
        const float v = float(b.colour[i]) + (float(f.colour[i]) - float(b.colour[i])) * t;
        c.colour[i] = num_Narrow<uint8_t>(num_TruncToInt(v));
    }
    c.s = stb[0] + (stf[0] - stb[0]) * t;
    c.t = stb[1] + (stf[1] - stb[1]) * t;
    return c;
}

// A corner in front; a biased face sends it at its q times the bias.
Corner AsCorner(const ScreenPoint& p, const float* st, float bias) {
    return Corner{p.x, p.y, p.q * bias, {p.colour[0], p.colour[1], p.colour[2]}, st[0], st[1]};
}

}  // namespace

void r3d_ProjectPoint(const SceneFrame& frame, const Vector3& c, ScreenPoint* out) {
    if (c.z > kNearDepth) {
        const float q = kNearDepth / c.z;
        out->x = frame.centreX + c.x * q * frame.k;
        out->y = frame.centreY - c.y * q * frame.k;
        out->q = q;
    } else {
        out->x = c.x;
        out->y = c.y;
        out->q = c.z - kCutDepth;
    }
}

PackedLight r3d_PackLight(uint32_t ambientColour, uint32_t lightColour) {
    // Ambient above 63 would carry one lane into the next once the sun is
    // added, so it is held just under.
    uint32_t a0 = ambientColour & 0xFF;
    uint32_t a1 = (ambientColour >> 8) & 0xFF;
    uint32_t a2 = (ambientColour >> 16) & 0xFF;
    if (a0 >= 64) a0 = 62;
    if (a1 >= 64) a1 = 63;
    if (a2 >= 64) a2 = 62;
    const uint32_t u0 = lightColour & 0xFF;
    const uint32_t u1 = (lightColour >> 8) & 0xFF;
    const uint32_t u2 = (lightColour >> 16) & 0xFF;
    PackedLight light;
    light.a02 = a2 << 23 | a0 << 7;
    light.a1 = a1 << 8;
    light.s02 = u2 << 16 | u0;
    light.s1 = u1 << 1;
    return light;
}

uint32_t r3d_LightColour(const PackedLight& light, int32_t m) {
    const uint32_t f = uint32_t(m);
    const uint32_t p = light.a02 + light.s02 * f;
    const uint32_t g = light.a1 + light.s1 * f;
    return ((p >> 7) & 0x00FF00FFu) | (g & 0x0000FF00u);
}

void r3d_SendTriangle(const SceneFrame& frame, const ScreenPoint* p[3], const float st[3][2],
                      float cutQ) {
    const float bias = cutQ / (kNearDepth / kCutDepth);
    int front = 0;
    for (int i = 0; i < 3; ++i) {
        if (p[i]->q > 0.0f) ++front;
        else if (!(p[i]->q < 0.0f)) return;  // not a number: no place on the screen
    }
    if (front == 3) {
        for (int i = 0; i < 3; ++i) Send(AsCorner(*p[i], st[i], bias));
        return;
    }
    if (front == 0) return;
    // Walk the edges in order, keeping the corners in front and the cuts
    // where an edge crosses the limit: three or four corners, in the
    // triangle's own turning, sent as a fan.
    Corner poly[4];
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const ScreenPoint& a = *p[i];
        const ScreenPoint& b = *p[j];
        if (a.q > 0.0f) poly[n++] = AsCorner(a, st[i], bias);
        if ((a.q > 0.0f) != (b.q > 0.0f)) {
            poly[n++] = a.q > 0.0f ? Cut(frame, b, st[j], a, st[i], cutQ)
                                   : Cut(frame, a, st[i], b, st[j], cutQ);
        }
    }
    for (int i = 1; i + 1 < n; ++i) {
        Send(poly[0]);
        Send(poly[i]);
        Send(poly[i + 1]);
    }
}

// ---- Frame set-up -------------------------------------------------------------

namespace {

constexpr float kTurn = 4096.0f / 6.28318530718f;
constexpr float kNoGroundYet = 100000.0f;

uint32_t ColourWord(const uint8_t c[4]) {
    return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16;
}

// The nearest integer, ties to even as the FPU rounds; INT32_MIN for no
// number.
int64_t Nearest(float v) { return num_TruncToInt(std::nearbyint(v)); }

int32_t ClampToRing(int64_t v) {
    return v < 0 ? 0 : v > kLodSeam ? kLodSeam : static_cast<int32_t>(v);
}

void Take(float v, float* low, float* high) {
    if (v < *low) *low = v;
    else if (v > *high) *high = v;
}

bool Finite(const Matrix4& m) {
    for (const auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

void r3d_ClipFrustumRay(const Vector3& p, const Vector3& d, const float box[4]) {
    // A ray parallel to a wall never meets it.
    if (d.x != 0.0f) {
        const bool low = d.x <= 0.0f;
        const float wall = low ? box[0] : box[2];
        const float t = (wall - p.x) / d.x;
        const float y = p.y + d.y * t, z = p.z + d.z * t;
        if (y > gScene.lowest && z > box[1] && z < box[3]) {
            if (low) gScene.minX = wall;
            else gScene.maxX = wall;
            Take(z, &gScene.minZ, &gScene.maxZ);
        }
    }
    if (d.z != 0.0f) {
        const bool low = d.z <= 0.0f;
        const float wall = low ? box[1] : box[3];
        const float t = (wall - p.z) / d.z;
        const float y = p.y + d.y * t, x = p.x + d.x * t;
        if (y > gScene.lowest && x > box[0] && x < box[2]) {
            if (low) gScene.minZ = wall;
            else gScene.maxZ = wall;
            Take(x, &gScene.minX, &gScene.maxX);
        }
    }
    if (d.y < 0.0f) {
        const float t = (gScene.lowest - p.y) / d.y;
        const float x = p.x + d.x * t, z = p.z + d.z * t;
        if (x > box[0] && x < box[2] && z > box[1] && z < box[3]) {
            Take(x, &gScene.minX, &gScene.maxX);
            Take(z, &gScene.minZ, &gScene.maxZ);
        }
    }
}

void r3d_ViewGroundExtent(const Viewport* viewport, const Camera* camera, int32_t focal) {
    const float(*m)[4] = camera->frame.m;
    const Vector3 ax{m[0][0], m[0][1], m[0][2]};
    const Vector3 ay{m[1][0], m[1][1], m[1][2]};
    const Vector3 az{m[2][0], m[2][1], m[2][2]};
    const Vector3 p{m[3][0], m[3][1], m[3][2]};
    gScene.minX = gScene.maxX = p.x - 10.0f * az.x;
    gScene.minZ = gScene.maxZ = p.z - 10.0f * az.z;
    const float box[4] = {float(int64_t(gLodOriginX[0]) + 2) * 50.0f,
                          float(int64_t(gLodOriginZ[0]) + 2) * 50.0f,
                          float(int64_t(gLodOriginX[0]) + 30) * 50.0f,
                          float(int64_t(gLodOriginZ[0]) + 30) * 50.0f};
    const float hw = viewport->halfWidth, hh = viewport->halfHeight, f = float(focal);
    const float l = std::sqrt(hw * hw + f * f + hh * hh);
    const float corner[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
    for (const auto& c : corner) {
        const Vector3 d{(f * az.x + c[0] * ax.x + c[1] * ay.x) / l,
                        (f * az.y + c[0] * ax.y + c[1] * ay.y) / l,
                        (f * az.z + c[0] * ax.z + c[1] * ay.z) / l};
        r3d_ClipFrustumRay(p, d, box);
    }
}

void r3d_LevelWindows(int32_t count, bool ground) {
    for (GroundWindow& w : gScene.window) w = GroundWindow{-1, -1, -1, -1};
    if (!ground || count < 1) return;
    if (count > kLodLevels) count = kLodLevels;
    // Outside the ring a window would index past the grid: held to it.
    GroundWindow& w0 = gScene.window[0];
    w0.xMin = ClampToRing(Nearest(gScene.minX / 50.0f) - gLodOriginX[0]);
    w0.zMin = ClampToRing(Nearest(gScene.minZ / 50.0f) - gLodOriginZ[0]);
    w0.xMax = ClampToRing(Nearest(gScene.maxX / 50.0f) - gLodOriginX[0]);
    w0.zMax = ClampToRing(Nearest(gScene.maxZ / 50.0f) - gLodOriginZ[0]);
    for (int level = 1; level < count; ++level) {
        const GroundWindow& up = gScene.window[level - 1];
        // Seen only beyond the middle of the level above: this level and
        // every finer one lie outside the view.
        if (up.xMin >= 23 || up.zMin >= 23 || up.xMax <= 9 || up.zMax <= 9) break;
        const float c = terrain_LodSpacing(level);
        const int64_t ox = 2 * int64_t(gLodOriginX[level]), oz = 2 * int64_t(gLodOriginZ[level]);
        GroundWindow& w = gScene.window[level];
        w.xMin = up.xMin <= 9 ? 2 : ClampToRing(Nearest(gScene.minX / c) - ox);
        w.zMin = up.zMin <= 9 ? 2 : ClampToRing(Nearest(gScene.minZ / c) - oz);
        w.xMax = up.xMax >= 23 ? 30 : ClampToRing(Nearest(gScene.maxX / c) - ox);
        w.zMax = up.zMax >= 23 ? 30 : ClampToRing(Nearest(gScene.maxZ / c) - oz);
    }
}

int32_t r3d_RenderScene(const Viewport* viewport, const Camera* camera, int32_t /*unused*/) {
    SceneFrame frame{};
    frame.viewport = viewport;
    frame.camera = camera;
    const float d = gFog_distance;
    frame.fogD = d;

    // The sky goes first, under its own fog and without the depth test.
    gSky_pending = true;
    if (gOrder_marker_request) gMarker_pending = true;
    gGl.End();
    gGl.Fogf(GL_FOG_DENSITY, d * d * 80.0f);
    gGl.Disable(GL_DEPTH_TEST);
    // GL takes no viewport or clear colour inside a batch: they go before
    // it opens.  The clear colour follows the fog.
    r3d_SetViewport(viewport, ColourWord(gFog_colour));
    gGl.Begin(GL_TRIANGLES);
    r3d_AnimateSky();
    ++gTerrainFrame;

    const float hw = viewport->halfWidth, hh = viewport->halfHeight;
    const int32_t half = int32_t(camera->fov >> 1);
    frame.f = hw * math3d_Cos(half) / math3d_Sin(half);
    frame.k = frame.f / 0.01f;
    frame.centreX = viewport->centreX;
    frame.centreY = viewport->centreY;
    const int32_t a = num_TruncToInt(std::atan2(std::sqrt(hw * hw + hh * hh) / frame.f, 1.0f) * kTurn);
    frame.cosA = math3d_Cos(a);
    frame.invSinA = 1.0f / math3d_Sin(a);

    const Vector3 position{camera->frame.m[3][0], camera->frame.m[3][1], camera->frame.m[3][2]};
    int32_t first = 0, count = 0;
    terrain_LodLevelCount(&position, frame.f, &first, &count);
    terrain_ScrollRings(&position, count);
    // The trees in the way of a following camera's view, chosen once the
    // rings round the camera list what stands there.
    camera_UpdateCutaway(camera);
    ai3D_UpdateFloors();
    math3d_InvertFrame(&camera->frame, &frame.view);
    // Fires light the ground only at night.
    if (gTime_of_day > 256.0f) ai3D_UpdateFireLights(count);

    r3d_ViewGroundExtent(viewport, camera, num_TruncToInt(frame.f));
    // A camera that is no number, or a field of view of nothing or of a
    // half turn and more, sees no ground.
    const bool ground = Finite(camera->frame) && std::isfinite(frame.f) && frame.f > 0.0f;
    gScene.levelCount = count < 0 ? 0 : count > kLodLevels ? kLodLevels : count;
    r3d_LevelWindows(gScene.levelCount, ground);
    gScene.lowest = kNoGroundYet;
    frame.light = r3d_PackLight(ColourWord(gAmbient_colour), ColourWord(gSun_colour));

    r3d_TerrainVertexPass(frame);
    if (gScene.lowest == kNoGroundYet) gScene.lowest = 0.0f;
    r3d_TerrainGroundPass(frame);
    r3d_PlaceLabels(frame);
    // The radar is queued by the battle interface's frame, after it has
    // cleared the overlay list: queued here, its dots were cleared away
    // before any flush could draw them.
    return 1;
}
