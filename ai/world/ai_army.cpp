// ai_army.cpp -- CArmy: its clan and name, where its people stand, its
// formation slots and the unit to lead a plan with.
#include "ai/world/ai_army.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "ai/runtime/ai_math.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_soldier.h"
#include "ai/world/ai_unit.h"

namespace {

// Two ranks of five: (across, along) in units of the spacing.
constexpr float kSlotOffsets[kAiArmySlots][2] = {
    {0.5f, 2.0f},  {0.5f, 1.0f},  {0.5f, 0.0f},  {0.5f, -1.0f},  {0.5f, -2.0f},
    {-0.5f, 2.0f}, {-0.5f, 1.0f}, {-0.5f, 0.0f}, {-0.5f, -1.0f}, {-0.5f, -2.0f},
};

// The slot's offsets M, N; a slot outside 0-9 stands at the centre.
void SlotOffsets(const CArmy* army, int32_t slot, float* m, float* n) {
    *m = *n = 0.0f;
    if (slot < 0 || slot >= kAiArmySlots) return;
    // The spacing grows with the square root of the soldier count, so the area grows in step with
    // strength. With 100 soldiers it is 0.96, which puts slot 0 at m = 1.92 and n = 7.68; with
    // none, all slots fall on the centre.
    const float spacing = std::sqrt(float(army->soldiers.current)) * 3.0f * 0.032f;
    *m = 4.0f * kSlotOffsets[slot][0] * spacing;
    *n = 4.0f * kSlotOffsets[slot][1] * spacing;
}

bool Stands(const CAIArtefact* a) { return a && a->Condition() == ARTEFACT_ALIVE; }

bool AnyStanding(const CUnit* u) {
    // The roster size bounds the walk as well as the count, so a larger count cannot read past the
    // array. Entries may be null or no longer alive.
    for (uint32_t i = 0; i < u->livingCount && i < uint32_t(kAiUnitRoster); ++i)
        if (Stands(u->living[i])) return true;
    return false;
}

}  // namespace

CArmy::CArmy() { tableIndex = aiWorld_AddArmy(this); }

CArmy::~CArmy() {
    // The name is the army's own copy, made by SetName, so it is released here.
    aiRoot_Free(name);
    aiWorld_Forget(this);
}

void CArmy::SetClan(int32_t index) {
    aiWorld_CheckIndex("CArmy::SetClan", index, kAiMaxClans);
    // The change flag goes up only for a different clan, so setting the same one again causes no
    // recount.
    if (index != clan) gAiWorldChanged = 1;
    clan = index;
}

void CArmy::SetName(const char* text) {
    // The old copy is released before the text is read, so the text must not be this army's own
    // name buffer.
    aiRoot_Free(name);
    name = nullptr;
    if (!text) return;
    const size_t length = strlen(text);
    name = static_cast<char*>(aiRoot_NewBuffer(uint32_t(length + 1)));
    memcpy(name, text, length + 1);
}

// The leader and each unit with someone standing weigh the same, whatever the unit's size: a
// leader at x 100 and one unit centred at 110 give 105.
void CArmy::UpdatePosition() {
    float sx = 0.0f, sz = 0.0f;
    uint32_t n = 0;
    if (Stands(leader)) sx = leader->x, sz = leader->y, n = 1;
    for (CUnit* u : units) {
        if (!u) continue;
        u->UpdateCentre();
        if (!AnyStanding(u)) continue;
        sx += u->centreX, sz += u->centreZ, ++n;
    }
    // With nobody standing the last centre and facing are kept, which also avoids dividing by
    // zero.
    if (!n) return;
    liveX = sx / float(n);
    liveZ = sz / float(n);
    // Exactly at the map's centre there is no outward direction, so the old facing stays.
    if (liveX != 128.0f || liveZ != 128.0f) liveFacing = aiMath_AngleOf(liveX - 128.0f, liveZ - 128.0f);
}

CAIActor* CArmy::GetCentreActor() {
    UpdatePosition();
    const float centre[2] = {liveX, liveZ};
    CAIActor* best = nullptr;
    float bestD = FLT_MAX;
    if (Stands(leader)) {
        const float dx = leader->x - liveX, dz = leader->y - liveZ;
        // This distance is squared, and the ones from NearestSoldier are compared with it
        // directly, so they must be squares too. On a tie the leader stays.
        best = leader, bestD = dx * dx + dz * dz;
    }
    for (const CUnit* u : units) {
        if (!u || u->status != AI_WORLD_IN_PLAY) continue;
        CSoldier* s = nullptr;
        float d = 0.0f;
        u->NearestSoldier(centre, &s, &d);
        if (s && d < bestD) best = s, bestD = d;
    }
    return best;
}

void CArmy::GetSlotPosition(int32_t slot, float* point, int32_t* facing) const {
    float m, n;
    SlotOffsets(this, slot, &m, &n);
    // Where the sine is 1 and the cosine 0, the offset (m, n) turns into (n, -m);
    // GetLiveSlotPosition turns it into (-n, m).
    const float c = aiMath_Cos(formationFacing), s = aiMath_Sin(formationFacing);
    point[0] = formationX + m * c + n * s;
    point[1] = formationZ + n * c - m * s;
    *facing = formationFacing;
}

void CArmy::GetPosition(float* point, int32_t* facing) const {
    point[0] = formationX;
    point[1] = formationZ;
    *facing = formationFacing;
}

CUnit* CArmy::GetBestUnit() const {
    CUnit* best = nullptr;
    float fastest = 0.0f;
    for (CUnit* u : units) {
        if (!u || u->status != AI_WORLD_IN_PLAY || !u->livingCount || !u->living[0]) continue;
        const float speed = u->living[0]->maxSpeed;
        // The strict test keeps the earlier slot on a tie and passes over a unit whose first
        // soldier has speed 0.
        if (speed > fastest) best = u, fastest = speed;
    }
    return best;
}

void CArmy::GetLiveSlotPosition(int32_t slot, float* point, int32_t* facing) const {
    float m, n;
    SlotOffsets(this, slot, &m, &n);
    const float c = aiMath_Cos(liveFacing), s = aiMath_Sin(liveFacing);
    point[0] = liveX + m * c - n * s;
    point[1] = liveZ + m * s + n * c;
    *facing = liveFacing;
}

// Gives what the last UpdatePosition left and does not refresh it.
void CArmy::GetCentre(float* point, int32_t* facing) const {
    point[0] = liveX;
    point[1] = liveZ;
    *facing = liveFacing;
}

uint32_t CArmy::GetGoneSlotMask() const {
    // Bits above the ten slots stay set as well: with units in play in slots 0 and 2 only, the
    // mask is 0xFFFFFFFA.
    uint32_t mask = ~0u;
    for (int i = 0; i < kAiArmySlots; ++i)
        if (units[i] && units[i]->status == AI_WORLD_IN_PLAY) mask &= ~(1u << i);
    return mask;
}
