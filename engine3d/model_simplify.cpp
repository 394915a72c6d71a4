// model_simplify.cpp -- simplifying a loaded level: snapping objects onto
// the ones before them, welding close vertices, dropping degenerate faces,
// splitting bent quads, and gathering faces into runs of one texture and one
// state for the renderer.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine3d/model_files.h"
#include "engine3d/model_lists_internal.h"
#include "engine3d/model_mesh.h"

namespace {

// Selects bits 5 to 10 and bit 30 of the word FaceFlags builds. Two faces of one texture belong to
// the same state group in OrderFaces when these bits agree; the other bits may differ within a
// group.
constexpr uint32_t kStateMask = 0x400007E0;

Vector3 At(const MeshObject* object, uint32_t i) {
    const ModelVertex& v = object->vertices[i];
    return {v.x, v.y, v.z};
}

// Unit normal from the edges v2 - v1 and v1 - v0. model_QuadIsFlat builds both of its normals this
// way with the same winding, so which side they point to drops out of the comparison.
Vector3 TriangleNormal(const MeshObject* object, uint32_t i0, uint32_t i1, uint32_t i2) {
    const Vector3 v0 = At(object, i0), v1 = At(object, i1), v2 = At(object, i2);
    const Vector3 a = math3d_Sub(&v2, &v1), b = math3d_Sub(&v1, &v0);
    Vector3 n;
    math3d_Cross(&a, &b, &n);
    math3d_Normalise(&n);
    return n;
}

// The four bytes are joined with byte 0 lowest by shifting, so masks on the result mean the same
// whatever the byte order of the machine.
uint32_t FaceFlags(const MeshFace& f) {
    return uint32_t(f.bits[0]) | uint32_t(f.bits[1]) << 8 | uint32_t(f.bits[2]) << 16 | uint32_t(f.bits[3]) << 24;
}

// Four-corner faces first, then kinds 3, 2 and 1.
int KindRank(const MeshFace& f) {
    const int kind = f.bits[0] & kFaceKindMask;
    return kind == 0 ? 0 : 4 - kind;
}

// Makes a new mapping with one corner's texture coordinates left out and the first remaining pair
// repeated in the fourth place; dropping corner 1 gives the pairs 0, 2, 3, 0. The source must stay
// untouched, because after a split both halves still point to the same mapping and each drops a
// different corner from it.
TexMapping* DropFromMapping(const TexMapping* from, int corner) {
    TexMapping* m = model_NewMapping();
    m->definition = from->definition;
    m->texture = from->texture;
    float uv[8];
    int k = 0;
    for (int c = 0; c < 4; ++c) {
        if (c == corner) continue;
        uv[2 * k] = from->uv[2 * c];
        uv[2 * k + 1] = from->uv[2 * c + 1];
        ++k;
    }
    uv[6] = uv[0];
    uv[7] = uv[1];
    memcpy(m->uv, uv, sizeof uv);
    return m;
}

// Moves vertices of the object's first part onto vertices of the first parts of the objects before
// it, when they lie less than 0.01 apart. The whole vertex record is copied, the normal is not.
// Positions change but indexes do not, so faces need no update here. Objects before s have already
// been through the whole simplification.
void Snap(MeshLevel* level, size_t s) {
    MeshObject& object = level->objects[s];
    const MeshPart& part = object.parts[0];
    for (uint32_t i = part.first; i < part.first + part.count; ++i) {
        ModelVertex& v = object.vertices[i];
        float best = 0.01f;
        for (size_t t = 0; t < s; ++t) {
            const MeshObject& other = level->objects[t];
            const MeshPart& op = other.parts[0];
            for (uint32_t k = op.first; k < op.first + op.count; ++k) {
                const ModelVertex& o = other.vertices[k];
                const float dx = o.x - v.x, dy = o.y - v.y, dz = o.z - v.z;
                // The test per axis rejects most pairs before the square root is needed. Written
                // as a negated condition, it also turns away differences that are not numbers.
                if (!(dx > -0.01f && dx < 0.01f && dy > -0.01f && dy < 0.01f && dz > -0.01f && dz < 0.01f)) continue;
                const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (d < best) {
                    best = d;
                    // Candidates after this one are measured from the new position and must beat
                    // the distance just found.
                    v = o;
                }
            }
        }
    }
}

// Welding in one pass per part: each vertex looks for the nearest vertex
// before it that is still there (within u on each axis and nearer than u;
// the first on a tie) among the cells of a grid of side u around it, and
// the removals are applied together, as one model_RemoveVertex after the
// other would leave them.
void Weld(MeshObject* object) {
    for (uint32_t k = 0; k < object->parts.size(); ++k) {
        const PartBounds* b = object->parts[k].bounds;
        const float bx = b->maxX - b->minX, by = b->maxY - b->minY, bz = b->maxZ - b->minZ;
        // The welding distance grows with the diagonal of the part's bounds, with a floor of
        // 0.004: a diagonal of 100 gives 0.025, while diagonals up to about 16 stay at 0.004. The
        // negated comparison also picks the floor when the diagonal is not a number.
        float u = std::sqrt(bx * bx + by * by + bz * bz) * 0.00025f;
        if (!(u > 0.004f)) u = 0.004f;
        const uint32_t first = object->parts[k].first, count = object->parts[k].count;
        std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
        // For each vertex of the part, the part-relative index of the vertex it is welded onto, or
        // -1 when it stays.
        std::vector<int64_t> onto(count, -1);
        uint32_t removed = 0;
        const auto cellOf = [u](float value, int64_t* cell) {
            const double c = std::floor(double(value) / double(u));
            // Coordinates that are not numbers or are too large are refused before the conversion
            // to an integer, which would be undefined for them. Such a vertex is neither welded
            // nor offered as a target.
            if (!(c > -1e12 && c < 1e12)) return false;
            *cell = int64_t(c);
            return true;
        };
        // Different cells may share a key. That only adds candidates to the search, since the
        // distances are checked for each one anyway.
        const auto key = [](int64_t x, int64_t y, int64_t z) {
            return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(z) * 0x165667B19E3779F9ull;
        };
        for (uint32_t i = 0; i < count; ++i) {
            const ModelVertex& v = object->vertices[first + i];
            int64_t cx, cy, cz;
            if (!cellOf(v.x, &cx) || !cellOf(v.y, &cy) || !cellOf(v.z, &cz)) continue;  // near nothing
            float best = u;
            int64_t nearest = -1;
            // With cells of side u, anything nearer than u on every axis lies in the same cell or
            // a direct neighbour, so 27 cells are enough. With u = 0.004, x = 0.010 is in cell 2,
            // and its possible partners between 0.006 and 0.014 are in cells 1 to 3.
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dz = -1; dz <= 1; ++dz) {
                        const auto found = cells.find(key(cx + dx, cy + dy, cz + dz));
                        if (found == cells.end()) continue;
                        for (uint32_t j : found->second) {
                            const ModelVertex& o = object->vertices[first + j];
                            const float ex = v.x - o.x, ey = v.y - o.y, ez = v.z - o.z;
                            if (!(std::fabs(ex) < u && std::fabs(ey) < u && std::fabs(ez) < u)) continue;
                            const float d = std::sqrt(ex * ex + ey * ey + ez * ez);
                            // Cells are visited in grid order, not index order, so a tie has to be
                            // settled by the lower index explicitly. The check on nearest keeps a
                            // distance of exactly u from counting as a tie with the starting
                            // value.
                            if (d < best || (d == best && nearest >= 0 && j < nearest)) {
                                best = d;
                                nearest = j;
                            }
                        }
                    }
            if (nearest >= 0) {
                onto[i] = nearest;
                ++removed;
            } else {
                // Only vertices that stay are entered, so a target is never itself removed. For
                // points at 0, 0.003 and 0.006 on a line with u = 0.004, the second goes onto the
                // first, and the third stays because the first is too far away.
                cells[key(cx, cy, cz)].push_back(i);
            }
        }
        if (removed == 0) continue;
        // Old object index -> new one.
        const uint32_t total = uint32_t(object->vertices.size());
        std::vector<uint32_t> moved(total);
        std::vector<ModelVertex> vertices;
        std::vector<Vector3> normals;
        vertices.reserve(total - removed);
        normals.reserve(total - removed);
        for (uint32_t old = 0; old < total; ++old) {
            const bool gone = old >= first && old < first + count && onto[old - first] >= 0;
            if (gone) {
                // The target always has a lower index than the vertex welded onto it, so its new
                // index is already known. With five vertices and 3 welded onto 1, moved becomes 0,
                // 1, 2, 1, 3.
                moved[old] = moved[first + uint32_t(onto[old - first])];
                continue;
            }
            moved[old] = uint32_t(vertices.size());
            vertices.push_back(object->vertices[old]);
            normals.push_back(object->normals[old]);
        }
        for (MeshPart& p : object->parts) {
            uint32_t before = 0;
            // Counts the removed vertices that lay in front of this part. Parts ahead of part k
            // and part k itself keep their start; parts behind it move down by all the removals.
            for (uint32_t i = 0; i < count && first + i < p.first; ++i) before += onto[i] >= 0 ? 1u : 0u;
            p.first -= before;
        }
        object->parts[k].count -= removed;
        object->vertices = std::move(vertices);
        object->normals = std::move(normals);
        // Corners are renamed in all faces of the object, not just those of one part, because
        // corner indexes count from the object's first vertex.
        for (MeshFace& f : object->faces)
            for (uint16_t& c : f.corners) c = uint16_t(moved[c]);
    }
}

