// raster_edges.cpp -- the edge walker: per target row the first and last
// column of the polygon, with u, v and shade at the first.
#include <algorithm>
#include <cmath>

#include "gfx2d/raster.h"
#include "kernel/numeric.h"

namespace {

// Turns a polygon into per-row spans by stepping each edge in 16.16 fixed point. raster_SetWalk
// has to run first, because raster_WalkEdges takes its clip, mip scale and per-pixel gradients
// from sWalk. Edges that go down the screen write the right record of a row and edges that go up
// write the left one, so the vertex order decides which side is which. raster_WalkEdgesDefault
// walks into the shared tables that the two getters and raster_FillEdgeRows read. Only the rows it
// reports are fresh; the other rows keep what earlier walks left there.
struct WalkState {
    image_ClipRect clip{};
    float scale = 1.0f;
    int64_t du = 0, dv = 0, dshade = 0;  // 16.16 per pixel
};

WalkState sWalk;
pix16_EdgeRecord sLeft[kImageMaxRows];
pix16_EdgeRecord sRight[kImageMaxRows];

// A float as 16.16, held where an int64 can step it without overflow.
int64_t Fixed(double v) {
    const double f = std::floor(v * 65536.0);
    // The negated test also catches NaN, which a plain f < -1e15 would let through to the integer
    // conversion.
    if (!(f > -1e15)) return int64_t(-1e15);
    if (f > 1e15) return int64_t(1e15);
    return int64_t(f);
}

int32_t Gradient(float perPixel) { return num_TruncToInt(std::round(double(perPixel) * 65536.0)); }

}  // namespace

void raster_SetWalk(const image_ClipRect* clip, float dudx, float dvdx, float dshadedx, float scale) {
    sWalk.clip = *clip;
    sWalk.scale = scale;
    // u and v are scaled to the chosen mip level, as the edge values are in raster_WalkEdges;
    // shade does not depend on the texture size and stays unscaled.
    sWalk.du = Gradient(dudx * scale);
    sWalk.dv = Gradient(dvdx * scale);
    sWalk.dshade = Gradient(dshadedx);
}

const pix16_EdgeRecord* raster_LeftEdges() { return sLeft; }
const pix16_EdgeRecord* raster_RightEdges() { return sRight; }

