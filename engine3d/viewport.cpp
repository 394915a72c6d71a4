// viewport.cpp -- deriving viewports.
#include "engine3d/viewport.h"

#include "kernel/numeric.h"

// Computes rectangles within rectangles. viewport_Offset takes the move and size in pixels, while
// viewport_Sub first scales fractions by the source's size; both go through MoveCopy, which ends
// here so that the half sizes and centre match the new rectangle. Call this again after changing
// position or size by hand.
Viewport* viewport_Derive(Viewport* v) {
    v->halfWidth = 0.5f * v->width;
    v->halfHeight = 0.5f * v->height;
    v->centreX = v->x + v->halfWidth;
    v->centreY = v->y + v->halfHeight;
    return v;
}

// The pixel offset moves by whole rows down and whole pixels across; the row
// pitch counts pixels.
static Viewport* MoveCopy(Viewport* result, const Viewport* source, float dx, float dy,
                          float width, float height) {
    // Built in a local copy, so result may be the source itself.
    Viewport copy = *source;
    copy.x = source->x + dx;
    copy.y = source->y + dy;
    copy.width = width;
    copy.height = height;
    copy.parent = const_cast<Viewport*>(source);
    int32_t rows = num_TruncToInt(dy);
    int32_t columns = num_TruncToInt(dx);
    // With a pitch of 640 and 2 bytes a pixel, a move of (10, 2) adds 2 * 640 * 2 + 10 * 2 = 2580
    // bytes. Unsigned arithmetic lets negative moves wrap back correctly.
    copy.pixelOffset = int32_t(uint32_t(source->pixelOffset) +
                               uint32_t(rows) * uint32_t(num_TruncToInt(source->rowPitch)) *
                                   uint32_t(source->pixelSize) +
                               uint32_t(columns) * uint32_t(source->pixelSize));
    *result = copy;
    return viewport_Derive(result);
}

Viewport* viewport_Offset(Viewport* result, const Viewport* source, float dx, float dy,
                          float width, float height) {
    return MoveCopy(result, source, dx, dy, width, height);
}

Viewport* viewport_Sub(Viewport* result, const Viewport* source, float fx, float fy, float fw,
                       float fh) {
    return MoveCopy(result, source, fx * source->width, fy * source->height, fw * source->width,
                    fh * source->height);
}
