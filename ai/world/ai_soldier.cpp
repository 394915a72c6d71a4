// ai_soldier.cpp -- CSoldier, CBerserker and CLeader: their tables, their
// parents' indices, the leader's identity, their ratings and updates.
#include "ai/world/ai_soldier.h"

#include <cstring>

#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_unit.h"
#include "kernel/trace.h"

// Soldiers and leaders enter the world's tables as they are constructed, keep the index they are
// given, and are handed to aiWorld_Forget on destruction. The setters check an index before
// storing it and raise gAiWorldChanged just when the value differs, so repeating a call asks for
// no recount. Both classes share one rating formula and one fighting update, differing in scale
// and interval.
CSoldier::CSoldier() { soldierIndex = aiWorld_AddSoldier(this); }

CSoldier::~CSoldier() { aiWorld_Forget(this); }

void CSoldier::SetUnit(int32_t index) {
    aiWorld_CheckIndex("CSoldier::SetUnit", index, kAiMaxUnits);
    if (index != unitIndex) gAiWorldChanged = 1;
    unitIndex = index;
}

int32_t CSoldier::GetGroupSize() const {
    const CUnit* u = aiWorld_GetUnit(unitIndex);
    return u ? int32_t(u->livingCount) : 1;
}

// The fighting rating that perception sums into a side's strength.
static float SoldierRating(const CAIHuman* h) {
    // Seven terms of equal weight: with each at 1 a soldier rates 1 and a leader 2.
    return (h->rank + h->currentA + h->currentB + h->currentC + h->offenceFactor + h->defenceFactor +
            h->speedFactor) /
           7.0f;
}

float CSoldier::GetRating() const { return SoldierRating(this); }

void CSoldier::Update() { UpdateFighter(ai_kernel.ticksPerSecond / 4); }

float CLeader::GetRating() const { return SoldierRating(this) * 2.0f; }

void CLeader::Update() { UpdateFighter(ai_kernel.ticksPerSecond); }

CLeader::CLeader() {
    leaderIndex = aiWorld_AddLeader(this);
    state |= kArtefactLeaderBit;
}

CLeader::~CLeader() {
    aiRoot_Free(name);
    aiWorld_Forget(this);
}

void CLeader::SetId(int32_t id) {
    leaderId = id;
    policy = aiPolicy_LoadLeaderRecord(id);
}

void CLeader::SetName(const char* text) {
    if (!text) trace_Error("Cannot set leader name to null");
    // The old copy is freed before the new one is made, so the text must not point into the
    // present name.
    aiRoot_Free(name);
    const size_t length = strlen(text);
    name = static_cast<char*>(aiRoot_NewBuffer(uint32_t(length + 1)));
    memcpy(name, text, length + 1);
}

void CLeader::SetClan(int32_t index) {
    aiWorld_CheckIndex("CLeader::SetClan", index, kAiMaxClans);
    // Setting the same clan again keeps the army. A real change clears it, so a caller setting
    // both must set the clan first.
    if (index == clanIndex) return;
    armyIndex = -1;
    clanIndex = index;
    gAiWorldChanged = 1;
}

void CLeader::SetArmy(int32_t index) {
    aiWorld_CheckIndex("CLeader::SetArmy", index, kAiMaxArmies);
    if (index != armyIndex) gAiWorldChanged = 1;
    armyIndex = index;
}
