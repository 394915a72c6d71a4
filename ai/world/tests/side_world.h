// A hand-built battle world for the order tests: sides, clans, armies,
// units of soldiers and leaders made and counted as the battle set-up does,
// the behaviour classes that orders name (test classes only where the real
// class is not registered), and the world's tree printed when a test fails.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_selection.h"
#include "ai/runtime/ai_sequencer.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_stat.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_dump.h"
#include "ai/world/ai_world_player.h"
#include "engine3d/ai3d_fake.h"
#include "testsupport/test_env.h"

namespace sidetest {

// Every agent an order makes here keeps what the order handed it.
class CTestOrderAgent : public CAIAgent {
    AI_CLASS(CTestOrderAgent, CAIAgent)
public:
    void SetDestination(float x, float y, int32_t facing) override {
        destX = x;
        destY = y;
        destFacing = facing;
    }
    void Start() override {
        CAIAgent::Start();
        starts += 1;
    }
    float destX = 0.0f, destY = 0.0f;
    int32_t destFacing = 0;
    int starts = 0;
};

// The behaviour classes by the names orders use.
#define SIDETEST_AGENT(Name)                 \
    class Name : public CTestOrderAgent {   \
        AI_CLASS(Name, CTestOrderAgent)     \
    };
SIDETEST_AGENT(CAIAttack)
SIDETEST_AGENT(CAIAttackH)
SIDETEST_AGENT(CAIAttackWA)
SIDETEST_AGENT(CAIAttackV)
SIDETEST_AGENT(CAIAttackBI)
SIDETEST_AGENT(CAIAttackBE)
SIDETEST_AGENT(CAIWalker)
SIDETEST_AGENT(CAILeaveModel)
// What the test vehicles answer as their own agent class.
SIDETEST_AGENT(CTestDriveAgent)
#undef SIDETEST_AGENT

// Joins and leaves agents as a soldier of the humans' module does.
template <class Base>
int JoinAs(Base* self, CAIAgent* g) {
    if (self->agent) self->LeaveAgent(self->agent);
    CAIActor::SetAgent(self, g, g->AddMember(self));
    return 1;
}
template <class Base>
void LeaveAs(Base* self, CAIAgent* g) {
    if (g != self->agent) return;
    const int32_t i = self->memberIndex;
    CAIActor::SetAgent(self, nullptr, 0);
    g->RemoveMember(i);
}

class CTestSoldier : public CSoldier {
    AI_CLASS(CTestSoldier, CSoldier)
public:
    int JoinAgent(CAIAgent* g) override { return JoinAs(this, g); }
    void LeaveAgent(CAIAgent* g) override { LeaveAs(this, g); }
};

class CTestVehicle : public CAIVehicle {
    AI_CLASS(CTestVehicle, CAIVehicle)
public:
    uint32_t GetAgentClass() const override { return CTestDriveAgent::sClassEntry->id; }
    int JoinAgent(CAIAgent* g) override { return JoinAs(this, g); }
    void LeaveAgent(CAIAgent* g) override { LeaveAs(this, g); }
};

// A vehicle that names no agent class.
class CTestCart : public CAIVehicle {
    AI_CLASS(CTestCart, CAIVehicle)
public:
    uint32_t GetAgentClass() const override { return 0; }
};

template <class T>
void RegisterIfAbsent(const char* name) {
    if (!aiClass_FindByName(name)) T::RegisterClass();
    // A test class whose name hashed onto another class would test that one.
    const AIClassEntry* entry = aiClass_FindByName(name);
    ASSERT_NE(entry, nullptr);
    ASSERT_STREQ(entry->name, name);
}

inline void RegisterSideClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterIfAbsent<CTestOrderAgent>("CTestOrderAgent");
    RegisterIfAbsent<CAIAttack>("CAIAttack");
    RegisterIfAbsent<CAIAttackH>("CAIAttackH");
    RegisterIfAbsent<CAIAttackWA>("CAIAttackWA");
    RegisterIfAbsent<CAIAttackV>("CAIAttackV");
    RegisterIfAbsent<CAIAttackBI>("CAIAttackBI");
    RegisterIfAbsent<CAIAttackBE>("CAIAttackBE");
    RegisterIfAbsent<CAIWalker>("CAIWalker");
    RegisterIfAbsent<CAILeaveModel>("CAILeaveModel");
    RegisterIfAbsent<CTestDriveAgent>("CTestDriveAgent");
    RegisterIfAbsent<CTestCart>("CTestCart");
    RegisterIfAbsent<CTestSoldier>("CTestSoldier");
    RegisterIfAbsent<CTestVehicle>("CTestVehicle");
}

