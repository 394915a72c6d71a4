// databuild_spritebanks.h -- the step that generates the sprite banks and
// fonts listed in data/sprite_banks.txt into the archive.
#pragma once

#include <string>
#include <vector>

#include "tools/databuild/databuild_step.h"
#include "tools/databuild/spritegen.h"

bool databuild_SpriteBanks(DataBuild& build, std::string* error);
// The banks data/sprite_banks.txt lists, made: none (and true) when the
// sources hold no manifest; false with the reason when it cannot be read or
// is wrong.
bool databuild_ManifestBanks(const DataBuild& build, std::vector<GeneratedBank>* banks, std::string* error);
