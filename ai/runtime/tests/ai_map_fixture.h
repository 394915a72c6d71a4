// A battle's AI with its map: the grid made and handed to the bridge, built
// over a chosen ground; all of it taken back afterwards.
#pragma once

#include <gtest/gtest.h>

#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/ai3d_grounds.h"
#include "engine3d/ai3d_services.h"

class AIMapFixture : public ::testing::Test {
protected:
    AIMapFixture() {
        ai3DFake_Reset();  // the tests read what the map asks of the 3D side
        aiMap_Init();
        aiStat_GlobalHitMultiplier.value = 1.0f;
    }
    ~AIMapFixture() override {
        aiMap_End();
        aiModel_InstallCalls(nullptr);
        ai3DFake_Reset();  // the ground and the grid go back with it
    }
    // The map of the centre (4000, 4000): world 0 to 800 on each axis.
    void BuildInstalled() { aiMap_BuildGrid(4000.0f, 4000.0f); }
    void BuildFlat(float worldHeight) {
        ai3DGround_InstallFlat(worldHeight);
        BuildInstalled();
    }
    AIWorldScope world;
};
