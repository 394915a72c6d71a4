// ai_drama.cpp -- the dramas: the base, the siege that only sends a local
// side run by the computer to the attack, and the pastoral, covert and
// ambush scenes.  The battle drama is in ai_drama_battle.cpp.
//
// Agents are made by class name through the registry, so the battle world
// needs nothing of the behaviours' library; a class that is not registered
// makes no agent.
#include "ai/world/ai_drama.h"

#include <algorithm>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_model.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_world.h"
#include "kernel/trace.h"

int32_t gAiDramaTracing = 0;

namespace {

void DramaTracing(CScript* s) { s->IntegerArgs(&gAiDramaTracing, 1); }

// A living human of a player other than the local one.
bool Villager(const CAIActor* a) {
    return (a->state & kArtefactHumanBit) && a->Condition() == ARTEFACT_ALIVE && a->owner != ai_kernel.humanPlayer;
}

bool Alive(const CAIHuman* h) { return (h->state & kArtefactHumanBit) && h->Condition() == ARTEFACT_ALIVE; }

// The covert drama's defenders: the site clan's leaders, then its soldiers.
struct Defenders {
    CAIHuman* list[kAiMaxLeaders + kAiMaxSoldiers];
    int32_t count = 0;
};

void FindDefenders(Defenders* d) {
    const int32_t clan = gAiDramaSiteClan;
    if (clan < 0) return;
    for (int32_t i = 0; i < aiWorld_LeaderCount(); ++i)
        if (CLeader* l = aiWorld_GetLeader(i); l && l->clanIndex == clan && Alive(l)) d->list[d->count++] = l;
    for (int32_t i = 0; i < aiWorld_SoldierCount(); ++i)
        if (CSoldier* s = aiWorld_GetSoldier(i); s && s->clanIndex == clan && Alive(s)) d->list[d->count++] = s;
}

// The guarded buildings: kind 3 with doors and a rank value (the further
// value the set-up copies from the building's block), highest value first
// (of equal values, the first made).
int32_t GuardedBuildings(CAIBuilding** out, int32_t room) {
    int32_t n = 0;
    for (int i = 0; i < aiModel_Count() && n < room; ++i) {
        CAIModel* m = aiModel_Get(i);
        if (!m || m->Kind() != ARTEFACT_MODEL || m->doorCount <= 0) continue;
        if (!m->IsKindOf(CAIBuilding::sClassEntry->id)) continue;
        auto* b = static_cast<CAIBuilding*>(m);
        if (b->blockValue != 0) out[n++] = b;
    }
    std::stable_sort(out, out + n,
                     [](const CAIBuilding* a, const CAIBuilding* b) { return a->blockValue > b->blockValue; });
    return n;
}

constexpr int kMaxGuardPosts = 256;

void PostGuards(const Defenders& all) {
    for (int32_t i = 0; i < all.count; ++i) all.list[i]->SetFireLight(1);
    CAIHuman* free[kAiMaxLeaders + kAiMaxSoldiers];
    int32_t freeCount = 0;
    for (int32_t i = 0; i < all.count; ++i)
        if (!(all.list[i]->humanFlags & HUMAN_ALERT)) free[freeCount++] = all.list[i];

    CAIBuilding* buildings[kMaxGuardPosts];
    const int32_t n = GuardedBuildings(buildings, kMaxGuardPosts);
    CAIAgent* guards[kMaxGuardPosts];
    int32_t guardCount = 0;
    int32_t next = 0;
    for (int32_t i = 0; i < n; ++i) {
        CAIBuilding* b = buildings[i];
        auto* guard = static_cast<CAIAgent*>(aiClass_CreateByName("CAIGuardBE"));
        if (!guard) return;
        guard->AllocateMembers(uint32_t(b->doorCount + b->outlineCount), 1);
        guard->AddTarget(b);
        for (int32_t k = 0; k < b->doorCount && next < freeCount; ++k) free[next++]->JoinAgent(guard);
        guards[guardCount++] = guard;
    }
    // The rest dealt out one at a time to the guards that still have room;
    // once none has, the rest stay as they are.
    while (next < freeCount) {
        bool placed = false;
        for (int32_t g = 0; g < guardCount && next < freeCount; ++g) {
            if (guards[g]->memberCount >= guards[g]->memberCapacity) continue;
            free[next++]->JoinAgent(guards[g]);
            placed = true;
        }
        if (!placed) break;
    }
    for (int32_t g = 0; g < guardCount; ++g)
        aiDrama_Note(DRAMA_EVENT_GUARD, -1, buildings[g]->index, int32_t(guards[g]->memberCount));
}

void SendAbout(const Defenders& d) {
    const int32_t n = d.count;
    int32_t k = n / 3;
    if (k == 0) k = n / 2;
    auto* sod = static_cast<CAIAgent*>(aiClass_CreateByName("CAISodOff"));
    if (!sod) return;
    const int32_t sodCount = k > 0 ? k : n;
    sod->AllocateMembers(uint32_t(sodCount), 0);
    for (int32_t i = 0; i < sodCount; ++i) d.list[i]->JoinAgent(sod);
    sod->Start();
    aiDrama_Note(DRAMA_EVENT_SOD_OFF, -1, sodCount, 0);
    if (k == 0) return;
    auto* patrol = static_cast<CAIAgent*>(aiClass_CreateByName("CAIPatrol"));
    if (!patrol) return;
    patrol->AllocateMembers(uint32_t(n - k), 0);
    for (int32_t i = k; i < n; ++i) d.list[i]->JoinAgent(patrol);
    patrol->Start();
    aiDrama_Note(DRAMA_EVENT_PATROL, -1, n - k, 0);
}

}  // namespace

