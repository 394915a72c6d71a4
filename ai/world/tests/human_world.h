// A hand-built battle world for the humans' tests: the shared no-equipment
// objects of the battle, 20 ticks a second, two hostile players, a tuning
// table of round numbers (every value put back afterwards), and humans
// equipped by the game file's codes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_settings.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/tests/world_fixture.h"
#include "battle/equipment_codes.h"

class HumanWorld : public HandBuiltWorld {
protected:
    HumanWorld() {
        int count = 0;
        table = aiStat_Table(&count);
        for (int i = 0; i < count; ++i)
            saved.push_back(table[i].real ? *table[i].real : float(*table[i].integer));
        Stat("GlobalHitMultiplier", 1.0f);
        Stat("RankPowerSeries", 2.0f);
        Stat("RankSpeedDifferential", 0.1f);
        Stat("RankRangeDifferential", 0.05f);
        Stat("RankOffenceDifferential", 0.25f);
        // Read by no formula: a value that would show.
        Stat("RankDefenceDifferential", 99.0f);
        Stat("RankBreakFormationTest", 2.0f);
        Stat("HumanMaxSpeed", 1.5f);
        // Bare hands reach two of the least steps past their near range; a
        // suite that loaded the shipped tuning leaves its step behind.
        Stat("HumanMinMove", 0.0f);
        Stat("HorseMaxSpeed", 3.0f);
        Stat("HumanVisualRange", 8.0f);
        Stat("HumanThreatStimuleDSR", 0.25f);
        Stat("HumanThreatStimuleRSR", 0.5f);
        Weapon("Claymore", 0.7f, 1.5f, 4.5f, 0.2f, 0.8f, 0.2f);
        Weapon("LongBow", 0.8f, 6.0f, 30.0f, 0.1f, 0.5f, 0.05f);
        Gear("Targe", 0.9f, 0.1f, 0.3f);
        Gear("ChainMail", 0.5f, 0.05f, 0.4f);
        ai_SetTicksPerSecond(20);
        aiOrdnance_Init();
        ai_kernel.relations[0][1] = ai_kernel.relations[1][0] = AI_RELATION_ENEMY;
        ai_kernel.relations[0][0] = ai_kernel.relations[1][1] = AI_RELATION_SELF;
    }
    ~HumanWorld() override {
        for (size_t i = 0; i < saved.size(); ++i) {
            if (table[i].real)
                *table[i].real = saved[i];
            else
                *table[i].integer = int32_t(saved[i]);
        }
    }

    void Stat(const char* name, float v) {
        for (size_t i = 0; i < saved.size(); ++i)
            if (strcmp(table[i].name + strlen("aiStat_"), name) == 0 && table[i].real) {
                *table[i].real = v;
                return;
            }
        ADD_FAILURE() << "no tuning value " << name;
    }
    void Weapon(const std::string& x, float speed, float nearRange, float farRange, float penalty, float skill,
                float defence) {
        Stat((x + "Speed").c_str(), speed);
        Stat((x + "NearRange").c_str(), nearRange);
        Stat((x + "FarRange").c_str(), farRange);
        Stat((x + "Penalty").c_str(), penalty);
        Gear(x, speed, skill, defence);
    }
    void Gear(const std::string& x, float speed, float skill, float defence) {
        Stat((x + "Speed").c_str(), speed);
        Stat((x + "CombatSkill").c_str(), skill);
        Stat((x + "DefenceFactor").c_str(), defence);
    }

    // The set-up's equipping: objects made by the codes' classes.
    static void Equip(CAIHuman* h, int weapon, int shield, int armour) {
        h->Equip(aiClass_CreateById(aiSetup_OffenceClassId(weapon)));
        h->Equip(aiClass_CreateById(aiSetup_DefenceClassId(shield)));
        h->Equip(aiClass_CreateById(aiSetup_ArmourClassId(armour)));
    }
    // A soldier of player `side` at (x, z), without a unit unless given.
    static CSoldier* Fighter(int32_t side, float px, float pz, const CUnit* unit = nullptr) {
        CSoldier* s = Soldier(unit, px, pz);
        s->owner = side;
        return s;
    }
    // The perception list as a Perceive of `self` would leave it: the rows
    // in the order given, enemies of self's player counted with their
    // ratings (or the strengths given).
    static void Perceived(const CAIHuman* self, std::initializer_list<CAIActor*> actors, float enemyStrength = -1.0f,
                          float friendStrength = 0.0f) {
        AIPerception& p = ai_kernel.perception;
        p.rowCount = p.enemyCount = 0;
        p.enemyStrength = p.friendStrength = 0.0f;
        for (CAIActor* a : actors) {
            const float dx = a->x - self->x, dz = a->y - self->y;
            p.rows[p.rowCount++] = AIPerceptionRow{a, dx, dz, std::sqrt(dx * dx + dz * dz), -1, -1};
            if (a->owner != self->owner && a->owner >= 0 && self->owner >= 0) {
                p.enemyCount += 1;
                p.enemyStrength += a->GetRating();
            } else {
                p.friendStrength += a->GetRating();
            }
        }
        if (enemyStrength >= 0.0f) p.enemyStrength = enemyStrength, p.friendStrength = friendStrength;
    }

    const AiStatInfo* table = nullptr;
    std::vector<float> saved;
};
