// A battle on the harness over the shipped tuning for the behaviours'
// tests: soldiers placed by hand, agents made by class name and filled as
// an order fills them, and an actor whose moves answer what the test says.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "testsupport/test_env.h"

// An actor on the map whose every move answers `status` and notes what it
// was asked.
class CScriptedMover : public CAIActor {
    AI_CLASS(CScriptedMover, CAIActor)
public:
    int Move(float speed, float tolerance) override {
        lastSpeed = speed;
        lastTolerance = tolerance;
        return status;
    }
    int status = 0;
    float lastSpeed = -1.0f, lastTolerance = -1.0f;
};

// The harness reads the shipped tuning from the current folder, which is the
// test's data folder: copied there before the harness stands up.
struct ShippedTuning {
    explicit ShippedTuning(const TempDataDir& dir) {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                      fs::path(dir.Path()) / "corvelai" / "data" / "aistat.txt");
    }
};

inline AIBattleConfig AgentBattleConfig() {
    AIBattleConfig c;
    c.seed = 7;
    c.shippedTuning = true;
    return c;
}

class AgentBattle : public ::testing::Test {
protected:
    AgentBattle() {
        if (!aiClass_FindByName("CScriptedMover")) CScriptedMover::RegisterClass();
        // The clock starts at all ones; one tick makes "next tick" mean one.
        battle.Tick();
        ai_kernel.perception.rowCount = 0;
    }

    // A swordsman of the side standing at (x, y).
    CAIHuman* Soldier(int side, float x, float y, int32_t facing = 0) {
        const AIHarnessHuman swordsman{2, 1, 2, 0.0f, false};
        return battle.Human(side, swordsman, x, y, facing);
    }
    CScriptedMover* Mover(float x, float y) {
        auto* m = new CScriptedMover();
        m->radius = 0.1f;
        m->sightRadius = 4.0f;
        const float p[2] = {x, y};
        m->SetPosition(p, 0);
        return m;
    }
    // An agent of the class made by name, its members joined as an order
    // joins them.  Humans join through their own rule; other actors are
    // entered directly.
    template <class Agent>
    Agent* Make(const char* name, std::initializer_list<CAIActor*> members, uint32_t targetRoom = 1) {
        CAIObject* made = aiClass_CreateByName(name);
        EXPECT_NE(made, nullptr) << name;
        auto* a = static_cast<Agent*>(made);
        a->AllocateMembers(uint32_t(members.size()), targetRoom);
        for (CAIActor* m : members) {
            if (m->IsKindOf(CAIHuman::sClassEntry->id)) {
                EXPECT_EQ(m->JoinAgent(a), 1);
            } else {
                CAIActor::SetAgent(m, a, a->AddMember(m));
            }
        }
        return a;
    }
    // Where the member's pending path request goes.
    static bool RequestedGoal(const CAIActor* m, float* x, float* y) {
        if (!m->pathRequest) return false;
        *x = m->pathRequest->toX;
        *y = m->pathRequest->toY;
        return true;
    }
    // A map path of the destination alone, as the path module hands it over.
    static void GivePath(CAIActor* a, float x, float y) {
        auto* points = static_cast<float*>(aiRoot_NewBuffer(2 * sizeof(float)));
        points[0] = x, points[1] = y;
        a->pointPath = points;
        a->pointIndex = 0;
        a->steerX = x, a->steerY = y;
    }
    static bool AgentAlive(const CAIAgent* a) {
        for (uint32_t i = 0; i < ai_kernel.agentCount; ++i)
            if (ai_kernel.agents[i] == a) return a->State() != AGENT_PARKED;
        return false;
    }
    uint32_t Seconds(float s) const { return uint32_t(s * float(ai_kernel.ticksPerSecond)); }

    TempDataDir dir;
    ShippedTuning tuning{dir};
    CAIBattleHarness battle{AgentBattleConfig()};
};