// Answers whether the object is gone.  Faces are examined in order and
// passed on to the object's new list: a split adds its second half behind
// the first (and is not examined again), a deletion hands the rest of the
// list to model_DeleteFace, which may rename corners everywhere.
bool SimplifyFaces(MeshLevel* level, size_t s) {
    std::vector<MeshFace> input = std::move(level->objects[s].faces);
    level->objects[s].faces.clear();
    size_t f = 0;
    while (f < input.size()) {
        MeshObject* object = &level->objects[s];
        std::vector<MeshFace>& out = object->faces;
        MeshFace face = input[f];
        const uint16_t* c = face.corners;
        const bool triangle = (face.bits[0] & kFaceKindMask) != 0;
        bool remove = false;
        // The face goes into the output list first, since model_SplitQuad works on a face in the
        // object's own list and inserts the other half directly behind it.
        const auto split = [&](int a) {
            out.push_back(face);
            model_SplitQuad(object, uint32_t(out.size() - 1), a);
            ++f;
        };
        // These faces are passed on without any degenerate test and so are never deleted here;
        // quads among them are always split along the diagonal from corner 0 to corner 2.
        if (face.bits[1] & kFaceNoPart) {
            if (triangle) {
                out.push_back(face);
                ++f;
            } else {
                split(0);
            }
            continue;
        }
        if (triangle) {
            remove = c[0] == c[1] || c[1] == c[2] || c[0] == c[2] || model_DegenerateCorner(object, c[0], c[1], c[2]);
        } else {
            // Counts neighbouring corners that name the same vertex, which welding can produce,
            // and remembers the first such pair. One pair leaves a triangle; two or more leave at
            // most two different vertices, so the face is removed.
            int e = 0, j = -1;
            for (int k = 0; k < 4; ++k)
                if (c[k] == c[(k + 1) & 3]) {
                    if (e++ == 0) j = k;
                }
            if (e == 0) {
                int g = 0, firstDegenerate = -1;
                // Tests each run of three consecutive corners for lying almost in a line. With a
                // single hit starting at k, the middle corner k + 1 adds no shape and is dropped;
                // for a hit at k = 3 that is corner 0. More than one hit removes the face.
                for (int k = 0; k < 4; ++k)
                    if (model_DegenerateCorner(object, c[k], c[(k + 1) & 3], c[(k + 2) & 3])) {
                        if (g++ == 0) firstDegenerate = k;
                    }
                if (g == 0) {
                    // The split follows the diagonal that was found bent: test 0 compares the
                    // triangles on either side of diagonal 1-3, and split(1) cuts along 1-3; test
                    // 1 and split(0) do the same for 0-2.
                    if (!model_QuadIsFlat(object, &face, 0)) {
                        split(1);
                    } else if (!model_QuadIsFlat(object, &face, 1)) {
                        split(0);
                    } else {
                        out.push_back(face);
                        ++f;
                    }
                    continue;
                }
                if (g == 1) {
                    model_DropCorner(&face, (firstDegenerate + 1) & 3);
                    out.push_back(face);
                    ++f;
                    continue;
                }
                remove = true;
            } else if (e == 1) {
                model_DropCorner(&face, j);
                // c points into the local face, so these are the corners left after the drop.
                // Corners 5, 5, 7, 9 have become 5, 7, 9, 5.
                remove = model_DegenerateCorner(object, c[0], c[1], c[2]);
            } else {
                remove = true;
            }
        }
        if (!remove) {
            out.push_back(face);
            ++f;
            continue;
        }
        const size_t at = out.size();
        out.push_back(face);
        // model_DeleteFace must see the object's complete face list: it looks through the faces
        // for other users of a vertex, and renames corners in all of them when a vertex goes.
        out.insert(out.end(), input.begin() + ptrdiff_t(f) + 1, input.end());
        const FaceDeleted result = model_DeleteFace(level, uint32_t(s), uint32_t(at));
        if (result == FaceDeleted::object) return true;
        std::vector<MeshFace>& now = level->objects[s].faces;
        // The unexamined faces are taken back from the object with their renamed corners,
        // replacing the old input. A face that was kept as the last one of the level stays in the
        // output, although it is degenerate, and is not examined again.
        const size_t keep = at + (result == FaceDeleted::kept ? 1 : 0);
        input.assign(now.begin() + ptrdiff_t(keep), now.end());
        now.resize(keep);
        f = 0;
    }
    return false;
}

