// ai_clan.h -- CClan, a battle side's clan: its identity from the game
// file, its player, the armies the census lists under it with their counts,
// and the stores counts it carries from the campaign and back.
#pragma once

#include <cstdint>

#include "ai/runtime/ai_object.h"
#include "ai/world/ai_world.h"

class CArmy;
class CAIActor;
struct aiPolicy_Record;

constexpr int kAiClanCounts = 50;

class CClan : public CAIObject {
    AI_CLASS(CClan, CAIObject)
public:
    // Appended to the clan table (a full table is fatal).
    CClan();
    ~CClan() override;

    // The game file's clan id; the clan's learned-policy record with it.
    void SetId(int32_t id);
    // The census recounts when the player changes; -1 or a player index.
    void SetPlayer(int32_t player);
    // A copy of the text (none with null); the English flag for "English"
    // in any letter case.
    void SetName(const char* text);
    // The first centre actor of an army in play, or none.
    CAIActor* GetCentreActor();
    // The 50 block counts: each value lands in the row of its sign.
    void SetCounts(const int32_t* values);
    // One count joined back from its two rows (0 outside 0-49).
    int32_t GetCount(int kind) const;

    uint32_t tableIndex = 0;
    int32_t player = -1;
    char* name = nullptr;
    uint32_t status = AI_WORLD_GONE;
    int32_t clanId = 0;
    uint32_t english = 0;
    CArmy* armies[kAiClanArmies] = {};
    aiWorld_Count leaders = {};
    uint32_t armyCount = 0;
    aiWorld_Count livingArmies = {};
    aiWorld_Count livingUnits = {};
    aiWorld_Count soldiers = {};
    // 1.0 at the clan's own index, -1.0 at every other.
    float clanRow[kAiMaxClans] = {};
    // The block's counts that are 0 or more, and the negated negative ones.
    int32_t positiveCounts[kAiClanCounts] = {};
    int32_t negativeCounts[kAiClanCounts] = {};
    aiPolicy_Record* policy = nullptr;
};
