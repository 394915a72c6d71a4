// ai_agent.cpp -- CAIAgent: members and targets, the agent wheel and
// parking, the shared geometry.
#include "ai/runtime/ai_agent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_sequencer.h"
#include "kernel/trace.h"

CAIAgent::CAIAgent() {
    ai_AddAgent(this);
    // Before the battle's first tick the clock reads all ones, and a due
    // tick of 0 would mean never scheduled: an agent made at the set-up
    // thinks at the first tick that has a bucket.
    const uint32_t next = ai_kernel.tick + 1;
    ScheduleAt(this, next ? next : 1);
}

// Walks the address of each link rather than the agents themselves, so removing the head needs no
// special case. A false answer means the agent is not on this list, which callers use to try the
// running list next.
static bool Unlink(CAIAgent** link, CAIAgent* agent) {
    while (*link && *link != agent) link = &(*link)->bucketLink;
    if (!*link) return false;
    *link = agent->bucketLink;
    agent->bucketLink = nullptr;
    return true;
}

// An agent deleted while it waits on the wheel, in the bucket being run or
// on the parked list must not stay linked there; its members must not keep
// pointing at it, nor its sequencer.
CAIAgent::~CAIAgent() {
    for (uint32_t i = 0; i < memberCount; ++i) {
        CAIActor* a = members[i].actor;
        // An actor that has already moved on to another agent keeps its pointer, index and flags;
        // only those still naming this agent are reset.
        if (a && a->agent == this) {
            a->agent = nullptr;
            a->memberIndex = 0;
            a->actorFlags &= ~(ACTOR_BUSY | ACTOR_FIRST_STEP | ACTOR_JOINED);
        }
    }
    if (sequencer && sequencer->agent == this) sequencer->agent = nullptr;
    aiMap_CancelPaths(this);
    // dueTick tells which list holds the agent: kAINever the parked list, 0 none, otherwise its
    // wheel bucket, or the running list once the bucket has been taken off the wheel.
    if (dueTick == kAINever)
        Unlink(&ai_kernel.parkedAgents, this);
    else if (dueTick != 0 && !Unlink(&ai_kernel.agentBuckets[dueTick & kAIWheelMask], this))
        Unlink(&ai_kernel.runningAgents, this);
    ai_RemoveAgent(this);
    // The target entries and the data blocks lie in the same allocation as the members, so this
    // one call frees them all.
    aiRoot_Free(members);
}

// Data blocks keep the pointer alignment of the heap.
static uint64_t Rounded(uint32_t bytes) { return (uint64_t(bytes) + 7u) & ~uint64_t(7); }

// Lays out one block: member entries, target entries, member data, target data. Data sizes are
// rounded up to 8, so 12 bytes per member take a stride of 16. The sum is done in 64 bits so that
// it cannot wrap before it is checked. Entries held before the call are dropped, not copied, and
// pointers into the old block become stale.
void CAIAgent::AllocateMembers(uint32_t memberRoom, uint32_t targetRoom) {
    const uint64_t memberData = Rounded(memberDataSize), targetData = Rounded(targetDataSize);
    const uint64_t bytes = uint64_t(memberRoom) * (sizeof(AIMemberEntry) + memberData) +
                           uint64_t(targetRoom) * (sizeof(AITargetEntry) + targetData);
    if (bytes > UINT32_MAX) trace_Error("Out of memory");
    aiRoot_Free(members);
    auto* block = static_cast<uint8_t*>(aiRoot_NewBuffer(uint32_t(bytes)));
    members = reinterpret_cast<AIMemberEntry*>(block);
    targets = reinterpret_cast<AITargetEntry*>(block + memberRoom * sizeof(AIMemberEntry));
    uint8_t* data = block + memberRoom * sizeof(AIMemberEntry) + targetRoom * sizeof(AITargetEntry);
    for (uint32_t i = 0; i < memberRoom; ++i, data += memberData)
        members[i].data = memberDataSize ? data : nullptr;
    for (uint32_t i = 0; i < targetRoom; ++i, data += targetData)
        targets[i].data = targetDataSize ? data : nullptr;
    memberCapacity = memberRoom;
    targetCapacity = targetRoom;
    memberCount = targetCount = 0;
}

