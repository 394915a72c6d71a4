// ai3d_floors.cpp -- the scene kept in step with the AI's floors between
// ticks: buildings at their AI heights, characters lifted onto the floor
// tiles they stand on, vehicles tilted to the ground under their corners.
#include <cmath>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/math3d.h"
#include "engine3d/timed_event.h"

namespace {

// The AI's tile pools hold at most this many tiles; a walk longer than that
// is going round a cycle of links.
constexpr int kMaxFloorSteps = 4096;

// True when (x, z) lies beyond edge j of the tile (corner j to j + 1).
bool Beyond(const TimedEventFloorTile& t, int j, float x, float z) {
    const int k = (j + 1) & 3;
    return (t.cornerX[k] - t.cornerX[j]) * (z - t.cornerZ[j]) > (t.cornerZ[k] - t.cornerZ[j]) * (x - t.cornerX[j]);
}

// From the tile across the edges the point lies beyond, never straight back
// to the tile just left.  restart: each move scans the new tile from edge 0;
// else the scan goes on from the next edge.  Answers the tile found, its
// view in *out.
void* Walk(void* tile, float x, float z, bool restart, TimedEventFloorTile* out) {
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    if (!w.floorTile || !w.floorTile(tile, out)) return nullptr;
    void* left = nullptr;
    int steps = 0;
    for (int j = 0; j < 4; ++j) {
        void* next = out->neighbours[j];
        if (!next || next == left || !Beyond(*out, j, x, z)) continue;
        TimedEventFloorTile view;
        if (++steps > kMaxFloorSteps || !w.floorTile(next, &view)) break;
        left = tile;
        tile = next;
        *out = view;
        if (restart) j = -1;
    }
    return tile;
}

float Offset(const TimedEventFloorTile& t, float x, float z) { return (t.a * x + t.b * z + t.d) * t.c; }

bool Normalise(float* v) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0f) || !std::isfinite(length)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= length;
    return true;
}

void Cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The vehicle's frame turned to the ground under its corners, its heading
// kept; corners that give no plane leave the frame as it was.
void Tilt(int n) {
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    float cx[4], cz[4];
    if (!w.vehicleCorners || !w.vehicleCorners(n, cx, cz)) return;
    float p[4][3];
    for (int i = 0; i < 4; ++i) {
        p[i][0] = ai3D_AIToWorldX(cx[i]);
        p[i][2] = ai3D_AIToWorldZ(cz[i]);
        p[i][1] = ai3D_GetGroundHeight(p[i][0], p[i][2]);
    }
    float a[3], b[3], c[3], d[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = p[1][i] - p[0][i];
        b[i] = p[3][i] - p[0][i];
        c[i] = p[3][i] - p[1][i];
        d[i] = p[2][i] - p[1][i];
    }
    float n1[3], n2[3];
    if (!Normalise(a) || !Normalise(b) || !Normalise(c) || !Normalise(d)) return;
    Cross(a, b, n1);
    Cross(d, c, n2);
    if (!Normalise(n1) || !Normalise(n2)) return;
    float X[3], Y[3], Z[3];
    const float* up = n1[1] >= n2[1] ? n2 : n1;
    Matrix4* frame = ai3D_GetVehicleFrame(n);
    for (int i = 0; i < 3; ++i) Y[i] = up[i], Z[i] = frame->m[2][i];
    Cross(Y, Z, X);
    if (!Normalise(X)) return;
    Cross(X, Y, Z);
    if (!Normalise(Z)) return;
    Cross(Z, X, Y);
    if (!Normalise(Y)) return;
    for (int i = 0; i < 3; ++i) frame->m[0][i] = X[i], frame->m[1][i] = Y[i], frame->m[2][i] = Z[i];
    frame->m[0][3] = frame->m[1][3] = frame->m[2][3] = 0.0f;
    frame->m[3][3] = 1.0f;
}

// The instance onto the found tile's floor where the ground lies lower.
void Lift(Instance3D* instance, float floor) {
    float* at = instance->frame.m[3];
    const float ground = ai3D_GetGroundHeight(at[0], at[2]);
    at[1] = ground >= floor ? ground : floor;
}

}  // namespace

void ai3D_UpdateFloors() {
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    if (w.objectAt && w.objectHeight)
        for (int g = 0; g < kAi3dBuildingGroups; ++g) {
            BuildingGroup* group = ai3D_Group(g);
            for (int i = 0; i < group->count && i < kAi3dGroupBuildings; ++i)
                if (void* object = w.objectAt(group->slots[i].aiObject))
                    group->instances[i].frame.m[3][1] = ai3D_AIToWorldHeight(w.objectHeight(object));
        }
    for (int n = 0; n < ai3D_CharacterCount(); ++n) {
        Character3D* c = ai3D_Character(n);
        if (!c->floorTile || !c->instance) continue;
        const float x = ai3D_WorldToAIX(c->instance->frame.m[3][0]);
        const float z = ai3D_WorldToAIZ(c->instance->frame.m[3][2]);
        TimedEventFloorTile t;
        void* tile = Walk(c->floorTile, x, z, true, &t);
        if (!tile) continue;
        const float ownerHeight = t.owner && w.objectHeight ? w.objectHeight(t.owner) : 0.0f;
        Lift(c->instance, ai3D_AIToWorldHeight(ownerHeight - Offset(t, x, z)));
        c->floorTile = tile;
    }
    for (int n = ai3D_CharacterCount(); n < ai3D_ActorCount(); ++n) Tilt(n);
}

void ai3D_FitCharacterToFloor(int n) {
    if (n < 0 || n >= ai3D_ActorCount()) return;
    Character3D* c = ai3D_Character(n);
    if (!c->floorTile || !c->instance) return;
    const float x = ai3D_WorldToAIX(c->instance->frame.m[3][0]);
    const float z = ai3D_WorldToAIZ(c->instance->frame.m[3][2]);
    TimedEventFloorTile t;
    if (!Walk(c->floorTile, x, z, false, &t)) return;
    const Ai3dWorldCalls& w = ai3D_WorldCalls();
    if (!t.owner || !w.objectHandle) return;
    const int32_t handle = w.objectHandle(t.owner);
    const int32_t group = handle >> 16, index = handle & 0xFFFF;
    if (handle < 0 || group >= kAi3dBuildingGroups || index >= ai3D_Group(group)->count) return;
    const float buildingY = ai3D_GetBuildingInstance(handle)->frame.m[3][1];
    Lift(c->instance, buildingY - ai3D_AIToWorldHeight(Offset(t, x, z)));
}
