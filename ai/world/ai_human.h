// ai_human.h -- CAIHuman, every person on the battlefield: its equipment,
// rank and the fighting values derived from them, its behaviour agent, its
// opponent, its carried stores and a smoothed sense of threat that can make
// it break and flee.  Soldiers, berserkers and leaders derive it
// (ai_soldier.h).
#pragma once

#include <cstdint>

#include "ai/runtime/ai_actor.h"
#include "ai/world/ai_ordnance.h"
#include "ai/world/ai_world.h"

// The kinds of store a human can carry, as many as a clan counts.
constexpr int kAiStoreKinds = 50;

// The human's flags word.
enum : uint32_t {
    HUMAN_LEFT_BATTLE = 1u << 0,
    HUMAN_STATS_STALE = 1u << 1,
    HUMAN_FULL_HEALTH = 1u << 2,
    HUMAN_SHIELD_HAND = 1u << 3,
    HUMAN_WEAPON_HAND = 1u << 4,
    HUMAN_ARMOUR_WORN = 1u << 5,
    HUMAN_MOUNTED = 1u << 6,
    HUMAN_SCOUTING = 1u << 7,
    HUMAN_ROUTING = 1u << 8,
    HUMAN_BOWMAN = 1u << 9,
    HUMAN_ALERT = 1u << 10,
    HUMAN_KEEPING_RANKS = 1u << 11,
    HUMAN_ENGAGING = 1u << 12,
    HUMAN_CHARGING = 1u << 13,
    HUMAN_SURE_HIT = 1u << 14,
    // Enemies in view when it joined its agent: newly, now, at the join before.
    HUMAN_CONTACT_NEW = 1u << 15,
    HUMAN_CONTACT_NOW = 1u << 16,
    HUMAN_CONTACT_BEFORE = 1u << 17,
    HUMAN_HELD_AT_POST = 1u << 18,
    HUMAN_CARRIES_STORES = 1u << 19,
};

// Message types a human reacts to beyond the actor's.
enum : uint32_t { HUMAN_MESSAGE_ALARM = 6, HUMAN_MESSAGE_ROUT = 7, HUMAN_MESSAGE_OPPONENT = 8 };

// The actions a human plays itself: dying, turning on the spot, walking,
// charging and the four directional steps taken while facing elsewhere.
enum : uint32_t {
    HUMAN_ACTION_DIE = 20,
    HUMAN_ACTION_TURN_LEFT = 43,
    HUMAN_ACTION_TURN_RIGHT = 44,
    HUMAN_ACTION_WALK = 0x68000035u,
    HUMAN_ACTION_CHARGE = 0x60000005u,
    HUMAN_ACTION_STEP_FORWARD = 0x6000000Fu,
    HUMAN_ACTION_STEP_BACK = 0x60000004u,
    HUMAN_ACTION_STEP_LEFT = 0x6000001Au,
    HUMAN_ACTION_STEP_RIGHT = 0x6000001Eu,
};

// The move status: written by every locomotion step of a human and read at
// once by its caller.
enum : int32_t {
    HUMAN_MOVE_MOVING = 0,
    HUMAN_MOVE_SLOW = 1,  // moving, with too little progress
    HUMAN_MOVE_ARRIVED = 2,
    HUMAN_MOVE_TURNING = 3,
    HUMAN_MOVE_BLOCKED = 4,
};
extern int32_t gAiHumanMoveStatus;

// What one exchange of blows or shots came to.
enum : int {
    FIGHT_NOTHING = 0,    // the caller reschedules as it likes
    FIGHT_MOVING = 1,     // approaching or side-stepping
    FIGHT_TURNING = 2,
    FIGHT_KILLED = 3,
    FIGHT_MISSED = 4,     // a blow or a shot that misses
    FIGHT_HIT = 5,
    FIGHT_BOW_NOT_READY = 6,  // rescheduled for the bow
};

// The rank's power: the tuning's power series raised to the rank.  Every
// derived value goes through this one function so that every machine of a
// networked battle gets the same float.
float aiHuman_RankPower(float rank);

// Per battle: weapons without reach have not been reported yet.
void aiHuman_Reset();

class CAIHuman : public CAIActor {
    AI_CLASS(CAIHuman, CAIActor)
public:
    // Kind 1 and in play; the tuning's radius, height, sight and speed; the
    // shared no-weapon, no-shield and no-armour objects.
    CAIHuman();
    // The equipment is shared and stays.
    ~CAIHuman() override = default;

    // Takes light ordnance into the slot its equipment kind names; anything
    // else is refused.  The derived values go stale either way.
    void Equip(CAIObject* object);
    // Gives the slot of the object's kind its no-equipment object back.
    void UnEquip(CAIObject* object);
    // Derives the fighting values when they are stale.  Equal or inverted
    // reach of a weapon is fatal; a weapon with no reach at all is let
    // through with one warning per battle.
    void ComputeRanges();
    void SetOpponent(CAIActor* actor);
    // The perceived living enemy human of the greatest strength per
    // distance, or none (no enemy in view, or held at its post).
    CAIActor* FindOpponent() const;
    // One exchange of blows or shots against the target: one action played,
    // its sounds and hit effects sent to the 3D side; the answer is a
    // FIGHT_ code, non-zero when the update is over for this tick.
    int FightExchange(CAIActor* target);
    // Kind 0-49; any other kind is refused with a warning.
    void SetStoreCount(int32_t kind, uint32_t count);
    // 0 unarmed; 2 at or beyond the far range; 1 within the near range;
    // otherwise 4 behind, 5 well to the right, 3 ahead (the point turned
    // into the human's frame when the flag is 1).
    int RangeClass(float px, float pz, float distance, int frame) const;
    // The member index when the agent is its own agent, else -1.
    virtual int32_t GetOwnMemberIndex(const CAIAgent* a) const;
    // If alive: all its health as damage, then the death action.
    void DieWithAction(int32_t ticks);

