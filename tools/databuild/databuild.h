// databuild.h -- the data builder: makes, from the sources in data/ and from
// generators, the data folder the program runs in.  Builds are deterministic.
// The archive writer reports its own failures as fatal errors.
#pragma once

#include <string>

// Makes the folder (and its parents) with everything the program reads.
// sourceDir is the project's data/ folder.  On failure returns false with a
// message in *error.
bool databuild_Build(const std::string& outDir, const std::string& sourceDir, std::string* error);
