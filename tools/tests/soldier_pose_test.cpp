// The built soldiers as the battle's model drawer poses them: each body
// and weapon of the default data set drawn by the drawer itself at every
// frame of its animations, its vertices read back from the screen points.
// A killed soldier, on foot or on horseback, falls and lies on the ground,
// and in every frame of every animation each part hangs at its parent's
// joint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine3d/anim_set.h"
#include "engine3d/camera.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/instance3d.h"
#include "engine3d/lighting.h"
#include "engine3d/model.h"
#include "engine3d/motion.h"
#include "engine3d/overlay.h"
#include "engine3d/r3d_scene.h"
#include "engine3d/tex_idlist.h"
#include "engine3d/unit_model.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "tools/databuild/databuild_skeletons.h"
#include "tools/tests/built_data.h"

namespace {

// The soldier stands this far in front of the eye, near enough to be drawn
// at his finest level.
constexpr float kAhead = 2.5f;
constexpr float kFocal = 32000.0f;

// A part's place in a pose: its bone's space carried into the model's,
// p -> p x r + t.
struct Placement {
    float r[3][3];
    Vector3 t;
};

Vector3 Place(const Placement& p, const Vector3& v) {
    return {v.x * p.r[0][0] + v.y * p.r[1][0] + v.z * p.r[2][0] + p.t.x,
            v.x * p.r[0][1] + v.y * p.r[1][1] + v.z * p.r[2][1] + p.t.y,
            v.x * p.r[0][2] + v.y * p.r[1][2] + v.z * p.r[2][2] + p.t.z};
}

float Det(const float m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The rigid placement that takes a part's own vertices to the posed ones:
// three edges from its first vertex that span the most volume fix it.
bool Fit(const std::vector<Vector3>& own, const std::vector<Vector3>& posed, Placement* out) {
    if (own.size() < 4) return false;
    float best = 0.0f;
    size_t pick[3] = {0, 0, 0};
    for (size_t a = 1; a < own.size(); ++a)
        for (size_t b = a + 1; b < own.size(); ++b)
            for (size_t c = b + 1; c < own.size(); ++c) {
                const float m[3][3] = {{own[a].x - own[0].x, own[a].y - own[0].y, own[a].z - own[0].z},
                                       {own[b].x - own[0].x, own[b].y - own[0].y, own[b].z - own[0].z},
                                       {own[c].x - own[0].x, own[c].y - own[0].y, own[c].z - own[0].z}};
                if (std::fabs(Det(m)) > best) best = std::fabs(Det(m)), pick[0] = a, pick[1] = b, pick[2] = c;
            }
    if (best < 1e-6f) return false;
    float d[3][3], e[3][3];
    for (int i = 0; i < 3; ++i) {
        const Vector3 &o = own[pick[i]], &p = posed[pick[i]];
        d[i][0] = o.x - own[0].x, d[i][1] = o.y - own[0].y, d[i][2] = o.z - own[0].z;
        e[i][0] = p.x - posed[0].x, e[i][1] = p.y - posed[0].y, e[i][2] = p.z - posed[0].z;
    }
    // r = d^-1 e, by the adjugate.
    const float det = Det(d);
    float inverse[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inverse[i][j] = (d[i1][j1] * d[i2][j2] - d[i1][j2] * d[i2][j1]) / det;
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out->r[i][j] = inverse[i][0] * e[0][j] + inverse[i][1] * e[1][j] + inverse[i][2] * e[2][j];
    out->t = {0, 0, 0};
    const Vector3 at = Place(*out, own[0]);
    out->t = {posed[0].x - at.x, posed[0].y - at.y, posed[0].z - at.z};
    return true;
}

class SoldierPose : public BuiltDataTest {
protected:
    void SetUp() override {
        BuiltDataTest::SetUp();
        previous = kernel_SetGlobal(&kernel);
        dad_Init();
        dad_OpenArchive();
        math3d_BuildSinTable();
        model_AllocTexturePools();
        ASSERT_EQ(model_InitLists(), 1);
        model_SetDetail(2);
        tex_ResetCache();
        tex_LoadIdList("objects\\mapid.txt");
        ASSERT_EQ(anim_AllocPool(), 1);
        glFake_Install();
        gScreen_point_list = points;
        gTime_of_day = 128.0f;
        camera.frame = gMath3dIdentity;
        frame.camera = &camera;
        frame.view = gMath3dIdentity;
        frame.centreX = 320;
        frame.centreY = 240;
        frame.f = 320;
        frame.k = kFocal;
        frame.cosA = 0.6247f;
        frame.invSinA = 1.2806f;
    }
    void TearDown() override {
        gScreen_point_list = nullptr;
        gl_UseLibrary();
        model_FreeLists();
        model_FreeTexturePools();
        dad_CloseArchive();
        kernel_SetGlobal(previous);
    }

    Model* Soldier(const std::string& folder, const char* kit) {
        dad_ChangeDir(("dad:\\objects\\characters\\" + folder).c_str());
        Model* m = unit_BuildCharacterModel(kit);
        dad_ChangeDir("dad:\\");
        // Only the places matter here, and no textures are on the card.
        for (ModelFace* face = m ? m->levels[0]->firstFace : nullptr; face; ++face) {
            if (face->mapping) face->mapping->texture = 0;
            if (face->bits[3] & kFaceLast) break;
        }
        return m;
    }

    // Every vertex of the model's nearest level, in model space, as the
    // drawer places it at frame f of animation a.
    std::vector<Vector3> Draw(Model* model, const AnimRecord* record, uint32_t f) {
        Instance3D instance{};
        instance.model = model;
        // Seen from his left, so that a long weapon falling with him never
        // comes behind the eye: his x is away from it, his z to the right.
        instance.frame = Matrix4{};
        instance.frame.m[0][2] = -1.0f;
        instance.frame.m[1][1] = 1.0f;
        instance.frame.m[2][0] = 1.0f;
        instance.frame.m[3][2] = kAhead;
        instance.frame.m[3][3] = 1.0f;
        instance.active = 1;
        instance.player.record = record;
        instance.player.phase = (float(f) + 0.5f) / record->frameCount;
        r3d_DrawInstance(frame, &instance, false, false);
        const ModelObject* object = model->levels[0];
        std::vector<Vector3> out(object->vertexCount);
        for (uint32_t i = 0; i < object->vertexCount && i < uint32_t(kScreenPointCount); ++i) {
            const ScreenPoint& p = points[i];
            const float scale = p.q * kFocal;
            out[i] = {kAhead - 0.01f / p.q, (240.0f - p.y) / scale, (p.x - 320.0f) / scale};
        }
        return out;
    }

    // The set numbers of the action table that name the model's set.
    static std::vector<int> SetNumbers(const Model* model) {
        std::vector<int> sets;
        for (int s = 0; s < kAnimSets; ++s)
            if (std::string(anim_SetName(s)) == model->animName) sets.push_back(s);
        return sets;
    }

    CKernel kernel{1u << 26, kKernelAnyBase};
    CKernel* previous = nullptr;
    alignas(32) ScreenPoint points[kScreenPointCount];
    Camera camera{};
    SceneFrame frame{};
};

struct Kit {
    const char* folder;
    const char* kit;
    const char* set;
};
const Kit kKits[] = {{"swordsman", "0 broadsword", "One_handed"}, {"swordsman", "0 claymore", "Two_handed"},
                     {"spearsman", "0 longspear", "Spear"},       {"bowman", "0 bow", "Bow"},
                     {"bowman", "0 crossbow", "Crossbow"},        {"peasant", "0 nooffence", "Unarmed"}};

// Those who fall: how high the highest of them stands (a spear's head, a
// horseman's), and how high once down: a man flat on his back, a horse on
// its side with its rider beside it.
struct Fallen {
    Kit kit;
    float standing, lying;
};
const Fallen kFallen[] = {{kKits[0], 3.5f, 0.45f}, {kKits[1], 3.5f, 0.45f}, {kKits[2], 3.5f, 0.45f},
                          {kKits[3], 3.5f, 0.45f}, {kKits[4], 3.5f, 0.45f}, {kKits[5], 3.5f, 0.45f},
                          {{"cavalry", "0 lance", "Horse"}, 2.5f, 0.7f}};

// The three ways of being killed: cut down, cut down by the other stroke,
// shot.
constexpr int kDeathActions[] = {16, 17, 18};

}  // namespace

TEST_F(SoldierPose, AKilledSoldierFallsAndLiesOnTheGround) {
    for (const Fallen& fallen : kFallen) {
        const Kit& k = fallen.kit;
        SCOPED_TRACE(std::string(k.kit) + " " + k.set);
        Model* model = Soldier(k.folder, k.kit);
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(std::string(model->animName), k.set);
        const AnimLoadedSet* set = anim_SetOfRecord(static_cast<const AnimRecord*>(model->animation));
        ASSERT_NE(set, nullptr);
        for (const int s : SetNumbers(model))
            for (const int action : kDeathActions) {
                SCOPED_TRACE("set " + std::to_string(s) + " action " + std::to_string(action));
                const int32_t a = anim_ActionAnimation(action, s);
                ASSERT_GE(a, 0);
                ASSERT_LT(uint32_t(a), set->recordCount);
                const AnimRecord* record = &set->records[a];
                // Held on its last frame once over: the death actions are jumps.
                EXPECT_EQ(record->next, nullptr);
                const uint32_t last = uint32_t(std::ceil(record->frameCount)) - 1;
                const auto top = [](const std::vector<Vector3>& v) {
                    float y = -1e9f;
                    for (const Vector3& p : v) y = std::max(y, p.y);
                    return y;
                };
                const auto bottom = [](const std::vector<Vector3>& v) {
                    float y = 1e9f;
                    for (const Vector3& p : v) y = std::min(y, p.y);
                    return y;
                };
                const std::vector<Vector3> standing = Draw(model, record, 0), halfway = Draw(model, record, last / 2),
                                           lying = Draw(model, record, last);
                EXPECT_GT(top(standing), 1.7f);
                EXPECT_LT(top(standing), fallen.standing);
                EXPECT_LT(top(halfway), top(standing) - 0.05f);  // on his way down
                EXPECT_GT(top(halfway), top(lying));
                // Down: nothing of him higher than a body lying flat,
                // and nothing sunk into the ground.
                EXPECT_LT(top(lying), fallen.lying);
                EXPECT_GT(bottom(lying), -0.1f);
            }
    }
}

TEST_F(SoldierPose, EveryFrameKeepsEachPartAtItsParentsJoint) {
    const Skeleton& human = skeleton_Human();
    for (const Kit& k : kKits) {
        SCOPED_TRACE(k.kit);
        Model* model = Soldier(k.folder, k.kit);
        ASSERT_NE(model, nullptr);
        const AnimLoadedSet* set = anim_SetOfRecord(static_cast<const AnimRecord*>(model->animation));
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->boneCount, human.bones.size());
        const ModelObject* object = model->levels[0];
        const ModelPart* parts = model_ObjectParts(object);
        ASSERT_EQ(object->partCount, human.bones.size() + 1);
        // Each part's vertices in its bone's own space.
        std::vector<std::vector<Vector3>> own(object->partCount);
        std::vector<uint32_t> start(object->partCount);
        for (uint32_t p = 0; p < object->partCount; ++p) {
            start[p] = uint32_t(parts[p].vertices - parts[0].vertices);
            for (uint32_t v = 0; v < parts[p].vertexCount; ++v)
                own[p].push_back({parts[p].vertices[v].x, parts[p].vertices[v].y, parts[p].vertices[v].z});
        }
        float worst = 0.0f;
        std::string where;
        for (uint32_t a = 0; a < set->recordCount; ++a) {
            const AnimRecord* record = &set->records[a];
            for (uint32_t f = 0; f < uint32_t(std::ceil(record->frameCount)); ++f) {
                const std::vector<Vector3> posed = Draw(model, record, f);
                std::vector<Placement> placed(object->partCount);
                for (uint32_t p = 1; p < object->partCount; ++p) {
                    const std::vector<Vector3> mine(posed.begin() + start[p],
                                                    posed.begin() + start[p] + parts[p].vertexCount);
                    ASSERT_TRUE(Fit(own[p], mine, &placed[p])) << "part " << p;
                }
                // Bone b is part b + 1; its joint is its space's origin, and
                // in its parent's space it sits at the joints' rest offset.
                for (size_t b = 0; b < human.bones.size(); ++b) {
                    const int parent = human.bones[b].parent;
                    if (parent < 0) continue;
                    const SkeletonBone &c = human.bones[b], &p = human.bones[size_t(parent)];
                    const Vector3 joint = Place(placed[b + 1], {0, 0, 0});
                    const Vector3 held = Place(placed[size_t(parent) + 1], {c.x - p.x, c.y - p.y, c.z - p.z});
                    const float gap = std::sqrt((joint.x - held.x) * (joint.x - held.x) +
                                                (joint.y - held.y) * (joint.y - held.y) +
                                                (joint.z - held.z) * (joint.z - held.z));
                    if (gap > worst) {
                        worst = gap;
                        where = std::string(c.name) + " of animation " + std::to_string(a) + " frame " +
                                std::to_string(f);
                    }
                }
            }
        }
        EXPECT_LT(worst, 0.01f) << where;
    }
}
