// ai_goal.cpp -- goals, their statuses, uses and dependencies; the
// automatic and end-game goals.  The destroy goal's evaluation is in
// ai_goal_destroy.cpp.
#include "ai/world/ai_goal.h"

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_planner.h"
#include "ai/runtime/ai_player.h"
#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_goal_broker.h"
#include "kernel/trace.h"

// Moves goals between waiting and ready as their prerequisites come and go, and settles the goals
// that depend on one that has become final. A link raises the dependent's count when made and
// lowers it when resolved; SetStatus finds the links through the broker's list, so a goal must
// have its broker before a final status can reach its dependents. Uses of groups and agents are
// counted by hand. The lookups go through the broker to the planner and answer null, or -1 for the
// player, where that chain breaks off.
int32_t gAiGoalTracing = 0;
int32_t gAiDependencyTracing = 0;

namespace {

void GoalTracing(CScript* s) { s->IntegerArgs(&gAiGoalTracing, 1); }
void DependencyTracing(CScript* s) { s->IntegerArgs(&gAiDependencyTracing, 1); }

void ReleaseGroup(CAIMnemePtr* group) {
    if (group) group->useCount -= 1;
}

}  // namespace

// ---- CAIGoal ---------------------------------------------------------------------------

CAIGoal::CAIGoal() : creationTick(ai_kernel.tick) {}

// One use is given back for each slot, so a group added twice as an own group is released twice,
// matching AddOwnGroup.
CAIGoal::~CAIGoal() {
    ReleaseGroup(target);
    for (uint32_t i = 0; i < ownGroupCount; ++i) ReleaseGroup(ownGroups[i]);
    if (agent) agent->ChangeSequencerRefs(0);
}

int32_t CAIGoal::Evaluate() { return status; }

void CAIGoal::SetStatus(int32_t s) {
    if (s >= kGoalFinal && broker) {
        const bool failed = s == GOAL_FAILED || s == GOAL_PREREQUISITE_FAILED;
        for (CAIDependency* d = broker->dependencies; d; d = d->nextDependency) {
            // A resolved link was settled before: settling it again would
            // take the dependent's count below 0, and on a cycle of strict
            // links it would never end.
            if (d->prerequisite != this || d->kind == DEPENDENCY_RESOLVED) continue;
            const bool strict = d->kind == DEPENDENCY_STRICT;
            d->kind = DEPENDENCY_RESOLVED;  // claimed before the recursion below
            CAIGoal* dependent = d->dependent;
            // The dependent settles its own links before this call returns, so a failure runs down
            // a strict chain: with B strict on A and C strict on B, failing A leaves B and C both
            // at 7. GOAL_SUCCEEDED and GOAL_REDUNDANT only release the dependent.
            if (failed && strict && dependent && dependent->status < kGoalFinal)
                dependent->SetStatus(GOAL_PREREQUISITE_FAILED);
            // A dependent failed just above is final by now, so its count may reach 0 without
            // making it ready again.
            d->Resolve();
        }
    }
    // Stored last, so the recursion still sees the old status. On a strict cycle this goal can be
    // set to 7 from within and then receives its own value here.
    status = s;
}

void CAIGoal::AddPrerequisite() {
    openPrerequisites += 1;
    // Only a ready goal is held back. A running or final one keeps its status, but the count rises
    // all the same so that RemovePrerequisite stays balanced.
    if (openPrerequisites == 1 && status == GOAL_READY) status = GOAL_WAITING;
}

void CAIGoal::RemovePrerequisite() {
    openPrerequisites -= 1;
    // With two open links the count goes 2, 1, 0 and the goal turns ready only at 0.
    if (openPrerequisites == 0 && status == GOAL_WAITING) status = GOAL_READY;
}

void CAIGoal::SetTarget(CAIMnemePtr* group) {
    ReleaseGroup(target);
    target = group;
    if (group) group->useCount += 1;
}

void CAIGoal::AddOwnGroup(CAIMnemePtr* group) {
    if (ownGroupCount >= kGoalOwnGroupRoom) trace_Error("A goal holds at most %u own groups", kGoalOwnGroupRoom);
    // A null group takes up a slot too, which is why the loops over ownGroups test each entry.
    ownGroups[ownGroupCount++] = group;
    if (group) group->useCount += 1;
}

CAIAgent* CAIGoal::MakeAgent(const char* className) {
    // The old agent's use is dropped before the new class is tried, so a failed creation leaves
    // the goal with no agent, not with the former one.
    if (agent) agent->ChangeSequencerRefs(0);
    agent = nullptr;
    CAIObject* made = aiClass_CreateByName(className);
    if (!made) {
        trace_Warning("No class %s for a goal's agent", className);
        return nullptr;
    }
    // The name may belong to a registered class that is no agent; the cast below holds only after
    // this test.
    if (!made->IsKindOf(CAIAgent::sClassEntry->id)) {
        trace_Warning("Class %s is no agent for a goal", className);
        delete made;
        return nullptr;
    }
    agent = static_cast<CAIAgent*>(made);
    agent->ChangeSequencerRefs(1);
    return agent;
}

void CAIGoal::MarkGroups() {
    // The mark is a flag and not a count: a group shared by two goals is clear after the first
    // unmarking. The broker therefore marks and unmarks its goals together.
    if (target) target->inUse = 1;
    for (uint32_t i = 0; i < ownGroupCount; ++i)
        if (ownGroups[i]) ownGroups[i]->inUse = 1;
}

