// battle_ui_menus.cpp -- the order menus on the left panel column, their
// commands and the captions that show once the pointer has rested on them.
#include <cstring>

#include "battle/battle_commands.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_text.h"
#include "battle/battle_ui_tools.h"
#include "engine3d/overlay.h"
#include "platform/host/input.h"
#include "platform/sound/battle_sound.h"

namespace {

const char kCaptions[kTooltipRows][kTooltipLength] = {
    "Move",           "Attack",         "Guard",          "Raid",
    "Regroup",        "Retreat",        "Surrender",      "Charge",
    "Line formation", "Wedge formation", "Circle formation", "No formation",
    "Charge",         "Follow target",  "Scatter",        "Withdraw",
    "Bribe leader",   "Offer truce",    "Show quarter",   "Surrender self",
    "Broadsword",     "Claymore",       "Axe",            "Scout",
    "Long-spear",
};

constexpr int kCaptionColour = 0x555555;
constexpr float kBarLayer = 0.84f, kButtonLayer = 0.6f, kHoverLayer = 0.4f;
constexpr int kBarSprite = 1, kHoverSprite = 28, kPressedSprite = 29;
constexpr int kBarHeight = 33, kButtonPitch = 30, kButtons = 4;

void Order(int32_t order) {
    gPendingOrder.order = order;
    gPendingOrder.x = -1.0f;
    gPendingOrder.z = -1.0f;
    gPendingOrder.heading = kNoHeading;
    cmd_GiveOrder();
}

// One menu bar of `rows` rows of four buttons at the panel column's bottom.
// Button i of row r is sprite firstSprite + 4 r + i with caption row
// firstCaption + 4 r + i; a press on it runs MenuCommand (menu, 4 r + i)
// unless menu is 0.
void Bar(int rows, int firstSprite, int firstCaption, int menu) {
    const int top = gBattleUi.panelBottom;
    r3d_SetOverlayLayer(kBarLayer);
    r3d_QueueSprite(kBarSprite, 0.0f, float(rows > 1 ? top : top - kBarHeight), SPRITE_ALPHA_TEST, 0);
    r3d_SetOverlayLayer(kButtonLayer);
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < kButtons; ++i)
            r3d_QueueSprite(firstSprite + 4 * r + i, float(kButtonPitch * i + 6), float(top + 3 + kButtonPitch * r),
                            SPRITE_ALPHA_TEST, 0);
    gBattleUi.panelBottom = int16_t(top + kBarHeight * rows);
    const bool press = mouseState.leftHeld && mouseState.leftChanged;
    if ((mouseState.leftHeld && !press) || gBattleUi.tool == TOOL_PANEL) return;
    const int px = gBattleUi.pointerX, py = gBattleUi.pointerY;
    for (int r = 0; r < rows; ++r) {
        const int y = top + kButtonPitch * r;
        if (py < y + 3 || py > y + 28) continue;
        for (int i = 0; i < kButtons; ++i) {
            const int x = kButtonPitch * i;
            if (px < x + 6 || px > x + 31) continue;
            r3d_SetOverlayLayer(kHoverLayer);
            if (press) {
                r3d_QueueSprite(kPressedSprite, float(x + 5), float(y + 2), SPRITE_ALPHA_TEST, 0);
                if (menu != 0) battleUi_MenuCommand(menu, 4 * r + i);
            } else {
                r3d_QueueSprite(kHoverSprite, float(x + 5), float(y + 2), SPRITE_ALPHA_TEST, 0);
                battleUi_ShowTooltip(firstCaption + 4 * r + i);
            }
            return;
        }
    }
}

}  // namespace

const char* battleUi_TooltipCaption(int row) {
    return row >= 1 && row <= kTooltipRows ? kCaptions[row - 1] : nullptr;
}

void battleUi_MenuCommand(int menu, int item) {
    bsnd_Play(1, 1, 0.0f);
    switch (menu) {
    case 1: {
        static const int16_t kTools[kButtons] = {TOOL_MOVE, TOOL_ATTACK, TOOL_GUARD, TOOL_RAID};
        static const int16_t kShapes[kButtons] = {SHAPE_MOVE, SHAPE_ATTACK_TOOL, SHAPE_GUARD, SHAPE_RAID_TOOL};
        if (item < 0 || item >= kButtons) return;
        if (kTools[item] == TOOL_ATTACK && gBattleUi.pastoral) return;
        gBattleUi.tool = kTools[item];
        gBattleUi.pointerShape = kShapes[item];
        return;
    }
    case 2:
        // Charge, follow target and withdraw give nothing yet.
        if (item >= 0 && item <= 3) Order(ORDER_LINE + item);
        else if (item == 6) Order(ORDER_SCATTER);
        return;
    case 4:
        if (item == 0) Order(ORDER_REGROUP);
        return;
    default: return;
    }
}

void battleUi_ShowTooltip(int row) {
    gUiTools.tipHovered = int16_t(row);
    const int16_t was = gUiTools.tipDelay;
    // Down to 1, where the caption stays while the pointer does; never below
    // 0, so a pointer that starts on a button still sees its caption after
    // it has left and come back.
    gUiTools.tipDelay = was > 1 ? int16_t(was - 1) : was;
    if (was != 1) return;
    const char* text = battleUi_TooltipCaption(row);
    if (!text) return;
    const int x = gBattleUi.pointerX, y = gBattleUi.pointerY;
    battleUi_DrawText(x - 4, y + 20, text, 0, false);
    r3d_QueueRect(float(x - 4), float(y + 20), float(x - 3 + battleUi_TextWidth(text, false)), float(y + 32),
                  kCaptionColour);
}

void battleUi_TooltipTick() {
    if (gUiTools.tipHovered == 0 && gUiTools.tipDelay < kTooltipDelay) ++gUiTools.tipDelay;
    gUiTools.tipHovered = 0;
}

void battleUi_ToolMenu() { Bar(1, 6, 1, 1); }
void battleUi_FormationMenu() { Bar(2, 14, 9, 2); }
void battleUi_ArmyMenu() { Bar(1, 10, 5, 4); }
void battleUi_LeaderMenu() { Bar(1, 22, 17, 0); }

void battleUi_DrawOrderMenu(int menu) {
    switch (menu) {
    case 1: battleUi_ToolMenu(); break;
    case 2: battleUi_FormationMenu(); break;
    case 3: battleUi_ArmyMenu(); break;
    case 4: battleUi_LeaderMenu(); break;
    default: break;
    }
}
