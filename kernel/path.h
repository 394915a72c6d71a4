// path.h -- program paths to host paths.
//
// The program names its files Windows-style and relative to the data folder
// ("CorvelAI\Data\Trace.Txt").  The data builder writes every name in lower
// case, so one rule finds them all: backslashes become slashes and letters
// become lower case.  The data folder is the current folder.
#pragma once

#include <string>

std::string path_ToHost(const char* programPath);
