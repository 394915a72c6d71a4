// route_costs.cpp -- the four step costs the route finder's callers choose
// from (their bodies are in route_step_costs.h).
#include "strategy/sim/route_step_costs.h"

void route_ArmyStepCost() { routeCost::Army(); }
void route_CaravanStepCost() { routeCost::Caravan(); }
void route_RoadStepCost() { routeCost::Road(); }
void route_RoughStepCost() { routeCost::Rough(); }
