// model.h -- 3D models: the lists a battle's models live in, the records of a
// loaded model, and loading a model folder of the archive.
//
// A model folder holds one folder per level of detail ("0", "1" ...).  Two
// forms are read: the cached one (MODEL.BIN and records that map one to one
// onto the lists) and the raw one (MODEL.INF and older record layouts,
// converted and prepared further).  Files are parsed field by field into the
// native records below; the file layouts are in model_files.h.
//
// Model folders are outside input: every count, index and size is checked
// before use, and a bad model ends the program with a message naming the
// folder and the file.
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"
#include "engine3d/tex_load.h"

struct Instance3D;
struct ModelPart;

// ---- Records -----------------------------------------------------------------

struct PartBounds {
    float radius;              // largest distance from the centroid to a vertex
    float cx, cy, cz;          // mean of the vertices
    float minX, maxX, minY, maxY, minZ, maxZ;
    float rectMinU, rectMaxU;  // the best-fitting ground rectangle
    float rectMinY, rectMaxY;
    float rectMinV, rectMaxV;
    float sine, cosine;        // of the rectangle's heading
};

struct ModelVertex {
    float x, y, z, w;
};

// A texture's place within its page: corners A, B, C, D as (u, v) pairs.
struct TexDefinition {
    char name[88];
    uint32_t key;          // compared together with the name when sharing
    uint32_t fileNumber;   // the texture file number as read
    TexHandle texture;     // the loaded texture (0 or -1 none)
    float rect[8];
};

struct TexMapping {
    uint32_t definition;   // index of its definition within the level
    TexHandle texture;     // the loaded texture, resolved once
    float uv[8];           // (u, v) of each face corner
};

struct ModelFace {
    uint8_t bits[4];       // corner kind and the flags below
    TexMapping* mapping;
    TexMapping* mapping2;  // optional, cleared at load
    TexMapping* mapping3;
    uint16_t corners[4];   // byte offsets (vertex index x 16) from the object's first vertex
    Vector3* normal;       // shared face normal
    ModelPart* part;       // the part the face leads into, null for none
};

// Face bits.
constexpr uint8_t kFaceKindMask = 0x03;     // bits[0]: 0 four corners, 1-3 three
constexpr uint8_t kFaceSmooth = 0x01;       // bits[1]
constexpr uint8_t kFaceMarks = 0x06;        // bits[1]: run-time marks
constexpr uint8_t kFaceNoPart = 0x40;       // bits[1]
constexpr uint8_t kFaceByteOffsets = 0x01;  // bits[2]
constexpr uint8_t kFaceLast = 0x80;         // bits[3]

inline uint32_t model_FaceFlags(const ModelFace* face) {
    return uint32_t(face->bits[0]) | uint32_t(face->bits[1]) << 8 | uint32_t(face->bits[2]) << 16 |
           uint32_t(face->bits[3]) << 24;
}
inline bool model_FaceIsTriangle(const ModelFace* face) { return (face->bits[0] & kFaceKindMask) != 0; }

struct ModelPart {
    int32_t flags;         // bit 0 from the source; sign bit ends a run of siblings
    uint32_t vertexCount;
    ModelVertex* vertices;
    Vector3* normals;
    ModelPart* child;      // first part of its children's run, null for none
    PartBounds* bounds;
    uint32_t zero;
    uint32_t reserved;
};

// An object header; its parts follow it in the object list, and the next
// object follows its last part.
struct ModelObject {
    int32_t flags;         // bit 1 from the raw form; sign bit on a level's last object
    ModelFace* firstFace;
    uint32_t vertexCount;  // of all its parts
    uint32_t reserved;
    uint32_t partCount;    // part records behind the header
    uint32_t pad;
};

inline ModelPart* model_ObjectParts(ModelObject* object) {
    return reinterpret_cast<ModelPart*>(object + 1);
}
inline const ModelPart* model_ObjectParts(const ModelObject* object) {
    return reinterpret_cast<const ModelPart*>(object + 1);
}
// The object behind this one in the list (meaningful unless this is the
// level's last).
inline ModelObject* model_NextObject(ModelObject* object) {
    return reinterpret_cast<ModelObject*>(model_ObjectParts(object) + object->partCount);
}
inline const ModelObject* model_NextObject(const ModelObject* object) {
    return reinterpret_cast<const ModelObject*>(model_ObjectParts(object) + object->partCount);
}
inline bool model_IsLastObject(const ModelObject* object) { return object->flags < 0; }
// The vertex a corner names.
inline ModelVertex* model_CornerVertex(ModelObject* object, const ModelFace* face, int corner) {
    return model_ObjectParts(object)[0].vertices + face->corners[corner] / 16;
}

