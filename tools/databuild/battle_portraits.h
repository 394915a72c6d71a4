// battle_portraits.h -- the leaders' portraits of the battle interface:
// sixty 64 x 64 pictures through the sprite palette, "dsprites\leader00.3df"
// to "dsprites\leader59.3df", each a different face.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/databuild/databuild_step.h"

constexpr int kBattlePortraits = 60;
constexpr int kBattlePortraitSide = 64;

// Leader 0-59's picture as sprite palette indexes, top row first.
std::vector<uint8_t> battlePortraits_Paint(int leader);
// The same as a p8 texture file.
std::vector<uint8_t> battlePortraits_File(int leader);

// The step: the sixty files, when the source tree has the battle's sprite
// table (a tree without it asks for no battle art).
bool databuild_BattlePortraits(DataBuild& build, std::string* error);
