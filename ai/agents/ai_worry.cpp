// ai_worry.cpp -- the raids' stages and their members' steps.
#include "ai/agents/ai_worry.h"

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"

namespace {

constexpr int32_t kAnyFacing = 0x7FFF;
// How far past the spread radius a member still counts as there.
constexpr float kSpreadMargin = 0.016f;
// A member already there steps this far aside.
constexpr float kNudge = 0.128f;
// The target centre moving this far sends the members after it.
constexpr float kCentreMoved = 2.0f;
constexpr float kThinkSeconds = 2.0f;
constexpr uint32_t kGroupSettleTicks = 5;
constexpr float kFallBackBeyond = 1.5f;
constexpr float kFallBackSpread = 0.2f;

float Distance2(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return dx * dx + dy * dy;
}

bool Within(const CAIActor* a, const float* c, float reach) {
    return Distance2(a->x, a->y, c[0], c[1]) <= reach * reach;
}

int RandomAngle() { return int(aiMath_Random(4096.0f)) & kAiAngleMask; }

CAIHuman* AsHuman(CAIActor* a) {
    return a && CAIHuman::sClassEntry && a->IsKindOf(CAIHuman::sClassEntry->id) ? static_cast<CAIHuman*>(a) : nullptr;
}

}  // namespace

// The members must be entered first, as both their centre and the spread radius are taken from
// them here. The target centre stays unknown until the raid leaves the gathering stage.
void CAIWorryRaid::SetDestination(float x, float y, int32_t /*facing*/) {
    destination[0] = x;
    destination[1] = y;
    MemberCentre(startPoint);
    targetCentre[0] = targetCentre[1] = kWorryUnknown;
    counter = 0;
    spreadRadius = agent_ScatterRadius(memberCount, 6.0f);
}

void CAIWorryRaid::SetGroup(CAIMnemePtr* g) {
    LetGoOfGroup();
    if (!g) return;
    group = g;
    group->useCount += 1;
    // One behind the group's own count, so the next Think finds a difference and builds the
    // targets even if the group has not changed since.
    seenVersion = group->changeCount - 1;
}

// Clearing the pointer makes a second call do nothing, so a destructor may call this after Think
// already has, and the use is given back once.
void CAIWorryRaid::LetGoOfGroup() {
    if (group) group->useCount -= 1;
    group = nullptr;
}

void CAIWorryRaid::RebuildTargets() {
    // The group may have grown past the room the agent was made with: the
    // first ones it has room for are kept.
    uint32_t wanted = group->currentCount;
    if (wanted > targetCapacity) wanted = targetCapacity;
    targetCount = 0;
    for (uint32_t i = 0; i < wanted; ++i) AddTarget(group->current[i]);
    // Shares the targets out in even runs: four members on two targets get 0, 0, 1, 1, while two
    // members on five get 0 and 2 and the rest go unassigned. The product is taken in 64 bits so
    // that it cannot overflow.
    for (uint32_t k = 0; k < memberCount; ++k)
        members[k].data = targetCount > 0 ? targets[uint64_t(k) * targetCount / memberCount].object : nullptr;
}

int32_t CAIWorryRaid::JoinedWithin(const float* centre) const {
    int32_t n = 0;
    for (uint32_t i = 0; i < memberCount; ++i)
        if ((members[i].entryFlags & MEMBER_JOINED) && Within(members[i].actor, centre, spreadRadius + kSpreadMargin))
            ++n;
    return n;
}

// State 3 means fall-back for the second kind and withdrawal for the others, so one assignment
// serves both. The second kind also fixes its heading and distance here, from the members' centre
// to the destination, and clears the count the fight left, because the fall-back counts arrivals
// in the same field.
void CAIWorryRaid::LeaveTheFight() {
    agent_ReplanAll(this);
    if (fallsBack) {
        float centre[2];
        MemberCentre(centre);
        const float dx = destination[0] - centre[0], dy = destination[1] - centre[1];
        fallBackHeading = aiMath_AngleOf(dx, dy);
        fallBackDistance = std::sqrt(dx * dx + dy * dy);
        counter = 0;
    }
    state = WORRY_WITHDRAW;  // the second kind's fall-back
}