// The new member counts as pending until MemberDone. Only the agent's side is recorded here; the
// actor's own agent pointer and index are left to the caller.
int32_t CAIAgent::AddMember(CAIActor* actor) {
    if (memberCount >= memberCapacity)
        trace_Error("Too many members on %s::AddMember()", GetClassName());
    members[memberCount].actor = actor;
    pendingCount += 1;
    return int32_t(memberCount++);
}

int32_t CAIAgent::AddTarget(CAIArtefact* object) {
    if (targetCount >= targetCapacity)
        trace_Error("Too many targets on %s::AddTarget()", GetClassName());
    targets[targetCount].object = object;
    return int32_t(targetCount++);
}

void CAIAgent::Retime() {
    if (sequencer) sequencer->Retime(pendingCount, int32_t(memberCount));
}

// The last member fills the gap, so order is not kept: removing 1 of 4 moves the entry at 3 to 1,
// and that actor is told its new index. A loop that removes while it walks must allow for this.
// The removed actor's own agent pointer is not touched here.
void CAIAgent::RemoveMember(int32_t i) {
    if (i < 0 || uint32_t(i) >= memberCount)
        trace_Error("No member %d on %s::RemoveMember()", i, GetClassName());
    // MemberDone has already taken a finished member off the pending count, so it must not be
    // subtracted twice.
    if (!(members[i].entryFlags & MEMBER_DONE)) pendingCount -= 1;
    std::swap(members[i], members[memberCount - 1]);
    memberCount -= 1;
    if (uint32_t(i) < memberCount) members[i].actor->SetAgentIndex(this, i);
    Retime();
    // An active agent that loses its last member turns to retiring and runs at the next tick.
    if (memberCount == 0 && State() == AGENT_ACTIVE) {
        agentFlags = uint8_t((agentFlags & ~kAgentStateMask) | AGENT_RETIRING);
        ScheduleAt(this, ai_kernel.tick + 1);
    }
}

void CAIAgent::RemoveTarget(int32_t i) {
    if (i < 0 || uint32_t(i) >= targetCount)
        trace_Error("No target %d on %s::RemoveTarget()", i, GetClassName());
    // Targets are not told their index, unlike members, so the swap needs no further call.
    std::swap(targets[i], targets[targetCount - 1]);
    targetCount -= 1;
}

// Whole entries change places, data pointers included, so each actor keeps its data; both actors
// must then learn their new index.
void CAIAgent::SwapMembers(int32_t i, int32_t j) {
    std::swap(members[i], members[j]);
    members[i].actor->SetAgentIndex(this, i);
    members[j].actor->SetAgentIndex(this, j);
}

void CAIAgent::SwapTargets(int32_t i, int32_t j) { std::swap(targets[i], targets[j]); }

// A repeated report or an index out of range is ignored, so each member lowers the pending count
// at most once between two calls of Start.
void CAIAgent::MemberDone(int32_t i) {
    if (i < 0 || uint32_t(i) >= memberCount || (members[i].entryFlags & MEMBER_DONE)) return;
    members[i].entryFlags |= MEMBER_DONE;
    pendingCount -= 1;
    Retime();
}

// Undoes MemberJoins. The entry itself stays in the list until RemoveMember, and the count changes
// even when the index is out of range, so calls must come in pairs.
void CAIAgent::MemberLeaves(int32_t i) {
    activeCount -= 1;
    if (i >= 0 && uint32_t(i) < memberCount) members[i].entryFlags &= ~MEMBER_JOINED;
}

void CAIAgent::MemberJoins(int32_t i) {
    activeCount += 1;
    if (i >= 0 && uint32_t(i) < memberCount) members[i].entryFlags |= MEMBER_JOINED;
}

