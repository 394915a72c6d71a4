// battle_ui.h -- the battle interface's state: one record for the battle,
// read and written by the interface frame, the selection, the pointer
// tools, the popup panels and the camera control.  The interface acts on
// the battle only through the command ring, so nothing here is part of the
// world that lock-step keeps equal between machines.
#pragma once

#include <cstdint>

enum BattleTool : int16_t {
    TOOL_MOVE = 0,
    TOOL_ATTACK = 1,
    TOOL_GUARD = 2,
    TOOL_RAID = 3,
    TOOL_SELECT = 4,
    TOOL_PANEL = 5,  // a popup panel is open: no tool handler runs
};

constexpr int kBattleUiMessageRoom = 64;
constexpr int kBattleUiTypedRoom = 61;

struct BattleUi {
    int16_t pointerX, pointerY;  // the mouse plus (2, 1), taken at the frame's start
    int16_t panelBottom;         // the left panel column ends here this frame
    uint8_t overInterface;       // a panel element is under the pointer
    int16_t tool;                // BattleTool
    int16_t pointerShape;
    int16_t heldKey;             // the key whose action ran and that is still held
    uint8_t popupMode;           // 0 none, 1-4
    int16_t popupWidth, popupHeight, popupCentreX, popupCentreY;
    uint8_t panelsHidden;
    uint8_t menuBits;
    uint8_t selectionChanged;
    void* terrainGrid;           // the frame's ground, for picks
    float randomFraction;        // crand_Next() / 32768 of the frame
    uint8_t largeText;           // the next small-font text in its large style
    char typed[kBattleUiTypedRoom];
    uint8_t pastoral;            // the drama forbids attacking
    int32_t balanceBar;          // pixels
};

extern BattleUi gBattleUi;