// A living member still led by this raid, if only out of it for a fight.
bool CAIWorryRaid::AnyoneLeft() const {
    for (uint32_t i = 0; i < memberCount; ++i) {
        const CAIActor* m = Member(int32_t(i));
        if (m->agent == this && agent_IsAlive(m)) return true;
    }
    return false;
}

void CAIWorryRaid::Think() {
    if (memberCount == 0) {
        Disband();
        return;
    }
    if (!AnyoneLeft()) {
        // Dead or gone to other agents, nobody is left to raid with: the
        // raid withdraws, and is over.
        LetGoOfGroup();
        state = WithdrawState();
        agent_ThinkNone(this);
        return;
    }
    // With no active member the stage must not be judged: zero arrivals against zero active would
    // pass for everyone being there, and the raid would run on through its stages.
    if (activeCount <= 0) {
        agent_ThinkEvery(this, kThinkSeconds);
        return;
    }
    if (group && group->trackState != MNEMEPTR_RESET) {
        CAIAgent::ScheduleAt(this, ai_kernel.tick + kGroupSettleTicks);
        return;
    }
    if (group && group->changeCount != seenVersion) {
        seenVersion = group->changeCount;
        if (group->currentCount > 0) {
            RebuildTargets();
        } else {
            // Nobody left to harass.
            LetGoOfGroup();
            LeaveTheFight();
        }
    }
    switch (state) {
    case WORRY_GATHER:
        // A raid with nobody to raid waits where it gathered.
        if (!group || JoinedWithin(startPoint) < activeCount) break;
        // The members step again only after this Think, so the centre and the state are set by the
        // time OrderNear is called for the new stage.
        agent_ReplanAll(this);
        TargetCentre(targetCentre);
        state = WORRY_GO;
        CAIAgent::ScheduleAt(this, ai_kernel.tick + 1);
        return;
    case WORRY_GO: {
        float centre[2];
        TargetCentre(centre);
        // Measured against the centre stored at the previous pass, which is refreshed below each
        // time: a shift of 2.5 gives 6.25, over 4, and sends the members after it; 1.5 gives 2.25
        // and does not.
        if (Distance2(centre[0], centre[1], targetCentre[0], targetCentre[1]) >= kCentreMoved * kCentreMoved)
            for (uint32_t i = 0; i < memberCount; ++i) agent_Replan(this, int32_t(i));
        targetCentre[0] = centre[0];
        targetCentre[1] = centre[1];
        float here[2];
        MemberCentre(here);
        const float reach = 0.5f * aiStat_HumanVisualRange.value;
        if (Distance2(here[0], here[1], targetCentre[0], targetCentre[1]) <= reach * reach) {
            state = WORRY_FIGHT;
            counter = 0;
        }
        break;
    }
    case WORRY_FIGHT:
        if (counter >= activeCount) LeaveTheFight();
        break;
    default:
        if (fallsBack && state == WORRY_FALL_BACK) {
            if (counter >= activeCount) {
                agent_ReplanAll(this);
                state = WORRY2_WITHDRAW;
            }
            break;
        }
        // The end is judged by where the members stand, not by the counter, which only brings this
        // Think forward.
        if (JoinedWithin(destination) < activeCount) break;
        agent_ThinkNone(this);  // the raid is over
        return;
    }
    agent_ThinkEvery(this, kThinkSeconds);
}

void CAIWorryRaid::OrderNear(int32_t index, const float* centre, int32_t costKind) {
    CAIActor* m = Member(index);
    float point[2];
    if (!Within(m, centre, spreadRadius + kSpreadMargin)) {
        point[0] = centre[0];
        point[1] = centre[1];
        agent_Scatter(spreadRadius, &point[0], &point[1]);
    } else {
        const int a = RandomAngle();
        point[0] = m->x + kNudge * aiMath_Cos(a);
        point[1] = m->y + kNudge * aiMath_Sin(a);
    }
    float spot[2] = {point[0], point[1]};
    aiMap_FindFreeSpot(point, m->radius, nullptr, spot);
    m->MoveTo(spot, kAnyFacing, costKind);
}

