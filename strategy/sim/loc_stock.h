// loc_stock.h -- a location's stores of the 45 goods types.  The record
// keeps them in an order of its own; these accessors translate from goods
// type to field through one table and refuse a number that is no goods type.
#pragma once

#include <cstdint>

#include "strategy/sim/loc_eco.h"

// The store of a goods type 0..44, or null for another number or no location.
float* loc_StockField(loc_eco* location, int goods);
const float* loc_StockField(const loc_eco* location, int goods);

// The truncated store of a produced goods type 0..20; 0 for any other number.
int loc_GetStock(const loc_eco* location, int goods);
// Stores the amount for a produced goods type 0..20; other numbers are ignored.
void loc_SetStock(loc_eco* location, int goods, int16_t amount);

// The name text of a produced goods type; 86 for any other number.
int loc_GoodsTextId(int goods);

// Truncated sums: bulk goods (0, 1, 2, 8 to 14, 17 to 20), the 24 equipment
// goods, and the valuables (3, 4, 15, 16 and the money).
int loc_TotalBulkStock(const loc_eco* location);
int loc_TotalEquipmentStock(const loc_eco* location);
int loc_TotalValuables(const loc_eco* location);

// Money above twice the population, taxed at the location's rate; a
// shortfall comes back whole and negative.
int loc_TaxableSurplus(const loc_eco* location);
