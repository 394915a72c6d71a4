// rm_battle_launch.cpp -- battles started from the map.
#include "strategy/screens/rm_battle_launch.h"

#include "kernel/kernel.h"
#include "kernel/kernel_states.h"
#include "strategy/sim/army.h"
#include "strategy/sim/battle_handoff.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/loc_lists.h"
#include "strategy/sim/sim_state.h"

// Describes a map battle to the hand-off, which writes it out. A location visit builds a one-use
// army and two reference lists, has the file written from them, and then requests the battle state
// itself. A building visit works from gBattleSetup, so that must be filled in first, and it leaves
// the state change to its caller.
rm_BattleSetupPoint gBattleSetup = {};
rm_BattleLaunchRecord gBattleLaunchRecord = {};

void rm_LaunchLocationBattle(loc_eco* location) {
    ++gBattleLaunchRecord.locationBattles;
    gBattleLaunchRecord.location = location;
    if (location && gStrat.currentLocation) {
        handoff_PrepareTables();
        army* visitor = nullptr;
        {
            // Both held in place while the side's reference is made.
            CKernelPin keepLocation(location);
            visitor = new army(gStrat.currentLocation);
            CKernelPin keepArmy(visitor);
            army_SetMen(visitor, 0, 1);
            army_SetTroopType(visitor, 0, 20);
            army_SetDefenceCode(visitor, 0, 0);
            army_SetArmourCode(visitor, 0, 0);
            visitor->x = float(location->mapX);
            visitor->y = float(location->mapY);
            CArmyReferenceList attackers{};
            CArmyReferenceList defenders{};
            attackers.Add(visitor);
            handoff_Battle battle{};
            battle.mission = 14;
            battle.location = location;
            battle.x = location->mapX;
            battle.y = location->mapY;
            battle.attackers = &attackers;
            battle.defenders = &defenders;
            handoff_WriteGameFile(battle);
            // Emptied after the write, because battle points at this list, and before the visitor
            // it refers to is deleted.
            attackers.DeleteAll();
        }
        // Deleted outside the block, so that the pins and both lists are already gone.
        delete visitor;
    }
    if (gKernel) gKernel->SetState(STATE_BATTLE);
}

void rm_WriteBattleSetup() {
    ++gBattleLaunchRecord.buildingSetups;
    loc_building* picked = gBattleSetup.building;
    // A building without a location of its own falls back to the base.
    const loc_eco* location = picked && picked->location ? picked->location : gBattleSetup.base;
    const int strongholdMode = picked && picked->type >= BUILDING_GROUP_FIRST ? 1 : 0;
    // The hand-off takes 32-bit pointers and may move the point, so widened copies go in and are
    // narrowed back afterwards.
    int32_t x = gBattleSetup.x, y = gBattleSetup.y;
    handoff_WriteVisitSetup(&x, &y, location, strongholdMode);
    gBattleSetup.x = int16_t(x);
    gBattleSetup.y = int16_t(y);
}
