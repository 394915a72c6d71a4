// databuild_military.h -- the military screen's data: a portrait bank
// trio for each of the 60 leaders, and the check that screen 10 with an
// event page open and every portrait loaded fits the sprite pools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/databuild/databuild_step.h"
#include "tools/databuild/spritegen.h"

constexpr int kLeaderPortraitLeaders = 60;

// "hollo\data\graphics\sprites\leaderNN\ld0B.bin" for leader 0-59 and bank
// 0, 3 or 5.
std::string databuild_PortraitPath(int leader, int bank);
// The three banks of one leader (ld00, ld03 76 x 81, ld05 27 x 27), one
// frame each, showing the leader's number.
std::vector<GeneratedBank> databuild_LeaderPortraits(int leader);

// Frames and pixel bytes a bank file holds; false for bytes that are no
// bank.
bool databuild_BankSize(const std::vector<uint8_t>& bytes, int64_t* frames, int64_t* pixelBytes);
// The resident bank, screen 10's two banks, the largest event page bank
// and the ld03 and ld05 portraits of all 60 leaders within the pools'
// headers and bytes; the error says by how much when not.
bool databuild_MilitaryFits(const std::vector<GeneratedBank>& manifestBanks, std::string* error);

bool databuild_Military(DataBuild& build, std::string* error);
