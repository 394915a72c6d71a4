// ai_scenes_formations.cpp -- the formations' scenes: a scattered group is
// formed up where it stands by an order without a point, then, once it has
// settled, ordered to a point, where it marches, turns and settles again.
//
//   lineup   a block of ranks (16 swordsmen)
//   wedge    a wedge (15 swordsmen)
//   ring     rings round a centre (19 spearmen)
//
// Options: --members N, --leader (the first member leads), --to X,Y (the
// point; 12 cells east of the group unless given), --heading H (the
// heading at the point; the way there unless given).
//
// Printed per tick, after the humans:
//   formation CLASS state=S anchor=X,Y heading=H final=H carrot=X,Y waypoint=I
//   slot      N member=M slot=S point=X,Y at=X,Y      one per member (N its 3D number)
//   order     T to=X,Y heading=H                     the second order, once given
// Pictures mark every slot point and the anchor (and the carrot while it
// marches).
#include <cmath>
#include <cstdio>
#include <iterator>

#include "ai/agents/ai_agents.h"
#include "ai/agents/ai_formation.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/world/ai_human.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"

namespace {

constexpr int32_t kBroadSword = 2, kShortSpear = 5;
constexpr int32_t kTarge = 1;
constexpr int32_t kLeather = 2;
constexpr float kGroupX = 120.0f, kGroupY = 128.0f;
constexpr float kMarch = 12.0f;
// Enough room for any group the command line asks for; the ring and the
// wedge let go of what their layout cannot hold.
constexpr int32_t kMostMembers = 400;

// The scene running now: one formation and its second order.
struct FormationScene {
    CAIFormation* formation = nullptr;
    bool ordered = false;
    float to[2] = {0.0f, 0.0f};
    int32_t heading = kFormationNoHeading;
};
FormationScene gScene;

// Members scattered over a disc round the group's place, facing every
// way: a spiral, so that no two stand on each other and a run is the same
// every time.
void Build(CAIBattleHarness& h, const AISceneOptions& o, const char* className, int32_t defaultMembers,
           int32_t weapon) {
    aiAgents_Init();
    gScene = FormationScene{};
    int32_t count = o.members > 0 ? o.members : defaultMembers;
    if (count > kMostMembers) count = kMostMembers;
    CAIHuman* men[kMostMembers];
    for (int32_t i = 0; i < count; ++i) {
        const int32_t angle = (i * 1583) & kAiAngleMask;  // near the golden angle
        const float r = 0.45f * std::sqrt(float(i));
        AIHarnessHuman kind{weapon, kTarge, kLeather, 0.0f, o.leader && i == 0};
        men[i] = h.Human(0, kind, kGroupX + r * aiMath_Cos(angle), kGroupY + r * aiMath_Sin(angle),
                         (i * 739) & kAiAngleMask);
    }
    // A battle lasts while both sides stand: the enemy keeps a lone sentry
    // beyond the point, out of sight of the march (and in the picture).
    h.Human(1, AIHarnessHuman{kBroadSword, kTarge, kLeather, 0.0f, false}, kGroupX + kMarch + 2.0f, kGroupY + 8.0f,
            3072);
    // The order comes in a running battle: before its first tick the clock
    // has not started, and nothing could be scheduled after it.
    h.Tick();
    auto* f = static_cast<CAIFormation*>(aiClass_CreateByName(className));
    f->AllocateMembers(uint32_t(count), 0);
    for (int32_t i = 0; i < count; ++i) men[i]->JoinAgent(f);
    f->SetDestination(-1.0f, -1.0f, kFormationNoHeading);
    gScene.formation = f;
    gScene.to[0] = o.hasTo ? o.to[0] : f->anchor[0] + kMarch;
    gScene.to[1] = o.hasTo ? o.to[1] : f->anchor[1];
    gScene.heading = o.heading;
}

void LineUp(CAIBattleHarness& h, const AISceneOptions& o) { Build(h, o, "CAILineUp", 16, kBroadSword); }
void Wedge(CAIBattleHarness& h, const AISceneOptions& o) { Build(h, o, "CAIWedgie", 15, kBroadSword); }
void Ring(CAIBattleHarness& h, const AISceneOptions& o) { Build(h, o, "CAISurround", 19, kShortSpear); }

double D(float v) { return static_cast<double>(v); }

void Print(FILE* out) {
    CAIFormation* f = gScene.formation;
    if (!f) return;
    // The second order goes out at the first printed tick after the group
    // has settled where it formed up.
    if (!gScene.ordered && f->state == FORMATION_SETTLED) {
        gScene.ordered = true;
        f->SetDestination(gScene.to[0], gScene.to[1], gScene.heading);
        fprintf(out, "order\t%u\tto=%.3f,%.3f\theading=%d\n", ai_kernel.tick, D(gScene.to[0]), D(gScene.to[1]),
                gScene.heading);
    }
    fprintf(out, "formation\t%s\tstate=%d\tanchor=%.3f,%.3f\theading=%d\tfinal=%d\tcarrot=%.3f,%.3f\twaypoint=%d\n",
            f->GetClassName(), f->state, D(f->anchor[0]), D(f->anchor[1]), f->heading, f->finalHeading,
            D(f->carrot[0]), D(f->carrot[1]), f->waypointIndex);
    for (uint32_t i = 0; i < f->memberCount; ++i) {
        const CAIActor* a = f->Member(int32_t(i));
        const int32_t slot = f->MemberData(int32_t(i)).slot;
        float p[2];
        f->SlotPosition(f->anchor, f->heading, slot, p);
        fprintf(out, "slot\t%d\tmember=%u\tslot=%d\tpoint=%.3f,%.3f\tat=%.3f,%.3f\n", a->object3D, i, slot, D(p[0]),
                D(p[1]), D(a->x), D(a->y));
    }
}

void Mark(AISceneCanvas& canvas) {
    const CAIFormation* f = gScene.formation;
    if (!f || f->anchor[0] == -1.0f) return;
    for (uint32_t i = 0; i < f->memberCount; ++i) {
        float p[2];
        f->SlotPosition(f->anchor, f->heading, f->MemberData(int32_t(i)).slot, p);
        canvas.Dot(p[0], p[1], 1, 255, 220, 0);
    }
    if (f->state == FORMATION_MARCHING) canvas.Line(f->anchor[0], f->anchor[1], f->carrot[0], f->carrot[1], 0, 200, 255);
    canvas.Dot(f->anchor[0], f->anchor[1], 3, 255, 40, 40);
}

const AIScene kScenes[] = {
    {"lineup", "a scattered group forms a block of ranks, marches to a point and settles", LineUp, Print, Mark},
    {"wedge", "a scattered group forms a wedge, marches to a point and settles", Wedge, Print, Mark},
    {"ring", "a scattered group forms rings round a centre, marches to a point and settles", Ring, Print, Mark},
};

}  // namespace

const AISceneTable aiScenes_Formations = {kScenes, int(std::size(kScenes))};
