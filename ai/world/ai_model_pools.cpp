// ai_model_pools.cpp -- the battle's pools of outline vertices and floor
// tiles, shared by the type records and the models' world copies, and the
// per-battle reset of the model types.
#include <algorithm>

#include "ai/world/ai_drama_state.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_data.h"
#include "ai/world/ai_world_calls.h"
#include "kernel/trace.h"

namespace {

// Keeps fixed arrays of outline vertices and floor tiles and hands out consecutive runs by moving
// a used count forward. InstallType takes such runs for a type record and copies geometry into
// them, turning link indexes into pointers. No single run can be given back; ResetTypes sets both
// counts to 0, and pointers taken earlier then name room that will be handed out again.
OutlineVertex gVertices[kAiModelPoolSize];
FloorTile gTiles[kAiModelPoolSize];
uint32_t gVerticesUsed = 0, gTilesUsed = 0;
float gLargestRadius = 0.0f;

}  // namespace

uint32_t aiModel_VerticesUsed() { return gVerticesUsed; }
uint32_t aiModel_TilesUsed() { return gTilesUsed; }
float aiModel_LargestRadius() { return gLargestRadius; }

OutlineVertex* aiModel_TakeVertices(uint32_t n) {
    // Compared with the room left, because adding n to the used count could wrap. A request for
    // exactly that room passes.
    if (n > kAiModelPoolSize - gVerticesUsed) trace_Error("Too many outline vertices in the model pool");
    OutlineVertex* first = gVertices + gVerticesUsed;
    gVerticesUsed += n;
    return first;
}

FloorTile* aiModel_TakeTiles(uint32_t n) {
    if (n > kAiModelPoolSize - gTilesUsed) trace_Error("Too many floor tiles in the model pool");
    FloorTile* first = gTiles + gTilesUsed;
    gTilesUsed += n;
    return first;
}

void aiModel_InstallType(ModelTypeRecord* r, const AIModelData& d) {
    const uint32_t n = static_cast<uint32_t>(d.outline.size()), m = static_cast<uint32_t>(d.tiles.size());
    r->outline = aiModel_TakeVertices(n);
    r->outlineCount = n;
    std::copy(d.outline.begin(), d.outline.end(), r->outline);
    r->floorTiles = aiModel_TakeTiles(m);
    r->floorTileCount = m;
    for (uint32_t i = 0; i < m; ++i) {
        const AIModelTile& s = d.tiles[i];
        FloorTile& t = r->floorTiles[i];
        // Starts from a fresh value, as the pool slot may still hold a tile from before the last
        // reset.
        t = FloorTile{};
        for (int k = 0; k < 4; ++k) {
            // Links were checked against the count when read.
            t.links[k] = s.links[k] >= 0 && uint32_t(s.links[k]) < m ? &r->floorTiles[s.links[k]] : nullptr;
            t.edgeCosts[k] = s.edgeCosts[k];
            for (int c = 0; c < 3; ++c) t.corners[k][c] = s.corners[k][c];
        }
        for (int c = 0; c < 3; ++c) t.centre[c] = s.centre[c];
        t.radius = s.radius;
        t.normalX = s.normalX;
        t.normalY = s.normalY;
        t.inverseNormalHeight = s.inverseNormalHeight;
        t.planeValue = s.planeValue;
    }
    r->doorCount = d.doorCount;
    std::copy(&d.doorPoints[0][0], &d.doorPoints[0][0] + 8, &r->doorPoints[0][0]);
    std::copy(&d.doorDirections[0][0], &d.doorDirections[0][0] + 8, &r->doorDirections[0][0]);
    std::copy(&d.rectangle[0][0], &d.rectangle[0][0] + 8, &r->rectangle[0][0]);
    r->radius = d.radius;
    std::copy(d.outlineMin, d.outlineMin + 2, r->outlineMin);
    std::copy(d.outlineMax, d.outlineMax + 2, r->outlineMax);
    r->height = d.height;
    // Only grows between resets, so it covers every type installed since the last one.
    gLargestRadius = std::max(gLargestRadius, d.radius);
}

void aiModel_ResetTypes() {
    // Models are forgotten before the room is offered again.
    aiModel_ForgetModels();
    gVerticesUsed = gTilesUsed = 0;
    gLargestRadius = 0.0f;
    // Defined types become unbound, since the room behind their geometry has been taken back;
    // undefined ones stay undefined.
    for (ModelTypeRecord& r : gModelTypes)
        if (r.object != MODEL_TYPE_UNDEFINED) r.object = MODEL_TYPE_UNBOUND;
    aiDrama_ResetScene();
    aiModel_InstallRuntimeCalls();
    aiWorld_InstallWorldCalls();
}

void aiModel_Uninit() {}
