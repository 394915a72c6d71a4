// ai_human.h -- CAIHuman, every person on the battlefield: its equipment,
// rank and derived fighting values, its agent, opponent, carried stores and
// sense of threat.  Here it stands with its fields and its constructor's
// defaults; the fighting, the threat and the reactions to messages come
// with the humans' own module.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_actor.h"
#include "ai/world/ai_world.h"

constexpr int kAiStoreKinds = 50;

// The human's flags word (a few of its bits).
enum : uint32_t {
    HUMAN_LEFT_BATTLE = 1u << 0,
    HUMAN_STATS_STALE = 1u << 1,
    HUMAN_FULL_HEALTH = 1u << 2,
    HUMAN_MOUNTED = 1u << 6,
    HUMAN_SCOUTING = 1u << 7,
    HUMAN_ROUTING = 1u << 8,
    HUMAN_BOWMAN = 1u << 9,
    HUMAN_ENGAGING = 1u << 12,
};

class CAIHuman : public CAIActor {
    AI_CLASS(CAIHuman, CAIActor)
public:
    // Kind 1 and in play; the tuning's radius, height, sight and speed.
    CAIHuman();
    ~CAIHuman() override = default;

    // Equipment objects (light ordnance); none until equipped.
    CAIObject* offence = nullptr;
    CAIObject* defence = nullptr;
    CAIObject* armour = nullptr;
    int32_t characterType = 0;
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
};
