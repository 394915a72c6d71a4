// ai_retreat.cpp -- retreat, loose order, removal and the conga line.
#include "ai/agents/ai_retreat.h"

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"
#include "kernel/numeric.h"

namespace {

// Multiplied by the square root of the member count, so the area grows in step with the crowd: 25
// members get a radius of 0.96.
constexpr float kScatterPerMember = 0.032f * 6.0f;
// Members this close beyond the scatter radius have arrived.
constexpr float kArrivalMargin = 0.016f;
constexpr float kMillingStep = 0.128f;
constexpr float kLeaveDamage = 1000.0f;
constexpr float kCongaReach = 4.0f;
constexpr float kCongaGap = 0.048f;
constexpr uint32_t kCongaThinkTicks = 10;

// A retreat's and a loose order's destination: the point, or where the
// members stand now when either coordinate is -1.
void Destination(const CAIAgent* agent, float x, float y, float* outX, float* outY, float* scatter) {
    // An exact comparison: only -1.0 itself is the mark, and -0.5 would be taken as a real
    // coordinate.
    if (x == -1.0f || y == -1.0f) {
        float centre[2];
        agent->MemberCentre(centre);
        x = centre[0], y = centre[1];
    }
    *outX = x, *outY = y;
    *scatter = std::sqrt(float(agent->memberCount)) * kScatterPerMember;
}

bool Near(const CAIActor* m, float x, float y, float reach) {
    const float dx = m->x - x, dy = m->y - y;
    return dx * dx + dy * dy <= reach * reach;
}

// The play circle is the map's last circle: the set-up keeps the field's
// bounds there, and leaving it is leaving the battle.
bool OutsidePlayCircle(const CAIActor* m) {
    // The rim itself counts as outside, and a circle of radius zero has everyone outside it.
    const AIMapCircle& play = gAiMapCircles[4];
    const float dx = m->x - play.x, dy = m->y - play.y;
    return dx * dx + dy * dy >= play.radius * play.radius;
}

// Off the field with one of the three ways of leaving.
void LeaveBattle(CAIActor* m) {
    // The flag goes up before the damage, so that whatever the damage sets off can already see it.
    if (m->IsKindOf(CAIHuman::sClassEntry->id)) static_cast<CAIHuman*>(m)->humanFlags |= HUMAN_LEFT_BATTLE;
    m->Damage(kLeaveDamage);
    const float at[2] = {m->x, m->y};
    // Truncation gives 0, 1 or 2, and the three leaving actions have consecutive codes: a draw of
    // 2.7 plays the third.
    const uint32_t way = uint32_t(num_TruncToInt(aiMath_Random(3.0f)));
    m->PlayAction(kRetreatLeaveAction + way, at, m->facing, 0);
}

}  // namespace

// Arrival is judged by the distance to the common destination, not to the member's own scattered
// point. A member inside that reach walks on while Move still reports movement and is done once it
// stops, whether it arrived or was blocked.
int retreat_MoveStep(CAIAgent* agent, int32_t index, float destX, float destY, float scatterRadius) {
    CAIActor* m = agent->Member(index);
    // The first step asked for a way and returned STEP_WAIT; without a point path there is nothing
    // to walk along yet.
    if (!m->pointPath) return STEP_WAIT;
    m->arrivalTolerance = 2.0f * m->radius;
    const int status = m->Move(aiStat_HumanMoveRun.value, m->arrivalTolerance);
    if (Near(m, destX, destY, scatterRadius + kArrivalMargin)) {
        if (status == HUMAN_MOVE_MOVING) return STEP_CARRY_ON;
        agent->MemberDone(index);
        return STEP_DONE;
    }
    // Stopping short of the crowd does not finish the order: the member is stepped again next
    // tick.
    return (status == HUMAN_MOVE_ARRIVED || status == HUMAN_MOVE_BLOCKED) ? STEP_NEXT_TICK : STEP_CARRY_ON;
}

// ---- CAIRetreat ------------------------------------------------------------------------

void CAIRetreat::Think() {
    if (memberCount == 0) {
        Disband();
        return;
    }
    // Thinking serves only to notice that the last member has gone; the walking is done in
    // StepMember.
    agent_ThinkEvery(this, 4.0f);
}

void CAIRetreat::SetDestination(float x, float y, int32_t facing) {
    // The radius comes from the member count at this moment and does not follow later losses, so
    // the members must have joined first: with none it is zero.
    Destination(this, x, y, &destinationX, &destinationY, &scatterRadius);
    destinationFacing = facing;
    gAiWorldChanged = 1;
}

int CAIRetreat::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    // Tested on first and later steps alike, so a member already beyond the edge when the order
    // comes leaves at once, without asking for a path.
    if (OutsidePlayCircle(m)) {
        LeaveBattle(m);
        return STEP_CARRY_ON;
    }
    if (again) return retreat_MoveStep(this, index, destinationX, destinationY, scatterRadius);
    // The first step gives each member its own point about the destination; later steps go through
    // retreat_MoveStep above.
    float px = destinationX, py = destinationY;
    agent_Scatter(scatterRadius, &px, &py);
    agent_GoTo(this, index, px, py, destinationFacing, 0);
    return STEP_WAIT;
}

// ---- CAILoose ----------------------------------------------------------------------------

void CAILoose::Think() {
    if (!agent_DisbandIfEmpty(this)) agent_ThinkNone(this);
}

void CAILoose::SetDestination(float x, float y, int32_t facing) {
    Destination(this, x, y, &destinationX, &destinationY, &scatterRadius);
    destinationFacing = facing;
}

