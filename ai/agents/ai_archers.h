// ai_archers.h -- groups of archers: an attack that shoots from a stand
// within the group's reach of its target, and a defence that holds its
// ground and looses at whatever comes near the point it watches.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

class CAIActor;

// The smallest near range and the largest far range of the members that
// are humans (0, 0 for none).
struct AIRangeBand {
    float minNear, maxFar, minFar;
};

// Shared by both: a member that carries a bow, the band of the members'
// reach, and the nearest enemy of the first member's player within
// `radius` of the point, made the agent's target (false: none, or no room
// for a target).
bool archers_IsArcher(const CAIActor* actor);
AIRangeBand archers_Band(const CAIAgent* agent);
bool archers_TakeNearestEnemy(CAIAgent* agent, const float* point, float radius);

class CAIAttackWA : public CAIAgent {
    AI_CLASS(CAIAttackWA, CAIAgent)
public:
    void Start() override;
    // Every 4 s: a dead target gives way to the nearest enemy about it; a
    // new target moves the stand into the band of reach when it lies outside.
    void Think() override;
    int StepMember(int32_t index, int again) override;

    int32_t bearing = 0;  // from the target point to the stand point
    float standX = 0.0f, standY = 0.0f;
    float targetX = 0.0f, targetY = 0.0f;
    float scatterRadius = 0.0f;
    int32_t newTarget = 0;
};

class CAIDefendWA : public CAIAgent {
    AI_CLASS(CAIDefendWA, CAIAgent)
public:
    // The stand is where the members are; the watch point the first
    // target, else the stand itself.
    void Start() override;
    // Every 4 s: with no living target, the nearest enemy about the watch
    // point becomes the target and the watch point its position.
    void Think() override;
    int StepMember(int32_t index, int again) override;

    float standX = 0.0f, standY = 0.0f;
    float watchX = 0.0f, watchY = 0.0f;
    float scatterRadius = 0.0f;

private:
    int Shoot(int32_t index);
};
