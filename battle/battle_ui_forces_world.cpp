// battle_ui_forces_world.cpp -- what the forces panels ask of the battle,
// answered from the AI's tables and the bridge's character records.
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world.h"
#include "ai/world/ai_world_player.h"
#include "battle/battle_ui_forces.h"
#include "battle/battle_ui_world.h"
#include "engine3d/ai3d_bridge.h"

namespace {


// The code of the behaviour that leads the unit, as the AI keeps it; a
// unit that follows none waits for orders.
int32_t Behaviour(CUnit* unit) {
    if (!unit) return kUiNoBehaviour;
    const int32_t code = unit->CurrentBehaviour();
    return code >= 0 ? code : kUiWaitingBehaviour;
}

int LeaderCount() { return aiWorld_LeaderCount(); }

// The game file's leader id is the leader's number, 0 to 59, as his
// learned-policy record and the strategic game's portraits count him; the
// portrait numbers count from 1.
int32_t LeaderPortrait(int leader) {
    const CLeader* l = aiWorld_GetLeader(leader);
    return l ? l->leaderId + 1 : 0;
}

bool Army(const void* object, BattleUiForceArmy* out) {
    CArmy* army = const_cast<CArmy*>(static_cast<const CArmy*>(object));
    if (!army) return false;
    out->name = army->name;
    out->soldiers = int32_t(army->soldiers.current);
    out->leaderIndex = army->leader ? int32_t(army->leader->leaderIndex) : -1;
    out->leaderNumber = battleUiWorld_NumberOf(army->leader, false);
    out->centreActor = battleUiWorld_NumberOf(army->GetCentreActor(), false);
    return true;
}

bool Slot(const void* object, int slot, BattleUiForceSlot* out) {
    const CArmy* army = static_cast<const CArmy*>(object);
    *out = BattleUiForceSlot{0, kUiNoBehaviour, 0, 0, -1};
    if (!army || slot < 0 || slot >= kAiArmySlots) return false;
    if (CUnit* u = army->units[slot]) {
        out->kind = 1;
        out->behaviour = Behaviour(u);
        out->soldiers = int32_t(u->livingCount);
        out->centre = battleUiWorld_NumberOf(u->GetCentreSoldier(), false);
    } else if (const CAIVehicle* v = army->vehicles[slot]) {
        out->kind = 2;
        out->vehicleType = v->type;
        out->centre = battleUiWorld_NumberOf(v, true);
    }
    return true;
}

bool Actor(int number, BattleUiForceActor* out) {
    *out = BattleUiForceActor{kUiNoBehaviour, 0, -1, 0.0f, 0, 0, 0.0f, 0.0f};
    if (number < 0 || number >= ai3D_ActorCount()) return false;
    CAIArtefact* a = aiWorld_ArtefactAtOffset(ai3D_Character(number)->aiObject);
    if (!a) return false;
    out->x = a->x;
    out->z = a->y;
    if (a->IsKindOf(CAIVehicle::sClassEntry->id)) {
        const CAIVehicle* v = static_cast<const CAIVehicle*>(a);
        out->vehicleType = v->type;
        out->crew = v->crewCount;
        out->crewNeeded = v->crewNeeded;
        return true;
    }
    if (a->IsKindOf(CAIHuman::sClassEntry->id)) out->colourValue = battleUiForces_HealthState(static_cast<const CAIHuman*>(a));
    if (a->IsKindOf(CLeader::sClassEntry->id)) {
        out->leaderIndex = int32_t(static_cast<const CLeader*>(a)->leaderIndex);
    } else if (a->IsKindOf(CSoldier::sClassEntry->id)) {
        out->behaviour = Behaviour(aiWorld_GetUnit(static_cast<const CSoldier*>(a)->unitIndex));
    }
    return true;
}

const BattleUiForces kBattleForces = {LeaderCount, LeaderPortrait, Army, Slot, Actor};

}  // namespace

// What a health bar's colour tells of its soldier, as a value the colour
// table reads in four bands: green at ease, red fighting (an opponent),
// light blue alert (enemies in view or an alarm heard), blue routing.  The
// threat smoother's level was tried first, but it is a sum of enemy
// ratings, not a fraction, and put every bar in the last band.
float battleUiForces_HealthState(const CAIHuman* h) {
    if (h->humanFlags & HUMAN_ROUTING) return 0.9f;
    if (h->opponent) return 0.3f;
    if ((h->humanFlags & HUMAN_ALERT) || (h->actorFlags & ACTOR_SEES_ENEMY)) return 0.6f;
    return 0.0f;
}

void battleUiForces_Install() { battleUi_SetForces(&kBattleForces); }
