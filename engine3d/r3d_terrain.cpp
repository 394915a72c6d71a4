// r3d_terrain.cpp -- the terrain walk of the battle view: every visible
// corner of the rings is lit when the light has moved, projected once and
// kept in its cell, the objects of each drawn cell are drawn as the walk
// reaches it, then the ground's triangles; and the label points of the
// buildings and characters from where the model drawer found them.
#include <cmath>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/lighting.h"
#include "engine3d/model_square_table.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "engine3d/r3d_scene_internal.h"
#include "engine3d/terrain.h"
#include "kernel/numeric.h"

namespace {

// The water level: ground below it is drawn at it.
constexpr float kSea = 1.9995f;

// Ring positions of window positions -1 to 33 for each level this frame
// (index window + 1), so that the neighbours of the window's edge wrap as
// the ring does.
int32_t sRingX[kLodLevels][kLodRing + 2];
int32_t sRingZ[kLodLevels][kLodRing + 2];

void RingIndices(int level) {
    for (int32_t w = -1; w <= kLodRing; ++w) {
        sRingX[level][w + 1] = terrain_LodRingX(level, w);
        sRingZ[level][w + 1] = terrain_LodRingZ(level, w);
    }
}

LodCell& At(int level, int32_t x, int32_t z) {
    return gLodGrid[level][sRingZ[level][z + 1]][sRingX[level][x + 1]];
}

float Stored(int level, int32_t x, int32_t z) {
    return float(At(level, x, z).height) / 655360.0f;
}

// The square of a level the next finer level draws instead: window
// positions [low, high) on both axes, shifted by the finer ring's parity.
struct Hole {
    bool on;
    int32_t xLow, xHigh, zLow, zHigh;
};

// first: the hole's low edge in the cells of level 0 (corners lie one
// further in).  count: the levels drawn at most.
Hole HoleOf(int level, int32_t count, int32_t first) {
    Hole h{};
    if (level >= count - 1) return h;
    h.on = true;
    const int32_t px = level == 0 ? 0 : gLodOriginX[level + 1] & 1;
    const int32_t pz = level == 0 ? 0 : gLodOriginZ[level + 1] & 1;
    h.xLow = first + px;
    h.xHigh = 23 + px;
    h.zLow = first + pz;
    h.zHigh = 23 + pz;
    return h;
}

void LightCorner(const SceneFrame& frame, LodCell& cell) {
    const uint32_t shade = (uint32_t(cell.noiseB) >> 16) & 0xFF;
    const uint32_t word = r3d_CellColour(frame.light, shade, math3d_Dot(&cell.normal, &gSun_direction));
    cell.colour[0] = uint8_t(word);
    cell.colour[1] = uint8_t(word >> 8);
    cell.colour[2] = uint8_t(word >> 16);
    cell.colour[3] = gLight_stamp;
}

// One corner: height, normal, light, projection.
void Corner(const SceneFrame& frame, int level, int32_t x, int32_t z, float originX, float originZ,
            float c) {
    LodCell& cell = At(level, x, z);
    float h;
    const bool xEdge = (x == 2 || x == 30) && (z & 1);
    const bool zEdge = (z == 2 || z == 30) && (x & 1);
    if (level >= 1 && (xEdge || zEdge)) {
        // Half-way along the coarser level's edge: the mean of the two
        // corners beside it, lifted a little so that no crack shows.
        const LodCell& a = xEdge ? At(level, x, z - 1) : At(level, x - 1, z);
        const LodCell& b = xEdge ? At(level, x, z + 1) : At(level, x + 1, z);
        const int64_t mean = (int64_t(a.height) + int64_t(b.height) + 32768) / 131072;
        h = float(mean) / 10.0f + float(7 - level) * 0.1f;
        if (h < kSea) h = float(7 - level) * 0.15f + kSea;
    } else {
        h = float(cell.height) / 655360.0f;
        if (h < kSea) h = kSea;
    }
    if (cell.normal.y < 0.0f) {
        Vector3 n{Stored(level, x - 1, z) - Stored(level, x + 1, z), 2.0f * c * gLodFactor[level],
                  Stored(level, x, z - 1) - Stored(level, x, z + 1)};
        math3d_Normalise(&n);
        cell.normal = n;
    }
    if (cell.colour[3] != gLight_stamp) {
        // A cell whose colour a fire light set keeps it for this frame.
        if (cell.colour[3] != 0) LightCorner(frame, cell);
        else cell.colour[3] = uint8_t(gLight_stamp - 1);
    }
    Vector3 p{originX + float(x) * c, h, originZ + float(z) * c};
    math3d_TransformPoint(&frame.view, &p);
    ScreenPoint s;
    r3d_ProjectPoint(frame, p, &s);
    cell.screenX = s.x;
    cell.screenY = s.y;
    cell.q = s.q;
    if (s.q > 0.0f) {
        cell.drawStamp = gTerrainFrame;
        const float width = frame.viewport->width, height = frame.viewport->height;
        const int32_t sx = num_TruncToInt(s.x + width / 4.0f);
        const int32_t sy = num_TruncToInt(s.y + height / 4.0f);
        if (sx >= 0 && float(sx) < 1.5f * width && sy >= 0 && float(sy) < 1.5f * height &&
            h < gScene.lowest)
            gScene.lowest = h;
    }
}

ScreenPoint PointOf(const LodCell& cell) {
    return ScreenPoint{cell.screenX, cell.screenY, cell.q, {cell.colour[0], cell.colour[1], cell.colour[2], 0}};
}

// One cell of the ground: corners P0 (z, x), P1 (z + 1, x), P2 (z + 1, x + 1)
// and P3 (z, x + 1), as the triangles (P3, P2, P0) and (P2, P1, P0).
void GroundCell(const SceneFrame& frame, int level, int32_t x, int32_t z) {
    const LodCell& c0 = At(level, x, z);
    const ScreenPoint p0 = PointOf(c0), p1 = PointOf(At(level, x, z + 1)),
                      p2 = PointOf(At(level, x + 1, z + 1)), p3 = PointOf(At(level, x + 1, z));
    bool first = true, second = true;
    if (p0.q > 0.0f && p1.q > 0.0f && p2.q > 0.0f && p3.q > 0.0f) {
        // In front: a triangle turned away from the view is not sent.
        first = (p2.x - p0.x) * (p3.y - p0.y) - (p3.x - p0.x) * (p2.y - p0.y) >= 0.0f;
        second = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y) >= 0.0f;
        if (!first && !second) return;
    } else if (!(p0.q > 0.0f || p1.q > 0.0f || p2.q > 0.0f || p3.q > 0.0f)) {
        return;
    }
    gGl.End();
    r3d_BindTexture(reinterpret_cast<TextureRecord*>(terrain_LandTexture(c0.texture)));
    gGl.Enable(GL_CULL_FACE);
    r3d_SetBlend(false);
    r3d_SetAlphaTest(false);
    gGl.Begin(GL_TRIANGLES);
    const int32_t node = c0.squareNode >= 0 && c0.squareNode < kSquareTableSlots ? c0.squareNode
                                                                                : kSquareTableFirstSlot;
    const float(*uv)[2] = gSquareSlots[node].corner;
    if (first) {
        const ScreenPoint* p[3] = {&p3, &p2, &p0};
        const float st[3][2] = {{uv[3][0], uv[3][1]}, {uv[2][0], uv[2][1]}, {uv[0][0], uv[0][1]}};
        r3d_SendTriangle(frame, p, st, 0.5f);
    }
    if (second) {
        const ScreenPoint* p[3] = {&p2, &p1, &p0};
        const float st[3][2] = {{uv[2][0], uv[2][1]}, {uv[1][0], uv[1][1]}, {uv[0][0], uv[0][1]}};
        r3d_SendTriangle(frame, p, st, 0.5f);
    }
}

