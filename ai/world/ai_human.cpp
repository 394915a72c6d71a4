// ai_human.cpp -- CAIHuman: equipment and derived values, threat and
// breaking, the choice of an opponent, the reactions to messages and the
// membership of one agent.
#include "ai/world/ai_human.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_message.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_army.h"
#include "ai/world/ai_drama_state.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"
#include "kernel/trace.h"

namespace {

// Weapon ids already reported this battle for having no reach.
uint32_t gReachlessReported = 0;

// In contact: nearer than 4.096 map units.
constexpr float kContactDistance2 = 16.777216f;

float SquaredDistance(float ax, float az, float bx, float bz) {
    const float dx = ax - bx, dz = az - bz;
    return dx * dx + dz * dz;
}

bool IsLivingHuman(const CAIObject* o) {
    if (!o || !o->IsKindOf(CAIActor::sClassEntry->id)) return false;
    const auto* a = static_cast<const CAIActor*>(o);
    return a->Kind() == ARTEFACT_HUMAN && a->Condition() == ARTEFACT_ALIVE;
}

// The rout a rout call names, while it is still there to join.  A rout is
// thrown away, its memory given back, once the last of its members has
// left it, and a comrade may read the call after that (a town battle's
// soldier read a freed rout and the program fell over): the call is
// trusted only while the agent table still holds its agent, not parked.
CAIAgent* CalledRout(const ai_message* m) {
    for (uint32_t i = 0; i < ai_kernel.agentCount; ++i)
        if (ai_kernel.agents[i] == m->object1)
            return ai_kernel.agents[i]->State() == AGENT_PARKED ? nullptr : ai_kernel.agents[i];
    return nullptr;
}

}  // namespace

float aiHuman_RankPower(float rank) {
    // In double and rounded once: the same float from every correct libm.
    return float(std::pow(double(aiStat_RankPowerSeries.value), double(rank)));
}

void aiHuman_Reset() { gReachlessReported = 0; }

CAIHuman::CAIHuman() {
    SetKind(ARTEFACT_HUMAN);
    state |= kArtefactHumanBit;
    offence = aiOrdnance_NoOffence();
    defence = aiOrdnance_NoDefence();
    armour = aiOrdnance_NoArmour();
    radius = aiStat_HumanRadius.value;
    bodyHeight = aiStat_HumanHeight.value;
    sightRadius = aiStat_HumanVisualRange.value;
    maxSpeed = aiStat_HumanMaxSpeed.value;
    speedScale = 1.0f;
    // The stats are derived, and full health given, once equipped.
    constexpr uint32_t kKept = HUMAN_LEFT_BATTLE | HUMAN_MOUNTED | HUMAN_ENGAGING | 0xFFF00000u;
    humanFlags = (humanFlags & kKept) | HUMAN_STATS_STALE | HUMAN_FULL_HEALTH;
    pace = aiStat_HumanMoveWalk.value;
    threatFallRate = aiStat_HumanThreatStimuleDSR.value;
    threatRiseRate = aiStat_HumanThreatStimuleRSR.value;
}

// ---- Equipment and derived values --------------------------------------------------

void CAIHuman::Equip(CAIObject* object) {
    humanFlags |= HUMAN_STATS_STALE;
    if (!object || !object->IsKindOf(CAILightOrdnance::sClassEntry->id)) return;
    auto* o = static_cast<CAILightOrdnance*>(object);
    const bool isOffence = o->IsKindOf(CAIOffence::sClassEntry->id);
    switch (o->EquipKind()) {
    case 1:
        if (!o->IsKindOf(CAIDefence::sClassEntry->id)) return;
        defence = static_cast<CAIDefence*>(o);
        humanFlags |= HUMAN_SHIELD_HAND;
        break;
    case 2:
        if (!isOffence) return;
        offence = static_cast<CAIOffence*>(o);
        humanFlags |= HUMAN_WEAPON_HAND;
        break;
    case 3:
        if (!isOffence) return;
        offence = static_cast<CAIOffence*>(o);
        humanFlags |= HUMAN_SHIELD_HAND | HUMAN_WEAPON_HAND;
        break;
    case 4:
        if (!o->IsKindOf(CAIArmour::sClassEntry->id)) return;
        armour = static_cast<CAIArmour*>(o);
        humanFlags |= HUMAN_ARMOUR_WORN;
        break;
    default: break;
    }
}

