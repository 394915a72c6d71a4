// image.h -- software images: a pixel block described by a table of row
// pointers, with a clip rectangle for blits into it and a mip table for the
// textures of the software rasteriser.
#pragma once

#include <cstdint>

constexpr int32_t kImageMaxRows = 1536;
constexpr int32_t kImageMipEntries = 9;
constexpr uint32_t kImageGuard = 0x12345678;

// Inclusive bounds, as integers and as floats.
struct image_ClipRect {
    int32_t xMin, yMin, xMax, yMax;
    float fxMin, fyMin, fxMax, fyMax;
};

struct image_MipEntry {
    int32_t firstRow;  // index into rows
    int32_t level;
    float scale;       // 1 / 2^level
};

struct image_buffer {
    uint8_t* pixelBase;
    uint8_t* rows[kImageMaxRows];  // rows beyond the height are not set
    int32_t width;
    int32_t height;
    int32_t pitch;
    int32_t bytesPerPixel;
    int32_t ownsPixels;
    int32_t byteSize;
    const image_ClipRect* clip;
    const uint16_t* palette;       // a texture's shade palettes (256 x 256 colours)
    int32_t isMipChain;
    float mipScale;
    int32_t mipLevels;
    image_MipEntry mip[kImageMipEntries];
    int32_t spare;
    uint32_t guard;
};

void image_SetClip(image_ClipRect* clip, int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax);

void image_Init(image_buffer* image);
// Describes a block that someone else owns; pitch -1 means packed rows.
// A height above 1,536, a size of 0 or less or a byte size beyond 2^31 - 1
// is a fatal error.
void image_Attach(image_buffer* image, uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel,
                  int32_t pitch);
// The same over a new block of the kernel heap, which the image owns.
void image_Alloc(image_buffer* image, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t pitch);
// Points the rows at another block, keeping the pitch and height.
void image_SetRows(image_buffer* image, uint8_t* pixels);
// The target's rows from the source's; a source smaller than the target is
// a fatal error.
void image_CopyRows(image_buffer* target, const image_buffer* source);
void image_Destroy(image_buffer* image);
// Levels 0 to top - bottom of an 8-bit texture in one block, level k being
// (width >> k) x (height >> k); the mip table's unused entries repeat the
// smallest level.
void image_AllocMipChain(image_buffer* image, int32_t width, int32_t height, int32_t topLevel,
                         int32_t bottomLevel);
// Rows 0 to height - 2 darkening from the colour towards black (form 15 or
// 16 for 555 or 565), each row through the 16-pixel fill.
void image_FillGradient(image_buffer* image, int32_t red, int32_t green, int32_t blue, int32_t form);
// Every byte of levels 0 to top - bottom through the table.
void image_RemapBytes(image_buffer* image, int32_t topLevel, int32_t bottomLevel, const uint8_t table[256]);

// An 8-bit picture inside a source image, drawn through a palette.
struct image_Sprite {
    const image_buffer* source;
    const uint16_t* palette;  // 256 colours
    int32_t x, y, width, height;
};

// The 16-bit image the rasteriser and the 8-bit blits draw into (null: none).
void image_SetTarget(image_buffer* target);
image_buffer* image_Target();
// Byte 0 transparent; clipped to the target's clip rectangle.
void image_BlitKeyed(const image_Sprite* sprite, int32_t x, int32_t y);
// Stepping scale source pixels per target pixel, so the sprite covers its
// size / scale; clipped to the target's clip rectangle.
void image_BlitScaled(const image_Sprite* sprite, int32_t x, int32_t y, float scale);