constexpr int kModelLevels = 5;
constexpr int kModelAnimNameSize = 28;

struct Model {
    uint32_t type;                      // bit 0 default kind, bit 1 kind "C"; then 4, 8 or 12
    ModelObject* levels[kModelLevels];  // finest first; levels past the count repeat the last
    uint32_t levelCount;
    uint32_t secondCount;
    uint32_t boneCount;
    void* animation;                    // first AnimRecord of its set (anim_set.h), null when none
    char animName[kModelAnimNameSize];
};

// ---- Lists -------------------------------------------------------------------

constexpr uint32_t kModelListModels = 1024;
constexpr uint32_t kModelObjectListBytes = 48000;  // counted in the file layout: 16 a header, 32 a part
constexpr uint32_t kModelBoundsRecords = 3500;
constexpr uint32_t kModelFaceRecords = 24000;
constexpr uint32_t kModelVertexRecords = 24000;
constexpr uint32_t kModelFaceNormals = 2000;
constexpr uint32_t kModelMappingRecords = 25000;
constexpr uint32_t kModelDefinitionRecords = 4000;
constexpr uint32_t kModelSceneryInstances = 3000;
constexpr uint32_t kModelCellNodes = 4000;

// How much of each list is in use.
struct ModelListUse {
    uint32_t models, objectBytes, bounds, faces, vertices, faceNormals, mappings, definitions;
};
ModelListUse model_ListUse();

// Takes the lists (pinned: the engine keeps raw pointers into them), the
// instance pool, the scenery instances and the cell nodes, and loads the sky
// box ("objects\skybox") and the arrow ("objects\arrow") from the archive's
// current folder.  1, or 0 when the instance pool cannot be had.
int model_InitLists();
// The lists and pools alone, with no model loaded (the data builder's
// start: it loads and writes models as they are on disk).
void model_TakeLists();
int model_FreeLists();
int model_AllocTexturePools();
int model_FreeTexturePools();
// Models loadable from the archive already open, without a window: the sine
// table, no texture loaded, the texture pools and the lists, full detail.
// For the builder, the tools and the tests that load objects by name;
// model_StopLoading gives the pools and the lists back.
void model_StartLoading();
void model_StopLoading();
// Forgets every loaded model and texture: the cursors go back to the lists'
// starts.
int model_ResetAll();

// The sky box and the arrow as model_InitLists prepared them, for the object
// database to take.
Model* model_SkyBox();
Model* model_Arrow();

// The model detail setting: 0, 1 or 2 (2 in the game).
void model_SetDetail(int detail);
int model_Detail();

// ---- Loading -----------------------------------------------------------------

// Loads the model of the archive's current folder into the next record.
// sharedFolder: where the textures of a model with five shared texture
// definitions a level are (see model_SetSharedDefinitions), or null.
// animOverride: the animation folder when MODEL.INF names one in quotes, or
// MODEL.BIN names one at all.
// Null when the folder holds neither MODEL.BIN nor MODEL.INF.  The current
// folder is the same afterwards.
Model* model_Load(const char* sharedFolder, const char* animOverride);
// The caller's five definitions a level for a model loaded with a shared
// texture folder (copied at load).
void model_SetSharedDefinitions(const TexDefinition* definitions, int levels);
// The suffix appended to the texture names read from USED.ASC; emptied by
// the next load.
void model_SetNameSuffix(const char* suffix);
// Reads TEXDEFN_GLIDE.BIN of the current folder into the definition pool and
// loads its textures: bytes added, 0 when there is none.
uint32_t model_LoadGlideTextures();

// The first occurrence of c in text, or its terminating zero.
const char* model_FindChar(const char* text, char c);
// "%03d": texture files "000", "001" ...
void model_TextureName(char* buffer, int number);

// The definitions of one level of a loaded model, as its files gave them.
const TexDefinition* model_LevelDefinitions(const Model* model, int level, uint32_t* count);


// ---- Terrain's pools -----------------------------------------------------------

struct CellObjectNode {
    Instance3D* instance;
    float localX, localZ;    // from the quad's own corner
    CellObjectNode* next;
};

Instance3D* model_TakeSceneryInstance();
void model_ReturnSceneryInstance(Instance3D* instance);
CellObjectNode* model_TakeCellNode();
void model_ReturnCellNode(CellObjectNode* node);
// The same, null when every record is in use (the terrain skips the item).
Instance3D* model_TryTakeSceneryInstance();
CellObjectNode* model_TryTakeCellNode();
uint32_t model_SceneryInstancesInUse();
// True for an instance of the scattered scenery (trees and bushes).
bool model_IsSceneryInstance(const Instance3D* instance);
uint32_t model_CellNodesInUse();
