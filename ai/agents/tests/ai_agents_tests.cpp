// The behaviour module: its classes in their fixed order, what each answers
// about its kind, and the trace switches a script sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/agents/ai_agents.h"
#include "ai/agents/tests/agent_battle.h"
#include "ai/runtime/ai_object.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_world.h"

namespace {

using AgentModule = AgentBattle;

const char* const kOwnClasses[] = {"CAIScout",  "CAIRout",   "CAIWalker", "CAIPatrol",
                                   "CAIWorry1", "CAIWorry2", "CAIWorry3", "CAIEnterBuilding"};

int RegistryIndex(const char* name) {
    for (int i = 0; i < aiClass_Count(); ++i)
        if (std::string(aiClass_At(i)->name) == name) return i;
    return -1;
}

TEST_F(AgentModule, TheBehavioursAreEnteredInTheirFixedOrder) {
    int previous = -1;
    for (const char* name : kOwnClasses) {
        SCOPED_TRACE(name);
        const int at = RegistryIndex(name);
        EXPECT_GT(at, previous);
        previous = at;
    }
    // After the world's humans, whose behaviours they are.
    EXPECT_GT(RegistryIndex("CAIScout"), RegistryIndex("CSoldier"));
    // The raids and the door follow the last formation; the caravan, from
    // its own module, comes after them.
    EXPECT_EQ(RegistryIndex("CAIWorry1"), RegistryIndex("CAISurround") + 1);
    EXPECT_EQ(RegistryIndex("CAICaravanAgent"), RegistryIndex("CAIEnterBuilding") + 1);
}

// Each is of its own kind, an agent and an AI object, and of no other kind.
TEST_F(AgentModule, EachBehaviourIsAnAgentOfItsOwnClass) {
    const uint32_t agent = aiClass_GetId("CAIAgent"), object = aiClass_GetId("CAIObject");
    for (const char* name : kOwnClasses) {
        SCOPED_TRACE(name);
        CAIObject* made = aiClass_CreateByName(name);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->GetClassName(), name);
        EXPECT_EQ(made->GetClassId(), aiClass_GetId(name));
        EXPECT_TRUE(made->IsClass(aiClass_GetId(name)));
        EXPECT_FALSE(made->IsClass(agent));
        EXPECT_TRUE(made->IsKindOf(aiClass_GetId(name)));
        EXPECT_TRUE(made->IsKindOf(agent));
        EXPECT_TRUE(made->IsKindOf(object));
        EXPECT_FALSE(made->IsKindOf(aiClass_GetId("CAIActor")));
        for (const char* other : kOwnClasses) {
            if (std::string(other) != name) {
                EXPECT_FALSE(made->IsKindOf(aiClass_GetId(other))) << other;
            }
        }
        // A new agent waits for its first think at the next tick.
        EXPECT_EQ(static_cast<CAIAgent*>(made)->dueTick, ai_kernel.tick + 1);
    }
}

// A behaviour's code is its agent class's place in the behaviour icons'
// order; a behaviour without an icon of its own (the raids, the door) and
// other objects have none.  A soldier alone in its unit shows what it
// follows.
TEST_F(AgentModule, AUnitShowsTheCodeOfTheBehaviourItsSoldierFollows) {
    const struct {
        const char* agent;
        int32_t code;
    } cases[] = {{"CAIScout", 0},     {"CAIRout", 1},      {"CAIGuardBE", 3},    {"CAIWalker", 6},
                 {"CAIPatrol", 7},    {"CAIAttack", 8},    {"CAILeaveModel", 11}, {"CAIRaidBI", 14},
                 {"CAIRetreat", 17},  {"CAILoose", 19},    {"CAILineUp", 21},    {"CAIWedgie", 22},
                 {"CAISurround", 23}, {"CAIWorry1", -1},   {"CAIEnterBuilding", -1}};
    CAIHuman* soldier = Soldier(0, 20.0f, 20.0f);
    CUnit* unit = aiWorld_GetUnit(static_cast<CSoldier*>(soldier)->unitIndex);
    ASSERT_NE(unit, nullptr);
    aiWorld_Census();
    ASSERT_EQ(unit->FindInRoster(soldier), 0);
    EXPECT_EQ(unit->CurrentBehaviour(), -1) << "none before its first agent";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        CAIObject* made = aiClass_CreateByName(c.agent);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(aiUnit_BehaviourCode(made), c.code);
        auto* agent = static_cast<CAIAgent*>(made);
        agent->AllocateMembers(1, 1);
        // Joined past the rally lock-out of the join before.
        soldier->rallyLockout = 0;
        ASSERT_EQ(soldier->JoinAgent(agent), 1);
        EXPECT_EQ(unit->CurrentBehaviour(), c.code);
    }
    EXPECT_EQ(aiUnit_BehaviourCode(soldier), -1);
    EXPECT_EQ(aiUnit_BehaviourCode(nullptr), -1);
}

// The unit shows what most of its living soldiers follow now: one comrade
// breaking into a rout does not make the whole unit show the rout, a
// behaviour that ended shows no more, and the dead have no say.
TEST_F(AgentModule, AUnitShowsWhatMostOfItsLivingSoldiersFollowNow) {
    CAIHuman* a = Soldier(0, 20.0f, 20.0f);
    CAIHuman* b = Soldier(0, 21.0f, 20.0f);
    CAIHuman* c = Soldier(0, 22.0f, 20.0f);
    CUnit* unit = aiWorld_GetUnit(static_cast<CSoldier*>(a)->unitIndex);
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(static_cast<CSoldier*>(c)->unitIndex, static_cast<CSoldier*>(a)->unitIndex);
    aiWorld_Census();
    ASSERT_EQ(unit->rosterCount, 3u);
    auto* attack = Make<CAIAgent>("CAIAttack", {a, b});
    EXPECT_EQ(unit->CurrentBehaviour(), 8);
    // The last to join, alone in its rout, is outvoted.
    auto* rout = Make<CAIAgent>("CAIRout", {c});
    EXPECT_EQ(unit->CurrentBehaviour(), 8);
    // The attack ends: its members leave it, and the rout is all that leads.
    attack->Disband();
    EXPECT_EQ(unit->CurrentBehaviour(), 1);
    // The routing soldier falls: nothing leads the unit.
    c->Damage(c->health);
    battle.Run(1);
    EXPECT_NE(c->Condition(), ARTEFACT_ALIVE);
    EXPECT_EQ(unit->CurrentBehaviour(), -1);
    (void)rout;
}

TEST_F(AgentModule, AScriptSetsTheFiveTraceSwitches) {
    const char text[] = "Walker_Tracing(1); Loose_Tracing(2); LineUp_Tracing(3);\n"
                        "Wedgie_Tracing(4); Surround_Tracing(5);\n";
    CScript script;
    script.ExecuteText("agents", text, sizeof text - 1);
    EXPECT_EQ(gAgentWalkerTracing, 1);
    EXPECT_EQ(gAgentLooseTracing, 2);
    EXPECT_EQ(gAgentLineUpTracing, 3);
    EXPECT_EQ(gAgentWedgieTracing, 4);
    EXPECT_EQ(gAgentSurroundTracing, 5);
    script.ExecuteText("agents", "Walker_Tracing(0);\n", 18);
    EXPECT_EQ(gAgentWalkerTracing, 0);
    for (int32_t* s : {&gAgentLooseTracing, &gAgentLineUpTracing, &gAgentWedgieTracing, &gAgentSurroundTracing})
        *s = 0;
}

}  // namespace
