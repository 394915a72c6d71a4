// image.cpp -- image set-up, copies, mip chains and the 8-bit blits.
#include "gfx2d/image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "gfx2d/pix16_kernels.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"

namespace {

// Borrowed, not owned: the image and its clip must outlive their use here. Both blits draw into
// it, and do nothing while it is null.
image_buffer* sTarget = nullptr;

// The table of rows is fixed: anything it cannot describe is refused
// before a row is written.
int32_t CheckedByteSize(const char* what, int32_t width, int32_t height, int32_t bytesPerPixel) {
    char text[160];
    // The height limit keeps SetRowsFrom inside the fixed rows array. Callers carry on without a
    // check of their own, so they count on the fatal error not returning.
    if (width <= 0 || height <= 0 || bytesPerPixel <= 0 || height > kImageMaxRows) {
        snprintf(text, sizeof text, "%s: an image of %d x %d at %d bytes a pixel is not possible", what, width,
                 height, bytesPerPixel);
        err_FatalError(text);
    }
    // Multiplied in 64 bits: 1,000,000 x 1,536 at 2 bytes is 3,072,000,000, which is refused here
    // where a 32-bit product would overflow.
    const int64_t bytes = int64_t(width) * height * bytesPerPixel;
    if (bytes > INT32_MAX) {
        snprintf(text, sizeof text, "%s: an image of %d x %d is too large", what, width, height);
        err_FatalError(text);
    }
    return int32_t(bytes);
}

// Each entry names row 0 at full scale, so that a lookup at any level finds the whole image.
void PlainMipTable(image_buffer* image) {
    image->isMipChain = 0;
    for (image_MipEntry& e : image->mip) e = image_MipEntry{0, 0, 1.0f};
}

// Only the first height entries are written; later ones keep what they held.
void SetRowsFrom(image_buffer* image, uint8_t* pixels) {
    image->pixelBase = pixels;
    for (int32_t i = 0; i < image->height; ++i) image->rows[i] = pixels + ptrdiff_t(i) * image->pitch;
}

void* TakeBlock(int32_t bytes) {
    void* block = gKernel->AllocUp(uint32_t(bytes));
    // Held by pointers the kernel cannot see: it must not move.
    gKernel->Pin(block);
    return block;
}

}  // namespace

// The float copies must match the integers, so set a clip through here rather than field by field.
void image_SetClip(image_ClipRect* clip, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    *clip = image_ClipRect{xMin, yMin, xMax, yMax, float(xMin), float(yMin), float(xMax), float(yMax)};
}

// Sets no size, pitch or mip table; those come from image_Attach, image_Alloc or
// image_AllocMipChain. Run it first, since image_Destroy relies on ownsPixels and the blits on
// clip.
void image_Init(image_buffer* image) {
    image->pixelBase = nullptr;
    memset(image->rows, 0, sizeof image->rows);
    image->clip = nullptr;
    image->ownsPixels = 0;
}

// Leaves ownsPixels and clip alone: image_Init has cleared them, and image_Alloc marks ownership
// afterwards. byteSize counts packed rows even when the pitch is wider.
void image_Attach(image_buffer* image, uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel,
                  int32_t pitch) {
    image->byteSize = CheckedByteSize("image_Attach", width, height, bytesPerPixel);
    image->width = width;
    image->height = height;
    image->bytesPerPixel = bytesPerPixel;
    image->pitch = pitch == -1 ? width * bytesPerPixel : pitch;
    SetRowsFrom(image, pixels);
    PlainMipTable(image);
    image->guard = kImageGuard;
}

void image_Alloc(image_buffer* image, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t pitch) {
    const int32_t bytes = CheckedByteSize("image_Alloc", width, height, bytesPerPixel);
    // Rows further apart than a packed row need a block that reaches them.
    int64_t blockBytes = bytes;
    // The last row needs only its own pixels, not a full pitch: 100 x 10 at 2 bytes with pitch 256
    // takes 256 * 9 + 200 = 2504 bytes, not 2000.
    if (pitch > width * bytesPerPixel) blockBytes = int64_t(pitch) * (height - 1) + int64_t(width) * bytesPerPixel;
    if (pitch < -1 || pitch == 0 || blockBytes > INT32_MAX) err_FatalError("image_Alloc: a pitch the block cannot hold");
    uint8_t* block = static_cast<uint8_t*>(TakeBlock(int32_t(blockBytes)));
    image_Attach(image, block, width, height, bytesPerPixel, pitch);
    image->ownsPixels = 1;
}

void image_SetRows(image_buffer* image, uint8_t* pixels) { SetRowsFrom(image, pixels); }

