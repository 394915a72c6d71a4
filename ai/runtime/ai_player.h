// ai_player.h -- CAIPlayer, the AI side of one battle side: its index and
// control type, its relations, its outcome, and the order under
// construction, and the issuing of that order to behaviour agents at once
// or through a sequencer.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_object.h"

class CAIAgent;
class CAISelectionSet;
class CAISequencer;

constexpr int32_t kPlayerSetRoom = 512;
constexpr int32_t kNoFacing = 0x7FFF;

class CAIPlayer : public CAIObject {
    AI_CLASS(CAIPlayer, CAIObject)
public:
    // Takes the next slot of the player table (a full table is fatal) and
    // enters the player's relations.
    CAIPlayer();
    ~CAIPlayer() override;

    // The agent class for an order; a bare player answers none.
    virtual const AIClassEntry* ChooseAgentClass(const AIClassEntry* /*requested*/,
                                                 CAISelectionSet* /*selection*/,
                                                 CAISelectionSet* /*targets*/) {
        return nullptr;
    }
    virtual void SetControl(int32_t type);

    void SetName(const char* text);
    static CAIPlayer* FindByName(const char* text);
    int ResetOrder(int32_t mode);
    // The command stream names the object by its offset in the AI heap.
    int AddOrderActor(uint32_t offset);
    int SetOrderPoint(float x, float y, int32_t facing);
    int SetOrderSpeed(float value) {
        orderSpeed = value;
        return 1;
    }
    void ResetDamageFactor() { damageFactor = 1.0f; }
    void SetDamageFactor(float value) { damageFactor = value; }
    static void SetOutcome(CAIPlayer* player, int32_t outcome);
    // Turns the order into agents of the class the player chooses (answering
    // the last one made or reused), or queues it on the selection's
    // sequencer (answering none).
    CAIAgent* IssueOrder(const AIClassEntry* requested);
    // The scheduled sequencer that drives exactly this set, or none.
    static CAISequencer* FindSequencer(CAISelectionSet* set);

    int32_t controlType = 0;
    int32_t index = 0;
    char* name = nullptr;
    int32_t reserved = 0;
    int32_t orderMode = 0;
    int32_t strengthBalance = 0;
    CAISelectionSet* selection = nullptr;
    CAISelectionSet* orderTargets = nullptr;
    float orderX = -1.0f, orderY = -1.0f;
    int32_t orderFacing = kNoFacing;
    float orderSpeed = 1.0f;
    int32_t outcome = AI_OUTCOME_UNDECIDED;
    float damageFactor = 1.0f;
    int32_t cleared = 0;
    int32_t syncFlag = 1;
    CAIPlayer* mainEnemy = nullptr;
    uint32_t enemyTally[kAIMaxPlayers] = {};
};

// "undecided", "lost", "won" (or "unknown"), as the tools print an outcome.
const char* aiPlayer_OutcomeName(int32_t outcome);

// The tick's main-enemy step for every computer player.
void aiPlayer_ChooseMainEnemies();
