// databuild_soldiers.h -- the "soldier models" step: the texture id list
// "objects\mapid.txt", one pooled texture a listed name under
// "objects\tpool\texture", the character folders every troop kind of a
// battle names (bodies of 16 parts with five "used.asc" lines a level) and
// the weapon folders under "objects\weapons".
#pragma once

#include <string>
#include <vector>

#include "tools/databuild/databuild_models.h"

// The character folders, below "objects\characters".
extern const char* const kSoldierFolders[];
extern const int kSoldierFolderCount;

// The names of the id list in their order ("k.black.tga" ...).
std::vector<std::string> databuild_SoldierTextureNames();
// The bodies and the weapons as the maker builds them.
std::vector<ShapeModel> databuild_SoldierShapes();
// Every file of the step at its archive path.
bool databuild_SoldierFiles(std::vector<DataFile>* files, std::string* error);
bool databuild_Soldiers(DataBuild& build, std::string* error);