// Gathers faces by texture in order of first appearance, so textures A B A C B become A A B B C,
// then groups each texture's run by state and sorts each state group by kind. All steps are
// stable, so equal faces keep their order. The object must have at least one face, which
// model_DeleteFace ensures by never emptying a list.
void OrderFaces(MeshObject* object) {
    std::vector<MeshFace>& faces = object->faces;
    for (MeshFace& f : faces) f.bits[3] &= uint8_t(~kFaceLast);
    std::vector<MeshFace> gathered;
    gathered.reserve(faces.size());
    std::vector<bool> taken(faces.size(), false);
    for (size_t i = 0; i < faces.size(); ++i) {
        if (taken[i]) continue;
        const TexHandle texture = faces[i].mapping->texture;
        for (size_t k = i; k < faces.size(); ++k) {
            if (taken[k] || faces[k].mapping->texture != texture) continue;
            taken[k] = true;
            gathered.push_back(faces[k]);
        }
    }
    for (size_t start = 0; start < gathered.size();) {
        size_t end = start;
        while (end < gathered.size() && gathered[end].mapping->texture == gathered[start].mapping->texture) ++end;
        for (size_t p = start; p < end;) {
            const uint32_t state = FaceFlags(gathered[p]) & kStateMask;
            // The state of the face at p picks the group, so that face is always in it and every
            // round moves forward by at least one.
            auto middle = std::stable_partition(gathered.begin() + ptrdiff_t(p), gathered.begin() + ptrdiff_t(end),
                                                [&](const MeshFace& f) { return (FaceFlags(f) & kStateMask) == state; });
            std::stable_sort(gathered.begin() + ptrdiff_t(p), middle,
                             [](const MeshFace& a, const MeshFace& b) { return KindRank(a) < KindRank(b); });
            p = size_t(middle - gathered.begin());
        }
        start = end;
    }
    gathered.back().bits[3] |= kFaceLast;
    faces = std::move(gathered);
}

}  // namespace

