// ai_archers.cpp -- the archers' attack and defence.
#include "ai/agents/ai_archers.h"

#include <algorithm>
#include <cmath>

#include "ai/agents/agent_mechanics.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_missile.h"
#include "ai/runtime/ai_stat.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_ordnance.h"
#include "kernel/numeric.h"

namespace {

// The same value as agent_GoTo's default facing.
constexpr int32_t kNoFacing = 0x7FFF;
constexpr uint32_t kActionShoot = 32;
// More than an eighth of a turn off the watch point, an archer turns first.
constexpr int32_t kAimCone = 512;
// agent_MoveStep's answer on arrival, told apart from its others.
constexpr int kArrived = -1;

bool Alive(const CAIArtefact* a) { return a->Condition() == ARTEFACT_ALIVE; }

CAIHuman* AsHuman(CAIActor* a) {
    return a && a->IsKindOf(CAIHuman::sClassEntry->id) ? static_cast<CAIHuman*>(a) : nullptr;
}

// Both casts rest on the kind checks before them. A null actor, a non-human, an unarmed human or
// one with another weapon all give null, which is how archers_IsArcher tells archers apart.
CBow* BowOf(const CAIActor* a) {
    if (!a || !a->IsKindOf(CAIHuman::sClassEntry->id)) return nullptr;
    CAIOffence* weapon = static_cast<const CAIHuman*>(a)->offence;
    return weapon && weapon->IsKindOf(CBow::sClassEntry->id) ? static_cast<CBow*>(weapon) : nullptr;
}

// Dead targets go; whether there was any.
bool DropDeadTargets(CAIAgent* agent) {
    // Read before the removals, so a caller that finds no targets left can tell a target just lost
    // from never having had one.
    const bool had = agent->targetCount > 0;
    // Backwards, so that a removal does not shift the entries still to be checked.
    for (int32_t k = int32_t(agent->targetCount) - 1; k >= 0; --k)
        if (!Alive(agent->Target(k))) agent->RemoveTarget(k);
    return had;
}

float ScatterFor(uint32_t members) { return std::sqrt(float(members)) * 0.032f * 8.0f; }

// MEMBER_DONE here means walking to the stand: ToStand sets it and StepMember clears it on
// arrival.
bool OnItsWay(const CAIAgent* agent, int32_t index) { return (agent->members[index].entryFlags & MEMBER_DONE) != 0; }

// A first step away from the stand: to a random point about it, marked as
// on its way there.
int ToStand(CAIAgent* agent, int32_t index, float standX, float standY, float scatter) {
    float x = standX, y = standY;
    agent_Scatter(scatter, &x, &y);
    agent->members[index].entryFlags |= MEMBER_DONE;
    return agent_GoTo(agent, index, x, y, kNoFacing);
}

// Uses the same radius that ToStand scatters over, so a member anywhere within the group's circle
// stays where it is. Both sides are squared to spare a root.
bool FarFromStand(const CAIActor* m, float standX, float standY, float scatter) {
    const float dx = m->x - standX, dy = m->y - standY;
    return dx * dx + dy * dy > scatter * scatter;
}

}  // namespace

bool archers_IsArcher(const CAIActor* actor) { return BowOf(actor) != nullptr; }

// Counts every human member, with or without a bow. Reaches of 2 to 10 and 3 to 8 give minNear 2,
// maxFar 10 and minFar 8.
AIRangeBand archers_Band(const CAIAgent* agent) {
    AIRangeBand band{0.0f, 0.0f, 0.0f};
    bool any = false;
    for (uint32_t i = 0; i < agent->memberCount; ++i) {
        CAIHuman* h = AsHuman(agent->Member(int32_t(i)));
        if (!h) continue;
        h->ComputeRanges();
        if (!any) {
            // The first human seeds the band; starting the minima from zero would hold them at
            // zero.
            band = {h->nearRange, h->farRange, h->farRange};
            any = true;
            continue;
        }
        band.minNear = std::min(band.minNear, h->nearRange);
        band.maxFar = std::max(band.maxFar, h->farRange);
        band.minFar = std::min(band.minFar, h->farRange);
    }
    return band;
}