void image_CopyRows(image_buffer* target, const image_buffer* source) {
    const int64_t rowBytes = int64_t(target->width) * target->bytesPerPixel;
    // Widths are compared in bytes, so the pixel sizes may differ and nothing is converted.
    // Copying row by row lets the two pitches differ; extra source rows and bytes are ignored.
    if (source->height < target->height || int64_t(source->width) * source->bytesPerPixel < rowBytes)
        err_FatalError("image_CopyRows: the source image is smaller than the target");
    for (int32_t i = 0; i < target->height; ++i) memcpy(target->rows[i], source->rows[i], size_t(rowBytes));
}

void image_Destroy(image_buffer* image) {
    // Without a kernel there is no heap to give the block back to. The pointer and the flag are
    // cleared all the same, so a second call does nothing; a borrowed block is left untouched.
    if (image->ownsPixels && image->pixelBase && gKernel) gKernel->Free(image->pixelBase);
    if (image->ownsPixels) image->pixelBase = nullptr;
    image->ownsPixels = 0;
}

void image_AllocMipChain(image_buffer* image, int32_t width, int32_t height, int32_t topLevel,
                         int32_t bottomLevel) {
    const int32_t levels = topLevel - bottomLevel + 1;
    // The smallest level must still be at least 1 x 1: nine levels need a width and height of 256
    // or more.
    if (levels < 1 || levels > kImageMipEntries || width <= 0 || height <= 0 || (width >> (levels - 1)) < 1 ||
        (height >> (levels - 1)) < 1)
        err_FatalError("image_AllocMipChain: levels the image cannot have");
    int64_t bytes = 0, rows = 0;
    // All levels share one block and one row table, so both are summed first. A 64 x 64 image with
    // four levels takes 4096 + 1024 + 256 + 64 = 5440 bytes and 120 rows.
    for (int32_t k = 0; k < levels; ++k) {
        bytes += int64_t(width >> k) * (height >> k);
        rows += height >> k;
    }
    if (rows > kImageMaxRows || bytes > INT32_MAX) err_FatalError("image_AllocMipChain: too many rows for one image");
    uint8_t* block = static_cast<uint8_t*>(TakeBlock(int32_t(bytes)));
    image->pixelBase = block;
    image->ownsPixels = 1;
    image->width = width;
    image->height = height;
    image->pitch = width;
    image->bytesPerPixel = 1;
    image->byteSize = int32_t(bytes);
    int32_t row = 0;
    uint8_t* p = block;
    for (int32_t k = 0; k < kImageMipEntries; ++k) {
        if (k >= levels) {
            image->mip[k] = image->mip[levels - 1];
            continue;
        }
        // For that 64 x 64 image the levels start at rows 0, 64, 96 and 112. Rows are packed at
        // their own level's width, so the image's pitch holds for level 0 only; reach the others
        // through rows.
        image->mip[k] = image_MipEntry{row, k, 1.0f / float(1 << k)};
        for (int32_t r = 0; r < (height >> k); ++r, ++row, p += width >> k) image->rows[row] = p;
    }
    image->isMipChain = 1;
    // The index of the smallest level, not a count: four levels store 3.
    image->mipLevels = levels - 1;
    image->mipScale = 1.0f / float(1 << (levels - 1));
    image->guard = kImageGuard;
}

void image_FillGradient(image_buffer* image, int32_t red, int32_t green, int32_t blue, int32_t form) {
    if (image->bytesPerPixel != 2 || !image->pixelBase) return;
    for (int32_t i = 0; i + 1 < image->height; ++i) {
        const float e = float(i) / float(image->height);
        // The fall is quadratic, slow at the top and faster below: row 50 of 100 keeps 1 - 0.25 =
        // 0.75, so a red of 200 becomes 150.
        const float keep = 1.0f - e * e;
        const int32_t r = int32_t(float(red) * keep), g = int32_t(float(green) * keep), b = int32_t(float(blue) * keep);
        // Components of 0 to 255 are cut to the field's bits, 150 / 8 giving 18. Any form other
        // than 15 is packed as 565.
        const uint16_t colour = form == 15 ? uint16_t((r / 8) << 10 | (g / 8) << 5 | b / 8)
                                           : uint16_t((r / 8) << 11 | (g / 4) << 5 | b / 8);
        pix16_Fill(reinterpret_cast<uint16_t*>(image->rows[i]), image->width, colour);
    }
}

void image_RemapBytes(image_buffer* image, int32_t topLevel, int32_t bottomLevel, const uint8_t table[256]) {
    if (!image->pixelBase) return;
    if (!image->isMipChain) {
        // Works on bytes, not pixels, so both halves of a 16-bit pixel go through the table;
        // padding beyond the packed row is left alone.
        for (int32_t i = 0; i < image->height; ++i)
            for (int32_t x = 0; x < image->width * image->bytesPerPixel; ++x) image->rows[i][x] = table[image->rows[i][x]];
        return;
    }
    // Capped at the levels the chain has: a difference of 5 on a chain whose mipLevels is 3 remaps
    // 4 levels.
    const int32_t levels = std::min(topLevel - bottomLevel, image->mipLevels) + 1;
    for (int32_t k = 0; k < levels; ++k) {
        const int32_t first = image->mip[k].firstRow;
        for (int32_t r = 0; r < (image->height >> k); ++r)
            for (int32_t x = 0; x < (image->width >> k); ++x) image->rows[first + r][x] = table[image->rows[first + r][x]];
    }
}

