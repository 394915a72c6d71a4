// ai_model_type.h -- the model type table: what buildings and vehicles
// exist (types 1 to 81; type 0 serves none), their footprints and economic
// values.  The AI data bootstrap fills the definition fields once per run
// from "Common\Data\AIModels"; the AI models complete the geometry per
// battle, and the strategic game reads the definition values.
#pragma once

#include <cstdint>

struct OutlineVertex;
struct FloorTile;

constexpr int kModelTypeCount = 82;
constexpr int kModelTypeNameSize = 260;

// The object field before a battle binds the type to a 3D object.
enum {
    MODEL_TYPE_UNDEFINED = -2,  // no such type
    MODEL_TYPE_UNBOUND = -1,    // defined, not bound in this battle
};

// The definition values, in the record's order.
enum {
    MODEL_DEF_TYPE = 0,  // the strategic game's category flags (1, 4, 16, 32, 64)
    MODEL_DEF_DURATION,  // builder-days
    MODEL_DEF_TIMBER,
    MODEL_DEF_STONE,
    MODEL_DEF_STRENGTH,
    MODEL_DEF_OTHER,     // set by the strategic game, not by the definitions
    MODEL_DEF_CAPACITY,
    MODEL_DEF_TECH,      // tech level 0 to 4
    MODEL_DEF_COUNT
};

struct ModelTypeRecord {
    int32_t object;
    char name[kModelTypeNameSize];
    int32_t geometry;  // 1: the 3D object is scaled and aligned to width and depth
    int32_t style;     // 6 and 7: a vehicle; anything else a building
    OutlineVertex* outline;
    uint32_t outlineCount;
    FloorTile* floorTiles;
    uint32_t floorTileCount;
    uint32_t doorCount;
    float doorPoints[4][2];
    float doorDirections[4][2];
    float rectangle[4][2];
    float radius;
    float outlineMin[2];
    float outlineMax[2];
    float width, depth;
    float origin[2];
    int32_t facing;
    float height;
    void* strategicLink;
    int16_t definition[MODEL_DEF_COUNT];
};

extern ModelTypeRecord gModelTypes[kModelTypeCount];
