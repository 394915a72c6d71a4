#include "ai/agents/ai_scout.h"

#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_world.h"

const float kScoutRouteTable[kScoutRoutes][kScoutWaypoints][2] = {
    {{0.5f, 0.5f}, {0.5f, -0.5f}, {0.75f, -0.75f}, {0.75f, 0.75f}, {0.5f, 1.0f}, {1.5f, 0.0f}, {0.5f, -1.0f}, {0.0f, 0.0f}},
    {{0.4f, -0.4f}, {0.6f, 0.5f}, {0.55f, 0.85f}, {0.65f, 0.85f}, {1.2f, 1.0f}, {1.4f, 0.3f}, {0.7f, -1.0f}, {0.0f, 0.0f}},
    {{0.3f, 0.6f}, {0.5f, -0.5f}, {0.65f, -0.75f}, {0.85f, 0.65f}, {0.5f, -1.0f}, {1.3f, 0.2f}, {0.6f, -1.0f}, {0.0f, 0.0f}},
    {{0.6f, -0.4f}, {0.4f, 0.5f}, {0.85f, -0.85f}, {0.75f, 0.55f}, {1.4f, -1.0f}, {1.2f, 0.1f}, {0.4f, -1.0f}, {0.0f, 0.0f}},
};

namespace {

constexpr float kThinkSeconds = 4.0f;
// Within this squared distance of the waypoint the scout is there.
constexpr float kReachedSq = 4.096f;
// A rider who comes no nearer his waypoint than this over this many thinks
// (20 seconds) in a row, when not fighting, gives it up.
constexpr float kProgress = 0.5f;
constexpr int32_t kStalledThinks = 5;

enum { WAYPOINT_AHEAD, WAYPOINT_REACHED, WAYPOINT_GIVEN_UP };

CAIHuman* AsHuman(CAIActor* a) { return a->IsKindOf(CAIHuman::sClassEntry->id) ? static_cast<CAIHuman*>(a) : nullptr; }

CArmy* ArmyOf(CAIActor* a) {
    int32_t index = -1;
    if (a->IsKindOf(CSoldier::sClassEntry->id))
        index = static_cast<CSoldier*>(a)->armyIndex;
    else if (a->IsKindOf(CLeader::sClassEntry->id))
        index = static_cast<CLeader*>(a)->armyIndex;
    return aiWorld_GetArmy(index);
}

}  // namespace

void CAIScout::Start() {
    CAIAgent::Start();
    waypointIndex = 0;
    state = SCOUT_NEW;
    route = int32_t(aiMath_Random(5.0f)) & 3;
    if (memberCount == 0) return;
    CAIActor* m = Member(0);
    ownFrontX = m->x;
    ownFrontY = m->y;
    if (CAIHuman* h = AsHuman(m)) h->humanFlags |= HUMAN_SCOUTING;
}

int CAIScout::FindFronts() {
    const CAIStrateejomat* planner = ai_kernel.planner;
    const int32_t owner = Member(0)->owner;
    if (const CAIFront* own = planner->NearestFront(owner, ownFrontX, ownFrontY)) {
        ownFrontX = own->centreX;
        ownFrontY = own->centreY;
    }
    const CAIPlayer* side = owner >= 0 && owner < kAIMaxPlayers ? ai_kernel.players[owner] : nullptr;
    const CAIPlayer* enemy = side ? side->mainEnemy : nullptr;
    if (enemy) {
        if (const CAIFront* theirs = planner->NearestFront(enemy->index, enemyFrontX, enemyFrontY)) {
            enemyFrontX = theirs->centreX;
            enemyFrontY = theirs->centreY;
            enemyFrontKnown = 1;
        }
    }
    return enemyFrontKnown;
}

