// Object geometry: bounds with a base cut, alignment, scaling, and the AI's
// queries of an object's outline, floor and bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine3d/ai3d_services.h"
#include "engine3d/objdb.h"
#include "engine3d/tests/objdb_fixture.h"

namespace {

constexpr int kRecord = 256;

// A floor quad at height y from (x0, z0) to (x1, z1).
FloorQuad Tile(float x0, float z0, float x1, float z1, float y = 0.0f) {
    return FloorQuad{{{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}}};
}

// A shell narrower at its foot (half 1 at y 0) than at its top (half 3 at
// y 4), and a floor far out that the bounds never see.
ModelSource Frustum() {
    ModelSource source;
    source.type = 4;
    ModelSourceLevel level = BoxLevel(BoxSize{-1, 0, -1, 1, 4, 1}, {Tile(100, 100, 101, 101)});
    for (int i = 0; i < 8; ++i)
        if (i & 2) level.vertices[size_t(i)].x *= 3.0f, level.vertices[size_t(i)].z *= 3.0f;
    source.levels.push_back(level);
    return source;
}

class ObjDbGeometry : public ObjDbTest {
public:
    // The model of folder as object kRecord's default state, as loaded
    // (neither extended nor aligned).
    Model* Install(const std::string& folder) {
        Model* m = Load(folder);
        EXPECT_NE(m, nullptr) << folder;
        ObjectRecord* r = objDb_GetRecord(kRecord);
        snprintf(r->name, kObjDbNameSize, "%s", folder.c_str());
        r->defaultId = kRecord;
        mModel_list[kRecord] = m;
        return m;
    }
    static std::vector<float> Bounds(float cut) {
        std::vector<float> b(6);
        objDb_GetBounds(kRecord, cut, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
        return b;
    }
    static std::vector<float> AiBounds(float cut) {
        std::vector<float> b(6);
        ai3D_GetObjectBounds(kRecord, cut, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
        return b;
    }
};

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
}

}  // namespace

TEST_F(ObjDbGeometry, AlignmentMovesEachDistinctMeshOnceByItsModes) {
    AddModelFolder("box", BoxSource(BoxSize{2, 1, -3, 6, 5, 3}, 1));
    OpenObjects();
    struct Case {
        int modes[3];
        float offset[3];
    };
    const Case cases[] = {
        {{1, 0, 1}, {-4, -1, 0}},
        {{0, 2, 0}, {-2, -5, 3}},
        {{2, 1, 7}, {-6, -3, 0}},
    };
    for (const Case& c : cases) {
        const Model* m = Install("box");
        // One stored level: all five slots hold the same mesh.
        ASSERT_EQ(m->levels[4], m->levels[0]);
        ai3D_AlignObject(kRecord, 10.0f, c.modes[0], c.modes[1], c.modes[2]);
        ExpectNear(Bounds(10.0f), {2 + c.offset[0], 1 + c.offset[1], -3 + c.offset[2], 6 + c.offset[0],
                                   5 + c.offset[1], 3 + c.offset[2]},
                   1e-6f, "aligned");
    }
}

TEST_F(ObjDbGeometry, TheCutLimitsTheFootprintAndTheFirstBlockAloneCounts) {
    AddModelFolder("frustum", Frustum());
    OpenObjects();
    Install("frustum");
    struct Case {
        float cut;
        std::vector<float> want;
    };
    const Case cases[] = {
        {0.05f, {-1, 0, -1, 1, 4, 1}},
        {4.0f, {-3, 0, -3, 3, 4, 3}},
        // -1 exactly counts every vertex; the far floor never counts.
        {-1.0f, {-3, 0, -3, 3, 4, 3}},
    };
    for (const Case& c : cases) ExpectNear(Bounds(c.cut), c.want, 0.0f, std::to_string(c.cut).c_str());
    // Just below -1: no vertex lies that far under the lowest.
    const std::vector<float> none = Bounds(-1.5f);
    EXPECT_GT(none[0], none[3]);
    EXPECT_FLOAT_EQ(none[4] - none[1], 4.0f);
    // Alignment moves every record, the floor with the shell.
    ai3D_AlignObject(kRecord, kObjDbBaseCut, 0, 0, 0);
    std::vector<float> floor(12);
    ASSERT_EQ(ai3D_GetObjectInternalNodes(kRecord, floor.data(), 12), 12);
    EXPECT_NEAR(floor[0], (100 + 1) * 0.32f, 1e-4f);   // AI x from world z
    EXPECT_NEAR(floor[2], -(100 + 1) * 0.32f, 1e-4f);  // AI y from minus world x
}

TEST_F(ObjDbGeometry, ScalingReachesTheWantedSizesAndTheHeightFollowsTheFootprint) {
    AddModelFolder("slab", BoxSource(BoxSize{0, 0, 0, 2, 10, 4}, 1));
    AddModelFolder("post", BoxSource(BoxSize{1, 0, 1, 1, 3, 1}, 1));
    OpenObjects();
    struct Case {
        const char* folder;
        float wanted[3];
        std::vector<float> size;
    };
    const Case cases[] = {
        {"slab", {4, 0, 8}, {4, 10 * std::sqrt(8.0f), 8}},
        {"slab", {4, 5, 8}, {4, 5, 8}},
        {"slab", {1, 0, 0}, {1, 5, 0}},
        // All in one point on x and z: those axes stay, the height too.
        {"post", {4, 0, 8}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        Install(c.folder);
        ai3D_ScaleObject(kRecord, 100.0f, c.wanted[0], c.wanted[1], c.wanted[2]);
        const std::vector<float> b = Bounds(100.0f);
        ExpectNear({b[3] - b[0], b[4] - b[1], b[5] - b[2]}, c.size, 1e-4f, c.folder);
    }
}

TEST_F(ObjDbGeometry, TheAIsScaleAndAlignGiveItsWidthAlongXAndItsDepthAlongY) {
    // Wider along world x than along z, and off the origin.
    AddModelFolder("hut", BoxSource(BoxSize{10, 2, 5, 18, 6, 11}, 1, {Tile(11, 6, 13, 8, 2)}));
    OpenObjects();
    Install("hut");
    const float width = 2.0f, depth = 1.6f;
    ai3D_ScaleObject(kRecord, ai3D_AIToWorldHeight(width), ai3D_AIToWorldHeight(depth));
    ai3D_AlignObject(kRecord, 1, 0, 1);
    const std::vector<float> ground = AiBounds(0.0032f);
    ExpectNear({ground[0], ground[1], ground[2], ground[3], ground[4]}, {-1.0f, 1.0f, -0.8f, 0.8f, 0.0f}, 1e-3f,
               "ground");
    // The footprint points lie on that rectangle's corners.
    std::vector<float> outline(16);
    ASSERT_EQ(ai3D_GetObjectExternalNodes(kRecord, outline.data(), 8), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(std::fabs(outline[size_t(2 * i)]), 1.0f, 1e-3f) << i;
        EXPECT_NEAR(std::fabs(outline[size_t(2 * i + 1)]), 0.8f, 1e-3f) << i;
    }
    // A cut of -1 AI unit: only the heights say anything.
    const std::vector<float> full = AiBounds(-1.0f);
    EXPECT_NEAR(full[4], 0.0f, 1e-5f);
    EXPECT_GT(full[5], 0.0f);
    EXPECT_GT(full[0], full[1]);
}

TEST_F(ObjDbGeometry, NodeQueriesConvertInCornerOrderAndStopAtTheCallersCapacity) {
    AddModelFolder("house", BoxSource(BoxSize{-2, 0, -1, 2, 3, 1}, 1, {Tile(-2, -1, 0, 1), Tile(0, -1, 2, 1, 0.5f)}));
    OpenObjects();
    Install("house");
    std::vector<float> outline(8, 99.0f);
    EXPECT_EQ(ai3D_GetObjectExternalNodes(kRecord, outline.data(), 3), 8);
    // Vertex 1 is (2, 0, -1): AI (z, -x) x 0.32.
    EXPECT_FLOAT_EQ(outline[2], -1 * 0.32f);
    EXPECT_FLOAT_EQ(outline[3], -2 * 0.32f);
    EXPECT_EQ(outline[6], 99.0f);

    std::vector<float> floor(30, 99.0f);
    EXPECT_EQ(ai3D_GetObjectInternalNodes(kRecord, floor.data(), 30), 24);
    // The second tile's third corner (2, 0.5, 1): AI (z, y, -x) x 0.32.
    EXPECT_FLOAT_EQ(floor[12 + 6], 1 * 0.32f);
    EXPECT_FLOAT_EQ(floor[12 + 7], 0.5f * 0.32f);
    EXPECT_FLOAT_EQ(floor[12 + 8], -2 * 0.32f);
    EXPECT_EQ(floor[24], 99.0f);
    std::fill(floor.begin(), floor.end(), 99.0f);
    EXPECT_EQ(ai3D_GetObjectInternalNodes(kRecord, floor.data(), 13), 24);
    EXPECT_NE(floor[12], 99.0f);
    EXPECT_EQ(floor[13], 99.0f);
}

TEST_F(ObjDbGeometry, FloorsWithoutInsidesOrWithTrianglesAndBrokenOnesAnswerOrFail) {
    ModelSource triangles;
    triangles.type = 4;
    triangles.levels.push_back(BoxLevel(BoxSize{-1, 0, -1, 1, 1, 1}, {Tile(0, 0, 1, 1)}, 2));
    AddModelFolder("triangles", triangles);
    AddModelFolder("shell", BoxSource(BoxSize{-1, 0, -1, 1, 1, 1}, 1));
    // The loader refuses a level of more vertices than a model may draw, so
    // an inside of more points than the query holds is forged below on a
    // model of two tiles.
    AddModelFolder("crowded", BoxSource(BoxSize{-1, 0, -1, 1, 1, 1}, 1, {Tile(0, 0, 1, 1), Tile(2, 0, 3, 1)}));
    // A tile whose last corner names a point of the inside's second part.
    ModelSource split = BoxSource(BoxSize{-1, 0, -1, 1, 1, 1}, 1, {Tile(0, 0, 1, 1), Tile(1, 0, 2, 1)});
    ModelSourceObject& inside = split.levels[0].objects[1];
    inside.parts = {{0, 8, 4, 0}, {int32_t(0x80000000u), 12, 4, 0}};
    inside.faces[0].corners[3] = 5;
    AddModelFolder("split", split);
    OpenObjects();
    std::vector<float> floor(12 * 600);

    Install("triangles");
    EXPECT_EQ(ai3D_GetObjectInternalNodes(kRecord, floor.data(), int(floor.size())), 12);
    bool warned = false;
    for (const std::string& line : dir.TraceLines())
        warned = warned || line.find("Floor tiles contain triangle in model triangles") != std::string::npos;
    EXPECT_TRUE(warned);

    Install("shell");
    EXPECT_EQ(ai3D_GetObjectInternalNodes(kRecord, floor.data(), int(floor.size())), 0);
    bool traced = false;
    for (const std::string& line : dir.TraceLines()) traced = traced || line.find("No internal structure") != std::string::npos;
    EXPECT_TRUE(traced);

    Model* crowded = Install("crowded");
    model_ObjectParts(model_NextObject(crowded->levels[0]))[0].vertexCount = 2049;
    EXPECT_FATAL(ai3D_GetObjectInternalNodes(kRecord, floor.data(), int(floor.size())),
                 "Too many points in ai3D_GetObjectInternalNodes");
    Install("split");
    EXPECT_FATAL(ai3D_GetObjectInternalNodes(kRecord, floor.data(), int(floor.size())), "past the 4 points of model split");

    objDb_GetRecord(kRecord)->defaultId = -1;
    EXPECT_FATAL(ai3D_GetObjectInternalNodes(kRecord, floor.data(), 12), "No object on ai3D_GetObjectInternalNodes(256)");
    EXPECT_FATAL(ai3D_GetObjectExternalNodes(kRecord, floor.data(), 6), "No object on ai3D_GetObjectExternalNodes(256)");
}

TEST_F(ObjDbGeometry, APartTreeMovesWhole) {
    AddModelFolder("tree", TwoLevelSource(12));
    OpenObjects();
    Model* m = Load("tree");
    ModelObject* mesh = m->levels[0];
    ModelPart* parts = model_ObjectParts(mesh);
    ASSERT_EQ(mesh->partCount, 3u);
    const float before = parts[2].vertices[0].x;
    const float rootBefore = parts[0].vertices[0].x;
    ai3D_AlignMesh(mesh, kObjDbBaseCut, 2, 3, 3);
    const float moved = parts[0].vertices[0].x - rootBefore;
    EXPECT_NE(moved, 0.0f);
    EXPECT_FLOAT_EQ(parts[2].vertices[0].x - before, moved);
}
