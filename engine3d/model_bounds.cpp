// model_bounds.cpp -- part bounds with their ground rectangle, shared face
// normals and smooth vertex normals of a loaded level.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine3d/model_lists_internal.h"
#include "engine3d/model_mesh.h"
#include "kernel/numeric.h"

namespace {

// Measures loaded geometry: box, centre, radius and smallest ground rectangle, then the face and
// vertex normals worked out from corner positions. Face normals have to exist before
// model_VertexNormals runs, because flat faces hand their own normal to their corners. Bounds and
// face normals come out of the shared gModelLists blocks, so repeated calls use up room there. The
// last three functions only answer questions about part lists, vertex totals and planes.
Vector3 Position(const ModelVertex& v) { return {v.x, v.y, v.z}; }

// Bounds for each part of the run from run (and of their children, depth
// first), except the one that already has the object's.
void BoundRun(ModelPart* run, const ModelPart* skip) {
    // Parts of a run lie side by side and the last has negative flags, so the test comes after the
    // part and its children are done. The skipped part keeps its bounds, but its children are
    // still walked.
    for (ModelPart* q = run;; ++q) {
        if (q != skip) {
            q->bounds = model_NewBounds();
            model_PartBounds(q->vertices, q->vertexCount, q->bounds);
        }
        if (q->child) BoundRun(q->child, skip);
        if (q->flags < 0) break;
    }
}

// A float's place in a total order in which 0 and -0 are one.
int64_t OrderKey(float f) {
    if (f == 0.0f) return 0;
    int32_t bits;
    memcpy(&bits, &f, 4);
    // Bit patterns of negative floats grow as the value falls, so the magnitude is negated: 1.0
    // gives 1065353216, -1.0 gives -1065353216. A NaN gets a place beyond the infinities, which
    // keeps the sort's order consistent.
    return bits < 0 ? -int64_t(bits & 0x7FFFFFFF) : int64_t(bits);
}

}  // namespace

void model_PartBounds(const ModelVertex* vertices, uint32_t count, PartBounds* b) {
    b->radius = -1.0f;
    b->minX = b->minY = b->minZ = 1000000.0f;
    b->maxX = b->maxY = b->maxZ = -1000000.0f;
    float sx = 0, sy = 0, sz = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ModelVertex& v = vertices[i];
        if (v.x < b->minX) b->minX = v.x;
        if (v.x > b->maxX) b->maxX = v.x;
        if (v.y < b->minY) b->minY = v.y;
        if (v.y > b->maxY) b->maxY = v.y;
        if (v.z < b->minZ) b->minZ = v.z;
        if (v.z > b->maxZ) b->maxZ = v.z;
        sx += v.x;
        sy += v.y;
        sz += v.z;
    }
    // The centre is the mean of the vertices, not the middle of the box: x values 0, 0 and 3 give
    // 1, not 1.5. The radius is measured from it, hence the second pass.
    const float inverse = 1.0f / float(count);
    b->cx = sx * inverse;
    b->cy = sy * inverse;
    b->cz = sz * inverse;
    for (uint32_t i = 0; i < count; ++i) {
        const ModelVertex& v = vertices[i];
        const float dx = v.x - b->cx, dy = v.y - b->cy, dz = v.z - b->cz;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d > b->radius) b->radius = d;
    }
    model_BestRectangle(vertices, count, b);
}

