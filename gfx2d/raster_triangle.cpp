// raster_triangle.cpp -- triangle set-up: rejection, gradients, mip level,
// then the edge walk and the spans.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "gfx2d/raster.h"
#include "kernel/numeric.h"

namespace {

using SpanFn = void (*)(const pix16_SpanBlock*);

// Draws one textured, shaded triangle into the 16-bit target. raster_DrawTriangle narrows the
// clip, derives constant gradients from the vertices sorted by height, picks a mip level, and
// hands clip and gradients to the edge walker before walking. The resulting edge tables go to one
// of three span routines in a single block. The additive routine and the colour table are module
// state set beforehand through raster_SelectAddSpan and raster_SetColourTable, and last until set
// again.
SpanFn sAddSpan = pix16_SpanAdd565;
uint32_t sColours[256];
int32_t sSaturation[512];
bool sSaturationBuilt = false;
std::vector<uint8_t> sTexels;

bool Finite(const raster_Vertex* v) {
    return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->u) && std::isfinite(v->v) &&
           std::isfinite(v->shade);
}

bool PowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

// The first threshold above the footprint wins. A footprint that is below none of them, NaN
// included, gives 8, so the result stays within 0 to 8.
int32_t raster_MipLevelOfFootprint(float footprint) {
    for (int32_t k = 0; k < 9; ++k)
        if (footprint < kRasterMipThresholds[k]) return k;
    return 8;
}

void raster_SelectAddSpan(int32_t hasMmx, int32_t pixelBits) {
    if (pixelBits == 16) sAddSpan = hasMmx ? pix16_SpanAdd565Mmx : pix16_SpanAdd565;
    else sAddSpan = hasMmx ? pix16_SpanAdd555Mmx : pix16_SpanAdd555;
}

void raster_SetColourTable(const uint32_t* colours) {
    // The colours are copied without their top byte, so the caller's array need not outlive the
    // call; null clears the table to 0.
    for (int32_t i = 0; i < 256; ++i) sColours[i] = colours ? colours[i] & 0xFFFFFF : 0;
}

