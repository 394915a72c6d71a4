#include "ai/agents/ai_rout.h"

#include <algorithm>
#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"

namespace {

constexpr float kThinkSeconds = 4.0f;
// The flee point lies this far over the length of the flee vector.
constexpr float kFleeReach = 12.8f;
constexpr float kLeaveDamage = 10000.0f;
// What the move step answers on arrival, so that the rout can tell it from
// a blocked step.
constexpr int kArrived = 100;

CAIHuman* AsHuman(CAIActor* a) { return a->IsKindOf(CAIHuman::sClassEntry->id) ? static_cast<CAIHuman*>(a) : nullptr; }

bool IsEnemyOf(const CAIActor* m, const CAIArtefact* other) {
    const int32_t a = m->owner, b = other->owner;
    if (a < 0 || a >= kAIMaxPlayers || b < 0 || b >= kAIMaxPlayers) return false;
    return ai_kernel.relations[a][b] == AI_RELATION_ENEMY;
}

// Away from the mean of the enemies in view; with none, away from the
// field's centre; at the very centre, anywhere.
void FleeVector(const CAIActor* m, float* vx, float* vy) {
    const AIPerception& p = ai_kernel.perception;
    float sx = 0.0f, sy = 0.0f;
    int n = 0;
    for (int32_t i = 0; i < p.rowCount && i < kAIPerceptionRows; ++i) {
        const AIPerceptionRow& row = p.rows[i];
        if (!row.actor || !IsEnemyOf(m, row.actor)) continue;
        sx += row.dx;
        sy += row.dy;
        ++n;
    }
    if (n > 0) {
        *vx = -sx / float(n);
        *vy = -sy / float(n);
    } else {
        *vx = m->x - gAiMapCircles[kPlayCircle].x;
        *vy = m->y - gAiMapCircles[kPlayCircle].y;
    }
    while (*vx == 0.0f && *vy == 0.0f) {
        *vx = aiMath_Random(2.0f) - 1.0f;
        *vy = aiMath_Random(2.0f) - 1.0f;
    }
}

// Outside the field, against the map's edge, or in a tracked group that no
// enemy group is near now that the planner has made its proximities.  No
// rout runs past the map's edge, and a field as wide as the map touches it
// only at the middles of its sides: a man driven against the edge there
// stood a hair inside the field, fled at the edge again and again, and the
// battle never ended.
bool LeavesTheBattle(const CAIActor* m) {
    const float far = float(kAiMapSize) - m->radius;
    if (m->x <= m->radius || m->y <= m->radius || m->x >= far || m->y >= far) return true;
    const AIMapCircle& c = gAiMapCircles[kPlayCircle];
    const float dx = m->x - c.x, dy = m->y - c.y;
    if (dx * dx + dy * dy >= c.radius * c.radius) return true;
    const CAIStrateejomat* planner = ai_kernel.planner;
    return m->trackedGroup && !m->trackedGroup->enemyProximities && planner &&
           planner->pipelineState > kPlannerFrontsMade;
}

}  // namespace

void CAIRout::Think() {
    if (memberCount == 0) {
        Disband();
        return;
    }
    // A fight met on the way lets a member go from its step; once the fight
    // is over nothing else sends it on, so the rout wakes it here.
    for (uint32_t i = 0; i < memberCount; ++i) {
        CAIActor* m = Member(int32_t(i));
        const CAIHuman* h = AsHuman(m);
        if (m->agent != this || (m->actorFlags & ACTOR_BUSY) || !agent_IsAlive(m) || (h && h->opponent)) continue;
        // Its way lost in the fight, it chooses a new one from where it stands.
        if (!m->pointPath && !m->pathRequest) m->actorFlags |= ACTOR_FIRST_STEP;
        CAIActor::WakeForAgent(m, this);
    }
    agent_ThinkEvery(this, kThinkSeconds);
}

int CAIRout::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    CAIHuman* h = AsHuman(m);
    if (h) h->humanFlags |= HUMAN_ROUTING;
    if (again) {
        if (!m->pointPath) return STEP_WAIT;
        if (LeavesTheBattle(m)) {
            if (h) h->humanFlags |= HUMAN_LEFT_BATTLE;
            m->Damage(kLeaveDamage);
            const float here[2] = {m->x, m->y};
            m->PlayAction(kRoutLeaveAction, here, m->facing, 0);
            return STEP_CARRY_ON;
        }
        const int answer = agent_MoveStep(this, index, speedFactor * aiStat_HumanMoveRun.value, kArrived);
        if (answer != kArrived) return answer;
        agent_Replan(this, index);
        return STEP_NEXT_TICK;
    }

    // Held out of any new agent for a while, the raw longer than the seasoned.
    if (h) {
        const float seconds = (1.0f - h->rank) * aiStat_RoutLockOutDelta.value + aiStat_RoutLockOutBase.value;
        const int32_t until = int32_t(seconds * float(ai_kernel.ticksPerSecond) + float(ai_kernel.tick));
        if (until > h->rallyLockout) h->rallyLockout = until;
    }
    float vx, vy;
    FleeVector(m, &vx, &vy);
    const float length = std::sqrt(vx * vx + vy * vy);
    const float reach = kFleeReach / length;
    // A tiny flee vector throws the point far off: it is kept on the map.
    const float edge = std::nextafter(float(kAiMapSize), 0.0f);
    const float wanted[2] = {std::clamp(m->x + reach * vx / length, 0.0f, edge),
                             std::clamp(m->y + reach * vy / length, 0.0f, edge)};
    float spot[2] = {wanted[0], wanted[1]};
    aiMap_FindFreeSpot(wanted, m->radius, nullptr, spot);
    m->MoveTo(spot, 0x7FFF, 0);
    m->arrivalTolerance = m->radius;
    return STEP_WAIT;
}
