// rm_save.h -- save games: the ten slots, the slot file written beside each
// compressed heap image, saving and loading, the check a slot passes before
// the game is left for it, and the game-options, save and load pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "strategy/sim/event_queue.h"

constexpr int RM_SAVE_SLOTS = 10;
constexpr int RM_SLOT_FILE_SIZE = 158;
constexpr int RM_SLOT_DESCRIPTION_SIZE = 80;
// A listed description: 59 characters and the terminator.
constexpr int RM_SLOT_LISTED_SIZE = 60;
constexpr int RM_SAVE_REASON_SIZE = 160;
// The description's text takes at most 71 characters; its last 8 bytes
// (which the text never reaches) hold the pair's seal: "Seal" and a hash of
// the compressed heap image and of the slot file's fields, so that a damaged
// or mismatched pair is refused before the game is left for it.
constexpr int RM_SLOT_TEXT_SIZE = 72;
constexpr char RM_SLOT_SEAL_TAG[4] = {'S', 'e', 'a', 'l'};

// The slot file's fields in their order (every one little-endian on disk).
struct rm_SlotRecord {
    char description[RM_SLOT_DESCRIPTION_SIZE];
    uint8_t secondCampaign;
    float clockSpeed;
    uint8_t pagesShowing;
    uint8_t dayRun;
    uint8_t pageHold;
    uint8_t clanChosen;
    uint8_t currentScreen;
    uint8_t pendingScreen;
    uint16_t mapPanelWidth, mapPanelHeight;
    uint16_t mapWidth, mapHeight;
    uint16_t mapWidth2, mapHeight2;
    float mapScale;
    int32_t clanTurnPosition;
    int32_t clanTurnCounter;
    uint16_t locationCount;
    float dayOfYear;
    int32_t activeRoutes;   // the road table's count
    int32_t secondRoutes;   // the openings' count
    uint16_t marketCounter;
    float marketValues[3];  // the market's walk and its two prices
    uint8_t randomResources;
    uint8_t gameSecondsLow;  // the low 8 bits; the whole count is in the heap image
    uint8_t second, minute, hour;
    uint8_t dayOfMonth;  // from 0
    uint8_t weekday;
    uint8_t month;       // 0-11
    uint16_t year;
    uint16_t horizon;    // the economy forecast's, 5-365
    uint16_t graphDays;  // the forecast graph's
    uint8_t currentClan;
};

// The 158 bytes of a record.
void rm_EncodeSlotRecord(const rm_SlotRecord& record, uint8_t out[RM_SLOT_FILE_SIZE]);
// Reads and checks a slot file's bytes: exactly 158, a terminated
// description and every field within what a saved game can hold.  False,
// with why naming the first field out of range.
bool rm_DecodeSlotRecord(const uint8_t* bytes, size_t n, rm_SlotRecord* record, const char** why);
// The seal of a pair: FNV-1a over the compressed image, then the slot file
// from byte 80.
uint32_t rm_SlotSeal(const uint8_t* image, size_t imageBytes, const uint8_t slotFile[RM_SLOT_FILE_SIZE]);
// Writes the seal into the record's description tail.
void rm_SealSlotRecord(rm_SlotRecord* record, const uint8_t* image, size_t imageBytes);
// The running game's record, with the description given.
void rm_GatherSlotRecord(rm_SlotRecord* record, const char* description);

// "savedata\games\slotx" with the slot's digit, into 80 bytes.
void rm_SlotStem(int slot, char stem[RM_SLOT_DESCRIPTION_SIZE]);
// How far a slot is checked: as the slot pages list it, its slot file and
// the length of its heap image, and where that is short the check of its
// files; its files (both there, a sound slot file, the pair sealed
// together, the image's compressed form sound and its header this
// build's); or, before the game is left for it, also its image read
// through as the load reads it and the room it needs once loaded.
enum rm_SlotCheckDepth { RM_CHECK_LISTED, RM_CHECK_FILES, RM_CHECK_WHOLE };
// Whether the slot can be loaded; false with the reason when not.
bool rm_CheckSlot(int slot, char* why, size_t whySize, rm_SlotCheckDepth depth = RM_CHECK_WHOLE);
// The same for the files of a stem; with form, the heap image's compressed
// form and the slot file's record are kept for the load that follows, which
// makes sure of the form's tokens as it expands them.
bool rm_CheckSlotFiles(const char* stem, char* why, size_t whySize, std::vector<uint8_t>* form = nullptr,
                       rm_SlotRecord* record = nullptr, rm_SlotCheckDepth depth = RM_CHECK_FILES);

// The game saved under the stem: 1, or 0 with the reason in rm_SaveFailure.
// Both files are written under temporary names and synced; the old image is
// set aside as ".hp.old", the new one put in place, and the new slot file
// renamed over the old one last: at every moment the slot loads either the
// old save or the new one, whole.  The folder is made when missing.
int rm_SaveGame(const char* stem, const char* description);
// The game of the stem loaded into the emptied strategic heap: 1, or 0 with
// the reason in rm_SaveFailure and no game left in the heap.
int rm_LoadGame(const char* stem);
// Why the last save or load failed.
const char* rm_SaveFailure();
// The file layer's rename as the save calls it (from and to are host
// paths; true when done); tests put one in that fails or stops at a step.
// Null puts the real one back.
using rm_RenameCall = bool (*)(const char* from, const char* to);
void rm_SetSaveRename(rm_RenameCall call);

// The pages' callbacks: the game options (0 nothing, 1 the front end, 2 the
// save page, 3 the load page), a slot to save into (the data is the
// description) and a slot to load (checked first: a refused slot gets a
// notice page and the game goes on).
int32_t rm_GameOptionsChosen(int32_t choice, void* data);
int32_t rm_SaveSlotChosen(int32_t slot, void* description);
int32_t rm_LoadSlotChosen(int32_t slot, void* data);

// The slot table: the ten slot files' descriptions, "Empty Slot" where
// there is none; a slot file that gives no text is listed as "Slot D" when
// the slot loads and otherwise as "Slot D is damaged: " and why.
void event_ReadSaveSlots();
const char* event_SaveSlotDescription(int slot);
// The description the save page gives a save into the slot now, in one
// static buffer.
const char* event_NewSlotDescription(int slot);
int event_SaveSlotEmpty(int slot);
// The page list by the page's kind: -3 the game options' codes 0, 2, 3, 1;
// -1 and -2 the slots 0-9; any other nothing.
void event_SaveSlotList(const event_type* page);
// The per-frame input of the options, save and load pages.
void event_SaveSlotPage(event_type* page);
// The save or load page's selected row, -1 none.
int16_t event_SaveSlotSelected();
void event_ResetSaveSlotPage();

// Registers the block that carries the whole game-time count in the image.
void rm_RegisterSaveVariables();
// The block, null until the first save of a campaign.
extern uint32_t* gSavedGameSeconds;
