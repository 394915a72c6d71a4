// A battle's AI with its map over a flat ground, the model types reset, and
// a data folder of its own; all of it taken back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "ai/world/ai_model.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "testsupport/test_env.h"

class ModelWorld : public ::testing::Test {
protected:
    ModelWorld() {
        ai3DFake_Reset();  // the tests read what the models ask of the 3D side
        // No types but those a test defines.
        for (ModelTypeRecord& r : gModelTypes) saved.push_back(r), r = ModelTypeRecord{}, r.object = MODEL_TYPE_UNDEFINED;
        aiMap_Init();
        ai3DGround_InstallFlat(0.0f);
        aiMap_BuildGrid(4000.0f, 4000.0f);
        aiStat_GlobalHitMultiplier.value = 1.0f;
        aiModel_ResetTypes();
        ai3DFake_BeginBattle();
    }
    ~ModelWorld() override {
        aiMap_End();
        aiModel_InstallCalls(nullptr);
        ai3DFake_Reset();
        for (size_t i = 0; i < saved.size(); ++i) gModelTypes[i] = saved[i];
    }
    // The calls of one name recorded since the set-up.
    static std::vector<Ai3dCall> Calls(const char* name) {
        std::vector<Ai3dCall> out;
        for (const Ai3dCall& c : ai3DFake_Calls())
            if (c.name == name) out.push_back(c);
        return out;
    }
    std::vector<ModelTypeRecord> saved;
    TempDataDir dir;
    AIWorldScope world;
};
