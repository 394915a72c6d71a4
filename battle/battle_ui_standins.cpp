// battle_ui_standins.cpp -- stand-ins for the interface's panels still to
// come (see battle_ui_standins.h).
#include "battle/battle_ui_standins.h"

#include "ai/runtime/ai_settings.h"
#include "battle/battle_ui_popup.h"

void battleUi_DrawLeaderBar() {}
void battleUi_PopupPanel() {}
void battleUi_DrawArmyPanel() {}
void battleUi_DrawSubjectPanel() {}
void battleUi_DrawSelectionStrip() {}
void battleUi_DrawHealthBars() {}
void battleUi_MarkStoreBuildings() {}
void battleUi_LoadSettings() {}
void battleUi_LoadPortraits() {}
void battleUi_OpenGameOptions() { ai_SetGameResult(-2, 20); }
int battleUi_OpenArmyPage() { return -1; }
// R over an occupied building; weak, so that the popup's own code replaces
// it when it lands.
__attribute__((weak)) void battleUi_OpenInventory(int, int) {}
