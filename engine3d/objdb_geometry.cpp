// objdb_geometry.cpp -- walking an object's models vertex block by vertex
// block: bounds, alignment and scaling in world units.
#include <cfloat>
#include <cmath>

#include "engine3d/objdb.h"

static ObjDbAccumulators sAcc;

ObjDbAccumulators& objDb_Accumulators() { return sAcc; }

// ---- Visitors ----------------------------------------------------------------------

void objDb_HeightRangeVisitor(ModelPart* block) {
    for (uint32_t i = 0; i < block->vertexCount; ++i) {
        const float y = block->vertices[i].y;
        if (y < sAcc.minY) sAcc.minY = y;
        if (y > sAcc.maxY) sAcc.maxY = y;
    }
}

void objDb_FootprintVisitor(ModelPart* block) {
    const float top = sAcc.minY + sAcc.cut;
    for (uint32_t i = 0; i < block->vertexCount; ++i) {
        const ModelVertex& v = block->vertices[i];
        if (v.y > top) continue;
        if (v.x < sAcc.minX) sAcc.minX = v.x;
        if (v.x > sAcc.maxX) sAcc.maxX = v.x;
        if (v.z < sAcc.minZ) sAcc.minZ = v.z;
        if (v.z > sAcc.maxZ) sAcc.maxZ = v.z;
    }
}

void objDb_TranslateVisitor(ModelPart* block) {
    for (uint32_t i = 0; i < block->vertexCount; ++i) {
        ModelVertex& v = block->vertices[i];
        v.x += sAcc.offset[0];
        v.y += sAcc.offset[1];
        v.z += sAcc.offset[2];
    }
}

void objDb_ScaleVisitor(ModelPart* block) {
    for (uint32_t i = 0; i < block->vertexCount; ++i) {
        ModelVertex& v = block->vertices[i];
        v.x *= sAcc.factor[0];
        v.y *= sAcc.factor[1];
        v.z *= sAcc.factor[2];
    }
}

// ---- Walkers -------------------------------------------------------------------------

// Every part of the record: a part's sign bit ends only its run of siblings,
// and a part tree's children follow its root's run, so stopping at the first
// sign bit would leave the children where they were.
void objDb_WalkParts(ObjDbVisitor visitor, ModelObject* record) {
    ModelPart* parts = model_ObjectParts(record);
    for (uint32_t i = 0; i < record->partCount; ++i) {
        visitor(&parts[i]);
        if (sAcc.firstBlockOnly) return;
    }
}

void objDb_WalkMesh(ObjDbVisitor visitor, ModelObject* mesh) {
    for (ModelObject* record = mesh; record; record = model_NextObject(record)) {
        objDb_WalkParts(visitor, record);
        if (sAcc.firstRecordOnly || model_IsLastObject(record)) return;
    }
}

void objDb_WalkModel(ObjDbVisitor visitor, int modelId) {
    Model* model = objDb_GetModel(modelId);
    if (!model) return;
    const ModelObject* previous = nullptr;
    const uint32_t levels = model->levelCount < uint32_t(kModelLevels) ? model->levelCount : uint32_t(kModelLevels);
    for (uint32_t k = 0; k < levels; ++k) {
        ModelObject* mesh = model->levels[k];
        if (mesh && mesh != previous) objDb_WalkMesh(visitor, mesh);
        previous = mesh;
    }
}

void objDb_WalkObject(ObjDbVisitor visitor, int record) {
    const ObjectRecord* r = objDb_GetRecord(record);
    for (int k = 0; k < kObjDbStateSlots && r->constructIds[k] != -1; ++k) objDb_WalkModel(visitor, r->constructIds[k]);
    if (r->defaultId != -1) objDb_WalkModel(visitor, r->defaultId);
    for (int k = 0; k < kObjDbStateSlots && r->destructIds[k] != -1; ++k) objDb_WalkModel(visitor, r->destructIds[k]);
}

// ---- Operations ------------------------------------------------------------------------

