// ai_unit.cpp -- CUnit: its army and slot, the centre of its living and the
// soldier nearest a point.
#include "ai/world/ai_unit.h"

#include <cfloat>
#include <iterator>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_soldier.h"

// Keeps a unit's place in the world and answers questions about its soldiers by walking the roster
// or the living list. Each walk stops at the array's size whatever the count says, and looks at
// Condition again, since a listed soldier may no longer stand. UpdateCentre must run before
// GetCentreSoldier, which reads the stored centre. The current behaviour is a vote among the
// soldiers' agents, cached for the tick.
CUnit::CUnit() { tableIndex = aiWorld_AddUnit(this); }

CUnit::~CUnit() { aiWorld_Forget(this); }

void CUnit::SetArmy(int32_t index) {
    aiWorld_CheckIndex("CUnit::SetArmy", index, kAiMaxArmies);
    if (index != army) gAiWorldChanged = 1;
    army = index;
}

void CUnit::SetSlot(int32_t value) {
    aiWorld_CheckSlot("CUnit::SetSlot", value);
    if (value != slot) gAiWorldChanged = 1;
    slot = value;
}

void CUnit::UpdateCentre() {
    float sx = 0.0f, sz = 0.0f;
    uint32_t n = 0;
    for (uint32_t i = 0; i < livingCount && i < uint32_t(kAiUnitRoster); ++i) {
        const CSoldier* s = living[i];
        if (!s || s->Condition() != ARTEFACT_ALIVE) continue;
        sx += s->x;
        sz += s->y;
        ++n;
    }
    // Cleared first, so a unit with nobody standing does not keep its old centre and nothing is
    // divided by zero.
    centreX = centreZ = 0.0f;
    if (n) centreX = sx / float(n), centreZ = sz / float(n);
}

void CUnit::NearestSoldier(const float* point, CSoldier** soldier, float* distance2) const {
    CSoldier* best = nullptr;
    float bestD = FLT_MAX;
    for (uint32_t i = 0; i < livingCount && i < uint32_t(kAiUnitRoster); ++i) {
        CSoldier* s = living[i];
        if (!s || s->Condition() != ARTEFACT_ALIVE) continue;
        const float dx = s->x - point[0], dz = s->y - point[1], d = dx * dx + dz * dz;
        // The strict comparison leaves a tie with the soldier earlier in the list.
        if (d < bestD) best = s, bestD = d;
    }
    *soldier = best;
    *distance2 = bestD;
}

CSoldier* CUnit::GetCentreSoldier() const {
    const float centre[2] = {centreX, centreZ};
    CSoldier* s = nullptr;
    float d = 0.0f;
    NearestSoldier(centre, &s, &d);
    return s;
}

int32_t CUnit::FindInRoster(const CAIActor* actor) const {
    for (uint32_t i = 0; i < rosterCount && i < uint32_t(kAiUnitRoster); ++i)
        if (actor && roster[i] == actor) return int32_t(i);
    return -1;
}

uint32_t CUnit::GetDeadMask() const {
    // Bits start set and are cleared for standing soldiers, so empty places and those past
    // rosterCount read as dead. A roster of three with the second dead gives 0xFFFFFFFA.
    uint32_t mask = ~0u;
    for (uint32_t i = 0; i < rosterCount && i < uint32_t(kAiUnitRoster); ++i)
        if (roster[i] && roster[i]->Condition() == ARTEFACT_ALIVE) mask &= ~(1u << i);
    return mask;
}

int32_t CUnit::CurrentBehaviour() {
    if (behaviourTick == ai_kernel.tick) return behaviour;
    // A soldier keeps no code of its own: the one routing comrade of a unit
    // that was last to join an agent would otherwise speak for all, and an
    // agent that ended would go on speaking.
    int32_t votes[kAiBehaviourCodes] = {};
    int32_t best = -1;
    for (uint32_t i = 0; i < rosterCount && i < uint32_t(kAiUnitRoster); ++i) {
        const CSoldier* s = roster[i];
        if (!s || s->Condition() != ARTEFACT_ALIVE || !s->agent) continue;
        const int32_t code = aiUnit_BehaviourCode(s->agent);
        // Agents outside the name table have no vote, which also keeps the index into votes valid.
        if (code < 0) continue;
        // A code must pass the leader to replace it, so on a tie the first to reach the count
        // stays: votes 8, 11, 11, 8 give 11.
        if (++votes[code] > (best < 0 ? 0 : votes[best])) best = code;
    }
    behaviour = best;
    behaviourTick = ai_kernel.tick;
    return behaviour;
}

int32_t aiUnit_BehaviourCode(const CAIObject* agent) {
    // A name's position is its code, so reordering changes what callers receive; the assertion
    // below checks just the number of names.
    static const char* const kNames[] = {
        "CAIScout",   "CAIRout",     "CAISodOff",    "CAIGuardBE",     "CAIVillager1", "CAIVillager2",
        "CAIWalker",  "CAIPatrol",   "CAIAttack",    "CAIAttackH",     "CAIAttackV",   "CAILeaveModel",
        "CAIAttackBI", "CAIAttackBE", "CAIRaidBI",   "CAIAttackWA",    "CAIDefendWA",  "CAIRetreat",
        "CAIHairyKipper", "CAILoose", "CAIConga",    "CAILineUp",      "CAIWedgie",    "CAISurround"};
    static_assert(std::size(kNames) == kAiBehaviourCodes);
    static uint32_t ids[std::size(kNames)] = {};
    // The hashes are worked out on the first call and kept; a zero first entry means they are not
    // filled yet.
    if (ids[0] == 0)
        for (size_t i = 0; i < std::size(kNames); ++i) ids[i] = aiClass_Hash(kNames[i]);
    if (!agent) return -1;
    const uint32_t id = agent->GetClassId();
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (ids[i] == id) return int32_t(i);
    return -1;
}
