// battle_ui_select.h -- what the player has selected in the battle.  The
// AI keeps the side's own selection (unit member masks and a target list);
// the interface keeps a mirror of it in the characters' interface flags,
// in slot counters per army and in two counts, and changes the AI's only
// by putting selection commands in the command ring.
//
// Characters and vehicles share one numbering (the bridge's: characters
// first, then vehicles).  What the selection needs to know of the AI comes
// through BattleUiWorld, which the battle installs over its AI and the
// tests over a small table of their own.
#pragma once

#include <cstdint>

constexpr uint8_t kUiTouched = 0x01;   // touched by the box drag in progress
constexpr uint8_t kUiPlanned = 0x02;   // selected when the drag ends
constexpr uint8_t kUiSelected = 0x04;
constexpr uint8_t kUiDead = 0x10;

constexpr int kUiSlots = 10;
constexpr int16_t kUiNoSlot = -100;
constexpr int kUiArmyRoom = 32;
constexpr int kUiGroups = 10;
constexpr int kUiGroupRoom = 999;

enum BattleUiActorKind : int32_t { UI_SOLDIER = 0, UI_LEADER = 1, UI_VEHICLE = 2 };
// The 4-bit relation code an AI object keeps toward the local human.
enum : int32_t { UI_SIDE_OWN = 1, UI_SIDE_OTHER = 2, UI_SIDE_ENEMY = 4 };

struct BattleUiActor {
    int32_t kind;        // BattleUiActorKind
    uint32_t aiObject;   // AI heap offset, for target commands
    int32_t side;        // relation code
    const void* army;    // its AI army (a soldier's unit's), or null
    int32_t slot;        // the army slot of its unit or vehicle, -1 none
    int32_t unit;        // a soldier's unit table index
    int32_t member;      // a soldier's roster position
    int32_t unitSoldiers;  // a soldier's unit's roster count
};

struct BattleUiArmy {
    const void* army;
    const char* name;
    // Per slot: 0 empty, 1 a unit, 2 a vehicle; the unit's table index.
    uint8_t slotKind[kUiSlots];
    int32_t slotUnit[kUiSlots];
};

struct BattleUiWorld {
    int (*characterCount)();  // characters
    int (*actorCount)();      // characters and vehicles
    // False when the number names no AI object.
    bool (*actor)(int number, BattleUiActor* out);
    // The label the scene left this frame: centre and size (0 not drawn).
    void (*label)(int number, int* x, int* y, int* size);
    // The local player's armies, clan by clan, in order; the count.
    int (*armies)(BattleUiArmy* out, int room);
    // The character numbers of a slot's unit members, or its vehicle's.
    int (*slotActors)(const void* army, int slot, int* numbers, int room);
};

// The battle's world (the default) or a test's.
void battleUi_SetWorld(const BattleUiWorld* world);
const BattleUiWorld& battleUi_World();

struct ArmyListEntry {
    const void* army;
    int16_t slots[kUiSlots];  // -100 nothing there; 0 none; n members; -n the whole unit
    uint8_t leaderSelected;
};

struct ControlGroup {
    int16_t count;
    int16_t numbers[kUiGroupRoom];
};

extern ArmyListEntry gArmy_list[kUiArmyRoom];
extern int gArmy_count;
extern ControlGroup gControl_groups[kUiGroups];

struct BattleUiSelection {
    int16_t selected;      // through battleUi_SetCharacterSelected
    int16_t interfaceOnly; // enemies, through battleUi_SetObjectSelected
    int16_t vehicles;
    int16_t lastArmy, lastSlot;  // of the last character handled
};
extern BattleUiSelection gUiSelection;

// The interface flags byte of a number.
uint8_t& battleUi_Flags(int number);

void battleUi_SetCharacterSelected(int number, bool select, bool send);
void battleUi_SetObjectSelected(int number, bool select);
void battleUi_SetBoxMark(int number, bool plan);
bool battleUi_IsPickable(int number);
void battleUi_DeselectAll();
void battleUi_SelectSlot(int army, int slot);
void battleUi_DeselectSlot(int army, int slot);
void battleUi_MarkForDeselect(int number);
void battleUi_DropDeadFromSelection();
void battleUi_ClearGroups();
void battleUi_StoreOrRecallGroup(int group, bool store);
void battleUi_BuildArmyList();
// The set-up's share: flags zeroed, counts 0, groups empty, the army list.
void battleUi_ResetSelection();

// The Select tool's box and click selection.  A press over the panel
// column starts no drag.
void battleUi_SelectPress(int x, int y, bool overPanel);
// While the button is held: true once the pointer left the 5-pixel square
// round the press (the box is then drawn and the press used).
bool battleUi_SelectHeld(int x, int y);
void battleUi_SelectRelease();
// A press on a character that did not become an order.
void battleUi_SelectClick(int number);

// Space, and the digit keys 1-9, 0 as index 0-9 (their key checks and the
// once-per-press rule are the frame's).  `pageArmy` is the open army page
// (-1 none).
void battleUi_SpaceKey();
void battleUi_DigitKey(int index, int pageArmy);
// Shift + digit: the camera subject for a slot; installed by the camera
// control (none: nothing happens).
void battleUi_SetSlotCameraHook(void (*hook)(int army, int slot));
// Space with nothing selected closes or reopens the army page; installed
// by the army panel.
void battleUi_SetArmyPageHook(void (*hook)());
