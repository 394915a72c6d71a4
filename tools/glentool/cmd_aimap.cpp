// cmd_aimap.cpp -- "glentool aimap": builds the battle AI's map over a
// ground and writes it out as a picture and as a table of cells, or asks it
// for a route and draws that.
//
//   aimap dump [--ground flat:H|test:SEED|terrain] [--centre X Z] [--areas]
//              [--viewers N SEED] OUT
//       OUT.png: 3 pixels a cell, height in grey, water blue, building zones
//       tinted, closed passages dark; with --areas each connected area in a
//       colour of its own.  OUT.txt: a header line, then per cell
//       "x y height flags visibility" (raw 16.16 height, flags in hex, the
//       area id in the flags' top byte).  With --viewers, N humans of the
//       local player's side stand on cells drawn from SEED and the sight
//       rings are run empty first; the picture shades unseen cells dark,
//       explored ones dim and seen ones bright
//   aimap sight [--ground G] [--centre X Z] X Y OUT.png
//       draws the cells that viewer cell (X, Y) sees over the map (unseen
//       cells of its disc shadowed) and prints how many it sees
//   aimap path [--ground G] [--centre X Z] [--walls SEED] [--cost K] X0 Y0 X1 Y1 OUT.png
//       asks for a route from (X0, Y0) to (X1, Y1), runs AI ticks until it
//       is answered, draws it over the map, and prints the point count and
//       the points, goal first, one "x y" a line (or "no path")
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_agent.h"
#include "ai/runtime/ai_artefact.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_map_area.h"
#include "ai/runtime/ai_map_path.h"
#include "ai/runtime/ai_map_sight.h"
#include "ai/runtime/ai_map_walls.h"
#include "ai/runtime/ai_root.h"
#include "game/boot.h"
#include "engine3d/ai3d_services.h"
#include "kernel/kernel.h"
#include "kernel/numeric.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/ground_choice.h"
#include "tools/glentool/host_file.h"

namespace {

int Usage() {
    fprintf(stderr,
            "usage: glentool aimap dump [--ground flat:H|test:SEED|terrain] [--centre X Z] [--areas] OUT\n"
            "                           [--viewers N SEED]\n"
            "       glentool aimap path [--ground G] [--centre X Z] [--walls SEED] [--cost 0-3] X0 Y0 X1 Y1 OUT.png\n"
            "       glentool aimap sight [--ground G] [--centre X Z] X Y OUT.png\n");
    return 2;
}

struct Options {
    GroundChoice ground;
    bool haveCentre = false;
    float centreX = 4000.0f, centreY = 4000.0f;
    const char* out = nullptr;
    bool areas = false;
    bool haveWalls = false;
    uint32_t wallSeed = 0;
    int32_t cost = 0;
    int points = 0;  // of the route's ends (or the viewer's cell) read so far
    float ends[4] = {};
    bool haveViewers = false;
    uint32_t viewers = 0, viewerSeed = 0;
};

// The commands that read options; a route wants four numbers, a sight two.
enum class Mode { Dump, Path, Sight };

// Humans a picture can be asked for: well within the AI heap.
constexpr uint32_t kMaxViewers = 4096;

bool ParseSeed(const char* text, uint32_t* seed) {
    char* end = nullptr;
    const unsigned long v = strtoul(text, &end, 10);
    if (!*text || *end || *text == '-' || v > UINT32_MAX) return false;
    *seed = static_cast<uint32_t>(v);
    return true;
}

// The command's words after "dump", "path" or "sight"; false on any that
// do not fit.  A route's ends come before its picture and may be negative.
bool ParseOptions(int argc, char** argv, Options* o, Mode mode) {
    const bool path = mode == Mode::Path;
    const int numbers = mode == Mode::Path ? 4 : mode == Mode::Sight ? 2 : 0;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--ground") == 0 && i + 1 < argc) {
            if (!glentool_ParseGround(argv[++i], &o->ground)) return false;
        } else if (strcmp(argv[i], "--centre") == 0 && i + 2 < argc) {
            if (!glentool_ParseFloat(argv[i + 1], &o->centreX) || !glentool_ParseFloat(argv[i + 2], &o->centreY)) return false;
            o->haveCentre = true;
            i += 2;
        } else if (mode == Mode::Dump && strcmp(argv[i], "--areas") == 0) {
            o->areas = true;
        } else if (mode == Mode::Dump && strcmp(argv[i], "--viewers") == 0 && i + 2 < argc) {
            if (!ParseSeed(argv[i + 1], &o->viewers) || o->viewers > kMaxViewers || !ParseSeed(argv[i + 2], &o->viewerSeed))
                return false;
            o->haveViewers = true;
            i += 2;
        } else if (path && strcmp(argv[i], "--walls") == 0 && i + 1 < argc) {
            if (!ParseSeed(argv[++i], &o->wallSeed)) return false;
            o->haveWalls = true;
        } else if (path && strcmp(argv[i], "--cost") == 0 && i + 1 < argc) {
            const char* k = argv[++i];
            if (k[0] < '0' || k[0] > '3' || k[1]) return false;
            o->cost = k[0] - '0';
        } else if (o->points < numbers) {
            if (!glentool_ParseFloat(argv[i], &o->ends[o->points])) return false;
            ++o->points;
        } else if (!o->out && argv[i][0] != '-' && argv[i][0]) {
            o->out = argv[i];
        } else {
            return false;
        }
    }
    return o->out != nullptr && o->points == numbers;
}

