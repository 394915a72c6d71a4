// The buildings' and vehicles' 3D objects of the default data set: every
// type loads through the object database in every season, scales to its
// width and depth as the AI binds it, and the object tool shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/runtime/ai_model_type.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/anim_set.h"
#include "engine3d/model.h"
#include "engine3d/objdb.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "tools/databuild/databuild_aimodels.h"
#include "tools/databuild/databuild_objects.h"
#include "tools/databuild/databuild_skeletons.h"
#include "tools/tests/built_data.h"
#include "tools/tests/tool_run.h"

namespace {

int32_t gSeason = 2;
int32_t SeasonOfTest() { return gSeason; }

class ObjectsData : public BuiltDataTest {
protected:
    // Room for the animation pools too (16 MB of matrices) when a test takes them.
    ObjectsData() : kernel(1u << 26, kKernelAnyBase), previous(kernel_SetGlobal(&kernel)) {}
    ~ObjectsData() override {
        if (opened) {
            objDb_Clear();
            model_FreeLists();
            model_FreeTexturePools();
            dad_CloseArchive();
        }
        objDb_SetSeasonQuery(nullptr);
        tex_ResetLoaded();
        kernel_SetGlobal(previous);
    }
    void OpenArchive() {
        bool any = false;
        std::string error;
        ASSERT_TRUE(databuild_LoadModelTypes(gDir->Path(), &any, &error) && any) << error;
        math3d_BuildSinTable();
        tex_ResetLoaded();
        dad_Init();
        dad_OpenArchiveHost(gDir->HostPath("DAD.IO").c_str());
        model_AllocTexturePools();
        model_TakeLists();
        model_SetDetail(2);
        opened = true;
        objDb_SetSeasonQuery(SeasonOfTest);
    }
    // An empty database and empty lists: a battle's worth of room for one type.
    static void Fresh() {
        objDb_Clear();
        model_ResetAll();
    }
    static int TypeOf(const ModelTypeRecord& r) { return r.style == 6 || r.style == 7 ? OBJDB_VEHICLE : OBJDB_BUILDING; }

    CKernel kernel;
    CKernel* previous;
    bool opened = false;
};

}  // namespace

TEST_F(ObjectsData, EveryTypeLoadsInEverySeasonWithItsStates) {
    OpenArchive();
    int types = 0;
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED) continue;
        ++types;
        SCOPED_TRACE(r.name);
        const bool greatHall = std::string(r.name) == "Great Hall";
        for (gSeason = 0; gSeason < 4; ++gSeason) {
            Fresh();
            ASSERT_EQ(objDb_ObjectExists(TypeOf(r), r.name), 1);
            const int object = objDb_LoadObject(TypeOf(r), r.name, -1);
            const ObjectRecord* o = objDb_GetRecord(object);
            EXPECT_EQ(o->constructCount, greatHall ? 2 : 1);
            EXPECT_EQ(o->destructCount, greatHall ? 2 : 1);
            EXPECT_EQ(o->defaultId, kObjDbIdBase[TypeOf(r)] + o->constructCount);
            const bool winter = gSeason == 0 && databuild_ObjectHasWinter(r);
            EXPECT_STREQ(objDb_SeasonName(), winter ? "Winter" : "Summer") << gSeason;
            // Two stored levels, the finest made into three.
            EXPECT_EQ(objDb_GetModel(o->defaultId)->levelCount, 4u);
        }
    }
    EXPECT_EQ(types, 81);
    // The whole set of building states fits the buildings' ids at once.
    gSeason = 2;
    Fresh();
    int states = 0;
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED || TypeOf(r) != OBJDB_BUILDING) continue;
        const ObjectRecord* o = objDb_GetRecord(objDb_LoadObject(OBJDB_BUILDING, r.name, -1));
        states += o->constructCount + 1 + o->destructCount;
        model_ResetAll();  // the ids stay taken; the lists are only room
    }
    EXPECT_LE(states, kObjDbTypeIds);
    EXPECT_EQ(objDb_FindFreeModelId(kObjDbIdBase[OBJDB_BUILDING]), kObjDbIdBase[OBJDB_BUILDING] + states);
}

