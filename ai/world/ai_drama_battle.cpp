// ai_drama_battle.cpp -- the pitched battle: the computer's English armies
// line up facing the enemy's nearest front, every computer army sends its
// scouts until one comes back or it has sent enough, the clans that have
// not chosen a course choose one, and every idle group of a computer player
// gets an enemy group to destroy.
#include <cmath>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/ai_policy.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_clan.h"
#include "ai/world/ai_drama.h"
#include "ai/world/ai_goal.h"
#include "ai/world/ai_goal_broker.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "ai/world/ai_world.h"

namespace {

// Formation rows.
enum : int32_t { ROW_MOUNTED = 0, ROW_BOWMEN = 1, ROW_FOOT = 2, ROWS = 3 };
// Across the line: 4 x 0.48 per unit; between rows: 4 x 0.256.
constexpr float kLineSpacing = 1.92f;
constexpr float kRowSpacing = 1.024f;

CAIPlayer* Player(int32_t index) {
    return index >= 0 && uint32_t(index) < ai_kernel.playerCount ? ai_kernel.players[index] : nullptr;
}

bool Computer(int32_t player) {
    const CAIPlayer* p = Player(player);
    return p && p->controlType == AI_CONTROL_COMPUTER;
}

// The living list is the last census's: a soldier may have died since.
CAIHuman* FirstLiving(const CUnit* u) {
    for (uint32_t i = 0; i < u->livingCount; ++i) {
        CAIHuman* h = u->living[i];
        if (h && (h->state & kArtefactHumanBit) && h->Condition() == ARTEFACT_ALIVE) return h;
    }
    return nullptr;
}

void SetRows() {
    for (int32_t i = 0; i < aiWorld_UnitCount(); ++i) {
        CUnit* u = aiWorld_GetUnit(i);
        if (!u || u->status != AI_WORLD_IN_PLAY) continue;
        const CAIHuman* h = FirstLiving(u);
        if (h && h->offence && h->offence->IsKindOf(CBow::sClassEntry->id))
            u->formationRow = ROW_BOWMEN;
        else
            u->formationRow = u->flags != 0 ? ROW_MOUNTED : ROW_FOOT;
    }
}

void LineUp(CAIStrateejomat* planner, CArmy* army) {
    army->UpdatePosition();
    if (!Computer(army->player) || !planner) return;
    const CClan* clan = aiWorld_GetClan(army->clan);
    const CAIPlayer* player = Player(army->player);
    if (!clan || !clan->english || !player->mainEnemy) return;
    const CAIFront* front = planner->NearestFront(player->mainEnemy->index, army->liveX, army->liveZ);
    if (!front) return;
    const float dx = front->centreX - army->liveX, dz = front->centreY - army->liveZ;
    const float length = std::sqrt(dx * dx + dz * dz);
    // A front centred on the army itself gives no direction to face.
    if (length == 0.0f) return;
    const float h = dx / length, l = dz / length;
    float c[ROWS] = {};
    for (const CUnit* u : army->units)
        if (u && u->status == AI_WORLD_IN_PLAY && u->formationRow >= 0 && u->formationRow < ROWS)
            c[u->formationRow] += 0.5f;
    const int32_t facing = aiMath_AngleOf(h, l);
    for (CUnit* u : army->units) {
        if (!u || u->status != AI_WORLD_IN_PLAY || u->formationRow < 0 || u->formationRow >= ROWS) continue;
        const int32_t r = u->formationRow;
        const float x = army->liveX - kLineSpacing * c[r] * l + kRowSpacing * float(r) * h;
        const float z = army->liveZ + kLineSpacing * c[r] * h + kRowSpacing * float(r) * l;
        c[r] -= 1.0f;
        // Joining may reorder the living list: join from a copy.
        CSoldier* members[kAiUnitRoster];
        uint32_t n = 0;
        for (uint32_t i = 0; i < u->livingCount; ++i)
            if (CSoldier* m = u->living[i]; m && (m->state & kArtefactHumanBit) && m->Condition() == ARTEFACT_ALIVE)
                members[n++] = m;
        if (n == 0) continue;
        auto* agent = static_cast<CAIAgent*>(aiClass_CreateByName("CAILineUp"));
        if (!agent) return;
        agent->AllocateMembers(n, 0);
        for (uint32_t i = 0; i < n; ++i) members[i]->JoinAgent(agent);
        agent->SetDestination(x, z, facing);
        agent->Start();
        aiDrama_Note(DRAMA_EVENT_LINE_UP, army->player, int32_t(u->tableIndex), r);
    }
}

void Scout(CArmy* army) {
    if (CAIAgent* s = army->scout) {
        if (s->State() == AGENT_ACTIVE) return;
        s->ChangeSequencerRefs(0);
        army->scout = nullptr;
        aiDrama_Note(DRAMA_EVENT_SCOUT_BACK, army->player, int32_t(army->tableIndex), 0);
    }
    if (!army->unengaged) return;
    // An army with nobody alive to send sends nobody.
    CUnit* best = army->GetBestUnit();
    CAIHuman* rider = best ? FirstLiving(best) : nullptr;
    if (!rider) return;
    army->scoutsSent += 1;
    const bool enough = army->leader ? float(army->scoutsSent) > (1.0f - army->leader->stats[1]) * 4.0f + 1.0f
                                     : army->scoutsSent >= 7;
    if (enough) {
        army->unengaged = 0;
        aiDrama_Note(DRAMA_EVENT_SCOUTED, army->player, int32_t(army->tableIndex), army->scoutsSent);
        return;
    }
    auto* scout = static_cast<CAIAgent*>(aiClass_CreateByName("CAIScout"));
    if (!scout) return;
    scout->AllocateMembers(1, 0);
    scout->ChangeSequencerRefs(1);
    army->scout = scout;
    rider->JoinAgent(scout);
    scout->Start();
    aiDrama_Note(DRAMA_EVENT_SCOUT, army->player, int32_t(army->tableIndex), army->scoutsSent);
}

// A clan without a record has taken its course (4) and never chooses.
int32_t Action(const CClan* clan) { return clan && clan->policy ? clan->policy->action : 4; }

void ChooseCourses() {
    for (int32_t i = 0; i < aiWorld_ClanCount(); ++i) {
        CClan* c = aiWorld_GetClan(i);
        if (!c || Action(c) != kPolicyActionToChoose) continue;
        const CAIPlayer* p = Player(c->player);
        int32_t others = 0;
        for (int32_t k = 0; k < aiWorld_ClanCount(); ++k)
            if (const CClan* o = aiWorld_GetClan(k); o && o != c)
                others += int32_t(o->soldiers.current + o->leaders.current);
        // The record belongs to the clan; the choice is written into it.
        auto* record = const_cast<aiPolicy_Record*>(c->policy);
        const int32_t a = aiPolicy_Choose(record, p ? p->strengthBalance : 0,
                                          int32_t(c->soldiers.current + c->leaders.current), others);
        aiDrama_Note(DRAMA_EVENT_POLICY, c->player, i, a);
    }
}

// The clan and army of a group's first member when it is exactly a
// soldier, leader or berserker; false otherwise.
bool Fighter(const CAIMnemePtr* g, int32_t* clan, int32_t* army) {
    if (g->currentCount == 0 || !g->current[0]) return false;
    const CAIActor* a = g->current[0];
    if (a->IsClass(CSoldier::sClassEntry->id) || a->IsClass(CBerserker::sClassEntry->id)) {
        const auto* s = static_cast<const CSoldier*>(a);
        *clan = s->clanIndex, *army = s->armyIndex;
        return true;
    }
    if (a->IsClass(CLeader::sClassEntry->id)) {
        const auto* l = static_cast<const CLeader*>(a);
        *clan = l->clanIndex, *army = l->armyIndex;
        return true;
    }
    return false;
}

// Whether another tracked group of the side, already taken for a goal,
// follows the same mneme as this one: both hold the same men, and a goal of
// this one's would take them from the other's attack.  Two such groups sent
// at two enemies would take the men from each other for good, each goal
// failing, deserted, as the other starts.
bool TakenByTwin(CAIStrateejomat* planner, const CAIMnemePtr* group) {
    if (!group->mneme) return false;
    for (int32_t kind = 0; kind < int32_t(kMnemeKinds); ++kind)
        for (const CAIMnemePtr* g = planner->GetMnemePtrs(group->team, kind); g; g = g->nextGroup)
            if (g != group && g->inUse && g->mneme == group->mneme) return true;
    return false;
}

// One side's group sent to destroy a group of another: both are taken for
// the goal, and the drama hears of it.  False when no goal could be made.
bool AddDestroyGoal(CAIGoalBroker* broker, CAIMnemePtr* group, CAIMnemePtr* target, int32_t side, int32_t enemy) {
    auto* goal = static_cast<CAIGoal*>(aiClass_CreateByName("CAIDestroyGoal"));
    if (!goal) return false;
    goal->AddOwnGroup(group);
    goal->SetTarget(target);
    broker->AddGoal(goal);
    group->inUse = 1;
    target->inUse = 1;
    aiDrama_Note(DRAMA_EVENT_GOAL, side, enemy, 0);
    return true;
}

}  // namespace

