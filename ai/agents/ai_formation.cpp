// ai_formation.cpp -- the engine the three formations share: placing,
// marching, turning and settling.
#include "ai/agents/ai_formation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "kernel/numeric.h"

namespace {

// Within this of its slot point (squared) a member closes up by steering
// rather than by a path; the same distance from the destination makes a new
// march re-form in place first.
constexpr float kNearSlot2 = 4.0f;
// Turns up to a quarter keep the slots; beyond it they are dealt again.
constexpr int32_t kKeepSlotsTurn = 1024;
constexpr int32_t kMarchAtOnceTurn = 512;
constexpr float kAnchorSpotRadius = 0.032f;
// Both factors widen a straggler's tolerance at each failed check, a second apart. At 1.2 it takes
// about 16 checks to grow sixteenfold, at 1.01 about 279, so final places are held to far more
// strictly than those before a march.
constexpr float kGatherGrowth = 1.2f;
constexpr float kSettleGrowth = 1.01f;

float Distance2(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    return dx * dx + dy * dy;
}

CAIHuman* AsHuman(CAIActor* actor) {
    return actor->IsKindOf(CAIHuman::sClassEntry->id) ? static_cast<CAIHuman*>(actor) : nullptr;
}

void NextTick(CAIAgent* agent) { CAIAgent::ScheduleAt(agent, ai_kernel.tick + 1); }

}  // namespace

CAIFormation::CAIFormation() {
    SetMemberDataSize(sizeof(AIFormationMember));
    agentFlags |= kAgentReusable;
}

CAIFormation::~CAIFormation() { FreePath(); }

bool CAIFormation::LeaderFirst() const {
    return memberCount > 0 && members[0].actor->IsKindOf(CLeader::sClassEntry->id);
}

// Called before a new request and before disbanding, so that PathReady does not receive the answer
// to an order that no longer stands.
void CAIFormation::WithdrawPath() {
    aiMap_CancelPaths(this);
    pathRequest = nullptr;
}

void CAIFormation::FreePath() {
    aiRoot_Free(pathPoints);
    pathPoints = nullptr;
    pathCount = 0;
}

// The flag makes a member's next step far from its slot ask for a new path, even when it is not
// the first step.
void CAIFormation::SetFreshMove(int32_t i) { members[i].entryFlags |= MEMBER_FRESH_MOVE; }

void CAIFormation::ClearFreshMove(int32_t i) { members[i].entryFlags &= ~MEMBER_FRESH_MOVE; }

// Works from the end, so a leader in front and the earlier members keep their places.
// SetDestination does this before slots are dealt, as AssignSlots gives one to each member.
void CAIFormation::ShedSurplus() {
    while (memberCount > SlotCount()) {
        const uint32_t before = memberCount;
        CAIActor* last = members[memberCount - 1].actor;
        last->LeaveAgent(this);
        // An actor that does not let go by itself is let go here.
        if (memberCount == before) {
            if (last->agent == this) CAIActor::SetAgent(last, nullptr, 0);
            RemoveMember(int32_t(memberCount - 1));
        }
    }
}

void CAIFormation::RestartMembers() {
    for (uint32_t i = 0; i < memberCount; ++i) {
        CAIActor* a = members[i].actor;
        CAIActor::WakeForAgent(a, this);
        MemberData(int32_t(i)).tolerance = a->radius;
        SetFreshMove(int32_t(i));
    }
}

// Fills slots 0 to memberCount - 1 in order without a gap, each with the nearest member still
// without one; a leader in front holds slot 0 whatever the distance. A tie goes to the lower
// index. Slot order decides, so a later slot may be left with a member far from it.
void CAIFormation::AssignSlots(const float* at, int32_t h) {
    for (uint32_t i = 0; i < memberCount; ++i) MemberData(int32_t(i)).slot = -1;
    uint32_t left = memberCount;
    int32_t s = 0;
    if (LeaderFirst()) {
        MemberData(0).slot = 0;
        s = 1;
        left -= 1;
    }
    for (; left > 0; ++s, --left) {
        float p[2];
        SlotPosition(at, h, s, p);
        int32_t best = -1;
        float bestD2 = 0.0f;
        for (uint32_t i = 0; i < memberCount; ++i) {
            if (MemberData(int32_t(i)).slot != -1) continue;
            const CAIActor* a = members[i].actor;
            const float d2 = Distance2(a->x, a->y, p[0], p[1]);
            if (best < 0 || d2 < bestD2) best = int32_t(i), bestD2 = d2;
        }
        MemberData(best).slot = s;
    }
}

