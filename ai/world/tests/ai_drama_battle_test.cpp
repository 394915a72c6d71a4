// The pitched battle played by the planner and its drama alone, on the
// harness over the shipped tuning: two computer sides (one English) of
// three foot blocks and a bow block of ten each, 12 apart.  The English line
// up, both send scouts, the planner's brokers get destroy goals that become
// attacks, and one side is left with nobody standing; a second run with the
// same seed ends at the same tick after the same drama events.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ai/agents/ai_attack.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_planner.h"
#include "ai/world/ai_drama.h"
#include "ai/world/ai_goal.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "testsupport/test_env.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kLimit = 24000;

struct BattleRun {
    uint32_t endTick = 0;
    int standing = -1;  // the side left standing
    bool attacked = false;
    int goals[2] = {0, 0};  // destroy goals seen running, by side
    std::vector<aiDrama_Event> events;
    int32_t players[2] = {0, 1};
};

bool Standing(int32_t player) {
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
        const CAIActor* a = ai_kernel.actors[i];
        if (a->owner == player && (a->state & kArtefactHumanBit) && a->Condition() == ARTEFACT_ALIVE) return true;
    }
    return false;
}

BattleRun PlayBattle(int members) {
    BattleRun run;
    AIBattleConfig config;
    config.seed = 7;
    config.shippedTuning = true;
    CAIBattleHarness h(config);
    AISceneOptions options;
    options.members = members;
    aiScene_Find("battle")->build(h, options);
    const int32_t players[2] = {h.Side(0)->index, h.Side(1)->index};
    run.players[0] = players[0], run.players[1] = players[1];
    uint32_t seen = 0;
    for (uint32_t t = 0; t < kLimit; ++t) {
        h.Tick();
        for (; seen < aiDrama_EventCount(); ++seen)
            if (const aiDrama_Event* e = aiDrama_EventAt(seen)) run.events.push_back(*e);
        for (uint32_t i = 0; i < ai_kernel.agentCount; ++i)
            if (ai_kernel.agents[i]->IsClass(CAIAttackH::sClassEntry->id)) run.attacked = true;
        for (int s = 0; s < 2; ++s)
            for (CAIObject* o = ai_kernel.planner->GetGoalList(players[s]); o; o = static_cast<CAIGoal*>(o)->nextGoal)
                if (static_cast<CAIGoal*>(o)->status == GOAL_RUNNING) run.goals[s] += 1;
        const bool a = Standing(players[0]), b = Standing(players[1]);
        if (!a || !b) {
            run.endTick = ai_kernel.tick;
            run.standing = a ? 0 : b ? 1 : -1;
            break;
        }
    }
    return run;
}

int Count(const BattleRun& run, int32_t kind, int side) {
    int n = 0;
    for (const aiDrama_Event& e : run.events) n += e.kind == kind && e.player == run.players[side];
    return n;
}

class AiDramaBattle : public ::testing::Test {
protected:
    AiDramaBattle() {
        fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                      fs::path(dir.Path()) / "corvelai" / "data" / "aistat.txt");
    }
    TempDataDir dir;
};

TEST_F(AiDramaBattle, TwoComputerArmiesDeployScoutAndFightToADecidedEndTheSameEveryRun) {
    const BattleRun first = PlayBattle(10);
    ASSERT_NE(first.endTick, 0u) << "undecided after " << kLimit << " ticks";
    EXPECT_LT(first.endTick, kLimit);
    EXPECT_NE(first.standing, -1);
    // The English side (side 0) lines up its four units; the other does not.
    EXPECT_EQ(Count(first, DRAMA_EVENT_LINE_UP, 0), 4);
    EXPECT_EQ(Count(first, DRAMA_EVENT_LINE_UP, 1), 0);
    EXPECT_GT(Count(first, DRAMA_EVENT_SCOUT, 0), 0);
    EXPECT_GT(Count(first, DRAMA_EVENT_SCOUT, 1), 0);
    EXPECT_GT(Count(first, DRAMA_EVENT_GOAL, 0) + Count(first, DRAMA_EVENT_GOAL, 1), 0);
    EXPECT_GT(first.goals[0] + first.goals[1], 0);
    EXPECT_TRUE(first.attacked);

    const BattleRun second = PlayBattle(10);
    EXPECT_EQ(second.endTick, first.endTick);
    EXPECT_EQ(second.standing, first.standing);
    ASSERT_EQ(second.events.size(), first.events.size());
    for (size_t i = 0; i < first.events.size(); ++i) {
        const aiDrama_Event &a = first.events[i], &b = second.events[i];
        EXPECT_TRUE(a.tick == b.tick && a.kind == b.kind && a.player == b.player && a.a == b.a && a.b == b.b) << i;
    }
}

}  // namespace
