// battle_fx_standins.cpp -- recording stand-ins for the particles, dust,
// fires and deselection that the timed 3D events ask of the battle.
#include "battle/battle_fx_standins.h"

#include "engine3d/ai3d_bridge.h"
#include "engine3d/timed_event.h"

namespace {

// A long battle must not grow the record without bound.
constexpr size_t kMaxCalls = 4096;
std::vector<BattleFxCall> gCalls;
int32_t gFireSlots = 5;
int32_t gFiresBurning;

void Note(const char* name, float a, float b, float c, float d, float e, int32_t answer) {
    if (gCalls.size() < kMaxCalls) gCalls.push_back({name, {a, b, c, d, e}, answer});
}

void SpawnParticle(float x, float y, float z, int type, float value) {
    Note("fx_SpawnParticle", x, y, z, float(type), value, 0);
}
void Burst(float x, float y, float z, float strength) { Note("fx_Burst", x, y, z, strength, 0.0f, 0); }
int AddFire(float x, float y, float z, float size, uint32_t lifetimeMs) {
    const int32_t slot = gFiresBurning < gFireSlots ? gFiresBurning++ : -1;
    Note("fx_AddFire", x, y, z, size, float(lifetimeMs), slot);
    return slot;
}
void FeedFire(int slot) { Note("fx_FeedFire", float(slot), 0.0f, 0.0f, 0.0f, 0.0f, 0); }
// The dead flag and the selection-changed flag the interface will read.
void MarkForDeselect(int character) {
    ai3D_Character(character)->interfaceFlags |= 0x10;
    Note("battleUi_MarkForDeselect", float(character), 0.0f, 0.0f, 0.0f, 0.0f, 0);
}

}  // namespace

void battleFx_InstallEventCalls() {
    static const Ai3dEffectCalls kCalls = {SpawnParticle, Burst, AddFire, FeedFire, MarkForDeselect};
    ai3D_SetEffectCalls(&kCalls);
    battleFx_ResetCalls();
}

const std::vector<BattleFxCall>& battleFx_Calls() { return gCalls; }
void battleFx_ResetCalls() {
    gCalls.clear();
    gFiresBurning = 0;
}
void battleFx_SetFireSlots(int32_t slots) { gFireSlots = slots; }