// Takes member 0 each time round, because removal moves another entry into its place. LeaveAgent
// is expected to lead to RemoveMember, but the base actor's version does nothing, hence the check
// below.
void CAIAgent::Disband() {
    while (memberCount > 0) {
        CAIActor* first = members[0].actor;
        const uint32_t before = memberCount;
        first->LeaveAgent(this);
        // A member whose class keeps it would hold the loop for ever.
        if (memberCount == before && members[0].actor == first) {
            if (first->agent == this) CAIActor::SetAgent(first, nullptr, 0);
            RemoveMember(0);
        }
    }
    // Parking comes last: removing the final member may have set the agent to retiring and
    // scheduled it, and this replaces both.
    ScheduleAt(this, kAINever);
}

// Moves the agent to the tick t, replacing its earlier due tick even if that was sooner. 0 takes
// it off the wheel and kAINever parks it. Parking is final: later calls return at once.
void CAIAgent::ScheduleAt(CAIAgent* agent, uint32_t t) {
    if (t == agent->dueTick || agent->dueTick == kAINever) return;
    // During a tick the agent may be on the running list instead of in its bucket, so both are
    // tried.
    if (agent->dueTick != 0 &&
        !Unlink(&ai_kernel.agentBuckets[agent->dueTick & kAIWheelMask], agent))
        Unlink(&ai_kernel.runningAgents, agent);
    if (t == 0) {
        agent->dueTick = 0;
        return;
    }
    uint32_t next = ai_kernel.tick + 1;
    // A tick that is past or current becomes the next one: at tick 100, a request for 40 is due at
    // 101.
    uint32_t due = t > next ? t : next;
    if (due == kAINever) {
        agent->bucketLink = ai_kernel.parkedAgents;
        ai_kernel.parkedAgents = agent;
        agent->agentFlags = uint8_t((agent->agentFlags & ~kAgentStateMask) | AGENT_PARKED);
        agent->dueTick = kAINever;
        return;
    }
    // Due ticks a whole turn of the wheel apart share a bucket, so dueTick keeps the full value
    // and not just the slot.
    CAIAgent*& head = ai_kernel.agentBuckets[due & kAIWheelMask];
    agent->bucketLink = head;
    head = agent;
    agent->dueTick = due;
}

// Takes the agent off the wheel; it stays idle until something such as Start schedules it again.
void CAIAgent::Think() { ScheduleAt(this, 0); }

// Opens a new round: every member is pending again, whatever it finished before.
void CAIAgent::Start() {
    for (uint32_t i = 0; i < memberCount; ++i) members[i].entryFlags &= ~MEMBER_DONE;
    pendingCount = int32_t(memberCount);
    ScheduleAt(this, ai_kernel.tick + 1);
}

// ---- Geometry ------------------------------------------------------------------------

template <typename Entry>
static void Centre(const Entry* entries, uint32_t count, CAIArtefact* Entry::*object, float* out) {
    float sx = 0.0f, sy = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const CAIArtefact* a = entries[i].*object;
        sx += a->x;
        sy += a->y;
    }
    // An empty list gives (0, 0), which is also a point on the map, so callers that care must
    // check the count.
    out[0] = count ? sx / float(count) : 0.0f;
    out[1] = count ? sy / float(count) : 0.0f;
}

// Has its own loop because a member entry holds a CAIActor pointer, which the template's pointer
// to a CAIArtefact field does not match.
void CAIAgent::MemberCentre(float* out) const {
    float sx = 0.0f, sy = 0.0f;
    for (uint32_t i = 0; i < memberCount; ++i) {
        sx += members[i].actor->x;
        sy += members[i].actor->y;
    }
    out[0] = memberCount ? sx / float(memberCount) : 0.0f;
    out[1] = memberCount ? sy / float(memberCount) : 0.0f;
}

void CAIAgent::TargetCentre(float* out) const { Centre(targets, targetCount, &AITargetEntry::object, out); }

