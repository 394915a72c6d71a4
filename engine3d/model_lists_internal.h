// model_lists_internal.h -- the model lists' blocks and cursors, shared by
// the loader, the mesh preparation and the cache writer.  Every taking of a
// record checks the list's bound: a battle's models must fit, and one more
// record is a fatal error, never a write past the block.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/model.h"
#include "engine3d/model_mesh.h"

struct ModelLists {
    Model* models;
    uint32_t modelCount;
    uint8_t* objects;          // headers and parts, native records
    uint32_t objectNative;     // bytes of the native block in use
    uint32_t objectFileBytes;  // the same records counted in the file layout
    PartBounds* bounds;
    uint32_t boundsCount;
    ModelFace* faces;
    uint32_t faceCount;
    ModelVertex* vertices;
    Vector3* vertexNormals;    // one a vertex, counted with the vertices
    uint32_t vertexCount;
    Vector3* faceNormals;
    uint32_t faceNormalCount;
    TexMapping* mappings;
    uint32_t mappingCount;
    TexDefinition* definitions;
    uint32_t definitionCount;
};
extern ModelLists gModelLists;

constexpr uint32_t kModelObjectNativeBytes = 2 * kModelObjectListBytes;

// A bad model file: ends the program naming the current folder and the file.
[[noreturn]] void model_Fail(const char* file, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// A list is full.
[[noreturn]] void model_ListFull(const char* list, uint32_t capacity);

PartBounds* model_NewBounds();
TexMapping* model_NewMapping();
Vector3* model_NewFaceNormal();

// What the loader keeps of each model beside its record.
struct ModelSide {
    ModelLevelSpan spans[kModelLevels];
    std::vector<TexDefinition> definitions[kModelLevels];
};
ModelSide* model_Side(const Model* model);
