// The bridge over loaded objects: which state a building instance shows, as
// the object database's model-id map names it, and one step at a time.
#include <gtest/gtest.h>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/tests/objdb_fixture.h"

namespace {

const BoxSize kBox{-1, 0, -1, 1, 2, 1};

class BridgeObjects : public ObjDbTest {
protected:
    BridgeObjects() {
        ai3DFake_Leave();
        math3d_BuildSinTable();
        objDb_SetBridgeClear(ai3D_ClearBridge);
    }
    ~BridgeObjects() override { ai3D_ClearBridge(); }
    // A building with two construction states, the default and two
    // destruction states, all in summer.
    int LoadHut() {
        for (const char* state : {"Construct0", "Construct1", "Default", "Destruct0", "Destruct1"})
            AddState(OBJDB_BUILDING, "Hut", state, "Summer", BoxSource(kBox));
        OpenObjects();
        return objDb_LoadObject(OBJDB_BUILDING, "Hut", -1);
    }
    void Expect(int handle, int record, int kind, int index) {
        int r = -2, k = -2, i = -2;
        ai3D_GetInstance(OBJDB_BUILDING, handle, &r, &k, &i);
        EXPECT_EQ(r, record);
        EXPECT_EQ(k, kind);
        EXPECT_EQ(i, index);
    }
};

TEST_F(BridgeObjects, AnInstanceTellsItsStateAndStepsThroughThem) {
    const int hut = LoadHut();
    const int handle = ai3D_AddBuilding(0, 10.0f, 3, hut, -1.0f, 0, 0, 0);
    Expect(handle, hut, kAi3dConstruction, 0);
    struct Step {
        bool construct;
        int kind, index;
    };
    // Building up: construction 0, 1, the default, and no further; then
    // destroying: destruction 0, 1 and there it stays; then back.
    const Step steps[] = {{true, kAi3dConstruction, 1}, {true, kAi3dDefault, 0},
                          {false, kAi3dDestruction, 0}, {false, kAi3dDestruction, 1},
                          {false, kAi3dDestruction, 1}, {true, kAi3dDestruction, 0},
                          {true, kAi3dDefault, 0},      {true, kAi3dConstruction, 0},
                          {false, kAi3dDefault, 0}};
    for (const Step& s : steps) {
        if (s.construct)
            ai3D_StepToConstruct(OBJDB_BUILDING, handle);
        else
            ai3D_StepToDestruct(OBJDB_BUILDING, handle);
        Expect(handle, hut, s.kind, s.index);
    }
}

TEST_F(BridgeObjects, ADestructionModelThatIsAlsoTheDefaultReadsAsDestruction) {
    const int hut = LoadHut();
    const int handle = ai3D_AddBuilding(0, 10.0f, 0, hut, 0.0f, 0, 0, 0);
    // The same model serving as the default and the first destruction state.
    ObjectRecord* r = objDb_GetRecord(hut);
    mModel_list[r->destructIds[0]] = mModel_list[r->defaultId];
    Expect(handle, hut, kAi3dDestruction, 0);
    // An instance showing no model of its type's range is no instance.
    ai3D_GetBuildingInstance(handle)->model = nullptr;
    EXPECT_FATAL(Expect(handle, hut, 0, 0), "No instance on ai3D_GetInstance");
}

}  // namespace
