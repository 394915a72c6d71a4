// ai_agent.h -- CAIAgent, the base of every behaviour agent: its members and
// targets with their per-entry data, its place on the agent wheel and
// parking, the counts of active and finished members that the tick and the
// sequencers read, and the geometry that the behaviours share.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIActor;
class CAIArtefact;
class CAISequencer;

// agentFlags: bits 0-2 the state, bit 3 reusable.
enum : uint8_t { AGENT_ACTIVE = 0, AGENT_RETIRING = 1, AGENT_PARKED = 2 };
constexpr uint8_t kAgentStateMask = 7;
constexpr uint8_t kAgentReusable = 1u << 3;

// entryFlags of a member.
enum : uint32_t { MEMBER_JOINED = 1u << 0, MEMBER_DONE = 1u << 1 };

struct AIMemberEntry {
    CAIActor* actor;
    uint32_t entryFlags;
    void* data;  // memberDataSize bytes, or none
};

struct AITargetEntry {
    CAIArtefact* object;
    uint32_t word;  // the derived classes' own
    void* data;     // targetDataSize bytes, or none
};

class CAIAgent : public CAIObject {
    AI_CLASS(CAIAgent, CAIObject)
public:
    // Scheduled for the next tick.
    CAIAgent();
    // Members still in the agent are let go first, so that none keeps a
    // pointer to it.
    ~CAIAgent() override;

    // Base: unschedule.
    virtual void Think();
    // Every member pending again; the agent thinks next tick.
    virtual void Start();
    // Base: the member is finished.
    virtual int StepMember(int32_t /*index*/, int /*again*/) { return 1; }
    virtual void SetDestination(float /*x*/, float /*y*/, int32_t /*facing*/) {}
    // The map path module hands a requested route here: the points from the
    // goal to the start, or none and -1 when there is no route.
    virtual void PathReady(float* /*points*/, int32_t /*count*/) {}
    virtual void MemberLeaves(int32_t index);
    virtual void MemberJoins(int32_t index);

    void SetMemberDataSize(uint32_t bytes) { memberDataSize = bytes; }
    void SetTargetDataSize(uint32_t bytes) { targetDataSize = bytes; }
    // One zeroed block: member entries, target entries, member data, target data.
    void AllocateMembers(uint32_t memberRoom, uint32_t targetRoom);
    // Past the room given to AllocateMembers: fatal.
    int32_t AddMember(CAIActor* actor);
    int32_t AddTarget(CAIArtefact* object);
    void RemoveMember(int32_t index);
    void RemoveTarget(int32_t index);
    void SwapMembers(int32_t i, int32_t j);
    void SwapTargets(int32_t i, int32_t j);
    void MemberDone(int32_t index);
    void SetSequencer(CAISequencer* s) { sequencer = s; }
    void SetOrderFactor(float value) { orderFactor = value; }
    void ChangeSequencerRefs(int up) { sequencerRefs += up ? 1 : -1; }
    // Every member leaves; then the agent is parked.
    void Disband();

    // Never to the current tick; all ones parks the agent.
    static void ScheduleAt(CAIAgent* agent, uint32_t tick);
    uint8_t State() const { return agentFlags & kAgentStateMask; }
    CAIActor* Member(int32_t i) const { return members[i].actor; }
    CAIArtefact* Target(int32_t i) const { return targets[i].object; }

    // Means of the positions; (0, 0) for none.
    void MemberCentre(float* out) const;
    void TargetCentre(float* out) const;
    // Stable sorts by the position across or along the line from the origin
    // in direction (a, b).
    void SortMembersAcross(const float* origin, float a, float b);
    void SortTargetsAcross(const float* origin, float a, float b);
    void SortMembersAlong(const float* origin, float a, float b);
    void SortTargetsAlong(const float* origin, float a, float b);
    void MarkMembers();
    void UnmarkMembers();
    void MarkTargets();
    void UnmarkTargets();

    uint32_t dueTick = 0;
    CAIAgent* bucketLink = nullptr;
    uint32_t memberDataSize = 0;
    uint32_t targetDataSize = 0;
    AIMemberEntry* members = nullptr;
    uint32_t memberCount = 0;
    uint32_t memberCapacity = 0;
    int32_t pendingCount = 0;
    int32_t activeCount = 0;
    AITargetEntry* targets = nullptr;
    uint32_t targetCount = 0;
    uint32_t targetCapacity = 0;
    float orderFactor = 0.5f;
    int32_t sequencerRefs = 0;
    int32_t player = 0;
    CAISequencer* sequencer = nullptr;
    float speedFactor = 1.0f;
    uint8_t agentFlags = 0;

private:
    void SortMembers(const float* origin, float a, float b, bool along);
    void SortTargets(const float* origin, float a, float b, bool along);
    void Retime();
};
