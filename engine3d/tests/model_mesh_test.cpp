// Preparing a loaded level: shared face normals, part bounds, and the
// simplification's welds, drops, splits and face order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine3d/model.h"
#include "engine3d/model_mesh.h"
#include "engine3d/tests/model_fixture.h"

namespace {

// One object of one part over the given vertices and faces, one mapping
// per texture definition.
ModelSource OneObject(uint32_t type, const std::vector<ModelVertex>& vertices,
                      const std::vector<ModelSourceFace>& faces, int textures = 1) {
    ModelSource source{type, 0, "", {}};
    ModelSourceLevel level;
    ModelSourceObject object{};
    object.parts.push_back({int32_t(0x80000000u), 0, uint32_t(vertices.size()), 0});
    object.faces = faces;
    level.objects.push_back(object);
    level.vertices = vertices;
    level.normals.assign(vertices.size(), Vector3{0, 0, 1});
    for (int t = 0; t < textures; ++t) {
        level.mappings.push_back(SourceMapping(uint32_t(t)));
        level.definitions.push_back(SourceDefinition(("tex" + std::to_string(t)).c_str()));
    }
    source.levels.push_back(level);
    return source;
}

// The faces of a loaded model's first object.
std::vector<const ModelFace*> Faces(const Model* model) {
    std::vector<const ModelFace*> out;
    for (const ModelFace* f = model->levels[0]->firstFace;; ++f) {
        out.push_back(f);
        if (f->bits[3] & kFaceLast) break;
    }
    return out;
}

std::vector<int> Corners(const ModelFace* f) {
    return {f->corners[0] / 16, f->corners[1] / 16, f->corners[2] / 16, f->corners[3] / 16};
}

const std::vector<ModelVertex> kSquare = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {2, 0, 0, 1}};

}  // namespace

TEST_F(ModelTest, FaceNormalsAreSharedWhenCloserThanThreshold) {
    const float close = std::acos(0.9995f), apart = std::acos(0.998f);
    const auto tilted = [](float a) {
        return std::vector<ModelVertex>{{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0.6f, 0.8f, 1},
                                        {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0.6f * std::cos(a) - 0.8f * std::sin(a),
                                                                     0.8f * std::cos(a) + 0.6f * std::sin(a), 1}};
    };
    const std::vector<ModelSourceFace> faces = {SourceFace(0, 1, 2), SourceFace(3, 4, 5)};
    AddModel("m\\close", model_WriteSource(OneObject(12, tilted(close), faces)));
    AddModel("m\\apart", model_WriteSource(OneObject(12, tilted(apart), faces)));
    Open();
    const uint32_t before = model_ListUse().faceNormals;
    const std::vector<const ModelFace*> a = Faces(Load("m\\close"));
    EXPECT_EQ(a[0]->normal, a[1]->normal);
    EXPECT_EQ(model_ListUse().faceNormals, before + 1);
    const std::vector<const ModelFace*> b = Faces(Load("m\\apart"));
    EXPECT_NE(b[0]->normal, b[1]->normal);
    EXPECT_EQ(b[0]->normal, a[0]->normal);  // shared with the earlier model
    EXPECT_EQ(model_ListUse().faceNormals, before + 2);
}

TEST_F(ModelTest, ObjectBoundsOfOnePartKeepTheirRadiusAndOfATreeTakeTwo) {
    AddModel("m\\tree", model_WriteSource(TwoLevelSource(12)));
    Open();
    const Model* m = Load("m\\tree");
    const ModelPart* tree = model_ObjectParts(m->levels[0]);
    EXPECT_FLOAT_EQ(tree[0].bounds->radius, 2.0f);
    // The first part's record spans all 24 vertices of the tree.
    EXPECT_FLOAT_EQ(tree[0].bounds->minX, -3.5f);
    EXPECT_FLOAT_EQ(tree[0].bounds->maxX, 3.5f);
    EXPECT_FLOAT_EQ(tree[1].bounds->radius, std::sqrt(3.0f) * 0.5f);
    EXPECT_FLOAT_EQ(tree[1].bounds->cx, 3.0f);
    const ModelPart* single = model_ObjectParts(m->levels[1]);
    EXPECT_FLOAT_EQ(single->bounds->radius, std::sqrt(3.0f));
    // An axis-aligned cube's best rectangle is its box.
    EXPECT_FLOAT_EQ(single->bounds->cosine, 1.0f);
    EXPECT_FLOAT_EQ(single->bounds->rectMinU, -1.0f);
    EXPECT_FLOAT_EQ(single->bounds->rectMaxV, 1.0f);
}

