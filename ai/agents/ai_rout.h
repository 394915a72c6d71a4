// ai_rout.h -- CAIRout: the humans of a group that has broken, each running
// from the enemy it sees (or from the middle of the field) until it leaves
// the battle at the field's edge or once no enemy group is near.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_agent.h"

// The map circle whose edge the battle is fought within.
constexpr int kPlayCircle = 4;
// The action of a human leaving the battle.
constexpr uint32_t kRoutLeaveAction = 0x10000010u;

class CAIRout : public CAIAgent {
    AI_CLASS(CAIRout, CAIAgent)
public:
    CAIRout() = default;
    ~CAIRout() override = default;

    // Every 4 s, only to notice that nobody is left.
    void Think() override;
    int StepMember(int32_t index, int again) override;
};
