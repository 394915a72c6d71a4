// ai_unit.h -- CUnit, a body of up to 25 soldiers in one slot of an army's
// formation: its roster and living list as the census rebuilds them, its
// equipment and tuning from the game file, and the centre of its living.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"
#include "ai/world/ai_world.h"

class CSoldier;
class CAIActor;

// The behaviour codes a unit can show, 0 to 23 (aiUnit_BehaviourCode).
constexpr int kAiBehaviourCodes = 24;

class CUnit : public CAIObject {
    AI_CLASS(CUnit, CAIObject)
public:
    // Appended to the unit table (a full table is fatal).
    CUnit();
    ~CUnit() override;

    // -1 or an army index; the census recounts when it changes.
    void SetArmy(int32_t army);
    // 0-9; the census recounts when it changes.
    void SetSlot(int32_t slot);
    // The mean position of the living soldiers that stand, or (0, 0).
    void UpdateCentre();
    // The standing living soldier nearest the point on the ground, with its
    // squared distance; none and the largest float without one.
    void NearestSoldier(const float* point, CSoldier** soldier, float* distance2) const;
    CSoldier* GetCentreSoldier() const;
    // The actor's roster position, or -1.
    int32_t FindInRoster(const CAIActor* actor) const;
    // Every bit but those of roster positions whose soldier stands.
    uint32_t GetDeadMask() const;

    uint32_t tableIndex = 0;
    int32_t army = -1;
    int32_t clan = -1;
    int32_t player = -1;
    uint32_t status = AI_WORLD_GONE;
    CSoldier* roster[kAiUnitRoster] = {};
    uint32_t rosterCount = 0;
    CSoldier* living[kAiUnitRoster] = {};
    uint32_t livingCount = 0;
    uint32_t livingInitial = 0;
    uint32_t livingMaximum = 0;
    int32_t slot = 2;
    int32_t offenceClass = 0;
    int32_t defenceClass = 0;
    int32_t armourClass = 0;
    uint32_t flags = 0;  // non-zero: mounted
    int32_t kind = 0;    // 1: its soldiers are berserkers
    int32_t characterType = 0;
    float centreX = 0.0f, centreZ = 0.0f;
    float formationX = 0.0f, formationZ = 0.0f;
    int32_t spare1 = 0;
    int32_t formationFacing = 0;
    // Copied into every soldier: the block's f11, 1 - f12, f13 and f14.
    float tuning[4] = {};
    int32_t spare2 = 0;
    int32_t formationRow = 0;  // 0 mounted, 1 bowmen, 2 foot
    // The behaviour that leads it now: the code (aiUnit_BehaviourCode) of
    // the agent most of its living soldiers follow, -1 when none follows
    // one.  Worked out at most once a tick: the interface asks for every
    // selected soldier each frame.
    int32_t CurrentBehaviour();
    // Forgets the code worked out this tick (a soldier joined or left).
    void BehaviourChanged() { behaviourTick = UINT32_MAX; }

    int32_t behaviour = -1;
    uint32_t behaviourTick = UINT32_MAX;
};

// A behaviour agent's code: its class's place among the first 24 behaviour
// classes in their registration order (the scout 0 ... the surround 23),
// which the interface's behaviour icons are drawn for; -1 for any other
// object or none.
int32_t aiUnit_BehaviourCode(const CAIObject* agent);
