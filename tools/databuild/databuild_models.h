// databuild_models.h -- the "3D models" step: the default models, each
// loaded once as the game loads it (normals, bounds and face order by the
// program's own functions) and written in the prepared cached form, with
// its textures.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/databuild/databuild_step.h"
#include "tools/databuild/model_shapes.h"

using DataFile = std::pair<std::string, std::vector<uint8_t>>;

// Every file of the default model set at its archive path.
bool databuild_ModelFiles(std::vector<DataFile>* files, std::string* error);
bool databuild_Models(DataBuild& build, std::string* error);
// The files of models described in plain records, each loaded once and
// written in the prepared cached form, its textures in its level folder 0.
bool databuild_ShapeFiles(const std::vector<ShapeModel>& shapes, std::vector<DataFile>* files, std::string* error);