void CAIHuman::UnEquip(CAIObject* object) {
    humanFlags |= HUMAN_STATS_STALE;
    if (!object || !object->IsKindOf(CAILightOrdnance::sClassEntry->id)) return;
    switch (static_cast<CAILightOrdnance*>(object)->EquipKind()) {
    case 1:
        defence = aiOrdnance_NoDefence();
        humanFlags &= ~HUMAN_SHIELD_HAND;
        break;
    case 2:
        offence = aiOrdnance_NoOffence();
        humanFlags &= ~HUMAN_WEAPON_HAND;
        break;
    case 3:
        offence = aiOrdnance_NoOffence();
        humanFlags &= ~(HUMAN_SHIELD_HAND | HUMAN_WEAPON_HAND);
        break;
    case 4:
        armour = aiOrdnance_NoArmour();
        humanFlags &= ~HUMAN_ARMOUR_WORN;
        break;
    default: break;
    }
}

void CAIHuman::ComputeRanges() {
    if (!(humanFlags & HUMAN_STATS_STALE)) return;
    if (!offence || !defence || !armour) trace_Error("CAIHuman::ComputeRanges: no equipment (the battle has not made its shared objects)");
    const CAIOffence* o = offence;
    const CAILightOrdnance* s = defence;
    const CAILightOrdnance* a = armour;
    humanFlags &= ~(HUMAN_STATS_STALE | HUMAN_BOWMAN);
    if (o->IsKindOf(CBow::sClassEntry->id)) humanFlags |= HUMAN_BOWMAN;
    if (humanFlags & HUMAN_FULL_HEALTH) {
        health = 10.0f;
        humanFlags &= ~HUMAN_FULL_HEALTH;
    }
    const float r = aiHuman_RankPower(rank);
    speedFactor = (r - 1.0f) * aiStat_RankSpeedDifferential.value + 1.0f;

    // Both shield terms take the shield; the armour slows nobody.
    const float so = o->Speed(), ss = s->Speed();
    handlingSpeed = so * speedFactor * (0.2f * ss + 0.8f) * (0.2f * ss + 0.9f);
    const float m = (humanFlags & HUMAN_MOUNTED) ? aiStat_HorseMaxSpeed.value : aiStat_HumanMaxSpeed.value;
    maxSpeed = (0.5f * so + 0.5f) * (m * speedFactor) * (0.5f * ss + 0.5f) * (0.5f * ss + 0.5f);

    const float g = (r - 1.0f) * aiStat_RankRangeDifferential.value + 1.0f;
    nearRange = o->NearRange() * g;
    farRange = o->FarRange() * g;
    // Bare hands reach no distance at all, and no step ever ends exactly at
    // touching: an unarmed villager would stand beside his foe for ever and
    // never land a blow.  His fists reach two of the least steps, so that a
    // step that ends within one of the middle of that reach ends in it.
    if (o->IsKindOf(CAINoOffence::sClassEntry->id) && !(farRange > nearRange))
        farRange = nearRange + 2.0f * aiStat_HumanMinMove.value;
    if (o != aiOrdnance_NoOffence() && nearRange >= farRange) {
        // A weapon tuned with no reach at all never lands a blow but
        // must not stop the battle that carries it.
        if (o->NearRange() == 0.0f && o->FarRange() == 0.0f) {
            const int32_t id = o->WeaponId();
            const uint32_t bit = id >= 0 && id < 32 ? 1u << id : 1u << 31;
            if (!(gReachlessReported & bit)) {
                gReachlessReported |= bit;
                trace_Warning("%s has no reach: its holders never land a blow", o->GetClassName());
            }
        } else {
            trace_Error("Near range is greater than far range");
        }
    }

    // The offence differential serves the defence too; the defence
    // differential is read by nothing.
    const float of = 1.0f + (r - 1.0f) * aiStat_RankOffenceDifferential.value;
    sightRadius = 4.096f * of;
    offenceFactor = of;
    baseAttack = of + s->CombatSkill() + a->CombatSkill();
    attack = o->CombatSkill() + baseAttack;
    const float d = 1.0f + (r - 1.0f) * aiStat_RankOffenceDifferential.value;
    defenceFactor = d;
    guardedDefence = o->DefenceFactor() + d + s->DefenceFactor() + a->DefenceFactor() + o->Penalty();
    defenceValue = o->DefenceFactor() + d + s->DefenceFactor() + a->DefenceFactor();
    armourDefence = a->DefenceFactor() + d;
    armourDefence2 = armourDefence;
    currentA = tuneA;
    currentB = tuneB;
    currentC = tuneC;
    strength = (state & kArtefactLeaderBit) ? (defenceValue + attack) * 2.0f : (defenceValue + attack) * 0.5f;
}