TEST_F(ModelTest, SimplifyingDropsSplitsAndGathersFaces) {
    ModelSourceFace loop = SourceFace(0, 1, 2, 0);  // fourth corner equals the first
    ModelSourceFace noPart = SourceFace(0, 1, 2, 3);
    noPart.bits[1] = kFaceNoPart;
    ModelSourceFace bent = SourceFace(1, 4, 2, 0, 1);
    ModelSourceFace line = SourceFace(0, 1, 5, -1, 1);  // three points on a line
    ModelSourceFace flat = SourceFace(0, 1, 2, 3, 1);
    std::vector<ModelVertex> v = kSquare;
    v[4] = {2, 0, 0.5f, 1};
    v.push_back({3, 0, 0, 1});
    const std::vector<ModelSourceFace> faces = {loop, bent, noPart, line, flat};
    AddModel("m\\s", model_WriteSource(OneObject(1, v, faces, 2)));
    Open();
    model_SetDetail(0);
    const Model* kept = Load("m\\s");
    EXPECT_EQ(kept->type, 4u);
    std::vector<const ModelFace*> f = Faces(kept);
    ASSERT_EQ(f.size(), 5u);  // file order, nothing removed
    EXPECT_EQ(Corners(f[0]), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(f[0]->bits[0] & kFaceKindMask, 0);

    model_SetDetail(2);
    const Model* m = Load("m\\s");
    EXPECT_EQ(m->type, 12u);
    f = Faces(m);
    // Texture 0: the loop dropped its corner 3, the no-part quad split into
    // 0-1-2 and 0-2-3 (the two triangles first in the run as they came).
    // Texture 1: the bent quad split about 1-3 (kept a quad only when
    // flat), the flat quad kept and moved first, the line deleted.
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(Corners(f[0]), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(f[0]->bits[0] & kFaceKindMask, 3);
    EXPECT_EQ(Corners(f[1]), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(Corners(f[2]), (std::vector<int>{0, 2, 3, 0}));
    EXPECT_EQ(f[3]->bits[0] & kFaceKindMask, 0);
    EXPECT_EQ(Corners(f[3]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Corners(f[4]), (std::vector<int>{4, 2, 0, 4}));
    EXPECT_EQ(Corners(f[5]), (std::vector<int>{1, 4, 0, 1}));
    for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ((f[i]->bits[3] & kFaceLast) != 0, i + 1 == f.size());
    // A dropped corner's mapping is a new one without that corner's pair.
    EXPECT_NE(f[0]->mapping, model_LevelSpan(m, 0)->mappings);
    EXPECT_FLOAT_EQ(f[0]->mapping->uv[4], 0.5f);
    EXPECT_FLOAT_EQ(f[0]->mapping->uv[6], 0.0f);
    EXPECT_FLOAT_EQ(f[0]->mapping->uv[7], 0.0f);
    EXPECT_EQ(f[0]->mapping->texture, f[1]->mapping->texture);
}

TEST(ModelMesh, CornersVerticesAndWelds) {
    MeshObject o;
    o.vertices = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}};
    o.normals.assign(5, Vector3{0, 0, 1});
    o.parts = {{0, 0, 3, 0, nullptr, 0}, {int32_t(0x80000000u), 3, 2, 0, nullptr, 0}};
    MeshFace f{};
    const uint16_t corners[4] = {0, 1, 3, 4};
    memcpy(f.corners, corners, sizeof corners);
    o.faces = {f};
    EXPECT_EQ(model_DegenerateCorner(&o, 0, 1, 3), 0);
    EXPECT_EQ(model_DegenerateCorner(&o, 1, 0, 2), 1);  // a straight angle
    EXPECT_EQ(model_DegenerateCorner(&o, 0, 4, 1), 1);  // a zero edge: no angle at all
    // Removing vertex 1: corners naming it name 0, those beyond move down,
    // as do the parts beyond it.
    model_RemoveVertex(&o, 0, 1, 0);
    EXPECT_EQ(o.vertices.size(), 4u);
    EXPECT_EQ(o.parts[0].count, 2u);
    EXPECT_EQ(o.parts[1].first, 2u);
    EXPECT_EQ(std::vector<int>(o.faces[0].corners, o.faces[0].corners + 4), (std::vector<int>{0, 0, 2, 3}));
    // A quad about either diagonal.
    MeshObject q;
    q.vertices = {{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}};
    const uint16_t quad[4] = {0, 1, 2, 3};
    memcpy(f.corners, quad, sizeof quad);
    EXPECT_EQ(model_QuadIsFlat(&q, &f, 0), 1);
    q.vertices[2].z = 0.5f;
    EXPECT_EQ(model_QuadIsFlat(&q, &f, 0), 0);
    EXPECT_EQ(model_QuadIsFlat(&q, &f, 1), 0);
}

TEST_F(ModelTest, CloseVerticesOfAPartAreWeldedAndObjectsSnapped) {
    std::vector<ModelVertex> v = kSquare;
    v.push_back({1.0005f, 1.0f, 0, 1});  // 0.002 from vertex 2 once scaled by 4
    ModelSource s = OneObject(1, v, {SourceFace(0, 1, 5, 3)});
    // A second object one of whose vertices lies 0.005 from the first's.
    ModelSourceObject other{};
    other.parts.push_back({int32_t(0x80000000u), 6, 3, 0});
    other.faces.push_back(SourceFace(0, 1, 2));
    s.levels[0].objects.push_back(other);
    s.levels[0].vertices.push_back({0.00125f, 0, 0, 1});
    s.levels[0].vertices.push_back({0, -1, 0, 1});
    s.levels[0].vertices.push_back({-1, 0, 0, 1});
    AddModel("m\\w", model_WriteSource(s));
    Open();
    const Model* m = Load("m\\w");
    const ModelObject* first = m->levels[0];
    EXPECT_EQ(first->vertexCount, 5u);
    EXPECT_EQ(Corners(first->firstFace), (std::vector<int>{0, 1, 2, 3}));
    const ModelObject* second = model_NextObject(first);
    EXPECT_FLOAT_EQ(model_ObjectParts(second)[0].vertices[0].x, 0.0f);
}
