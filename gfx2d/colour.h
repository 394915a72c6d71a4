// colour.h -- colours in the display's pixel form: packing 5-bit channels,
// the fixed colours of a few codes, the campaign's palettes and the colour
// scale of the relations between clans.
#pragma once

#include <cstdint>

constexpr int kPaletteCount = 4;
constexpr int kPaletteBytes = 768;  // 256 entries of blue, green, red

// The campaign's four palettes, stored by its map loader.
extern uint8_t gPalettes[kPaletteCount][kPaletteBytes];

// 5-bit channels; on 565 the green goes to the top five of its six bits.
uint16_t pix16_PackRgb(int32_t red, int32_t green, int32_t blue);
// 2 black, 3 grey, 4 red, anything else white.
uint16_t pix16_CodeColour(int32_t code);
// Entry 0-255 of palette 0-3; 0 for a palette outside the four.
uint16_t pix16_PaletteColour(int32_t palette, int32_t entry);
// The colour of one clan's relation towards another (not the same clan):
// black below -1 (never met), then from a pale yellow for the friendliest
// through green, blue and orange to red for the most hostile.
uint16_t pix16_RelationBlend(float relation);
// The colour of a clan towards itself.
uint16_t pix16_OwnClanColour();