void model_BestRectangle(const ModelVertex* vertices, uint32_t count, PartBounds* b) {
    b->rectMinY = b->minY;
    b->rectMaxY = b->maxY;
    float best = 1e20f;
    for (int degrees = 0; degrees < 360; degrees += 20) {
        // A full turn is 4096 units; 20 degrees become 227, the fraction dropped.
        const int32_t angle = degrees * 4096 / 360;
        const float c = math3d_Cos(angle), s = math3d_Sin(angle);
        float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
        for (uint32_t i = 0; i < count; ++i) {
            const ModelVertex& v = vertices[i];
            const float u = b->cx + s * (v.z - b->cz) + c * (v.x - b->cx);
            const float w = b->cz + c * (v.z - b->cz) - s * (v.x - b->cx);
            minU = std::min(minU, u);
            maxU = std::max(maxU, u);
            minV = std::min(minV, w);
            maxV = std::max(maxV, w);
        }
        const float area = (maxU - minU) * (maxV - minV);
        // Written so that a NaN area is passed over too. Equal areas keep the earlier angle, and
        // with no vertices the area overflows to infinity, so the U and V limits stay as they
        // were.
        if (!(area < best)) continue;
        best = area;
        // A cosine above 0.9 takes in 20 and 340 degrees (0.94) as well as 0, and the sine test
        // adds 180. These store the plain X and Z box without a turn.
        if ((-0.1f < s && s < 0.1f) || (0.9f < c && c < 1.1f)) {
            b->rectMinU = b->minX;
            b->rectMaxU = b->maxX;
            b->rectMinV = b->minZ;
            b->rectMaxV = b->maxZ;
            b->cosine = 1.0f;
            b->sine = 0.0f;
        } else {
            b->rectMinU = minU;
            b->rectMaxU = maxU;
            b->rectMinV = minV;
            b->rectMaxV = maxV;
            b->sine = s;
            b->cosine = c;
        }
    }
}

void model_ObjectBounds(ModelObject* object) {
    ModelPart* first = model_ObjectParts(object);
    // The loader already gave the part a record; this one replaces it, and the former stays
    // counted in the bounds list.
    first->bounds = model_NewBounds();
    if (!first->child) {
        model_PartBounds(first->vertices, first->vertexCount, first->bounds);
        return;
    }
    // A jointed object is culled as one: its first part stands for all of it.
    model_PartBounds(first->vertices, object->vertexCount, first->bounds);
    first->bounds->radius = 2.0f;
    BoundRun(first, first);
}

void model_FaceNormals(ModelObject* object) {
    ModelLists& l = gModelLists;
    for (ModelFace* face = object->firstFace;; ++face) {
        const Vector3 v0 = Position(*model_CornerVertex(object, face, 0));
        const Vector3 v1 = Position(*model_CornerVertex(object, face, 1));
        const Vector3 v2 = Position(*model_CornerVertex(object, face, 2));
        const Vector3 a = math3d_Sub(&v2, &v1), b = math3d_Sub(&v1, &v0);
        Vector3 n;
        math3d_Cross(&a, &b, &n);
        math3d_Normalise(&n);
        float best = -1.0f;
        Vector3* match = nullptr;
        // The search covers normals taken by earlier objects and models too, so a listed normal
        // must not be altered for the sake of one face.
        for (uint32_t i = l.faceNormalCount; i-- > 0;) {
            const float d = math3d_Dot(&l.faceNormals[i], &n);
            if (d > best) {
                best = d;
                match = &l.faceNormals[i];
            }
        }
        // 0.999 is the cosine of about 2.6 degrees: a face within that angle shares the existing
        // record instead of using another.
        if (match && best > 0.999f) {
            face->normal = match;
        } else {
            face->normal = model_NewFaceNormal();
            *face->normal = n;
        }
        if (face->bits[3] & kFaceLast) break;
    }
}