// A colour of its own for each area id, shaded by the height's grey.
void AreaColour(uint32_t id, uint8_t grey, uint8_t* r, uint8_t* g, uint8_t* b) {
    const uint32_t h = id * 2654435761u;
    const auto shade = [grey](uint32_t c) { return static_cast<uint8_t>((64u + (c & 191u)) * (128u + grey / 2u) / 255u); };
    *r = shade(h >> 8);
    *g = shade(h >> 16);
    *b = shade(h >> 24);
}

void Paint(const ai_map_cell& c, int lo, int hi, bool areas, uint8_t* rgba) {
    const float t = hi > lo ? static_cast<float>(c.height - lo) / static_cast<float>(hi - lo) : 0.5f;
    const uint8_t grey = static_cast<uint8_t>(40.0f + 200.0f * t);
    uint8_t r = grey, g = grey, b = grey;
    if (areas) {
        AreaColour(c.flags >> AIMAP_AREA_SHIFT, grey, &r, &g, &b);
        rgba[0] = r;
        rgba[1] = g;
        rgba[2] = b;
        rgba[3] = 255;
        return;
    }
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

constexpr int kScale = 3, kSide = kAiMapSize * kScale;

void PaintCell(std::vector<uint8_t>* pixels, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || x > 255 || y < 0 || y > 255) return;
    for (int py = 0; py < kScale; ++py)
        for (int px = 0; px < kScale; ++px) {
            uint8_t* p = &(*pixels)[((size_t(y) * kScale + size_t(py)) * kSide + size_t(x) * kScale + size_t(px)) * 4];
            p[0] = r, p[1] = g, p[2] = b;
        }
}

// Scales a cell's pixels by scale/256 and adds a tint (the closed-passage
// marks keep their place).
void ShadeCell(std::vector<uint8_t>* pixels, int x, int y, unsigned scale, const uint8_t* tint) {
    for (int py = 0; py < kScale; ++py)
        for (int px = 0; px < kScale; ++px) {
            uint8_t* p = &(*pixels)[((size_t(y) * kScale + size_t(py)) * kSide + size_t(x) * kScale + size_t(px)) * 4];
            for (int k = 0; k < 3; ++k) {
                const unsigned v = p[k] * scale / 256u + tint[k];
                p[k] = static_cast<uint8_t>(v > 255u ? 255u : v);
            }
        }
}

