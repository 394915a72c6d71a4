// cmd_aimap.cpp -- "glentool aimap dump": builds the battle AI's map over a
// ground and writes it out as a picture and as a table of cells.
//
//   aimap dump [--ground flat:H|test:SEED|terrain] [--centre X Z] OUT
//       OUT.png: 3 pixels a cell, height in grey, water blue, building zones
//       tinted, closed passages dark; OUT.txt: a header line, then per cell
//       "x y height flags visibility" (raw 16.16 height, flags in hex)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_map.h"
#include "engine3d/ai3d_grounds.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/terrain.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

int Usage() {
    fprintf(stderr, "usage: glentool aimap dump [--ground flat:H|test:SEED|terrain] [--centre X Z] OUT\n");
    return 2;
}

bool ParseFloat(const char* text, float* v) {
    char* end = nullptr;
    *v = strtof(text, &end);
    return *text && !*end && std::isfinite(*v);
}

enum class Ground { Flat, Test, Terrain };

struct Options {
    Ground ground = Ground::Test;
    float flatHeight = 0.0f;
    uint32_t seed = 1;
    bool haveCentre = false;
    float centreX = 4000.0f, centreY = 4000.0f;
    const char* out = nullptr;
};

bool ParseGround(const char* text, Options* o) {
    if (strcmp(text, "terrain") == 0) {
        o->ground = Ground::Terrain;
        return true;
    }
    if (strncmp(text, "flat:", 5) == 0) {
        o->ground = Ground::Flat;
        return ParseFloat(text + 5, &o->flatHeight);
    }
    if (strncmp(text, "test:", 5) == 0) {
        char* end = nullptr;
        const unsigned long seed = strtoul(text + 5, &end, 10);
        if (!text[5] || *end || text[5] == '-' || seed > UINT32_MAX) return false;
        o->ground = Ground::Test;
        o->seed = static_cast<uint32_t>(seed);
        return true;
    }
    return false;
}

// The command's words after "dump"; false on any that do not fit.
bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--ground") == 0 && i + 1 < argc) {
            if (!ParseGround(argv[++i], o)) return false;
        } else if (strcmp(argv[i], "--centre") == 0 && i + 2 < argc) {
            if (!ParseFloat(argv[i + 1], &o->centreX) || !ParseFloat(argv[i + 2], &o->centreY)) return false;
            o->haveCentre = true;
            i += 2;
        } else if (!o->out && argv[i][0] != '-' && argv[i][0]) {
            o->out = argv[i];
        } else {
            return false;
        }
    }
    return o->out != nullptr;
}

bool InstallGround(Options* o) {
    switch (o->ground) {
    case Ground::Flat: ai3DGround_InstallFlat(o->flatHeight); return true;
    case Ground::Test: ai3DGround_InstallTest(o->seed); return true;
    case Ground::Terrain:
        if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
            fprintf(stderr, "glentool aimap: no DAD.IO here (run it in a data folder)\n");
            return false;
        }
        dad_Init();
        dad_OpenArchive();
        if (!terrain_Init()) {
            fprintf(stderr, "glentool aimap: the archive has no folder \"land\"\n");
            return false;
        }
        if (!o->haveCentre) {  // the middle of the battle terrain
            o->centreX = static_cast<float>(kTerrainColumns) * kTerrainSampleSpacing * 5.0f;
            o->centreY = static_cast<float>(kTerrainRows) * kTerrainSampleSpacing * 5.0f;
        }
        return true;
    }
    return false;
}

void Paint(const ai_map_cell& c, int lo, int hi, uint8_t* rgba) {
    const float t = hi > lo ? static_cast<float>(c.height - lo) / static_cast<float>(hi - lo) : 0.5f;
    const uint8_t grey = static_cast<uint8_t>(40.0f + 200.0f * t);
    uint8_t r = grey, g = grey, b = grey;
    if (c.flags & AIMAP_WATER) {
        r = static_cast<uint8_t>(grey / 5);
        g = static_cast<uint8_t>(grey / 3);
        b = static_cast<uint8_t>(120 + grey / 2);
    }
    if (c.flags & AIMAP_ZONE) {
        r = static_cast<uint8_t>(128 + r / 2);
        g = static_cast<uint8_t>(g * 3 / 4);
        b = static_cast<uint8_t>(b * 3 / 4);
    }
    rgba[0] = r;
    rgba[1] = g;
    rgba[2] = b;
    rgba[3] = 255;
}

bool WritePicture(const std::string& path) {
    constexpr int kScale = 3, kSide = kAiMapSize * kScale;
    const ai_map_cell* cells = aiMap_Cells();
    int lo = cells[0].height, hi = cells[0].height;
    for (int i = 1; i < kAiMapCells; ++i) {
        lo = cells[i].height < lo ? cells[i].height : lo;
        hi = cells[i].height > hi ? cells[i].height : hi;
    }
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kAiMapSize; ++y)
        for (int x = 0; x < kAiMapSize; ++x) {
            const ai_map_cell& c = cells[y * kAiMapSize + x];
            uint8_t colour[4];
            Paint(c, lo, hi, colour);
            // A closed side darkens the middle pixel of that side of the cell.
            const uint32_t closedBits[3][3] = {{0, AIMAP_OPEN_YM, 0}, {AIMAP_OPEN_XM, 0, AIMAP_OPEN_XP}, {0, AIMAP_OPEN_YP, 0}};
            for (int py = 0; py < kScale; ++py)
                for (int px = 0; px < kScale; ++px) {
                    uint8_t* p = &pixels[((size_t(y) * kScale + size_t(py)) * kSide + size_t(x) * kScale + size_t(px)) * 4];
                    memcpy(p, colour, 4);
                    const uint32_t bit = closedBits[py][px];
                    if (bit && !(c.flags & bit)) p[0] = p[1] = p[2] = 20;
                }
        }
    return png_WriteRgba(path.c_str(), pixels.data(), kSide, kSide, kSide);
}

bool WriteTable(const std::string& path, const Options& o) {
    FILE* f = fopen(path.c_str(), "w");
    if (!f) return false;
    fprintf(f, "aimap centre %.3f %.3f cells %d x %d: x y height flags visibility\n", static_cast<double>(o.centreX),
            static_cast<double>(o.centreY), kAiMapSize, kAiMapSize);
    const ai_map_cell* cells = aiMap_Cells();
    for (int i = 0; i < kAiMapCells; ++i)
        fprintf(f, "%d %d %d %x %u\n", i & 255, i >> 8, cells[i].height, cells[i].flags,
                static_cast<unsigned>(cells[i].visibility));
    return fclose(f) == 0;
}

int Dump(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) return Usage();
    kernel_Create();
    if (!InstallGround(&o)) return 1;
    aiMap_Init();
    aiMap_BuildGrid(o.centreX, o.centreY);
    const std::string png = std::string(o.out) + ".png", txt = std::string(o.out) + ".txt";
    if (!WritePicture(png) || !WriteTable(txt, o)) {
        fprintf(stderr, "glentool aimap: cannot write \"%s\"\n", o.out);
        return 1;
    }
    int water = 0;
    for (int i = 0; i < kAiMapCells; ++i) water += (aiMap_Cells()[i].flags & AIMAP_WATER) != 0;
    printf("%s: %d x %d cells, %d water\n", o.out, kAiMapSize, kAiMapSize, water);
    return 0;
}

}  // namespace

int glentool_Aimap(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "dump") == 0) return Dump(argc - 1, argv + 1);
    return Usage();
}