void model_VertexNormals(ModelObject* first, ModelVertex* vertices, Vector3* normals, uint32_t vertexCount) {
    for (uint32_t i = 0; i < vertexCount; ++i) normals[i] = {0, 0, 0};
    for (ModelObject* object = first;; object = model_NextObject(object)) {
        Vector3* base = model_ObjectParts(object)[0].normals;
        for (ModelFace* face = object->firstFace;; ++face) {
            const int corners = model_FaceIsTriangle(face) ? 3 : 4;
            for (int c = 0; c < corners; ++c) {
                Vector3 add = *face->normal;
                if (face->bits[1] & kFaceSmooth) {
                    const Vector3 vc = Position(*model_CornerVertex(object, face, c));
                    const Vector3 vp = Position(*model_CornerVertex(object, face, (c + corners - 1) % corners));
                    const Vector3 vn = Position(*model_CornerVertex(object, face, (c + 1) % corners));
                    const Vector3 a = math3d_Sub(&vc, &vp), b = math3d_Sub(&vc, &vn);
                    // A smooth face pushes the normal away from both neighbouring corners: a
                    // corner at the origin with neighbours at (1,0,0) and (0,0,1) adds (-1,0,-1),
                    // scaled to unit length.
                    add = math3d_Add(&a, &b);
                    math3d_Normalise(&add);
                }
                // Corners are byte offsets, 16 a vertex, from the object's first vertex, so 48
                // means normal 3 of base.
                Vector3& n = base[face->corners[c] / 16];
                n = math3d_Add(&n, &add);
            }
            if (face->bits[3] & kFaceLast) break;
        }
        if (model_IsLastObject(object)) break;
    }
    // Vertices at one place share one normal, so that seams between parts
    // and faces do not show.
    std::vector<uint32_t> order(vertexCount);
    std::iota(order.begin(), order.end(), 0u);
    auto key = [&](uint32_t i) {
        const ModelVertex& v = vertices[i];
        return std::array<int64_t, 3>{OrderKey(v.x), OrderKey(v.y), OrderKey(v.z)};
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    for (size_t start = 0; start < order.size();) {
        size_t end = start + 1;
        const ModelVertex& s = vertices[order[start]];
        // A NaN position equals nothing, itself included, so such a vertex stays a group of its
        // own.
        const bool comparable = !(std::isnan(s.x) || std::isnan(s.y) || std::isnan(s.z));
        while (comparable && end < order.size() && key(order[end]) == key(order[start])) ++end;
        if (end - start > 1) {
            Vector3 sum{0, 0, 0};
            // The sum must be complete before it is written back, or the earlier members would get
            // only a part of it.
            for (size_t k = start; k < end; ++k) sum = math3d_Add(&sum, &normals[order[k]]);
            for (size_t k = start; k < end; ++k) normals[order[k]] = sum;
        }
        start = end;
    }
    for (uint32_t i = 0; i < vertexCount; ++i) math3d_Normalise(&normals[i]);
}

// No count is stored, so the list's length is worked out: it ends at a run's last part once no
// child index points further. Flags -1, 0, -1 with children 1, 0, 0 give 3, because part 0 still
// names part 1. A list that does not end answers 0.
uint32_t model_CountParts(const int32_t* flags, const uint32_t* childIndexes, uint32_t available) {
    uint32_t furthest = 0;
    for (uint32_t k = 0; k < available; ++k) {
        furthest = std::max(furthest, childIndexes[k]);
        if (flags[k] < 0 && k >= furthest) return k + 1;
    }
    return 0;
}

int64_t model_CheckVertexTotals(const ModelObject* first) {
    int64_t parts = 0, objects = 0;
    for (const ModelObject* object = first;; object = model_NextObject(object)) {
        objects += object->vertexCount;
        for (uint32_t k = 0; k < object->partCount; ++k) parts += model_ObjectParts(object)[k].vertexCount;
        if (model_IsLastObject(object)) break;
    }
    return parts == objects ? parts : -1;
}

// Answers 1 when b's first corner lies behind a's plane, -1 when in front and 0 on it: with a
// normal of (0,1,0), a at y 5 and b at y 2 give 1.
int model_CompareFacePlane(ModelObject* objectA, const ModelFace* a, ModelObject* objectB, const ModelFace* b) {
    const Vector3 pa = Position(*model_CornerVertex(objectA, a, 0));
    const Vector3 pb = Position(*model_CornerVertex(objectB, b, 0));
    const Vector3 d = math3d_Sub(&pa, &pb);
    const float side = math3d_Dot(&d, a->normal);
    return side < 0 ? -1 : side > 0 ? 1 : 0;
}