int32_t CAIBattle::Setup() {
    if (gAiDramaFirstCall) {
        SetRows();
        for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i)
            if (CArmy* a = aiWorld_GetArmy(i); a && a->status == AI_WORLD_IN_PLAY) LineUp(planner, a);
        gAiDramaFirstCall = 0;
    }
    for (int32_t i = 0; i < aiWorld_ArmyCount(); ++i)
        if (CArmy* a = aiWorld_GetArmy(i); a && a->status == AI_WORLD_IN_PLAY && Computer(a->player)) Scout(a);
    ChooseCourses();
    if (!planner) return result;
    for (int32_t p = 0; p < int32_t(ai_kernel.playerCount) && p < kPlannerPlayers; ++p) {
        if (planner->GetPlayerType(p) != AI_CONTROL_COMPUTER) continue;
        auto* broker = static_cast<CAIGoalBroker*>(planner->GetGoalBroker(p));
        if (!broker) continue;
        broker->MarkGroups();
        for (int32_t kind = 0; kind < int32_t(kMnemeKinds); ++kind)
            for (CAIMnemePtr* g = planner->GetMnemePtrs(p, kind); g; g = g->nextGroup) {
                int32_t clan = -1, army = -1;
                if (g->inUse || !Fighter(g, &clan, &army) || TakenByTwin(planner, g)) continue;
                const int32_t action = Action(aiWorld_GetClan(clan));
                if (action >= 0 && action <= 4) MakeDestroyGoal(g);
            }
        broker->UnmarkGroups();
    }
    return result;
}

