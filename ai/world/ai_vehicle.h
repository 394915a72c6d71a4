// ai_vehicle.h -- CAIVehicle, a siege engine's actor on its model, with the
// battle's table of vehicles.  Here it stands as the owner of its army slot
// and the counts it carries; driving, crews and the kinds of engine come
// with the vehicles' own module.
#pragma once

#include <cstdint>

#include "ai/world/ai_model.h"
#include "ai/world/ai_world.h"

constexpr int kAiMaxVehicles = 16;
constexpr int kAiVehicleCounts = 50;

class CAIVehicle : public CAIModel {
    AI_CLASS(CAIVehicle, CAIModel)
public:
    // Appended to the vehicle table (a full table is fatal); kind vehicle.
    CAIVehicle();
    ~CAIVehicle() override;

    // -1 or an army index; the census recounts when it changes.
    void SetArmy(int32_t army);
    // 0-9; the census recounts when it changes.
    void SetSlot(int32_t slot);
    // A vehicle's death changes the army it stands in.
    void Die() override;
    // The class id of the agent that drives it (0 while no such class is
    // registered).
    virtual uint32_t GetAgentClass() const;

    int32_t tableIndex = 0;
    int32_t army = -1;
    int32_t slot = 2;
    int32_t crewNeeded = 0;
    uint32_t driveFlags = 0;
    float speed = 0.0f;
    float standOff = 0.032f;
    int32_t crewCount = 0;
    CAIArtefact* dockTarget = nullptr;
    int32_t animationWord = 0;
    int32_t counts[kAiVehicleCounts] = {};
    int32_t vehicleId = 0;
};

// Per battle: an empty vehicle table.
void aiVehicle_Init();
void aiVehicle_Uninit();
// The vehicle classes, from the boot.
void aiVehicle_RegisterClasses();
int32_t aiVehicle_Count();
// Null outside the table's used part.
CAIVehicle* aiVehicle_Get(int32_t index);