CAIDrama::CAIDrama() { aiDrama_ResetScene(); }

int32_t CAIDrama::Setup() { return result; }

int32_t CAIPastoral::Setup() {
    if (gAiDramaFirstCall) {
        int32_t n = 0;
        for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) {
            CAIActor* a = ai_kernel.actors[i];
            if (!Villager(a)) continue;
            auto* agent = static_cast<CAIAgent*>(aiClass_CreateByName("CAIVillager1"));
            if (!agent) break;
            agent->AllocateMembers(1, 1);
            n += 1;
            CAIActor::ScheduleAt(a, ai_kernel.tick + uint32_t(n));
            a->JoinAgent(agent);
            agent->Start();
            aiDrama_Note(DRAMA_EVENT_VILLAGER, a->owner, int32_t(i), int32_t(ai_kernel.tick) + n);
        }
        gAiDramaFirstCall = 0;
        gAiDramaGathering = nullptr;
        return result;
    }
    if (CAIAgent* g = gAiDramaGathering) {
        for (uint32_t i = 0; i < g->memberCount; ++i)
            if (g->Member(int32_t(i))->dueTick != 0) return result;
        g->ChangeSequencerRefs(0);
        gAiDramaGathering = nullptr;
        aiDrama_Note(DRAMA_EVENT_GATHERED, -1, 0, 0);
        return result;
    }
    // Nobody to gather: no draw and no agent.
    uint32_t eligible = 0;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i) eligible += Villager(ai_kernel.actors[i]) ? 1u : 0u;
    if (eligible == 0) return result;
    if (aiMath_Random(1.0f) >= 0.1f) return result;
    auto* g = static_cast<CAIAgent*>(aiClass_CreateByName("CAIVillager2"));
    if (!g) return result;
    g->ChangeSequencerRefs(1);
    gAiDramaGathering = g;
    const uint32_t room = uint32_t(aiMath_Random(4.0f)) + 2u;
    g->AllocateMembers(room, 0);
    const uint32_t count = ai_kernel.actorCount;
    const uint32_t start = uint32_t(aiMath_Random(float(count))) % count;
    // One turn of the table at most: fewer villagers than room leaves it
    // part full.
    for (uint32_t k = 0; k < count && g->memberCount < room; ++k) {
        CAIActor* a = ai_kernel.actors[(start + k) % count];
        if (Villager(a)) a->JoinAgent(g);
    }
    g->Start();
    aiDrama_Note(DRAMA_EVENT_GATHER, -1, int32_t(g->memberCount), int32_t(room));
    return result;
}

int32_t CAISiege::Setup() {
    aiDrama_SendEngines();
    // Whoever besieges joins in against a group already attacked, as the
    // garrison holding out behind the breach is often one group; the side
    // holding the site sends each group at one of its own.
    aiDrama_AttackForHandedLocal(planner, !aiDrama_HoldsSite(ai_kernel.humanPlayer));
    aiDrama_DefendersSally(planner);
    return result;
}

int32_t CAICovert::Setup() {
    aiDrama_AttackForHandedLocal(planner);
    Defenders d;
    FindDefenders(&d);
    if (gAiDramaAlarm.raised) {
        if (gAiDramaFirstCall) {
            if (d.count > 0) PostGuards(d);
            gAiDramaFirstCall = 0;
        } else if (ai_kernel.tick - gAiDramaAlarm.tick >= 60u * ai_kernel.ticksPerSecond) {
            gAiDramaAlarm.raised = 0;
            for (int32_t i = 0; i < d.count; ++i) d.list[i]->SetFireLight(0);
            aiDrama_Note(DRAMA_EVENT_LIGHTS_OFF, -1, d.count, 0);
        }
        return result;
    }
    if (gAiDramaFirstCall) {
        if (d.count > 0) SendAbout(d);
        gAiDramaFirstCall = 0;
    }
    return result;
}