int CAILoose::StepMember(int32_t index, int again) {
    if (again) return retreat_MoveStep(this, index, destinationX, destinationY, scatterRadius);
    CAIActor* m = Member(index);
    float px, py;
    // A milling step may carry a member over the rim. Its next fresh step then takes the other
    // branch and draws it back to the crowd.
    if (Near(m, destinationX, destinationY, scatterRadius + kArrivalMargin)) {
        // Already there: a short step on the spot, so the crowd never stands still.
        const int a = num_TruncToInt(aiMath_Random(4096.0f)) & kAiAngleMask;
        px = m->x + kMillingStep * aiMath_Cos(a);
        py = m->y + kMillingStep * aiMath_Sin(a);
    } else {
        px = destinationX, py = destinationY;
        agent_Scatter(scatterRadius, &px, &py);
    }
    agent_GoTo(this, index, px, py, destinationFacing, lastWord);
    return STEP_WAIT;
}

// ---- CAIHairyKipper ------------------------------------------------------------------------

void CAIHairyKipper::Think() {
    if (memberCount == 0) Disband();
    agent_ThinkNone(this);
}

int CAIHairyKipper::StepMember(int32_t index, int /*again*/) {
    CAIActor* m = Member(index);
    // Anyone not human is finished at once and left unharmed.
    if (!m->IsKindOf(CAIHuman::sClassEntry->id)) return STEP_DONE;
    m->Damage(kLeaveDamage);
    const float at[2] = {m->x, m->y};
    m->PlayAction(kKipperLeaveAction, at, m->facing, 0);
    return STEP_CARRY_ON;
}

// ---- CAIConga ------------------------------------------------------------------------------

CAIConga::CAIConga() { AllocateMembers(kCongaLength, 0); }

// Grows the file by at most one recruit a think, always at the tail, because StepMember makes each
// member follow the one whose index is one lower.
void CAIConga::Think() {
    if (memberCount == 0) {
        Disband();
        return;
    }
    // A member taken out of the line leaves another in its place: the file
    // no longer follows itself, so it takes nobody more and thinks no more.
    if (int32_t(memberCount) < lineLength) broken = 1;
    // Once set, broken is not cleared here: a line of five found with four members stays at four
    // even if idle people stand near.
    if (broken || memberCount >= kCongaLength) {
        agent_ThinkNone(this);
        return;
    }
    // The empty line has returned above, so there is a last member. The search is centred on him,
    // which keeps a recruit's walk to his place short.
    CAIActor* last = Member(int32_t(memberCount - 1));
    const int32_t side = Member(0)->owner;
    const float at[2] = {last->x, last->y};
    const int count = aiMap_CollectHumansNear(at, kCongaReach, last, 1);
    CAIActor* nearest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < count; ++i) {
        const ai_near_entry& row = gAiNear[i];
        auto* a = static_cast<CAIActor*>(row.artefact);
        // Only idle people of the first member's side will do. Those in this line are passed over,
        // or an idle member could be recruited twice; one who is idle under another agent may be
        // taken.
        if (a->owner != side || a->dueTick != 0 || a->agent == this) continue;
        if (!nearest || row.value < best) nearest = a, best = row.value;
    }
    if (nearest) nearest->JoinAgent(this);
    // Read back from the roll rather than counted up, so a think that finds nobody leaves the
    // length as it was.
    lineLength = int32_t(memberCount);
    CAIAgent::ScheduleAt(this, ai_kernel.tick + kCongaThinkTicks);
}

int CAIConga::StepMember(int32_t index, int /*again*/) {
    CAIActor* m = Member(index);
    const float duration = float(ai_kernel.ticksPerSecond / 2);
    int status;
    if (index == 0) {
        // A wandering lead: small turns likelier than large ones.
        const float r = aiMath_Random(1.0f) - 0.5f;
        // Squaring with the sign kept turns r, from -0.5 to 0.5, into at most 0.25 either way, or
        // 256 units (22.5 degrees). Halfway out, r = 0.25 turns him only 64 units.
        const float s = r * std::fabs(r);
        // The mask also folds a negative sum back into the circle: facing 10 with a turn of -64
        // becomes 4042.
        const int32_t heading = (m->facing + num_TruncToInt(s * 1024.0f)) & kAiAngleMask;
        const float ahead[2] = {m->x + aiMath_Cos(heading), m->y + aiMath_Sin(heading)};
        status = m->MoveWithAction(ahead, heading, duration, aiStat_HumanMoveWalk.value);
    } else {
        const CAIActor* front = Member(index - 1);
        // The place is on the follower's own side of the one in front, whichever way that one
        // faces. From (9, 5), with the one in front at (10, 5), the angle is 0 and the target
        // (9.952, 5).
        const int32_t a = aiMath_AngleOf(front->x - m->x, front->y - m->y);
        const float behind[2] = {front->x - kCongaGap * aiMath_Cos(a), front->y - kCongaGap * aiMath_Sin(a)};
        // A fifth faster than the leader's walk, so that a follower who has dropped back can close
        // up.
        status = m->MoveWithAction(behind, a, duration, 1.2f * aiStat_HumanMoveWalk.value);
    }
    // No answer here is STEP_DONE: a member that has reached its point is stepped again next tick,
    // and the line keeps moving.
    return (status == HUMAN_MOVE_ARRIVED || status == HUMAN_MOVE_BLOCKED) ? STEP_NEXT_TICK : STEP_CARRY_ON;
}
