// agent_mechanics.h -- what every behaviour agent does the same way: the
// answers of a member's step, re-planning, the standard go-to and move step,
// and the agent's own thinking rhythm.  One implementation, called by every
// behaviour; none keeps a copy of its own.
#pragma once

#include <cstdint>

class CAIAgent;
class CAIActor;

// The answers of StepMember, read by the member's update.
enum : int {
    STEP_CARRY_ON = 0,   // the member's schedule stays as it is
    STEP_DONE = 1,       // busy cleared; it sleeps until its agent wakes it
    STEP_AGAIN = 2,      // stepped again this tick
    STEP_NEXT_TICK = 3,  // stepped next tick
    STEP_WAIT = 4,       // unscheduled but busy: the round robin or a path wakes it
};

// The member's next step is a first step (it plans again), when the member
// still belongs to this agent.
void agent_Replan(CAIAgent* agent, int32_t index);
// Wakes every member and makes each plan again.
void agent_ReplanAll(CAIAgent* agent);
// A first step's usual plan: a free spot near (x, y) for the member's
// radius, a map path requested there, the arrival tolerance reset to the
// radius.  Answers STEP_NEXT_TICK when the member is not on the map, else
// STEP_WAIT (the path's delivery wakes it).
int agent_GoTo(CAIAgent* agent, int32_t index, float x, float y, int32_t facing = 0x7FFF, int32_t lastWord = 0);
// A later step's usual move along the member's path at the given speed
// (final: callers pass their speed factor times the statistic).  A member
// that keeps failing to make progress near its goal widens its tolerance.
// Arrival answers onArrival.
int agent_MoveStep(CAIAgent* agent, int32_t index, float speed, int onArrival = STEP_DONE);
// Think again seconds from now.
void agent_ThinkEvery(CAIAgent* agent, float seconds);
// Think no more until something schedules the agent.
void agent_ThinkNone(CAIAgent* agent);
// An agent that nobody follows any more (its last member has gone to
// another order, or it never had one) is disbanded: the tick gives it back
// once no sequencer refers to it.  True when it was.  Without this, every
// order leaves an agent behind for the rest of the battle.
bool agent_DisbandIfEmpty(CAIAgent* agent);

// ---- Small questions about members -------------------------------------------
// The movement mode nibble of the state word: 0 on the map, 1 on a model's
// floor tiles, other values neither.
uint32_t agent_MoveMode(const CAIActor* actor);
// Alive (the condition nibble is 0).
bool agent_IsAlive(const CAIActor* actor);
// The member can follow a path now: on the map with a map path, or on a
// model's floor with a floor path.
bool agent_CanMove(const CAIActor* actor);
// (x, y) moved by a random length below radius in a random direction.
void agent_Scatter(float radius, float* x, float* y);
// The radius members scatter over: it grows with the square root of their
// number, so that a crowd does not pile onto one free spot.
float agent_ScatterRadius(uint32_t members, float spread);