    void SetHeight(float h) { bodyHeight = h; }
    void SetRadius(float r) { radius = r; }
    void SetSightRadius(float r) { sightRadius = r; }
    void SetMaxSpeed(float s) { maxSpeed = s; }
    void SetThreatFallRate(float r) { threatFallRate = r; }
    void SetThreatRiseRate(float r) { threatRiseRate = r; }
    void ResetThreat();

    void ProcessMessages() override;
    void OnMissileHit(ai_message* message) override;
    void OnAlarm(ai_message* message) override;
    void OnEnemyInView(ai_message* message) override;
    void OnViewClear(ai_message* message) override;
    void OnRoutCall(ai_message* message) override;
    void OnOpponentCall(ai_message* message) override;
    void SetAgentIndex(CAIAgent* a, int32_t index) override;
    int JoinAgent(CAIAgent* a) override;
    void LeaveAgent(CAIAgent* a) override;
    int SeesPoint(const float* point, float factor) const override;
    int InContact(const CAIArtefact* other) const override;
    void PlayAction(uint32_t action, const float* point, int32_t facing, int32_t ticks) override;

    // Locomotion.  Each step plays at most one timed action and leaves the
    // move status in gAiHumanMoveStatus, which it also answers.
    // One step along the path at a fraction of full speed; arrived within
    // the tolerance of the path's end.
    int Move(float speed, float tolerance) override;
    // Plans a step towards the point without playing it: the point is
    // pulled back to what the pace covers in the duration (ticks) and steered
    // round what stands in the way.
    int Steer(float* point, float* duration, float speed) override;
    // Steer, then FaceOrAct with the walk.
    int MoveWithAction(const float* point, int32_t heading, float duration, float speed) override;
    // How far full speed times the fraction carries it in that many ticks.
    virtual float TravelDistance(float fraction, float ticks) const;
    // By the move status: a turn, the action towards the point, or (with a
    // heading to keep) a step forward, back or sideways.
    virtual void FaceOrAct(const float* point, int32_t heading, float duration, uint32_t action);

    float GetAttack() const override { return attack; }
    float GetDefence() const override { return defenceValue; }

    CAIOffence* offence = nullptr;
    CAIDefence* defence = nullptr;
    CAIArmour* armour = nullptr;
    // Its second byte picks the set of animations.
    int32_t characterType = 0;
    // 0 raw, 1 the best.
    float rank = 0.0f;
    float tuneA = 0.0f, tuneB = 0.0f, tuneC = 0.0f;
    float speedFactor = 0.0f;
    float handlingSpeed = 0.0f;
    float nearRange = 0.0f;
    float farRange = 0.0f;
    float offenceFactor = 0.0f;
    float baseAttack = 0.0f;
    float attack = 0.0f;
    float defenceFactor = 0.0f;
    float guardedDefence = 0.0f;
    float defenceValue = 0.0f;
    float armourDefence = 0.0f;
    float armourDefence2 = 0.0f;
    float currentA = 0.0f, currentB = 0.0f, currentC = 0.0f;
    uint32_t spare[5] = {};
    // Before this tick it joins no agent (a rout sets it).
    int32_t rallyLockout = 0;
    CAIAgent* ownAgent = nullptr;
    int32_t ownMemberIndex = -1;
    float anchorX = 0.0f, anchorZ = 0.0f;
    CAIActor* opponent = nullptr;
    CAIActor* lastStruck = nullptr;
    float engageX = 0.0f, engageZ = 0.0f;
    uint32_t stores[kAiStoreKinds] = {};
    float pace = 0.0f;
    int32_t lastStepTick = 0;
    uint32_t humanFlags = 0;
    int32_t pendingFacing = kAiWorldNoFacing;
    float threatFallRate = 0.0f;
    float threatRiseRate = 0.0f;
    int32_t threatTick = 0;
    float threatInput = 0.0f;
    float threatSlope = 0.0f;
    float threatSlopeChange = 0.0f;
    float threat = 0.0f;

protected:
    // The update soldiers and leaders share: find and fight an opponent
    // (the next run `pause` ticks on when the exchange had nothing to do),
    // else step the agent, else finish a pending turn.
    void UpdateFighter(uint32_t pause);

private:
    // The walking pace: from a walk after a still tick, else a little faster.
    void UpdatePace();
    // A turn on the spot towards the angle.
    void TurnTowards(int32_t angle);
    void CrossModelBoundary();
    int ShootExchange(CAIActor* target, float rankPower);
    int MeleeExchange(CAIActor* target, float rankPower);
    int Strike(CAIActor* target);
    // The first living human of another side in reach whose line is clear.
    CAIActor* Retarget() const;
    bool LineBlocked(const CAIArtefact* target) const;
    void TellAgentLeft();
    // The opponent choice from the nearest perceived enemy human.
    void ChooseOpponent();
    void UpdateThreat();
    void BreakTest();
    void Break();
    // The own agent still lists the human where it thinks it stands.
    bool OwnAgentHolds() const;
    void UnitBehaviourChanged();
    bool IsEnemy(const CAIArtefact* a) const;
};