bool raster_WalkEdges(int32_t count, const raster_Vertex* vertices, pix16_EdgeRecord* left,
                      pix16_EdgeRecord* right, int32_t* firstRow, int32_t* rowCount) {
    *firstRow = 0;
    *rowCount = 0;
    const image_ClipRect& c = sWalk.clip;
    // Rows beyond the edge tables are never walked.
    const int32_t yMin = std::max(c.yMin, 0), yMax = std::min(c.yMax, kImageMaxRows - 1);
    if (count < 2 || yMin > yMax) return false;
    bool clipX = false;
    for (int32_t i = 0; i < count; ++i) {
        const raster_Vertex& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.u) || !std::isfinite(v.v) ||
            !std::isfinite(v.shade))
            return false;
        // Edge columns lie between those of their vertices, so the column clipping below is
        // skipped when every vertex is strictly inside. This relies on fxMin and fxMax lying
        // within xMin and xMax, as raster_DrawTriangle arranges.
        if (v.x <= c.fxMin || v.x >= c.fxMax) clipX = true;
    }
    int32_t first = INT32_MAX, last = INT32_MIN;
    for (int32_t i = 0; i < count; ++i) {
        const raster_Vertex& from = vertices[i];
        const raster_Vertex& to = vertices[(i + 1) % count];
        // A level edge owns no row, and its zero height would be a divisor below.
        if (from.y == to.y) continue;
        const bool down = to.y > from.y;
        const raster_Vertex& a = down ? from : to;
        const raster_Vertex& b = down ? to : from;
        // Rows in (a.y, b.y]: a row lying exactly on the upper end is the
        // edge above's.
        const double top = std::floor(double(a.y)) + 1, bottom = std::floor(double(b.y));
        const int32_t r0 = int32_t(std::max(top, double(yMin))), r1 = int32_t(std::min(bottom, double(yMax)));
        if (r0 > r1) continue;
        first = std::min(first, r0);
        last = std::max(last, r1);
        const double ax = double(a.x), au = double(a.u), av = double(a.v), as = double(a.shade),
                     scale = double(sWalk.scale);
        // dy is the distance from the upper vertex to the first walked row, so rows above the clip
        // are jumped over: with a.y at 2.25 and yMin at 10, dy is 7.75.
        const double h = double(b.y) - double(a.y), dy = double(r0) - double(a.y);
        const double sx = (double(b.x) - ax) / h, su = (double(b.u) - au) / h * scale,
                     sv = (double(b.v) - av) / h * scale, ss = (double(b.shade) - as) / h;
        int64_t x = Fixed(ax + dy * sx), u = Fixed(au * scale + dy * su), v = Fixed(av * scale + dy * sv),
                s = Fixed(as + dy * ss);
        const int64_t stepX = Fixed(sx), stepU = Fixed(su), stepV = Fixed(sv), stepS = Fixed(ss);
        for (int32_t r = r0; r <= r1; ++r, x += stepX, u += stepU, v += stepV, s += stepS) {
            const int64_t whole = x >> 16;
            if (down) {
                right[r].x = int32_t(std::clamp<int64_t>(whole, INT32_MIN / 2, INT32_MAX / 2));
                continue;
            }
            // The first column inside lies right of the edge; u, v and shade
            // are moved to it.
            const int64_t column = whole + 1, moved = (column << 16) - x;
            pix16_EdgeRecord& e = left[r];
            e.x = int32_t(std::clamp<int64_t>(column, INT32_MIN / 2, INT32_MAX / 2));
            e.u = int32_t(uint32_t(u + ((moved * sWalk.du) >> 16)));
            e.v = int32_t(uint32_t(v + ((moved * sWalk.dv) >> 16)));
            e.shade = int32_t(uint32_t(s + ((moved * sWalk.dshade) >> 16)));
        }
    }
    if (last < first) return false;
    if (clipX) {
        for (int32_t r = first; r <= last; ++r) {
            pix16_EdgeRecord& l = left[r];
            pix16_EdgeRecord& rt = right[r];
            // A row wholly beside the clip gets a left column greater than its right one, which
            // makes it an empty span without changing the row count.
            if (l.x > c.xMax || rt.x < c.xMin) {
                l.x = 768;
                rt.x = 767;
                continue;
            }
            rt.x = std::min(rt.x, c.xMax);
            if (l.x < c.xMin) {
                // The values must advance with the column: from -5 to an xMin of 0, five gradient
                // steps are added. The skip is taken before l.x is overwritten.
                const int64_t skip = int64_t(c.xMin) - l.x;
                l.u = int32_t(uint32_t(int64_t(l.u) + skip * sWalk.du));
                l.v = int32_t(uint32_t(int64_t(l.v) + skip * sWalk.dv));
                l.shade = int32_t(uint32_t(int64_t(l.shade) + skip * sWalk.dshade));
                l.x = c.xMin;
            }
        }
    }
    *firstRow = first;
    *rowCount = last - first + 1;
    return true;
}

bool raster_WalkEdgesDefault(int32_t count, const raster_Vertex* vertices, int32_t* firstRow, int32_t* rowCount) {
    return raster_WalkEdges(count, vertices, sLeft, sRight, firstRow, rowCount);
}

// Works on the shared tables, so it needs a preceding raster_WalkEdgesDefault. The low 16 bits of
// the left shade are written across the whole row, without stepping.
void raster_FillEdgeRows(uint16_t* const* rows, int32_t firstRow, int32_t rowCount) {
    const image_buffer* target = image_Target();
    if (!target || !rows) return;
    const int32_t lastRow = std::min({firstRow + rowCount - 1, target->height - 1, kImageMaxRows - 1});
    for (int32_t r = std::max(firstRow, 0); r <= lastRow; ++r) {
        const int32_t from = std::max(sLeft[r].x, 0), to = std::min(sRight[r].x, target->width - 1);
        for (int32_t x = from; x <= to; ++x) rows[r][x] = uint16_t(sLeft[r].shade);
    }
}
