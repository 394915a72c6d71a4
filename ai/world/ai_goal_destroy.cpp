// ai_goal_destroy.cpp -- the destroy goal: one group of the player's sent
// against one enemy group, called back when the fight turns against it.
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/world/ai_goal.h"

namespace {

// The mean health of a member; an empty group has none to lose.
float HealthPerMember(float health, const CAIMnemePtr* group) {
    return group->currentCount ? health / float(group->currentCount) : 0.0f;
}

bool Gone(const CAIMnemePtr* group) { return !group || group->trackState == MNEMEPTR_LOST; }

}  // namespace

int32_t CAIDestroyGoal::Evaluate() {
    CAIMnemePtr* own = ownGroupCount ? ownGroups[0] : nullptr;
    CAIMnemePtr* foe = target;
    if (status == GOAL_READY) {
        // A target already lost is no group to attack; an own group lost
        // while the target lives has nobody to send, and the goal ends so
        // that the target is free for a group that still stands.  A goal
        // not yet given a group of its own waits for one.
        if (!Gone(own) && !Gone(foe))
            Start(own, foe);
        else if (Gone(foe) || own)
            SetStatus(GOAL_REDUNDANT);
    } else if (status == GOAL_RUNNING) {
        if (Gone(foe))
            SetStatus(GOAL_SUCCEEDED);
        else if (Gone(own) || Deserted())
            SetStatus(GOAL_FAILED);
        else if (own->trackState == MNEMEPTR_RESET && foe->trackState == MNEMEPTR_RESET && own->front &&
                 !FightsOn(own, foe)) {
            // The retreat runs from the next tick by itself.
            if (CAIAgent* retreat = MakeAgent("CAIRetreat")) {
                retreat->AllocateMembers(own->currentCount, 0);
                own->JoinAgent(retreat);
            }
            SetStatus(GOAL_FAILED);
        }
    }
    return status;
}

// The attack that worked for the goal has nobody left in it (its members
// routed, retreated or were taken by another order), has parked, or has
// nobody left to fight among the targets it was given while the target
// group lives on in others: the goal fails, and the drama gives the group a
// new one, against the group as it stands now.
bool CAIDestroyGoal::Deserted() const {
    if (!agent || agent->memberCount == 0 || agent->State() == AGENT_PARKED) return true;
    for (uint32_t i = 0; i < agent->targetCount; ++i)
        if (agent->Target(int32_t(i)) && agent->Target(int32_t(i))->Condition() == ARTEFACT_ALIVE) return false;
    return true;
}

void CAIDestroyGoal::Start(CAIMnemePtr* own, CAIMnemePtr* foe) {
    ownBestHealth = own->TotalHealth();
    targetBestHealth = foe->TotalHealth();
    CAIAgent* attack = MakeAgent("CAIAttackH");
    if (!attack) return;  // no attack behaviour in this build: the goal stays ready
    attack->AllocateMembers(own->currentCount, foe->currentCount);
    // A soldier working a siege engine stays at it: the engine is what
    // opens the way for the rest.
    const uint32_t engine = aiClass_GetId("CAIVehicleAgent");
    for (uint32_t i = 0; i < own->currentCount; ++i) {
        CAIActor* m = own->current[i];
        if (engine == 0 || !m->agent || !m->agent->IsKindOf(engine)) m->JoinAgent(attack);
    }
    foe->AddTargetsTo(attack);
    attack->Start();
    SetStatus(GOAL_RUNNING);
}

bool CAIDestroyGoal::FightsOn(CAIMnemePtr* own, CAIMnemePtr* foe) {
    const float ownHealth = own->TotalHealth();
    const float foeHealth = foe->TotalHealth();
    if (ownHealth > ownBestHealth) ownBestHealth = ownHealth;
    if (foeHealth > targetBestHealth) targetBestHealth = foeHealth;
    // Who has lost more of their best, for their strength.
    const float ownLoss = ownBestHealth - ownHealth;
    const float foeLoss = targetBestHealth - foeHealth;
    if (own->TotalStrength() * foeLoss >= foe->TotalStrength() * ownLoss) return true;
    // Who would outlast whom, member against member; the foe's offence
    // enters twice and its defence not at all.
    const float ownEach = HealthPerMember(ownHealth, own);
    const float foeEach = HealthPerMember(foeHealth, foe);
    const float foeOffence = foe->TotalOffence();
    return foeOffence * foeOffence * ownEach >= foeEach * own->TotalDefence() * own->TotalOffence();
}
