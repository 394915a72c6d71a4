// databuild_palettes.h -- the step that writes the two palettes into the
// archive: "palettes\game.3df" and "palettes\sprite.3df".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/databuild/databuild_step.h"

bool databuild_Palettes(DataBuild& build, std::string* error);

// A palette as a texture file: p8, 16 x 16, one texel per entry (texel i is
// index i), the palette as its colour table.
std::vector<uint8_t> databuild_PaletteTexture(const uint32_t* palette);
