// battle_ui_standins.cpp -- stand-ins for the interface's panels still to
// come (see battle_ui_standins.h).
#include "battle/battle_ui_standins.h"

#include "ai/runtime/ai_settings.h"
#include "battle/battle_ui.h"
#include "battle/battle_ui_select.h"
#include "platform/host/input.h"

namespace {
int sPicked = -1;

// The pickable number whose label box holds the pointer.
int CharacterUnderPointer() {
    const int count = battleUi_World().actorCount();
    for (int n = 0; n < count; ++n) {
        if (!battleUi_IsPickable(n)) continue;
        int x, y, size;
        battleUi_World().label(n, &x, &y, &size);
        const int half = size / 2;
        if (gBattleUi.pointerX >= x - half && gBattleUi.pointerX <= x + half && gBattleUi.pointerY >= y - half &&
            gBattleUi.pointerY <= y + half)
            return n;
    }
    return -1;
}
}  // namespace

void battleUi_DrawLeaderBar() {}
void battleUi_PopupPanel() {}
void battleUi_DrawArmyPanel() {}
void battleUi_DrawOrderMenu(int) {}
void battleUi_DrawSubjectPanel() {}
void battleUi_DrawSelectionStrip() {}
void battleUi_DrawHealthBars() {}
void battleUi_MarkStoreBuildings() {}
void battleUi_DrawPointer() {}
void battleUi_TooltipTick() {}
void battleUi_LoadSettings() {}
void battleUi_LoadPortraits() {}
void battleUi_OpenGameOptions() { ai_SetGameResult(-2, 20); }
int battleUi_OpenArmyPage() { return -1; }
int battleUi_PickedCharacter() { return sPicked; }

void battleUi_ToolHandler() {
    sPicked = CharacterUnderPointer();
    if (gBattleUi.tool != TOOL_SELECT) return;
    const int x = gBattleUi.pointerX, y = gBattleUi.pointerY;
    if (mouseState.leftHeld && mouseState.leftChanged) {
        const bool overPanel = x < 128 && y < gBattleUi.panelBottom;
        battleUi_SelectPress(x, y, overPanel);
        if (sPicked >= 0 && !overPanel) battleUi_SelectClick(sPicked);
    } else if (mouseState.leftHeld) {
        battleUi_SelectHeld(x, y);
    } else if (mouseState.leftChanged) {
        battleUi_SelectRelease();
    }
}