void CAIGoal::UnmarkGroups() {
    if (target) target->inUse = 0;
    for (uint32_t i = 0; i < ownGroupCount; ++i)
        if (ownGroups[i]) ownGroups[i]->inUse = 0;
}

int32_t CAIGoal::GetPlayer() const { return broker ? broker->player : -1; }

CAIStrateejomat* CAIGoal::GetPlanner() const { return broker ? broker->planner : nullptr; }

CAIGoalBroker* CAIGoal::GetGoalBroker() const {
    const CAIStrateejomat* planner = GetPlanner();
    CAIObject* found = planner ? planner->GetGoalBroker(GetPlayer()) : nullptr;
    // The planner's answer is a plain object, so an object of another class counts as no broker.
    return found && found->IsKindOf(CAIGoalBroker::sClassEntry->id) ? static_cast<CAIGoalBroker*>(found) : nullptr;
}

// The lists come from the player's broker as the planner holds it, so a
// player without one (or a goal without a planner) has none.
CAIGoal* CAIGoal::GetGoalList() const {
    const CAIGoalBroker* b = GetGoalBroker();
    return b ? b->GoalList() : nullptr;
}

CAIDependency* CAIGoal::GetDependencyList() const {
    const CAIGoalBroker* b = GetGoalBroker();
    return b ? b->DependencyList() : nullptr;
}

CAIMnemeSet* CAIGoal::GetMnemeSet() const {
    const CAIStrateejomat* planner = GetPlanner();
    return planner ? planner->GetMnemeSet(GetPlayer()) : nullptr;
}

CAIMneme* CAIGoal::GetMnemes(int32_t kind) const {
    const CAIStrateejomat* planner = GetPlanner();
    return planner ? planner->GetMnemes(GetPlayer(), kind) : nullptr;
}

CAIMnemePtr* CAIGoal::GetMnemePtrs(int32_t kind) const {
    const CAIStrateejomat* planner = GetPlanner();
    return planner ? planner->GetMnemePtrs(GetPlayer(), kind) : nullptr;
}

CAIFront* CAIGoal::GetFronts() const {
    const CAIStrateejomat* planner = GetPlanner();
    return planner ? planner->GetFronts(GetPlayer()) : nullptr;
}

CAIProximity* CAIGoal::GetEnemyProximities() const {
    const CAIStrateejomat* planner = GetPlanner();
    return planner ? planner->GetEnemyProximities(GetPlayer()) : nullptr;
}

CAIProximity* CAIGoal::GetOwnProximities() const {
    const CAIStrateejomat* planner = GetPlanner();
    return planner ? planner->GetOwnProximities(GetPlayer()) : nullptr;
}

// ---- The automatic goals and the end of the game ----------------------------------------

int32_t CAIAutoSucceedGoal::Evaluate() {
    // Testing for GOAL_READY keeps a goal with open prerequisites from settling early; SetStatus
    // then releases whatever waits on it.
    if (status == GOAL_READY) SetStatus(GOAL_SUCCEEDED);
    return status;
}

int32_t CAIAutoRedunderateGoal::Evaluate() {
    if (status == GOAL_READY) SetStatus(GOAL_REDUNDANT);
    return status;
}

int32_t CAIAutoFailGoal::Evaluate() {
    if (status == GOAL_READY) SetStatus(GOAL_FAILED);
    return status;
}

int32_t CAIEndGameGoal::Evaluate() {
    int32_t outcome = AI_OUTCOME_UNDECIDED;
    // The range takes in ready and running, so the battle is won as soon as nothing holds this
    // goal back. GOAL_WAITING and GOAL_FAILED decide nothing.
    if (status >= GOAL_READY && status <= GOAL_SUCCEEDED)
        outcome = AI_OUTCOME_WON;
    else if (status == GOAL_REDUNDANT || status == GOAL_PREREQUISITE_FAILED)
        outcome = AI_OUTCOME_LOST;
    const int32_t p = GetPlayer();
    CAIPlayer* player = p >= 0 && p < kAIMaxPlayers ? ai_kernel.players[p] : nullptr;
    if (outcome != AI_OUTCOME_UNDECIDED && player && player->outcome == AI_OUTCOME_UNDECIDED)
        CAIPlayer::SetOutcome(player, outcome);
    return status;
}

// ---- CAIDependency ---------------------------------------------------------------------

void CAIDependency::Link(CAIGoal* pre, CAIGoal* dep, int32_t k) {
    kind = k;
    prerequisite = pre;
    dependent = dep;
    // Only the dependent is told. The prerequisite finds the link through the broker's list, so
    // the link must be entered there as well, as AddDependency does.
    if (dep) dep->AddPrerequisite();
}

void CAIDependency::Resolve() {
    // A second call would take another 1 off the count, so callers test for DEPENDENCY_RESOLVED
    // first.
    if (dependent) dependent->RemovePrerequisite();
    kind = DEPENDENCY_RESOLVED;
}

// ---- Registration ----------------------------------------------------------------------

void aiGoal_RegisterClasses() {
    aiScript_CreateKeyword("Goal_Tracing", GoalTracing, 0);
    aiScript_CreateKeyword("Dependency_Tracing", DependencyTracing, 0);
    CAIDependency::RegisterClass();
    CAIGoal::RegisterClass();
    CAIEndGameGoal::RegisterClass();
    CAIAutoSucceedGoal::RegisterClass();
    CAIAutoRedunderateGoal::RegisterClass();
    CAIAutoFailGoal::RegisterClass();
    CAIDestroyGoal::RegisterClass();
}