// The order that a bubble sort by ascending key reaches (equal keys keep
// their order), as a list of the entries' present indices.  A key that is
// not a number goes last, so that the order stays well defined.
static std::vector<uint32_t> StableOrder(const std::vector<float>& keys) {
    std::vector<uint32_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0u);
    auto rank = [&](uint32_t i) {
        return std::isnan(keys[i]) ? std::numeric_limits<float>::infinity() : keys[i];
    };
    std::stable_sort(order.begin(), order.end(), [&](uint32_t l, uint32_t r) { return rank(l) < rank(r); });
    // order[k] is the index of the entry that belongs in place k: keys 3, 1, 2 give 1, 2, 0.
    return order;
}

// Brings the entries into `order` with swaps, so that every swap goes
// through the agent's own swap operation.
template <typename SwapFn>
static void ApplyOrder(const std::vector<uint32_t>& order, SwapFn swap) {
    const size_t n = order.size();
    // slotOf tells where an original entry is now, and entryAt which original entry a slot holds;
    // both must follow every swap. For the order 1, 2, 0 the swaps are (0, 1) and (1, 2), after
    // which slot 2 is already right.
    std::vector<uint32_t> slotOf(n), entryAt(n);
    std::iota(slotOf.begin(), slotOf.end(), 0u);
    std::iota(entryAt.begin(), entryAt.end(), 0u);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = slotOf[order[i]];
        if (j == i) continue;
        swap(int32_t(i), int32_t(j));
        const uint32_t moved = entryAt[i];
        entryAt[i] = order[i];
        entryAt[j] = moved;
        slotOf[order[i]] = i;
        slotOf[moved] = j;
    }
}

// With (a, b) as a direction, along gives the distance forward and otherwise the distance to the
// side, positive anticlockwise of it. For direction (1, 0) and an offset of (3, 2) these are 3 and
// 2. A direction not of unit length scales all keys alike and leaves the order as it is.
static float Key(const CAIArtefact* p, const float* origin, float a, float b, bool along) {
    const float dx = p->x - origin[0], dy = p->y - origin[1];
    return along ? b * dy + a * dx : a * dy - b * dx;
}

void CAIAgent::SortMembers(const float* origin, float a, float b, bool along) {
    std::vector<float> keys(memberCount);
    for (uint32_t i = 0; i < memberCount; ++i) keys[i] = Key(members[i].actor, origin, a, b, along);
    // Keys are all computed before the first swap, since they are indexed by the old positions.
    // Going through SwapMembers keeps every actor's index in step.
    ApplyOrder(StableOrder(keys), [this](int32_t i, int32_t j) { SwapMembers(i, j); });
}

void CAIAgent::SortTargets(const float* origin, float a, float b, bool along) {
    std::vector<float> keys(targetCount);
    for (uint32_t i = 0; i < targetCount; ++i) keys[i] = Key(targets[i].object, origin, a, b, along);
    ApplyOrder(StableOrder(keys), [this](int32_t i, int32_t j) { SwapTargets(i, j); });
}

void CAIAgent::SortMembersAcross(const float* o, float a, float b) { SortMembers(o, a, b, false); }
void CAIAgent::SortTargetsAcross(const float* o, float a, float b) { SortTargets(o, a, b, false); }
void CAIAgent::SortMembersAlong(const float* o, float a, float b) { SortMembers(o, a, b, true); }
void CAIAgent::SortTargetsAlong(const float* o, float a, float b) { SortTargets(o, a, b, true); }

// The mark is a single bit in the object's own state, shared by members and targets of all agents,
// so marks of two sets cannot be told apart while both are set.
void CAIAgent::MarkMembers() {
    for (uint32_t i = 0; i < memberCount; ++i) members[i].actor->state |= kArtefactMarkBit;
}
// Clears only those who are members now; one removed between marking and this call would keep its
// mark.
void CAIAgent::UnmarkMembers() {
    for (uint32_t i = 0; i < memberCount; ++i) members[i].actor->state &= ~kArtefactMarkBit;
}
void CAIAgent::MarkTargets() {
    for (uint32_t i = 0; i < targetCount; ++i) targets[i].object->state |= kArtefactMarkBit;
}
void CAIAgent::UnmarkTargets() {
    for (uint32_t i = 0; i < targetCount; ++i) targets[i].object->state &= ~kArtefactMarkBit;
}