void CAIBattle::MakeDestroyGoal(CAIMnemePtr* group) {
    if (!planner || !group) return;
    auto* broker = static_cast<CAIGoalBroker*>(planner->GetGoalBroker(group->team));
    if (!broker) return;
    for (int32_t p = 0; p < int32_t(ai_kernel.playerCount) && p < kPlannerPlayers; ++p) {
        if (p == group->team) continue;
        for (CAIMnemePtr* t = planner->GetMnemePtrs(p, ARTEFACT_HUMAN); t; t = t->nextGroup) {
            if (t->inUse || t->currentCount == 0) continue;
            int32_t clan = -1, army = -1;
            if (Fighter(t, &clan, &army)) {
                const CArmy* a = aiWorld_GetArmy(army);
                if (a && a->unengaged == 1) continue;
            }
            AddDestroyGoal(broker, group, t, group->team, t->team);
            return;
        }
    }
}

namespace {

// Every fighting group of the side not yet in use gets a destroy goal
// against the first enemy human group not in use, engaged or not.
void SideAttacks(CAIStrateejomat* planner, int32_t side, bool joinAttacked) {
    if (planner->GetPlayerType(side) != AI_CONTROL_COMPUTER) return;
    auto* broker = static_cast<CAIGoalBroker*>(planner->GetGoalBroker(side));
    if (!broker) return;
    broker->MarkGroups();
    for (int32_t kind = 0; kind < int32_t(kMnemeKinds); ++kind)
        for (CAIMnemePtr* g = planner->GetMnemePtrs(side, kind); g; g = g->nextGroup) {
            int32_t clan = -1, army = -1;
            if (g->inUse || !Fighter(g, &clan, &army) || TakenByTwin(planner, g)) continue;
            // An enemy group nobody of the side goes at first; with every one
            // taken, and joinAttacked, the idle group joins in against one
            // already attacked rather than stand by for the rest of the battle.
            for (int32_t pass = 0; pass < (joinAttacked ? 2 : 1) && !g->inUse; ++pass)
                for (int32_t p = 0; p < int32_t(ai_kernel.playerCount) && p < kPlannerPlayers && !g->inUse; ++p) {
                    if (p == side || ai_kernel.relations[side][p] != AI_RELATION_ENEMY) continue;
                    for (CAIMnemePtr* t = planner->GetMnemePtrs(p, ARTEFACT_HUMAN); t; t = t->nextGroup) {
                        if ((pass == 0 && t->inUse) || t->currentCount == 0) continue;
                        if (!AddDestroyGoal(broker, g, t, side, p)) {
                            broker->UnmarkGroups();
                            return;
                        }
                        break;
                    }
                }
        }
    broker->UnmarkGroups();
}

}  // namespace

void aiDrama_AttackForHandedLocal(CAIStrateejomat* planner, bool joinAttacked) {
    const int32_t local = ai_kernel.humanPlayer;
    if (!planner || local < 0 || local >= kPlannerPlayers || !Computer(local)) return;
    SideAttacks(planner, local, joinAttacked);
}

bool aiDrama_HoldsSite(int32_t player) {
    const CClan* clan = gAiDramaSiteClan >= 0 ? aiWorld_GetClan(gAiDramaSiteClan) : nullptr;
    return clan && clan->player == player;
}

void aiDrama_DefendersSally(CAIStrateejomat* planner) {
    if (!planner) return;
    for (int32_t p = 0; p < int32_t(ai_kernel.playerCount) && p < kPlannerPlayers; ++p)
        if (p != ai_kernel.humanPlayer && Computer(p)) SideAttacks(planner, p, !aiDrama_HoldsSite(p));
}
