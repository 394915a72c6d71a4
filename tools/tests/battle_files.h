// battle_files.h -- what a battle's "dummy" and "results" in the current
// folder say, for the tests that fight campaign battles.
#pragma once

#include <map>

#include "kernel/game_blocks.h"
#include "kernel/game_file.h"

// Soldiers left per clan as "results" says: the army ids of "dummy" name the
// clans (-1 gathers units of an army "dummy" never wrote).
inline std::map<int, int> battleFiles_ResultsMenByClan() {
    std::map<int, int> clanOfArmy, men;
    gameFile_OpenRead("dummy");
    ArmyBlock a;
    while (block_Find(&a)) clanOfArmy[a.id] = a.clan;
    gameFile_Close();
    gameFile_OpenRead("results");
    UnitBlock u;
    while (block_Find(&u)) men[clanOfArmy.count(u.army) ? clanOfArmy[u.army] : -1] += u.soldiers;
    gameFile_Close();
    return men;
}
