// surface.cpp -- the table of 2D surfaces, their layout and upkeep.
#include "gfx2d/surface.h"

#include <cstring>

#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"

surface_type gSurfaces[kMaxSurfaces];
int16_t gSurfaceCount = 0;
int16_t gScreenSurface = 0;
uint8_t gRedrawFrame = 0;
uint8_t gSurfaceMarks[kMaxSurfaces];
int16_t gHoveredSurface = 0;

namespace {

// The next record of the table.  The layouts create fewer than 30 surfaces a
// frame; one more would write past the table, so it is refused.
int16_t TakeIndex(int16_t* index) {
    if (gSurfaceCount < 0 || gSurfaceCount >= kMaxSurfaces)
        err_FatalError("Too many 2D surfaces in one frame");
    int16_t i = gSurfaceCount++;
    if (index) *index = i;
    return i;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Stores a new size, noting the change and its scale.
void SetSize(surface_type& s, int32_t width, int32_t height) {
    if (width != s.width) {
        s.scaleX = s.width ? float(width) / float(s.width) : 0.0f;
        s.sizeChanged = 1;
        s.width = width;
    }
    if (height != s.height) {
        s.scaleY = s.height ? float(height) / float(s.height) : 0.0f;
        s.sizeChanged = 1;
        s.height = height;
    }
}

void SetPlace(surface_type& s, int32_t x, int32_t y) {
    if (x != s.x) {
        s.moved = 1;
        s.x = x;
    }
    if (y != s.y) {
        s.moved = 1;
        s.y = y;
    }
}

// Bytes from the first pixel to just past the last pixel of rows 0..rows-1
// of the surface: whole rows of the image except the last, which ends at
// the surface's right edge, so a move never leaves the image.
size_t SpanBytes(const surface_type& s, int32_t rows) {
    if (rows <= 0) return 0;
    return size_t(rows - 1) * size_t(s.pitch) + size_t(s.width) * s.bytesPerPixel;
}

}  // namespace

void draw2d_CreateScreenSurface(int16_t* index, const ScreenMode* mode, float x0, float y0,
                                float x1, float y1, int front) {
    surface_type& s = gSurfaces[TakeIndex(index)];
    s.sizeChanged = 0;
    float modeW = float(mode->width), modeH = float(mode->height);
    int32_t width = int16_t(num_TruncToInt((x1 - x0) * modeW));
    int32_t height = int16_t(num_TruncToInt((y1 - y0) * modeH));
    // The surface never reaches past the locked image.
    int32_t x = num_TruncToInt(x0 * modeW + float(gClientScreenRect.left));
    int32_t y = num_TruncToInt(y0 * modeH + float(gClientScreenRect.top));
    uint8_t* image = front ? gLockedPixels : nullptr;
    int32_t imageW = image ? gLockDesc.width : 0, imageH = image ? gLockDesc.height : 0;
    int32_t left = Clamp(x - gClientScreenRect.left, 0, imageW);
    int32_t top = Clamp(y - gClientScreenRect.top, 0, imageH);
    width = Clamp(width, 0, imageW - left);
    height = Clamp(height, 0, imageH - top);
    if (!image) width = height = 0;
    SetSize(s, width, height);
    s.pitch = gLockDesc.pitch;
    s.bytesPerPixel = uint16_t(mode->bitsPerPixel / 8);
    s.moved = 0;
    SetPlace(s, left + gClientScreenRect.left, top + gClientScreenRect.top);
    s.pixels = image ? image + size_t(left) * s.bytesPerPixel + size_t(top) * size_t(s.pitch) : nullptr;
}

void draw2d_CreateSubSurface(int16_t* index, const surface_type* parent, float x0, float y0,
                             float x1, float y1, uint8_t scrollMode, int16_t scrollOffset) {
    const surface_type p = *parent;  // the parent may be the record being made
    surface_type& s = gSurfaces[TakeIndex(index)];
    s.sizeChanged = 0;
    float pw = float(p.width), ph = float(p.height);
    int32_t width = int16_t(num_TruncToInt(pw * (x1 - x0)));
    int32_t height = int16_t(num_TruncToInt(ph * (y1 - y0)));
    int32_t x = num_TruncToInt(x0 * pw + float(p.x));
    int32_t y = num_TruncToInt(y0 * ph + float(p.y));
    // Fractions outside 0..1 would place the view outside its parent's
    // pixels; it is kept inside instead.
    int32_t right = Clamp(x + width, p.x, p.x + p.width), bottom = Clamp(y + height, p.y, p.y + p.height);
    x = Clamp(x, p.x, p.x + p.width);
    y = Clamp(y, p.y, p.y + p.height);
    width = right > x ? right - x : 0;
    height = bottom > y ? bottom - y : 0;
    SetSize(s, width, height);
    s.pitch = p.pitch;
    s.bytesPerPixel = p.bytesPerPixel;
    s.moved = 0;
    SetPlace(s, x, y);
    s.pixels = p.pixels ? p.pixels + ptrdiff_t(x - p.x) * p.bytesPerPixel + ptrdiff_t(y - p.y) * p.pitch
                        : nullptr;
    s.scrollMode = scrollMode;
    s.scrollOffset = scrollOffset;
}

void draw2d_ClearSurface(int16_t index) {
    if (index < 0 || index >= kMaxSurfaces) return;
    surface_type& s = gSurfaces[index];
    if (!s.pixels) return;
    for (int32_t row = 0; row < s.height; ++row)
        memset(s.pixels + size_t(row) * size_t(s.pitch), 0, size_t(s.width) * s.bytesPerPixel);
}

void draw2d_SurfaceAtPoint(int32_t x, int32_t y) {
    gHoveredSurface = 0;
    for (int16_t i = 1; i < kMaxSurfaces; ++i) {
        const surface_type& s = gSurfaces[i];
        if (x > s.x && x < s.x + s.width && y > s.y && y < s.y + s.height) {
            gHoveredSurface = i;
            return;
        }
    }
}

uint8_t* draw2d_CopySurface(const surface_type* surface) {
    size_t rowBytes = size_t(surface->width) * surface->bytesPerPixel;
    uint8_t* copy = static_cast<uint8_t*>(kernel_Alloc(uint32_t(rowBytes * size_t(surface->height))));
    if (surface->pixels)
        for (int32_t row = 0; row < surface->height; ++row)
            memcpy(copy + rowBytes * size_t(row), surface->pixels + size_t(row) * size_t(surface->pitch),
                   rowBytes);
    return copy;
}

// Scrolls move whole rows of the image in one block: what lies beside the
// surface on those rows moves with it.
void draw2d_ScrollUp(surface_type* surface, int32_t n) {
    n = Clamp(n, 0, surface->height);
    if (surface->pixels)
        memmove(surface->pixels, surface->pixels + size_t(n) * size_t(surface->pitch),
                SpanBytes(*surface, surface->height - n));
    surface->scrollOffset = int16_t(surface->scrollOffset + n);
}

void draw2d_ScrollDown(surface_type* surface, int32_t n) {
    n = Clamp(n, 0, surface->height);
    if (surface->pixels)
        memmove(surface->pixels + size_t(n) * size_t(surface->pitch), surface->pixels,
                SpanBytes(*surface, surface->height - n));
    surface->scrollOffset = int16_t(surface->scrollOffset - n);
}

void draw2d_MarkDirty(int16_t index) {
    if (index < 0 || index >= kMaxSurfaces) return;
    gRedrawFrame = 1;
    gSurfaceMarks[index] = 1;
}

void draw2d_BeginFrame() {
    gDisplay.LockBack();
    gRedrawFrame = 0;
    gSurfaceCount = 0;
}

int draw2d_EndFrame() {
    gDisplay.Unlock();
    if (!gRedrawFrame) return 0;
    // The whole image goes out, so every mark is served.
    gDisplay.Present();
    memset(gSurfaceMarks, 0, sizeof gSurfaceMarks);
    return 1;
}

void draw2d_ResetSurfaces() {
    memset(gSurfaces, 0, sizeof gSurfaces);
    memset(gSurfaceMarks, 0, sizeof gSurfaceMarks);
    gSurfaceCount = 0;
    gScreenSurface = 0;
    gRedrawFrame = 0;
    gHoveredSurface = 0;
}
