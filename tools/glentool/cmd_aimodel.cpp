// cmd_aimodel.cpp -- "glentool aimodel": reads an AI model data file with
// the program's own reader and prints it, or draws it from above.
//
//   aimodel dump FILE
//       the header, the outline vertices, the floor tiles with their links,
//       the doors; a file the reader refuses gives its message and status 1
//   aimodel png FILE OUT.png
//       the outline in white, the floor tiles in grey, door tiles in green
//       with their doorway edge in yellow, links as blue lines between tile
//       centres, door points in red; x to the right, y up
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ai/world/ai_model_data.h"
#include "kernel/numeric.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

// Decodes an AI model data file read from the host and either prints its fields as text or draws
// it from above as a picture. The command word and an exact argument count pick the job, and both
// jobs go through Read first, so Dump and Png work only on data that decoded. Png draws through a
// Canvas, whose scale and centre it has to set before the first line goes down. Status is 2 for
// wrong usage and 1 for a file that cannot be read, decoded or written.
int Usage() {
    fprintf(stderr,
            "usage: glentool aimodel dump FILE\n"
            "       glentool aimodel png FILE OUT.png\n");
    return 2;
}

// Answers true only when the bytes were both read and decoded. On failure the message is already
// on stderr, so a caller just returns status 1.
bool Read(const char* file, AIModelData* data) {
    std::vector<uint8_t> bytes;
    if (!glentool_ReadHost(file, &bytes)) {
        fprintf(stderr, "glentool aimodel: cannot read %s\n", file);
        return false;
    }
    char reason[128];
    if (!aiModelFile_Decode(bytes.data(), bytes.size(), 4096, 4096, data, reason, sizeof reason)) {
        fprintf(stderr, "glentool aimodel: %s: %s\n", file, reason);
        return false;
    }
    return true;
}

void Dump(const AIModelData& d) {
    printf("outline %zu  tiles %zu  doors %u\n", d.outline.size(), d.tiles.size(), d.doorCount);
    printf("width %g  depth %g  height %g  origin (%g, %g)  radius %g\n", double(d.width), double(d.depth),
           double(d.height), double(d.origin[0]), double(d.origin[1]), double(d.radius));
    printf("outline min (%g, %g)  max (%g, %g)\n", double(d.outlineMin[0]), double(d.outlineMin[1]),
           double(d.outlineMax[0]), double(d.outlineMax[1]));
    printf("rectangle");
    for (const auto& c : d.rectangle) printf(" (%g, %g)", double(c[0]), double(c[1]));
    printf("\nvertices: x y  dx dy  line  outward  distance\n");
    for (size_t i = 0; i < d.outline.size(); ++i) {
        const OutlineVertex& v = d.outline[i];
        printf("  %2zu  %g %g  %g %g  %g  %g %g  %g\n", i, double(v.x), double(v.y), double(v.dx), double(v.dy),
               double(v.lineValue), double(v.outwardX), double(v.outwardY), double(v.distance));
    }
    printf("tiles: corners (x y height)  links  centre  plane (nx ny 1/nz d)\n");
    for (size_t i = 0; i < d.tiles.size(); ++i) {
        const AIModelTile& t = d.tiles[i];
        // The door tiles stand first in the list, so the index alone tells them: with doorCount 2,
        // tiles 0 and 1 get the word.
        printf("  %2zu%s", i, i < d.doorCount ? " door" : "");
        for (const auto& c : t.corners) printf("  (%g %g %g)", double(c[0]), double(c[1]), double(c[2]));
        printf("  links %d %d %d %d", t.links[0], t.links[1], t.links[2], t.links[3]);
        printf("  centre (%g %g %g)  plane %g %g %g %g\n", double(t.centre[0]), double(t.centre[1]),
               double(t.centre[2]), double(t.normalX), double(t.normalY), double(t.inverseNormalHeight),
               double(t.planeValue));
    }
    for (uint32_t k = 0; k < d.doorCount; ++k)
        printf("door %u: point (%g, %g)  direction (%g, %g)\n", k, double(d.doorPoints[k][0]),
               double(d.doorPoints[k][1]), double(d.doorDirections[k][0]), double(d.doorDirections[k][1]));
}

