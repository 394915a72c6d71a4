// ai_drama_siege.cpp -- the siege's engines: every engine of a computer side
// that stands idle is crewed by the side's nearest soldiers and sent against
// the nearest enemy building it can bring down and reach, so that a fallen
// gate or wall opens the way in for the side's attack.  Once nothing is left
// for it to batter its crew goes to fight.
#include <cmath>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_player.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_drama.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_vehicle.h"
#include "kernel/numeric.h"

namespace {

// Beyond the crew an engine takes two spares, who walk beside it and
// step up when a crewman falls.
constexpr int32_t kSpares = 2;
// Around a building this far out from its circle the drama looks for
// ground the engine can reach.
constexpr float kReachMargin = 1.0f;
constexpr int32_t kReachSamples = 16;
// The one building type a siege tower docks against.
constexpr int32_t kTowerTargetType = 46;
// Room for the largest crew with its spares.
constexpr int32_t kAiMaxEngineCrew = 16;

bool Alive(const CAIArtefact* a) { return a && a->Condition() == ARTEFACT_ALIVE; }

float Distance2(const CAIArtefact* a, const CAIArtefact* b) {
    const float dx = a->x - b->x, dy = a->y - b->y;
    return dx * dx + dy * dy;
}

bool Computer(int32_t player) {
    if (player < 0 || uint32_t(player) >= ai_kernel.playerCount) return false;
    const CAIPlayer* p = ai_kernel.players[player];
    return p && p->controlType == AI_CONTROL_COMPUTER;
}

bool Enemies(int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= kAIMaxPlayers || b >= kAIMaxPlayers) return false;
    return ai_kernel.relations[a][b] == AI_RELATION_ENEMY;
}

uint32_t AreaUnder(float x, float y) {
    if (!aiMap_Cells() || !(x >= 0.0f && x < 256.0f && y >= 0.0f && y < 256.0f)) return 0;
    return aiMap_GetAreaAt(num_TruncToInt(x), num_TruncToInt(y));
}

// Whether ground round the building lies in the engine's area: an engine
// sent at a building behind a wall would wait for ever for a route.
bool WithinReach(const CAIVehicle* v, const CAIModel* b) {
    const uint32_t own = AreaUnder(v->x, v->y);
    if (own == 0) return true;  // a map without areas keeps nobody out
    const float r = b->radius + kReachMargin;
    for (int32_t k = 0; k < kReachSamples; ++k) {
        const int32_t angle = k * (4096 / kReachSamples);
        if (AreaUnder(b->x + r * aiMath_Cos(angle), b->y + r * aiMath_Sin(angle)) == own) return true;
    }
    return false;
}

bool Accepts(const CAIVehicle* v, const CAIBuilding* b) {
    if (v->IsKindOf(CAISiegeTower::sClassEntry->id)) return b->type == kTowerTargetType;
    return (b->buildingFlags & BUILDING_SIEGE_TARGET) != 0;
}

// The two gate types of the model data: a gate's heading runs along its
// wall, and its faces are either side of that.
constexpr int32_t kPalisadeGateType = 61, kGatehouseType = 62;

// A standing enemy building on the ground before the face of a gate the
// ram comes at (a barbican before its gatehouse): the ram never reaches the
// gate past it, so it batters that first.  nullptr when the way is clear,
// the target is no gate or the engine throws over what stands there.
CAIBuilding* InTheWay(const CAIVehicle* v, const CAIBuilding* gate) {
    if (!v->IsKindOf(CAIRam::sClassEntry->id)) return nullptr;
    if (gate->type != kPalisadeGateType && gate->type != kGatehouseType) return nullptr;
    // The face towards the ram.
    int32_t face = (gate->facing + 1024) & kAiAngleMask;
    if (aiMath_Cos(face) * (v->x - gate->x) + aiMath_Sin(face) * (v->y - gate->y) < 0.0f)
        face = (face + 2048) & kAiAngleMask;
    const float d = gate->radius + v->radius;
    const float p[2] = {gate->x + d * aiMath_Cos(face), gate->y + d * aiMath_Sin(face)};
    for (int32_t i = 0; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m || m == gate || !Alive(m) || !m->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        if (!Enemies(v->owner, m->owner) || m->outlineCount <= 0) continue;
        if (m->Inside(p, v->radius)) return static_cast<CAIBuilding*>(m);
    }
    return nullptr;
}