int CAIWorryRaid::FallBackStep(int32_t index, int again) {
    CAIActor* m = Member(index);
    if (!again) {
        // Up to 1024 units either side of the heading; the mask wraps a result below zero back
        // into range.
        const int heading = (fallBackHeading - 1024 + int(aiMath_Random(2048.0f))) & kAiAngleMask;
        // Measured from the targets' last stored centre: with a fall-back distance of 10 the point
        // lies 15 to about 17 from there.
        const float distance = (kFallBackBeyond + aiMath_Random(kFallBackSpread)) * fallBackDistance;
        const float point[2] = {targetCentre[0] + distance * aiMath_Cos(heading),
                                targetCentre[1] + distance * aiMath_Sin(heading)};
        float spot[2] = {point[0], point[1]};
        aiMap_FindFreeSpot(point, m->radius, nullptr, spot);
        m->MoveTo(spot, kAnyFacing, 1);
        return STEP_WAIT;
    }
    if (!m->pointPath) return STEP_WAIT;
    const int status = m->Move(aiStat_HumanMoveRun.value, 2.0f * m->radius);
    if (status == 4) return STEP_NEXT_TICK;
    // Status 2 is an arrival. The member then waits, and Think opens the withdrawal once the count
    // reaches the number of active members.
    if (status == 2) {
        counter += 1;
        return STEP_WAIT;
    }
    return STEP_CARRY_ON;
}

int CAIWorryRaid::WithdrawStep(int32_t index, int again) {
    CAIActor* m = Member(index);
    if (!again) {
        OrderNear(index, destination, 1);
        counter = 0;
        return STEP_WAIT;
    }
    if (!m->pointPath) return STEP_WAIT;
    const int status = m->Move(aiStat_HumanMoveRun.value, 2.0f * m->radius);
    // The radius here lacks the margin that JoinedWithin allows, so a member who stops is inside
    // Think's test with 0.016 to spare.
    if (!Within(m, destination, spreadRadius)) return status == 2 || status == 4 ? STEP_NEXT_TICK : STEP_CARRY_ON;
    if (status == 0) return STEP_CARRY_ON;
    counter += 1;
    // The last arrival wakes Think next tick instead of leaving it to the two-second round.
    if (counter == activeCount) CAIAgent::ScheduleAt(this, ai_kernel.tick + 1);
    return STEP_WAIT;
}

// No stage answers STEP_DONE: members go on or wait, and only Think moves the raid to its next
// stage.
int CAIWorryRaid::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    switch (state) {
    case WORRY_GATHER: {
        if (!again) {
            OrderNear(index, startPoint, 0);
            return STEP_WAIT;
        }
        if (!m->pointPath) return STEP_WAIT;
        const int status = m->Move(aiStat_HumanMoveJog.value, 2.0f * m->radius);
        if (!Within(m, startPoint, spreadRadius + kSpreadMargin))
            return status == 4 || status == 2 ? STEP_NEXT_TICK : STEP_CARRY_ON;
        return status != 0 ? STEP_WAIT : STEP_CARRY_ON;
    }
    case WORRY_GO: {
        if (!again) {
            OrderNear(index, targetCentre, 0);
            return STEP_WAIT;
        }
        if (!m->pointPath) return STEP_WAIT;
        const int status = m->Move(aiStat_HumanMoveJog.value, 2.0f * m->radius);
        return status == 4 || status == 2 ? STEP_NEXT_TICK : STEP_CARRY_ON;
    }
    case WORRY_FIGHT: {
        CAIHuman* h = AsHuman(m);
        CAIActor* t = AssignedTarget(index);
        // A member without a target is asked again next tick and adds nothing to the count.
        if (!h || !t) return STEP_NEXT_TICK;
        const int result = h->FightExchange(t);
        if (result != 0) counter += 1;
        return result == 4 || result == 2 ? STEP_NEXT_TICK : STEP_CARRY_ON;
    }
    default:
        if (fallsBack && state == WORRY_FALL_BACK) return FallBackStep(index, again);
        return WithdrawStep(index, again);
    }
}
