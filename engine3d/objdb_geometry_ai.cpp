// objdb_geometry_ai.cpp -- what the AI asks of an object's geometry, in AI
// units relative to the object's origin: AI x is world z, AI y is minus
// world x, the height is world y, each times 0.32.
#include <cstdio>

#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/objdb.h"
#include "kernel/trace.h"

namespace {

constexpr float kToAI = 0.32f;          // world length x 10 x 0.032
constexpr float kToWorld = 3.125f;      // AI length to world
constexpr int kMaxInsidePoints = 2048;

// The default model's finest mesh; fatal without a default model.
ModelObject* FinestMesh(int object, const char* query) {
    const ObjectRecord* r = objDb_GetRecord(object);
    Model* model = r->defaultId == -1 ? nullptr : objDb_GetModel(r->defaultId);
    if (!model || !model->levels[0]) trace_Error("No object on %s(%d)", query, object);
    return model->levels[0];
}

}  // namespace

int ai3D_GetObjectExternalNodes(int object, float* buffer, int capacity) {
    if (ai3DFake_AnswersObjects()) return ai3DFake_GetObjectExternalNodes(object, buffer, capacity);
    ModelObject* shell = FinestMesh(object, "ai3D_GetObjectExternalNodes");
    const ModelPart& block = model_ObjectParts(shell)[0];
    const int count = int(block.vertexCount);
    for (int i = 0; i < count && i < capacity; ++i) {
        const ModelVertex& v = block.vertices[i];
        buffer[2 * i] = v.z * kToAI;
        buffer[2 * i + 1] = -v.x * kToAI;
    }
    return count;
}

int ai3D_GetObjectInternalNodes(int object, float* buffer, int capacity) {
    if (ai3DFake_AnswersObjects()) return ai3DFake_GetObjectInternalNodes(object, buffer, capacity);
    ModelObject* shell = FinestMesh(object, "ai3D_GetObjectInternalNodes");
    if (model_IsLastObject(shell)) {
        trace_Print("\tNo internal structure");
        return 0;
    }
    ModelObject* inside = model_NextObject(shell);
    const ModelPart& block = model_ObjectParts(inside)[0];
    if (block.vertexCount > uint32_t(kMaxInsidePoints)) trace_Error("Too many points in ai3D_GetObjectInternalNodes");
    int written = 0;
    bool triangle = false;
    for (const ModelFace* face = inside->firstFace; face; ++face) {
        if (model_FaceIsTriangle(face)) {
            triangle = true;
        } else {
            for (int c = 0; c < 4; ++c) {
                const uint32_t index = face->corners[c] / 16u;
                if (index >= block.vertexCount)
                    trace_Error("Floor tile corner %u past the %u points of model %s", index, block.vertexCount,
                                objDb_GetRecord(object)->name);
                const ModelVertex& v = block.vertices[index];
                const float point[3] = {v.z * kToAI, v.y * kToAI, -v.x * kToAI};
                for (float p : point) {
                    if (written < capacity) buffer[written] = p;
                    ++written;
                }
            }
        }
        if (face->bits[3] & kFaceLast) break;
    }
    if (triangle) trace_Warning("Floor tiles contain triangle in model %s", objDb_GetRecord(object)->name);
    return written;
}

void ai3D_GetObjectBounds(int object, float heightCut, float* minX, float* maxX, float* minY, float* maxY,
                          float* minHeight, float* maxHeight) {
    if (ai3DFake_AnswersObjects()) {
        ai3DFake_GetObjectBounds(object, heightCut, minX, maxX, minY, maxY, minHeight, maxHeight);
        return;
    }
    float wMinX, wMinY, wMinZ, wMaxX, wMaxY, wMaxZ;
    objDb_GetBounds(object, heightCut * kToWorld, &wMinX, &wMinY, &wMinZ, &wMaxX, &wMaxY, &wMaxZ);
    // Turned as the footprint points are, so that the AI's ground rectangle
    // lies along its outline.
    *minX = wMinZ * kToAI;
    *maxX = wMaxZ * kToAI;
    *minY = -wMaxX * kToAI;
    *maxY = -wMinX * kToAI;
    *minHeight = wMinY * kToAI;
    *maxHeight = wMaxY * kToAI;
}

void ai3D_ScaleObject(int object, float width, float depth) {
    if (ai3DFake_AnswersObjects()) {
        ai3DFake_ScaleObject(object, width, depth);
        return;
    }
    // Width lies along AI x, which is world z; the height follows the footprint.
    ai3D_ScaleObject(object, kObjDbBaseCut, depth, 0.0f, width);
}

void ai3D_AlignObject(int object, int alignX, int alignY, int alignZ) {
    if (ai3DFake_AnswersObjects()) {
        ai3DFake_AlignObject(object, alignX, alignY, alignZ);
        return;
    }
    ai3D_AlignObject(object, kObjDbBaseCut, alignX, alignY, alignZ);
}
