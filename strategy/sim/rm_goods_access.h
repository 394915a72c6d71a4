// rm_goods_access.h -- the one way every screen and the simulation read and
// change a location's stock by goods type.  Both take the goods number as a
// signed 16-bit value (only its low 16 bits count) and refuse anything
// outside 0..44 before a field is touched.
#pragma once

#include <cstdint>

class loc_eco;

// The stock of a goods type, truncated toward zero; 0 for no location or a
// number that is no goods type.
int32_t rm_GetLocationGoods(const loc_eco* location, int goods);

// Adds the amount's low 16 bits, read as a signed value, to the stock of a
// goods type; no bound is applied, so a stock may go negative.  Nothing for
// no location or another number.  Gives back the location.
loc_eco* rm_AddLocationGoods(loc_eco* location, int goods, int32_t amount);
