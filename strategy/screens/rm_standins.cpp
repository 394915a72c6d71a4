// rm_standins.cpp -- the strategic game's stand-ins for the parts of the
// program that do not exist yet, one section each; every section is
// replaced whole when its part is built.
#include "strategy/screens/rm_standins.h"

#include <cstring>

#include "kernel/kernel.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/army_reference.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/screen_link.h"

// ---- sound ----
void bsnd_LoadScreenBank() {}
bsnd_Record gBsndRecord = {0, -1, 0, 0.0f, {}, 0};
void bsnd_ResetRecord() {
    gBsndRecord = {0, -1, 0, 0.0f, {}, 0};
    gSound.ReleaseAll();
    gSound.SetEffectsVolume(1.0f);
    gSound.SetVoiceVolume(1.0f);
}
void bsnd_Play(int32_t slot, int32_t variants, float volume) {
    ++gBsndRecord.plays;
    gBsndRecord.lastSlot = slot;
    gBsndRecord.lastVariants = variants;
    gBsndRecord.lastVolume = volume;
    if (slot >= 0 && slot < kBsndSlots) ++gBsndRecord.slotPlays[slot];
}
void bsnd_Shutdown() {
    gSound.ReleaseAll();
    ++gBsndRecord.shutdowns;
}

// ---- battle hand-off ----
rm_BattleSetupPoint gBattleSetup = {};
rm_BattleLaunchRecord gBattleLaunchRecord = {};
void rm_LaunchLocationBattle(loc_eco* location) {
    ++gBattleLaunchRecord.locationBattles;
    gBattleLaunchRecord.location = location;
    if (gKernel) gKernel->SetState(STATE_BATTLE);
}
void rm_WriteBattleSetup() { ++gBattleLaunchRecord.buildingSetups; }

// ---- portraits ----
void rmScreen_MilitaryLoadPortraits() {}
int32_t gMilitaryBoxCount = 0;

// ---- economy graph and workforce screen ----
int32_t gGraphWord = 0;

// ---- clan turn and the economy's request ----
uint8_t gEconomyRecompute = 0;
int32_t gClanTurnPosition = 0, gClanTurnCounter = 0;
