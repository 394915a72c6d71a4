// ai_model_regen.h -- regeneration of a model type's geometry from the
// nodes of its 3D object: the footprint points become a clockwise outline,
// the floor quadrilaterals become tiles with planes and links, the tiles
// whose doorway dips below the ground become door tiles.  The battle asks
// the bridge for the nodes; the data builder passes its own.
#pragma once

#include "ai/world/ai_model_data.h"

constexpr int kModelMaxNodes = 4096;      // points of either kind
constexpr int kModelMaxFloorPoints = 2048;  // what the bridge hands over at most

struct AIModelNodes {
    const char* name;           // for the messages
    const float* external;      // footprint points (x, y), AI units
    int externalCount;
    const float* internal;      // floor quadrilaterals, corners (x, y, z) in 3D order
    int internalCount;          // points, four per quadrilateral
    float groundBounds[6];      // below height 0.0032: min x, max x, min y, max y, min height, max height
    float fullBounds[6];        // the whole object, same order
    int lengthenDoors;          // 0 for vehicles, whose doors stay as drawn
};

// Fatal for too many points, fewer than three footprint points left, an
// outline that does not close, a fifth door or a tile without a plane.
void aiModel_Regenerate(const AIModelNodes& nodes, AIModelData* out);