float OriginOf(int level, int32_t origin) {
    const float c = terrain_LodSpacing(level);
    return level == 0 ? float(origin) * c : float(origin) * c * 2.0f;
}

// A label point and size from a camera-space position; size 0 when it
// lies at or behind the near limit.
void Label(const SceneFrame& frame, const Vector3& p, int32_t* x, int32_t* y, int32_t* size) {
    if (!(p.z > 0.02f)) {
        *size = 0;
        return;
    }
    const auto nearest = [](float v) { return float(num_TruncToInt(std::nearbyint(v))); };
    *x = num_TruncToInt(nearest(frame.f * p.x / p.z) + frame.centreX);
    *y = num_TruncToInt(frame.centreY - nearest(frame.f * (p.y + 0.2f) / p.z));
    const int32_t s = num_TruncToInt(std::nearbyint(frame.f * 4.0f / (p.z * 8.0f)));
    *size = s > 10 ? s : 10;
}

}  // namespace

uint32_t r3d_CellColour(const PackedLight& light, uint32_t shade, float dot) {
    // Lane 0 (bits 0-15) and lane 1 (bits 16-31) hold two channels; the
    // top bit of each marks a channel past 255.  Lane 1's ambient product
    // leaves its half unit in bit 15, which is not lane 0's to read.
    uint32_t p = ((light.a02 >> 8) * shade) & ~0x8000u;
    uint32_t g = (light.a1 >> 8) * shade;
    if (dot > 0.0f) {
        const uint32_t m =
            uint32_t(num_TruncToInt(float(((shade * 96) >> 8) + 48) * (dot * dot)));
        p += light.s02 * m;
        const bool high = (p & 0x80000000u) != 0, low = (p & 0x8000u) != 0;
        if (high && low) p = 0x7FFF7FFFu;
        else if (high) p |= 0x7FFF0000u;
        else if (low) p |= 0x00007FFFu;
        g += light.s1 * m;
        if (g & 0x10000u) g |= 0xFFFFu;
    }
    return ((p >> 7) & 0x00FF00FFu) | (g & 0x0000FF00u);
}

