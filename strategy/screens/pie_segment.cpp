// pie_segment.cpp -- the workforce pies' quarter rings in the current
// location's colours.
#include <cstring>

#include "gfx2d/colour.h"
#include "gfx2d/shapes.h"
#include "strategy/screens/rm_draw.h"
#include "strategy/sim/loc_eco.h"
#include "strategy/sim/sim_state.h"

namespace {
// Draws one tinted quarter ring of a workforce pie, its box taken from gPieRects or from a table
// set beforehand. The table is kept by pointer, so the caller's records must outlive the drawing.
const uint8_t* sWorkforcePies = nullptr;
int32_t sWorkforcePieCount = 0;
constexpr int32_t kWorkforcePieRecordBytes = 28;
}  // namespace

void rmScreen_SetWorkforcePieTable(const uint8_t* records, int32_t count) {
    sWorkforcePies = count > 0 ? records : nullptr;
    sWorkforcePieCount = sWorkforcePies ? count : 0;
}

void draw2d_DrawPieSegment(surface_type* s, int32_t quadrant, float thickness, float innerRadius, int32_t n,
                           int32_t colourKind, int32_t tableFlag) {
    int16_t rect[4];
    if (tableFlag) {
        if (n < 0 || n >= 10) return;
        memcpy(rect, gPieRects[n], sizeof rect);
        thickness *= 0.75f;
        innerRadius *= 0.75f;
    } else {
        if (n < 0 || n >= sWorkforcePieCount) return;
        // The box is the first 8 bytes of a record, so record 2 is read from byte 56. Copying
        // avoids relying on the bytes being aligned.
        memcpy(rect, sWorkforcePies + ptrdiff_t(n) * kWorkforcePieRecordBytes, sizeof rect);
    }
    const loc_eco* l = gStrat.currentLocation;
    uint16_t tint;
    // A periodicUpdate of 1 gives roughly half the brightness; with no current location the
    // brighter tints apply.
    if (l && l->periodicUpdate == 1) tint = colourKind == 2 ? pix16_PackRgb(0, 3, 2) : pix16_PackRgb(7, 5, 2);
    else tint = colourKind == 2 ? pix16_PackRgb(1, 6, 5) : pix16_PackRgb(15, 11, 4);
    draw2d_TintQuarterRing(s, quadrant, thickness, innerRadius, rect[0], rect[1], rect[2], rect[3], tint);
}