bool archers_TakeNearestEnemy(CAIAgent* agent, const float* point, float radius) {
    if (agent->memberCount == 0 || agent->targetCount >= agent->targetCapacity) return false;
    const int32_t side = agent->Member(0)->owner;
    // The owner indexes the relations table below, so one outside the player range ends the search
    // here.
    if (side < 0 || side >= kAIMaxPlayers) return false;
    // The result arrives in the shared gAiNear list, which must be read before another collection
    // is made.
    aiMap_CollectHumansNear(point, radius, nullptr, 1);
    CAIArtefact* best = nullptr;
    float bestDistance = 0.0f;
    for (int32_t k = 0; k < gAiNearCount; ++k) {
        CAIArtefact* a = gAiNear[k].artefact;
        if (!a || a->owner < 0 || a->owner >= kAIMaxPlayers ||
            ai_kernel.relations[side][a->owner] != AI_RELATION_ENEMY)
            continue;
        const float dx = a->x - point[0], dy = a->y - point[1], d = dx * dx + dy * dy;
        if (!best || d < bestDistance) best = a, bestDistance = d;
    }
    if (!best) return false;
    agent->AddTarget(best);
    return true;
}

// ---- CAIAttackWA --------------------------------------------------------------------

void CAIAttackWA::Start() {
    // Makes the first Think treat the target given with the order as new, though it did not find
    // it itself.
    newTarget = 1;
    if (memberCount == 0) return;
    float centre[2];
    MemberCentre(centre);
    standX = centre[0];
    standY = centre[1];
    scatterRadius = ScatterFor(memberCount);
}

void CAIAttackWA::Think() {
    if (memberCount == 0) {
        Disband();
        return;
    }
    // Scheduled before the early returns, so an agent without a target still looks again in 4 s.
    agent_ThinkEvery(this, 4.0f);
    bool isNew = false;
    const bool had = DropDeadTargets(this);
    if (targetCount == 0) {
        const float around[2] = {targetX, targetY};
        const AIRangeBand band = archers_Band(this);
        // After losing a target, look close to where it was first, then out to the middle of the
        // band. Without a loss only the wider search runs.
        isNew = (had && archers_TakeNearestEnemy(this, around, 4.096f)) ||
                archers_TakeNearestEnemy(this, around, (band.minNear + band.maxFar) * 0.5f);
    }
    // A living target already dealt with changes nothing, so members are not sent back to their
    // first step every 4 s.
    if (targetCount == 0 || !(isNew || newTarget)) return;
    newTarget = 0;
    const CAIArtefact* t = Target(0);
    targetX = t->x;
    targetY = t->y;
    // Taken from the target towards the stand, so a stand that has to move stays on the same side
    // of the target.
    bearing = aiMath_AngleOf(standX - targetX, standY - targetY);
    const AIRangeBand band = archers_Band(this);
    const float dx = standX - targetX, dy = standY - targetY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Only a stand outside the band moves. With a band of 2 to 10, a stand 14 away is brought in
    // to 6, while one at 9 stays.
    if (distance < band.minNear || distance > band.maxFar) {
        const float middle = (band.minNear + band.maxFar) * 0.5f;
        standX = targetX + middle * aiMath_Cos(bearing);
        standY = targetY + middle * aiMath_Sin(bearing);
    }
    agent_ReplanAll(this);
}

int CAIAttackWA::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    if (!archers_IsArcher(m)) return STEP_DONE;
    // Tested on a first step only; agent_ReplanAll is what makes members measure themselves
    // against a moved stand.
    if (!again && FarFromStand(m, standX, standY, scatterRadius))
        return ToStand(this, index, standX, standY, scatterRadius);
    if (OnItsWay(this, index)) {
        const int answer = agent_MoveStep(this, index, speedFactor * aiStat_HumanMoveRun.value, kArrived);
        if (answer != kArrived) return answer;
        // With the mark gone, the next step falls through to the fighting below.
        members[index].entryFlags &= ~MEMBER_DONE;
        return STEP_CARRY_ON;
    }
    if (targetCount == 0 || !Alive(Target(0)) || !Target(0)->IsKindOf(CAIActor::sClassEntry->id)) return STEP_WAIT;
    // The cast to CAIHuman holds because archers_IsArcher accepts only humans.
    const int fought = static_cast<CAIHuman*>(m)->FightExchange(static_cast<CAIActor*>(Target(0)));
    return fought != FIGHT_NOTHING ? STEP_CARRY_ON : STEP_NEXT_TICK;
}

// ---- CAIDefendWA --------------------------------------------------------------------

void CAIDefendWA::Start() {
    if (memberCount > 0) {
        float centre[2];
        MemberCentre(centre);
        standX = centre[0];
        standY = centre[1];
        scatterRadius = ScatterFor(memberCount);
    }
    // Never (0, 0): a corner of the map that nobody watches.
    if (targetCount > 0) {
        watchX = Target(0)->x;
        watchY = Target(0)->y;
    } else {
        watchX = standX;
        watchY = standY;
    }
}