// The buildings each engine could not reach when it first looked for a
// target: those behind a stronghold's walls.  Once a gate falls the ground
// behind it joins the engine's and those buildings come within reach, but
// only through the fallen gateway, a way a man's width wider than a
// walker needs and narrower than an engine's body: an engine sent after
// them drove into the gateway, stopped there in reach of its target or
// wedged, and held the way shut for the rest of the battle (the castle
// siege on seeds 45, 62 and 87).  So an engine goes only after what it
// could reach before anything fell; once that is down its crew goes in to
// fight on foot and the engine stands outside, out of the way.
struct EngineReach {
    bool known;
    bool walledIn[kAiMaxModels];
};
EngineReach gEngineReach[kAiMaxVehicles];

bool WalledIn(const CAIVehicle* v, const CAIModel* b) {
    if (v->tableIndex < 0 || v->tableIndex >= kAiMaxVehicles || b->index < 0 || b->index >= kAiMaxModels) return false;
    EngineReach& r = gEngineReach[v->tableIndex];
    if (!r.known) {
        r.known = true;
        for (int32_t i = 0; i < aiModel_Count() && i < kAiMaxModels; ++i) {
            const CAIModel* m = aiModel_Get(i);
            r.walledIn[i] = m && m->IsKindOf(CAIBuilding::sClassEntry->id) && !WithinReach(v, m);
        }
    }
    return r.walledIn[b->index];
}

// The nearest standing enemy building the engine accepts and can reach.
// A building that stands before a gate and keeps the ram from it is taken
// in the gate's place and may be battered from then on.
CAIBuilding* ChooseTarget(const CAIVehicle* v) {
    CAIBuilding* best = nullptr;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < aiModel_Count(); ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m || !Alive(m) || !m->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        auto* b = static_cast<CAIBuilding*>(m);
        if (!Enemies(v->owner, b->owner) || !Accepts(v, b)) continue;
        if (CAIBuilding* blocker = InTheWay(v, b)) b = blocker;
        const float d = Distance2(v, b);
        if (best && d >= bestDistance) continue;
        if (WalledIn(v, b) || !WithinReach(v, b)) continue;
        best = b, bestDistance = d;
    }
    // Marked, it is a target the engine's agent accepts, and the player sees
    // it is one.
    if (best) best->buildingFlags |= BUILDING_SIEGE_TARGET;
    return best;
}

// The engines' agent class; 0 in a build without agents, where nobody
// crews an engine.
uint32_t EngineAgentId() { return aiClass_GetId("CAIVehicleAgent"); }

bool InEngineAgent(const CAIActor* a) {
    const uint32_t id = EngineAgentId();
    return id != 0 && a->agent && a->agent->IsKindOf(id);
}

// A soldier free to crew: alive, of the engine's side, not fleeing and not
// crewing another engine.
bool CanCrew(const CAIActor* a, int32_t side) {
    if (!a || !Alive(a) || a->owner != side || !a->IsKindOf(CSoldier::sClassEntry->id)) return false;
    if (static_cast<const CAIHuman*>(a)->humanFlags & HUMAN_ROUTING) return false;
    return !InEngineAgent(a);
}

// The side's `room` soldiers nearest the engine, nearest first; how many.
int32_t NearestCrew(const CAIVehicle* v, CAIActor** out, int32_t room) {
    int32_t n = 0;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
        CAIActor* a = ai_kernel.actors[i];
        if (!CanCrew(a, v->owner)) continue;
        const float d = Distance2(a, v);
        int32_t at = n < room ? n : room;
        while (at > 0 && Distance2(out[at - 1], v) > d) --at;
        if (at >= room) continue;
        for (int32_t k = (n < room ? n : room - 1); k > at; --k) out[k] = out[k - 1];
        out[at] = a;
        if (n < room) ++n;
    }
    return n;
}

// Every living human of the side's enemies, for an attack to choose from.
int32_t EnemyHumans(int32_t side, CAIArtefact** out, int32_t room) {
    int32_t n = 0;
    for (uint32_t i = 0; i < ai_kernel.actorCount && n < room; ++i) {
        CAIActor* a = ai_kernel.actors[i];
        if (a && Alive(a) && (a->state & kArtefactHumanBit) && Enemies(side, a->owner)) out[n++] = a;
    }
    return n;
}

// Everybody standing on the engine steps down: an engine without an agent
// has no crew, and a human left on it would be carried about by it, out of
// reach of any fight.
void StepDown(CAIVehicle* v) {
    CAIArtefact* on[kAiMaxEngineCrew];
    int32_t n = 0;
    for (CAIArtefact* o = v->occupants; o && n < kAiMaxEngineCrew; o = o->nextInCell)
        if (o->IsKindOf(CAIHuman::sClassEntry->id)) on[n++] = o;
    for (int32_t i = 0; i < n; ++i) v->UnMount(on[i]);
}

