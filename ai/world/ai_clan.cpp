// ai_clan.cpp -- CClan: identity, player, name, centre actor and the block
// counts kept in two rows by sign.
#include "ai/world/ai_clan.h"

#include <strings.h>

#include <cstring>

#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_army.h"

CClan::CClan() {
    tableIndex = aiWorld_AddClan(this);
    // Needs the table index from the line above: the clan at index 2 gets 1 in place 2 and -1
    // towards the others.
    for (int i = 0; i < kAiMaxClans; ++i) clanRow[i] = uint32_t(i) == tableIndex ? 1.0f : -1.0f;
}

CClan::~CClan() {
    aiRoot_Free(name);
    aiWorld_Forget(this);
}

void CClan::SetId(int32_t id) {
    clanId = id;
    policy = aiPolicy_LoadClanRecord(id);
}

void CClan::SetPlayer(int32_t index) {
    aiWorld_CheckIndex("CClan::SetPlayer", index, kAIMaxPlayers);
    // Flags the world as changed only when the player really differs.
    if (index != player) gAiWorldChanged = 1;
    player = index;
}

void CClan::SetName(const char* text) {
    aiRoot_Free(name);
    name = nullptr;
    // Cleared before the null check, so a clan without a name is not left marked as English.
    english = 0;
    if (!text) return;
    const size_t length = strlen(text);
    name = static_cast<char*>(aiRoot_NewBuffer(uint32_t(length + 1)));
    memcpy(name, text, length + 1);
    english = strcasecmp(text, "English") == 0 ? 1 : 0;
}

// Takes the first army in play that yields an actor, in slot order, without comparing armies.
CAIActor* CClan::GetCentreActor() {
    if (status == AI_WORLD_GONE) return nullptr;
    for (uint32_t k = 0; k < armyCount && k < uint32_t(kAiClanArmies); ++k) {
        CArmy* a = armies[k];
        if (!a || a->status != AI_WORLD_IN_PLAY) continue;
        if (CAIActor* actor = a->GetCentreActor()) return actor;
    }
    return nullptr;
}

// Splits each value by sign: 5 is stored as 5 and 0, -3 as 0 and 3. The array must hold
// kAiClanCounts values.
void CClan::SetCounts(const int32_t* values) {
    for (int k = 0; k < kAiClanCounts; ++k) {
        const int32_t v = values[k];
        positiveCounts[k] = v >= 0 ? v : 0;
        // Negated through unsigned arithmetic: the most negative value comes
        // back as itself and still joins back exactly.
        negativeCounts[k] = v < 0 ? int32_t(0u - uint32_t(v)) : 0;
    }
}

int32_t CClan::GetCount(int kind) const {
    if (kind < 0 || kind >= kAiClanCounts) return 0;
    // Subtracting unsigned avoids signed overflow when the negative row holds the most negative
    // value.
    return int32_t(uint32_t(positiveCounts[kind]) - uint32_t(negativeCounts[kind]));
}