void image_SetTarget(image_buffer* target) { sTarget = target; }
image_buffer* image_Target() { return sTarget; }

namespace {

// The sprite's rectangle must lie in its source image, and the target must
// be a 16-bit image with a clip inside it.
bool Usable(const image_Sprite* s, image_ClipRect* clip) {
    if (!sTarget || !sTarget->clip || sTarget->bytesPerPixel != 2 || !s->source || !s->palette) return false;
    const image_buffer& src = *s->source;
    if (s->width <= 0 || s->height <= 0 || s->x < 0 || s->y < 0 || src.bytesPerPixel != 1 ||
        s->x + s->width > src.width || s->y + s->height > src.height)
        return false;
    *clip = *sTarget->clip;
    // Narrows the caller's copy, not the target's own clip, so that a clip larger than the image
    // cannot lead to writes outside its rows.
    clip->xMin = std::max(clip->xMin, 0);
    clip->yMin = std::max(clip->yMin, 0);
    clip->xMax = std::min(clip->xMax, sTarget->width - 1);
    clip->yMax = std::min(clip->yMax, sTarget->height - 1);
    return clip->xMin <= clip->xMax && clip->yMin <= clip->yMax;
}

}  // namespace

void image_BlitKeyed(const image_Sprite* sprite, int32_t x, int32_t y) {
    image_ClipRect c;
    if (!Usable(sprite, &c)) return;
    int32_t w = sprite->width, h = sprite->height, sx = sprite->x, sy = sprite->y;
    if (x > c.xMax || y > c.yMax || x + w - 1 < c.xMin || y + h - 1 < c.yMin) return;
    // Bounds are inclusive: with xMax 99, a sprite 20 wide at x 90 keeps 99 - 90 + 1 = 10 columns.
    if (x + w - 1 > c.xMax) w = c.xMax - x + 1;
    if (y + h - 1 > c.yMax) h = c.yMax - y + 1;
    // What is cut on the left is skipped in the source too: at x -5 with xMin 0, drawing starts 5
    // source columns in.
    if (x < c.xMin) {
        sx += c.xMin - x;
        w -= c.xMin - x;
        x = c.xMin;
    }
    if (y < c.yMin) {
        sy += c.yMin - y;
        h -= c.yMin - y;
        y = c.yMin;
    }
    if (w <= 0 || h <= 0) return;
    pix16_RowBlit b{sprite->source->rows, sy, sx, reinterpret_cast<uint16_t* const*>(sTarget->rows), y, x, w, h,
                    0, sprite->palette};
    pix16_Blit8To16Keyed(&b);
}

void image_BlitScaled(const image_Sprite* sprite, int32_t x, int32_t y, float scale) {
    image_ClipRect c;
    // Written as a negated test so that a NaN scale is refused as well.
    if (!Usable(sprite, &c) || !(scale > 0.0f)) return;
    // Source pixels per target pixel in 16.16 fixed point: scale 0.5 gives 32768, and a sprite 10
    // wide then covers 655360 / 32768 = 20 columns. A tiny scale rounds to 0, which would divide
    // by zero below.
    const int32_t step = num_TruncToInt(std::round(double(scale) * 65536.0));
    if (step <= 0) return;
    // The target rectangle that keeps every source read inside the sprite.
    int64_t w = (int64_t(sprite->width) << 16) / step, h = (int64_t(sprite->height) << 16) / step;
    int64_t left = 0, top = 0;
    if (x < c.xMin) left = int64_t(c.xMin) - x;
    if (y < c.yMin) top = int64_t(c.yMin) - y;
    // The right edge is cut first, measured from the unmoved x, then the hidden left part comes
    // off. Those 20 columns at x -5 in a clip of 0 to 99 leave 15, and the source starts at (5 *
    // 32768) >> 16 = 2.
    w = std::min<int64_t>(w, int64_t(c.xMax) - x + 1) - left;
    h = std::min<int64_t>(h, int64_t(c.yMax) - y + 1) - top;
    if (w <= 0 || h <= 0) return;
    // Cut columns and rows start the source where they would have reached.
    pix16_RowBlit b{sprite->source->rows,
                    int32_t(sprite->y + ((top * step) >> 16)),
                    int32_t(sprite->x + ((left * step) >> 16)),
                    reinterpret_cast<uint16_t* const*>(sTarget->rows),
                    int32_t(y + top),
                    int32_t(x + left),
                    int32_t(w),
                    int32_t(h),
                    step,
                    sprite->palette};
    pix16_BlitScaledRow(&b);
}