// Removes vertex a, which must belong to the given part, and makes corners that named it name b
// instead. Corners above a move down by one, and so do the starts of later parts. With a = 5 and b
// = 9, corners 5 and 9 both end up as 8. Vertices and normals are erased together because they
// share indexes.
void model_RemoveVertex(MeshObject* object, uint32_t part, uint32_t a, uint32_t b) {
    object->vertices.erase(object->vertices.begin() + ptrdiff_t(a));
    object->normals.erase(object->normals.begin() + ptrdiff_t(a));
    for (MeshPart& p : object->parts)
        if (p.first > a) --p.first;
    --object->parts[part].count;
    // A corner moved down with its vertex names the same vertex.
    const uint32_t target = b > a ? b - 1 : b;
    for (MeshFace& f : object->faces)
        for (uint16_t& c : f.corners) {
            if (c == a)
                c = uint16_t(target);
            else if (c > a)
                --c;
        }
}

// Answers 1 when the directions from i to j and from i to k are within about 0.8 degrees of the
// same or the opposite direction. When two points coincide the cosine is 0 / 0 and fails both
// comparisons, so that counts as degenerate too.
int model_DegenerateCorner(const MeshObject* object, uint32_t i, uint32_t j, uint32_t k) {
    const Vector3 vi = At(object, i), vj = At(object, j), vk = At(object, k);
    const Vector3 a = math3d_Sub(&vj, &vi), b = math3d_Sub(&vk, &vi);
    const float cosine = math3d_Dot(&a, &b) / (std::sqrt(math3d_Dot(&a, &a)) * std::sqrt(math3d_Dot(&b, &b)));
    return cosine >= -0.9999f && cosine <= 0.9999f ? 0 : 1;
}

