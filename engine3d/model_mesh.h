// model_mesh.h -- preparing a loaded level of detail: part bounds with a
// best-fitting ground rectangle, shared face normals, smooth vertex normals,
// and the simplification that snaps, welds, drops degenerate faces, splits
// quads and gathers faces by texture and state.
//
// Bounds and normals work on the lists in place.  The simplification takes
// a level out of the lists into an editable mesh, works on that, and puts
// the result back where the level was: the level is the last thing in every
// list while it loads, so it may shrink or grow there.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/model.h"

void model_PartBounds(const ModelVertex* vertices, uint32_t count, PartBounds* bounds);
void model_BestRectangle(const ModelVertex* vertices, uint32_t count, PartBounds* bounds);
// New bounds for the part tree of a level's first object.
void model_ObjectBounds(ModelObject* object);
// One shared normal per face of the object.
void model_FaceNormals(ModelObject* object);
// The vertex normals of a level of a raw model: its vertices and normals
// start at the first object's, vertexCount of them.
void model_VertexNormals(ModelObject* first, ModelVertex* vertices, Vector3* normals,
                         uint32_t vertexCount);
// Part records of an object, by the runs of siblings and their children:
// the list ends at the first part with the sign bit that lies at or beyond
// every child a preceding part names.  flags and child indexes as in the
// files; 0 when no such part lies within the count.
uint32_t model_CountParts(const int32_t* flags, const uint32_t* childIndexes, uint32_t available);
// Sums the parts' vertex counts and the objects' totals over a level: the
// total when they agree, -1 when they do not.
int64_t model_CheckVertexTotals(const ModelObject* first);
// Sign of (first corner of a - first corner of b) . a's normal.
int model_CompareFacePlane(ModelObject* objectA, const ModelFace* a, ModelObject* objectB,
                           const ModelFace* b);

// ---- The editable mesh -------------------------------------------------------

struct MeshPart {
    int32_t flags;
    uint32_t first;        // first vertex, counted from the object's first
    uint32_t count;
    uint32_t child;        // index of the first child, 0 none
    PartBounds* bounds;
    uint32_t reserved;
};

struct MeshFace {
    uint8_t bits[4];
    TexMapping* mapping;
    TexMapping* mapping2;
    TexMapping* mapping3;
    uint16_t corners[4];   // vertex indexes from the object's first
    Vector3* normal;
    int32_t part;          // index of the part led into, -1 none
};

struct MeshObject {
    int32_t flags;
    uint32_t reserved;
    std::vector<MeshPart> parts;
    std::vector<ModelVertex> vertices;
    std::vector<Vector3> normals;
    std::vector<MeshFace> faces;
};

struct MeshLevel {
    std::vector<MeshObject> objects;
};

void model_RemoveVertex(MeshObject* object, uint32_t part, uint32_t a, uint32_t b);
int model_DegenerateCorner(const MeshObject* object, uint32_t i, uint32_t j, uint32_t k);
// Removes the face and the vertices only it used; when it was its object's
// only face the object goes too, unless it is the level's only object, which
// keeps its face (a level holds at least one object).
enum class FaceDeleted { kept, face, object };
FaceDeleted model_DeleteFace(MeshLevel* level, uint32_t object, uint32_t face);
void model_DropCorner(MeshFace* face, int corner);
int model_QuadIsFlat(const MeshObject* object, const MeshFace* face, int diagonal);
void model_SplitQuad(MeshObject* object, uint32_t face, int a);
// Simplifies every object of the level when the detail setting asks for it.
void model_Simplify(Model* model, int level);

// The level's span in the lists, kept by the loader for the simplification
// and the cache writer.
struct ModelLevelSpan {
    uint32_t objectNativeStart;  // where the level's objects start in the list
    uint32_t objectFileStart;    // the same counted in the file layout
    ModelFace* faces;
    uint32_t faceCount;
    ModelVertex* vertices;
    Vector3* normals;
    uint32_t vertexCount;
    TexMapping* mappings;
    uint32_t mappingCount;
};
const ModelLevelSpan* model_LevelSpan(const Model* model, int level);

// Turns a level of the lists into an editable mesh and back.
void model_TakeLevel(ModelObject* first, MeshLevel* mesh);
void model_PutLevel(Model* model, int level, const MeshLevel& mesh);
// Writes a level at the lists' ends as the model's level, whatever it held
// before (the joins of unit models rewrite several levels in a row).
void model_AppendLevel(Model* model, int level, const MeshLevel& mesh);