// An engine with nothing left to batter lets its crew go to fight: they
// step down from its stations and attack the nearest enemy, as the rest of
// the side does.  A crew left standing on the engine would be carried
// about by it and never fight.
void CrewToFight(CAIVehicle* v) {
    CAIActor* crew[kAiMaxEngineCrew];
    int32_t n = 0;
    auto take = [&](CAIActor* m) {
        if (!m || !m->IsKindOf(CAIHuman::sClassEntry->id) || !Alive(m) || n >= kAiMaxEngineCrew) return;
        for (int32_t i = 0; i < n; ++i)
            if (crew[i] == m) return;
        crew[n++] = m;
    };
    if (InEngineAgent(v))
        for (uint32_t i = 0; i < v->agent->memberCount; ++i) take(v->agent->Member(int32_t(i)));
    for (CAIArtefact* o = v->occupants; o; o = o->nextInCell)
        if (o->IsKindOf(CAIActor::sClassEntry->id)) take(static_cast<CAIActor*>(o));
    if (InEngineAgent(v)) v->agent->Disband();
    StepDown(v);
    if (n == 0) return;
    static CAIArtefact* enemies[kAIMaxActors];
    const int32_t targets = EnemyHumans(v->owner, enemies, kAIMaxActors);
    if (targets == 0) return;
    auto* attack = static_cast<CAIAgent*>(aiClass_CreateByName("CAIAttackH"));
    if (!attack) return;
    attack->AllocateMembers(uint32_t(n), uint32_t(targets));
    for (int32_t i = 0; i < n; ++i) crew[i]->JoinAgent(attack);
    for (int32_t k = 0; k < targets; ++k) attack->AddTarget(enemies[k]);
    attack->Start();
    aiDrama_Note(DRAMA_EVENT_ENGINE, v->owner, -1, n);
}

// Whether the engine's agent still works at a standing target with crew
// enough alive to work it; one whose crew fell waits for nobody.
bool AtWork(const CAIVehicle* v) {
    const CAIAgent* a = v->agent;
    if (!a || a->State() != AGENT_ACTIVE || a->targetCount == 0 || !Alive(a->Target(0))) return false;
    int32_t living = 0;
    for (uint32_t i = 0; i < a->memberCount; ++i) {
        const CAIActor* m = a->Member(int32_t(i));
        if (m->IsKindOf(CAIHuman::sClassEntry->id) && Alive(m)) ++living;
    }
    return living >= v->crewNeeded;
}

void SendEngine(CAIVehicle* v) {
    // A cart needs no crew and batters nothing.
    if (v->crewNeeded <= 0) return;
    const bool engaged = InEngineAgent(v);
    if (engaged && AtWork(v)) return;
    // Whatever else holds it (a caravan, an order) keeps it.
    if (v->agent && !engaged) return;
    CAIBuilding* target = ChooseTarget(v);
    if (!target) {
        if (engaged || v->occupants) CrewToFight(v);
        return;
    }
    const AIClassEntry* kind = aiClass_FindById(v->GetAgentClass());
    if (!kind) return;
    // Its crew is chosen afresh for the new target: the old one stands
    // nearest and is mostly taken again.
    if (engaged) v->agent->Disband();
    StepDown(v);
    CAIActor* crew[kAiMaxEngineCrew];
    const int32_t room = v->crewNeeded + kSpares < kAiMaxEngineCrew ? v->crewNeeded + kSpares : kAiMaxEngineCrew;
    const int32_t n = NearestCrew(v, crew, room);
    // Too few to work it: the engine waits for nobody.
    if (n < v->crewNeeded) return;
    auto* agent = static_cast<CAIAgent*>(aiClass_CreateByName(kind->name));
    if (!agent) return;
    agent->AllocateMembers(uint32_t(n + 1), 1);
    v->JoinAgent(agent);
    for (int32_t i = 0; i < n; ++i) crew[i]->JoinAgent(agent);
    agent->AddTarget(target);
    agent->SetDestination(-1.0f, -1.0f, kAiWorldNoFacing);
    agent->Start();
    aiDrama_Note(DRAMA_EVENT_ENGINE, v->owner, target->index, n);
}

}  // namespace

void aiDrama_ResetEngines() {
    for (EngineReach& r : gEngineReach) r.known = false;
}

void aiDrama_SendEngines() {
    for (int32_t i = 0; i < aiVehicle_Count(); ++i) {
        CAIVehicle* v = aiVehicle_Get(i);
        if (v && Alive(v) && Computer(v->owner)) SendEngine(v);
    }
}
