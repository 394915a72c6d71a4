// ai_proximity.h -- CAIProximity: two tracked groups that stand close, with
// their distance and the direction from the first to the second; and the
// planner's three proximity steps that delete, make and link them each pass.
//
// A proximity stands on a list of each of its groups (through linkA or
// linkB) and on a list of each player it concerns (through nextA or nextB):
// every walk follows, at each proximity, the A link when it came from group
// (or player) A, else the B link.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_object.h"

class CAIMnemePtr;
class CAIMnemeSet;

// Groups closer than this (squared: 67.108864) are paired.
constexpr float kProximityRange = 8.192f;
constexpr float kProximityRange2 = 67.108864f;

class CAIProximity : public CAIObject {
    AI_CLASS(CAIProximity, CAIObject)
public:
    // Into the enemy lists of group A, then group B.
    void LinkEnemy();
    // Into the own-group lists of group A, then group B.
    void LinkOwn();
    // Pushes this proximity onto the group's list at *head through the link
    // of the group's side; answers the other group.
    CAIMnemePtr* Push(const CAIMnemePtr* group, CAIProximity** head);
    // The next proximity after this one on a list of the group, or of the
    // player.
    CAIProximity* NextOfGroup(const CAIMnemePtr* group) const { return group == groupA ? linkA : linkB; }
    CAIProximity* NextOfPlayer(int32_t player) const { return player == playerA ? nextA : nextB; }
    CAIMnemePtr* Other(const CAIMnemePtr* group) const { return group == groupA ? groupB : groupA; }

    CAIMnemePtr* groupA = nullptr;
    CAIProximity* linkA = nullptr;
    CAIMnemePtr* groupB = nullptr;
    CAIProximity* linkB = nullptr;
    float distance = 0.0f;
    int32_t playerA = -1;
    CAIProximity* nextA = nullptr;
    int32_t playerB = -1;
    CAIProximity* nextB = nullptr;
    float dirY = 0.0f, dirX = 0.0f;
};

// What the planner keeps for its proximity steps, under its own names: the
// cursors of the pair being tested and every player's two lists.
struct AIProximityLists {
    uint32_t playerCursor;       // the pair's first player; the player being linked
    uint32_t otherPlayerCursor;  // the pair's second player
    uint32_t pairKindA, pairKindB;
    CAIMnemePtr* pairGroupA;
    CAIMnemePtr* pairGroupB;
    CAIProximity* enemyProximityLists[kAIMaxPlayers];
    CAIProximity* ownProximityLists[kAIMaxPlayers];
};

// The answers of the stepping calls.
enum : int32_t { PROXIMITY_MORE = 0, PROXIMITY_DONE = 1, PROXIMITY_NO_GROUPS = 2 };

// Every player's two lists emptied, every proximity destroyed once (an
// enemy one stands on two players' lists).
void aiProximity_DeleteAll(AIProximityLists* lists);
// Tests one pair of tracked groups per call over the sets of players
// 0..playerCount - 1 (a player may have none): for player A, kind a and
// group g of A's list, every later group h (later in the list, then the
// later kinds of A, then the later players).  A pair closer than the range
// is filed by the players' relation: 1 on A's own list, 4 on both enemy
// lists.  Answers PROXIMITY_DONE after the last pair, PROXIMITY_NO_GROUPS
// when no set holds a group at all.
int32_t aiProximity_MakeStep(AIProximityLists* lists, CAIMnemeSet* const* sets, uint32_t playerCount);
// Links one player's lists into their groups per call, each proximity into
// each of its groups once.  Answers PROXIMITY_DONE after the last player.
int32_t aiProximity_LinkStep(AIProximityLists* lists, uint32_t playerCount);
