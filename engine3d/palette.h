// palette.h -- the two palettes through which 8-bit textures are expanded:
// the game palette (brightened and saturated once at load) and the sprite
// palette, each in the two texel forms that GL is handed:
//   32-bit: bytes red, green, blue, alpha; alpha 255 only for exact black;
//   5-5-5-1: red in bits 15-11, green 10-6, blue 5-1, bit 0 set when all
//   three 5-bit values are 0.
// Alpha 0 is opaque here: a non-zero alpha marks a texel the alpha test
// cuts out.  In the game palette only entry 0 can be pure black.
#pragma once

#include <cstdint>

struct R3dPalette {
    uint32_t colours[256];  // 0x00RRGGBB, as the .3df file gives them
    uint8_t rgba[256][4];
    uint16_t packed[256];
};

extern R3dPalette gGame_palette;
extern R3dPalette gSprite_palette;

// The forms through which the texture loader expands 8-bit texels: the game
// palette's, except while a sprite page loads.
struct CurrentPalette {
    const uint8_t (*rgba)[4];
    const uint16_t* packed;
};
extern CurrentPalette gCurrent_palette;

// From "palettes\sprite.3df" and "palettes\game.3df" below the archive's
// current folder, which it leaves as it found it; then r3d_AdjustPalettes.
// A missing or unreadable file, or one that is not p8, is fatal, naming it.
// 1.
int r3d_LoadPalettes();
// Brightens and saturates the game palette's entries 1 to 255, makes any
// that came out black (0, 0, 1), and builds both forms of both palettes.
void r3d_AdjustPalettes();
// 256 words 0x00RRGGBB to 256 words of hue, saturation and value bytes in
// the places of red, green and blue; and back (source and destination may
// be the same).
void r3d_RgbToHsv(const uint32_t* source, uint32_t* destination);
void r3d_HsvToRgb(const uint32_t* source, uint32_t* destination);
// Both forms from the colours.
void r3d_BuildPaletteForms(R3dPalette* palette);
// Points gCurrent_palette at a palette's forms.
void r3d_UsePalette(const R3dPalette* palette);
