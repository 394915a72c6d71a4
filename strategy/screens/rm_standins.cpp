// rm_standins.cpp -- the strategic game's stand-ins for the parts of the
// program that do not exist yet, one section each; every section is
// replaced whole when its part is built.
#include "strategy/screens/rm_standins.h"

#include <cstring>

#include "kernel/kernel.h"
#include "platform/host/input.h"
#include "platform/host/keys.h"
#include "strategy/screens/rm_frame.h"
#include "strategy/sim/clan_locations.h"
#include "strategy/sim/screen_link.h"

// ---- events and the battle list ----
CBattleList gBattleList;
CRMEventList gEventList;
void CBattleList::Reset() {}
void CBattleList::Process() {}
void CRMEventList::Reset() {}
void rm_ScheduleInitialEvents() {}

// ---- clan data and army references ----
void CClanData::RateLocations() {}
void clan_CreateAll() { clan_CreateLocationLists(); }

// ---- routes ----
void loc_BuildNeighbourLists() {}

// ---- sound ----
void bsnd_LoadScreenBank() {}
TSound gSound;
bsnd_Record gBsndRecord = {0, -1, 0, 0.0f, {}, {}, 0};
void bsnd_ResetRecord() {
    gBsndRecord = {0, -1, 0, 0.0f, {}, {}, 0};
    gSound = TSound();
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
void TSound::Init() {}
void TSound::ReleaseAll() { memset(gBsndRecord.loaded, 0, sizeof gBsndRecord.loaded); }
void TSound::LoadSample(int32_t slot, const char*, int32_t) {
    if (slot >= 0 && slot < kBsndSlots) gBsndRecord.loaded[slot] = 1;
}
void TSound::SetEffectsVolume(float volume) { mEffectsAttenuation = 1.0f - volume; }
void TSound::SetVoiceVolume(float volume) { mVoiceVolume = volume; }

// ---- save games ----
int rm_LoadGame(const char*) { return 0; }
void event_ReadSaveSlots() {}
const char* event_SaveSlotDescription(int) { return "Empty Slot"; }

// ---- tabs and hotspots ----
void rmScreen_TabsInit() {}
int rmScreen_TabsUpdate() { return 0; }
void rmScreen_HotspotClear() {}
void rmScreen_HotspotSetScreenCallbacks() {}

// ---- text entry ----
uint8_t gTextEntryActive = 0;
void rmScreen_TextEntryKey() {}

// ---- keys ----
int16_t gShowAll = 0;
namespace {
bool sEscapeHeld = false;
bool sBattleKeyHeld = false;

// Escape with Backspace is the kernel's quit, not a way back.
bool EscapeAlone() { return key_Held(keyState, KEY_ESCAPE) && !key_Held(keyState, KEY_BACK); }
}  // namespace

void rmScreen_GlobalKeysStart() {
    sEscapeHeld = EscapeAlone();
    sBattleKeyHeld = key_Held(keyState, KEY_B);
}

void rmScreen_GlobalKeys() {
    const bool escape = EscapeAlone(), battleKey = key_Held(keyState, KEY_B);
    if (escape && !sEscapeHeld) gKernel->SetState(STATE_FRONTEND);
    else if (battleKey && !sBattleKeyHeld) gKernel->SetState(STATE_BATTLE);
    sEscapeHeld = escape;
    sBattleKeyHeld = battleKey;
    // F1 acts on every frame it is down; a held button ends the run at once.
    if (key_Held(keyState, KEY_F1)) {
        gScreenLink.fastMode = gScreenLink.fastMode ? 0 : 1;
        if (gScreenLink.fastMode && (mouseState.leftHeld || mouseState.rightHeld)) gScreenLink.fastMode = 0;
    }
}

// ---- caravans and armies ----
bool caravan_GetDealView(caravan* c, caravan_DealView* view) {
    if (!c) return false;
    caravan_Standin* r = reinterpret_cast<caravan_Standin*>(c);
    view->to = r->to;
    view->money = &r->money;
    view->lineCount = r->lineCount;
    view->lineType = r->lineType;
    view->lineAmount = r->lineAmount;
    return true;
}
loc_eco* army_TargetLocation(const army* a) {
    return a ? reinterpret_cast<const army_Standin*>(a)->target : nullptr;
}
caravan* caravan_FromStandin(caravan_Standin* record) { return reinterpret_cast<caravan*>(record); }
army* army_FromStandin(army_Standin* record) { return reinterpret_cast<army*>(record); }

// ---- map overlays and input ----
void mapView_MouseInput() {}
void mapView_DrawRoute(const route_path*, float, int32_t) {}

// ---- status bars, panel bodies and portraits ----
void rmScreen_ClanStatusBar(loc_eco*, int) {}
void rmScreen_TownStatusBar(loc_eco*, int) {}
void rmScreen_MilitaryLoadPortraits() {}
int32_t gMilitaryBoxCount = 0;

// ---- economy graph and workforce screen ----
void rmScreen_GraphSetColours() {}
int32_t gGraphType = 0, gGraphWord = 0;
int32_t gPlaceStrongholdMode = 0;

// ---- clan turn and the economy's request ----
uint8_t gEconomyRecompute = 0;
int32_t gClanTurnPosition = 0, gClanTurnCounter = 0;
