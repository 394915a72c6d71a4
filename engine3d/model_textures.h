// model_textures.h -- a level's texture definitions and the loading and
// sharing of its textures (the loader's texture stage).
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/model.h"

// The level's definitions: the caller's five when a shared folder is used,
// else TEXDEFN.BIN, else the names of USED.ASC, else none.
void modelTex_ReadDefinitions(int level, bool shared, std::vector<TexDefinition>* definitions);
// Loads or shares the texture of each definition and resolves and remaps
// the level's mappings (raw: the raw form's corner order).
void modelTex_LoadLevel(const char* sharedFolder, bool raw, std::vector<TexDefinition>& definitions,
                        TexMapping* mappings, uint32_t mappingCount);
// A model is loaded: its name suffix is spent.
void modelTex_EndModel();
// Moves a mapping into a texture's rectangle.
void modelTex_Remap(TexMapping* mapping, const float* rect, bool raw);
