// rm_standins.h -- what the strategic game calls of parts of the program
// that do not exist yet.  Each section stands in for one of them and does
// the least its callers need; each is replaced whole by the real thing.
#pragma once

#include <cstdint>

#include "strategy/screens/map_view.h"
#include "strategy/sim/route.h"

class loc_eco;
class caravan;
class army;

// ---- events and the battle list ----
// The pending battles and missions; processed every frame.
class CBattleList {
public:
    void Reset();
    void Process();
};
// The timed campaign events.
class CRMEventList {
public:
    void Reset();
};
extern CBattleList gBattleList;
extern CRMEventList gEventList;
// The first campaign events.
void rm_ScheduleInitialEvents();

// ---- clan data and army references ----
// A clan's spies, scouts and messengers and its rating of its locations.
class CClanData {
public:
    void RateLocations();
    int32_t clan = 0;
};
// The armies a clan holds.
class CArmyReferenceList;
// Fills the three per-clan tables for clans 0 to 68: the location lists
// are made; clan data and army references stay null until they exist.
void clan_CreateAll();

// ---- routes ----
// Every location's list of neighbours.
void loc_BuildNeighbourLists();

// ---- sound ----
// The 2D screens' samples (button, arrow, toggle, page, horse, sheep, cow).
void bsnd_LoadScreenBank();
void bsnd_Play(int32_t slot, int32_t variants, float volume);
// Releases every sample and the sound device.
void bsnd_Shutdown();
// The sound object's samples and volumes: nothing sounds, but what was
// asked is kept for the tests to read.
class TSound {
public:
    void Init();
    void ReleaseAll();
    void LoadSample(int32_t slot, const char* path, int32_t voice);
    void SetEffectsVolume(float volume);
    void SetVoiceVolume(float volume);
    // 0 at full volume, 1 silent.
    float EffectsAttenuation() const { return mEffectsAttenuation; }
    float mEffectsAttenuation = 0.0f;
    float mVoiceVolume = 1.0f;
};
extern TSound gSound;
constexpr int kBsndSlots = 64;
struct bsnd_Record {
    int32_t plays;            // every bsnd_Play
    int32_t lastSlot;         // -1 before the first
    int32_t lastVariants;
    float lastVolume;
    int32_t slotPlays[kBsndSlots];
    uint8_t loaded[kBsndSlots];
    int32_t shutdowns;
};
extern bsnd_Record gBsndRecord;
void bsnd_ResetRecord();

// ---- save games ----
// Loads the slot into the strategic game: 1, or 0 when it cannot (no game
// can be loaded yet, so always 0).
int rm_LoadGame(const char* slotName);
// The slot page's ten slot descriptions: no game can be saved yet, so every
// slot reads "Empty Slot".
constexpr int RM_SAVE_SLOTS = 10;
void event_ReadSaveSlots();
const char* event_SaveSlotDescription(int slot);

// ---- tabs and hotspots ----
void rmScreen_TabsInit();
// The screen a tab asks for (1-12), a negative value while a wipe runs,
// else 0.
int rmScreen_TabsUpdate();
void rmScreen_HotspotClear();
void rmScreen_HotspotSetScreenCallbacks();

// ---- text entry ----
extern uint8_t gTextEntryActive;
void rmScreen_TextEntryKey();

// ---- keys ----
// The keys every screen shares: Escape (with Backspace up: Escape with
// Backspace quits) goes back to the front end, B fights a battle.  Each
// acts on its press; the startup takes the keys held as it starts, so a
// key held across the change of state does nothing.  F1 toggles the day
// run on every frame it is down, and a mouse button held ends the run at
// once.
void rmScreen_GlobalKeys();
void rmScreen_GlobalKeysStart();
// The show-all switch: every location, army and caravan is shown, and the
// diplomacy list offers every action.
extern int16_t gShowAll;

// ---- caravans and armies ----
// The fields of a caravan that the trade deal reads and writes, and an
// army's target location.  Until the records exist, a caravan or an army
// pointer names one of the stand-in records below.
constexpr int RM_CARAVAN_LINES = 5;
struct caravan_DealView {
    loc_eco* to;          // destination
    int16_t* money;       // the purse
    uint8_t lineCount;
    uint8_t* lineType;    // RM_CARAVAN_LINES goods types
    int16_t* lineAmount;  // RM_CARAVAN_LINES amounts
};
// False for no caravan.
bool caravan_GetDealView(caravan* c, caravan_DealView* view);
loc_eco* army_TargetLocation(const army* a);
struct caravan_Standin {
    loc_eco* to;
    int16_t money;
    uint8_t lineCount;
    uint8_t lineType[RM_CARAVAN_LINES];
    int16_t lineAmount[RM_CARAVAN_LINES];
};
struct army_Standin {
    loc_eco* target;
};
caravan* caravan_FromStandin(caravan_Standin* record);
army* army_FromStandin(army_Standin* record);

// ---- map overlays and input ----
// The view, camera and image are map_view.h's; the overlays and the map
// input are still to come.
void mapView_MouseInput();

// ---- status bars, panel bodies and portraits ----
void rmScreen_ClanStatusBar(loc_eco* location, int clan);
void rmScreen_TownStatusBar(loc_eco* location, int clan);
void rmScreen_MilitaryLoadPortraits();
// The military screen's box ring count.
extern int32_t gMilitaryBoxCount;

// ---- economy graph and workforce screen ----
void rmScreen_GraphSetColours();
extern int32_t gGraphType, gGraphWord;
extern int32_t gPlaceStrongholdMode;

// ---- clan turn and the economy's request ----
// The economy's recompute request and the clan turn position and counter.
extern uint8_t gEconomyRecompute;
extern int32_t gClanTurnPosition, gClanTurnCounter;
