// ai_planner.h -- CAIStrateejomat, the battle's strategy planner.  Each AI
// tick runs one small step of its pass: file the troops into each player's
// mneme set, update the sets, rebuild the proximities, group each player's
// tracked groups into fronts with their outlines, step the computer
// players' goal brokers, then the drama's turn and a rest of 5 seconds.
//
// The planner lives in the runtime; the goal brokers and the dramas live in
// the AI world above it.  It makes them by class name through the class
// registry and calls them only through the table the world installs
// (aiPlanner_InstallWorldCalls).  With no table, or a class not registered,
// none is made and the steps that would call them pass at once.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_front.h"
#include "ai/runtime/ai_mneme_set.h"
#include "ai/runtime/ai_object.h"
#include "ai/runtime/ai_proximity.h"

class CAIMneme;
class CAIMnemePtr;
class CAIStrateejomat;

// Pass states: 0-9 working steps, then resting and stopped.  Fronts and
// their outlines exist from the step after kPlannerFrontsMade.
enum : int32_t {
    kPlannerFileActors = 0,
    kPlannerUpdateSets = 1,
    kPlannerDeleteProximities = 2,
    kPlannerMakeProximities = 3,
    kPlannerLinkProximities = 4,
    kPlannerMakeFronts = 5,
    kPlannerOutlines = 6,
    kPlannerCollectBrokers = 7,
    kPlannerStepBrokers = 8,
    kPlannerDrama = 9,
    kPlannerResting = 10,
    kPlannerStopped = 11,
};
constexpr int32_t kPlannerFrontsMade = kPlannerOutlines;
constexpr int kPlannerPlayers = 16;

// What the planner calls of the AI world's dramas and goal brokers.
struct aiPlanner_WorldCalls {
    // CAIDrama::Setup: 0 or more when the drama's turn is done, negative to
    // be called again next tick.
    int32_t (*dramaSetup)(CAIObject* drama);
    void (*dramaSetPlanner)(CAIObject* drama, CAIStrateejomat* planner);
    void (*brokerSetPlanner)(CAIObject* broker, CAIStrateejomat* planner);
    void (*brokerSetPlayer)(CAIObject* broker, int32_t player);
    // CAIGoalBroker::Update: 2 or more when its pass is complete.
    int32_t (*brokerUpdate)(CAIObject* broker);
    CAIObject* (*brokerGoalList)(CAIObject* broker);        // head of its goal list
    CAIObject* (*brokerDependencyList)(CAIObject* broker);  // head of its dependency list
};
// Installs the table (copied); null: none installed.  Every member must be
// set when a table is given.
void aiPlanner_InstallWorldCalls(const aiPlanner_WorldCalls* calls);
// The installed table, or null.
const aiPlanner_WorldCalls* aiPlanner_GetWorldCalls();

// Class names of the dramas by drama type 1-5 (0 and others: none), and of
// the goal broker.
const char* aiPlanner_DramaClassName(int32_t dramaType);
constexpr const char* kPlannerBrokerClass = "CAIGoalBroker";

class CAIStrateejomat : public CAIObject {
    AI_CLASS(CAIStrateejomat, CAIObject)
public:
    // The sets, groups, proximities, fronts, brokers and the drama go with
    // the AI heap.
    ~CAIStrateejomat() override = default;

    // One call per AI tick: one step, plus one more for every full 5
    // seconds since the last rest; answers the state after the call.
    int32_t Run();
    // New sets, brokers and the drama as needed; the pass starts again.
    void Restart();

    // Queries by player index; out of range, or nothing there: 0 or none.
    int32_t GetPlayerType(int32_t player) const;
    CAIObject* GetGoalBroker(int32_t player) const;
    CAIObject* GetGoalList(int32_t player) const;
    CAIObject* GetDependencyList(int32_t player) const;
    CAIMnemeSet* GetMnemeSet(int32_t player) const;
    CAIMneme* GetMnemes(int32_t player, int32_t kind) const;
    CAIMnemePtr* GetMnemePtrs(int32_t player, int32_t kind) const;
    CAIFront* GetFronts(int32_t player) const;
    // The player's front whose centre lies nearest the point (the first of
    // equal distances), or none when the player has no front or no such
    // player exists.
    CAIFront* NearestFront(int32_t player, float x, float y) const;
    CAIProximity* GetEnemyProximities(int32_t player) const;
    CAIProximity* GetOwnProximities(int32_t player) const;

    int32_t lastRunTick = 0;
    int32_t restUntil = 0;
    int32_t pipelineState = kPlannerResting;
    uint32_t actorCursor = 0;
    uint32_t brokerCursor = 0;
    // The proximity steps' record holds the player cursors of every step
    // (steps 1, 4 and 5 the player; step 6 the front's owner and the
    // outline's player), the pair of step 3 and the proximity lists.
    AIProximityLists proximity = {};
    CAIFront* frontCursor = nullptr;
    int32_t seenControlType[kPlannerPlayers] = {};
    int32_t freshSet[kPlannerPlayers] = {};
    CAIMnemeSet* mnemeSets[kPlannerPlayers] = {};
    CAIFront* frontLists[kPlannerPlayers] = {};
    CAIObject* drama = nullptr;
    CAIObject* goalBrokers[kPlannerPlayers] = {};
    CAIObject* brokerWork[kPlannerPlayers] = {};
    uint32_t brokerWorkCount = 0;

private:
    // Each answers true when its step is complete.
    bool FileActors();
    bool UpdateSets();
    bool MakeProximities();
    bool LinkProximities();
    bool MakeFronts();
    bool MakeOutline();
    bool StepBrokers();
    bool RunDrama();
    // Runs the current state's step; answers true when it completed.
    bool Step();
    uint32_t PlayerCount() const;
    void MakeFrontsOf(uint32_t player);
    void Grow(CAIFront* front, CAIMnemePtr* group);
    void Outline(CAIFront* front, int32_t seer);
};

// Registers CAIStrateejomat and CAIFront (from the boot sequence).
void aiPlanner_RegisterClasses();
