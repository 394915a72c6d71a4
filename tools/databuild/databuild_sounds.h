// databuild_sounds.h -- the step that writes the sound samples into the
// archive: the front end's interface clicks, every file of the battle and
// screen sample banks, and every event voice of the event folders, all
// made here (see databuild_sounds.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "tools/databuild/databuild_step.h"

bool databuild_Sounds(DataBuild& build, std::string* error);
// The WAV image the step writes for an archive path, in the format given
// (8 or 16 bits, 1 or 2 channels).
std::string databuild_SynthesiseWav(const char* path, uint32_t rate, uint16_t bits, uint16_t channels);
