// host_file.h -- the commands' reads of host files named on their command
// line (as opposed to the program's own files inside the data folder).
#pragma once

#include <cstdint>
#include <vector>

// True for an existing regular file.
bool glentool_HostFileExists(const char* path);
// The whole file; false when it cannot be opened.
bool glentool_ReadHost(const char* path, std::vector<uint8_t>* bytes);