// Once a caravan's carts all stand at its destination it has got through
// the ambush: a caravan of an enemy of the local player leaves that player
// beaten, one of a friend leaves it the winner.  Without this the battle
// would stand undecided for as long as nobody attacks the caravan.
void CAIAmbush::CheckArrival() {
    const int32_t local = ai_kernel.humanPlayer;
    CAIPlayer* human = local >= 0 && local < int32_t(ai_kernel.playerCount) ? ai_kernel.players[local] : nullptr;
    if (!planner || !human || human->outcome != AI_OUTCOME_UNDECIDED) return;
    for (int32_t p = 0; p < int32_t(ai_kernel.playerCount) && p < kPlannerPlayers; ++p) {
        if (p == local || planner->GetPlayerType(p) != AI_CONTROL_COMPUTER) continue;
        int32_t carts = 0, arrived = 0;
        for (CAIMnemePtr* g = planner->GetMnemePtrs(p, ARTEFACT_VEHICLE); g; g = g->nextGroup)
            for (uint32_t i = 0; i < g->currentCount; ++i) {
                const CAIActor* cart = g->current[i];
                if (cart->Condition() != ARTEFACT_ALIVE) continue;
                ++carts;
                const float dx = cart->x - kAmbushDestination[0], dy = cart->y - kAmbushDestination[1];
                if (dx * dx + dy * dy <= kArrivedReach * kArrivedReach) ++arrived;
            }
        if (carts == 0 || arrived < carts) continue;
        aiDrama_Note(DRAMA_EVENT_CARAVAN, p, carts, 1);
        const bool enemy = ai_kernel.relations[local][p] == AI_RELATION_ENEMY;
        CAIPlayer::SetOutcome(human, enemy ? AI_OUTCOME_LOST : AI_OUTCOME_WON);
        return;
    }
}

int32_t CAIAmbush::Setup() {
    if (started) {
        // A local side handed to the computer springs the ambush as the
        // player would: it lay in wait, and now falls on the caravan.
        aiDrama_AttackForHandedLocal(planner);
        CheckArrival();
        return result;
    }
    for (int32_t p = 0; p < int32_t(ai_kernel.playerCount) && p < kPlannerPlayers; ++p) {
        // The player's own side lies in wait, even when a headless run hands
        // it to the computer: only the others travel as caravans.
        if (p == ai_kernel.humanPlayer) continue;
        if (!planner || planner->GetPlayerType(p) != AI_CONTROL_COMPUTER) continue;
        static constexpr int32_t kKinds[2] = {ARTEFACT_VEHICLE, ARTEFACT_HUMAN};
        uint32_t members = 0;
        for (int32_t kind : kKinds)
            for (CAIMnemePtr* g = planner->GetMnemePtrs(p, kind); g; g = g->nextGroup) members += g->currentCount;
        // Nobody to lead: no caravan.
        if (members == 0) continue;
        auto* caravan = static_cast<CAIAgent*>(aiClass_CreateByName("CAICaravanAgent"));
        if (!caravan) {
            trace_Warning("Ambush: no caravan agent class for player %d", p);
            aiDrama_Note(DRAMA_EVENT_CARAVAN, p, -1, 0);
            break;
        }
        caravan->AllocateMembers(members, 0);
        for (int32_t kind : kKinds)
            for (CAIMnemePtr* g = planner->GetMnemePtrs(p, kind); g; g = g->nextGroup)
                for (uint32_t i = 0; i < g->currentCount; ++i) g->current[i]->JoinAgent(caravan);
        caravan->SetDestination(kAmbushDestination[0], kAmbushDestination[1], kAiWorldNoFacing);
        caravan->Start();
        aiDrama_Note(DRAMA_EVENT_CARAVAN, p, int32_t(caravan->memberCount), 0);
    }
    started = 1;
    return result;
}

void aiDrama_RegisterClasses() {
    aiScript_CreateKeyword("Drama_Tracing", DramaTracing, 0);
    CAIDrama::RegisterClass();
    CAIBattle::RegisterClass();
    CAISiege::RegisterClass();
    CAIPastoral::RegisterClass();
    CAICovert::RegisterClass();
    CAIAmbush::RegisterClass();
    aiPlanner_InstallWorld();
}
