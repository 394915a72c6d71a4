// start_positions.h -- the map cell of each territory's start location,
// territories 1 to 68 (62-68 lie on the second campaign's map).  Both the
// location start-up and the data builder's map generator read it.
#pragma once

#include <cstdint>

#include "strategy/sim/strat_constants.h"

struct loc_StartCell {
    int16_t x;
    int16_t y;
};

// Territory n's start cell at index n - 1.
extern const loc_StartCell kLocStartPositions[CLAN_LAST];