std::vector<uint8_t> DrawMap(bool areas) {
    const ai_map_cell* cells = aiMap_Cells();
    int lo = 0, hi = 0;
    glentool_AiMapHeightRange(&lo, &hi);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kAiMapSize; ++y)
        for (int x = 0; x < kAiMapSize; ++x) {
            const ai_map_cell& c = cells[y * kAiMapSize + x];
            uint8_t colour[4];
            Paint(c, lo, hi, areas, colour);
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
    return pixels;
}

// The local player's fog over the picture: never explored dark, explored
// dim, seen now as drawn.
void ShadeFog(std::vector<uint8_t>* pixels) {
    static const uint8_t kNone[3] = {0, 0, 0};
    for (int i = 0; i < kAiMapCells; ++i) {
        const uint16_t count = aiMap_Cells()[i].visibility;
        if (count < 2) ShadeCell(pixels, i & 255, i >> 8, count ? 150u : 60u, kNone);
    }
}

bool WritePicture(const std::string& path, bool areas, bool fog) {
    std::vector<uint8_t> pixels = DrawMap(areas);
    if (fog) ShadeFog(&pixels);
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

// The battle AI as the set-up makes it, with the map built over the ground.
bool BuildMap(Options* o) {
    kernel_Create();
    if (!glentool_InstallGround("aimap", o->ground, o->haveCentre, &o->centreX, &o->centreY)) return false;
    boot_RegisterAll();
    aiRoot_Create(kAIRootDefaultSize);
    ai_Reset();
    aiMap_Init();
    aiMap_BuildGrid(o->centreX, o->centreY);
    return true;
}

// N humans of the local player's side on cells drawn from the seed (with
// the program's generator formula), then AI ticks until both sight rings
// are empty.  Answers the ticks run.
int PlaceViewers(uint32_t n, uint32_t seed) {
    uint32_t state = seed;
    auto draw = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 32767u);
    };
    for (uint32_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(draw() % kAiMapSize) + 0.5f;
        const float y = static_cast<float>(draw() % kAiMapSize) + 0.5f;
        CAIArtefact* a = new CAIArtefact();
        a->SetKind(ARTEFACT_HUMAN);
        a->state = (a->state & ~kArtefactRelationMask) | (1u << kArtefactRelationShift);  // own side
        a->SetPositionXY(0, x, y);
    }
    int ticks = 0;
    for (; aiMap_RingBacklog(1) || aiMap_RingBacklog(0); ++ticks) aiMap_Tick();
    return ticks;
}

int Dump(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o, Mode::Dump)) return Usage();
    if (!BuildMap(&o)) return 1;
    if (o.areas) aiMap_ComputeAreas();
    const std::string png = std::string(o.out) + ".png", txt = std::string(o.out) + ".txt";
    int ticks = 0;
    if (o.haveViewers) ticks = PlaceViewers(o.viewers, o.viewerSeed);
    if (!WritePicture(png, o.areas, o.haveViewers) || !WriteTable(txt, o)) {
        fprintf(stderr, "glentool aimap: cannot write \"%s\"\n", o.out);
        return 1;
    }
    int water = 0;
    for (int i = 0; i < kAiMapCells; ++i) water += (aiMap_Cells()[i].flags & AIMAP_WATER) != 0;
    printf("%s: %d x %d cells, %d water", o.out, kAiMapSize, kAiMapSize, water);
    if (o.areas) printf(", %d areas", gAiAreaCount);
    if (o.haveViewers) {
        int seen = 0, explored = 0;
        for (int i = 0; i < kAiMapCells; ++i) {
            seen += aiMap_Cells()[i].visibility >= 2;
            explored += aiMap_Cells()[i].visibility == 1;
        }
        printf(", %u viewers: %d cells seen, %d explored, rings empty after %d ticks", o.viewers, seen, explored, ticks);
    }
    printf("\n");
    return 0;
}

// The one who asks: keeps the answer for the command to print.
class CRouteAsker : public CAIAgent {
public:
    void PathReady(float* p, int32_t count) override {
        answered = true;
        points = p;
        n = count;
    }
    bool answered = false;
    float* points = nullptr;
    int32_t n = -1;
};

