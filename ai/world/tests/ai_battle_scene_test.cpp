// The built-in scenes run on the harness over the shipped tuning, tick by
// tick as the battle runs them: a seeded duel closes, trades blows and ends
// in a kill at the same tick with the same calls to the 3D side every time;
// archers loose arrows that fly, land and wound, each bow waiting its
// reload between shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "engine3d/ai3d_fake.h"
#include "testsupport/test_env.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kFallA = 0x10000010u, kFallB = 0x10000011u;

// The humans of the battle by their 3D character number.
std::vector<CAIHuman*> Humans() {
    std::vector<CAIHuman*> humans;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i)
        if (ai_kernel.actors[i]->IsKindOf(CAIHuman::sClassEntry->id))
            humans.push_back(static_cast<CAIHuman*>(ai_kernel.actors[i]));
    std::sort(humans.begin(), humans.end(), [](const CAIHuman* a, const CAIHuman* b) { return a->object3D < b->object3D; });
    return humans;
}

bool SameCall(const Ai3dCall& a, const Ai3dCall& b) {
    return a.name == b.name && std::equal(a.ints, a.ints + 4, b.ints) && std::equal(a.floats, a.floats + 4, b.floats);
}

class AiBattleScene : public ::testing::Test {
protected:
    // The harness reads the shipped tuning from the current folder, which
    // the data folder of the test is.
    AiBattleScene() {
        fs::copy_file(fs::path(GLEN_SOURCE_DIR) / "data" / "corvelai" / "data" / "aistat.txt",
                      fs::path(dir.Path()) / "corvelai" / "data" / "aistat.txt");
    }

    static AIBattleConfig Config(int32_t seed) {
        AIBattleConfig c;
        c.seed = seed;
        c.shippedTuning = true;
        return c;
    }

    TempDataDir dir;
};

TEST(AiSceneList, EverySceneIsFoundByItsOwnName) {
    ASSERT_GT(aiScene_Count(), 1);
    for (int i = 0; i < aiScene_Count(); ++i) {
        const AIScene& scene = aiScene_At(i);
        EXPECT_EQ(aiScene_Find(scene.name), &scene) << scene.name << " is listed twice";
        EXPECT_NE(scene.build, nullptr) << scene.name;
    }
    EXPECT_EQ(aiScene_Find("nowhere"), nullptr);
    EXPECT_EQ(aiScene_Find(nullptr), nullptr);
}

struct DuelRun {
    uint32_t endTick = 0;
    int32_t fallen = -1;  // the character that fell
    std::map<int32_t, int> blows;  // strike actions by character
    std::vector<Ai3dCall> calls;
};

DuelRun RunDuel(const AIBattleConfig& config) {
    DuelRun run;
    CAIBattleHarness h(config);
    aiScene_Find("duel")->build(h, AISceneOptions{});
    const std::vector<CAIHuman*> humans = Humans();
    for (int t = 0; t < 1200 && run.fallen < 0; ++t) {
        h.Tick();
        for (const CAIHuman* x : humans)
            if (x->Condition() != ARTEFACT_ALIVE) run.fallen = x->object3D, run.endTick = ai_kernel.tick;
    }
    run.calls = ai3DFake_Calls();
    for (const Ai3dCall& c : run.calls) {
        if (c.name != "motion_Queue") continue;
        const uint32_t action = uint32_t(c.ints[1]) & 0xFFu;
        if (action == 33 || action == 40 || action == 32 || action == 39 || action == 34 || action == 41)
            run.blows[c.ints[0]] += 1;
    }
    return run;
}

