// ai_building.h -- CAIBuilding, a model of a village or stronghold that
// closes the map cells under its outline, takes damage and passes part of
// every hit to those inside, burns and collapses.
#pragma once

#include <cstdint>

#include "ai/world/ai_model.h"

struct TimedEvent;

enum : uint32_t {
    BUILDING_SIEGE_TARGET = 1u << 0,        // catapults and rams may aim at it
    BUILDING_REPORTS_OCCUPANCY = 1u << 1,  // the 3D side is told who is inside
    BUILDING_FLAG_2 = 1u << 2,
    BUILDING_FLAG_3 = 1u << 3,
    BUILDING_REOPENS = 1u << 4,             // the ground opens again at collapse
    BUILDING_BURNING = 1u << 5,
};

constexpr int kBuildingStoreCount = 50;

class CAIBuilding : public CAIModel {
    AI_CLASS(CAIBuilding, CAIModel)
public:
    CAIBuilding();
    ~CAIBuilding() override;

    // 1 while it stands, 0 once collapsed.
    int Damage(float hit) override;
    // Burning: a fire four seconds on, then 0.1 lost every 2 ticks.
    void Update() override;

    void MarkFootprint();
    void OpenFootprint();
    int SlopeTooSteep() const;
    float GetStrength() const { return health; }
    void SetStrength(float s) { health = s; }

    uint32_t buildingFlags = 0;
    int32_t storeCounts[kBuildingStoreCount] = {};
    float fullStrength = 50.0f;
    // Only a mark that the fire was started: the 3D side owns the event.
    TimedEvent* fireEvent = nullptr;
    // From the game file's Building block: its id, its base value (0 or
    // more standing; below 0 under construction, -1 just begun) and a
    // further value the battle only carries.
    int32_t buildingId = 0;
    float baseValue = 0.0f;
    int32_t blockValue = 0;
};

// The building flags of a model type number (0 for any not listed).
uint32_t aiBuilding_FlagsForType(int32_t type);
