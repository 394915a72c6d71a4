// r3d_scene.cpp -- the point rules the terrain and the models share.
#include "engine3d/r3d_scene.h"

#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "engine3d/terrain_lod.h"
#include "kernel/numeric.h"

bool gOrder_marker_request;
int32_t& gTerrain_frame = gTerrainFrame;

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