int CAIHuman::RangeClass(float px, float pz, float distance, int frame) const {
    if (!offence || offence->WeaponId() == 0) return 0;
    if (distance >= farRange) return 2;
    if (distance <= nearRange) return 1;
    if (frame == 1) {
        float lx, lz;
        RotateToLocal(px, pz, &lx, &lz);
        px = lx, pz = lz;
    }
    if (px < 0.0f) return 4;
    if (px >= std::fabs(pz)) return 5;
    return 3;
}

// ---- Opponents ------------------------------------------------------------------------

bool CAIHuman::IsEnemy(const CAIArtefact* a) const {
    const int32_t me = owner, other = a->owner;
    if (me < 0 || me >= kAIMaxPlayers || other < 0 || other >= kAIMaxPlayers) return false;
    return ai_kernel.relations[me][other] == AI_RELATION_ENEMY;
}

void CAIHuman::SetOpponent(CAIActor* actor) {
    opponent = actor;
    humanFlags &= ~HUMAN_ENGAGING;
}

CAIActor* CAIHuman::FindOpponent() const {
    const AIPerception& p = ai_kernel.perception;
    if (p.enemyCount <= 0 || (humanFlags & HUMAN_HELD_AT_POST)) return nullptr;
    CAIActor* best = nullptr;
    float bestDistance = 1000.0f, bestStrength = 0.0f;
    for (int32_t i = 0; i < p.rowCount && i < kAIPerceptionRows; ++i) {
        CAIArtefact* a = p.rows[i].actor;
        if (!IsLivingHuman(a) || !IsEnemy(a)) continue;
        const float d = p.rows[i].distance;
        if (a->strength * bestDistance > d * bestStrength) {
            best = static_cast<CAIActor*>(a);
            bestDistance = d;
            bestStrength = a->strength;
        }
    }
    return best;
}

void CAIHuman::ChooseOpponent() {
    const AIPerception& p = ai_kernel.perception;
    const AIPerceptionRow* row = nullptr;
    for (int32_t i = 0; i < p.rowCount && i < kAIPerceptionRows && !row; ++i) {
        const CAIArtefact* a = p.rows[i].actor;
        if (a && a->Kind() == ARTEFACT_HUMAN && a->IsKindOf(CAIActor::sClassEntry->id) && IsEnemy(a))
            row = &p.rows[i];
    }
    if (!row) return;
    auto* enemy = static_cast<CAIActor*>(row->actor);
    bool engage = row->distance < (0.333f - 0.1666f * rank) * sightRadius;
    if (!engage) {
        // Whether it breaks formation: the better the rank the less likely,
        // and a leader four times less.
        const float t = aiStat_RankBreakFormationTest.value;
        engage = (state & kArtefactLeaderBit) ? aiMath_Random(4.0f * t) > 4.0f * t - 1.0f + rank
                                              : aiMath_Random(t) > t - 1.0f + rank;
    }
    if (engage) {
        SetOpponent(enemy);
        humanFlags |= HUMAN_ENGAGING;
        ai_BroadcastToGroup(this, ai_kernel.tick, HUMAN_MESSAGE_OPPONENT, enemy, nullptr, 0);
        engageX = x, engageZ = y;
    } else {
        actorFlags &= ~ACTOR_BUSY;
        pendingFacing = aiMath_AngleOf(row->dx, row->dy);
    }
}

// ---- Threat and breaking ------------------------------------------------------------

