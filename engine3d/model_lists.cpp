// model_lists.cpp -- the lists a battle's models live in, the texture pools,
// the terrain's node and scenery pools, and the sky box and arrow.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine3d/anim_set.h"
#include "engine3d/core3d.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "engine3d/instance3d.h"
#include "engine3d/math3d.h"
#include "engine3d/model.h"
#include "engine3d/tex_load.h"
#include "engine3d/model_lists_internal.h"
#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"

// Takes the memory blocks that model records live in and hands records out by raising counters in
// gModelLists; they are given back together, by rewinding the counters. Scenery instances and cell
// nodes work differently: fixed arrays with a stack of free pointers let them come back one at a
// time. The blocks must be taken before a model is loaded, and the texture pools have their own
// pair of functions. The loader and the mesh code write through the same pointers, which are null
// once the lists are freed.
ModelLists gModelLists;

namespace {

// Blocks as taken, kept for freeing: use starts at their first 32-byte
// boundary.
struct Block {
    void* raw;
};
Block sModelBlock, sObjectBlock, sBoundsBlock, sFaceBlock, sVertexBlock, sNormalBlock,
    sFaceNormalBlock, sMappingBlock, sDefinitionBlock;

// Shares the model record's index; null until model_TakeLists and again after model_FreeLists.
ModelSide* sSides;  // one a model record
int sDetail = 2;
Model* sSkyBox;
Model* sArrow;

Instance3D sSceneryInstances[kModelSceneryInstances];
// Slots from sSceneryInUse upward hold the free instances; those below it are stale. sCellStack is
// kept the same way.
Instance3D* sSceneryStack[kModelSceneryInstances];
uint32_t sSceneryInUse;
CellObjectNode sCellNodes[kModelCellNodes];
CellObjectNode* sCellStack[kModelCellNodes];
uint32_t sCellsInUse;

template <typename T>
T* TakeAligned(Block* block, uint32_t bytes, const char* fatal) {
    if (!gKernel) err_FatalError(fatal);
    block->raw = core3d_Alloc(bytes + 32);
    gKernel->Pin(block->raw);
    // Rounds up to a multiple of 32: 0x1005 becomes 0x1020. At most 31 bytes are skipped, which
    // the 32 extra bytes cover. The result is kept in gModelLists, so it holds only while the
    // block stays where it is.
    const uintptr_t at = (reinterpret_cast<uintptr_t>(block->raw) + 31) & ~uintptr_t(31);
    return reinterpret_cast<T*>(at);
}

void Give(Block* block) {
    // A block already given back has a null address, so a second call does nothing.
    if (!block->raw) return;
    if (gKernel) {
        gKernel->Unpin(block->raw);
        core3d_Free(block->raw);
    }
    block->raw = nullptr;
}

void RewindCursors() {
    ModelLists& l = gModelLists;
    // Runs before modelCount is cleared, since the count says which side records to reset.
    // model_FreeLists gets here with sSides already null. definitionCount is not touched;
    // model_ResetAll clears it itself.
    for (uint32_t i = 0; sSides && i < l.modelCount; ++i) sSides[i] = ModelSide{};
    l.modelCount = l.objectNative = l.objectFileBytes = l.boundsCount = l.faceCount = 0;
    l.vertexCount = l.faceNormalCount = 0;
    l.mappingCount = 0;
}

// The sky box is drawn round the camera: flattened into a low dome below the
// far plane, its texture repeated, and never lit.
void PrepareSkyBox(Model* sky) {
    // Changes the loaded records in place, so it must run once for each load; a second pass would
    // shrink the dome again.
    ModelObject* object = sky->levels[0];
    for (ModelFace* face = object->firstFace;; ++face) {
        face->bits[0] |= 0xC0;
        face->bits[1] |= kFaceSmooth;
        for (float& c : face->mapping->uv) c *= 10.0f;
        if (face->bits[3] & kFaceLast) break;
    }
    ModelPart* part = model_ObjectParts(object);
    for (uint32_t i = 0; i < part->vertexCount; ++i) {
        ModelVertex& v = part->vertices[i];
        v.x *= 0.08f;
        v.z *= 0.08f;
        // Vertices exactly at height 0 drop to -50 and the others keep a fifth of their height, so
        // 100 becomes 20.
        v.y = v.y != 0.0f ? v.y * 0.2f : -50.0f;
    }
}

Model* LoadFixed(const char* folder) {
    // The loader reads the current folder; the name serves only the message, so the caller must
    // change folder first.
    Model* model = model_Load(nullptr, nullptr);
    if (!model) err_FatalError((std::string("Cannot load the model ") + folder).c_str());
    return model;
}

}  // namespace

void model_Fail(const char* file, const char* format, ...) {
    char where[kCore3dDirSize];
    core3d_GetDir(where);
    char reason[256];
    va_list args;
    va_start(args, format);
    // A longer reason is cut at 255 characters.
    vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    char text[kCore3dDirSize + 400];
    snprintf(text, sizeof text, "Bad model file %s%s: %s", where, file, reason);
    err_FatalError(text);
}