void CAIFormation::SetDestination(float x, float y, int32_t facing) {
    if (memberCount == 0) return;
    ShedSurplus();
    FreePath();
    WithdrawPath();

    const CAIActor* pacer = members[memberCount > 1 ? 1 : 0].actor;
    stepLength = 0.5f * pacer->maxSpeed * aiStat_HumanMoveRun.value;
    depth = (int32_t(memberCount) + 15) / 16 + 1;

    const bool leader = LeaderFirst();
    if (x != -1.0f) {
        destination[0] = x, destination[1] = y;
    } else if (leader) {
        const CAIActor* l = members[0].actor;
        const float ahead = 0.128f * float(depth);
        destination[0] = l->x + ahead * aiMath_Cos(l->facing);
        destination[1] = l->y + ahead * aiMath_Sin(l->facing);
    } else {
        MemberCentre(destination);
    }

    int32_t to = facing;
    // An order without a facing takes the direction of travel. This needs an anchor, and an x of
    // -1.0 marks that there is none yet.
    if (to == kFormationNoHeading && anchor[0] != -1.0f)
        to = aiMath_AngleOf(destination[0] - anchor[0], destination[1] - anchor[1]);
    if (to == kFormationNoHeading) {
        if (leader) {
            to = members[0].actor->facing;
        } else {
            // A plain mean: the members of one formation face much alike.
            int64_t sum = 0;
            for (uint32_t i = 0; i < memberCount; ++i) sum += members[i].actor->facing;
            to = int32_t(sum / int64_t(memberCount));
        }
    }
    finalHeading = to & kAiAngleMask;

    // The first order does not march: the anchor is put straight on the destination and each
    // member finds its own way to its slot there.
    if (state == FORMATION_NEW) {
        state = FORMATION_SETTLING;
        anchor[0] = destination[0], anchor[1] = destination[1];
        heading = finalHeading;
        AssignSlots(anchor, heading);
        RestartMembers();
        NextTick(this);
        return;
    }
    float spot[2];
    aiMap_FindFreeSpot(anchor, kAnchorSpotRadius, nullptr, spot);
    anchor[0] = spot[0], anchor[1] = spot[1];
    state = FORMATION_AWAITING_PATH;
    pathRequest = aiMap_RequestPath(this, anchor, destination, AIPATH_COST_HEIGHT);
}

void CAIFormation::TurnToFinal() {
    // The difference has to be taken before heading is overwritten, and the slots dealt after it,
    // since they are measured from the new heading. Turning from 0 to 900 keeps them, from 0 to
    // 1500 deals them again.
    const int32_t d = aiMath_AngleDiff(heading, finalHeading);
    heading = finalHeading;
    if (std::abs(d) > kKeepSlotsTurn) {
        AssignSlots(anchor, heading);
        for (uint32_t i = 0; i < memberCount; ++i) SetFreshMove(int32_t(i));
    }
}

// The points belong to the formation from here on, so each way out either keeps them in pathPoints
// or frees them.
void CAIFormation::PathReady(float* points, int32_t count) {
    pathRequest = nullptr;
    // A formation let go while its path was on the way takes nothing.
    if (memberCount == 0 || State() != AGENT_ACTIVE) {
        aiRoot_Free(points);
        return;
    }
    FreePath();
    if (!points || count <= 0) {
        // No way there: give the march up and settle where it stands.
        aiRoot_Free(points);
        destination[0] = anchor[0], destination[1] = anchor[1];
        state = FORMATION_SETTLING;
        TurnToFinal();
        RestartMembers();
        NextTick(this);
        return;
    }
    pathPoints = points;
    pathCount = count;
    // One past the last point, so that AdvanceCarrot searches the whole path. The points run from
    // the destination end at index 0 back to the start, and the index counts down.
    waypointIndex = count;
    AdvanceCarrot();

    if (Distance2(anchor[0], anchor[1], destination[0], destination[1]) < kNearSlot2) {
        AssignSlots(anchor, heading);
        state = FORMATION_GATHERING;
    } else {
        const int32_t a = aiMath_AngleOf(carrot[0] - anchor[0], carrot[1] - anchor[1]);
        const int32_t d = std::abs(aiMath_AngleDiff(heading, a));
        // A first turn of 300 marches at once, one of 800 gathers in the same slots facing the new
        // way, one of 1500 gathers in slots dealt again.
        if (d <= kMarchAtOnceTurn) {
            state = FORMATION_MARCHING;
        } else {
            if (d > kKeepSlotsTurn) AssignSlots(anchor, a);
            heading = a;
            state = FORMATION_GATHERING;
        }
    }
    RestartMembers();
    NextTick(this);
}

