// ai_actor.h -- CAIActor, the base of everything that acts in the battle
// world: its place on the actor wheel of the tick, its message queue, its
// membership in one behaviour agent and its perception.
//
// The path state lives here too; the path bookkeeping, the timed actions
// and the steering that use it are in their own files.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_artefact.h"

class CAIAgent;
class CAIMnemePtr;
struct ai_message;
struct aiMap_PathRequest;
struct FloorTile;

// actorFlags bits.
enum : uint32_t {
    ACTOR_SEES_ENEMY = 1u << 0,
    ACTOR_BUSY = 1u << 1,
    ACTOR_FIRST_STEP = 1u << 2,
    ACTOR_JOINED = 1u << 3,
    ACTOR_ENTERING = 1u << 4,
};

class CAIActor : public CAIArtefact {
    AI_CLASS(CAIActor, CAIArtefact)
public:
    CAIActor();
    ~CAIActor() override;

    virtual void ProcessMessages();
    // The message handlers, by message type: 3, 5, 6, 1, 2, 7, 8, 9.
    virtual void OnMissileHit(ai_message* /*message*/) {}
    virtual void OnDeathSeen(ai_message* /*message*/) {}
    virtual void OnAlarm(ai_message* /*message*/) {}
    virtual void OnEnemyInView(ai_message* /*message*/) {}
    virtual void OnViewClear(ai_message* /*message*/) {}
    virtual void OnRoutCall(ai_message* /*message*/) {}
    virtual void OnOpponentCall(ai_message* /*message*/) {}
    virtual void OnMessage9(ai_message* /*message*/) {}
    virtual void SetAgentIndex(CAIAgent* agent, int32_t index);
    virtual int32_t GetAgentIndex(CAIAgent* agent) const;
    virtual CAIAgent* GetAgent(uint32_t classId) const;
    virtual void Die();
    virtual void Update();
    // The base actor refuses to join.
    virtual int JoinAgent(CAIAgent* /*agent*/) { return 0; }
    virtual void LeaveAgent(CAIAgent* /*agent*/) {}
    virtual float GetRank() const { return 0.0f; }
    virtual float GetRating() const { return 0.0f; }
    virtual int32_t GetGroupId() const { return -1; }
    virtual int32_t GetGroupSize() const { return 1; }
    virtual int SeesPoint(const float* /*point*/, float /*factor*/) const { return 0; }
    virtual int InContact(const CAIArtefact* /*other*/) const { return 0; }
    // A human's attack and defence values, which the tracked groups total;
    // the base has none.
    virtual float GetAttack() const { return 0.0f; }
    virtual float GetDefence() const { return 0.0f; }
    // The map path module hands a requested route here: the points from the
    // goal (index 0) to the start, or none and -1 when there is no route.
    virtual void SetPath(float* points, int32_t count);
    virtual void MoveTo(const float* point, int32_t facing, int32_t costKind);
    virtual int MoveInto(FloorTile* tile, int32_t facing, int32_t costKind);
    // One step along the path; the answer is the move status.
    virtual int Move(float /*speed*/, float /*tolerance*/) { return 0; }
    virtual int MoveWithAction(const float* /*point*/, int32_t /*heading*/, float /*duration*/,
                               float /*speed*/) {
        return 0;
    }
    virtual int Steer(float* /*point*/, float* /*duration*/, float /*speed*/) { return 0; }
    // Steers round what the last Perceive saw: the target and the distance
    // to it are rewritten to a free way there; 4 when there is none within
    // the budget (both left as they were, the distance the straight one),
    // 0 otherwise.  Outside the map or with the target on the actor nothing
    // changes.
    virtual int TraceGrid(float* target, float* distance);
    // One timed action of the actor's 3D character from here to the point
    // and facing, starting when the actor is free; the actor jumps there at
    // once and sleeps until the action ends.  ticks 0: the animation's length.
    virtual void PlayAction(uint32_t action, const float* point, int32_t facing, int32_t ticks);

    // Keeps the later of the current and the requested due tick; 0 unschedules.
    static void ScheduleAt(CAIActor* actor, uint32_t tick);
    static void SetAgent(CAIActor* actor, CAIAgent* agent, int32_t index);
    static int StepAgent(CAIActor* actor);
    static int WakeForAgent(CAIActor* actor, CAIAgent* agent);
    // Fills the shared perception list (empty until the AI map exists).
    static void Perceive(CAIActor* actor, float radius);
    // Appends a message to the queue.
    void Enqueue(ai_message* message);
    // Cancels a pending route request and frees the paths being followed.
    void ClearPath();
    // One step of following the paths: the point to steer at (steerX,
    // steerY) and pathDistanceToGo; nothing changes without a path.
    void UpdatePathTarget();
    // Where P lies seen from the actor against the direction to Q: 1 within
    // 45 degrees of it, 0 ahead to one side, 3 behind to one side, 2 behind.
    static int DirectionSector(const CAIArtefact* actor, const float* p, const float* q);

    uint32_t actorFlags = 0;
    uint32_t dueTick = 0;
    // Before this tick the actor takes no opponent of its own choosing:
    // joining an agent holds a human to its orders for a while.
    uint32_t busyTick = 0;
    CAIActor* bucketLink = nullptr;
    CAIAgent* agent = nullptr;
    int32_t memberIndex = 0;
    // How much of its maximum speed the actor uses (humans and vehicles).
    float speedScale = 0.0f;
    float sightRadius = 0.0f;
    float maxSpeed = 0.0f;
    // How close to its path's end counts as arrived; the behaviours set it
    // to the radius and widen it while the actor fails to get there.
    float arrivalTolerance = 0.0f;
    ai_message* queueHead = nullptr;
    ai_message* queueTail = nullptr;
    // The tracked group that holds the actor; perceived as an enemy, it
    // raises the group's seen flag.
    CAIMnemePtr* trackedGroup = nullptr;
    float actionStepRatio = 0.0f;
    aiMap_PathRequest* pathRequest = nullptr;
    float* pointPath = nullptr;  // (x, y) pairs; index 0 the destination
    int32_t pointIndex = 0;
    int32_t finalFacing = 0x7FFF;
    float steerX = 0.0f, steerY = 0.0f;
    FloorTile** floorPath = nullptr;  // index 0 the destination tile
    int32_t floorIndex = 0;

private:
    void Rescheduled(int answer);
};

// Written by the path follower every step, read by the movers and the
// behaviours to decide arrival.
extern float pathDistanceToGo;
