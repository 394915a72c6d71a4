// ai_model_data.h -- one model type's geometry as it travels between the
// regeneration, the data file "CorvelAI\Data\<name>.bin" and the pools:
// the outline, the floor tiles with their links as indexes, the doors and
// the rectangle.  The file is read and written field by field, little-endian;
// every count, link and float is checked before the geometry is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ai/runtime/ai_artefact.h"

// A floor tile of a type or a file: links are indexes (-1 none), and the
// run-time fields (owner, path distance, predecessor) are not carried.
struct AIModelTile {
    int32_t links[4];
    float corners[4][3];  // x, y, height above the model's ground
    float edgeCosts[4];
    float centre[3];
    float radius;
    float normalX, normalY;
    float inverseNormalHeight;
    float planeValue;
};

struct AIModelData {
    uint32_t doorCount = 0;
    float doorPoints[4][2] = {};
    float doorDirections[4][2] = {};
    float rectangle[4][2] = {};
    float radius = 0.0f;
    float outlineMin[2] = {};
    float outlineMax[2] = {};
    float width = 0.0f, depth = 0.0f, height = 0.0f;
    float origin[2] = {};
    std::vector<OutlineVertex> outline;
    std::vector<AIModelTile> tiles;
};

constexpr size_t kModelFileHeaderSize = 148;
constexpr size_t kModelFileVertexSize = 32;
constexpr size_t kModelFileTileSize = 124;
constexpr uint32_t kModelMaxDoors = 4;

// The file's bytes.
void aiModelFile_Encode(const AIModelData& data, std::vector<uint8_t>* out);
// Reads the bytes into `out`; 0 with the reason when they are refused: a
// size other than 148 + 32n + 124m, more vertices or tiles than the room
// left, more than 4 doors or more doors than tiles, a link that is neither
// -1 nor a tile, or a float that is not finite.
int aiModelFile_Decode(const uint8_t* bytes, size_t size, uint32_t vertexRoom, uint32_t tileRoom, AIModelData* out,
                       char* reason, size_t reasonSize);

// 1 when a type name can name a file in the data folder: not empty, no
// separator, colon or "..", and short enough for the path.
int aiModelFile_NameIsSafe(const char* name);
// "CorvelAI\Data\<name>.bin"; fatal for a name that cannot be one.
void aiModelFile_Path(const char* name, char* out, size_t size);
int aiModelFile_Exists(const char* name);
// Fatal, naming the file and the reason, when it cannot be read or is refused.
void aiModelFile_Load(const char* name, uint32_t vertexRoom, uint32_t tileRoom, AIModelData* out);
// Written to a temporary name and renamed, so that a reader never meets half
// a file; a failure is a trace warning and answers 0.
int aiModelFile_Save(const char* name, const AIModelData& data);
