// databuild_timeofday.h -- the step that writes the three time-of-day
// colour tables into the archive: "corvel3d\data\tarp0.pal" (fog and sky),
// "tarp.pal" (sun) and "tarp2.pal" (ambient), from dawn (entry 0) through
// noon (128) to dusk, with entry 255 the night.
#pragma once

#include <cstdint>
#include <string>

#include "tools/databuild/databuild_step.h"

bool databuild_TimeOfDay(DataBuild& build, std::string* error);

// One table's entries: colours at dawn, noon and dusk met by straight
// lines, and the night's.
struct TimeOfDayKeys {
    uint8_t dawn[3], noon[3], dusk[3], night[3];
};
void databuild_TimeOfDayTable(const TimeOfDayKeys& keys, uint8_t entries[256][4]);
