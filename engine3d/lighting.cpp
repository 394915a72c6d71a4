// lighting.cpp -- time of day and the lighting update.
#include "engine3d/lighting.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine3d/pal_file.h"
#include "engine3d/r3d.h"
#include "engine3d/terrain.h"
#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/numeric.h"

// Keeps the time of day and derives the sun, ambient and fog settings from it. Three colour tables
// are loaded first; after that, setting or advancing the time wraps it into one day and ends in
// terrain_UpdateLighting, which takes one entry from each table and hands the fog to the renderer.
// gTime_of_day counts table steps, so minutes are converted on the way in.
float gTime_of_day = 0.0f;
uint8_t gTime_palettes[3][kTimeSteps][4];
uint8_t gFog_colour[4];
uint8_t gSun_colour[4];
uint8_t gAmbient_colour[4];
Vector3 gSun_direction;
uint8_t gLight_stamp = 2;

namespace {

// The order fixes each table's use: 0 is fog, 1 the sun, 2 ambient light.
const char* const kTableFiles[3] = {
    "corvel3d\\data\\tarp0.pal",
    "corvel3d\\data\\tarp.pal",
    "corvel3d\\data\\tarp2.pal",
};

[[noreturn]] void TableFatal(const char* file, const char* why) {
    char text[300];
    snprintf(text, sizeof text, "Time of day table \"%s\": %s", file, why);
    err_FatalError(text);
}

void LoadTable(int table) {
    const char* file = kTableFiles[table];
    const int handle = dad_Open(file);
    if (handle < 0) TableFatal(file, "missing");
    if (dad_FileSize(handle) < kPalFileSize) {
        dad_Close(handle);
        TableFatal(file, "shorter than 1032 bytes");
    }
    uint8_t bytes[kPalFileSize];
    dad_Read(handle, int(kPalFileSize), bytes);
    dad_Close(handle);
    uint8_t entries[kPalEntries][4];
    pal_Parse(bytes, sizeof bytes, entries);
    memcpy(gTime_palettes[table], entries, sizeof entries);
    // Steps past the file's last entry repeat it, so each time step has a colour.
    for (int i = kPalEntries; i < kTimeSteps; ++i)
        memcpy(gTime_palettes[table][i], entries[kPalEntries - 1], 4);
}

// Round the day, and never outside it: a negative or non-finite time (the
// remainder keeps the sign of what it divides) would index past the tables.
float WrapDay(float t) {
    t = std::fmod(t, float(kTimeSteps));
    if (t < 0.0f) t += float(kTimeSteps);
    // Written as a negation so that NaN fails it too. A tiny negative time can also round up to
    // kTimeSteps itself when the day is added.
    if (!(t >= 0.0f && t < float(kTimeSteps))) t = 0.0f;
    return t;
}

float MinutesToSteps(float minutes) { return minutes * float(kTimeSteps) / 1440.0f; }

uint8_t Byte(int v) { return num_Narrow<uint8_t>(v); }

}  // namespace

int terrain_TimeEntry(float t) {
    const int i = num_TruncToInt(t);
    return i < 0 ? 0 : i >= kTimeSteps ? kTimeSteps - 1 : i;
}

int terrain_LoadTimeOfDayPalettes() {
    for (int table = 0; table < 3; ++table) LoadTable(table);
    gLight_stamp = 2;
    terrain_SetTimeOfDay(0.0f);
    return 1;
}

void terrain_SetTimeOfDay(float minutes) {
    gTime_of_day = WrapDay(MinutesToSteps(minutes) + 352.0f);
    terrain_UpdateLighting();
}

// The 352-step shift is not added here, as the stored time already includes it.
void terrain_AdvanceTimeOfDay(float minutes) {
    gTime_of_day = WrapDay(gTime_of_day + MinutesToSteps(minutes));
    terrain_UpdateLighting();
}

void terrain_UpdateLighting() {
    const float t = gTime_of_day;
    const int i = terrain_TimeEntry(t);

    const float a = (t - 16.0f) * 2.0f * 3.14159265f / float(kTimeSteps);
    // The unscaled vector has squared length 1 + 0.25, so dividing by this gives unit length at
    // any hour.
    const float norm = std::sqrt(1.25f);
    gSun_direction = {std::cos(a) / norm, std::sin(a) / norm, -0.5f / norm};

    memcpy(gSun_colour, gTime_palettes[1][i], 4);
    for (int b = 2; b >= 0; --b) {
        // 200 becomes 240; 220 would become 264 and is held at 255.
        const int v = num_TruncToInt(float(gSun_colour[b]) * 1.2f);
        gSun_colour[b] = Byte(v > 255 ? 255 : v);
    }

    memcpy(gAmbient_colour, gTime_palettes[2][i], 4);
    // A third, but at least 22: 90 gives 30, while 60 gives 20 and is raised to 22.
    for (int b = 2; b >= 0; --b) gAmbient_colour[b] = Byte(gAmbient_colour[b] / 3);
    for (int b = 0; b < 3; ++b)
        if (gAmbient_colour[b] < 22) gAmbient_colour[b] = 22;

    memcpy(gFog_colour, gTime_palettes[0][i], 4);
    // Shifts put byte 0 lowest whatever the machine's byte order.
    const uint32_t fog = uint32_t(gFog_colour[0]) | uint32_t(gFog_colour[1]) << 8 |
                         uint32_t(gFog_colour[2]) << 16 | uint32_t(gFog_colour[3]) << 24;
    r3d_SetFog(0.01f, fog);

    gLight_stamp = Byte(gLight_stamp + 1);
    // The stamp is never left at 0 or 1 by an update.
    if (gLight_stamp < 2) gLight_stamp = 2;
}

int terrain_ShutdownLighting() { return 1; }

// The bound is strict: a height of exactly 1.9995f is not water.
int terrain_IsWaterHeight(float height) { return height < 1.9995f ? 1 : 0; }

int terrain_IsWaterAt(float x, float z, int32_t depth) {
    return terrain_IsWaterHeight(terrain_HeightAtDepth(depth, x, z));
}