void CAIHuman::UpdateThreat() {
    const int64_t n = int64_t(ai_kernel.tick) - int64_t(threatTick);
    if (n <= 0) return;
    const float steps = float(n);
    const float target = ai_kernel.perception.enemyStrength;
    // The first reading is where the threat starts from, not a surge: a
    // smoother that had risen from nothing to the enemy in view within one
    // tick broke every raw soldier who saw the enemy as the battle began.
    if (threatTick == 0) {
        threatTick = int32_t(ai_kernel.tick);
        threatInput = target;
        threatSlope = threatSlopeChange = 0.0f;
        return;
    }
    // The ticks skipped are caught up with inputs in equal steps.
    const float step = (target - threatInput) / steps;
    const float change = (step - threatSlope) / steps;
    for (int64_t i = 0; i < n; ++i) {
        const float rate = threatInput > threat ? threatRiseRate : threatFallRate;
        threat += (threatInput - threat) * rate;
        threatInput += step;
    }
    threatTick = int32_t(ai_kernel.tick);
    threatInput = target;
    threatSlope = step;
    threatSlopeChange = change;
}

void CAIHuman::BreakTest() {
    const float k = 1.0f - rank;
    if (!(threatSlopeChange > 0.25f * k)) return;
    const AIPerception& p = ai_kernel.perception;
    const float t = p.enemyStrength;
    if (aiMath_Random(p.friendStrength + t) < t * k) Break();
}

void CAIHuman::Break() {
    const int32_t group = GetGroupId();
    if (group != -1) {
        // A rout already called by a comrade of the group takes it in.
        for (ai_message* m = queueHead; m; m = m->next) {
            if (m->type != HUMAN_MESSAGE_ROUT || !m->sender || m->sender->GetGroupId() != group) continue;
            CAIAgent* called = CalledRout(m);
            if (!called) continue;
            if (JoinAgent(called)) {
                m->type = 0;
                humanFlags |= HUMAN_ROUTING;
            }
            return;
        }
    }
    CAIObject* made = aiClass_CreateByName("CAIRout");
    if (!made) return;  // no rout behaviour in this build
    if (!made->IsKindOf(CAIAgent::sClassEntry->id)) trace_Error("CAIRout is not an agent");
    auto* rout = static_cast<CAIAgent*>(made);
    rout->AllocateMembers(uint32_t(std::max(GetGroupSize(), 0)), 0);
    if (JoinAgent(rout)) humanFlags |= HUMAN_ROUTING;
    rout->Start();
    ai_BroadcastToGroup(this, ai_kernel.tick, HUMAN_MESSAGE_ROUT, rout, nullptr, 0);
}

void CAIHuman::ResetThreat() {
    threatFallRate = threatRiseRate = 0.01f;
    threatTick = 0;
    threatInput = threatSlope = threatSlopeChange = threat = 0.0f;
}

void CAIHuman::ProcessMessages() {
    if (opponent && opponent->Condition() != ARTEFACT_ALIVE) SetOpponent(nullptr);
    if ((humanFlags & HUMAN_HELD_AT_POST) &&
        !(SquaredDistance(x, y, anchorX, anchorZ) < sightRadius * sightRadius))
        humanFlags &= ~HUMAN_HELD_AT_POST;
    UpdateThreat();
    if (ai_kernel.perception.enemyCount > 0) {
        if (!(humanFlags & HUMAN_ROUTING)) BreakTest();
        if (!(humanFlags & HUMAN_ROUTING) && ai_kernel.tick >= busyTick && !opponent && !(actorFlags & ACTOR_BUSY))
            ChooseOpponent();
    }
    CAIActor::ProcessMessages();
}

// ---- Message handlers ---------------------------------------------------------------

void CAIHuman::OnMissileHit(ai_message* m) {
    humanFlags |= HUMAN_ALERT;
    ai_BroadcastToPerceived(this, ai_kernel.tick, HUMAN_MESSAGE_ALARM, nullptr, nullptr, 0);
    // A blow carries the striker's weapon, not the striker: only a shot
    // names someone to turn on.
    CAIObject* shooter = m->object1;
    if (ai_kernel.tick >= busyTick && !opponent && IsLivingHuman(shooter) &&
        static_cast<CAIActor*>(shooter)->owner != owner) {
        opponent = static_cast<CAIActor*>(shooter);
        humanFlags |= HUMAN_ENGAGING;
    }
    if (humanFlags & HUMAN_CARRIES_STORES) {
        std::fill(std::begin(stores), std::end(stores), 0u);
        humanFlags &= ~HUMAN_CARRIES_STORES;
    }
    humanFlags &= ~HUMAN_HELD_AT_POST;
}

