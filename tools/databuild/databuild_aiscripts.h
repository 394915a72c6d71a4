// databuild_aiscripts.h -- the step that makes sure the AI boot scripts are
// in the data folder.
#pragma once

#include <string>

#include "tools/databuild/databuild_step.h"

// The scripts the program runs at start, as program paths without extension.
extern const char* const kAiBootScripts[7];

// Fails the build when any AI boot script did not reach the data folder, or
// when the tuning script would leave a weapon, shield or armour unusable:
// without one the program stops at start.
bool databuild_AiScripts(DataBuild& build, std::string* error);
