// Attack orders played out on the harness, tick by tick as the battle runs
// them: swordsmen fight an order through and the agent goes; the scenes
// show archers shooting from their stand and their ground, a hut set alight
// and a raid noted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ai/agents/ai_archers.h"
#include "ai/agents/ai_attack.h"
#include "ai/agents/tests/attack_world.h"
#include "ai/agents/tests/scene_print.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "engine3d/ai3d_fake.h"

namespace {

// Each test puts humans or a named scene on the harness battle, runs whole ticks, and then judges
// the outcome from what is left behind: the kernel's actor and agent tables, the scene's printed
// lines and the recorded engine calls. The helpers here only read that state. AttackScenes adds
// the step of building a scene and clearing the call record before the ticks run, so a test has to
// call Run before it looks at anything.
class AttackBattle : public AttackWorld {
protected:
    AttackBattle() : AttackWorld(9) {}

    // Compares addresses without dereferencing the agent, so it can still be asked once the agent
    // has left the kernel's table.
    static bool Listed(const CAIAgent* agent) {
        for (uint32_t k = 0; k < ai_kernel.agentCount; ++k)
            if (ai_kernel.agents[k] == agent) return true;
        return false;
    }
    // Keeps the actor table's order and does not look at condition, so the dead still in the table
    // are returned too. The kind test comes before the cast because the table also holds
    // buildings.
    static std::vector<CAIHuman*> Side(int32_t player) {
        std::vector<CAIHuman*> out;
        for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
            CAIActor* a = ai_kernel.actors[i];
            if (a->owner == player && a->IsKindOf(CAIHuman::sClassEntry->id)) out.push_back(static_cast<CAIHuman*>(a));
        }
        return out;
    }
    // Anything other than ARTEFACT_ALIVE counts as down, and an empty list is down as well.
    static bool AllDown(const std::vector<CAIHuman*>& humans) {
        return std::all_of(humans.begin(), humans.end(), [](const CAIHuman* h) { return h->Condition() != ARTEFACT_ALIVE; });
    }
    static int Count(const char* name) {
        int n = 0;
        for (const Ai3dCall& c : ai3DFake_Calls()) n += c.name == name;
        return n;
    }
};

TEST_F(AttackBattle, FiveSwordsmenOrderedAgainstThreeFightItOutAndTheAttackDisbands) {
    std::vector<CAIHuman*> attackers;
    // Both lines centre on y 128.0: the five stand from 127.2 to 128.8, the three from 127.6 to
    // 128.4, three units apart in x.
    for (int i = 0; i < 5; ++i) attackers.push_back(aiHarness_SeenComing(Swordsman(0, 126.5f, 127.2f + 0.4f * float(i))));
    std::vector<CAIHuman*> enemies;
    for (int i = 0; i < 3; ++i)
        enemies.push_back(aiHarness_SeenComing(Swordsman(1, 129.5f, 127.6f + 0.4f * float(i), kWest)));

    CAIPlayer* side = battle->Side(0);
    side->ResetOrder(0);
    // Friends and enemies enter the order through the same call; the counts below expect them
    // sorted into 5 members and 3 targets.
    for (CAIHuman* h : attackers) side->AddOrderActor(aiRoot_OffsetOf(h));
    for (CAIHuman* e : enemies) side->AddOrderActor(aiRoot_OffsetOf(e));
    CAIAgent* attack = side->IssueOrder(aiClass_FindByName("CAIAttack"));
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attackers[0]->agent, attack);
    EXPECT_STREQ(attack->GetClassName(), "CAIAttackH");
    EXPECT_EQ(attack->memberCount, 5u);
    EXPECT_EQ(attack->targetCount, 3u);

    // The cap of 6000 ticks makes an endless fight fail the next check instead of hanging the run.
    uint32_t ticks = 0;
    while (Listed(attack) && ticks < 6000) battle->Tick(), ++ticks;
    EXPECT_FALSE(Listed(attack)) << "still attacking after " << ticks << " ticks";
    // It ends when the targets are down or the attackers gone: dead, or
    // broken and fled; none is still in an attack.
    int fallen = 0;
    bool attackersGone = true;
    for (CAIHuman* h : enemies) fallen += h->Condition() != ARTEFACT_ALIVE;
    for (CAIHuman* h : attackers) {
        fallen += h->Condition() != ARTEFACT_ALIVE;
        const bool fled = h->agent && strcmp(h->agent->GetClassName(), "CAIRout") == 0;
        // The message is evaluated only on failure, and failure implies that the agent is not
        // null.
        EXPECT_TRUE(!h->agent || fled) << h->agent->GetClassName();
        // A living attacker with no agent passes the check above but still counts as present, so
        // then all the enemies must be down.
        attackersGone &= h->Condition() != ARTEFACT_ALIVE || fled;
    }
    EXPECT_TRUE(AllDown(enemies) || attackersGone);
    EXPECT_GE(fallen, 1) << "no blow told";
}

