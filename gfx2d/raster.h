// raster.h -- the software triangle rasteriser: textured, shaded triangles
// into the 16-bit target image (image_SetTarget), with mip-level choice,
// an edge walker that clips, and opaque, transparent and additive spans.
#pragma once

#include <cstdint>

#include "gfx2d/image.h"
#include "gfx2d/pix16_kernels.h"

struct raster_Vertex {
    float x, y;   // pixels
    float u, v;   // texels of the top mip level
    float shade;  // the integer part picks one of 256 shade palettes
    float spare;
};

// Draw flags of a triangle.
constexpr int32_t kRasterTransparent = 0x20;
constexpr int32_t kRasterAdditive = 0x40;     // and any higher flag below 0x100
constexpr int32_t kRasterReverseOrder = 0x100;

constexpr float kRasterMipThresholds[9] = {1, 4, 16, 64, 256, 1024, 4096, 16384, 65536};

// The texture: 8-bit texels, square with a power-of-two side, plain or a
// mip chain, its palette field holding 256 x 256 shade colours.
void raster_DrawTriangle(int32_t flags, const image_buffer* texture, const raster_Vertex* first,
                         const raster_Vertex* second, const raster_Vertex* third);
// The first level whose threshold lies above the footprint, at most 8.
int32_t raster_MipLevelOfFootprint(float footprint);
void raster_SelectAddSpan(int32_t hasMmx, int32_t pixelBits);
// The expanded colours the additive spans add (256 entries, copied).
void raster_SetColourTable(const uint32_t* colours);

// Fills the edge tables for the polygon (in the given order) within the
// target's clip; false when no row is covered.  Uses the clip, gradients
// and mip scale of the triangle being set up.
bool raster_WalkEdges(int32_t count, const raster_Vertex* vertices, pix16_EdgeRecord* left,
                      pix16_EdgeRecord* right, int32_t* firstRow, int32_t* rowCount);
bool raster_WalkEdgesDefault(int32_t count, const raster_Vertex* vertices, int32_t* firstRow, int32_t* rowCount);
// The module's edge tables (one record per target row).
const pix16_EdgeRecord* raster_LeftEdges();
const pix16_EdgeRecord* raster_RightEdges();
// Sets the clip, gradients (per pixel) and texture scale the walker uses.
void raster_SetWalk(const image_ClipRect* clip, float dudx, float dvdx, float dshadedx, float scale);

void raster_BuildSaturationTable(int32_t table[512]);
// 0x00RRGGBB colours to 565 (form 16) or 555 (form 15).
void raster_Palette32To16(uint16_t out[256], const uint32_t in[256], int32_t form);
void raster_PaletteToColourTable(uint32_t out[256], const uint32_t in[256]);
// 256 shade levels of the palette, brightness from range[0] to range[1].
void raster_BuildShadePalettes(uint16_t* out, const uint32_t in[256], const float range[2], int32_t form);
// Each row's columns from its left to its right edge in the colour held in
// the left record's shade word, in the given rows (clipped to the target).
void raster_FillEdgeRows(uint16_t* const* rows, int32_t firstRow, int32_t rowCount);
// qsort comparisons: 1 greater, 0 equal, -1 less.
int raster_CompareFloat(const void* a, const void* b);
int raster_CompareRecordFloat(const void* a, const void* b);  // the record's second float
