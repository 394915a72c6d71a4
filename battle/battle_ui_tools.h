// battle_ui_tools.h -- what the left button does in the battle's 3D view:
// the current tool, the pointer shape that tells what a click would do over
// the thing under the pointer, and the orders that end every action as one
// order command in the command ring.  Also the four order menus on the left
// panel column, with their delayed captions, and the held tool keys.
//
// What the tools need of the battle beyond the selection's world (the
// ground under a screen point, the battle area, a building's AI side) comes
// through BattleUiToolWorld, which the battle installs over its terrain and
// AI and the tests over a small table of their own.
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"

// Pointer shapes (sprite 386 + shape).
enum : int16_t {
    SHAPE_MOVE = 0,  // also: enter a building, retreat
    SHAPE_ATTACK_TOOL = 1,
    SHAPE_GUARD = 2,
    SHAPE_RAID_TOOL = 3,
    SHAPE_DEFAULT = 4,
    SHAPE_ATTACK_CHARACTER = 13,
    SHAPE_ATTACK_BUILDING = 14,
    SHAPE_RAID_BUILDING = 18,
    SHAPE_OTHER_SIDE = 21,
    SHAPE_OWN = 22,
};

// Order numbers the interface gives (the interpreter's table).
enum : int32_t {
    ORDER_MOVE = 1,
    ORDER_ATTACK = 2,
    ORDER_LINE = 3,
    ORDER_SCATTER = 7,
    ORDER_REGROUP = 8,
    ORDER_GO_TO_BUILDING = 9,
    ORDER_RAID = 10,
    ORDER_GUARD = 11,
    ORDER_RETREAT = 13,
    ORDER_LEAVE_BUILDING = 14,
};

constexpr int16_t kNoHeading = 0x7FFF;
constexpr int kTooltipRows = 25;
constexpr int kTooltipLength = 40;
constexpr int16_t kTooltipDelay = 15;

// A building's AI side, as the picks need it.
struct BattleUiBuilding {
    int32_t side;        // the relation code toward the local human
    uint32_t flags;      // its AI building's flag word
    bool vehicleEntry;   // its AI model can be moved into (a building with doors)
    bool occupied;       // someone is inside
};

struct BattleUiToolWorld {
    // The ground under a screen point; false when none is near enough.
    bool (*ground)(float sx, float sy, Vector3* out);
    // The battle area's centre and radius in world units; false for none.
    bool (*area)(float* centreX, float* centreZ, float* radius);
    // False when the offset names no AI building.
    bool (*building)(uint32_t aiObject, BattleUiBuilding* out);
};

// The battle's (the default) or a test's.
void battleUi_SetToolWorld(const BattleUiToolWorld* world);
const BattleUiToolWorld* battleUi_ToolWorld();

struct BattleUiTools {
    int16_t pickedCharacter;  // -1 none
    int16_t pickedBuilding;   // group << 8 | index, -1 none
    uint8_t retreat;          // the pointer's ground lies beyond the battle area
    int16_t pressX, pressY;   // the Move tool's press point
    uint8_t dragging;         // the Move tool's drag is in progress
    int16_t heading;          // the dragged heading, kNoHeading none
    uint8_t pressUsed;        // the Select tool's press became something else
    int16_t tipHovered;       // the caption row under the pointer this frame
    int16_t tipDelay;         // frames to go before a caption shows
    int16_t heldToolKey;      // the tool key held down, 0 none
    int16_t savedTool, savedShape;  // put back when it is released
};
extern BattleUiTools gUiTools;

// Battle start: nothing picked, no drag, no held key, the caption delay 0.
void battleUi_ResetTools();
// Caption row 1-25; null outside.
const char* battleUi_TooltipCaption(int row);

void battleUi_PickCharacter();
void battleUi_PickBuilding();
void battleUi_GiveGroundOrder();
// menu 1 the tools, 2 the unit orders, 4 the army orders.
void battleUi_MenuCommand(int menu, int item);
void battleUi_ShowTooltip(int row);
void battleUi_TooltipTick();
void battleUi_DrawPointer();

void battleUi_SelectTool();
void battleUi_MoveTool();
void battleUi_AttackTool();
void battleUi_RaidTool();
void battleUi_GuardTool();
// The current tool's handler (none for Panel).
void battleUi_ToolHandler();
// M, A, R and G held; R over an occupied building opens its INVENTORY.
void battleUi_ToolKeys();

void battleUi_ToolMenu();
void battleUi_FormationMenu();
void battleUi_ArmyMenu();
void battleUi_LeaderMenu();
// Menu 1-4 as the frame numbers them.
void battleUi_DrawOrderMenu(int menu);

// The character the tool handler picked this frame, -1 none.
int battleUi_PickedCharacter();
