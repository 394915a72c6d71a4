// ai_army.h -- CArmy, a clan's army: its formation of ten unit slots and ten
// vehicle slots around its formation point, its leader, where its people
// actually stand, and the counts the census keeps of it.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"
#include "ai/world/ai_world.h"

class CUnit;
class CLeader;
class CAIActor;
class CAIAgent;
class CAIVehicle;

class CArmy : public CAIObject {
    AI_CLASS(CArmy, CAIObject)
public:
    // Appended to the army table (a full table is fatal).
    CArmy();
    ~CArmy() override;

    // -1 or a clan index; the census recounts when it changes.
    void SetClan(int32_t clan);
    // A copy of the text; null clears it.
    void SetName(const char* text);
    // Live centre from the living leader and the units' centres; the live
    // facing points away from the map's centre.
    void UpdatePosition();
    // The living leader or soldier nearest the live centre, or none.
    CAIActor* GetCentreActor();
    // Where a slot stands in the formation, spaced by the army's strength.
    void GetSlotPosition(int32_t slot, float* point, int32_t* facing) const;
    // The formation point and facing.
    void GetPosition(float* point, int32_t* facing) const;
    // The unit in play whose first living soldier is the fastest, or none.
    CUnit* GetBestUnit() const;
    // A slot point around the live centre, turned the other way.
    void GetLiveSlotPosition(int32_t slot, float* point, int32_t* facing) const;
    void GetCentre(float* point, int32_t* facing) const;
    // Every bit but those of slots holding a unit in play.
    uint32_t GetGoneSlotMask() const;

    uint32_t tableIndex = 0;
    int32_t clan = -1;
    int32_t player = -1;
    char* name = nullptr;
    uint32_t status = AI_WORLD_GONE;
    int32_t armyId = 0;
    CUnit* units[kAiArmySlots] = {};
    CLeader* leader = nullptr;
    aiWorld_Count livingUnits = {};
    aiWorld_Count soldiers = {};
    float liveX = -1.0f, liveZ = -1.0f;
    float formationX = 0.0f, formationZ = 0.0f;
    int32_t liveFacing = kAiWorldNoFacing;
    int32_t formationFacing = 0;
    CAIVehicle* vehicles[kAiArmySlots] = {};
    // 1 until one of its people sees an enemy or its scout comes home.
    uint32_t unengaged = 1;
    int32_t scoutsSent = 0;
    CAIAgent* scout = nullptr;
};
