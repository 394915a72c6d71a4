// ai_planner.h -- CAIStrateejomat, the battle's strategy planner.  The tick
// runs one step of it; the planner's state machine arrives with the policy
// file, and until then a step does nothing and the planner rests.
//
// What the behaviours read of it is here already: how far its pass has got
// and each player's fronts (none until something files them).
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

// A front as the behaviours read it: where its centre lies, and the next
// front of the same player.
struct CAIFront {
    float centreX = 0.0f, centreY = 0.0f;
    CAIFront* nextFront = nullptr;
};

// Pass states: 0-9 working steps, then resting and stopped.  Fronts and
// their outlines exist from the step after this one.
constexpr int32_t kPlannerFrontsMade = 6;
constexpr int32_t kPlannerResting = 10;
constexpr int32_t kPlannerStopped = 11;
constexpr int kPlannerPlayers = 16;

class CAIStrateejomat : public CAIObject {
    AI_CLASS(CAIStrateejomat, CAIObject)
public:
    void Run() {}
    // The player's front whose centre lies nearest the point (the first of
    // equal distances), or none when the player has no front or no such
    // player exists.
    const CAIFront* NearestFront(int32_t player, float x, float y) const;

    int32_t pipelineState = kPlannerResting;
    CAIFront* frontLists[kPlannerPlayers] = {};
};

// Registers CAIStrateejomat (from the boot sequence).
void aiPlanner_RegisterClasses();
