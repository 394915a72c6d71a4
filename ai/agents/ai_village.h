// ai_village.h -- what the people of a village or a covert party do between
// fights: CAISodOff (a group led from building to building across the
// field), CAIGuardBE (guards posted about one building), CAIVillager1
// (villagers in and out of a few houses) and CAIVillager2 (a group on a
// small ring about its own centre, facing in).
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

class CAIModel;
struct FloorTile;

constexpr int kVillagerMaxChosen = 7;

class CAISodOff : public CAIAgent {
    AI_CLASS(CAISodOff, CAIAgent)
public:
    ~CAISodOff() override;

    // Every building of the battle, each next the nearest to the one before.
    void Start() override;
    // Every 4 s: a group gathered at the current building moves on.
    void Think() override;
    int StepMember(int32_t index, int again) override;

    // Where the group gathers at the current building, with a gathering
    // radius of r.
    void GatheringPoint(float r, float* out) const;
    // The radius the members scatter over and are called gathered within.
    float GatheringRadius() const;

    CAIModel** buildings = nullptr;  // on the AI heap
    int32_t current = 0;
    int32_t buildingCount = 0;
    float walkingSpeed = 0.0f;
};

class CAIGuardBE : public CAIAgent {
    AI_CLASS(CAIGuardBE, CAIAgent)
public:
    void Think() override;
    int StepMember(int32_t index, int again) override;
    // Guard i's post about the building: at its doors first, then at its
    // outline vertices.  False when there is no post for it.
    static bool Post(const CAIModel* building, int32_t i, float memberRadius, float* out);
};

class CAIVillager1 : public CAIAgent {
    AI_CLASS(CAIVillager1, CAIAgent)
public:
    // The first house visited is a random one of those chosen.
    CAIVillager1();
    void Think() override;
    // Up to seven buildings with doors, drawn at random (again and again).
    void Start() override;
    int StepMember(int32_t index, int again) override;

    enum : int32_t { LEAVING = 0, ENTERING = 1 };
    int32_t state = LEAVING;
    CAIModel* chosen[kVillagerMaxChosen] = {};
    int32_t chosenCount = 0;
    int32_t current = 0;
    FloorTile* chosenFloor = nullptr;
    float outdoorX = 0.0f, outdoorY = 0.0f;
};

class CAIVillager2 : public CAIAgent {
    AI_CLASS(CAIVillager2, CAIAgent)
public:
    void Think() override;
    void Start() override;
    int StepMember(int32_t index, int again) override;

    float centreX = 0.0f, centreY = 0.0f;
    int32_t baseAngle = 0;
};

// Of the model's floor tiles, the one whose highest corner stands highest
// (the first of equals); none without tiles.
FloorTile* village_HighestFloorTile(const CAIModel* model);
