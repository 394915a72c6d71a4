// What the forces panels read of a battle the set-up made: the leader
// table's portrait numbers, an army's leader, soldiers and slots, a siege
// engine's type.
#include <gtest/gtest.h>

#include <cstdio>

#include "ai/world/ai_army.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_world.h"
#include "battle/battle_ui_forces.h"
#include "battle/tests/setup_world.h"

namespace {

using ForcesWorld = SetupWorld;

TEST_F(ForcesWorld, LeadersArmiesAndSlotsAreReadFromTheBattle) {
    // The counts checked below, ten soldiers all in slot 0 of army 0, come from what a default
    // BattleFile already holds; the test adds only leaders and a vehicle.
    BattleFile file;
    for (int i = 0; i < 2; ++i) {
        LeaderBlock l{};
        // Ids 7 and 0 differ from their places in the table, 0 and 1, so an id mistaken for an
        // index would show. Id 0 is also the lowest, and must give portrait 1, since portrait 0 is
        // refused.
        l.id = i ? 0 : 7, l.clan = 20 + i;
        snprintf(l.name, sizeof l.name, "Leader %d", i);
        file.leaders.push_back(l);
    }
    file.armies[0].leader = 7;
    VehicleBlock v{};
    v.id = 70, v.type = VEHICLE_RAM, v.army = 30, v.slot = 3;
    file.vehicles.push_back(v);
    Read(file);
    battleUiForces_Install();
    const BattleUiForces& f = battleUi_Forces();
    ASSERT_EQ(f.leaderCount(), 2);
    // Leader ids 0-59 are portraits 1-60.
    EXPECT_EQ(f.leaderPortrait(0), 8);
    EXPECT_EQ(f.leaderPortrait(1), 1);
    // Loads through the table just installed: portraits 8 and 1 both lie in 1 to 60, so each gets
    // an entry and no warning is traced.
    battleUi_ResetPortraits();
    EXPECT_EQ(gPortraits.count, 2);
    EXPECT_TRUE(TraceLinesStarting("Warning: Invalid leader portrait").empty());

    BattleUiForceArmy army{};
    ASSERT_TRUE(f.army(aiWorld_GetArmy(0), &army));
    // The index is the leader's place in the table, not his id: id 7 was added first, so 0. Army 1
    // was given no leader and reads -1.
    EXPECT_EQ(army.leaderIndex, 0);
    EXPECT_EQ(army.soldiers, 10);
    ASSERT_TRUE(f.army(aiWorld_GetArmy(1), &army));
    EXPECT_EQ(army.leaderIndex, -1);
    BattleUiForceSlot slot{};
    ASSERT_TRUE(f.slot(aiWorld_GetArmy(0), 0, &slot));
    EXPECT_EQ(slot.kind, 1);
    EXPECT_EQ(slot.soldiers, 10);
    EXPECT_EQ(slot.behaviour, kUiWaitingBehaviour) << "a unit given no order waits";
    ASSERT_TRUE(f.slot(aiWorld_GetArmy(0), 3, &slot));
    EXPECT_EQ(slot.kind, 2);
    EXPECT_EQ(slot.vehicleType, VEHICLE_RAM);
    // An empty slot is still answered, with kind 0; only a slot number out of range, such as 10,
    // returns false.
    ASSERT_TRUE(f.slot(aiWorld_GetArmy(0), 5, &slot));
    EXPECT_EQ(slot.kind, 0);
    EXPECT_FALSE(f.slot(aiWorld_GetArmy(0), 10, &slot));
    battleUi_SetForces(nullptr);
}

// A unit's behaviour code reaches its slot and its soldiers; a soldier's
// bar is green at ease, red fighting, light blue alert, blue routing.
TEST_F(ForcesWorld, SoldiersShowTheirUnitsBehaviourAndTheirStateInTheBarsColour) {
    BattleFile file;
    Read(file);
    battleUiForces_Install();
    const BattleUiForces& f = battleUi_Forces();
    CUnit* unit = aiWorld_GetArmy(0)->units[0];
    ASSERT_NE(unit, nullptr);
    unit->behaviour = 8;
    BattleUiForceSlot slot{};
    ASSERT_TRUE(f.slot(aiWorld_GetArmy(0), 0, &slot));
    EXPECT_EQ(slot.behaviour, 8);
    CSoldier* soldier = unit->roster[0];
    ASSERT_NE(soldier, nullptr);
    CSoldier* enemy = aiWorld_GetArmy(1)->units[0]->roster[0];
    // Fighting and alert differ only in the opponent. Routing keeps both the alert flag and the
    // opponent, so it must outrank them to come out blue.
    const struct {
        const char* state;
        uint32_t humanFlags;
        CAIActor* opponent;
        int32_t colour;
    } cases[] = {{"at ease", 0, nullptr, 0x00C000},
                 {"fighting", HUMAN_ALERT, enemy, 0xFF0000},
                 {"alert", HUMAN_ALERT, nullptr, 0x0080FF},
                 {"routing", HUMAN_ROUTING | HUMAN_ALERT, enemy, 0x0000FF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // One soldier serves every case, so both state bits are cleared before the case's own are
        // set; his other flags stay as they were.
        soldier->humanFlags = (soldier->humanFlags & ~(HUMAN_ALERT | HUMAN_ROUTING)) | c.humanFlags;
        soldier->opponent = c.opponent;
        EXPECT_EQ(battleUi_HealthColour(battleUiForces_HealthState(soldier)), c.colour);
    }
    battleUi_SetForces(nullptr);
}

}  // namespace
