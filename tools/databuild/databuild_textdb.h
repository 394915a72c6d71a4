// databuild_textdb.h -- the step that writes the text database's two files
// into the archive from data/textdb.txt.
#pragma once

#include <string>

#include "tools/databuild/databuild_step.h"

bool databuild_TextDb(DataBuild& build, std::string* error);
