// ai_scenes_walkers.cpp -- scenes of the simple behaviours: a group walking
// to a point, a patrol going round the patrol circle, and a broken group
// running from the enemy until it leaves the field.  Each prints its agent
// and its members after every printed tick and marks their goals.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "ai/agents/ai_patrol.h"
#include "ai/agents/ai_rout.h"
#include "ai/agents/ai_walker.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"

namespace {

constexpr int32_t kBroadSword = 2, kTarge = 1, kLeather = 2;
constexpr float kMiddle = 128.0f;
constexpr int32_t kEast = 0, kWest = 2048;

// The scene's agent; the hooks check that the tick has not thrown it away.
CAIAgent* gSceneAgent = nullptr;

CAIAgent* SceneAgent() {
    for (uint32_t i = 0; i < ai_kernel.agentCount; ++i)
        if (ai_kernel.agents[i] == gSceneAgent) return gSceneAgent;
    return nullptr;
}

int32_t Members(const AISceneOptions& o, int32_t own) { return o.members > 0 ? o.members : own; }

// n humans of side 0 in a loose crowd round (x, y): rows of four, each a
// little off the grid so that nobody starts in line.
void Crowd(CAIBattleHarness& h, const AISceneOptions& o, int32_t n, float x, float y, CAIHuman** out) {
    const AIHarnessHuman soldier{kBroadSword, kTarge, kLeather, 0.0f, false};
    AIHarnessHuman leader = soldier;
    leader.leader = true;
    for (int32_t i = 0; i < n; ++i) {
        const float jitterX = 0.13f * float((i * 7) % 5) - 0.26f, jitterY = 0.11f * float((i * 3) % 4) - 0.16f;
        const float px = x + 0.6f * float(i % 4) + jitterX, py = y + 0.6f * float(i / 4) + jitterY;
        out[i] = h.Human(0, (o.leader && i == 0) ? leader : soldier, px, py, kEast);
    }
}

// The scene runner plays on while both sides stand: a lookout of the other
// side far off in a corner, out of everybody's sight.
void FarLookout(CAIBattleHarness& h) {
    const AIHarnessHuman lookout{kBroadSword, kTarge, kLeather, 0.0f, false};
    h.Human(1, lookout, 16.0f, 16.0f, kWest);
}

// An agent made as an order makes it: room for the crowd, every one joined.
CAIAgent* Order(const char* className, CAIHuman** crowd, int32_t n) {
    auto* agent = static_cast<CAIAgent*>(aiClass_CreateByName(className));
    agent->AllocateMembers(uint32_t(n), 1);
    for (int32_t i = 0; i < n; ++i) crowd[i]->JoinAgent(agent);
    gSceneAgent = agent;
    return agent;
}

// Started as an order starts it.  A scene is built before the first tick,
// while the clock still reads all ones and "next tick" would wrap to 0 (not
// scheduled): the agent's first think is then the first tick's.
void Begin(CAIAgent* agent) {
    agent->Start();
    if (ai_kernel.tick + 1 == 0) CAIAgent::ScheduleAt(agent, 1);
}

void PrintMembers(FILE* out, const CAIAgent* a) {
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        const CAIActor* m = a->Member(int32_t(i));
        float gx = m->x, gy = m->y;
        if (m->pathRequest) {
            gx = m->pathRequest->toX, gy = m->pathRequest->toY;
        } else if (m->pointPath) {
            gx = m->pointPath[0], gy = m->pointPath[1];
        }
        fprintf(out, "member\t%u\tactor=%d\tx=%.3f\ty=%.3f\tgoal=%.3f,%.3f\tbusy=%d\ttolerance=%.3f\n", i,
                m->GetObject3D(), double(m->x), double(m->y), double(gx), double(gy),
                (m->actorFlags & ACTOR_BUSY) ? 1 : 0, double(m->arrivalTolerance));
    }
}

void MarkGoals(AISceneCanvas& c, const CAIAgent* a) {
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        const CAIActor* m = a->Member(int32_t(i));
        if (m->pathRequest)
            c.Line(m->x, m->y, m->pathRequest->toX, m->pathRequest->toY, 120, 120, 255);
        else if (m->pointPath)
            c.Line(m->x, m->y, m->pointPath[0], m->pointPath[1], 120, 120, 255);
    }
}

void MarkCircle(AISceneCanvas& c, const AIMapCircle& circle, uint8_t r, uint8_t g, uint8_t b) {
    constexpr int kSides = 48;
    for (int i = 0; i < kSides; ++i) {
        const float a0 = 6.2831855f * float(i) / kSides, a1 = 6.2831855f * float(i + 1) / kSides;
        c.Line(circle.x + circle.radius * std::cos(a0), circle.y + circle.radius * std::sin(a0),
               circle.x + circle.radius * std::cos(a1), circle.y + circle.radius * std::sin(a1), r, g, b);
    }
}

// ---- walk ----------------------------------------------------------------------

void Walk(CAIBattleHarness& h, const AISceneOptions& o) {
    CAIHuman* crowd[64];
    const int32_t n = std::min(Members(o, 8), int32_t(std::size(crowd)));
    Crowd(h, o, n, kMiddle - 6.0f, kMiddle - 1.0f, crowd);
    FarLookout(h);
    auto* w = static_cast<CAIWalker*>(Order("CAIWalker", crowd, n));
    const float tx = o.hasTo ? o.to[0] : kMiddle + 6.0f, ty = o.hasTo ? o.to[1] : kMiddle + 2.0f;
    w->SetDestination(tx, ty, o.heading);
    Begin(w);
}