void CAIFormation::AdvanceCarrot() {
    if (!pathPoints || pathCount <= 0) return;
    const float* p = pathPoints;
    auto d2 = [&](int32_t i) { return Distance2(anchor[0], anchor[1], p[2 * i], p[2 * i + 1]); };

    // The index never goes back up on one path: the search covers only points farther along it and
    // takes the first within 0.7071 of the anchor on both axes.
    int32_t index = waypointIndex < pathCount ? waypointIndex : pathCount;
    for (int32_t j = index - 1; j >= 0; --j) {
        if (std::fabs(p[2 * j] - anchor[0]) < 0.7071f && std::fabs(p[2 * j + 1] - anchor[1]) < 0.7071f) {
            index = j;
            break;
        }
    }
    // Off its path the anchor heads for the start of it.
    if (index >= pathCount) index = pathCount - 1;
    if (index > 0) {
        const float g = d2(index), h = d2(index - 1);
        // Goes on to the next point once that is not much farther than this one, or this one is
        // within 0.5. The distances are squared: with g at 1.0 an h of 1.4 moves on, an h of 1.6
        // does not. A second advance is then tried in much the same way.
        if (h <= 1.5f * g || g < 0.25f) {
            index -= 1;
            if (index > 0 && (d2(index - 1) <= 1.5f * h || h < 0.5f)) index -= 1;
        }
    }
    waypointIndex = index;

    // Blending three points, with most weight on the farthest ahead, makes the anchor cut corners
    // rather than visit each waypoint. The weights add up to 1: points at x 0, 1 and 2 give 1.25.
    if (index >= 2) {
        for (int k = 0; k < 2; ++k)
            carrot[k] = 0.2f * p[2 * index + k] + 0.35f * p[2 * (index - 1) + k] + 0.45f * p[2 * (index - 2) + k];
    } else if (index == 1) {
        for (int k = 0; k < 2; ++k) carrot[k] = 0.4f * p[2 + k] + 0.6f * p[k];
    } else {
        carrot[0] = p[0], carrot[1] = p[1];
    }
    // Measured from the carrot to the destination, not from the anchor; StepAnchor limits its step
    // by it.
    carrotDistance = std::sqrt(Distance2(carrot[0], carrot[1], destination[0], destination[1]));
}

void CAIFormation::StepAnchor() {
    AdvanceCarrot();
    const int32_t a = aiMath_AngleOf(carrot[0] - anchor[0], carrot[1] - anchor[1]);
    const int32_t d = aiMath_AngleDiff(heading, a);
    const float k = std::min(carrotDistance, 1.0f);
    // Far from the end it turns through half the difference, near it
    // through nearly all of it; the sharper the turn, the shorter the step.
    heading = num_TruncToInt(float(heading) + (1.0f - 0.5f * k) * float(d)) & kAiAngleMask;
    // A difference of half a turn, 2048, gives no step at all, and a quarter turn about 0.38 of
    // it. Anything larger would make the base negative and the power NaN.
    float s = std::pow(1.0f - float(std::abs(d)) / 2048.0f, 1.4f) * stepLength;
    s = std::min(s, carrotDistance);
    anchor[0] += s * aiMath_Cos(heading);
    anchor[1] += s * aiMath_Sin(heading);
}

bool CAIFormation::AllInPlace(float growth) {
    bool all = true;
    // Goes through all members even after one fails, so that every straggler's tolerance widens in
    // the same pass.
    for (uint32_t i = 0; i < memberCount; ++i) {
        AIFormationMember& m = MemberData(int32_t(i));
        const CAIActor* a = members[i].actor;
        float p[2];
        SlotPosition(anchor, heading, m.slot, p);
        if (Distance2(a->x, a->y, p[0], p[1]) >= m.tolerance) {
            // A member that cannot get there is never dropped: in time it
            // counts as arrived.
            m.tolerance *= growth;
            all = false;
        }
    }
    return all;
}

void CAIFormation::Rest() { agent_ThinkNone(this); }

