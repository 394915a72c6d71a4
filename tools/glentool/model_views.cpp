// model_views.cpp -- the three-view wire frame of a model level.
#include "tools/glentool/model_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine3d/model.h"
#include "png/png_rgba.h"

namespace {

// Each view gets a square panel of this many pixels a side, and an 8 pixel margin all round leaves
// 240 for the drawing.
constexpr int kPanel = 256;

// Pixels are four bytes each, row by row from the top. Only the width is kept, since the height is
// one panel.
struct Canvas {
    std::vector<uint8_t> rgba;
    int width;
    // Points outside the image are dropped here, so Line may be given ends that lie beyond its
    // edges.
    void Set(int x, int y, const uint8_t* colour) {
        if (x < 0 || y < 0 || x >= width || y >= kPanel) return;
        memcpy(&rgba[(size_t(y) * size_t(width) + size_t(x)) * 4], colour, 4);
    }
    void Line(float x0, float y0, float x1, float y1, const uint8_t* colour) {
        // The longer axis sets the number of steps, so neighbouring points are at most a pixel
        // apart and the line has no gaps: 10 across and 3 down gives 11 steps.
        const float length = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
        if (!(length < 4096.0f)) return;  // off every panel, or no number at all
        // The added one keeps the divisor above zero, so a line of no length still marks its
        // pixel.
        const int steps = int(length) + 1;
        for (int i = 0; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            Set(int(std::lround(x0 + (x1 - x0) * t)), int(std::lround(y0 + (y1 - y0) * t)), colour);
        }
    }
};

}  // namespace

bool glentool_WriteModelViews(const ModelObject* first, const float lo[3], const float hi[3],
                              const uint8_t* (*colourOf)(int object), const char* out, const char* tool) {
    float extent = 1e-6f;
    for (int a = 0; a < 3; ++a) extent = std::max(extent, hi[a] - lo[a]);
    // One scale serves all three axes, which keeps the proportions. A box of 10 by 5 by 2 takes 24
    // pixels a unit, and its longest side fills the 240. The tiny starting extent keeps a box of
    // no size from dividing by zero.
    const float scale = float(kPanel - 16) / extent;
    Canvas canvas{std::vector<uint8_t>(size_t(kPanel) * 3 * kPanel * 4), kPanel * 3};
    for (size_t i = 0; i < canvas.rgba.size(); i += 4) {
        canvas.rgba[i] = canvas.rgba[i + 1] = 24;
        canvas.rgba[i + 2] = 32;
        canvas.rgba[i + 3] = 255;
    }
    // Top (x right, z up the page), front (x right, y up), side (z right, y up).
    const int axes[3][2] = {{0, 2}, {0, 1}, {2, 1}};
    int number = 0;
    // The end is tested at the bottom of the loop, so the list must hold at least one object, and
    // each object at least one face.
    for (const ModelObject* o = first;; o = model_NextObject(o), ++number) {
        const ModelVertex* base = model_ObjectParts(o)[0].vertices;
        const uint8_t* colour = colourOf(number);
        for (const ModelFace* f = o->firstFace;; ++f) {
            // A face with no kind bits set has four corners; any other kind has three.
            const int corners = (f->bits[0] & kFaceKindMask) ? 3 : 4;
            for (int c = 0; c < corners; ++c) {
                // Corners are stored as sixteen times the vertex number, so 48 means vertex 3. The
                // remainder below joins the last corner back to the first.
                const ModelVertex& a = base[f->corners[c] / 16];
                const ModelVertex& b = base[f->corners[(c + 1) % corners] / 16];
                const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
                for (int view = 0; view < 3; ++view) {
                    const int h = axes[view][0], v = axes[view][1];
                    // Image rows run downward, so the origin is the panel's bottom left and
                    // heights are subtracted from it. The middle panel starts at x 264.
                    const float ox = float(view * kPanel + 8), oy = float(kPanel - 8);
                    canvas.Line(ox + (pa[h] - lo[h]) * scale, oy - (pa[v] - lo[v]) * scale, ox + (pb[h] - lo[h]) * scale,
                                oy - (pb[v] - lo[v]) * scale, colour);
                }
            }
            if (f->bits[3] & kFaceLast) break;
        }
        if (model_IsLastObject(o)) break;
    }
    if (!png_WriteRgba(out, canvas.rgba.data(), canvas.width, canvas.width, kPanel)) {
        fprintf(stderr, "glentool %s: cannot write \"%s\"\n", tool, out);
        return false;
    }
    return true;
}
