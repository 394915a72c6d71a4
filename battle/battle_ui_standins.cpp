// battle_ui_standins.cpp -- see the header.
#include "battle/battle_ui_standins.h"

#include "ai/runtime/ai_settings.h"
#include "battle/battle_ui_popup.h"

void battleUi_PopupPanel() {}
void battleUi_MarkStoreBuildings() {}
void battleUi_LoadSettings() {}
void battleUi_OpenGameOptions() { ai_SetGameResult(-2, 20); }
// R over an occupied building; weak, so that the popup's own code replaces
// it when it lands.
__attribute__((weak)) void battleUi_OpenInventory(int, int) {}
