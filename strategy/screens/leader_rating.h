// leader_rating.h -- a leader's stat drawn as a row of icons on its base.
#pragma once

#include <cstdint>

struct surface_type;

// The leaders screen's first rating frame: the base is first + 2 and the
// icons first + 3 on.
constexpr int LEADER_RATING_FIRST = 15;
constexpr int LEADER_RATING_ICONS = 7;

// Frame first + 2 at (x, y - 5), then trunc(7 x value) icons (at most 7),
// icon i being frame first + 3 + i at (x + 4 + 19 i, y - 1).  A value
// outside 0..1 (a damaged record) draws no more icons than the row holds.
void leader_DrawStatRating(surface_type* s, int32_t first, int x, int y, float value);
// The icons a value shows: 0..7.
int leader_StatIcons(float value);
