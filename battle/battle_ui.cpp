// battle_ui.cpp -- the battle interface's one state record.
#include "battle/battle_ui.h"

BattleUi gBattleUi;