struct Canvas {
    int size = 512;
    std::vector<uint8_t> pixels = Background();
    // Fills all bytes with 24 and then sets each fourth one, the alpha, to 255. The side is
    // written out here as 512, so it has to change together with size.
    static std::vector<uint8_t> Background() {
        std::vector<uint8_t> p(size_t(512 * 512 * 4), 24);
        for (size_t i = 3; i < p.size(); i += 4) p[i] = 255;
        return p;
    }
    float scale = 1.0f, cx = 0.0f, cy = 0.0f;
    // Drops pixels off the canvas, so callers may draw past the edge without clipping first.
    void Plot(int px, int py, uint32_t rgb) {
        if (px < 0 || py < 0 || px >= size || py >= size) return;
        uint8_t* p = &pixels[size_t((py * size + px) * 4)];
        p[0] = uint8_t(rgb >> 16), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb), p[3] = 255;
    }
    int X(float x) const { return num_TruncToInt((x - cx) * scale + float(size) * 0.5f); }
    // Picture rows count downwards, so y is subtracted to make larger values appear higher; cy
    // itself lands on row 256.
    int Y(float y) const { return num_TruncToInt(float(size) * 0.5f - (y - cy) * scale); }
    void Line(float x0, float y0, float x1, float y1, uint32_t rgb) {
        const int ax = X(x0), ay = Y(y0), bx = X(x1), by = Y(y1);
        // The added 1 keeps steps above zero when both ends fall on one pixel, which the divisions
        // below need. From 10 to 13 there are 4 steps, plotting 10, 10, 11, 12, 13; i equal to
        // steps lands exactly on the end.
        const int steps = std::max(std::abs(bx - ax), std::abs(by - ay)) + 1;
        for (int i = 0; i <= steps; ++i)
            Plot(ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps, rgb);
    }
};

int Png(const AIModelData& d, const char* out) {
    Canvas c;
    // Starts from the outline's bounds and widens them by the tile corners, since tiles may reach
    // outside the outline.
    float lo[2] = {d.outlineMin[0], d.outlineMin[1]}, hi[2] = {d.outlineMax[0], d.outlineMax[1]};
    for (const AIModelTile& t : d.tiles)
        for (const auto& p : t.corners)
            for (int a = 0; a < 2; ++a) lo[a] = std::fmin(lo[a], p[a]), hi[a] = std::fmax(hi[a], p[a]);
    // The floor of 0.01 keeps the scale finite when all the points coincide.
    const float span = std::fmax(std::fmax(hi[0] - lo[0], hi[1] - lo[1]), 0.01f);
    // The larger extent takes nine tenths of the canvas: a span of 10 gives 46.08 pixels a unit,
    // leaving about 25 pixels free at either end.
    c.scale = float(c.size) * 0.9f / span;
    c.cx = (lo[0] + hi[0]) * 0.5f, c.cy = (lo[1] + hi[1]) * 0.5f;
    for (size_t i = 0; i < d.tiles.size(); ++i) {
        const AIModelTile& t = d.tiles[i];
        const bool door = i < d.doorCount;
        for (int k = 0; k < 4; ++k) {
            const float* a = t.corners[k];
            const float* b = t.corners[(k + 1) & 3];
            // Side k runs from corner k to the next one, with 3 wrapping to 0. Side 0 of a door
            // tile is its doorway edge, hence the separate colour.
            c.Line(a[0], a[1], b[0], b[1], door && k == 0 ? 0xFFFF00u : door ? 0x00C000u : 0x808080u);
            // A link outside the tile list, such as a negative one, means nothing to draw and must
            // not be used as an index.
            if (t.links[k] >= 0 && size_t(t.links[k]) < d.tiles.size()) {
                const AIModelTile& n = d.tiles[size_t(t.links[k])];
                c.Line(t.centre[0], t.centre[1], n.centre[0], n.centre[1], 0x4060FFu);
            }
        }
    }
    for (size_t i = 0; i < d.outline.size(); ++i) {
        const OutlineVertex& a = d.outline[i];
        // The modulo joins the last vertex back to the first. An empty outline never enters the
        // loop, so it cannot divide by zero.
        const OutlineVertex& b = d.outline[(i + 1) % d.outline.size()];
        c.Line(a.x, a.y, b.x, b.y, 0xFFFFFFu);
    }
    // Door points go on last, as blocks of 5 by 5 pixels, so that no line covers them. They took
    // no part in the bounds above and rely on Plot to clip them.
    for (uint32_t k = 0; k < d.doorCount; ++k)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) c.Plot(c.X(d.doorPoints[k][0]) + dx, c.Y(d.doorPoints[k][1]) + dy, 0xFF2020u);
    if (!png_WriteRgba(out, c.pixels.data(), c.size, c.size, c.size)) {
        fprintf(stderr, "glentool aimodel: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

}  // namespace

int glentool_Aimodel(int argc, char** argv) {
    // Both commands need a file name, so this check also covers the reads of argv[0] and argv[1]
    // below.
    if (argc < 2) return Usage();
    AIModelData data;
    if (strcmp(argv[0], "dump") == 0 && argc == 2) {
        if (!Read(argv[1], &data)) return 1;
        Dump(data);
        return 0;
    }
    if (strcmp(argv[0], "png") == 0 && argc == 3) {
        if (!Read(argv[1], &data)) return 1;
        return Png(data, argv[2]);
    }
    return Usage();
}
