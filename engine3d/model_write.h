// model_write.h -- the cached form of a model folder, written from a loaded
// model (the data builder loads its models once and keeps them this way) or
// from a plain description of one (the builder's source models, and the
// tests' fixtures).  Paths are relative to the model's folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/model.h"

struct ModelCacheFile {
    std::string path;  // "MODEL.BIN", "0\OBJECTS.BIN" ...
    std::vector<uint8_t> bytes;
};

// MODEL.BIN and, per level, OBJECTS.BIN, FACES_NEW.BIN, POINTS.BIN,
// NORMALS.BIN, TEX.BIN and TEXDEFN.BIN, every pointer turned back into its
// index and each mapping naming its definition within the level.
std::vector<ModelCacheFile> model_WriteCache(const Model* model);

// FACES_NEW.BIN's faces in the older 64-byte form of FACES.BIN.
std::vector<uint8_t> model_WideFaces(const std::vector<uint8_t>& faces);

// ---- A model described in plain records ------------------------------------------

struct ModelSourcePart {
    int32_t flags;      // the sign bit ends a run of siblings
    uint32_t first;     // first vertex within the level
    uint32_t count;
    uint32_t child;     // index of the first child from the object's first part, 0 none
};

struct ModelSourceFace {
    uint8_t bits[4];    // the last-face bit is set for each object's last face
    uint32_t mapping;
    uint16_t corners[4];  // vertex indexes from the object's first vertex
    int32_t part;       // -1 none
};

struct ModelSourceObject {
    int32_t flags;      // the sign bit is set for the level's last object
    std::vector<ModelSourcePart> parts;
    std::vector<ModelSourceFace> faces;
};

struct ModelSourceLevel {
    std::vector<ModelSourceObject> objects;
    std::vector<ModelVertex> vertices;
    std::vector<Vector3> normals;           // written when the type word asks for them
    std::vector<TexMapping> mappings;       // definition and uv
    std::vector<TexDefinition> definitions;
};

struct ModelSource {
    uint32_t type = 0;                      // 4 or more: corners as byte offsets, normals written
    uint32_t secondCount = 0;
    std::string animName;
    std::vector<ModelSourceLevel> levels;
};

std::vector<ModelCacheFile> model_WriteSource(const ModelSource& source);
