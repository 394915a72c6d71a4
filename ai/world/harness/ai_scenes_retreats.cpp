// ai_scenes_retreats.cpp -- scenes of the orders that take people away or
// keep them about: a retreat off the field, a loose crowd, the conga line,
// guards about a house, the covert party's tour and a village's errands.
// Buildings are shipped model types (cottages), so these scenes need the
// data folder's AI model data.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "ai/agents/ai_retreat.h"
#include "ai/agents/ai_village.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_data.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"

namespace {

constexpr int32_t kBroadSword = 2, kTarge = 1, kLeather = 2;
constexpr float kMiddle = 128.0f;
constexpr int32_t kCottage = 1;
const AIHarnessHuman kSwordsman{kBroadSword, kTarge, kLeather, 0.0f, false};

template <class T>
T* Make(uint32_t members, uint32_t targets) {
    auto* agent = static_cast<T*>(aiClass_CreateByName(T::sClassEntry->name));
    if (members) agent->AllocateMembers(members, targets);
    return agent;
}

// A lone enemy well out of sight of the scene's people (about 17 units off
// the point given, away from where they go), so that the battle goes on
// while side 0 goes about its orders, and near enough to keep the picture
// on them.
void Sentry(CAIBattleHarness& h, float x, float y) { h.Human(1, kSwordsman, x + 12.0f, y - 12.0f, 2048); }

// Orders come to a battle that runs: before its first tick the next tick
// counts as 0, which would leave the agents made now unscheduled.
void Running(CAIBattleHarness& h) {
    if (ai_kernel.tick == kAINever) h.Tick();
}

// A shipped cottage standing at (x, y), its ground closed.  The first of a
// battle loads the model types and readies the model pools.
CAIBuilding* Cottage(float x, float y, int32_t facing) {
    if (aiModel_Count() == 0) {
        ai_LoadModelTypes();
        aiModel_ResetTypes();
    }
    auto* b = new CAIBuilding();
    const float at[2] = {x, y};
    b->SetPosition(at, facing);
    b->Model(kCottage);
    b->MarkFootprint();
    return b;
}

// The agents of the scene being run, for its print and mark hooks; a new
// build forgets the last scene's.
struct SceneAgents {
    CAIRetreat* retreat = nullptr;
    uint64_t retreatLeft = 0;  // the members already told as leaving
    CAILoose* loose = nullptr;
    CAIConga* conga = nullptr;
    uint32_t congaSeen = 0;
    CAIGuardBE* guard = nullptr;
    CAISodOff* sod = nullptr;
    int32_t sodSeen = 0;
    CAIVillager1* villagers[4] = {};
    int32_t villagerStates[4] = {};
    CAIVillager2* ring = nullptr;
};
SceneAgents gScene;

// The scene's own group size, or the one asked for within what it holds.
int32_t Members(const AISceneOptions& o, int32_t own, int32_t most) {
    return o.members < 0 ? own : std::clamp(o.members, 1, most);
}

int32_t Human(const CAIActor* a) { return a ? a->object3D : -1; }
double D(float v) { return static_cast<double>(v); }

// Where the member's route ends, or where it stands without one.
void Goal(const CAIActor* m, float* out) {
    if (m->pointPath) {
        out[0] = m->pointPath[0], out[1] = m->pointPath[1];
    } else {
        out[0] = m->x, out[1] = m->y;
    }
}

// Every model's outline, in grey.
void MarkModels(AISceneCanvas& canvas) {
    for (int i = 0; i < aiModel_Count(); ++i) {
        const CAIModel* m = aiModel_Get(i);
        if (!m) continue;
        for (int32_t k = 0; k < m->outlineCount; ++k) {
            const OutlineVertex& a = m->outline[k];
            const OutlineVertex& b = m->outline[(k + 1) % m->outlineCount];
            canvas.Line(a.x, a.y, b.x, b.y, 160, 160, 160);
        }
    }
}

void MemberLine(FILE* out, const char* what, const CAIAgent* agent, int32_t i) {
    const CAIActor* m = agent->Member(i);
    float goal[2];
    Goal(m, goal);
    fprintf(out, "%s\tmember=%d\thuman=%d\tgoal=%.3f,%.3f\tdone=%d\tawake=%d\n", what, i, Human(m), D(goal[0]),
            D(goal[1]), (agent->members[i].entryFlags & MEMBER_DONE) ? 1 : 0, (m->actorFlags & ACTOR_BUSY) ? 1 : 0);
}

// Six swordsmen near the south-west edge of the field retreat towards the
// map's corner (or where --to says); each leaves the battle as it crosses
// the play circle.
void Retreat(CAIBattleHarness& h, const AISceneOptions& o) {
    gScene = SceneAgents{};
    Running(h);
    const int32_t n = Members(o, 6, 64);
    auto* retreat = gScene.retreat = Make<CAIRetreat>(uint32_t(n), 0);
    for (int i = 0; i < n; ++i)
        h.Human(0, kSwordsman, 44.0f + 0.4f * float(i % 4), 44.0f + 0.4f * float(i / 4), 2560)->JoinAgent(retreat);
    retreat->SetDestination(o.hasTo ? o.to[0] : 2.0f, o.hasTo ? o.to[1] : 2.0f, o.heading);
    retreat->Start();
    Sentry(h, 50.0f, 62.0f);
}

void PrintRetreat(FILE* out) {
    const CAIRetreat* r = gScene.retreat;
    if (!r || r->State() == AGENT_PARKED) return;
    fprintf(out, "retreat\tto=%.3f,%.3f\tscatter=%.3f\tpending=%d\n", D(r->destinationX), D(r->destinationY),
            D(r->scatterRadius), r->pendingCount);
    for (int32_t i = 0; i < int32_t(r->memberCount); ++i) {
        const CAIActor* m = r->Member(i);
        const bool left = m->IsKindOf(CAIHuman::sClassEntry->id) &&
                          (static_cast<const CAIHuman*>(m)->humanFlags & HUMAN_LEFT_BATTLE);
        const uint64_t bit = i < 64 ? uint64_t(1) << i : 0;
        if (left && !(gScene.retreatLeft & bit))
            fprintf(out, "event\t%u\tleave\thuman=%d\tmember=%d\n", ai_kernel.tick, Human(m), i);
        if (left) gScene.retreatLeft |= bit;
        MemberLine(out, left ? "retreat-left" : "retreat", r, i);
    }
}

void MarkRetreat(AISceneCanvas& canvas) {
    const CAIRetreat* r = gScene.retreat;
    if (!r || r->State() == AGENT_PARKED) return;
    canvas.Dot(r->destinationX, r->destinationY, 3, 255, 200, 0);
}

// Eight swordsmen march in loose order to a point six units east (or
// where --to says) and mill about there.
void Loose(CAIBattleHarness& h, const AISceneOptions& o) {
    gScene = SceneAgents{};
    Running(h);
    const int32_t n = Members(o, 8, 64);
    auto* loose = gScene.loose = Make<CAILoose>(uint32_t(n), 0);
    for (int i = 0; i < n; ++i)
        h.Human(0, kSwordsman, kMiddle - 6.0f + 0.3f * float(i % 4), kMiddle + 0.3f * float(i / 4), 0)
            ->JoinAgent(loose);
    loose->SetDestination(o.hasTo ? o.to[0] : kMiddle, o.hasTo ? o.to[1] : kMiddle, o.heading);
    loose->Start();
    Sentry(h, kMiddle + 4.0f, kMiddle - 4.0f);
}

void PrintLoose(FILE* out) {
    const CAILoose* l = gScene.loose;
    if (!l) return;
    fprintf(out, "loose\tto=%.3f,%.3f\tscatter=%.3f\tpending=%d\n", D(l->destinationX), D(l->destinationY),
            D(l->scatterRadius), l->pendingCount);
    for (int32_t i = 0; i < int32_t(l->memberCount); ++i) MemberLine(out, "loose", l, i);
}

void MarkLoose(AISceneCanvas& canvas) {
    const CAILoose* l = gScene.loose;
    if (l) canvas.Dot(l->destinationX, l->destinationY, 3, 255, 200, 0);
}

// A leader and a dozen idle people of its side standing about: the line
// takes one every ten ticks, the nearest to its last, and follows the
// leader's wandering in file.
void Conga(CAIBattleHarness& h, const AISceneOptions& o) {
    gScene = SceneAgents{};
    Running(h);
    const int32_t idle = Members(o, 12, 60);
    auto* conga = gScene.conga = Make<CAIConga>(0, 0);
    h.Human(0, kSwordsman, kMiddle, kMiddle, 0)->JoinAgent(conga);
    for (int i = 0; i < idle; ++i) {
        const float a = 0.9f * float(i);
        const float r = 1.0f + 0.25f * float(i);
        CAIHuman* person = h.Human(0, kSwordsman, kMiddle + r * std::cos(a), kMiddle + r * std::sin(a), 0);
        CAIActor::ScheduleAt(person, 0);
    }
    conga->Start();
    gScene.congaSeen = conga->memberCount;
    Sentry(h, kMiddle + 4.0f, kMiddle - 4.0f);
}

void PrintConga(FILE* out) {
    CAIConga* c = gScene.conga;
    if (!c || c->State() == AGENT_PARKED) return;
    for (uint32_t i = gScene.congaSeen; i < c->memberCount; ++i)
        fprintf(out, "event\t%u\trecruit\thuman=%d\tmember=%u\n", ai_kernel.tick, Human(c->Member(int32_t(i))), i);
    gScene.congaSeen = c->memberCount;
    fprintf(out, "conga\tlength=%u\tthinking=%d\tbroken=%d\n", c->memberCount, c->dueTick != 0 ? 1 : 0, c->broken);
    for (int32_t i = 0; i < int32_t(c->memberCount); ++i) {
        const CAIActor* m = c->Member(i);
        const CAIActor* front = i > 0 ? c->Member(i - 1) : nullptr;
        const float gap = front ? std::hypot(front->x - m->x, front->y - m->y) : 0.0f;
        fprintf(out, "conga\tmember=%d\thuman=%d\tfollows=%d\tgap=%.3f\n", i, Human(m), Human(front), D(gap));
    }
}

void MarkConga(AISceneCanvas& canvas) {
    const CAIConga* c = gScene.conga;
    if (!c) return;
    for (int32_t i = 1; i < int32_t(c->memberCount); ++i) {
        const CAIActor* a = c->Member(i - 1);
        const CAIActor* b = c->Member(i);
        canvas.Line(a->x, a->y, b->x, b->y, 255, 200, 0);
    }
}

// Eight guards take their posts about a cottage: its doors first, then the
// corners of its outline; those beyond the posts stay where they are.
void Guard(CAIBattleHarness& h, const AISceneOptions& o) {
    gScene = SceneAgents{};
    Running(h);
    CAIBuilding* house = Cottage(kMiddle, kMiddle, 0);
    const int32_t n = Members(o, 8, 64);
    auto* guard = gScene.guard = Make<CAIGuardBE>(uint32_t(n), 1);
    guard->AddTarget(house);
    for (int i = 0; i < n; ++i)
        h.Human(0, kSwordsman, kMiddle - 4.0f + 0.3f * float(i % 4), kMiddle - 3.0f + 0.3f * float(i / 4), 0)
            ->JoinAgent(guard);
    guard->Start();
    Sentry(h, kMiddle + 4.0f, kMiddle - 4.0f);
}

void PrintGuard(FILE* out) {
    const CAIGuardBE* g = gScene.guard;
    if (!g || g->targetCount == 0) return;
    const auto* house = static_cast<const CAIModel*>(g->Target(0));
    fprintf(out, "guard\tbuilding=%.3f,%.3f\tdoors=%d\tvertices=%d\tstanding=%d\n", D(house->x), D(house->y),
            house->doorCount, house->outlineCount, house->Condition() == ARTEFACT_ALIVE ? 1 : 0);
    for (int32_t i = 0; i < int32_t(g->memberCount); ++i) {
        float post[2];
        if (CAIGuardBE::Post(house, i, g->Member(i)->radius, post))
            fprintf(out, "guard\tmember=%d\thuman=%d\tpost=%.3f,%.3f\n", i, Human(g->Member(i)), D(post[0]),
                    D(post[1]));
        else
            fprintf(out, "guard\tmember=%d\thuman=%d\tpost=none\n", i, Human(g->Member(i)));
    }
}

void MarkGuard(AISceneCanvas& canvas) {
    const CAIGuardBE* g = gScene.guard;
    if (!g || g->targetCount == 0) return;
    MarkModels(canvas);
    const auto* house = static_cast<const CAIModel*>(g->Target(0));
    for (int32_t i = 0; i < int32_t(g->memberCount); ++i) {
        float post[2];
        if (CAIGuardBE::Post(house, i, g->Member(i)->radius, post)) canvas.Dot(post[0], post[1], 1, 255, 200, 0);
    }
}

// A covert party of six tours four cottages, running to the first and
// walking on once gathered.
void SodOff(CAIBattleHarness& h, const AISceneOptions& o) {
    gScene = SceneAgents{};
    Running(h);
    const float spots[4][2] = {{kMiddle + 6.0f, kMiddle}, {kMiddle - 5.0f, kMiddle + 4.0f},
                               {kMiddle + 2.0f, kMiddle + 7.0f}, {kMiddle - 3.0f, kMiddle - 6.0f}};
    for (const auto& s : spots) Cottage(s[0], s[1], 0);
    const int32_t n = Members(o, 6, 64);
    auto* sod = gScene.sod = Make<CAISodOff>(uint32_t(n), 0);
    for (int i = 0; i < n; ++i)
        h.Human(0, kSwordsman, kMiddle + 0.3f * float(i % 3), kMiddle + 0.3f * float(i / 3), 0)->JoinAgent(sod);
    sod->Start();
    Sentry(h, kMiddle + 4.0f, kMiddle - 4.0f);
}

void PrintSodOff(FILE* out) {
    const CAISodOff* s = gScene.sod;
    if (!s || s->buildingCount == 0) return;
    if (s->current != gScene.sodSeen)
        fprintf(out, "event\t%u\tgathered\tnext=%d\n", ai_kernel.tick, s->current);
    gScene.sodSeen = s->current;
    float gather[2];
    s->GatheringPoint(s->GatheringRadius(), gather);
    fprintf(out, "sodoff\tbuilding=%d/%d\tgather=%.3f,%.3f\tradius=%.3f\tspeed=%.3f\n", s->current,
            s->buildingCount, D(gather[0]), D(gather[1]), D(s->GatheringRadius()), D(s->walkingSpeed));
    for (int32_t i = 0; i < int32_t(s->memberCount); ++i) MemberLine(out, "sodoff", s, i);
}

void MarkSodOff(AISceneCanvas& canvas) {
    MarkModels(canvas);
    const CAISodOff* s = gScene.sod;
    if (!s || s->buildingCount == 0) return;
    float gather[2];
    s->GatheringPoint(s->GatheringRadius(), gather);
    canvas.Dot(gather[0], gather[1], 3, 255, 200, 0);
}

// A hamlet of three cottages: four villagers go in and out of their
// houses, resting after each arrival, and five more stand in a ring.
void Village(CAIBattleHarness& h, const AISceneOptions& o) {
    gScene = SceneAgents{};
    Running(h);
    Cottage(kMiddle + 4.0f, kMiddle, 0);
    Cottage(kMiddle - 4.0f, kMiddle + 1.0f, 1024);
    Cottage(kMiddle, kMiddle + 5.0f, 2048);
    for (int i = 0; i < 4; ++i) {
        auto* v = gScene.villagers[i] = Make<CAIVillager1>(1, 1);
        h.Human(0, kSwordsman, kMiddle - 1.0f + 0.6f * float(i), kMiddle - 2.0f, 0)->JoinAgent(v);
        v->Start();
        gScene.villagerStates[i] = -1;
    }
    const int32_t n = Members(o, 5, 32);
    auto* ring = gScene.ring = Make<CAIVillager2>(uint32_t(n), 0);
    for (int i = 0; i < n; ++i)
        h.Human(0, kSwordsman, kMiddle + 0.4f * float(i % 5), kMiddle + 2.0f + 0.4f * float(i / 5), 0)->JoinAgent(ring);
    ring->Start();
    Sentry(h, kMiddle + 4.0f, kMiddle - 4.0f);
}

void PrintVillage(FILE* out) {
    for (int k = 0; k < 4; ++k) {
        const CAIVillager1* v = gScene.villagers[k];
        if (!v || v->memberCount == 0) continue;
        const CAIActor* m = v->Member(0);
        if (v->state != gScene.villagerStates[k] && gScene.villagerStates[k] != -1)
            fprintf(out, "event\t%u\t%s\thuman=%d\n", ai_kernel.tick,
                    v->state == CAIVillager1::ENTERING ? "enter" : "leave", Human(m));
        gScene.villagerStates[k] = v->state;
        // Before its first plan the index is still the constructor's draw.
        const bool placed = v->current >= 0 && v->current < v->chosenCount && v->chosen[v->current];
        const int32_t house = placed ? v->chosen[v->current]->index : -1;
        fprintf(out, "villager\thuman=%d\tstate=%s\tchosen=%d\thouse=%d\tinside=%d\n", Human(m),
                v->state == CAIVillager1::ENTERING ? "in" : "out", v->chosenCount, house, m->IsInside() ? 1 : 0);
    }
    const CAIVillager2* r = gScene.ring;
    if (!r || r->State() == AGENT_PARKED) return;
    fprintf(out, "ring\tcentre=%.3f,%.3f\tangle=%d\n", D(r->centreX), D(r->centreY), r->baseAngle);
    for (int32_t i = 0; i < int32_t(r->memberCount); ++i) MemberLine(out, "ring", r, i);
}

void MarkVillage(AISceneCanvas& canvas) {
    MarkModels(canvas);
    const CAIVillager2* r = gScene.ring;
    if (r && r->State() != AGENT_PARKED) canvas.Dot(r->centreX, r->centreY, 2, 255, 200, 0);
}

const AIScene kScenes[] = {
    {"retreat", "six swordsmen retreat to the map's corner and leave the field at its edge", Retreat, PrintRetreat,
     MarkRetreat},
    {"loose", "eight swordsmen march in loose order and mill about where they stop", Loose, PrintLoose, MarkLoose},
    {"conga", "a conga line takes in the idle people about it and follows its leader", Conga, PrintConga, MarkConga},
    {"guard", "guards posted at a cottage's doors and corners", Guard, PrintGuard, MarkGuard},
    {"sodoff", "a covert party tours four cottages, gathering at each door", SodOff, PrintSodOff, MarkSodOff},
    {"village", "villagers in and out of their cottages, and a ring facing in", Village, PrintVillage, MarkVillage},
};

}  // namespace

const AISceneTable aiScenes_Retreats = {kScenes, int(std::size(kScenes))};
