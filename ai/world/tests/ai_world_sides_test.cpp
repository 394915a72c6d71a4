// Two sides of a battle from the set-up to the end: counted, standing at
// their slots, ordered through the calls the command stream makes, and one
// of them beaten; and the world's tree as the trace log shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/agents/ai_attack.h"
#include "ai/world/tests/side_world.h"
#include "engine3d/ai3d_services.h"

using namespace sidetest;

namespace {

struct Host {
    CClan* clan;
    CArmy* army;
    CUnit* units[2];
    CLeader* leader;
};

class TwoSides : public SideWorld {
protected:
    TwoSides() {
        user = Side(AI_CONTROL_LOCAL);
        user->SetName("User");
        computer = Side(AI_CONTROL_COMPUTER);
        computer->SetName("Computer");
        mine = Raise(user, 60.0f, 60.0f, 1024);
        theirs = Raise(computer, 190.0f, 190.0f, 3072);
        Place();
    }
    Host Raise(CPlayer* p, float x, float z, int32_t facing) {
        Host a{};
        a.clan = Clan(p);
        a.army = SideWorld::Army(a.clan, x, z, facing);
        a.units[0] = Unit(a.army, 2, 5);
        a.units[1] = Unit(a.army, 7, 5);
        a.leader = Leader(a.army);
        return a;
    }
    CPlayer* user;
    CPlayer* computer;
    Host mine;
    Host theirs;
};

}  // namespace

TEST_F(TwoSides, ABattleIsCountedOrderedAndWon) {
    // Counted: a clan, an army, two units, ten soldiers and a leader a side.
    for (CPlayer* p : {user, computer}) {
        const aiWorld_Side* side = aiWorld_GetSide(p->index);
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->status, AI_WORLD_IN_PLAY);
        EXPECT_EQ(side->clanCount, 1u);
        EXPECT_EQ(side->livingArmies.current, 1u);
        EXPECT_EQ(side->livingUnits.current, 2u);
        EXPECT_EQ(side->soldiers.current, 10u);
        EXPECT_EQ(side->leaders.current, 1u);
        EXPECT_EQ(p->strengthBalance, 2);  // even
        EXPECT_EQ(p->outcome, AI_OUTCOME_UNDECIDED);
    }
    // At their slots: each unit holds its slot and stands round its point.
    for (const Host* a : {&mine, &theirs}) {
        for (CUnit* u : a->units) {
            EXPECT_EQ(a->army->units[u->slot], u);
            float p[2];
            int32_t facing;
            a->army->GetSlotPosition(u->slot, p, &facing);
            u->UpdateCentre();
            EXPECT_NEAR(u->centreX, p[0], 1e-4f);
            EXPECT_NEAR(u->centreZ, p[1], 1e-4f);
        }
        EXPECT_EQ(a->army->leader, a->leader);
    }

    // The user's commands: the first unit whole and two of the second,
    // an enemy soldier as the target, a point on the ground.
    CSoldier* enemy = theirs.units[0]->roster[3];
    user->SelectUnit(int32_t(mine.units[0]->tableIndex));
    user->ToggleUnitMembers(int32_t(mine.units[1]->tableIndex), 0x5);
    user->ToggleTarget(aiRoot_OffsetOf(enemy));
    user->SetOrderPoint(1500.0f, 1600.0f, 1024);
    const uint32_t agents = ai_kernel.agentCount;
    user->GiveOrder(aiClass_FindByName("CAIAttack"), 0);
    ASSERT_EQ(ai_kernel.agentCount, agents + 1);
    auto* attack = static_cast<::CAIAttack*>(ai_kernel.agents[agents]);
    EXPECT_STREQ(attack->GetClassName(), "CAIAttackH");
    ASSERT_EQ(attack->memberCount, 7u);
    for (uint32_t i = 0; i < attack->memberCount; ++i) {
        EXPECT_EQ(attack->Member(int32_t(i))->owner, user->index);
        EXPECT_EQ(attack->Data(int32_t(i))->target, enemy) << "started";
    }
    ASSERT_EQ(attack->targetCount, 1u);
    EXPECT_EQ(attack->Target(0), enemy);
    EXPECT_EQ(user->targetCount, 0u);
    // An attack has no use for the point; an order of a class that keeps
    // what it is handed shows the point and facing passed on.
    user->GiveOrder(aiClass_FindByName("CTestOrderAgent"), 0);
    ASSERT_EQ(ai_kernel.agentCount, agents + 2);
    auto* kept = static_cast<CTestOrderAgent*>(ai_kernel.agents[agents + 1]);
    ASSERT_STREQ(kept->GetClassName(), "CTestOrderAgent");
    EXPECT_EQ(kept->starts, 1);
    EXPECT_EQ(kept->destX, ai3D_WorldToAIX(1500.0f));
    EXPECT_EQ(kept->destY, ai3D_WorldToAIZ(1600.0f));
    EXPECT_EQ(kept->destFacing, ai3D_WorldToAIHeading(1024));

    // The computer's side loses every soldier and its leader.
    for (CUnit* u : theirs.units)
        for (uint32_t j = 0; j < u->rosterCount; ++j) Kill(u->roster[j]);
    aiWorld_Census();
    EXPECT_EQ(computer->outcome, AI_OUTCOME_UNDECIDED);  // its leader lives
    Kill(theirs.leader);
    aiWorld_Census();
    EXPECT_EQ(computer->outcome, AI_OUTCOME_LOST);
    EXPECT_EQ(user->outcome, AI_OUTCOME_WON);
    EXPECT_EQ(aiWorld_GetSide(computer->index)->status, AI_WORLD_GONE);
    EXPECT_EQ(aiWorld_GetSide(user->index)->status, AI_WORLD_IN_PLAY);
    EXPECT_EQ(user->strengthBalance, 1);  // superior
    EXPECT_EQ(computer->strengthBalance, 0);
    EXPECT_EQ(computer->GetCentreActor(), nullptr);
    EXPECT_NE(user->GetCentreActor(), nullptr);
}

