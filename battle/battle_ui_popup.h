// battle_ui_popup.h -- the battle interface's one popup panel, centred over
// the 3D view: GAME OPTIONS (volumes, brightness, leaving the field or the
// game), INVENTORY (stores between an occupied building and the player's
// soldiers inside it) and the two typed messages.  The frame calls
// battleUi_PopupPanel once a frame while gBattleUi.popupMode is not 0.
#pragma once

#include <cstdint>

class CAIModel;

constexpr int kBattleStoreKinds = 45;
// The first store kind's sprite; kind k is kStoreKindSprite + k.
constexpr int kStoreKindSprite = 617;
// Characters a typed message may have.
constexpr int kPopupMessageLength = 60;

enum BattlePopupMode : uint8_t {
    POPUP_NONE = 0,
    POPUP_OPTIONS = 1,
    POPUP_INVENTORY = 2,
    POPUP_MESSAGE = 3,
    POPUP_AI_MESSAGE = 4,
};

struct BattlePopup {
    // Working values, 0 to 1: written to the settings while a button is held.
    float sound, music, effects, voice, brightness;
    // The INVENTORY's building, as ai3D_Group / slot index; -1 none.
    int16_t buildingGroup, buildingIndex;
    // What the player's soldiers inside carry, per store kind.
    int32_t carried[kBattleStoreKinds];
    int32_t capacity;         // items they may still take
    int32_t kindsShown;       // kinds with a stock or a carried count
    int32_t inventoryHeight;  // pixels
    int16_t repeat;           // the held click's auto-repeat counter
};
extern BattlePopup gBattlePopup;
// The music and brightness settings: kept here, read by nothing else of
// the battle.
extern float gBattleMusicLevel;
extern float gBattleBrightness;

// Escape or the options button: GAME OPTIONS grows from 70 x 70.
void battleUi_OpenOptions();
// R over an occupied building: its INVENTORY (the handle as the bridge's
// building groups number it).  Closes again at once when the building has
// no human occupant.
void battleUi_OpenInventory(int group, int index);
// Insert or Delete after setting popupMode to 3 or 4: the typed message
// starts empty, capitals only.
void battleUi_BeginMessage();
// At interface set-up: the working values from the current levels.
void battleUi_LoadSettings();
// The carried table, capacity, kinds shown and height for a building; the
// popup closes (false) when the building has no human occupant.
bool battleUi_CountStores(CAIModel* building);
// The INVENTORY's exit: the soldiers inside are ordered out.
void battleUi_OrderLeaveBuilding();
// Each frame: the store icon over every occupied building on screen.
void battleUi_MarkStoreBuildings();
// The buildings that got an icon this frame, as group << 8 | index.
int battleUi_StoreBuildingCount();
int battleUi_StoreBuilding(int i);
// The frame at width w and height h round the popup centre, then its
// background drawn at once.
void battleUi_DrawPopupFrame(int w, int h);
// One frame of the open popup.
void battleUi_PopupPanel();
// The pointer lies on the open popup, at the size it has grown to: the
// panel takes the clicks and the hover there, whatever the tool.
bool battleUi_PointerOverPopup();
// Mode 0; a message's typing ends with it.  The tool stays as it is.
void battleUi_ClosePopup();
// Forgets the popup state (battle start, tests).
void battleUi_ResetPopup();