void CAIDefendWA::Think() {
    if (memberCount == 0) {
        Disband();
        return;
    }
    agent_ThinkEvery(this, 4.0f);
    const bool had = DropDeadTargets(this);
    // While a target lives the watch point stays put, even if that target walks away from it.
    if (targetCount > 0) return;
    const float around[2] = {watchX, watchY};
    // The wider search stops at the shortest far range among the human members, where the attack
    // uses the middle of its band.
    const bool found = (had && archers_TakeNearestEnemy(this, around, 4.096f)) ||
                       archers_TakeNearestEnemy(this, around, archers_Band(this).minFar);
    if (!found) return;
    watchX = Target(0)->x;
    watchY = Target(0)->y;
    agent_ReplanAll(this);
}

int CAIDefendWA::StepMember(int32_t index, int again) {
    CAIActor* m = Member(index);
    if (!archers_IsArcher(m)) return STEP_DONE;
    if (!again && FarFromStand(m, standX, standY, scatterRadius))
        return ToStand(this, index, standX, standY, scatterRadius);
    if (OnItsWay(this, index)) {
        const int answer = agent_MoveStep(this, index, speedFactor * aiStat_HumanMoveRun.value, kArrived);
        if (answer != kArrived) return answer;
        members[index].entryFlags &= ~MEMBER_DONE;
        // Unlike the attack, an archer back on its stand waits to be woken before it shoots.
        return STEP_WAIT;
    }
    if (targetCount == 0) return STEP_WAIT;
    return Shoot(index);
}

// Works in stages, one per step: turn towards the watch point, wait for the bow, then loose. The
// shot goes to someone near the watch point, not necessarily to the agent's target.
int CAIDefendWA::Shoot(int32_t index) {
    auto* m = static_cast<CAIHuman*>(Member(index));
    CBow* bow = BowOf(m);
    const uint32_t now = ai_kernel.tick;
    const uint32_t tps = ai_kernel.ticksPerSecond;
    const float here[2] = {m->x, m->y};

    const int32_t a = aiMath_AngleOf(watchX - m->x, watchY - m->y);
    const int32_t turn = aiMath_AngleDiff(m->facing, a);
    if (turn > kAimCone || turn < -kAimCone) {
        m->PlayAction(turn > 0 ? HUMAN_ACTION_TURN_RIGHT : HUMAN_ACTION_TURN_LEFT, here, a, 0);
        return STEP_CARRY_ON;
    }
    if (now < bow->readyTick) {
        // With an orderFactor of 1 and 20 ticks a second this waits 2 * 10 = 20 ticks before
        // looking at the bow again.
        CAIActor::ScheduleAt(m, now + uint32_t(num_TruncToInt((1.0f + orderFactor) * float(tps / 2))));
        return STEP_CARRY_ON;
    }

    // Rank 0 gives a skill of 0.5 and rank 1 gives 1; the spread is then 1.024 or 2.048.
    const float skill = 0.5f * m->GetRank() + 0.5f;
    const float spread = skill * 16.0f * 0.032f * 4.0f;
    const float watch[2] = {watchX, watchY};
    const int32_t count = aiMap_CollectHumansNear(watch, spread, nullptr, 1);
    if (count <= 0) return STEP_DONE;
    // Added in 64 bits so that two large ticks cannot wrap before the halving.
    const uint32_t launch = uint32_t((uint64_t(m->dueTick) + now) / 2);
    // The spread cancels out, so skill alone sets how often the archer aims at a person rather
    // than at a random point.
    if (aiMath_Random(spread) < skill * spread) {
        // Taking 0.001 off keeps the truncated index below count: with 3 people it draws from
        // 2.999 and gets 0 to 2. The clamp holds the ends.
        const int32_t k = std::clamp(num_TruncToInt(aiMath_Random(float(count) - 0.001f)), 0, count - 1);
        CAIArtefact* victim = gAiNear[k].artefact;
        m->PlayAction(kActionShoot, here, m->facing, 0);
        if (victim && victim->IsKindOf(CAIActor::sClassEntry->id))
            aiMissile_ShootAtActor(launch, m, static_cast<CAIActor*>(victim), AI_MISSILE_ARROW);
    } else {
        const int32_t b = num_TruncToInt(aiMath_Random(4095.0f)) & kAiAngleMask;
        const float reach = aiMath_Random(spread);
        const float point[2] = {watchX + reach * aiMath_Cos(b), watchY + reach * aiMath_Sin(b)};
        m->PlayAction(kActionShoot, here, m->facing, 0);
        aiMissile_ShootAtPoint(launch, m, point, AI_MISSILE_ARROW);
    }
    // Runs from now, not from the launch. With RateOfFire and orderFactor both 1 the bow is ready
    // after 8 s, and with either at 0 after 4 s.
    bow->readyTick = uint32_t(
        num_TruncToInt(float(now) + 8.0f * float(tps) * (0.5f + 0.5f * bow->RateOfFire() * orderFactor)));
    return STEP_CARRY_ON;
}