TEST_F(TwoSides, TheTreeShowsEveryObjectUnderItsParent) {
    CUnit* stray = Unit(nullptr, 4, 2);
    Kill(theirs.units[1]->roster[0]);
    aiWorld_Census();
    const std::string text = DumpText();
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
    }
    auto index = [&](const std::string& start) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(start, 0) == 0) return int(i);
        return -1;
    };
    const int userLine = index("Player 0 \"User\"");
    const int computerLine = index("Player 1 \"Computer\"");
    const int strayLine = index("Without an army:");
    ASSERT_GE(userLine, 0) << text;
    ASSERT_GT(computerLine, userLine) << text;
    ASSERT_GT(strayLine, computerLine) << text;
    EXPECT_NE(lines[size_t(userLine)].find("soldiers 10/10/10"), std::string::npos) << text;
    EXPECT_NE(lines[size_t(computerLine)].find("soldiers 9/10/10"), std::string::npos) << text;
    // Every unit once, under its own side; the dead soldier marked out.
    const std::string unitLine = "      Unit ";
    for (const Host* a : {&mine, &theirs})
        for (const CUnit* u : a->units) {
            const int at = index(unitLine + std::to_string(u->tableIndex) + " ");
            const int side = a == &mine ? userLine : computerLine;
            EXPECT_GT(at, side) << text;
            EXPECT_TRUE(a == &theirs || at < computerLine) << text;
            EXPECT_NE(lines[size_t(at)].find(" held "), std::string::npos) << text;
            EXPECT_EQ(lines[size_t(at) + 1].rfind("        roster 5:", 0), 0u) << text;
        }
    EXPECT_NE(text.find(":1!"), std::string::npos) << text;
    EXPECT_GT(index(unitLine + std::to_string(stray->tableIndex) + " "), strayLine) << text;

    // Without a line function it goes to the trace log.
    aiWorld_Dump();
    bool traced = false;
    for (const std::string& l : dir.TraceLines()) traced = traced || l.find("World: 2 players") != std::string::npos;
    EXPECT_TRUE(traced);
}