TEST_F(ObjectsData, EveryTypeScalesToItsWidthAndDepthAndKeepsItsFloor) {
    OpenArchive();
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED) continue;
        SCOPED_TRACE(r.name);
        Fresh();
        const int object = objDb_LoadObject(TypeOf(r), r.name, -1);
        ai3D_ScaleObject(object, ai3D_AIToWorldHeight(r.width), ai3D_AIToWorldHeight(r.depth));
        ai3D_AlignObject(object, 1, 0, 1);
        float g[6];
        ai3D_GetObjectBounds(object, 0.0032f, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5]);
        EXPECT_NEAR(g[1] - g[0], r.width, 1e-3f);
        EXPECT_NEAR(g[3] - g[2], r.depth, 1e-3f);
        EXPECT_NEAR(g[0] + g[1], 0.0f, 1e-3f);
        EXPECT_NEAR(g[2] + g[3], 0.0f, 1e-3f);
        EXPECT_NEAR(g[4], 0.0f, 1e-5f);
        // Floors: tiles with a door below the ground for buildings one can
        // enter, stations for vehicles (the siege tower eight), none for walls.
        std::vector<float> floor(3 * 2048);
        const int floats = ai3D_GetObjectInternalNodes(object, floor.data(), int(floor.size()));
        ASSERT_EQ(floats % 12, 0);
        int dips = 0;
        for (int i = 1; i < floats; i += 3) dips += floor[size_t(i)] < 0.0f;
        if (TypeOf(r) == OBJDB_VEHICLE) {
            EXPECT_GE(floats / 12, t == 81 ? 8 : 4);
            EXPECT_EQ(dips, 0);
        } else if (r.style == 5) {
            EXPECT_EQ(floats, 0);
        } else {
            EXPECT_GE(floats / 12, 2);
            EXPECT_EQ(dips, 2) << "one door, its two outer corners";
        }
    }
}

