#include "ai/agents/ai_patrol.h"

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_stat.h"

namespace {

constexpr float kThinkSeconds = 2.0f;
// How far round the circle one leg goes.
constexpr float kLegLength = 4.096f;
constexpr float kTwoPi = 6.2831855f;
constexpr int32_t kHalfTurn = 2048;

const AIMapCircle& Circle() { return gAiMapCircles[kPatrolCircle]; }

}  // namespace

void CAIPatrol::SetPoints(int32_t angleA, int32_t angleB) {
    const AIMapCircle& c = Circle();
    pointAX = c.x + c.radius * aiMath_Cos(angleA);
    pointAY = c.y + c.radius * aiMath_Sin(angleA);
    pointBX = c.x + c.radius * aiMath_Cos(angleB);
    pointBY = c.y + c.radius * aiMath_Sin(angleB);
}

int32_t CAIPatrol::StepAngle() const {
    const float turn = float(direction) * 4096.0f * kLegLength / (Circle().radius * kTwoPi);
    // Reduced by whole turns first, so that a tiny circle cannot overflow
    // the cast; the truncated angle is the same.
    return int32_t(std::fmod(turn + float(angle), 4096.0f)) & kAiAngleMask;
}

void CAIPatrol::Start() {
    CAIAgent::Start();
    float mean[2];
    MemberCentre(mean);
    angle = aiMath_AngleOf(mean[0] - Circle().x, mean[1] - Circle().y);
    direction = aiMath_Random(1.0f) < 0.5f ? 1 : -1;
    SetPoints(angle, angle);
    scatterRadius = agent_ScatterRadius(memberCount, 8.0f);
    patrolSpeed = speedFactor * aiStat_HumanMoveRun.value;
    splitAngle = kPatrolNotSplit;
}

void CAIPatrol::Think() {
    if (memberCount == 0) {
        Disband();
        return;
    }
    agent_ThinkEvery(this, kThinkSeconds);
    // A fallen member stays on the roll but will never run again (his due
    // tick is all ones): he does not hold the patrol where he fell.
    for (uint32_t i = 0; i < memberCount; ++i)
        if (agent_IsAlive(Member(int32_t(i))) && Member(int32_t(i))->dueTick != 0) return;
    // A circle without a size has no way round it: the patrol holds.
    if (!(Circle().radius > 0.0f)) return;

    patrolSpeed = speedFactor * aiStat_HumanMoveWalk.value;
    int32_t step = StepAngle();
    bool split = false;
    if (splitAngle == kPatrolNotSplit) {
        if (aiMath_Random(1.0f) <= aiStat_PatrolSplit.value) {
            splitAngle = angle;
            split = true;
        }
    } else if ((direction == 1 && step > kHalfTurn) || (direction == -1 && step < kHalfTurn)) {
        // The two halves have met on the far side.
        splitAngle = kPatrolNotSplit;
        angle = step;
    } else {
        split = true;
    }

    if (split) {
        SetPoints(splitAngle + step, splitAngle - step);
    } else {
        if (aiMath_Random(1.0f) <= orderFactor * aiStat_PatrolChangeDirection.value) {
            direction = -direction;
            step = StepAngle();
        }
        if (aiMath_Random(1.0f) > orderFactor * aiStat_PatrolChangeDiameter.value) {
            SetPoints(step, step);
        } else {
            // Straight across to the far side, at a run.
            patrolSpeed = speedFactor * aiStat_HumanMoveRun.value;
            step = (angle + kHalfTurn) & kAiAngleMask;
            SetPoints(step, step);
        }
    }
    angle = step;
    agent_ReplanAll(this);
}

int CAIPatrol::StepMember(int32_t index, int again) {
    if (again) return agent_MoveStep(this, index, patrolSpeed);
    float x = (index & 1) ? pointBX : pointAX;
    float y = (index & 1) ? pointBY : pointAY;
    agent_Scatter(scatterRadius, &x, &y);
    return agent_GoTo(this, index, x, y);
}
