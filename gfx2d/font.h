// font.h -- sprite fonts: each font is a run of glyph frames in the sprite
// banks, and one map turns a character code into a glyph number.  Texts are
// single-byte (Windows-1252).
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

constexpr int kGlyphsPerFont = 133;
constexpr int16_t kTooltipFont = 11;

// Glyph 1-133 of each character code, 0 for none.
extern uint8_t gFontMap[256];

void draw2d_InitFont();
// Frame of font f's glyph g (1-133).
int32_t draw2d_GlyphFrame(int32_t font, int32_t glyph);
int32_t draw2d_TextWidth(const char* text, int16_t font);
// align 0 from x, 1 ending at x, else centred on x.  Returns the advance.
uint16_t draw2d_DrawText(surface_type* surface, int16_t x, int16_t y, const char* text, int16_t font,
                         int16_t align);
// "st", "nd", "rd" or "th" for n; returns its width (0 when nothing drawn).
int32_t draw2d_DrawOrdinalSuffix(surface_type* surface, int16_t x, int16_t y, int32_t n, int16_t font,
                                 int16_t align);
// The suffix draw2d_DrawOrdinalSuffix draws for n, or "" for none.
const char* draw2d_OrdinalSuffix(int32_t n);
int32_t draw2d_DrawNumber(surface_type* surface, int16_t x, int16_t y, int32_t value, int32_t radix,
                          int16_t font, int16_t align);