// In a battle (the animation pools taken) each siege engine's model loads
// the set it names from beside it, the set the vehicle's motions use: its
// bones one a part after the shell.  The shell and the floor the AI reads
// are the same as without the set; a cart names none.
TEST_F(ObjectsData, TheSiegeEnginesLoadTheirSetsAndKeepWhatTheAIReads) {
    OpenArchive();
    ASSERT_EQ(anim_AllocPool(), 1);
    struct PoolKeeper {
        ~PoolKeeper() { anim_FreePool(); }
    } keeper;
    const struct {
        const char* type;
        const char* set;  // null: none
        uint32_t animations;
        int stations;
    } cases[] = {{"Catapult", "Catapult", 8, 4}, {"Battering Ram", "Ram", 5, 4}, {"Siege Tower", "Tower", 6, 8},
                 {"Cart", nullptr, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const ModelTypeRecord* r = nullptr;
        for (int t = 1; t < kModelTypeCount && !r; ++t)
            if (std::string(gModelTypes[t].name) == c.type) r = &gModelTypes[t];
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(databuild_VehicleSet(*r) ? std::string(databuild_VehicleSet(*r)) : "", c.set ? c.set : "");
        Fresh();
        const int object = objDb_LoadObject(OBJDB_VEHICLE, c.type, -1);
        const Model* model = objDb_GetModel(objDb_GetRecord(object)->defaultId);
        ASSERT_NE(model, nullptr);
        const AnimLoadedSet* set = anim_SetOfRecord(static_cast<const AnimRecord*>(model->animation));
        if (!c.set) {
            EXPECT_STREQ(model->animName, "");
            EXPECT_EQ(set, nullptr);
        } else {
            EXPECT_STREQ(model->animName, c.set);
            ASSERT_NE(set, nullptr);
            EXPECT_STREQ(set->name, c.set);
            EXPECT_EQ(set->recordCount, c.animations);
            const size_t bones = skeleton_ForSet(c.set).bones.size();
            EXPECT_EQ(set->boneCount, bones);
            EXPECT_EQ(model->levels[0]->partCount, 1 + bones);
        }
        ai3D_ScaleObject(object, ai3D_AIToWorldHeight(r->width), ai3D_AIToWorldHeight(r->depth));
        ai3D_AlignObject(object, 1, 0, 1);
        float g[6];
        ai3D_GetObjectBounds(object, 0.0032f, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5]);
        EXPECT_NEAR(g[1] - g[0], r->width, 1e-3f);
        EXPECT_NEAR(g[3] - g[2], r->depth, 1e-3f);
        std::vector<float> points(2 * 4096), floor(3 * 2048);
        // The footprint is the shell's alone: the ram's beam, which juts out
        // in front, is no part of it.
        const int pairs = ai3D_GetObjectExternalNodes(object, points.data(), 4096);
        ASSERT_GT(pairs, 0);
        for (int i = 0; i < pairs; ++i) {
            EXPECT_LE(std::fabs(points[size_t(2 * i)]), 0.5f * r->width + 1e-3f) << i;
            EXPECT_LE(std::fabs(points[size_t(2 * i + 1)]), 0.5f * r->depth + 1e-3f) << i;
        }
        EXPECT_EQ(ai3D_GetObjectInternalNodes(object, floor.data(), int(floor.size())), 12 * c.stations);
        // The stations are platforms beside the frame, each doorway (corners
        // 0 and 1) clear of it by more than a man's width and its inner side
        // along it: the crew steps on from outside, where the frame, which a
        // walker keeps his body's width from, never bars the way.
        float hull = 0.0f;
        for (int i = 0; i < pairs; ++i) hull = std::max(hull, std::fabs(points[size_t(2 * i + 1)]));
        constexpr float kManWidth = 0.6f * 0.128f;
        for (int s = 0; s < c.stations; ++s)
            for (int k = 0; k < 4; ++k) {
                const float y = std::fabs(floor[size_t(12 * s + 3 * k + 2)]);
                EXPECT_GE(y, k < 2 ? hull + kManWidth : hull) << "station " << s << " corner " << k;
            }
    }
}

TEST_F(ObjectsData, TheToolShowsTheStatesAndTheFootprintTheAIBinds) {
    // The data folder is current: the tool finds its archive here.
    auto run = [](const std::string& words, std::string* out) { return RunTool(words, out); };
    std::string out;
    ASSERT_EQ(run("objdb dump 2 Cottage --scale", &out), 0) << out;
    for (const char* line : {"states construct 1\tdefault 1\tdestruct 1", "state construct0\tid 256\tlevels 4\tmeshes 2",
                             "state default\tid 257", "state destruct0\tid 258", "footprint 2.000 x 1.600",
                             "tiles 2", "tile 1 door", "progress -1.00\tconstruct 0", "progress 0.00\tdefault",
                             "progress 1.00\tdestruct 0", "folder Summer"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    ASSERT_EQ(run("objdb dump 2 Cottage --season Winter", &out), 0) << out;
    EXPECT_NE(out.find("folder Winter"), std::string::npos) << out;
    ASSERT_EQ(run("objdb dump 3 \"Siege Tower\" --season 3", &out), 0) << out;
    EXPECT_NE(out.find("folder Summer"), std::string::npos) << out;
    EXPECT_NE(out.find("tiles 8"), std::string::npos) << out;

    const std::string png = gDir->HostPath("cottage.png");
    ASSERT_EQ(run("objdb png 2 Cottage '" + png + "'", &out), 0) << out;
    EXPECT_EQ(PngSize(Slurp(png)), std::make_pair(768u, 256u));

    EXPECT_NE(run("objdb dump 2 Nowhere", &out), 0);
    EXPECT_NE(out.find("no Buildings object \"Nowhere\""), std::string::npos) << out;
    EXPECT_NE(run("objdb dump 5 Cottage", &out), 0);
    EXPECT_NE(run("objdb dump 2 ..\\Vehicles\\Cart", &out), 0);
}
