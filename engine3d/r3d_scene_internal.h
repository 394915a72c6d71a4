// r3d_scene_internal.h -- what the frame set-up (r3d_scene.cpp) hands the
// terrain walk (r3d_terrain.cpp) and the tests read back.
#pragma once

#include <cstdint>

#include "engine3d/r3d_scene.h"
#include "engine3d/terrain_lod.h"

// Level L's part of its ring this frame, window positions 0-32 inclusive;
// xMin -1: the level, and every finer one, draws nothing.
struct GroundWindow {
    int32_t xMin, zMin, xMax, zMax;
};

struct SceneState {
    // The ground seen this frame (world x and z).
    float minX, minZ, maxX, maxZ;
    GroundWindow window[kLodLevels];
    int32_t levelCount;
    // The lowest ground height seen near the view; the next frame's
    // rectangle is found against a ground plane at this height.  0 before
    // the first frame.
    float lowest;
};
extern SceneState gScene;

// The ground rectangle from the camera's four corner rays, against the
// level-0 window and the ground plane at gScene.lowest.  focal: the focal
// length truncated.
void r3d_ViewGroundExtent(const Viewport* viewport, const Camera* camera, int32_t focal);
// Widens the rectangle by one corner ray from the camera position; box:
// the level-0 window's x and z limits (low x, low z, high x, high z).
void r3d_ClipFrustumRay(const Vector3& position, const Vector3& ray, const float box[4]);
// The windows of levels 0 to count - 1 from the rectangle and the ring
// origins.  ground false: every level off.
void r3d_LevelWindows(int32_t count, bool ground);

// A terrain cell's colour word from its shade (0-255) and the sun's dot
// with its normal: two channels lit at once in 16-bit lanes.
uint32_t r3d_CellColour(const PackedLight& light, uint32_t shade, float dot);
// The terrain walk of one frame: vertices with the objects, then the ground.
void r3d_TerrainVertexPass(const SceneFrame& frame);
void r3d_TerrainGroundPass(const SceneFrame& frame);
// Label points and sizes of the buildings and the living characters.
void r3d_PlaceLabels(const SceneFrame& frame);
