// battle_ui_world.h -- the battle's answers to the interface's selection
// (battle_ui_select.h): the AI's tables and the bridge's records.
#pragma once

#include <cstdint>

struct BattleUiActor;
struct BattleUiWorld;

// Installs them as the selection's world.
void battleUiWorld_Install();
// The character number of an AI object, searched among the numbers of its
// kind (characters, or the vehicles after them); -1 for none.
int battleUiWorld_NumberOf(const void* object, bool vehicle);
// The label the scene left in a character's record this frame.
void battleUiWorld_Label(int number, int* x, int* y, int* size);
// What the selection knows of the AI object at that heap offset (false
// when there is none): its kind, side, army and slot, and a soldier's unit.
bool battleUiWorld_Describe(uint32_t aiObject, BattleUiActor* out);
// The battle's answers, for a test to stand its own characters in.
const BattleUiWorld& battleUiWorld_Battle();
