// A battle on the harness over the shipped tuning for the attack and archer
// agents' tests: swordsmen and bowmen of either side, agents made by class
// name as an order makes them, and a hand-made square building without
// floor tiles.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "testsupport/test_env.h"

class AttackWorld : public ::testing::Test {
protected:
    // Equipment codes of the battle game file.
    static constexpr int32_t kBroadSword = 2, kLongBow = 12, kTarge = 1, kLeather = 2;
    static constexpr int32_t kEast = 0, kWest = 2048;

    explicit AttackWorld(int32_t seed = 3) {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                      fs::path(dir.Path()) / "corvelai" / "data" / "aistat.txt");
        AIBattleConfig config;
        config.seed = seed;
        config.shippedTuning = true;
        battle = std::make_unique<CAIBattleHarness>(config);
        // Members are stepped within a tick: the first one has run.
        battle->Tick();
    }

    CAIHuman* Swordsman(int side, float x, float y, int32_t facing = kEast) {
        return battle->Human(side, {kBroadSword, kTarge, kLeather, 0.0f, false}, x, y, facing);
    }
    CAIHuman* Bowman(int side, float x, float y, int32_t facing = kEast, float rank = 0.0f) {
        return battle->Human(side, {kLongBow, 0, 0, rank, false}, x, y, facing);
    }

    // As an order makes it: room for those given, the members joined, the
    // targets added, the agent started.
    static CAIAgent* Agent(const char* className, std::initializer_list<CAIActor*> members,
                           std::initializer_list<CAIArtefact*> targets, uint32_t targetRoom = 0) {
        const AIClassEntry* entry = aiClass_FindByName(className);
        EXPECT_NE(entry, nullptr) << className;
        if (!entry) return nullptr;
        auto* agent = static_cast<CAIAgent*>(entry->creator());
        agent->AllocateMembers(std::max<uint32_t>(1, uint32_t(members.size())),
                               std::max<uint32_t>(targetRoom, uint32_t(targets.size())));
        for (CAIActor* m : members) EXPECT_EQ(m->JoinAgent(agent), 1);
        for (CAIArtefact* t : targets) agent->AddTarget(t);
        agent->Start();
        return agent;
    }

    // One step of the member as its update makes it: a first step while
    // its first-step bit is set.
    static int Step(CAIAgent* agent, int32_t index) {
        CAIActor* m = agent->Member(index);
        const int again = (m->actorFlags & ACTOR_FIRST_STEP) ? 0 : 1;
        m->actorFlags &= ~ACTOR_FIRST_STEP;
        return agent->StepMember(index, again);
    }

    // A square building of side 2 x half centred at (x, y) with no floor:
    // its outline runs clockwise seen from above.
    CAIBuilding* Hut(float x, float y, float half) {
        auto* b = new CAIBuilding();
        const float at[2] = {x, y};
        b->SetPosition(at, 0);
        b->radius = half * 1.41421356f;
        outlines.push_back(std::make_unique<OutlineVertex[]>(4));
        OutlineVertex* v = outlines.back().get();
        const float corners[4][2] = {{x - half, y - half}, {x - half, y + half}, {x + half, y + half}, {x + half, y - half}};
        for (int k = 0; k < 4; ++k) {
            const float* p = corners[k];
            const float* q = corners[(k + 1) % 4];
            const float dx = (q[0] - p[0]) / (2.0f * half), dy = (q[1] - p[1]) / (2.0f * half);
            const float ox = p[0] - x, oy = p[1] - y, d = std::sqrt(ox * ox + oy * oy);
            v[k] = OutlineVertex{p[0], p[1], dx, dy, dx * p[1] - dy * p[0], ox / d, oy / d, d};
        }
        b->outline = v;
        b->outlineCount = 4;
        return b;
    }

    static bool Parked(const CAIAgent* a) { return a->State() == AGENT_PARKED; }

    TempDataDir dir;
    // Before the battle, so that they outlast the buildings that point at them.
    std::vector<std::unique_ptr<OutlineVertex[]>> outlines;
    std::unique_ptr<CAIBattleHarness> battle;
};
