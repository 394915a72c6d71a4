// sprite_draw.h -- what the overlay, the world sprites and the particles
// share of a sprite: its checked definition, its page coordinates and the
// GL states its flags ask for.
#pragma once

#include <cstdint>

#include "engine3d/overlay.h"

// Sprite n's definition, or null when n or its page lies outside 0-799:
// such a sprite draws nothing.
const SpriteDef* sprite_Def(int32_t sprite);
// s_left, t_top, s_right, t_bottom of the rectangle on its 256 x 256 page,
// pulled half a texel inside so that no neighbour bleeds in.
void sprite_TexCoords(const SpriteDef& def, float st[4]);
// Binds the page (nothing for a missing one), then culling, blending and
// the alpha test from the flags, the last two through the state caches.
// Particles that blend also alpha-test (blendAlphaTests).
void sprite_ApplyFlags(const SpriteDef* def, int32_t flags, bool blendAlphaTests = false);
