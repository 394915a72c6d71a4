// ai_planner.h -- CAIStrateejomat, the battle's strategy planner.  The tick
// runs one step of it; the planner's state machine arrives with the policy
// file, and until then a step does nothing.
#pragma once

#include "ai/runtime/ai_object.h"

class CAIStrateejomat : public CAIObject {
    AI_CLASS(CAIStrateejomat, CAIObject)
public:
    void Run() {}
};

// Registers CAIStrateejomat (from the boot sequence).
void aiPlanner_RegisterClasses();
