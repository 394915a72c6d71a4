// ai_agent.h -- CAIAgent, the base of every behaviour agent: its place on
// the agent wheel, parking, and the counts that the tick and the sequencers
// read.  Members, targets and the shared geometry arrive with the behaviours.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIActor;
class CAISequencer;

// agentFlags: bits 0-2 the state, bit 3 reusable.
enum : uint8_t { AGENT_ACTIVE = 0, AGENT_RETIRING = 1, AGENT_PARKED = 2 };
constexpr uint8_t kAgentStateMask = 7;
constexpr uint8_t kAgentReusable = 1u << 3;

class CAIAgent : public CAIObject {
    AI_CLASS(CAIAgent, CAIObject)
public:
    CAIAgent();
    ~CAIAgent() override;

    // Base: unschedule.
    virtual void Think();
    virtual void Start();
    // Base: the member is finished.
    virtual int StepMember(int32_t /*index*/, int /*again*/) { return 1; }
    virtual void SetDestination(float /*x*/, float /*y*/, int32_t /*facing*/) {}
    virtual void PathReady(float* /*points*/, int32_t /*count*/) {}
    virtual void MemberLeaves(int32_t /*index*/) { --activeCount; }
    virtual void MemberJoins(int32_t /*index*/) { ++activeCount; }

    // Never to the current tick; all ones parks the agent.
    static void ScheduleAt(CAIAgent* agent, uint32_t tick);
    uint8_t State() const { return agentFlags & kAgentStateMask; }

    uint32_t dueTick = 0;
    CAIAgent* bucketLink = nullptr;
    uint32_t memberDataSize = 0;
    uint32_t targetDataSize = 0;
    void* members = nullptr;
    uint32_t memberCount = 0;
    uint32_t memberCapacity = 0;
    int32_t pendingCount = 0;
    int32_t activeCount = 0;
    void* targets = nullptr;
    uint32_t targetCount = 0;
    uint32_t targetCapacity = 0;
    float orderFactor = 0.5f;
    int32_t sequencerRefs = 0;
    int32_t player = 0;
    CAISequencer* sequencer = nullptr;
    float speedFactor = 1.0f;
    uint8_t agentFlags = 0;
};