void CAIHuman::OnAlarm(ai_message* /*message*/) { humanFlags |= HUMAN_ALERT; }

void CAIHuman::OnEnemyInView(ai_message* /*message*/) {
    // The first enemy of the local player to see someone raises the alarm.
    if (!gAiDramaAlarm.raised && Relation() == uint32_t(AI_RELATION_ENEMY)) aiDrama_RaiseAlarm();
    if (!opponent && !(actorFlags & ACTOR_BUSY)) ChooseOpponent();
    if (humanFlags & HUMAN_SCOUTING) return;
    int32_t army = -1;
    if (IsKindOf(CSoldier::sClassEntry->id))
        army = static_cast<CSoldier*>(this)->armyIndex;
    else if (IsKindOf(CLeader::sClassEntry->id))
        army = static_cast<CLeader*>(this)->armyIndex;
    else
        return;
    if (CArmy* a = aiWorld_GetArmy(army)) a->unengaged = 0;
}

void CAIHuman::OnViewClear(ai_message* /*message*/) {
    humanFlags &= ~(HUMAN_ALERT | HUMAN_CONTACT_NEW | HUMAN_CONTACT_NOW | HUMAN_CONTACT_BEFORE);
}

void CAIHuman::OnRoutCall(ai_message* m) {
    CAIAgent* called = CalledRout(m);
    if (called && JoinAgent(called)) humanFlags |= HUMAN_ROUTING;
}

void CAIHuman::OnOpponentCall(ai_message* m) {
    if (opponent || !IsLivingHuman(m->object1)) return;
    opponent = static_cast<CAIActor*>(m->object1);
    humanFlags |= HUMAN_ENGAGING;
    engageX = x, engageZ = y;
}

// ---- Agents ---------------------------------------------------------------------------

// An agent can be thrown away with its members still listed (the tick
// deletes parked agents), so the own agent is trusted only while the agent
// table still holds it and it still lists the human at its index.
bool CAIHuman::OwnAgentHolds() const {
    if (!ownAgent) return false;
    bool listed = false;
    for (uint32_t i = 0; i < ai_kernel.agentCount && !listed; ++i) listed = ai_kernel.agents[i] == ownAgent;
    return listed && ownMemberIndex >= 0 && uint32_t(ownMemberIndex) < ownAgent->memberCount &&
           ownAgent->Member(ownMemberIndex) == this;
}

int32_t CAIHuman::GetOwnMemberIndex(const CAIAgent* a) const { return a && a == ownAgent ? ownMemberIndex : -1; }

void CAIHuman::SetAgentIndex(CAIAgent* a, int32_t index) {
    CAIActor::SetAgentIndex(a, index);
    if (a && a == ownAgent) ownMemberIndex = index;
}

// The unit shows what its soldiers follow, worked out afresh once one of
// them joins or leaves an agent.
void CAIHuman::UnitBehaviourChanged() {
    if (IsKindOf(CSoldier::sClassEntry->id))
        if (CUnit* unit = aiWorld_GetUnit(static_cast<CSoldier*>(this)->unitIndex)) unit->BehaviourChanged();
}

int CAIHuman::JoinAgent(CAIAgent* a) {
    const uint32_t now = ai_kernel.tick;
    if (!a || Condition() != ARTEFACT_ALIVE || int64_t(now) < int64_t(rallyLockout) ||
        a->memberCount >= a->memberCapacity)
        return 0;
    CAIActor::SetAgent(this, nullptr, 0);
    if (OwnAgentHolds()) ownAgent->RemoveMember(ownMemberIndex);
    const int32_t index = a->AddMember(this);
    CAIActor::SetAgent(this, a, index);
    ownAgent = a;
    ownMemberIndex = index;
    ScheduleAt(this, now + 1);
    opponent = nullptr;
    busyTick = std::max(busyTick, now + 4 * ai_kernel.ticksPerSecond);
    humanFlags &= ~(HUMAN_SCOUTING | HUMAN_ROUTING | HUMAN_KEEPING_RANKS | HUMAN_CHARGING | HUMAN_SURE_HIT);
    const uint32_t contact = HUMAN_CONTACT_NEW | HUMAN_CONTACT_NOW | HUMAN_CONTACT_BEFORE;
    if (ai_kernel.perception.enemyCount > 0) {
        const bool before = (humanFlags & HUMAN_CONTACT_NOW) != 0;
        humanFlags = (humanFlags & ~contact) | HUMAN_CONTACT_NOW | (before ? HUMAN_CONTACT_BEFORE : HUMAN_CONTACT_NEW);
    } else {
        humanFlags &= ~contact;
    }
    anchorX = x, anchorZ = y;
    humanFlags |= HUMAN_HELD_AT_POST;
    UnitBehaviourChanged();
    return 1;
}

