// ai_patrol.h -- CAIPatrol: a group walking round the battle's patrol
// circle, now and then splitting to go both ways round and meeting again,
// turning back, or crossing the circle.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

// Which of the map's circles the patrols walk round.
constexpr int kPatrolCircle = 0;
// The split angle of a patrol walking as one.
constexpr int32_t kPatrolNotSplit = 0x7FFF;

class CAIPatrol : public CAIAgent {
    AI_CLASS(CAIPatrol, CAIAgent)
public:
    CAIPatrol() = default;
    ~CAIPatrol() override = default;

    // From where the members stand on the circle, one way round or the other.
    void Start() override;
    // Every 2 s: once every member is idle, the next points along (or
    // across) the circle.
    void Think() override;
    int StepMember(int32_t index, int again) override;

    float scatterRadius = 0.0f;
    int32_t direction = 1;
    int32_t angle = 0;
    float pointAX = 0.0f, pointAY = 0.0f;
    float pointBX = 0.0f, pointBY = 0.0f;
    float patrolSpeed = 0.0f;
    int32_t splitAngle = kPatrolNotSplit;

private:
    // The angle 4.096 units along the circle from the current one.
    int32_t StepAngle() const;
    void SetPoints(int32_t angleA, int32_t angleB);
};
