// cmd_terrain.cpp -- "glentool terrain png|height|scatter": the battle
// terrain of the data folder here (its "DAD.IO"), through the game's own
// start-up and queries.
//
//   terrain png OUT.png [--at X Z --size S --step D]
//       a pixel a sample, shaded relief, water blue; with --at, the square
//       of side S from (X, Z) sampled every D world units with the full query
//   terrain height X Z [--depth D]     the ground height there
//   terrain scatter X Z                the small scenery items of the point
//   terrain lod ... | cell ...         the level-of-detail grid (cmd_terrain_lod.cpp)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine3d/ai3d_services.h"
#include "engine3d/terrain.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/host_file.h"

namespace {

// Returns 2 so that a caller can end with "return Usage()"; failures after the arguments have been
// accepted return 1 instead.
int Usage() {
    fprintf(stderr,
            "usage: glentool terrain png OUT.png [--at X Z --size S --step D]\n"
            "       glentool terrain height X Z [--depth D]\n"
            "       glentool terrain scatter X Z\n"
            "       glentool terrain lod X Z [--height H] [--from X0 Z0 --steps N] [--types]\n"
            "                            [--light X Y Z R] [--dump] OUT.png\n"
            "       glentool terrain cell L RX RZ --at X Z [--height H]\n");
    return 2;
}

// The subcommands here call this only once their arguments have parsed, so a mistyped command
// never pays for the start-up. Both spellings of the archive are tried because a host file system
// may tell upper from lower case. The order matters: the archive has to be open before the terrain
// is loaded from it.
bool Start() {
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool terrain: no DAD.IO here (run it in a data folder)\n");
        return false;
    }
    kernel_Create();
    dad_Init();
    dad_OpenArchive();
    if (!terrain_Init()) {
        fprintf(stderr, "glentool terrain: the archive has no folder \"land\"\n");
        return false;
    }
    return true;
}

// A height's colour, lit by shade (about 0.5 to 1.5).
void Colour(float height, float shade, uint8_t* out) {
    float r, g, b;
    // Water comes first and resets the shade to 1, so relief below the surface leaves no mark on
    // the flat blue.
    if (height < kAi3dWaterLevel) {
        r = 30, g = 70, b = 150;
        shade = 1.0f;
    } else if (height < 12.0f) {
        r = 190, g = 180, b = 130;  // shore
    } else if (height < 60.0f) {
        // t runs from 0 to 1 across the band. A height of 36 gives t = 0.5 and the colour 90, 125,
        // 60.
        const float t = (height - 12.0f) / 48.0f;
        r = 70 + 40 * t, g = 130 - 10 * t, b = 60;
    } else if (height < 150.0f) {
        // Starts from 110, 120, 60, the very colour the band below ends on, so no edge shows at
        // 60; change the two together.
        const float t = (height - 60.0f) / 90.0f;
        r = 110 + 20 * t, g = 120 - 10 * t, b = 60 + 50 * t;
    } else {
        // The cap holds everything from 204 upwards at 240, 240, 240.
        const float t = std::min(1.0f, (height - 150.0f) / 54.0f);
        r = 130 + 110 * t, g = 110 + 130 * t, b = 110 + 130 * t;
    }
    // Clamped before the cast because a bright slope overshoots a byte: 240 at shade 1.55 is 372,
    // and converting an out-of-range float is undefined.
    out[0] = static_cast<uint8_t>(std::clamp(r * shade, 0.0f, 255.0f));
    out[1] = static_cast<uint8_t>(std::clamp(g * shade, 0.0f, 255.0f));
    out[2] = static_cast<uint8_t>(std::clamp(b * shade, 0.0f, 255.0f));
    out[3] = 255;
}

// Light from the top left: the rise towards it brightens.
float Shade(float here, float upLeft, float spacing) {
    // Level ground gives 1. A rise of a tenth of the spacing gives 1.4, and the limits are met at
    // about 0.14 of the spacing either way.
    return std::clamp(1.0f + (here - upLeft) / spacing * 4.0f, 0.45f, 1.55f);
}