void model_ListFull(const char* list, uint32_t capacity) {
    char text[128];
    snprintf(text, sizeof text, "Out of model space: %s holds %u records", list, capacity);
    err_FatalError(text);
}

PartBounds* model_NewBounds() {
    ModelLists& l = gModelLists;
    // model_ListFull does not return, so the cursor cannot pass the capacity. The record is
    // cleared below because rewinding leaves old values in the block.
    if (l.boundsCount >= kModelBoundsRecords) model_ListFull("mObject_bound_list", kModelBoundsRecords);
    PartBounds* b = &l.bounds[l.boundsCount++];
    *b = PartBounds{};
    return b;
}

// The record is not cleared, so the caller must fill it in.
TexMapping* model_NewMapping() {
    ModelLists& l = gModelLists;
    if (l.mappingCount >= kModelMappingRecords) model_ListFull("texture mappings", kModelMappingRecords);
    return &l.mappings[l.mappingCount++];
}

Vector3* model_NewFaceNormal() {
    ModelLists& l = gModelLists;
    if (l.faceNormalCount >= kModelFaceNormals) model_ListFull("mFace_normal_list", kModelFaceNormals);
    return &l.faceNormals[l.faceNormalCount++];
}

// Answers null for a pointer outside the list, but not for a record beyond modelCount: model_Load
// needs the side before it counts the model.
ModelSide* model_Side(const Model* model) {
    const ptrdiff_t index = model - gModelLists.models;
    if (!sSides || index < 0 || index >= ptrdiff_t(kModelListModels)) return nullptr;
    return &sSides[index];
}

const ModelLevelSpan* model_LevelSpan(const Model* model, int level) {
    ModelSide* side = model_Side(model);
    if (!side || level < 0 || level >= kModelLevels) return nullptr;
    return &side->spans[level];
}

const TexDefinition* model_LevelDefinitions(const Model* model, int level, uint32_t* count) {
    ModelSide* side = model_Side(model);
    *count = 0;
    if (!side || level < 0 || level >= kModelLevels) return nullptr;
    *count = uint32_t(side->definitions[level].size());
    return side->definitions[level].data();
}

ModelListUse model_ListUse() {
    const ModelLists& l = gModelLists;
    // Object use is reported in bytes of the file layout, not of the native block.
    return {l.modelCount, l.objectFileBytes, l.boundsCount, l.faceCount,
            l.vertexCount, l.faceNormalCount, l.mappingCount, l.definitionCount};
}

int model_AllocTexturePools() {
    gModelLists.mappings = TakeAligned<TexMapping>(
        &sMappingBlock, uint32_t(sizeof(TexMapping)) * kModelMappingRecords, "Cannot reserve texture pools");
    gModelLists.definitions = TakeAligned<TexDefinition>(
        &sDefinitionBlock, uint32_t(sizeof(TexDefinition)) * kModelDefinitionRecords,
        "Cannot reserve texture pools");
    gModelLists.mappingCount = gModelLists.definitionCount = 0;
    return 1;
}

int model_FreeTexturePools() {
    Give(&sMappingBlock);
    Give(&sDefinitionBlock);
    gModelLists.mappings = nullptr;
    gModelLists.definitions = nullptr;
    gModelLists.mappingCount = gModelLists.definitionCount = 0;
    return 1;
}

// Blocks from an earlier call must be given back first, since TakeAligned overwrites their
// addresses. The texture pools are separate and come from model_AllocTexturePools.
void model_TakeLists() {
    ModelLists& l = gModelLists;
    l.models = TakeAligned<Model>(&sModelBlock, uint32_t(sizeof(Model)) * kModelListModels,
                                  "Cannot reserve memory for mModel_list");
    l.objects = TakeAligned<uint8_t>(&sObjectBlock, kModelObjectNativeBytes,
                                     "Cannot reserve memory for mObject_list");
    l.bounds = TakeAligned<PartBounds>(&sBoundsBlock, uint32_t(sizeof(PartBounds)) * kModelBoundsRecords,
                                       "Cannot reserve memory for mObject_bound_list");
    l.faces = TakeAligned<ModelFace>(&sFaceBlock, uint32_t(sizeof(ModelFace)) * kModelFaceRecords,
                                     "Cannot reserve memory for mFace_list");
    l.vertices = TakeAligned<ModelVertex>(&sVertexBlock, uint32_t(sizeof(ModelVertex)) * kModelVertexRecords,
                                          "Cannot reserve memory for mVertex_list");
    l.vertexNormals = TakeAligned<Vector3>(&sNormalBlock, uint32_t(sizeof(Vector3)) * kModelVertexRecords,
                                           "Cannot reserve memory for mVertex_normal_list");
    l.faceNormals = TakeAligned<Vector3>(&sFaceNormalBlock, uint32_t(sizeof(Vector3)) * kModelFaceNormals,
                                         "Cannot reserve memory for mFace_normal_list");
    delete[] sSides;
    sSides = new ModelSide[kModelListModels];
    RewindCursors();

    instance_CreatePool();
    for (uint32_t i = 0; i < kModelSceneryInstances; ++i) sSceneryStack[i] = &sSceneryInstances[i];
    for (uint32_t i = 0; i < kModelCellNodes; ++i) sCellStack[i] = &sCellNodes[i];
    sSceneryInUse = sCellsInUse = 0;
}

