// ai_planner.cpp -- the strategy planner's registration.
#include "ai/runtime/ai_planner.h"

void aiPlanner_RegisterClasses() { CAIStrateejomat::RegisterClass(); }
