// ai_soldier.h -- the humans an army fields: CSoldier (a member of a unit),
// CBerserker (a soldier of a berserker unit) and CLeader (an army's
// commander), with their tables, indices, setters, ratings and the update
// they share.
#pragma once

#include <cstdint>

#include "ai/world/ai_human.h"

struct aiPolicy_Record;

class CSoldier : public CAIHuman {
    AI_CLASS(CSoldier, CAIHuman)
public:
    // Appended to the soldier table (a full table is fatal).
    CSoldier();
    ~CSoldier() override;

    // -1 or a unit index; the census recounts when it changes.
    void SetUnit(int32_t unit);

    // Fights its opponent, otherwise follows its agent; an exchange with
    // nothing to do brings it back a quarter of a second later.
    void Update() override;
    float GetRank() const override { return rank; }
    float GetRating() const override;
    // A soldier's group is its unit.
    int32_t GetGroupId() const override { return unitIndex; }
    // Its unit's living count; 1 without a unit.
    int32_t GetGroupSize() const override;

    int32_t clanIndex = -1;
    int32_t armyIndex = -1;
    int32_t unitIndex = -1;
    uint32_t soldierIndex = 0;
    int32_t rosterPosition = -1;
    int32_t spare2 = 0;
};

class CBerserker : public CSoldier {
    AI_CLASS(CBerserker, CSoldier)
public:
    CBerserker() = default;
    ~CBerserker() override = default;
};

constexpr int kAiLeaderStats = 5;

class CLeader : public CAIHuman {
    AI_CLASS(CLeader, CAIHuman)
public:
    // Appended to the leader table (a full table is fatal); the leader bit.
    CLeader();
    ~CLeader() override;

    // The game file's leader id; the leader's learned-policy record with it.
    void SetId(int32_t id);
    // A copy of the text; null is fatal ("Cannot set leader name to null").
    void SetName(const char* text);
    // A new clan takes the leader out of its army (-1) and recounts.
    void SetClan(int32_t clan);
    // -1 or an army index; the census recounts when it changes.
    void SetArmy(int32_t army);

    // As a soldier's, but a second later.
    void Update() override;
    // Twice a soldier's.
    float GetRating() const override;

    int32_t clanIndex = -1;
    int32_t armyIndex = 0;
    uint32_t leaderIndex = 0;
    char* name = nullptr;
    int32_t leaderId = 0;
    float blockValue = 0.0f;
    float stats[kAiLeaderStats] = {};
    aiPolicy_Record* policy = nullptr;
    int32_t spare2 = -1;
};