void model_StartLoading() {
    math3d_BuildSinTable();
    tex_ResetLoaded();
    model_AllocTexturePools();
    model_TakeLists();
    model_SetDetail(2);
}

void model_StopLoading() {
    model_FreeLists();
    model_FreeTexturePools();
    tex_ResetLoaded();
}

// Needs the texture pools already taken and a current folder that holds objects. model_Load
// returns to the folder it started in, so the relative steps lead from skybox to arrow and back to
// the start.
int model_InitLists() {
    model_TakeLists();
    dad_ChangeDir("objects\\skybox");
    sSkyBox = LoadFixed("objects\\skybox");
    dad_ChangeDir("..\\..\\objects\\arrow");
    sArrow = LoadFixed("objects\\arrow");
    dad_ChangeDir("..\\..");
    sArrow->levels[0]->firstFace->bits[1] |= kFaceSmooth;
    PrepareSkyBox(sSkyBox);
    r3d_SetFixedModels(sSkyBox, sArrow);
    return 1;
}

int model_FreeLists() {
    instance_FreePool();
    // The animation pools go with the lists they serve.
    anim_FreePool();
    // The mapping and definition blocks are left out; model_FreeTexturePools returns them.
    for (Block* b : {&sModelBlock, &sObjectBlock, &sBoundsBlock, &sFaceBlock, &sVertexBlock, &sNormalBlock,
                     &sFaceNormalBlock})
        Give(b);
    delete[] sSides;
    sSides = nullptr;
    ModelLists& l = gModelLists;
    l.models = nullptr;
    l.objects = nullptr;
    l.bounds = nullptr;
    l.faces = nullptr;
    l.vertices = nullptr;
    l.vertexNormals = nullptr;
    l.faceNormals = nullptr;
    RewindCursors();
    sSkyBox = sArrow = nullptr;
    // Withdraws the pointers handed over in model_InitLists, whose blocks are now gone.
    r3d_SetFixedModels(nullptr, nullptr);
    return 1;
}

// Empties the lists but keeps their blocks for the next models. The sky box and arrow go with the
// rest and have to be loaded again.
int model_ResetAll() {
    tex_ResetLoaded();
    if (gGl.SurfaceOpen()) r3d_FreeTextures();
    RewindCursors();
    // The definitions name textures that are gone now: sharing one of them
    // would hand a later model a dead texture.
    gModelLists.definitionCount = 0;
    sSkyBox = sArrow = nullptr;
    r3d_SetFixedModels(nullptr, nullptr);
    return 1;
}

Model* model_SkyBox() { return sSkyBox; }
Model* model_Arrow() { return sArrow; }

// Values outside 0 to 2 are brought to the nearer end; model_Load turns the result into 4, 8 or
// 12.
void model_SetDetail(int detail) { sDetail = detail < 0 ? 0 : detail > 2 ? 2 : detail; }
int model_Detail() { return sDetail; }

Instance3D* model_TakeSceneryInstance() {
    if (sSceneryInUse >= kModelSceneryInstances) model_ListFull("scenery instances", kModelSceneryInstances);
    return sSceneryStack[sSceneryInUse++];
}

// Returns may come in any order: the pointer goes into the slot just below the free ones. Each
// taken instance must come back exactly once, as only the count is checked.
void model_ReturnSceneryInstance(Instance3D* instance) {
    if (sSceneryInUse == 0) err_FatalError("More scenery instances returned than taken");
    sSceneryStack[--sSceneryInUse] = instance;
}

CellObjectNode* model_TakeCellNode() {
    if (sCellsInUse >= kModelCellNodes) model_ListFull("cell object nodes", kModelCellNodes);
    return sCellStack[sCellsInUse++];
}

void model_ReturnCellNode(CellObjectNode* node) {
    if (sCellsInUse == 0) err_FatalError("More cell object nodes returned than taken");
    sCellStack[--sCellsInUse] = node;
}

// A full pool answers null here instead of ending the program, so the caller must test the result.
Instance3D* model_TryTakeSceneryInstance() {
    return sSceneryInUse < kModelSceneryInstances ? sSceneryStack[sSceneryInUse++] : nullptr;
}

CellObjectNode* model_TryTakeCellNode() {
    return sCellsInUse < kModelCellNodes ? sCellStack[sCellsInUse++] : nullptr;
}

uint32_t model_SceneryInstancesInUse() { return sSceneryInUse; }
bool model_IsSceneryInstance(const Instance3D* instance) {
    // Compared as integers, because C++ leaves the order of pointers into different arrays
    // unspecified. The end address is excluded.
    const auto p = reinterpret_cast<uintptr_t>(instance);
    const auto first = reinterpret_cast<uintptr_t>(&sSceneryInstances[0]);
    return p >= first && p < first + sizeof sSceneryInstances;
}
uint32_t model_CellNodesInUse() { return sCellsInUse; }