void CAIScout::Think() {
    if (memberCount == 0) {
        Disband();
        return;
    }
    CAIActor* m = Member(0);
    if (state == SCOUT_HOME) {
        if (CArmy* army = ArmyOf(m)) army->unengaged = 0;
        Disband();
        return;
    }
    if (state == SCOUT_OUTWARD || state == SCOUT_RETURNING) {
        const int reached = Reached(m);
        if (reached == WAYPOINT_AHEAD) {
            agent_ThinkEvery(this, kThinkSeconds);
            return;
        }
        // A rider who has seen the enemy and cannot get back has still seen him.
        if (reached == WAYPOINT_GIVEN_UP && state == SCOUT_RETURNING) {
            if (CArmy* army = ArmyOf(m)) army->unengaged = 0;
            Disband();
            return;
        }
    }
    if (waypointIndex >= kScoutHomeWaypoint) {
        Disband();
        return;
    }
    const CAIStrateejomat* planner = ai_kernel.planner;
    if (!planner || planner->pipelineState <= kPlannerFrontsMade || !FindFronts()) {
        state = SCOUT_WAITING;
        CAIAgent::ScheduleAt(this, ai_kernel.tick + 1);
        return;
    }
    waypointIndex += 1;
    closest = -1.0f;
    stalledThinks = 0;
    CAIActor::WakeForAgent(m, this);
    agent_Replan(this, 0);
    state = SCOUT_OUTWARD;
    agent_ThinkEvery(this, kThinkSeconds);
}

// Whether the rider is done with his waypoint: there, or stuck short of it.
// On the way a rider let go by a fight of his own, or one whose route
// never came, idles where he stands while the army waits for his news for
// ever: he is sent on again; one that comes no nearer (a wall, a crowd, a
// route that fails) gives the waypoint up as if he had reached it.
int CAIScout::Reached(CAIActor* m) {
    const float dx = m->x - waypointX, dy = m->y - waypointY;
    const float d2 = dx * dx + dy * dy;
    if (d2 < kReachedSq) return WAYPOINT_REACHED;
    const CAIHuman* h = AsHuman(m);
    if (h && h->opponent) return WAYPOINT_AHEAD;
    const float d = std::sqrt(d2);
    if (closest < 0.0f || d < closest - kProgress) {
        closest = d;
        stalledThinks = 0;
    } else if (++stalledThinks >= kStalledThinks) {
        return WAYPOINT_GIVEN_UP;
    }
    const bool stranded = m->dueTick == 0 && !m->pathRequest && !m->pointPath && !m->floorPath;
    if (m->agent == this && (!(m->actorFlags & ACTOR_BUSY) || stranded)) {
        m->actorFlags |= ACTOR_FIRST_STEP;
        CAIActor::WakeForAgent(m, this);
    }
    return WAYPOINT_AHEAD;
}

int CAIScout::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    if ((m->actorFlags & ACTOR_SEES_ENEMY) && state == SCOUT_OUTWARD) {
        if (waypointIndex < kScoutHomeWaypoint) waypointIndex = kScoutHomeWaypoint;
        state = SCOUT_RETURNING;
        again = 0;
    }
    // Before any enemy front there is no route to ride.
    if (state == SCOUT_WAITING || !enemyFrontKnown) return STEP_WAIT;
    if (again) {
        const int answer = agent_MoveStep(this, index, speedFactor * aiStat_HumanMoveRun.value);
        if (answer == STEP_DONE && state == SCOUT_RETURNING) state = SCOUT_HOME;
        return answer;
    }
    const int32_t w = waypointIndex < 0 ? 0 : waypointIndex > kScoutHomeWaypoint ? kScoutHomeWaypoint : waypointIndex;
    const float u = kScoutRouteTable[route & 3][w][0], v = kScoutRouteTable[route & 3][w][1];
    const float dx = enemyFrontX - ownFrontX, dy = enemyFrontY - ownFrontY;
    const float wanted[2] = {ownFrontX + u * dx - v * dy, ownFrontY + u * dy + v * dx};
    float spot[2] = {wanted[0], wanted[1]};
    aiMap_FindFreeSpot(wanted, m->radius, nullptr, spot);
    waypointX = spot[0];
    waypointY = spot[1];
    m->MoveTo(spot, 0x7FFF, 0);
    m->arrivalTolerance = m->radius;
    return STEP_WAIT;
}