class AttackScenes : public AttackBattle {
protected:
    // The calls are cleared after the build, so later counts cover the ticks alone. It returns
    // void because ASSERT_NE requires that.
    void Run(const char* name, uint32_t ticks) {
        const AIScene* scene = aiScene_Find(name);
        ASSERT_NE(scene, nullptr) << name;
        scene->build(*battle, AISceneOptions{});
        ai3DFake_BeginBattle();
        battle->Run(ticks);
    }
    // What the scene's own print adds to the runner's lines now.
    static std::string Printed(const char* name) { return sceneTest_Printed(*aiScene_Find(name)); }
};

// Three members share two targets in turn, so the third wraps round to the first one, human 3.
TEST_F(AttackScenes, TheAttackSceneShowsEachMembersTarget) {
    Run("attack", 1);
    const std::string printed = Printed("attack");
    EXPECT_NE(printed.find("class=CAIAttackH\tmembers=3\ttargets=2"), std::string::npos) << printed;
    for (const char* member : {"member\t0.0\thuman=0\ttarget=3", "member\t0.1\thuman=1\ttarget=4",
                               "member\t0.2\thuman=2\ttarget=3"})
        EXPECT_NE(printed.find(member), std::string::npos) << member << " in\n" << printed;
}

TEST_F(AttackScenes, ArchersOrderedAgainstAFarSwordsmanTakeAStandAndShoot) {
    Run("archers-attack", 400);
    // The player's index comes from the harness's Side; the outer Side is this fixture's list of
    // humans.
    const std::vector<CAIHuman*> archers = Side(battle->Side(0)->index);
    ASSERT_FALSE(archers.empty());
    auto* wa = static_cast<CAIAttackWA*>(archers[0]->agent);
    ASSERT_NE(wa, nullptr);
    ASSERT_STREQ(wa->GetClassName(), "CAIAttackWA");
    const AIRangeBand band = archers_Band(wa);
    const float dx = wa->standX - wa->targetX, dy = wa->standY - wa->targetY;
    const float d = std::sqrt(dx * dx + dy * dy);
    EXPECT_GE(d, band.minNear);
    EXPECT_LE(d, band.maxFar);
    EXPECT_GT(Count("motion_Queue"), 0);
    bool shot = false;
    // The action is the low byte of the second integer, hence the mask; 32 is the shot.
    for (const Ai3dCall& c : ai3DFake_Calls())
        shot = shot || (c.name == "motion_Queue" && (uint32_t(c.ints[1]) & 0xFFu) == 32);
    EXPECT_TRUE(shot);
}

TEST_F(AttackScenes, DefendingArchersShootFromTheirGroundAtSwordsmenComingOn) {
    Run("archers-defend", 300);
    const std::vector<CAIHuman*> archers = Side(battle->Side(0)->index);
    int shots = 0;
    // A shot moves readyTick on from 0, so this finds archers that have shot, even if they have
    // died since. The cast relies on the scene giving this side only bowmen.
    for (CAIHuman* a : archers) shots += static_cast<CBow*>(a->offence)->readyTick > 0;
    EXPECT_GT(shots, 0) << "no defender loosed an arrow";
    for (CAIHuman* a : archers) {
        // The fallen and those without an agent are passed over, but a survivor in a rout would
        // fail.
        if (a->Condition() == ARTEFACT_ALIVE && a->agent) {
            EXPECT_STREQ(a->agent->GetClassName(), "CAIDefendWA");
        }
    }
}

TEST_F(AttackScenes, SwordsmenSetAHutAlightFromItsWallAndLeaveIt) {
    Run("burn", 600);
    const std::string printed = Printed("burn");
    EXPECT_NE(printed.find("\tburning\tbuilding="), std::string::npos) << printed;
    EXPECT_NE(printed.find("\tleaving\tagent="), std::string::npos) << printed;
    CAIBuilding* hut = nullptr;
    // The loop does not stop at the first match, so with several buildings the last in the table
    // would be the one checked.
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i)
        if (ai_kernel.actors[i]->IsKindOf(CAIBuilding::sClassEntry->id)) hut = static_cast<CAIBuilding*>(ai_kernel.actors[i]);
    ASSERT_NE(hut, nullptr);
    EXPECT_NE(hut->buildingFlags & BUILDING_BURNING, 0u);
    for (CAIHuman* h : Side(battle->Side(0)->index)) {
        const float dx = h->x - hut->x, dy = h->y - hut->y;
        // Squares are compared, which needs no root. The fallen are included, so one lying inside
        // the radius fails too.
        EXPECT_GT(dx * dx + dy * dy, hut->radius * hut->radius) << "out of the hut";
    }
}

TEST_F(AttackScenes, RaidersReachTheTopFloorAndTheRaidIsNoted) {
    Run("raid", 600);
    int notes = 0;
    // A direct notification counts whatever its arguments; a scheduled event counts only if its
    // second integer is the raid's.
    for (const Ai3dCall& c : ai3DFake_Calls())
        if (c.name == "timedEvent_NotifyAI" || (c.name == "timedEvent_Schedule" && c.ints[1] == kAiEventRaid)) ++notes;
    EXPECT_GT(notes, 0);
}

}  // namespace
