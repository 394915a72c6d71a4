// ai_soldier.cpp -- CSoldier, CBerserker and CLeader: their tables, their
// parents' indices and the leader's identity.
#include "ai/world/ai_soldier.h"

#include <cstring>

#include "ai/runtime/ai_policy.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_unit.h"
#include "kernel/trace.h"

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
    aiRoot_Free(name);
    const size_t length = strlen(text);
    name = static_cast<char*>(aiRoot_NewBuffer(uint32_t(length + 1)));
    memcpy(name, text, length + 1);
}

void CLeader::SetClan(int32_t index) {
    aiWorld_CheckIndex("CLeader::SetClan", index, kAiMaxClans);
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
