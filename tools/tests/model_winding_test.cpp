// Every model the data builder makes faces outward: the renderer culls a
// face turned away from the eye, so a face wound the wrong way is a hole
// seen from outside (a roof open to the sky, a wall one can see through).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ai/runtime/ai_model_type.h"
#include "tools/databuild/databuild_aimodels.h"
#include "tools/databuild/databuild_objects.h"
#include "tools/databuild/databuild_soldiers.h"
#include "tools/databuild/model_shapes.h"
#include "tools/tests/built_data.h"

namespace {

struct V3 {
    double x, y, z;
};

V3 Sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Checked {
    int faces = 0;
    std::vector<std::string> wrong;
};

// Each face's normal (by its corners' order, as the maker winds them) must
// point away from the middle of the shell it belongs to: the faces joined to
// it through corners at the same place.  A part may hold several shells (a
// weapon's shaft, head and cross-guard), and a part's middle may lie outside
// one of them (below a cross-guard's underside), so the whole part's middle
// is no guide.  A shell that is flat (a floor) faces up.  `inward` turns the
// test round for the sky, which is seen from inside.
void CheckModel(const ShapeModel& model, bool inward, Checked* out) {
    for (size_t l = 0; l < model.source.levels.size(); ++l) {
        const ModelSourceLevel& level = model.source.levels[l];
        for (size_t o = 0; o < level.objects.size(); ++o) {
            const ModelSourceObject& object = level.objects[o];
            if (object.parts.empty()) continue;
            const uint32_t base = object.parts[0].first;
            const auto vertex = [&](uint32_t i) {
                const ModelVertex& v = level.vertices[base + i];
                return V3{v.x, v.y, v.z};
            };
            const auto corners = [](const ModelSourceFace& face) { return face.bits[0] & 3 ? 3 : 4; };
            // Shells: faces sharing a corner's place are joined.
            const size_t faces = object.faces.size();
            std::vector<size_t> shell(faces);
            for (size_t f = 0; f < faces; ++f) shell[f] = f;
            const auto root = [&](size_t f) {
                while (shell[f] != f) f = shell[f] = shell[shell[f]];
                return f;
            };
            const auto place = [&](uint32_t i) {
                const V3 v = vertex(i);
                return std::make_tuple(std::lround(v.x * 1e4), std::lround(v.y * 1e4), std::lround(v.z * 1e4));
            };
            std::map<std::tuple<long, long, long>, size_t> first;
            for (size_t f = 0; f < faces; ++f)
                for (int c = 0; c < corners(object.faces[f]); ++c) {
                    const auto [it, fresh] = first.emplace(place(object.faces[f].corners[c]), f);
                    if (!fresh) shell[root(f)] = root(it->second);
                }
            // Each shell's middle (over its corners' distinct places) and height.
            struct Shell {
                V3 sum{0, 0, 0};
                int count = 0;
                double low = 1e30, high = -1e30;
            };
            std::map<size_t, Shell> shells;
            std::set<std::pair<size_t, std::tuple<long, long, long>>> counted;
            for (size_t f = 0; f < faces; ++f)
                for (int c = 0; c < corners(object.faces[f]); ++c) {
                    const uint32_t i = object.faces[f].corners[c];
                    Shell& s = shells[root(f)];
                    if (!counted.insert({root(f), place(i)}).second) continue;
                    const V3 v = vertex(i);
                    s.sum = {s.sum.x + v.x, s.sum.y + v.y, s.sum.z + v.z};
                    ++s.count;
                    s.low = std::min(s.low, v.y);
                    s.high = std::max(s.high, v.y);
                }
            for (size_t f = 0; f < faces; ++f) {
                const ModelSourceFace& face = object.faces[f];
                const int n = corners(face);
                const Shell& s = shells[root(f)];
                const V3 middle{s.sum.x / s.count, s.sum.y / s.count, s.sum.z / s.count};
                const double low = s.low, high = s.high;
                // Newell's normal and the face's middle.
                V3 normal{0, 0, 0}, centre{0, 0, 0};
                for (int c = 0; c < n; ++c) {
                    const V3 a = vertex(face.corners[c]), b = vertex(face.corners[(c + 1) % n]);
                    normal.x += (a.y - b.y) * (a.z + b.z);
                    normal.y += (a.z - b.z) * (a.x + b.x);
                    normal.z += (a.x - b.x) * (a.y + b.y);
                    centre.x += a.x / n;
                    centre.y += a.y / n;
                    centre.z += a.z / n;
                }
                const double length = std::sqrt(Dot(normal, normal));
                if (length < 1e-12) continue;  // a degenerate sliver shows nothing
                const V3 outward = Sub(centre, middle);
                double away = Dot(normal, outward) / length;
                if (high - low < 1e-6) away = normal.y / length;  // flat: faces up
                if (inward) away = -away;
                ++out->faces;
                if (away < -1e-4)
                    out->wrong.push_back(model.folder + " level " + std::to_string(l) + " object " +
                                         std::to_string(o) + " face " + std::to_string(f));
            }
        }
    }
}

std::string List(const std::vector<std::string>& wrong) {
    std::string s;
    for (size_t i = 0; i < wrong.size() && i < 12; ++i) s += wrong[i] + "\n";
    return s;
}

}  // namespace

TEST(ModelWinding, TreesSkyAndArrowFaceTheirWay) {
    Checked checked;
    for (const ShapeModel& m : shapes_DefaultModels())
        CheckModel(m, m.folder == "objects\\skybox", &checked);
    EXPECT_GT(checked.faces, 100);
    EXPECT_TRUE(checked.wrong.empty()) << checked.wrong.size() << " faces inward:\n" << List(checked.wrong);
}

TEST(ModelWinding, SoldiersAndWeaponsFaceOutward) {
    Checked checked;
    for (const ShapeModel& m : databuild_SoldierShapes()) CheckModel(m, false, &checked);
    EXPECT_GT(checked.faces, 100);
    EXPECT_TRUE(checked.wrong.empty()) << checked.wrong.size() << " faces inward:\n" << List(checked.wrong);
}

class ModelWindingObjects : public BuiltDataTest {};

// Every building and vehicle in every state and season, roofs and gables
// included.
TEST_F(ModelWindingObjects, BuildingsAndVehiclesFaceOutward) {
    bool any = false;
    std::string error;
    ASSERT_TRUE(databuild_LoadModelTypes(gDir->Path(), &any, &error) && any) << error;
    Checked checked;
    int models = 0;
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED) continue;
        for (const ShapeModel& m : databuild_ObjectShapes(t, r)) {
            CheckModel(m, false, &checked);
            ++models;
        }
    }
    EXPECT_GT(models, 20);
    EXPECT_TRUE(checked.wrong.empty()) << checked.wrong.size() << " faces inward:\n" << List(checked.wrong);
}
