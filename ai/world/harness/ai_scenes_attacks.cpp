// ai_scenes_attacks.cpp -- scenes of attack orders: swordsmen against
// swordsmen, archers taking a stand or holding their ground, a building
// set alight from its wall and a raid to the top floor of another.
// Distances are AI map units on the shipped tuning (see ai_battle_scenes.cpp).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "ai/agents/ai_archers.h"
#include "ai/agents/ai_attack.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_model_regen.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"

namespace {

constexpr int32_t kBroadSword = 2, kLongBow = 12;
constexpr int32_t kTarge = 1;
constexpr int32_t kLeather = 2;
constexpr float kMiddle = 128.0f;
constexpr int32_t kEast = 0, kWest = 2048;

const AIHarnessHuman kSwordsman{kBroadSword, kTarge, kLeather, 0.0f, false};
const AIHarnessHuman kBowman{kLongBow, 0, 0, 0.0f, false};

// The side's order as its commander gives it: the members and the
// targets named, the order word's class (the player picks the attack's
// kind from the targets).  The agent made, or null.
CAIAgent* Order(CAIBattleHarness& h, int side, const std::vector<CAIHuman*>& members,
                std::initializer_list<CAIArtefact*> targets, const char* className) {
    // Orders come within the battle: an agent made before its first tick
    // would be scheduled for tick 0, which is no tick at all.
    if (h.CurrentTick() == UINT32_MAX) h.Tick();
    CAIPlayer* p = h.Side(side);
    p->ResetOrder(0);
    for (CAIHuman* m : members) p->AddOrderActor(aiRoot_OffsetOf(m));
    for (CAIArtefact* t : targets) p->AddOrderActor(aiRoot_OffsetOf(t));
    return p->IssueOrder(aiClass_FindByName(className));
}

std::vector<CAIHuman*> Column(CAIBattleHarness& h, int side, const AIHarnessHuman& kind, float x, float y, int n,
                              int32_t facing) {
    std::vector<CAIHuman*> made;
    // They have seen the enemy coming, so that they fight rather than break
    // at the first look.
    for (int i = 0; i < n; ++i)
        made.push_back(aiHarness_SeenComing(h.Human(side, kind, x, y + (float(i) - float(n - 1) * 0.5f) * 0.4f, facing)));
    return made;
}

// The group's size: the command line's, within reason, else the scene's own.
int Members(const AISceneOptions& o, int own) { return o.members >= 1 ? std::min(o.members, 40) : own; }

// Three swordsmen ordered against two: members 0 and 2 go for the first
// target, member 1 for the second.
void Attack(CAIBattleHarness& h, const AISceneOptions& o) {
    const std::vector<CAIHuman*> ours = Column(h, 0, kSwordsman, kMiddle - 1.5f, kMiddle, Members(o, 3), kEast);
    const std::vector<CAIHuman*> enemies = Column(h, 1, kSwordsman, kMiddle + 1.5f, kMiddle, 2, kWest);
    Order(h, 0, ours, {enemies[0], enemies[1]}, "CAIAttack");
}

// Four longbowmen ordered against a swordsman standing beyond their reach:
// the order becomes an archers' attack, which takes a stand within reach
// and shoots from there.
void ArchersAttack(CAIBattleHarness& h, const AISceneOptions& o) {
    const std::vector<CAIHuman*> ours = Column(h, 0, kBowman, kMiddle - 3.0f, kMiddle, Members(o, 4), kEast);
    const std::vector<CAIHuman*> enemies = Column(h, 1, kSwordsman, kMiddle + 3.0f, kMiddle, 2, kWest);
    Order(h, 0, ours, {enemies[0]}, "CAIAttack");
}

// Four longbowmen holding their ground against three swordsmen ordered to
// attack them from 4.0 off.
void ArchersDefend(CAIBattleHarness& h, const AISceneOptions& o) {
    const std::vector<CAIHuman*> archers = Column(h, 0, kBowman, kMiddle - 2.0f, kMiddle, Members(o, 4), kEast);
    const std::vector<CAIHuman*> enemies = Column(h, 1, kSwordsman, kMiddle + 2.0f, kMiddle, 3, kWest);
    Order(h, 1, enemies, {archers[0], archers[1], archers[2], archers[3]}, "CAIAttack");
    Order(h, 0, archers, {enemies[1]}, "CAIDefendWA");
}

// ---- Buildings ------------------------------------------------------------------

// A square hut of 0.6 a side, as its 3D object would give it; with floor,
// a door tile on its low y side and one tile behind it.
CAIBuilding* Hut(int32_t type, float x, float y, bool floor) {
    constexpr float s = 0.3f;
    const float external[] = {-s, -s, s, -s, s, s, -s, s};
    const float internal[] = {
        -0.4f * s, -0.01f, -s,        -0.4f * s, 0.0f, -0.6f * s, 0.4f * s, 0.0f, -0.6f * s, 0.4f * s, -0.01f, -s,
        -0.4f * s, 0.0f,   -0.6f * s, -0.4f * s, 0.0f, 0.6f * s,  0.4f * s, 0.0f, 0.6f * s,  0.4f * s, 0.0f,   -0.6f * s,
    };
    AIModelNodes nodes{};
    nodes.name = "SceneHut";
    nodes.external = external;
    nodes.externalCount = 4;
    nodes.internal = internal;
    nodes.internalCount = floor ? 8 : 0;
    const float ground[6] = {-s, s, -s, s, 0.0f, 0.003f};
    const float full[6] = {-s, s, -s, s, -0.01f, 0.45f};
    memcpy(nodes.groundBounds, ground, sizeof ground);
    memcpy(nodes.fullBounds, full, sizeof full);
    nodes.lengthenDoors = 1;
    AIModelData data;
    aiModel_Regenerate(nodes, &data);
    // The map and the movers ask the models through these; the harness
    // leaves them out while its battles have no models.
    aiModel_InstallRuntimeCalls();

    ModelTypeRecord& r = gModelTypes[type];
    r = ModelTypeRecord{};
    strncpy(r.name, floor ? "SceneHutFloor" : "SceneHut", sizeof r.name - 1);
    r.width = r.depth = 2.0f * s;
    aiModel_InstallType(&r, data);
    r.object = 0;  // bound: no 3D object to load it from

    auto* b = new CAIBuilding();
    const float at[2] = {x, y};
    b->SetPosition(at, 0);
    b->Model(type);
    b->MarkFootprint();
    return b;
}

// The hut's keeper, far off and looking away, so that the scene has two
// sides and runs until it is over.
void Keeper(CAIBattleHarness& h) { h.Human(1, kSwordsman, kMiddle + 9.0f, kMiddle, kEast); }

// Three swordsmen sent to set a hut without floor alight from its wall;
// once it burns they leave.
void Burn(CAIBattleHarness& h, const AISceneOptions& o) {
    CAIBuilding* hut = Hut(5, kMiddle + 1.0f, kMiddle, false);
    const std::vector<CAIHuman*> ours = Column(h, 0, kSwordsman, kMiddle - 1.5f, kMiddle, Members(o, 3), kEast);
    Keeper(h);
    Order(h, 0, ours, {hut}, "CAIAttack");
}

// Two swordsmen raiding a hut with a floor: in by its door, up to its top
// floor, and a note of the raid for the battle.
void Raid(CAIBattleHarness& h, const AISceneOptions& o) {
    CAIBuilding* hut = Hut(6, kMiddle + 1.0f, kMiddle, true);
    const std::vector<CAIHuman*> ours = Column(h, 0, kSwordsman, kMiddle - 1.0f, kMiddle - 1.0f, Members(o, 2), kEast);
    Keeper(h);
    Order(h, 0, ours, {hut}, "CAIRaidBI");
}

// ---- What the scenes print and draw -------------------------------------------

double D(float v) { return static_cast<double>(v); }

int32_t NumberOf(const CAIArtefact* a) { return a ? a->object3D : -1; }

// A human by its number, a model as "b" and its index in the model table.
void PutTarget(FILE* out, const CAIArtefact* t) {
    if (t && t->IsKindOf(CAIModel::sClassEntry->id))
        fprintf(out, "\ttarget=b%d", static_cast<const CAIModel*>(t)->index);
    else
        fprintf(out, "\ttarget=%d", NumberOf(t));
}

bool Is(const CAIAgent* a, const char* name) { return a->IsKindOf(aiClass_GetId(name)) != 0; }

// What was last printed, to tell what changed since: the buildings seen
// burning and the attacks seen leaving.  A new battle starts afresh.
struct Seen {
    uint32_t tick = 0;
    std::vector<const void*> burning, leaving;
};
Seen gSeen;

bool SeenBefore(std::vector<const void*>& list, const void* p) {
    if (std::find(list.begin(), list.end(), p) != list.end()) return true;
    list.push_back(p);
    return false;
}

// One line per attack agent and per member: each member's target and the
// agent's phase, the archers' stand, watch point and who is on the way;
// then the events: a building catching fire, an attack leaving it.
void PrintAttacks(FILE* out) {
    const uint32_t now = ai_kernel.tick;
    if (now < gSeen.tick) gSeen = Seen{};
    gSeen.tick = now;
    for (uint32_t k = 0; k < ai_kernel.agentCount; ++k) {
        CAIAgent* a = ai_kernel.agents[k];
        if (!a || a->State() == AGENT_PARKED) continue;
        const bool attack = Is(a, "CAIAttack"), wa = Is(a, "CAIAttackWA"), defend = Is(a, "CAIDefendWA");
        const bool leave = Is(a, "CAILeaveModel");
        if (!attack && !wa && !defend && !leave) continue;
        int32_t phase = -1;
        if (Is(a, "CAIAttackBI")) phase = static_cast<CAIAttackBI*>(a)->phase;
        if (Is(a, "CAIAttackBE")) phase = static_cast<CAIAttackBE*>(a)->phase;
        fprintf(out, "agent\t%u\tclass=%s\tmembers=%u\ttargets=%u\tphase=%d", k, a->GetClassName(), a->memberCount,
                a->targetCount, phase);
        if (wa) {
            const auto* w = static_cast<CAIAttackWA*>(a);
            fprintf(out, "\tstand=%.3f,%.3f\ttarget_point=%.3f,%.3f", D(w->standX), D(w->standY), D(w->targetX), D(w->targetY));
        }
        if (defend) {
            const auto* d = static_cast<CAIDefendWA*>(a);
            fprintf(out, "\tstand=%.3f,%.3f\twatch=%.3f,%.3f", D(d->standX), D(d->standY), D(d->watchX), D(d->watchY));
        }
        fprintf(out, "\n");
        for (uint32_t i = 0; i < a->memberCount; ++i) {
            const CAIActor* m = a->Member(int32_t(i));
            const CAIArtefact* target = attack ? static_cast<CAIAttack*>(a)->Data(int32_t(i))->target
                                               : a->targetCount ? a->Target(0) : nullptr;
            fprintf(out, "member\t%u.%u\thuman=%d", k, i, NumberOf(m));
            PutTarget(out, target);
            if (wa || defend) fprintf(out, "\ton_the_way=%d", (a->members[i].entryFlags & MEMBER_DONE) ? 1 : 0);
            fprintf(out, "\tinside=%u\tbusy=%d\n", (m->state & kArtefactInsideMask) >> kArtefactInsideShift,
                    (m->actorFlags & ACTOR_BUSY) ? 1 : 0);
        }
        if (phase == 1 && !SeenBefore(gSeen.leaving, a)) fprintf(out, "event\t%u\tleaving\tagent=%u\n", now, k);
    }
    for (uint32_t k = 0; k < ai_kernel.actorCount; ++k) {
        CAIActor* b = ai_kernel.actors[k];
        if (!b->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        if ((static_cast<CAIBuilding*>(b)->buildingFlags & BUILDING_BURNING) && !SeenBefore(gSeen.burning, b))
            fprintf(out, "event\t%u\tburning\tbuilding=%d\tx=%.3f\ty=%.3f\n", now, static_cast<CAIModel*>(b)->index,
                    D(b->x), D(b->y));
    }
}

// Buildings' outlines (red once burning), the archers' stands (white) and
// watch points (yellow).
void MarkAttacks(AISceneCanvas& canvas) {
    for (uint32_t k = 0; k < ai_kernel.actorCount; ++k) {
        CAIActor* b = ai_kernel.actors[k];
        if (!b->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        const auto* building = static_cast<CAIBuilding*>(b);
        const bool burning = (building->buildingFlags & BUILDING_BURNING) != 0;
        for (int32_t i = 0; i < building->outlineCount; ++i) {
            const OutlineVertex* v = building->OutlinePoint(i);
            const OutlineVertex* w = building->OutlinePoint((i + 1) % building->outlineCount);
            canvas.Line(v->x, v->y, w->x, w->y, burning ? 255 : 200, burning ? 60 : 200, burning ? 30 : 200);
        }
    }
    for (uint32_t k = 0; k < ai_kernel.agentCount; ++k) {
        CAIAgent* a = ai_kernel.agents[k];
        if (!a || a->State() == AGENT_PARKED) continue;
        if (Is(a, "CAIAttackWA")) {
            const auto* w = static_cast<CAIAttackWA*>(a);
            canvas.Dot(w->standX, w->standY, 3, 255, 255, 255);
        } else if (Is(a, "CAIDefendWA")) {
            const auto* d = static_cast<CAIDefendWA*>(a);
            canvas.Dot(d->standX, d->standY, 3, 255, 255, 255);
            canvas.Dot(d->watchX, d->watchY, 3, 255, 230, 60);
        }
    }
}

const AIScene kAttackScenes[] = {
    {"attack", "three swordsmen ordered against two", Attack, PrintAttacks, MarkAttacks},
    {"archers-attack", "four longbowmen ordered against a swordsman beyond their reach", ArchersAttack, PrintAttacks,
     MarkAttacks},
    {"archers-defend", "four longbowmen holding their ground against three swordsmen", ArchersDefend, PrintAttacks,
     MarkAttacks},
    {"burn", "three swordsmen setting a hut without floor alight", Burn, PrintAttacks, MarkAttacks},
    {"raid", "two swordsmen raiding the top floor of a hut", Raid, PrintAttacks, MarkAttacks},
};

}  // namespace

const AISceneTable aiScenes_Attacks = {kAttackScenes, int(sizeof kAttackScenes / sizeof kAttackScenes[0])};