int Png(int argc, char** argv) {
    const char* out = nullptr;
    float atX = 0, atZ = 0, size = 0, step = 0;
    bool window = false, haveSize = false, haveStep = false;
    for (int i = 0; i < argc; ++i) {
        // Both coordinates are consumed here, so a leading minus on one is never mistaken for an
        // option.
        if (strcmp(argv[i], "--at") == 0 && i + 2 < argc) {
            if (!glentool_ParseFloat(argv[i + 1], &atX) || !glentool_ParseFloat(argv[i + 2], &atZ)) return Usage();
            window = true;
            i += 2;
        } else if (strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (!glentool_ParseFloat(argv[++i], &size) || size <= 0) return Usage();
            haveSize = true;
        } else if (strcmp(argv[i], "--step") == 0 && i + 1 < argc) {
            if (!glentool_ParseFloat(argv[++i], &step) || step <= 0) return Usage();
            haveStep = true;
        } else if (!out && argv[i][0] != '-') {
            out = argv[i];
        } else {
            return Usage();
        }
    }
    // The three window options stand or fall together: all given, or none for the whole map.
    if (!out || window != haveSize || window != haveStep) return Usage();
    // Both edges are sampled, hence the extra one: size 100 at step 25 gives 5 pixels, at offsets
    // 0 to 100. The count stays a double until the limit is checked, since a huge ratio would not
    // fit an int.
    const double sideD = window ? std::floor(static_cast<double>(size / step)) + 1.0 : 0.0;
    if (window && sideD > 4096.0) {
        fprintf(stderr, "glentool terrain: --size / --step gives more than 4096 pixels a side\n");
        return 2;
    }
    if (!Start()) return 1;
    const int w = window ? static_cast<int>(sideD) : kTerrainColumns;
    const int h = window ? w : kTerrainRows;
    std::vector<float> heights(size_t(w) * size_t(h));
    // All heights are gathered before any pixel is coloured, as shading looks back at a neighbour.
    // Stored map samples are scaled so that 65536 units make 0.1 of height, while the window's
    // query result is used as it comes.
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            heights[size_t(r) * size_t(w) + size_t(c)] =
                window ? terrain_HeightAt(atX + float(c) * step, atZ + float(r) * step)
                       : static_cast<float>(terrain_Map()[size_t(r) * kTerrainColumns + size_t(c)]) * 0.1f / 65536.0f;
    // Has to be the distance between neighbouring samples of the grid just filled, or the relief
    // would look too steep or too flat.
    const float spacing = window ? step : kTerrainSampleSpacing;
    std::vector<uint8_t> pixels(heights.size() * 4);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const float here = heights[size_t(r) * size_t(w) + size_t(c)];
            // The first row and column have no such neighbour; comparing a sample with itself
            // gives them the neutral shade.
            const float upLeft = (r && c) ? heights[size_t(r - 1) * size_t(w) + size_t(c - 1)] : here;
            Colour(here, Shade(here, upLeft, spacing), &pixels[(size_t(r) * size_t(w) + size_t(c)) * 4]);
        }
    if (!png_WriteRgba(out, pixels.data(), w, w, h)) {
        fprintf(stderr, "glentool terrain: cannot write \"%s\"\n", out);
        return 1;
    }
    printf("%s: %d x %d\n", out, w, h);
    return 0;
}

int Height(int argc, char** argv) {
    float x, z;
    int depth = 6;
    // Only these two counts pass, so "--depth" without its value is refused and argv[3] exists
    // whenever it is read below.
    if (argc != 2 && argc != 4) return Usage();
    if (!glentool_ParseFloat(argv[0], &x) || !glentool_ParseFloat(argv[1], &z)) return Usage();
    if (argc == 4 && (strcmp(argv[2], "--depth") != 0 || !glentool_ParseInt(argv[3], 0, 64, &depth))) return Usage();
    if (!Start()) return 1;
    printf("%.6f\n", static_cast<double>(terrain_HeightAtDepth(depth, x, z)));
    return 0;
}

int Scatter(int argc, char** argv) {
    float x, z;
    if (argc != 2 || !glentool_ParseFloat(argv[0], &x) || !glentool_ParseFloat(argv[1], &z)) return Usage();
    if (!Start()) return 1;
    JunkItem items[4];
    const int n = terrain_ScatterJunk(x, z, items);
    printf("%d item%s\n", n, n == 1 ? "" : "s");
    // Only the first n entries are printed; the array starts uninitialised, so those past the
    // count hold nothing meaningful.
    for (int i = 0; i < n; ++i)
        printf("x %.4f y %.4f z %.4f size %.4f\n", static_cast<double>(items[i].x),
               static_cast<double>(items[i].y), static_cast<double>(items[i].z),
               static_cast<double>(items[i].size));
    return 0;
}

}  // namespace

int glentool_Terrain(int argc, char** argv) {
    if (argc < 1) return Usage();
    if (strcmp(argv[0], "png") == 0) return Png(argc - 1, argv + 1);
    if (strcmp(argv[0], "height") == 0) return Height(argc - 1, argv + 1);
    if (strcmp(argv[0], "scatter") == 0) return Scatter(argc - 1, argv + 1);
    // Passed on with its first word still in place, unlike the others, because one function serves
    // both and needs that word to tell them apart.
    if (strcmp(argv[0], "lod") == 0 || strcmp(argv[0], "cell") == 0) return glentool_TerrainLod(argc, argv);
    return Usage();
}