void r3d_TerrainVertexPass(const SceneFrame& frame) {
    const int32_t count = gScene.levelCount;
    for (int level = 0; level < count; ++level) {
        const GroundWindow& w = gScene.window[level];
        if (w.xMin < 0) break;
        RingIndices(level);
        const float c = terrain_LodSpacing(level);
        const float originX = OriginOf(level, gLodOriginX[level]);
        const float originZ = OriginOf(level, gLodOriginZ[level]);
        const Hole corners = HoleOf(level, count, 10);
        const Hole cells = HoleOf(level, count, 9);
        for (int32_t z = w.zMin; z <= w.zMax; ++z) {
            const bool holeRow = corners.on && z >= corners.zLow && z < corners.zHigh;
            const bool cellHoleRow = cells.on && z >= cells.zLow && z < cells.zHigh;
            for (int32_t x = w.xMin; x <= w.xMax; ++x) {
                if (holeRow && x >= corners.xLow && x < corners.xHigh) {
                    x = corners.xHigh - 1;
                    continue;
                }
                Corner(frame, level, x, z, originX, originZ, c);
                // The objects of a cell the ground pass draws, at its first
                // corner; the first such cell brings the sky and the marker.
                if (x < w.xMax && z < w.zMax && !(cellHoleRow && x >= cells.xLow && x < cells.xHigh)) {
                    CellObjectNode* list = At(level, x, z).objects;
                    if (list || gSky_pending || gMarker_pending) r3d_DrawCellObjects(frame, list);
                }
            }
        }
    }
}

void r3d_TerrainGroundPass(const SceneFrame& frame) {
    const int32_t count = gScene.levelCount;
    for (int level = 0; level < count; ++level) {
        const GroundWindow& w = gScene.window[level];
        if (w.xMin < 0) break;
        RingIndices(level);
        const Hole cells = HoleOf(level, count, 9);
        for (int32_t z = w.zMin; z < w.zMax; ++z) {
            const bool holeRow = cells.on && z >= cells.zLow && z < cells.zHigh;
            for (int32_t x = w.xMin; x < w.xMax; ++x) {
                if (holeRow && x >= cells.xLow && x < cells.xHigh) {
                    x = cells.xHigh - 1;
                    continue;
                }
                GroundCell(frame, level, x, z);
            }
        }
    }
}

void r3d_PlaceLabels(const SceneFrame& frame) {
    for (int g = 0; g < kAi3dBuildingGroups; ++g) {
        BuildingGroup* group = ai3D_Group(g);
        const int32_t n = group->count < 0 ? 0 : group->count > kAi3dGroupBuildings ? kAi3dGroupBuildings
                                                                                  : group->count;
        for (int32_t i = 0; i < n; ++i) {
            Instance3D& instance = group->instances[i];
            Label(frame, instance.cameraPosition, &instance.labelX, &instance.labelY, &instance.labelSize);
            // Not drawn next frame: no label then.
            instance.cameraPosition.z = 0.0f;
        }
    }
    const int actors = ai3D_ActorCount() > kAi3dCharacters ? kAi3dCharacters : ai3D_ActorCount();
    for (int n = 0; n < actors; ++n) {
        Character3D* character = ai3D_Character(n);
        if ((character->interfaceFlags & 0x10) || !character->instance) continue;
        Instance3D& instance = *character->instance;
        int32_t x = int32_t(character->own[kCharacterLabelX]);
        int32_t y = int32_t(character->own[kCharacterLabelY]);
        int32_t size = 0;
        Label(frame, instance.cameraPosition, &x, &y, &size);
        character->own[kCharacterLabelX] = uint32_t(x);
        character->own[kCharacterLabelY] = uint32_t(y);
        character->own[kCharacterLabelSize] = uint32_t(size);
        instance.cameraPosition.z = 0.0f;
    }
}
