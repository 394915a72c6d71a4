// ai3d_radar.cpp -- the radar of tracked objects, queued into the overlay
// round the viewer and turned with the view, and its zoom keys.
#include "engine3d/ai3d_services.h"
#include "engine3d/math3d.h"
#include "engine3d/overlay.h"
#include "engine3d/timed_event.h"
#include "platform/host/keys.h"

namespace {

constexpr float kStartScale = 3.0f;
// Held zoom keys multiply the scale every frame: bounded, it can neither
// reach 0 nor overflow.
constexpr float kLeastScale = 1.0f / 1024.0f;
constexpr float kMostScale = 1024.0f;
float gScale = kStartScale;

}  // namespace

float ai3D_RadarScale() { return gScale; }

void ai3D_SetRadarScale(float scale) {
    gScale = !(scale >= kLeastScale) ? kLeastScale : scale > kMostScale ? kMostScale : scale;
}

int ai3D_RadarPoint(const Matrix4* viewer, const Matrix4* tracked, float* x, float* y) {
    const float s = gScale * 128.0f * 10.0f * 0.000125f;
    const float dx = tracked->m[3][0] - viewer->m[3][0];
    const float dz = tracked->m[3][2] - viewer->m[3][2];
    const float xx = viewer->m[0][0], xz = viewer->m[0][2];
    const float u = (dx * xx + dz * xz) * s;
    const float v = (dx * xz - dz * xx) * s;
    *x = u + 64.0f;
    *y = v + 64.0f;
    return u * u + v * v < 3844.0f ? 1 : 0;
}

void ai3D_DrawRadar(const Matrix4* viewer) {
    r3d_SetOverlayLayer(0.15f);
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    const int count = w.radarCount && w.radarEntry ? w.radarCount() : 0;
    for (int i = 0; i < count; ++i) {
        int32_t marker = 0;
        const Matrix4* frame = nullptr;
        w.radarEntry(i, &marker, &frame);
        float x, y;
        if (frame && ai3D_RadarPoint(viewer, frame, &x, &y)) r3d_QueueMarker(x, y, marker);
    }
    if (host_CharacterKeyHeld('-')) ai3D_SetRadarScale(gScale * 0.95f);
    if (host_CharacterKeyHeld('=')) ai3D_SetRadarScale(gScale * 1.05f);
}
