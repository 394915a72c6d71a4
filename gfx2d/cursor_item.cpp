// cursor_item.cpp -- drawing and taking away the carried goods item.
#include "gfx2d/cursor_item.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gfx2d/blit.h"
#include "gfx2d/font.h"
#include "gfx2d/kit_link.h"
#include "gfx2d/spritebank.h"
#include "gfx2d/surface.h"

// Saves the patch of screen under the carried item, draws the item over it, and later copies the
// patch back. This record holds the pixels and their rectangle between the two calls, so a restore
// must come before the next draw; otherwise the new save overwrites the old one and may contain
// the item itself. Both functions do nothing unless the screen surface has pixels of two bytes.
cursor_item gCursorItem;

namespace {

uint16_t* Row(surface_type* s, int32_t x, int32_t y) {
    return reinterpret_cast<uint16_t*>(s->pixels + ptrdiff_t(y) * s->pitch + ptrdiff_t(x) * 2);
}

}  // namespace

void draw2d_DrawCursorItem() {
    surface_type* screen = &gSurfaces[gScreenSurface];
    if (!screen->pixels || screen->bytesPerPixel != 2) return;
    int32_t mx, my;
    kit_MousePosition(&mx, &my);
    cursor_item& c = gCursorItem;
    c.x0 = mx - screen->x - 13;
    c.y0 = my - screen->y - 13;
    c.saveX = std::max(c.x0, 0);
    c.saveY = std::max(c.y0, 0);
    // With x0 = -5 on a wide screen, saveX is 0 and the right edge 27, so 27 pixels are saved. The
    // outer max turns a patch wholly off the screen into an empty one.
    c.saveWidth = std::max(0, std::min(c.x0 + kCursorItemSaveWidth, screen->width) - c.saveX);
    c.saveRows = std::max(0, std::min(c.y0 + kCursorItemSaveRows, screen->height) - c.saveY);
    for (int32_t row = 0; row < c.saveRows; ++row)
        memcpy(c.save[row], Row(screen, c.saveX, c.saveY + row), size_t(c.saveWidth) * 2);
    const sprite_frame* h = draw2d_Frame(c.frame);
    // Leaving only after the save keeps the rectangle current, so a restore still puts back the
    // right pixels when no frame was drawn.
    if (!h) return;
    draw2d_BlitSprite(screen, int16_t(c.x0), int16_t(c.y0), c.frame);
    draw2d_DrawNumber(screen, int16_t(c.x0 + h->width / 2), int16_t(c.y0 + h->height + 2), c.number, 10, c.font,
                      2);
}

// The screen may have shrunk since the save: only what still lies on it
// goes back.
void draw2d_RestoreCursorItem() {
    surface_type* screen = &gSurfaces[gScreenSurface];
    cursor_item& c = gCursorItem;
    if (!screen->pixels || screen->bytesPerPixel != 2) return;
    const int32_t width = std::min(c.saveWidth, screen->width - c.saveX);
    const int32_t rows = std::min(c.saveRows, screen->height - c.saveY);
    // A negative width would turn into a huge size in memcpy; a negative row count merely skips
    // the loop.
    if (width <= 0) return;
    for (int32_t row = 0; row < rows; ++row)
        memcpy(Row(screen, c.saveX, c.saveY + row), c.save[row], size_t(width) * 2);
}
