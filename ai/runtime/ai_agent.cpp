// ai_agent.cpp -- CAIAgent: the agent wheel and parking.
#include "ai/runtime/ai_agent.h"

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_root.h"

CAIAgent::CAIAgent() {
    ai_AddAgent(this);
    ScheduleAt(this, ai_kernel.tick + 1);
}

static bool Unlink(CAIAgent** link, CAIAgent* agent) {
    while (*link && *link != agent) link = &(*link)->bucketLink;
    if (!*link) return false;
    *link = agent->bucketLink;
    agent->bucketLink = nullptr;
    return true;
}

// An agent deleted while it waits on the wheel, in the bucket being run or
// on the parked list must not stay linked there.
CAIAgent::~CAIAgent() {
    if (dueTick == kAINever)
        Unlink(&ai_kernel.parkedAgents, this);
    else if (dueTick != 0 && !Unlink(&ai_kernel.agentBuckets[dueTick & kAIWheelMask], this))
        Unlink(&ai_kernel.runningAgents, this);
    ai_RemoveAgent(this);
    aiRoot_Free(members);
}

void CAIAgent::ScheduleAt(CAIAgent* agent, uint32_t t) {
    if (t == agent->dueTick || agent->dueTick == kAINever) return;
    if (agent->dueTick != 0 &&
        !Unlink(&ai_kernel.agentBuckets[agent->dueTick & kAIWheelMask], agent))
        Unlink(&ai_kernel.runningAgents, agent);
    if (t == 0) {
        agent->dueTick = 0;
        return;
    }
    uint32_t next = ai_kernel.tick + 1;
    uint32_t due = t > next ? t : next;
    if (due == kAINever) {
        agent->bucketLink = ai_kernel.parkedAgents;
        ai_kernel.parkedAgents = agent;
        agent->agentFlags = uint8_t((agent->agentFlags & ~kAgentStateMask) | AGENT_PARKED);
        agent->dueTick = kAINever;
        return;
    }
    CAIAgent*& head = ai_kernel.agentBuckets[due & kAIWheelMask];
    agent->bucketLink = head;
    head = agent;
    agent->dueTick = due;
}

void CAIAgent::Think() { ScheduleAt(this, 0); }

void CAIAgent::Start() {
    // Members' done bits arrive with the member array.
    pendingCount = int32_t(memberCount);
    ScheduleAt(this, ai_kernel.tick + 1);
}
