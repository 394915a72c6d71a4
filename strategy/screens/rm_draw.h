// rm_draw.h -- the drawing of the strategic screens that reads the
// strategic records: the workforce pies' colour, the wanted goods of the
// current location and the particle transition.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

// One quarter ring of a workforce pie.  Table flag 1 takes rectangle n of
// the kit's pie rectangles with the sizes scaled by 0.75; 0 takes record n
// of the workforce screen's pie table.  The colour kind and whether the
// current location is managed by the simulation choose the tint.
void draw2d_DrawPieSegment(surface_type* s, int32_t quadrant, float thickness, float innerRadius, int32_t n,
                           int32_t colourKind, int32_t tableFlag);
// The workforce screen's pie table: count records of 28 bytes, each
// beginning with i16 x0, x1, y0, y1.  Null for none.
void rmScreen_SetWorkforcePieTable(const uint8_t* records, int32_t count);

// The current location's five wanted-goods slots from its wanted amounts.
void rmScreen_WantedGoodsSlots();
// 1 when the goods type is in one of the current location's slots.
int32_t rmScreen_IsWantedGood(int32_t type);

// A burn that spreads from the mouse over every lit part of the surface
// behind an orange front, presented frame by frame; it ends after 1,200
// frames or when the window is closed.  Returns the frames shown.
int32_t rmScreen_ParticleTransition(surface_type* s);
