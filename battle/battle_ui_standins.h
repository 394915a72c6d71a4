// battle_ui_standins.h -- the interface frame's calls into the popup
// panels, whose code is not here yet.  They draw nothing, and Escape
// abandons the field as GAME OPTIONS' "ABANDON FIELD" will.  Each goes when
// its own code lands.
#pragma once

void battleUi_PopupPanel();
void battleUi_MarkStoreBuildings();
void battleUi_LoadSettings();
// Escape with no popup open.
void battleUi_OpenGameOptions();
