// leader_rating.cpp -- a leader's stat as a row of icons on its base.
#include "strategy/screens/leader_rating.h"

#include "gfx2d/blit.h"

int leader_StatIcons(float value) {
    // NaN and negative values show none; the comparison keeps NaN out.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return LEADER_RATING_ICONS;
    return int(value * 7.0f);
}

void leader_DrawStatRating(surface_type* s, int32_t first, int x, int y, float value) {
    if (!s) return;
    draw2d_BlitSprite(s, int16_t(x), int16_t(y - 5), int16_t(first + 2));
    const int icons = leader_StatIcons(value);
    for (int i = 0; i < icons; ++i)
        draw2d_BlitSprite(s, int16_t(x + 4 + 19 * i), int16_t(y - 1), int16_t(first + 3 + i));
}
