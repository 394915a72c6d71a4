// databuild_timeofday.cpp -- the time-of-day colour tables: a pale rose
// dawn, a grey-blue noon haze and an amber dusk, then a dark blue night.
#include "tools/databuild/databuild_timeofday.h"

#include <vector>

#include "engine3d/pal_file.h"

namespace {

// Builds three colour tables from four key colours each. databuild_TimeOfDay has
// databuild_TimeOfDayTable blend the keys into 256 entries, and adds what pal_Write makes of them
// once its size is checked.
const struct {
    const char* path;
    TimeOfDayKeys keys;
} kTables[] = {
    {"corvel3d\\data\\tarp0.pal", {{178, 146, 140}, {168, 186, 204}, {196, 128, 92}, {22, 26, 52}}},
    {"corvel3d\\data\\tarp.pal", {{200, 150, 100}, {212, 208, 196}, {210, 124, 72}, {40, 44, 72}}},
    {"corvel3d\\data\\tarp2.pal", {{96, 84, 96}, {156, 156, 150}, {108, 84, 72}, {60, 62, 96}}},
};

// A weighted mean in whole numbers, where steps / 2 rounds to the nearest: Mix(178, 168, 64, 128)
// is (11392 + 10752 + 64) / 128 = 173.
uint8_t Mix(uint8_t a, uint8_t b, int step, int steps) {
    return static_cast<uint8_t>((a * (steps - step) + b * step + steps / 2) / steps);
}

}  // namespace

void databuild_TimeOfDayTable(const TimeOfDayKeys& keys, uint8_t entries[256][4]) {
    // Both halves meet at entry 128, pure noon; the 126 steps after it reach full dusk at 254,
    // which leaves 255 for the night.
    for (int i = 0; i < 255; ++i) {
        for (int c = 0; c < 3; ++c)
            entries[i][c] = i <= 128 ? Mix(keys.dawn[c], keys.noon[c], i, 128)
                                     : Mix(keys.noon[c], keys.dusk[c], i - 128, 126);
        entries[i][3] = 0;
    }
    for (int c = 0; c < 3; ++c) entries[255][c] = keys.night[c];
    entries[255][3] = 0;
}

bool databuild_TimeOfDay(DataBuild& build, std::string* error) {
    for (const auto& t : kTables) {
        uint8_t entries[256][4];
        databuild_TimeOfDayTable(t.keys, entries);
        const std::vector<uint8_t> file = pal_Write(entries);
        if (file.size() != kPalFileSize) {
            *error = std::string("cannot make ") + t.path;
            return false;
        }
        // One written by hand into data/dad wins.
        build.AddToArchive(t.path, std::string(file.begin(), file.end()));
    }
    return true;
}
