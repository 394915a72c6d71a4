// ai_goal_broker.h -- CAIGoalBroker, the keeper of one computer player's
// goals and dependencies.
//
// The strategy planner steps each broker once per planning step: it
// evaluates one goal a step, destroys the goals that have become final,
// and after every complete pass throws away the resolved dependencies.  The
// battle drama gives it destroy goals.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIDependency;
class CAIGoal;
class CAIStrateejomat;

// Broker states.
enum : int32_t {
    BROKER_EVALUATING = 0,
    BROKER_CLEANING = 1,
    BROKER_RESTARTING = 2,
};

class CAIGoalBroker : public CAIObject {
    AI_CLASS(CAIGoalBroker, CAIObject)
public:
    void SetPlayer(int32_t index) { player = index; }
    // One step (evaluating: one goal; cleaning up; restarting); answers the
    // new state.
    int32_t Update();
    // The goal becomes this broker's, at the head of the list.
    void AddGoal(CAIGoal* goal);
    // The in-use flags of every goal's groups, so that code running in
    // between can tell the groups that goals already use.
    void MarkGroups();
    void UnmarkGroups();

    // Dependency helpers (nothing in the battle calls them; scripts may).
    // A new dependency, linked and put at the head of the list.
    CAIDependency* AddDependency(CAIGoal* prerequisite, CAIGoal* dependent, int32_t kind);
    // The first dependency between the two, or none.
    CAIDependency* FindDependency(CAIGoal* prerequisite, CAIGoal* dependent) const;
    // The next dependency after the given one (from the head for none) with
    // the prerequisite, or with the dependent; none at the end.
    CAIDependency* NextWithPrerequisite(CAIDependency* after, CAIGoal* prerequisite) const;
    CAIDependency* NextWithDependent(CAIDependency* after, CAIGoal* dependent) const;
    // Unlinks, resolves and destroys the dependency between the two; 0 when
    // there is none.
    int RemoveDependency(CAIGoal* prerequisite, CAIGoal* dependent);
    // Unlink and destroy, without resolving, every dependency with the
    // prerequisite, or with the dependent.
    void RemovePrerequisiteLinks(CAIGoal* prerequisite);
    void RemoveDependentLinks(CAIGoal* dependent);
    // Takes the goal off the list (the walk steps past it); 0 when it is
    // not in the list.  The goal is not destroyed.
    int RemoveGoal(CAIGoal* goal);

    // Heads of the lists, for the planner's queries.
    CAIGoal* GoalList() const { return goals; }
    CAIDependency* DependencyList() const { return dependencies; }

    int32_t player = -1;
    CAIStrateejomat* planner = nullptr;
    int32_t state = BROKER_RESTARTING;
    CAIGoal* goals = nullptr;
    CAIDependency* dependencies = nullptr;
    CAIGoal* walkPrevious = nullptr;
    CAIGoal* walkCurrent = nullptr;

private:
    // One goal of the walk; true when the step completed a pass.
    bool WalkStep();
    void DestroyGoal(CAIGoal* goal);
    void DropResolved();
};

// The trace switch "GoalBroker_Tracing" (nothing reads it).
extern int32_t gAiGoalBrokerTracing;

// Registers CAIGoalBroker and its switch (from aiWorld_RegisterClasses).
void aiGoalBroker_RegisterClasses();
