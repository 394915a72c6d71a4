// battle_ui_world.h -- the battle's answers to the interface's selection
// (battle_ui_select.h): the AI's tables and the bridge's records.
#pragma once

// Installs them as the selection's world.
void battleUiWorld_Install();
// The character number of an AI object, searched among the numbers of its
// kind (characters, or the vehicles after them); -1 for none.
int battleUiWorld_NumberOf(const void* object, bool vehicle);
// The label the scene left in a character's record this frame.
void battleUiWorld_Label(int number, int* x, int* y, int* size);