TEST_F(AiBattleScene, ASeededDuelEndsInTheSameKillAtTheSameTickWithTheSameCalls) {
    const DuelRun first = RunDuel(Config(11));
    ASSERT_GE(first.fallen, 0) << "nobody fell in 1200 ticks";
    EXPECT_EQ(ai3DFake_DroppedCalls(), 0u);
    // They closed and traded blows: both struck.
    EXPECT_GT(first.blows.count(0) ? first.blows.at(0) : 0, 0);
    EXPECT_GT(first.blows.count(1) ? first.blows.at(1) : 0, 0);
    // The fallen one went down to a blow (a missile's kill falls otherwise).
    bool fell = false;
    for (const Ai3dCall& c : first.calls)
        if (c.name == "motion_Queue" && c.ints[0] == first.fallen)
            fell = fell || uint32_t(c.ints[1]) == kFallA || uint32_t(c.ints[1]) == kFallB;
    EXPECT_TRUE(fell);

    const DuelRun second = RunDuel(Config(11));
    EXPECT_EQ(second.endTick, first.endTick);
    EXPECT_EQ(second.fallen, first.fallen);
    ASSERT_EQ(second.calls.size(), first.calls.size());
    for (size_t i = 0; i < first.calls.size(); ++i)
        ASSERT_TRUE(SameCall(first.calls[i], second.calls[i])) << "call " << i << ": " << first.calls[i].name;
}

TEST_F(AiBattleScene, ArchersLooseArrowsThatFlyLandAndWoundAndEachBowWaitsItsReload) {
    CAIBattleHarness h(Config(5));
    aiScene_Find("archers")->build(h, AISceneOptions{});
    const std::vector<CAIHuman*> humans = Humans();
    std::map<int32_t, std::vector<uint32_t>> shots;  // the ticks of each bowman's shots
    size_t seen = 0;
    uint32_t mostInFlight = 0;
    int landed = 0;
    bool flew = false;
    for (int t = 0; t < 500; ++t) {
        const uint32_t before = ai_kernel.missileCount;
        float x0 = 0.0f;
        if (before > 0) x0 = ai_kernel.missiles[0].x;
        const AIMissile* first = before > 0 ? &ai_kernel.missiles[0] : nullptr;
        const CAIArtefact* firstShooter = first ? first->shooter : nullptr;
        const uint32_t firstLaunch = first ? first->launchTick : 0;
        h.Tick();
        // The same arrow, still in the table's first place, moved on.
        if (first && ai_kernel.missileCount > 0 && ai_kernel.missiles[0].shooter == firstShooter &&
            ai_kernel.missiles[0].launchTick == firstLaunch && firstLaunch < ai_kernel.tick && ai_kernel.missiles[0].x != x0)
            flew = true;
        mostInFlight = std::max(mostInFlight, ai_kernel.missileCount);
        const std::vector<Ai3dCall>& calls = ai3DFake_Calls();
        for (; seen < calls.size(); ++seen) {
            const Ai3dCall& c = calls[seen];
            if (c.name == "motion_Queue" && (uint32_t(c.ints[1]) & 0xFFu) == 32) shots[c.ints[0]].push_back(ai_kernel.tick);
            // A landing or a strike sounds at once.
            if (c.name == "timedEvent_Schedule" && c.floats[3] > 0.0f && (c.ints[1] == 69 || c.ints[1] == 67)) ++landed;
        }
    }
    EXPECT_EQ(ai3DFake_DroppedCalls(), 0u);
    EXPECT_GT(mostInFlight, 0u);
    EXPECT_TRUE(flew);
    EXPECT_GT(landed, 0);
    // Wounded or killed by arrows alone: the spearmen kept their ranks and
    // never came to blows.
    int wounded = 0;
    for (const CAIHuman* x : humans)
        if (x->owner == h.Side(1)->index && x->health < 10.0f) ++wounded;
    EXPECT_GT(wounded, 0);
    // Every bowman shot more than once, never before its bow was ready.
    int bowmen = 0;
    for (const CAIHuman* x : humans) {
        if (!(x->humanFlags & HUMAN_BOWMAN)) continue;
        ++bowmen;
        const std::vector<uint32_t>& mine = shots[x->object3D];
        ASSERT_GE(mine.size(), 2u) << "bowman " << x->object3D;
        const auto* bow = static_cast<const CBow*>(x->offence);
        const uint32_t reload = uint32_t((0.5f + bow->RateOfFire() * 0.5f * x->handlingSpeed) * 8.0f * 20.0f);
        for (size_t i = 1; i < mine.size(); ++i) EXPECT_GE(mine[i] - mine[i - 1], reload) << "bowman " << x->object3D;
    }
    EXPECT_EQ(bowmen, 5);
}

}  // namespace
