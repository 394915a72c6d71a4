// pix16_kernels.h -- the innermost loops of the full-screen effects and the
// software rasteriser: each works on one row or one span of 16-bit pixels
// and keeps nothing between calls.
#pragma once

#include <cstdint>
#include <vector>

// ---- blends of two rows ----
// Per channel B - B / 2^n + A / 2^n, by shifts and masks on whole pixels.
void pix16_Fade565(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count, int32_t n);
void pix16_Fade555(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count, int32_t n);
// The mask of the fade's shift n (n >= 0).
uint16_t pix16_FadeMask565(int32_t n);
uint16_t pix16_FadeMask555(int32_t n);
// Each channel of A and B through its 256-byte weight table, summed.
void pix16_Blend565(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count,
                    const uint8_t* tableA, const uint8_t* tableB);
void pix16_Blend555(uint16_t* target, const uint16_t* a, const uint16_t* b, int32_t count,
                    const uint8_t* tableA, const uint8_t* tableB);
// The blend's loop over rows of the weight table: plain, eight pixels a step
// or sixteen.  The widest the processor has is used; tests choose each in
// turn.  Setting a path the processor lacks sets the widest it has; the
// previous path is answered.
enum Pix16BlendPath { PIX16_BLEND_PLAIN, PIX16_BLEND_SSE2, PIX16_BLEND_AVX2, PIX16_BLEND_AVX512 };
Pix16BlendPath pix16_SetBlendPath(Pix16BlendPath path);
Pix16BlendPath pix16_BestBlendPath();

// Expanded colours: blue in bits 0-7, green 8-15, red 16-23, each widened to
// 8 bits by shifting left.
uint32_t pix16_Expand565(uint16_t p);
uint32_t pix16_Expand555(uint16_t p);
uint16_t pix16_Pack565(uint32_t e);
uint16_t pix16_Pack555(uint32_t e);

// 1 when the processor reports MMX.
int32_t pix16_HasMmx();

// ---- spans of the rasteriser ----
struct pix16_EdgeRecord {
    int32_t x;
    int32_t u;      // 16.16
    int32_t v;      // 16.16
    int32_t shade;  // 16.16: the shade level in the integer part
};

struct pix16_Gradients {
    int32_t du, dv, dshade;  // per pixel, 16.16
};

struct pix16_SpanBlock {
    int32_t firstRow;
    int32_t rowCount;
    uint16_t* const* targetRows;
    const pix16_EdgeRecord* left;   // one record per target row
    const pix16_EdgeRecord* right;
    const uint8_t* const* textureRows;
    int32_t textureMask;             // texture size - 1
    pix16_Gradients gradients;
    uint8_t* texels;                 // room for the widest span
    const uint16_t* shadePalette;    // 256 colours per shade level
    const uint32_t* colourTable;     // 256 expanded colours (additive spans)
    const int32_t* saturation;       // 512 entries (additive spans)
};

// Columns left.x to right.x of each row; nothing when right.x < left.x.
void pix16_SpanTextured(const pix16_SpanBlock* block);
// As textured, but texel 0 leaves the target alone.
void pix16_SpanTransparent(const pix16_SpanBlock* block);
// The texel's expanded colour added to the target, saturating per channel.
void pix16_SpanAdd565Mmx(const pix16_SpanBlock* block);
void pix16_SpanAdd565(const pix16_SpanBlock* block);
void pix16_SpanAdd555Mmx(const pix16_SpanBlock* block);
void pix16_SpanAdd555(const pix16_SpanBlock* block);

// ---- row blits of 8-bit images ----
struct pix16_RowBlit {
    const uint8_t* const* sourceRows;
    int32_t firstSourceRow;
    int32_t sourceX;
    uint16_t* const* targetRows;
    int32_t firstTargetRow;
    int32_t targetX;
    int32_t width;
    int32_t rowCount;
    int32_t step;              // 16.16 (scaled blit)
    const uint16_t* palette;   // 256 colours
};

// Rows and columns stepped by a 16.16 step; no transparency.
void pix16_BlitScaledRow(const pix16_RowBlit* blit);
// Byte 0 is transparent; other bytes through the palette.
void pix16_Blit8To16Keyed(const pix16_RowBlit* blit);

// Writes the colour to 16 x floor(count / 16) pixels; the last count mod 16
// are left as they were.
void pix16_Fill(uint16_t* target, int32_t count, uint16_t colour);

// ---- rows sampled through a column table ----
// Pixel i of a target row is pixel columns[i] of its source row, every
// column within the source's width.  The plan cuts the row into groups of
// eight target pixels that one or two 16-byte reads inside the source row
// can serve, their pixels put in place by a byte shuffle where the processor
// has one; a group whose columns lie further apart goes pixel by pixel.
// The last group overlaps the one before it when the width is no multiple
// of eight.  Rows of a width below eight, or from a source narrower than
// eight, go pixel by pixel.
enum Pix16GatherKind : uint8_t { PIX16_GATHER_EACH, PIX16_GATHER_ONE_READ, PIX16_GATHER_TWO_READS };
struct alignas(16) pix16_ColumnGroup {
    uint8_t shuffle[2][16]; // per target byte: its byte of the first or the second read, 0x80 none
    int32_t start;          // first target pixel
    int32_t base;           // first source pixel read
    Pix16GatherKind kind;
};
struct pix16_ColumnPlan {
    std::vector<int32_t> columns;
    std::vector<pix16_ColumnGroup> groups;
};
void pix16_PlanColumns(pix16_ColumnPlan* plan, const int32_t* columns, int32_t count, int32_t sourceWidth);
// As many target pixels as the plan has columns.
void pix16_GatherRow(uint16_t* target, const uint16_t* source, const pix16_ColumnPlan& plan);
// Pixel by pixel, or the groups shuffled.  As with the blend, the best the
// processor has is used, tests choose each in turn, and the previous path
// is answered.
enum Pix16GatherPath { PIX16_GATHER_PLAIN, PIX16_GATHER_SSSE3 };
Pix16GatherPath pix16_SetGatherPath(Pix16GatherPath path);
Pix16GatherPath pix16_BestGatherPath();