void raster_DrawTriangle(int32_t flags, const image_buffer* texture, const raster_Vertex* first,
                         const raster_Vertex* second, const raster_Vertex* third) {
    image_buffer* target = image_Target();
    if (!target || !target->clip || target->bytesPerPixel != 2 || !texture || !texture->palette ||
        texture->bytesPerPixel != 1 || texture->width != texture->height || !PowerOfTwo(texture->height))
        return;
    if (!Finite(first) || !Finite(second) || !Finite(third)) return;
    // The clip, kept inside the target and its row table.
    image_ClipRect clip = *target->clip;
    clip.xMin = std::max(clip.xMin, 0);
    clip.yMin = std::max(clip.yMin, 0);
    clip.xMax = std::min(clip.xMax, target->width - 1);
    clip.yMax = std::min({clip.yMax, target->height - 1, kImageMaxRows - 1});
    if (clip.xMin > clip.xMax || clip.yMin > clip.yMax) return;
    clip.fxMin = std::max(clip.fxMin, float(clip.xMin));
    clip.fyMin = std::max(clip.fyMin, float(clip.yMin));
    clip.fxMax = std::min(clip.fxMax, float(clip.xMax));
    clip.fyMax = std::min(clip.fyMax, float(clip.yMax));

    // Only pointers are sorted. The vertices keep the caller's order, which the edge walk needs
    // later to tell left from right.
    const raster_Vertex* p[3] = {first, second, third};
    auto sortBy = [&p](float raster_Vertex::*field) {
        if (p[0]->*field > p[1]->*field) std::swap(p[0], p[1]);
        if (p[1]->*field > p[2]->*field) std::swap(p[1], p[2]);
        if (p[0]->*field > p[1]->*field) std::swap(p[0], p[1]);
    };
    sortBy(&raster_Vertex::x);
    if (p[2]->x < clip.fxMin || p[0]->x > clip.fxMax) return;
    // The sort by height comes last because T, M and B below must be top, middle and bottom.
    sortBy(&raster_Vertex::y);
    if (p[2]->y < clip.fyMin || p[0]->y > clip.fyMax) return;
    const raster_Vertex &T = *p[0], &M = *p[1], &B = *p[2];

    // The split point on the long edge at the middle vertex's height.
    raster_Vertex S = T;
    // With a flat top the split point is T itself, and skipping the division also avoids 0 / 0
    // when all three heights are equal. Otherwise heights 0, 4 and 10 give t = 0.4.
    if (M.y != T.y) {
        const float t = (M.y - T.y) / (B.y - T.y);
        S.x = T.x + t * (B.x - T.x);
        S.u = T.u + t * (B.u - T.u);
        S.v = T.v + t * (B.v - T.v);
        S.shade = T.shade + t * (B.shade - T.shade);
    }
    // S and M share a row, so their differences over their distance are the change per pixel: 10
    // in u over 20 columns gives 0.5. If M lies to the right of S, both differences change sign
    // and the quotient holds.
    const float k = 1.0f / (S.x - M.x);
    const float dudx = k * (S.u - M.u), dvdx = k * (S.v - M.v), dshadedx = k * (S.shade - M.shade);

    image_MipEntry mip{0, 0, 1.0f};
    if (texture->isMipChain) {
        const float j = 1.0f / (B.y - T.y);
        const float dudy = j * (B.u - T.u), dvdy = j * (B.v - T.v);
        // The product less its two like terms leaves |dudy * dvdx| + |dudx * dvdy|. With dudx and
        // dvdy at 2 and the others at 0, the footprint is 4.
        const float g = (std::fabs(dudy) + std::fabs(dudx)) * (std::fabs(dvdy) + std::fabs(dvdx)) -
                        (std::fabs(dudy) * std::fabs(dvdy) + std::fabs(dudx) * std::fabs(dvdx));
        mip = texture->mip[raster_MipLevelOfFootprint(g)];
        // The level is checked before it is used as a shift count, and the level's rows must end
        // within the row table.
        if (mip.firstRow < 0 || mip.level < 0 || mip.level > 30 || mip.firstRow + (texture->height >> mip.level) > kImageMaxRows)
            return;
    }
    raster_SetWalk(&clip, dudx, dvdx, dshadedx, mip.scale);

    const raster_Vertex order[3] = {flags & kRasterReverseOrder ? *third : *first, *second,
                                    flags & kRasterReverseOrder ? *first : *third};
    int32_t firstRow = 0, rowCount = 0;
    if (!raster_WalkEdgesDefault(3, order, &firstRow, &rowCount)) return;

    if (!sSaturationBuilt) {
        raster_BuildSaturationTable(sSaturation);
        sSaturationBuilt = true;
    }
    // One scratch buffer serves all triangles and only grows. It is resized before the block takes
    // its address, since growing may move it.
    if (sTexels.size() < size_t(clip.xMax) + 2) sTexels.resize(size_t(clip.xMax) + 2);
    // The gradients are rounded just as raster_SetWalk rounds them, so the spans step on by the
    // amounts that moved the left values. The mask works because the texture side is a power of
    // two: side 256 at level 2 gives 63.
    pix16_SpanBlock block{firstRow,
                          rowCount,
                          reinterpret_cast<uint16_t* const*>(target->rows),
                          raster_LeftEdges(),
                          raster_RightEdges(),
                          texture->rows + mip.firstRow,
                          (texture->height - 1) >> mip.level,
                          {num_TruncToInt(std::round(double(dudx * mip.scale) * 65536.0)),
                           num_TruncToInt(std::round(double(dvdx * mip.scale) * 65536.0)),
                           num_TruncToInt(std::round(double(dshadedx) * 65536.0))},
                          sTexels.data(),
                          texture->palette,
                          sColours,
                          sSaturation};
    // Transparency is tested first and so wins over the additive flag.
    if (flags & kRasterTransparent) pix16_SpanTransparent(&block);
    else if (flags < kRasterAdditive) pix16_SpanTextured(&block);
    else sAddSpan(&block);
}
