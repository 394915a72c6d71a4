// ai_mneme_ptr.h -- CAIMnemePtr, a tracked group: a stable handle on one
// group of troops while its mnemes merge, split and vanish.  It remembers
// the members as first seen and as tracked now, follows the mneme of its
// group that best matches them, and carries that mneme's circle and rating,
// its proximity lists with their pressures, its front and its use count.
// Every member actor points back to it (CAIActor::trackedGroup).
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"

class CAIActor;
class CAIAgent;
class CAIFront;
class CAIMneme;
class CAIProximity;

// trackState values.
enum : int32_t {
    MNEMEPTR_PRUNE = 0,
    MNEMEPTR_PICK = 1,
    MNEMEPTR_SYNC = 2,
    MNEMEPTR_RESET = 3,
    MNEMEPTR_LOST = 4,
};

// A pressure is the neighbour's distance times its rating times this.
constexpr float kMnemePressureFactor = 0.1220703125f;

class CAIMnemePtr : public CAIObject {
    AI_CLASS(CAIMnemePtr, CAIObject)
public:
    // Frees both arrays; members that still point back here are let go.
    ~CAIMnemePtr() override;

    // Follows the mneme from now on: its head, kind and team, its members
    // as both the initial and the current ones (each pointing back here),
    // its circle and rating; the mneme's tracked group becomes this.
    void Bind(CAIMneme* mneme);
    // One step of the state machine; answers the new state.
    int32_t Update();
    // The mean position of the current members; (0, 0) for none.
    void Centre(float* out) const;

    // Totals over the current and over the initial members; offence and
    // defence count humans' values only (0 for any other kind); 0 for none.
    float TotalStrength() const;
    float TotalHealth() const;
    float TotalOffence() const;
    float TotalDefence() const;
    float InitialStrength() const;
    float InitialHealth() const;
    float InitialOffence() const;
    float InitialDefence() const;

    // Stable sorts of the current members by ascending position across or
    // along the line from the origin in direction (a, b), as the agents'.
    void SortAcross(const float* origin, float a, float b);
    void SortAlong(const float* origin, float a, float b);
    // Every current member joins the agent (CAIActor::JoinAgent).
    void JoinAgent(CAIAgent* agent);
    // Every current member becomes a target of the agent.
    void AddTargetsTo(CAIAgent* agent);
    // Pushes the proximity onto the list (through its link for this group's
    // side) and adds the pressure of the other group.
    void AddEnemyProximity(CAIProximity* proximity);
    void AddOwnProximity(CAIProximity* proximity);

    int32_t trackState = MNEMEPTR_RESET;
    int32_t changeCount = 0;
    int32_t kind = 0;
    int32_t team = -1;
    CAIMneme* headMneme = nullptr;
    CAIMneme* mneme = nullptr;
    CAIActor** current = nullptr;
    uint32_t currentCount = 0;
    int32_t currentCapacity = 0;
    CAIActor** initial = nullptr;
    uint32_t initialCount = 0;
    int32_t useCount = 0;
    CAIMnemePtr* nextGroup = nullptr;
    CAIMnemePtr* prevGroup = nullptr;
    uint32_t reserved = 0;
    float rating = 0.0f;
    CAIProximity* enemyProximities = nullptr;
    float enemyPressure = 0.0f;
    CAIProximity* ownProximities = nullptr;
    float ownPressure = 0.0f;
    CAIFront* front = nullptr;
    CAIMnemePtr* nextInFront = nullptr;
    int32_t seenFlag = 0;
    float centreX = 0.0f, centreY = 0.0f, radius = 0.0f;
    // Set while a goal broker marks its goals' groups, so that the battle
    // drama gives no group a second goal; 0 at any other time.
    int32_t inUse = 0;

private:
    int32_t Prune();
    int32_t Pick();
    int32_t Synchronise();
    void ClearLinks();
    void Sort(const float* origin, float a, float b, bool along);
    void Release(CAIActor* actor);
    void FollowMneme(CAIMneme* m);
};

// Raised whenever a prune or a synchronisation changes a group's current
// members; whoever reads it lowers it.
extern int32_t gAiMnemeGroupsChanged;
