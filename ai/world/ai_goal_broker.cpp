// ai_goal_broker.cpp -- CAIGoalBroker: one computer player's goals walked
// one a step, final goals destroyed, resolved dependencies cleared after
// each pass; and the dependency helpers that scripts may call.
#include "ai/world/ai_goal_broker.h"

#include "ai/runtime/script.h"
#include "ai/runtime/script_keyword.h"
#include "ai/world/ai_goal.h"

// Runs one player's goals as a small state machine: an Update evaluates one goal, clears the
// resolved links or rewinds the walk. Goals and links sit in two singly linked lists that new
// entries join at the head. A goal that turns final is unlinked and deleted within its own step,
// while the links it resolved stay listed until the cleaning step, so SetStatus can walk them
// without losing its place.
int32_t gAiGoalBrokerTracing = 0;

namespace {

void GoalBrokerTracing(CScript* s) { s->IntegerArgs(&gAiGoalBrokerTracing, 1); }

}  // namespace

int32_t CAIGoalBroker::Update() {
    switch (state) {
    case BROKER_EVALUATING:
        // The marks stand only while a goal is evaluated, and cover the groups of all the broker's
        // goals, not just the one whose turn it is.
        MarkGroups();
        if (WalkStep()) state = BROKER_CLEANING;
        UnmarkGroups();
        break;
    case BROKER_CLEANING:
        DropResolved();
        walkPrevious = goals;
        state = BROKER_RESTARTING;
        break;
    case BROKER_RESTARTING:
        state = BROKER_EVALUATING;
        walkPrevious = nullptr;
        // Starts from the head again, which takes in goals added there during the last pass.
        walkCurrent = goals;
        break;
    default:
        break;
    }
    return state;
}

bool CAIGoalBroker::WalkStep() {
    if (walkCurrent) {
        CAIGoal* goal = walkCurrent;
        // A goal already made final through a strict link still gets this one evaluation before it
        // is destroyed; an end-game goal needs it to record the loss.
        if (goal->Evaluate() < kGoalFinal) {
            walkPrevious = goal;
            walkCurrent = goal->nextGoal;
        } else {
            // Read before RemoveGoal, which clears nextGoal, and before the goal is deleted.
            walkCurrent = goal->nextGoal;
            RemoveGoal(goal);
            DestroyGoal(goal);
        }
        // The step that evaluates the last goal also ends the pass: three goals take three
        // evaluating calls, then one to clean and one to restart. An empty list ends at once.
        if (walkCurrent) return false;
    }
    walkPrevious = nullptr;
    walkCurrent = goals;
    return true;
}

void CAIGoalBroker::DestroyGoal(CAIGoal* goal) {
    // Its groups were marked for this step; marked they would count as in
    // use for good and never get another goal.
    goal->UnmarkGroups();
    // Links on which it waits would name a goal that is no more once its
    // other prerequisites settle.
    RemoveDependentLinks(goal);
    delete goal;
}

void CAIGoalBroker::DropResolved() {
    // Points at the pointer leading to the current link, so the head needs no special case; after
    // a removal it stays put, as it already leads to the next link.
    CAIDependency** link = &dependencies;
    while (CAIDependency* d = *link) {
        if (d->kind == DEPENDENCY_RESOLVED) {
            *link = d->nextDependency;
            delete d;
        } else {
            link = &d->nextDependency;
        }
    }
}

void CAIGoalBroker::AddGoal(CAIGoal* goal) {
    // SetStatus and the planner lookups depend on this pointer. From here on the broker deletes
    // the goal once it is final.
    goal->broker = this;
    goal->nextGoal = goals;
    goals = goal;
}

void CAIGoalBroker::MarkGroups() {
    for (CAIGoal* g = goals; g; g = g->nextGoal) g->MarkGroups();
}

void CAIGoalBroker::UnmarkGroups() {
    for (CAIGoal* g = goals; g; g = g->nextGoal) g->UnmarkGroups();
}

int CAIGoalBroker::RemoveGoal(CAIGoal* goal) {
    CAIGoal* before = nullptr;
    CAIGoal* g = goals;
    while (g && g != goal) before = g, g = g->nextGoal;
    if (!g) return 0;
    (before ? before->nextGoal : goals) = goal->nextGoal;
    // The walk is moved off the goal so that a later step does not start from one no longer
    // listed. The goal itself is not deleted here, and its links stay.
    if (walkCurrent == goal) walkCurrent = goal->nextGoal;
    if (walkPrevious == goal) walkPrevious = before;
    goal->nextGoal = nullptr;
    return 1;
}

// ---- Dependencies ----------------------------------------------------------------------

CAIDependency* CAIGoalBroker::AddDependency(CAIGoal* prerequisite, CAIGoal* dependent, int32_t kind) {
    auto* d = static_cast<CAIDependency*>(CAIDependency::Create());
    // Raises the dependent's count at once, so a ready goal turns waiting here. Linking the same
    // pair twice makes two links, and both must be resolved.
    d->Link(prerequisite, dependent, kind);
    d->nextDependency = dependencies;
    dependencies = d;
    return d;
}

CAIDependency* CAIGoalBroker::FindDependency(CAIGoal* prerequisite, CAIGoal* dependent) const {
    for (CAIDependency* d = dependencies; d; d = d->nextDependency)
        if (d->prerequisite == prerequisite && d->dependent == dependent) return d;
    return nullptr;
}

CAIDependency* CAIGoalBroker::NextWithPrerequisite(CAIDependency* after, CAIGoal* prerequisite) const {
    // Null starts at the head, and passing the last answer goes on from there, so that link must
    // still exist when the next one is asked for.
    for (CAIDependency* d = after ? after->nextDependency : dependencies; d; d = d->nextDependency)
        if (d->prerequisite == prerequisite) return d;
    return nullptr;
}

CAIDependency* CAIGoalBroker::NextWithDependent(CAIDependency* after, CAIGoal* dependent) const {
    for (CAIDependency* d = after ? after->nextDependency : dependencies; d; d = d->nextDependency)
        if (d->dependent == dependent) return d;
    return nullptr;
}

int CAIGoalBroker::RemoveDependency(CAIGoal* prerequisite, CAIGoal* dependent) {
    for (CAIDependency** link = &dependencies; *link; link = &(*link)->nextDependency) {
        CAIDependency* d = *link;
        if (d->prerequisite != prerequisite || d->dependent != dependent) continue;
        *link = d->nextDependency;
        // A link settled already gave its prerequisite back.
        if (d->kind != DEPENDENCY_RESOLVED) d->Resolve();
        delete d;
        return 1;
    }
    return 0;
}

void CAIGoalBroker::RemovePrerequisiteLinks(CAIGoal* prerequisite) {
    CAIDependency** link = &dependencies;
    while (CAIDependency* d = *link) {
        if (d->prerequisite == prerequisite) {
            *link = d->nextDependency;
            delete d;
        } else {
            link = &d->nextDependency;
        }
    }
}

void CAIGoalBroker::RemoveDependentLinks(CAIGoal* dependent) {
    CAIDependency** link = &dependencies;
    while (CAIDependency* d = *link) {
        // Deleted without Resolve, since DestroyGoal is about to delete the dependent and its
        // count no longer matters.
        if (d->dependent == dependent) {
            *link = d->nextDependency;
            delete d;
        } else {
            link = &d->nextDependency;
        }
    }
}

void aiGoalBroker_RegisterClasses() {
    aiScript_CreateKeyword("GoalBroker_Tracing", GoalBrokerTracing, 0);
    CAIGoalBroker::RegisterClass();
}
