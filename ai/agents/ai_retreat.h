// ai_retreat.h -- the orders that take people away or keep them about:
// CAIRetreat (to a point, and off the field at the play circle's edge),
// CAILoose (to a point in a loose crowd that mills about there),
// CAIHairyKipper (takes its humans out of the battle at once) and CAIConga
// (idle people of one side gathered into a file behind a wandering leader).
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

// The actions a member plays as it leaves: a retreat's three ways off the
// field, and the kipper's.
constexpr uint32_t kRetreatLeaveAction = 0x30000006u;
constexpr uint32_t kKipperLeaveAction = 0x10000010u;
constexpr uint32_t kCongaLength = 32;

class CAIRetreat : public CAIAgent {
    AI_CLASS(CAIRetreat, CAIAgent)
public:
    // Every 4 s; disbands once its members are gone.
    void Think() override;
    int StepMember(int32_t index, int again) override;
    // A point of (-1, y) or (x, -1) means where the members stand now.  The
    // census counts again: those who retreat no longer hold their ground.
    void SetDestination(float x, float y, int32_t facing) override;

    // Never given a destination (the destroy goal's retreat), these keep
    // the zeroes of a new object: the members head for (0, 0).
    float destinationX = 0.0f, destinationY = 0.0f;
    int32_t destinationFacing = 0;
    float scatterRadius = 0.0f;
};

class CAILoose : public CAIAgent {
    AI_CLASS(CAILoose, CAIAgent)
public:
    // Thinks never; stays in the agent table once its members are gone.
    void Think() override;
    int StepMember(int32_t index, int again) override;
    void SetDestination(float x, float y, int32_t facing) override;

    float destinationX = 0.0f, destinationY = 0.0f;
    int32_t destinationFacing = 0;
    float scatterRadius = 0.0f;
    int32_t lastWord = 0;
};

class CAIHairyKipper : public CAIAgent {
    AI_CLASS(CAIHairyKipper, CAIAgent)
public:
    void Think() override;
    int StepMember(int32_t index, int again) override;
};

class CAIConga : public CAIAgent {
    AI_CLASS(CAIConga, CAIAgent)
public:
    // Room for the whole line and no targets.
    CAIConga();
    // Every 10 ticks one recruit, until the line is full or has lost one.
    void Think() override;
    int StepMember(int32_t index, int again) override;

    // The length after the last recruit; a line found shorter is broken and
    // stays as it is.
    int32_t lineLength = 0;
    int32_t broken = 0;
};

// One retreat or loose member's later step (no edge test): run without the
// speed factor, done within the scatter radius of the destination.
int retreat_MoveStep(CAIAgent* agent, int32_t index, float destX, float destY, float scatterRadius);
