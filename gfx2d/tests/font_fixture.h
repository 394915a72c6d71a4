// font_fixture.h -- a resident bank shaped like the game's: 20 fonts of
// glyphs whose frames tell their glyph by their pixel value.
#pragma once

#include "gfx2d/font.h"
#include "gfx2d/tests/gfx_fixture.h"

// Glyph g of every font: (2 + g % 4) x 3 pixels of value 0x1000 + g, x
// offset 1, so its advance is 3 + g % 4.
inline void LoadTestFonts() {
    std::vector<SpriteArt> frames;
    for (int frame = 0; frame < 2168; ++frame) {
        int glyph = frame < 2128 ? frame % kGlyphsPerFont + 1 : (frame - 2128) % 10 + 53;
        frames.push_back(Art(int16_t(2 + glyph % 4), 3, uint16_t(0x1000 + glyph), 1));
    }
    LoadResident(frames);
    draw2d_InitFont();
}

inline int Advance(int glyph) { return 3 + glyph % 4; }