FaceDeleted model_DeleteFace(MeshLevel* level, uint32_t objectIndex, uint32_t faceIndex) {
    MeshObject& object = level->objects[objectIndex];
    if (object.faces.size() == 1) {
        if (level->objects.size() == 1) return FaceDeleted::kept;
        level->objects.erase(level->objects.begin() + ptrdiff_t(objectIndex));
        return FaceDeleted::object;
    }
    // Highest first, so that the lower indexes stay put.
    std::vector<uint16_t> corners(object.faces[faceIndex].corners, object.faces[faceIndex].corners + 4);
    std::sort(corners.rbegin(), corners.rend());
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    for (uint16_t v : corners) {
        bool shared = false;
        for (uint32_t f = 0; f < object.faces.size() && !shared; ++f)
            if (f != faceIndex)
                for (uint16_t c : object.faces[f].corners) shared = shared || c == v;
        if (shared) continue;
        for (uint32_t k = 0; k < object.parts.size(); ++k) {
            const MeshPart& p = object.parts[k];
            if (v >= p.first && v < p.first + p.count) {
                // No other face uses v, so the replacement index 0 only reaches the corners of the
                // face that is about to be erased.
                model_RemoveVertex(&object, k, v, 0);
                break;
            }
        }
    }
    if ((object.faces[faceIndex].bits[3] & kFaceLast) && faceIndex > 0)
        object.faces[faceIndex - 1].bits[3] |= kFaceLast;
    object.faces.erase(object.faces.begin() + ptrdiff_t(faceIndex));
    return FaceDeleted::face;
}

// Turns a quad into a triangle of kind 3 by closing the gap and repeating the first corner in the
// fourth place: dropping corner 1 from 4, 7, 8, 9 leaves 4, 8, 9, 4. Each mapping in use loses the
// same corner, so texture coordinates stay matched to vertices. The second and third mappings may
// be null, the first may not.
void model_DropCorner(MeshFace* face, int corner) {
    face->bits[0] = uint8_t((face->bits[0] & ~kFaceKindMask) | 3);
    for (int k = corner; k < 3; ++k) face->corners[k] = face->corners[k + 1];
    face->corners[3] = face->corners[0];
    face->mapping = DropFromMapping(face->mapping, corner);
    if (face->mapping2) face->mapping2 = DropFromMapping(face->mapping2, corner);
    if (face->mapping3) face->mapping3 = DropFromMapping(face->mapping3, corner);
}

// Compares the normals of the two triangles that share the diagonal from corner d + 1 to corner d
// + 3. The quad counts as flat when they are within about 0.8 degrees of each other.
int model_QuadIsFlat(const MeshObject* object, const MeshFace* face, int d) {
    const uint16_t* c = face->corners;
    const Vector3 a = TriangleNormal(object, c[(d + 3) & 3], c[d & 3], c[(d + 1) & 3]);
    const Vector3 b = TriangleNormal(object, c[(d + 1) & 3], c[(d + 2) & 3], c[(d + 3) & 3]);
    return math3d_Dot(&a, &b) > 0.9999f ? 1 : 0;
}