void CAIFormation::Think() {
    if (memberCount == 0) {
        WithdrawPath();
        Disband();
        return;
    }
    switch (state) {
    case FORMATION_NEW:
    case FORMATION_AWAITING_PATH:
        // Nothing to do until SetDestination or PathReady schedules the next thought.
        agent_ThinkNone(this);
        return;
    case FORMATION_GATHERING:
        if (AllInPlace(kGatherGrowth)) {
            RestartMembers();
            state = FORMATION_MARCHING;
            NextTick(this);
        } else {
            agent_ThinkEvery(this, 1.0f);
        }
        return;
    case FORMATION_MARCHING:
        if (!pathPoints) {
            NextTick(this);
            return;
        }
        StepAnchor();
        if (waypointIndex == 0) {
            TurnToFinal();
            state = FORMATION_SETTLING;
        }
        agent_ThinkEvery(this, 1.0f);
        return;
    case FORMATION_SETTLING:
        if (AllInPlace(kSettleGrowth)) {
            state = FORMATION_SETTLED;
            // The order is carried out: every member is done with it.
            for (uint32_t i = 0; i < memberCount; ++i) MemberDone(int32_t(i));
            Settled();
        }
        agent_ThinkEvery(this, 1.0f);
        return;
    default:
        Rest();
        return;
    }
}

// Ticks the member has to fill until the next thought, plus an allowance for its slot: due at 130,
// now 100 and an allowance of 5 give 35. With no thought ahead it is half a second.
float CAIFormation::Budget(int32_t slot) const {
    const uint32_t now = ai_kernel.tick;
    if (dueTick == 0 || dueTick == kAINever || dueTick <= now) return float(ai_kernel.ticksPerSecond / 2);
    return float(dueTick - now) + float(SlotAllowance(slot));
}

int CAIFormation::StepMember(int32_t i, int again) {
    if (i < 0 || uint32_t(i) >= memberCount) return STEP_DONE;
    if (state == FORMATION_NEW || state == FORMATION_AWAITING_PATH) {
        // Remembers that a path is still owed, because the next step, once the formation moves,
        // may no longer be a first one.
        if (!again) SetFreshMove(i);
        return STEP_WAIT;
    }
    CAIActor* actor = members[i].actor;
    CAIHuman* human = AsHuman(actor);
    // Only people keep ranks.
    if (!human) return STEP_DONE;
    AIFormationMember& m = MemberData(i);

    float p[2];
    SlotPosition(anchor, heading, m.slot, p);
    if (Distance2(actor->x, actor->y, p[0], p[1]) <= kNearSlot2) {
        human->humanFlags |= HUMAN_KEEPING_RANKS;
        // Should the member fall behind later, it then asks for a new path instead of following an
        // old one.
        SetFreshMove(i);
        float budget = Budget(m.slot);
        human->Steer(p, &budget, aiStat_HumanMoveJog.value);
        // The status is a global that Steer leaves behind, so it is read before anyone else moves.
        switch (gAiHumanMoveStatus) {
        case HUMAN_MOVE_ARRIVED:
            if (state == FORMATION_MARCHING) return STEP_NEXT_TICK;
            if (human->facing == heading) return state == FORMATION_SETTLING ? STEP_DONE : STEP_WAIT;
            human->FaceOrAct(p, heading, budget, HUMAN_ACTION_WALK);
            return STEP_CARRY_ON;
        case HUMAN_MOVE_BLOCKED:
            return STEP_NEXT_TICK;
        default:
            human->FaceOrAct(p, kFormationNoHeading, budget, HUMAN_ACTION_WALK);
            return STEP_CARRY_ON;
        }
    }

    human->humanFlags &= ~HUMAN_KEEPING_RANKS;
    // Far off, it heads for where it will end.
    if (state != FORMATION_GATHERING) SlotPosition(destination, finalHeading, m.slot, p);
    if (!again || (members[i].entryFlags & MEMBER_FRESH_MOVE)) {
        ClearFreshMove(i);
        float spot[2];
        aiMap_FindFreeSpot(p, actor->radius, nullptr, spot);
        actor->MoveTo(spot, heading, AIPATH_COST_HEIGHT);
        return STEP_WAIT;
    }
    if (!actor->pointPath) return STEP_WAIT;
    switch (human->Move(aiStat_HumanMoveRun.value, m.tolerance)) {
    case HUMAN_MOVE_BLOCKED: return STEP_NEXT_TICK;
    // Only settling lets a member finish on arrival; in the other states it stays with the
    // formation and waits to be moved again.
    case HUMAN_MOVE_ARRIVED: return state == FORMATION_SETTLING ? STEP_DONE : STEP_WAIT;
    default: return STEP_CARRY_ON;
    }
}