void CAIHuman::LeaveAgent(CAIAgent* a) {
    if (!a) return;
    if (a == agent) CAIActor::SetAgent(this, nullptr, 0);
    UnitBehaviourChanged();
    if (a != ownAgent) return;
    if (OwnAgentHolds()) ownAgent->RemoveMember(ownMemberIndex);
    ownAgent = nullptr;
    ownMemberIndex = -1;
}

// ---- Sight, contact, actions, stores ------------------------------------------------

int CAIHuman::SeesPoint(const float* point, float factor) const {
    const float dx = point[0] - x, dz = point[1] - y;
    const float reach = sightRadius * factor;
    if (dx * dx + dz * dz > reach * reach) return 0;
    if (humanFlags & HUMAN_ALERT) return 1;
    // Unalerted it sees only ahead, about 63 degrees to each side.
    const float c = aiMath_Cos(facing), s = aiMath_Sin(facing);
    const float f = dx * c + dz * s;
    const float l = dz * c - dx * s;
    return f >= 0.0f && 2.0f * f > std::fabs(l) ? 1 : 0;
}

int CAIHuman::InContact(const CAIArtefact* other) const {
    return other && SquaredDistance(x, y, other->x, other->y) < kContactDistance2 ? 1 : 0;
}

void CAIHuman::PlayAction(uint32_t action, const float* point, int32_t turnTo, int32_t ticks) {
    CAIActor::PlayAction(action | (uint32_t(characterType) & 0xFF00u), point, turnTo, ticks);
}

void CAIHuman::DieWithAction(int32_t ticks) {
    if (Condition() != ARTEFACT_ALIVE) return;
    Damage(health);
    const float at[2] = {x, y};
    PlayAction(HUMAN_ACTION_DIE, at, facing, ticks);
}

void CAIHuman::SetStoreCount(int32_t kind, uint32_t count) {
    if (kind < 0 || kind >= kAiStoreKinds) {
        trace_Warning("CAIHuman::SetStoreCount: store kind %d is outside 0-%d", kind, kAiStoreKinds - 1);
        return;
    }
    stores[kind] = count;
    const bool any = std::any_of(std::begin(stores), std::end(stores), [](uint32_t c) { return c != 0; });
    humanFlags = any ? humanFlags | HUMAN_CARRIES_STORES : humanFlags & ~HUMAN_CARRIES_STORES;
}

// ---- The fighters' update -------------------------------------------------------------

void CAIHuman::UpdateFighter(uint32_t pause) {
    const uint32_t now = ai_kernel.tick;
    if (now >= busyTick && (humanFlags & HUMAN_ALERT) && !opponent) opponent = FindOpponent();
    bool fighting = false;
    if (opponent) {
        if (opponent->Condition() != ARTEFACT_ALIVE) {
            SetOpponent(nullptr);
        } else {
            if (FightExchange(opponent) != 0) return;
            ScheduleAt(this, now + pause);
            fighting = true;
        }
    }
    if ((actorFlags & ACTOR_BUSY) && agent) {
        if (!(actorFlags & ACTOR_JOINED)) {
            agent->MemberJoins(memberIndex);
            actorFlags |= ACTOR_JOINED;
        }
        StepAgent(this);
        return;
    }
    if (pendingFacing == kAiWorldNoFacing) {
        // A fighter waiting for its next exchange keeps that run.
        if (!fighting) ScheduleAt(this, 0);
        return;
    }
    const uint32_t turn = aiMath_AngleDiff(facing, pendingFacing) < 0 ? HUMAN_ACTION_TURN_LEFT : HUMAN_ACTION_TURN_RIGHT;
    const float at[2] = {x, y};
    PlayAction(turn, at, pendingFacing, 0);
    pendingFacing = kAiWorldNoFacing;
}
