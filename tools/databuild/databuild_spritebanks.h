// databuild_spritebanks.h -- the step that generates the sprite banks and
// fonts listed in data/sprite_banks.txt into the archive.
#pragma once

#include <string>

#include "tools/databuild/databuild_step.h"

bool databuild_SpriteBanks(DataBuild& build, std::string* error);