// Cuts a quad along the diagonal from corner a to corner a + 2 and puts the second half right
// behind the first. For a = 0 the halves are corners 0, 1, 2 and 0, 2, 3. Both keep the quad's
// normal and part.
void model_SplitQuad(MeshObject* object, uint32_t faceIndex, int a) {
    object->faces.insert(object->faces.begin() + ptrdiff_t(faceIndex) + 1, object->faces[faceIndex]);
    // These references are taken after the insertion, which may move the list in memory.
    MeshFace& first = object->faces[faceIndex];
    MeshFace& copy = object->faces[faceIndex + 1];
    model_DropCorner(&first, (a - 1) & 3);
    model_DropCorner(&copy, (a + 1) & 3);
    // The second half now follows, so only that one may carry an end mark the quad had.
    first.bits[3] &= uint8_t(~kFaceLast);
}

void model_Simplify(Model* model, int level) {
    // Models with the 8 bit set in their type are left as loaded.
    if (model_Detail() == 0 || (model->type & 0xCu) >= 8) return;
    MeshLevel mesh;
    model_TakeLevel(model->levels[level], &mesh);
    // The order matters: snapping and welding turn close vertices into shared indexes, which the
    // face pass then recognises as repeated corners, and ordering comes last because splits and
    // drops change the kinds of faces. When the face pass deletes the object, the next one has
    // moved into slot s, so s is not advanced.
    for (size_t s = 0; s < mesh.objects.size();) {
        if (s > 0) Snap(&mesh, s);
        Weld(&mesh.objects[s]);
        if (SimplifyFaces(&mesh, s)) continue;
        OrderFaces(&mesh.objects[s]);
        ++s;
    }
    model_PutLevel(model, level, mesh);
}

// ---- Between the lists and the mesh -------------------------------------------

void model_TakeLevel(ModelObject* first, MeshLevel* mesh) {
    mesh->objects.clear();
    for (ModelObject* object = first;; object = model_NextObject(object)) {
        MeshObject m;
        m.flags = object->flags;
        m.reserved = object->reserved;
        ModelPart* parts = model_ObjectParts(object);
        const ModelVertex* base = parts[0].vertices;
        m.vertices.assign(base, base + object->vertexCount);
        m.normals.assign(parts[0].normals, parts[0].normals + object->vertexCount);
        for (uint32_t k = 0; k < object->partCount; ++k) {
            const ModelPart& p = parts[k];
            // Index 0 can stand for no child only because the first part is not expected to be
            // anyone's child.
            m.parts.push_back({p.flags, uint32_t(p.vertices - base), p.vertexCount,
                               p.child ? uint32_t(p.child - parts) : 0u, p.bounds, p.reserved});
        }
        for (ModelFace* face = object->firstFace;; ++face) {
            MeshFace f;
            memcpy(f.bits, face->bits, 4);
            f.mapping = face->mapping;
            f.mapping2 = face->mapping2;
            f.mapping3 = face->mapping3;
            // The lists store a corner as its vertex index times 16, so 48 means vertex 3. In 16
            // bits this leaves room for indexes up to 4095.
            for (int c = 0; c < 4; ++c) f.corners[c] = uint16_t(face->corners[c] / 16);
            f.normal = face->normal;
            f.part = face->part ? int32_t(face->part - parts) : -1;
            m.faces.push_back(f);
            if (face->bits[3] & kFaceLast) break;
        }
        mesh->objects.push_back(std::move(m));
        if (model_IsLastObject(object)) break;
    }
}

void model_PutLevel(Model* model, int level, const MeshLevel& mesh) {
    ModelLists& l = gModelLists;
    const ModelLevelSpan& span = model_Side(model)->spans[level];
    // Only the level loaded last may change its size: nothing lies behind it.
    if (l.faceCount != uint32_t(span.faces - l.faces) + span.faceCount ||
        l.vertexCount != uint32_t(span.vertices - l.vertices) + span.vertexCount)
        model_Fail("", "level %d is not the last one loaded and cannot be rewritten", level);
    // Winds the object, face and vertex lists back to where the level began, so that appending
    // overwrites it. Mappings are not wound back, as the mesh's faces still point to them.
    l.objectNative = span.objectNativeStart;
    l.objectFileBytes = span.objectFileStart;
    l.faceCount = uint32_t(span.faces - l.faces);
    l.vertexCount = uint32_t(span.vertices - l.vertices);
    model_AppendLevel(model, level, mesh);
}

