// A small battle world built by hand for one test: players, clans, armies,
// units, soldiers and leaders made through their setters, as the battle
// set-up makes them; all of it gone with the AI heap afterwards.
#pragma once

#include <gtest/gtest.h>

#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/tests/ai_world_scope.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "testsupport/test_env.h"

class HandBuiltWorld : public ::testing::Test {
protected:
    HandBuiltWorld() { aiHarness_InitWorld(); }
    ~HandBuiltWorld() override { aiHarness_EndWorld(); }

    static CAIPlayer* Player(int32_t control = AI_CONTROL_COMPUTER) {
        CAIPlayer* p = new CAIPlayer();
        p->SetControl(control);
        return p;
    }
    static CClan* Clan(const CAIPlayer* player) {
        CClan* c = new CClan();
        c->SetPlayer(player ? player->index : -1);
        return c;
    }
    static CArmy* Army(const CClan* clan) {
        CArmy* a = new CArmy();
        a->SetClan(clan ? int32_t(clan->tableIndex) : -1);
        return a;
    }
    static CUnit* Unit(const CArmy* army, int32_t slot) {
        CUnit* u = new CUnit();
        u->SetArmy(army ? int32_t(army->tableIndex) : -1);
        u->SetSlot(slot);
        return u;
    }
    static CSoldier* Soldier(const CUnit* unit, float x = 0.0f, float z = 0.0f) {
        CSoldier* s = new CSoldier();
        s->SetUnit(unit ? int32_t(unit->tableIndex) : -1);
        s->x = x, s->y = z;
        return s;
    }
    // Soldiers of one unit standing in a row along x.
    static void Soldiers(const CUnit* unit, int n, float x = 10.0f, float z = 10.0f) {
        for (int i = 0; i < n; ++i) Soldier(unit, x + float(i), z);
    }
    static CLeader* Leader(const CClan* clan, const CArmy* army, float x = 0.0f, float z = 0.0f) {
        CLeader* l = new CLeader();
        l->SetClan(clan ? int32_t(clan->tableIndex) : -1);
        l->SetArmy(army ? int32_t(army->tableIndex) : -1);
        l->x = x, l->y = z;
        return l;
    }
    // A death as the census sees it: out of play, dead, the world changed.
    static void Kill(CAIArtefact* a) {
        a->state &= ~kArtefactHumanBit;
        a->SetCondition(ARTEFACT_DEAD);
        gAiWorldChanged = 1;
    }
    static void KillUnit(const CUnit* unit) {
        for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i)
            if (CSoldier* s = aiWorld_GetSoldier(i); s && s->unitIndex == int32_t(unit->tableIndex)) Kill(s);
    }
    static void Recount() {
        gAiWorldChanged = 1;
        aiWorld_Census();
    }

    TempDataDir dir;
    AIWorldScope world;
};
