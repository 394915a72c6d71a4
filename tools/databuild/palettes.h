// palettes.h -- the game's two 256-colour palettes, defined once here: every
// generated 8-bit texture takes its indexes from one of them and carries the
// palette it was drawn with.  Entries are 0x00RRGGBB words.
#pragma once

#include <cstdint>

// Land, models and everything else of the battle.  Sixteen ramps of sixteen
// shades, dark to light: greys, grass, forest, earth, sand, rock, slate,
// water, snow, skin, red, blue, gold, heather, wood, fire.  Entry 0 is the
// only black and the only colour the renderer cuts out; every other entry has
// a channel of 8 or more, so that the renderer's 5-5-5-1 form keeps it.  The
// game brightens and saturates this palette when it loads it, so the ramps
// stop short of full brightness and are a little muted.
const uint32_t* palette_Game();

// Sprite pages (smoke, fire, markers): entry 0 black, which the renderer
// cuts out in this palette wherever it stands; then a colour cube of six
// reds, seven greens and six blues without its black, then four greys.
const uint32_t* palette_Sprite();

// The index of the game palette's ramp r (0-15) at shade s (0 darkest, 15).
inline uint8_t palette_GameIndex(int ramp, int shade) {
    return static_cast<uint8_t>((ramp & 15) * 16 + (shade & 15));
}
