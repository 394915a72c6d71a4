// battle_ui_standins.h -- the interface frame's calls into panels whose
// code is not here yet: the popup panels, the army panel with its strip,
// leader bar and health bars.  They draw nothing, and Escape abandons the
// field as GAME OPTIONS' "ABANDON FIELD" will.  Each goes when its own
// code lands.
#pragma once

void battleUi_DrawLeaderBar();
void battleUi_PopupPanel();
void battleUi_DrawArmyPanel();
void battleUi_DrawSubjectPanel();
void battleUi_DrawSelectionStrip();
void battleUi_DrawHealthBars();
void battleUi_MarkStoreBuildings();
void battleUi_LoadSettings();
void battleUi_LoadPortraits();
// Escape with no popup open.
void battleUi_OpenGameOptions();
// The open army page, -1 none.
int battleUi_OpenArmyPage();