int Path(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o, Mode::Path)) return Usage();
    if (!BuildMap(&o)) return 1;
    if (o.haveWalls) aiMap_BuildTestWalls(o.wallSeed);
    CRouteAsker* asker = new CRouteAsker();
    aiMap_RequestPath(asker, &o.ends[0], &o.ends[2], o.cost);
    // A search closes at most every cell once, 1000 a tick.
    int ticks = 0;
    while (!asker->answered && ticks < kAiMapCells / kAiPathBudget + 2) {
        aiMap_Tick();
        ++ticks;
    }
    if (!asker->answered) {
        fprintf(stderr, "glentool aimap: the request was not answered\n");
        return 1;
    }
    std::vector<uint8_t> pixels = DrawMap(false);
    for (int32_t i = 0; i < asker->n; ++i) {
        const int x = num_TruncToInt(asker->points[2 * i]), y = num_TruncToInt(asker->points[2 * i + 1]);
        PaintCell(&pixels, x, y, 230, 40, 30);
    }
    PaintCell(&pixels, num_TruncToInt(o.ends[0]), num_TruncToInt(o.ends[1]), 40, 220, 60);
    PaintCell(&pixels, num_TruncToInt(o.ends[2]), num_TruncToInt(o.ends[3]), 250, 220, 30);
    if (!png_WriteRgba(o.out, pixels.data(), kSide, kSide, kSide)) {
        fprintf(stderr, "glentool aimap: cannot write \"%s\"\n", o.out);
        return 1;
    }
    if (!asker->points) {
        printf("no path\n");
        return 0;
    }
    printf("%d\n", asker->n);
    for (int32_t i = 0; i < asker->n; ++i)
        printf("%g %g\n", static_cast<double>(asker->points[2 * i]), static_cast<double>(asker->points[2 * i + 1]));
    return 0;
}

int Sight(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o, Mode::Sight)) return Usage();
    const int x = num_TruncToInt(o.ends[0]), y = num_TruncToInt(o.ends[1]);
    if (o.ends[0] < 0.0f || x > 255 || o.ends[1] < 0.0f || y > 255) {
        fprintf(stderr, "glentool aimap: the viewer cell %g %g is not on the grid (0 to 255)\n",
                static_cast<double>(o.ends[0]), static_cast<double>(o.ends[1]));
        return 2;
    }
    if (!BuildMap(&o)) return 1;
    aiMap_ComputeVisibleCells(x, y);
    std::vector<bool> seen(kAiMapCells, false);
    for (int32_t i = 0; i < gAiVisibleCount; ++i) seen[gAiVisibleCells[i]] = true;
    std::vector<uint8_t> pixels = DrawMap(false);
    static const uint8_t kLit[3] = {70, 60, 0}, kNone[3] = {0, 0, 0};
    int reach = 0;
    for (int dy = -15; dy <= 15; ++dy)
        for (int dx = -15; dx <= 15; ++dx) {
            const int cx = x + dx, cy = y + dy;
            if (dx * dx + dy * dy >= 256 || cx < 0 || cx > 255 || cy < 0 || cy > 255) continue;
            ++reach;
            if (seen[size_t(cy * kAiMapSize + cx)]) {
                ShadeCell(&pixels, cx, cy, 200u, kLit);
            } else {
                ShadeCell(&pixels, cx, cy, 70u, kNone);
            }
        }
    PaintCell(&pixels, x, y, 230, 40, 30);
    if (!png_WriteRgba(o.out, pixels.data(), kSide, kSide, kSide)) {
        fprintf(stderr, "glentool aimap: cannot write \"%s\"\n", o.out);
        return 1;
    }
    printf("%d cells seen from %d %d, of %d within reach\n", gAiVisibleCount, x, y, reach);
    return 0;
}

}  // namespace

int glentool_Aimap(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "dump") == 0) return Dump(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "path") == 0) return Path(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "sight") == 0) return Sight(argc - 1, argv + 1);
    return Usage();
}