namespace {

// One scope: a whole object, or a single mesh.
struct Scope {
    int record;
    ModelObject* mesh;
};

void Walk(ObjDbVisitor visitor, const Scope& scope) {
    if (scope.mesh)
        objDb_WalkMesh(visitor, scope.mesh);
    else
        objDb_WalkObject(visitor, scope.record);
}

// The y range over every first block; x and z over those of its vertices
// that lie at most cut above the lowest.
void Bounds(const Scope& scope, float cut) {
    sAcc.minX = sAcc.minY = sAcc.minZ = FLT_MAX;
    sAcc.maxX = sAcc.maxY = sAcc.maxZ = -FLT_MAX;
    sAcc.firstBlockOnly = sAcc.firstRecordOnly = 1;
    Walk(objDb_HeightRangeVisitor, scope);
    sAcc.cut = cut == -1.0f ? sAcc.maxY + 1.0f : cut;
    Walk(objDb_FootprintVisitor, scope);
}

float Offset(int mode, float minimum, float maximum) {
    switch (mode) {
        case 0: return -minimum;
        case 1: return (minimum + maximum) * -0.5f;
        case 2: return -maximum;
        default: return 0.0f;
    }
}

void Align(const Scope& scope, float cut, int modeX, int modeY, int modeZ) {
    Bounds(scope, cut);
    // Nothing counted on an axis (an empty object, or a cut below every
    // vertex): leave that axis where it is rather than move it by infinity.
    sAcc.offset[0] = sAcc.minX <= sAcc.maxX ? Offset(modeX, sAcc.minX, sAcc.maxX) : 0.0f;
    sAcc.offset[1] = sAcc.minY <= sAcc.maxY ? Offset(modeY, sAcc.minY, sAcc.maxY) : 0.0f;
    sAcc.offset[2] = sAcc.minZ <= sAcc.maxZ ? Offset(modeZ, sAcc.minZ, sAcc.maxZ) : 0.0f;
    sAcc.firstBlockOnly = sAcc.firstRecordOnly = 0;
    Walk(objDb_TranslateVisitor, scope);
}

// The size on an axis, 0 when nothing counted.
float Size(float minimum, float maximum) { return minimum <= maximum ? maximum - minimum : 0.0f; }

}  // namespace

void objDb_GetBounds(int record, float cut, float* minX, float* minY, float* minZ, float* maxX,
                     float* maxY, float* maxZ) {
    Bounds(Scope{record, nullptr}, cut);
    *minX = sAcc.minX, *minY = sAcc.minY, *minZ = sAcc.minZ;
    *maxX = sAcc.maxX, *maxY = sAcc.maxY, *maxZ = sAcc.maxZ;
}

void ai3D_AlignObject(int record, float cut, int modeX, int modeY, int modeZ) {
    objDb_GetRecord(record);
    Align(Scope{record, nullptr}, cut, modeX, modeY, modeZ);
}

void ai3D_AlignMesh(ModelObject* mesh, float cut, int modeX, int modeY, int modeZ) {
    if (mesh) Align(Scope{-1, mesh}, cut, modeX, modeY, modeZ);
}

void objDb_ScaleModels(int record, float factorX, float factorY, float factorZ) {
    sAcc.factor[0] = factorX, sAcc.factor[1] = factorY, sAcc.factor[2] = factorZ;
    sAcc.firstBlockOnly = sAcc.firstRecordOnly = 0;
    objDb_WalkObject(objDb_ScaleVisitor, record);
}

void ai3D_ScaleObject(int record, float cut, float wantedX, float wantedY, float wantedZ) {
    Bounds(Scope{record, nullptr}, cut);
    const float sx = Size(sAcc.minX, sAcc.maxX);
    const float sy = Size(sAcc.minY, sAcc.maxY);
    const float sz = Size(sAcc.minZ, sAcc.maxZ);
    const float fx = sx != 0.0f ? wantedX / sx : 1.0f;
    const float fz = sz != 0.0f ? wantedZ / sz : 1.0f;
    float fy;
    if (wantedY != 0.0f)
        fy = sy != 0.0f ? wantedY / sy : 1.0f;
    else if (sx != 0.0f && sz != 0.0f)
        fy = std::sqrt(fx * fx + fz * fz);
    else if (sx != 0.0f)
        fy = fx;
    else
        fy = sz != 0.0f ? fz : 1.0f;
    objDb_ScaleModels(record, fx, fy, fz);
}
