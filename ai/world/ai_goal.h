// ai_goal.h -- a computer player's objectives and the links between them.
//
// A goal is held by its player's goal broker, which evaluates it step by
// step until its status is final and then destroys it.  A destroy goal sends
// its own group against a target group and calls the group back when the
// fight turns; the automatic goals settle as soon as they are free to run;
// the end-game goal decides the battle for its player.  A dependency makes a
// goal wait for another, and a strict one makes it fail with it.
//
// Every status change goes through CAIGoal::SetStatus, which settles the
// dependencies of a goal that has become final.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIAgent;
class CAIDependency;
class CAIFront;
class CAIGoalBroker;
class CAIMneme;
class CAIMnemePtr;
class CAIMnemeSet;
class CAIProximity;
class CAIStrateejomat;

// Goal statuses; from GOAL_SUCCEEDED on they are final.
enum : int32_t {
    GOAL_WAITING = 0,
    GOAL_READY = 1,
    GOAL_RUNNING = 2,
    GOAL_SUCCEEDED = 4,
    GOAL_REDUNDANT = 5,
    GOAL_FAILED = 6,
    GOAL_PREREQUISITE_FAILED = 7,
};
constexpr int32_t kGoalFinal = GOAL_SUCCEEDED;
constexpr uint32_t kGoalOwnGroupRoom = 4;

// Dependency kinds.  Any kind but strict only holds the dependent back.
enum : int32_t {
    DEPENDENCY_PLAIN = 0,
    DEPENDENCY_STRICT = 1,
    DEPENDENCY_RESOLVED = 3,
};

class CAIGoal : public CAIObject {
    AI_CLASS(CAIGoal, CAIObject)
public:
    // Ready, made at the current tick.
    CAIGoal();
    // Gives back the uses it holds on its groups and its agent.
    ~CAIGoal() override;

    // One evaluation; answers the status.  The base only answers it.
    virtual int32_t Evaluate();

    // A final status first settles every unresolved dependency on this goal
    // in the broker's list (a strict one fails its dependent with 7 unless
    // the dependent is final already); then the status is set.
    void SetStatus(int32_t s);
    // The first prerequisite makes a ready goal wait; the last one removed
    // makes a waiting goal ready.
    void AddPrerequisite();
    void RemovePrerequisite();

    // The target and the own groups hold a use of their group; the agent a
    // use of its agent.
    void SetTarget(CAIMnemePtr* group);
    // Fatal past kGoalOwnGroupRoom groups.
    void AddOwnGroup(CAIMnemePtr* group);
    // Drops the current agent's use and makes a new agent of the class
    // (with one use), or none when the class is not a registered agent.
    CAIAgent* MakeAgent(const char* className);

    // The in-use flag of the target and of every own group.
    void MarkGroups();
    void UnmarkGroups();

    // The broker's player (-1 without a broker), the status, the broker's
    // planner, and the planner's answers for that player.  Without a broker
    // or a planner, or for a player the planner has nothing of: none.
    int32_t GetPlayer() const;
    int32_t GetStatus() const { return status; }
    CAIStrateejomat* GetPlanner() const;
    CAIGoalBroker* GetGoalBroker() const;
    CAIGoal* GetGoalList() const;
    CAIDependency* GetDependencyList() const;
    CAIMnemeSet* GetMnemeSet() const;
    CAIMneme* GetMnemes(int32_t kind) const;
    CAIMnemePtr* GetMnemePtrs(int32_t kind) const;
    CAIFront* GetFronts() const;
    CAIProximity* GetEnemyProximities() const;
    CAIProximity* GetOwnProximities() const;

    int32_t status = GOAL_READY;
    int32_t openPrerequisites = 0;
    uint32_t creationTick = 0;
    CAIGoalBroker* broker = nullptr;
    CAIGoal* nextGoal = nullptr;
    CAIMnemePtr* target = nullptr;
    CAIMnemePtr* ownGroups[kGoalOwnGroupRoom] = {};
    uint32_t ownGroupCount = 0;
    CAIAgent* agent = nullptr;
};

// Succeeds once ready.
class CAIAutoSucceedGoal : public CAIGoal {
    AI_CLASS(CAIAutoSucceedGoal, CAIGoal)
public:
    int32_t Evaluate() override;
};

// Turns redundant once ready.
class CAIAutoRedunderateGoal : public CAIGoal {
    AI_CLASS(CAIAutoRedunderateGoal, CAIGoal)
public:
    int32_t Evaluate() override;
};

// Fails once ready.
class CAIAutoFailGoal : public CAIGoal {
    AI_CLASS(CAIAutoFailGoal, CAIGoal)
public:
    int32_t Evaluate() override;
};

// Statuses 1-4 win the battle for the broker's player, 5 and 7 lose it,
// each only while its outcome is undecided.
class CAIEndGameGoal : public CAIGoal {
    AI_CLASS(CAIEndGameGoal, CAIGoal)
public:
    int32_t Evaluate() override;
};

// The first own group attacks the target group.  Succeeds when the target
// is gone, fails when the own group is gone or, in contact on a front, has
// the worse of the fight and retreats.
class CAIDestroyGoal : public CAIGoal {
    AI_CLASS(CAIDestroyGoal, CAIGoal)
public:
    int32_t Evaluate() override;

    float ownBestHealth = 0.0f;
    float targetBestHealth = 0.0f;

private:
    void Start(CAIMnemePtr* own, CAIMnemePtr* foe);
    // Whether the own group fights on against the target.
    bool FightsOn(CAIMnemePtr* own, CAIMnemePtr* foe);
    bool Deserted() const;
};

class CAIDependency : public CAIObject {
    AI_CLASS(CAIDependency, CAIObject)
public:
    // Fills the link and gives the dependent one more prerequisite.
    void Link(CAIGoal* prerequisite, CAIGoal* dependent, int32_t kind);
    // The dependent has one prerequisite less; kind becomes resolved.
    void Resolve();

    int32_t kind = DEPENDENCY_PLAIN;
    CAIGoal* prerequisite = nullptr;
    CAIGoal* dependent = nullptr;
    CAIDependency* nextDependency = nullptr;
};

// The trace switches "Goal_Tracing" and "Dependency_Tracing" (nothing reads
// them).
extern int32_t gAiGoalTracing;
extern int32_t gAiDependencyTracing;

// Registers the six goal classes, CAIDependency and both switches (from
// aiWorld_RegisterClasses).
void aiGoal_RegisterClasses();