void PrintWalk(FILE* out) {
    auto* w = static_cast<CAIWalker*>(SceneAgent());
    if (!w) return;
    fprintf(out, "walker\tmode=%d\tto=%.3f,%.3f\tfacing=%d\tscatter=%.3f\tdue=%u\n", w->mode, double(w->destX),
            double(w->destY), w->facing, double(w->scatterRadius), w->dueTick);
    PrintMembers(out, w);
}

void MarkWalk(AISceneCanvas& c) {
    auto* w = static_cast<CAIWalker*>(SceneAgent());
    if (!w) return;
    MarkGoals(c, w);
    MarkCircle(c, AIMapCircle{w->destX, w->destY, w->scatterRadius}, 255, 200, 0);
    c.Dot(w->destX, w->destY, 2, 255, 200, 0);
}

// ---- patrol --------------------------------------------------------------------

constexpr float kPatrolRadius = 10.0f;

void Patrol(CAIBattleHarness& h, const AISceneOptions& o) {
    gAiMapCircles[kPatrolCircle] = AIMapCircle{kMiddle, kMiddle, kPatrolRadius};
    CAIHuman* crowd[64];
    const int32_t n = std::min(Members(o, 4), int32_t(std::size(crowd)));
    Crowd(h, o, n, kMiddle + kPatrolRadius - 0.9f, kMiddle - 0.6f, crowd);
    FarLookout(h);
    Begin(Order("CAIPatrol", crowd, n));
}

void PrintPatrol(FILE* out) {
    auto* p = static_cast<CAIPatrol*>(SceneAgent());
    if (!p) return;
    fprintf(out, "patrol\tangle=%d\tdirection=%d\tsplit=%d\ta=%.3f,%.3f\tb=%.3f,%.3f\tspeed=%.3f\tdue=%u\n", p->angle,
            p->direction, p->splitAngle, double(p->pointAX), double(p->pointAY), double(p->pointBX),
            double(p->pointBY), double(p->patrolSpeed), p->dueTick);
    PrintMembers(out, p);
}

void MarkPatrol(AISceneCanvas& c) {
    MarkCircle(c, gAiMapCircles[kPatrolCircle], 90, 90, 90);
    auto* p = static_cast<CAIPatrol*>(SceneAgent());
    if (!p) return;
    MarkGoals(c, p);
    c.Dot(p->pointAX, p->pointAY, 2, 255, 200, 0);
    c.Dot(p->pointBX, p->pointBY, 2, 255, 120, 0);
}

// ---- rout ----------------------------------------------------------------------

constexpr float kFieldRadius = 16.0f;

// A broken group next to the enemy that broke it: they run from it, step
// after step, and leave the battle at the edge of a small field.
void Rout(CAIBattleHarness& h, const AISceneOptions& o) {
    gAiMapCircles[kPlayCircle] = AIMapCircle{kMiddle, kMiddle, kFieldRadius};
    CAIHuman* crowd[64];
    const int32_t n = std::min(Members(o, 6), int32_t(std::size(crowd)));
    Crowd(h, o, n, kMiddle + 1.0f, kMiddle - 0.6f, crowd);
    const AIHarnessHuman enemy{kBroadSword, kTarge, kLeather, 0.0f, false};
    for (int i = 0; i < 4; ++i) h.Human(1, enemy, kMiddle - 2.0f, kMiddle - 0.6f + 0.5f * float(i), kEast);
    Begin(Order("CAIRout", crowd, n));
}

void PrintRout(FILE* out) {
    CAIAgent* r = SceneAgent();
    if (!r) return;
    fprintf(out, "rout\tmembers=%u\tdue=%u\n", r->memberCount, r->dueTick);
    PrintMembers(out, r);
    for (uint32_t i = 0; i < r->memberCount; ++i) {
        const CAIActor* m = r->Member(int32_t(i));
        if (!m->IsKindOf(CAIHuman::sClassEntry->id)) continue;
        const auto* hu = static_cast<const CAIHuman*>(m);
        fprintf(out, "router\t%u\trouting=%d\tleft=%d\tlockout=%d\n", i, (hu->humanFlags & HUMAN_ROUTING) ? 1 : 0,
                (hu->humanFlags & HUMAN_LEFT_BATTLE) ? 1 : 0, hu->rallyLockout);
    }
}

void MarkRout(AISceneCanvas& c) {
    MarkCircle(c, gAiMapCircles[kPlayCircle], 200, 60, 60);
    if (CAIAgent* r = SceneAgent()) MarkGoals(c, r);
}

const AIScene kWalkerScenes[] = {
    {"walk", "a crowd walks to a point (--members, --leader, --to, --heading)", Walk, PrintWalk, MarkWalk},
    {"patrol", "a group goes round the patrol circle, splitting, turning and crossing (--members)", Patrol,
     PrintPatrol, MarkPatrol},
    {"rout", "a broken group runs from the enemy and leaves a small field at its edge (--members)", Rout, PrintRout,
     MarkRout},
};

}  // namespace

const AISceneTable aiScenes_Walkers = {kWalkerScenes, int(std::size(kWalkerScenes))};
