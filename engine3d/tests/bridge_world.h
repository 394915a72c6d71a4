// bridge_world.h -- the engine's bridge on its own for the bridge and motion
// tests: a kernel in a battle state, a sloping ground, a clock the test
// turns, and objects entered straight into the object database's records.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "engine3d/ai3d_bridge.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/motion.h"
#include "engine3d/objdb.h"
#include "kernel/kernel.h"
#include "kernel/kernel_states.h"
#include "testsupport/test_env.h"

struct TestClock {
    uint32_t tick = 0, tps = 20, timeMs = 0;
    float draw = 0.0f;       // what the AI's random draw answers
    float lastRange = 0.0f;  // the range it was last asked for
};

class BridgeWorld : public ::testing::Test {
protected:
    void SetUp() override {
        previous = kernel_SetGlobal(&kernel);
        kernel.SetState(STATE_BATTLE);
        math3d_BuildSinTable();
        ai3DFake_Leave();
        sWorld = this;
        ai3D_SetGround(&BridgeWorld::GroundOf);
        static MotionClock motionClock;
        motionClock = {&clock.tick, &clock.tps, &clock.timeMs, &BridgeWorld::Draw};
        motion_SetClock(&motionClock);
        ai3D_SetMapCentre(0.0f, 0.0f);
        objDb_ClearRecords();
        memset(mModel_list, 0, sizeof mModel_list);
        ai3D_ClearBridge();
        anim_SetLoadedSets(nullptr, 0);
        anim_LoadTimings();  // a fresh pool and update clock
        anim_ClearTimings();
    }
    void TearDown() override {
        motion_FreeAll();
        ai3D_ClearBridge();
        objDb_ClearRecords();
        memset(mModel_list, 0, sizeof mModel_list);
        motion_SetClock(nullptr);
        ai3D_SetGround(nullptr);
        sWorld = nullptr;
        kernel_SetGlobal(previous);
    }

    static float GroundOf(float x, float z) { return sWorld->flatGround ? 0.0f : 0.1f * x + 0.05f * z + 3.0f; }
    static float Draw(float range) {
        sWorld->clock.lastRange = range;
        return sWorld->clock.draw;
    }
    float Ground(float x, float z) const { return GroundOf(x, z); }

    // An object entered as if loaded: its record of the type and its models
    // at the given ids (-1 none), each a distinct model.
    int Enter(int record, const char* name, const std::vector<int>& construct, int defaultId,
              const std::vector<int>& destruct) {
        ObjectRecord* r = objDb_GetRecord(record);
        strcpy(r->name, name);
        auto model = [this](int id) {
            if (id >= 0) mModel_list[id] = &models[id];
        };
        r->constructCount = int32_t(construct.size());
        for (size_t i = 0; i < construct.size(); ++i) model(r->constructIds[i] = construct[i]);
        r->defaultId = defaultId;
        model(defaultId);
        r->destructCount = int32_t(destruct.size());
        for (size_t i = 0; i < destruct.size(); ++i) model(r->destructIds[i] = destruct[i]);
        return record;
    }
    // A character of the object "Walker" at the origin.
    int Walker(float x = 0.0f, float z = 0.0f, int32_t heading = 0) {
        if (!objDb_GetRecord(0)->name[0]) Enter(0, "Walker", {}, 0, {});
        return ai3D_AddCharacter(0, 1.0f, "Walker", x, z, heading);
    }

    inline static BridgeWorld* sWorld;
    CKernel kernel;
    CKernel* previous = nullptr;
    TempDataDir dir;
    TestClock clock;
    bool flatGround = false;
    Model models[kObjDbModels] = {};
};
