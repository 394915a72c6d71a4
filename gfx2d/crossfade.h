// crossfade.h -- the front end's screen-switch fade: the old picture (A)
// and the new one (B) are copied into images of their own and blended into
// the output in steps, each a shift-and-mask pass over the rows.
#pragma once

#include <cstdint>

#include "gfx2d/image.h"

// Makes the three images (storage that cannot be had is fatal), attaches
// the output to the pixels, builds the weight table and selects 565.
void fade_Open(uint8_t* output, int32_t width, int32_t height, int32_t pitch);
void fade_Use565();
void fade_Use555();
// Picture storage of width x height; returns its first row.
uint8_t* fade_AllocA();
uint8_t* fade_AllocB();
// Copies a picture of the fade's size (rows pitch bytes apart) into A or B.
void fade_LoadA(const uint8_t* pixels, int32_t pitch);
void fade_LoadB(const uint8_t* pixels, int32_t pitch);
// Where the next step writes (rows at the pitch given to fade_Open).
void fade_SetOutput(uint8_t* pixels, int32_t pitch);
// Per channel B - B / 2^n + A / 2^n.
void fade_BlendStep(int32_t n);
// A weighted x (clamped to 0..1) and B 1 - x.
void fade_BlendFactor(float x);
void fade_Close();
// table[i][j] = trunc(j x i / 255), 256 x 256 bytes.
void fade_BuildTable(uint8_t* table);
// The module's images while open (tests).
const image_buffer* fade_ImageA();
const image_buffer* fade_ImageB();