void model_AppendLevel(Model* model, int level, const MeshLevel& mesh) {
    ModelLists& l = gModelLists;
    ModelSide* side = model_Side(model);
    ModelLevelSpan& span = side->spans[level];
    span.objectNativeStart = l.objectNative;
    span.objectFileStart = l.objectFileBytes;
    span.faces = l.faces + l.faceCount;
    span.vertices = l.vertices + l.vertexCount;
    span.normals = l.vertexNormals + l.vertexCount;
    ModelObject* first = reinterpret_cast<ModelObject*>(l.objects + l.objectNative);
    uint32_t faces = 0, vertices = 0;
    for (size_t n = 0; n < mesh.objects.size(); ++n) {
        const MeshObject& m = mesh.objects[n];
        const uint32_t native = uint32_t(sizeof(ModelObject) + sizeof(ModelPart) * m.parts.size());
        const uint32_t file = kObjectHeaderFile + kObjectPartFile * uint32_t(m.parts.size());
        // Space is checked against both sizes, the one in memory and the one in the file layout.
        // Comparing with the room left, instead of adding to the amount used, avoids an overflow.
        if (native > kModelObjectNativeBytes - l.objectNative || file > kModelObjectListBytes - l.objectFileBytes)
            model_ListFull("mObject_list", kModelObjectListBytes);
        if (m.faces.size() > kModelFaceRecords - l.faceCount) model_ListFull("mFace_list", kModelFaceRecords);
        if (m.vertices.size() > kModelVertexRecords - l.vertexCount)
            model_ListFull("mVertex_list", kModelVertexRecords);
        ModelObject* object = reinterpret_cast<ModelObject*>(l.objects + l.objectNative);
        l.objectNative += native;
        l.objectFileBytes += file;
        ModelVertex* base = l.vertices + l.vertexCount;
        Vector3* normals = l.vertexNormals + l.vertexCount;
        std::copy(m.vertices.begin(), m.vertices.end(), base);
        std::copy(m.normals.begin(), m.normals.end(), normals);
        l.vertexCount += uint32_t(m.vertices.size());
        vertices += uint32_t(m.vertices.size());
        // The sign bit marks the last object of the level. It is set afresh for each object, since
        // deletions may have changed which one is last.
        object->flags = n + 1 == mesh.objects.size() ? int32_t(uint32_t(m.flags) | 0x80000000u)
                                                     : int32_t(uint32_t(m.flags) & 0x7FFFFFFFu);
        object->firstFace = l.faces + l.faceCount;
        object->vertexCount = uint32_t(m.vertices.size());
        object->reserved = m.reserved;
        object->partCount = uint32_t(m.parts.size());
        object->pad = 0;
        ModelPart* parts = model_ObjectParts(object);
        for (size_t k = 0; k < m.parts.size(); ++k) {
            const MeshPart& p = m.parts[k];
            // A child may lie further on in the array than the part being written; only its
            // address is needed here, so the order of writing does not matter.
            parts[k] = {p.flags, p.count, base + p.first, normals + p.first, p.child ? &parts[p.child] : nullptr,
                        p.bounds, 0, p.reserved};
        }
        for (size_t i = 0; i < m.faces.size(); ++i) {
            const MeshFace& f = m.faces[i];
            ModelFace& face = l.faces[l.faceCount++];
            memcpy(face.bits, f.bits, 4);
            // The end mark is decided by position alone, whatever marks the mesh's faces carry.
            face.bits[3] = uint8_t(i + 1 == m.faces.size() ? face.bits[3] | kFaceLast : face.bits[3] & ~kFaceLast);
            face.mapping = f.mapping;
            face.mapping2 = f.mapping2;
            face.mapping3 = f.mapping3;
            for (int c = 0; c < 4; ++c) face.corners[c] = uint16_t(f.corners[c] * 16);
            face.normal = f.normal;
            face.part = f.part >= 0 ? &parts[f.part] : nullptr;
        }
        faces += uint32_t(m.faces.size());
    }
    model->levels[level] = first;
    span.faceCount = faces;
    span.vertexCount = vertices;
}
