// lighting.h -- the battle's time of day and the light it gives: the three
// colour tables (fog and sky, sun, ambient) by step of the day, the sun's
// direction, and the fog set from them.
//
// 448 steps make a day: t = 352 at midnight, 0 at about 05:09, 128 at noon,
// 256 at about 18:51; steps 256 to 447 are the night, which repeats entry
// 255 of each table.
#pragma once

#include <cstdint>

#include "engine3d/math3d.h"

constexpr int kTimeSteps = 448;

extern float gTime_of_day;
// Tables 0 (fog and sky), 1 (sun), 2 (ambient); entries of bytes 0, 1, 2
// and a spare byte.
extern uint8_t gTime_palettes[3][kTimeSteps][4];
// The last lighting update: fog, sun and ambient colours (bytes 0, 1, 2 the
// fog's red, green, blue), the unit vector toward the sun, and the stamp
// that marks what was lit before it (2..255).
extern uint8_t gFog_colour[4];
extern uint8_t gSun_colour[4];
extern uint8_t gAmbient_colour[4];
extern Vector3 gSun_direction;
extern uint8_t gLight_stamp;

// Reads the three tables from the archive (each file missing or shorter than
// 1032 bytes is fatal, naming it), then midnight.  1.
int terrain_LoadTimeOfDayPalettes();
// t := minutes since midnight as steps, then the lighting update.
void terrain_SetTimeOfDay(float minutes);
// t moves on by the minutes, round the day, then the lighting update.
void terrain_AdvanceTimeOfDay(float minutes);
// Sun, sun colour, ambient, fog (through r3d_SetFog) and the stamp from t.
void terrain_UpdateLighting();
// Nothing to give back.  1.
int terrain_ShutdownLighting();
// 1 when the ground at (x, z), refined to that depth, lies below the water
// level 1.9995; the weather asks it at the camera with depth 1.
int terrain_IsWaterAt(float x, float z, int32_t depth);
// The level test alone.
int terrain_IsWaterHeight(float height);
// The entry of the tables that t uses.
int terrain_TimeEntry(float t);
