// rpl_card.h -- what a movie of ours shows: its title card, fading in over
// the first quarter of its frames and out over the last, lettered in the
// display's own face.  Pixels are 565.
#pragma once

#include <cstdint>

#include "platform/media/rpl_file.h"

// 0 (black) to 256 (full) for a frame; frames past the end are black.
int rpl_Brightness(const RplMovie& movie, uint32_t frame);
// Frame of the card at the movie's size; pitch in pixels.
void rpl_DrawCard(const RplMovie& movie, uint32_t frame, uint16_t* pixels, int32_t pitch);
// Each pixel of a w x h image as 2 x 2 (pitches in pixels).
void rpl_Double(const uint16_t* from, int32_t fromPitch, uint32_t width, uint32_t height, uint16_t* to,
                int32_t toPitch);
