/*
 * Shared step and timing helpers that behaviour agents call from their own Think and StepMember. A
 * first step goes through agent_GoTo, which requests a path and resets the arrival tolerance;
 * later steps go through agent_MoveStep, which follows that path and may widen the tolerance. The
 * replan helpers set the flag that sends a member back to its first step, and the think helpers
 * set the agent's next tick from the kernel clock.
 */
#include "ai/agents/agent_mechanics.h"

#include <cmath>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"

uint32_t agent_MoveMode(const CAIActor* actor) { return (actor->state & kArtefactInsideMask) >> kArtefactInsideShift; }

bool agent_IsAlive(const CAIActor* actor) { return actor->Condition() == ARTEFACT_ALIVE; }

bool agent_CanMove(const CAIActor* actor) {
    const uint32_t mode = agent_MoveMode(actor);
    return (mode == 0 && actor->pointPath) || (mode == 1 && actor->floorPath);
}

void agent_Scatter(float radius, float* x, float* y) {
    const float length = aiMath_Random(radius);
    const int angle = int(aiMath_Random(4096.0f)) & kAiAngleMask;
    *x += length * aiMath_Cos(angle);
    *y += length * aiMath_Sin(angle);
}

// The square root keeps the area per member constant: with spread 8, 25 members get 5 * 0.032 * 8
// = 1.28, and 100 members get 2.56.
float agent_ScatterRadius(uint32_t members, float spread) { return std::sqrt(float(members)) * 0.032f * spread; }

void agent_Replan(CAIAgent* agent, int32_t index) {
    CAIActor* m = agent->Member(index);
    // The list can still hold a member that now follows another agent; its flags are left to that
    // agent.
    if (m->agent == agent) m->actorFlags |= ACTOR_FIRST_STEP;
}

void agent_ReplanAll(CAIAgent* agent) {
    for (uint32_t i = 0; i < agent->memberCount; ++i) {
        CAIActor::WakeForAgent(agent->Member(int32_t(i)), agent);
        agent_Replan(agent, int32_t(i));
    }
}

int agent_GoTo(CAIAgent* agent, int32_t index, float x, float y, int32_t facing, int32_t lastWord) {
    CAIActor* m = agent->Member(index);
    const float wanted[2] = {x, y};
    // Starts as the wanted point, so there is a destination even if the search writes nothing.
    float spot[2] = {x, y};
    aiMap_FindFreeSpot(wanted, m->radius, nullptr, spot);
    m->MoveTo(spot, facing, lastWord);
    m->arrivalTolerance = m->radius;
    return agent_MoveMode(m) != 0 ? STEP_NEXT_TICK : STEP_WAIT;
}

int agent_MoveStep(CAIAgent* agent, int32_t index, float speed, int onArrival) {
    CAIActor* m = agent->Member(index);
    if (!agent_CanMove(m)) return STEP_WAIT;
    switch (m->Move(speed, m->arrivalTolerance)) {
    case 1:  // too little progress: near the goal, accept arriving farther off
        // The distance is compared with a squared radius, so it counts as squared too. Widening
        // compounds, 1 to 1.5 to 2.25, until agent_GoTo resets it.
        if (m->sightRadius * m->sightRadius > pathDistanceToGo) m->arrivalTolerance *= 1.5f;
        return STEP_CARRY_ON;
    case 2:
        return onArrival;
    case 4:
        return STEP_NEXT_TICK;
    default:  // moving or turning
        return STEP_CARRY_ON;
    }
}

void agent_ThinkEvery(CAIAgent* agent, float seconds) {
    CAIAgent::ScheduleAt(agent, ai_kernel.tick + uint32_t(seconds * float(ai_kernel.ticksPerSecond)));
}

void agent_ThinkNone(CAIAgent* agent) { CAIAgent::ScheduleAt(agent, 0); }

bool agent_DisbandIfEmpty(CAIAgent* agent) {
    if (agent->memberCount != 0) return false;
    agent->Disband();
    return true;
}
