// databuild_terrain.h -- the step that writes the battle terrain into the
// archive: the height map "corvel3d\data\scot.tga" and the land textures
// "land\land0.3df" to "land\land495.3df".
#pragma once

#include <string>

#include "tools/databuild/databuild_step.h"

bool databuild_Terrain(DataBuild& build, std::string* error);