inline const AIClassEntry* Class(const char* name) { return aiClass_FindByName(name); }

inline void AppendLine(void* context, const char* text) {
    std::string* out = static_cast<std::string*>(context);
    *out += text;
    *out += '\n';
}

inline std::string DumpText() {
    std::string text;
    aiWorld_Dump(AppendLine, &text);
    return text;
}

class SideWorld : public ::testing::Test {
protected:
    SideWorld() {
        RegisterSideClasses();
        ai_SetTicksPerSecond(20);
        ai_SetGameType(AI_GAME_SINGLE);
        aiWorld_Init();
        aiVehicle_Init();
        aiOrdnance_Init();
        aiModel_ForgetModels();
        ai3DFake_Reset();  // the recording back end, on a fresh log
        aiStat_GlobalHitMultiplier.value = 1.0f;
    }
    ~SideWorld() override {
        ai3DFake_Reset();
        aiStat_GlobalHitMultiplier.value = savedHitMultiplier;
    }
    void TearDown() override {
        if (HasFailure()) std::cout << DumpText();
    }

    CPlayer* Side(int32_t control) {
        CPlayer* p = static_cast<CPlayer*>(aiClass_CreateByName("CPlayer"));
        p->SetControl(control);
        return p;
    }
    CClan* Clan(const CPlayer* p) {
        CClan* c = new CClan();
        c->SetPlayer(p->index);
        return c;
    }
    CArmy* Army(const CClan* c, float x = 128.0f, float z = 128.0f, int32_t facing = 0) {
        CArmy* a = new CArmy();
        a->SetClan(int32_t(c->tableIndex));
        a->formationX = x;
        a->formationZ = z;
        a->formationFacing = facing;
        return a;
    }
    // n soldiers, each holding the weapon of that class.
    CUnit* Unit(const CArmy* a, int32_t slot, int n, const char* weapon = "CShortSpear") {
        CUnit* u = new CUnit();
        if (a) u->SetArmy(int32_t(a->tableIndex));
        u->SetSlot(slot);
        for (int i = 0; i < n; ++i) {
            CTestSoldier* s = new CTestSoldier();
            s->SetUnit(int32_t(u->tableIndex));
            s->Equip(aiClass_CreateByName(weapon));
        }
        return u;
    }
    CLeader* Leader(const CArmy* a) {
        CLeader* l = static_cast<CLeader*>(aiClass_CreateByName("CLeader"));
        l->SetClan(a->clan);
        l->SetArmy(int32_t(a->tableIndex));
        return l;
    }
    // Counts the world, then stands every unit's soldiers in a row at its
    // slot point and every leader at its army's position, as the set-up does.
    void Place() {
        gAiWorldChanged = 1;
        aiWorld_Census();
        for (int32_t i = 0; i < aiWorld_UnitCount(); ++i) {
            CUnit* u = aiWorld_GetUnit(i);
            const CArmy* a = aiWorld_GetArmy(u->army);
            if (!a) continue;
            float p[2];
            int32_t facing;
            a->GetSlotPosition(u->slot, p, &facing);
            for (uint32_t j = 0; j < u->rosterCount; ++j) {
                // Symmetric about the slot point, so the unit's centre is the point.
                u->roster[j]->x = p[0] + 0.25f * (float(j) - float(u->rosterCount - 1) * 0.5f);
                u->roster[j]->y = p[1];
                u->roster[j]->facing = facing;
            }
        }
        for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i) {
            CLeader* l = aiWorld_GetLeader(i);
            if (const CArmy* a = aiWorld_GetArmy(l->armyIndex)) {
                float p[2];
                a->GetPosition(p, &l->facing);
                l->x = p[0];
                l->y = p[1];
            }
        }
    }
    static uint32_t Offset(const void* object) { return aiRoot_OffsetOf(object); }
    // A blow that kills, as a battle deals it.
    static void Kill(CAIArtefact* a) {
        a->health = 1.0f;
        a->Damage(1e9f);
    }

    float savedHitMultiplier = aiStat_GlobalHitMultiplier.value;
    TempDataDir dir;
    AIWorldScope world;
};

}  // namespace sidetest
