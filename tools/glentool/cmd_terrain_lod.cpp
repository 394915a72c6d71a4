// cmd_terrain_lod.cpp -- "glentool terrain lod|cell": the level-of-detail
// grid of the battle terrain here, built round a camera as the renderer
// would have it, with the scenery it scatters; no AI map and no characters.
//
//   terrain lod X Z [--height H] [--from X0 Z0 --steps N] [--types]
//               [--light X Y Z R] [--dump] OUT.png
//       the grid from above, finer levels over coarser, each quad in its land
//       texture's mean colour (or its type's), windows outlined, listed
//       objects as dots by kind, lit quads in the light's colour; --dump
//       prints every cell
//   terrain cell L RX RZ --at X Z [--height H]     one cell of that grid
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "engine3d/instance3d.h"
#include "engine3d/lighting.h"
#include "engine3d/math3d.h"
#include "engine3d/model.h"
#include "engine3d/objdb.h"
#include "engine3d/tex3df.h"
#include "engine3d/tex3df_decode.h"
#include "engine3d/tex_load.h"
#include "engine3d/terrain.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/number_words.h"
#include "tools/glentool/program_start.h"

namespace {

// Returns 2 so that a caller can write "return Usage()" for a wrong command line; the commands
// return 1 when the arguments were accepted but the work failed.
int Usage() {
    fprintf(stderr,
            "usage: glentool terrain lod X Z [--height H] [--from X0 Z0 --steps N] [--types]\n"
            "                            [--light X Y Z R] [--dump] OUT.png\n"
            "       glentool terrain cell L RX RZ --at X Z [--height H]\n");
    return 2;
}

// The order is a contract: Start loads entry i into model slot kLodAsh + i, and OfObject picks its
// dot colour by the same i.
const char* const kSceneryNames[4] = {"Ash", "Bush 2", "Pine", "Spruce"};

// A fixed answer for the object database's season query, so that a result depends on the arguments
// and the data alone.
int32_t SeasonOfTool() { return 2; }

// The terrain, the model lists and the four scenery objects at their ids.
bool Start() {
    kernel_Create();
    // The query is installed before any object is opened or loaded, so a load that asks for the
    // season gets the fixed one.
    objDb_SetSeasonQuery(SeasonOfTool);
    if (!glentool_OpenObjects("terrain")) return false;
    if (!terrain_Init()) {
        fprintf(stderr, "glentool terrain: the archive has no folder \"land\"\n");
        return false;
    }
    // A missing scenery object is only reported, since the grid can be shown without it. Its model
    // slot is not filled here, which is why OfObject tests the slot for null before comparing.
    for (int i = 0; i < 4; ++i) {
        if (objDb_ObjectExists(OBJDB_SCENERY, kSceneryNames[i]))
            objDb_LoadObject(OBJDB_SCENERY, kSceneryNames[i], kLodAsh + i);
        else
            fprintf(stderr, "glentool terrain: no scenery object \"%s\" here; it is left out\n", kSceneryNames[i]);
    }
    return true;
}

// The height counts only with haveHeight set, otherwise Build derives one. The from fields and
// steps belong together: Lod refuses one without the other, and Cell leaves them at their
// defaults, so it builds the grid in one go.
struct Camera {
    float x = 0, z = 0, height = 0;
    bool haveHeight = false;
    bool from = false;
    float fromX = 0, fromZ = 0;
    int steps = 0;
};

// Places the rings round the camera: each position first asks for the level count and then scrolls
// that many levels. With a start point the camera walks to its goal, so the rings are refilled by
// scrolling as in a moving view. From X0 = 0 to X = 100 in 4 steps it stops at 0, 25, 50, 75 and
// 100. Start must have succeeded, because the terrain is read here.
void Build(const Camera& c) {
    // Without a given height the camera stands 10 units above the ground of the goal. The whole
    // walk uses this one height and does not follow the ground below it.
    const float h = c.haveHeight ? c.height : terrain_HeightAt(c.x, c.z) + 10.0f;
    int32_t first, count;
    if (c.from) {
        for (int i = 0; i <= c.steps; ++i) {
            // With no steps the division would be by zero, so t goes straight to 1, the goal.
            const float t = c.steps ? static_cast<float>(i) / static_cast<float>(c.steps) : 1.0f;
            const Vector3 at{c.fromX + (c.x - c.fromX) * t, h, c.fromZ + (c.z - c.fromZ) * t};
            terrain_LodLevelCount(&at, 0.0f, &first, &count);
            terrain_ScrollRings(&at, count);
        }
    }
    // The last placement uses the exact goal, which the interpolated final step can miss by a
    // float rounding.
    const Vector3 at{c.x, h, c.z};
    terrain_LodLevelCount(&at, 0.0f, &first, &count);
    terrain_ScrollRings(&at, count);
}

// Finds the slot by comparing addresses, not contents. The lowest matching slot wins; a null model
// or one outside the list gives -1.
int ModelId(const Model* model) {
    for (int i = 0; i < kObjDbModels; ++i)
        if (model && mModel_list[i] == model) return i;
    return -1;
}

// Takes ring indices, the places where cells are stored, and derives the window position from them
// for printing. Both Cell and the dump loop in Lod pass ring indices, so a caller holding window
// positions has to convert them first.
void PrintCell(int level, int32_t rx, int32_t rz) {
    // The grid is indexed by level, then z, then x, the reverse of the parameter order.
    const LodCell& c = gLodGrid[level][rz][rx];
    float x, z;
    terrain_LodCornerWorld(level, rx, rz, &x, &z);
    printf("level %d window %d %d ring %d %d at %.4f %.4f height %d noiseB %d noiseA %d type %d texture %d "
           "square %d\n",
           level, int(terrain_LodWindowX(level, rx)), int(terrain_LodWindowZ(level, rz)), int(rx), int(rz),
           double(x), double(z), int(c.height), int(c.noiseB), int(c.noiseA), int(c.type), int(c.texture),
           int(c.squareNode));
    for (const CellObjectNode* n = c.objects; n; n = n->next)
        printf("  model %d at %.4f %.4f %.4f\n", ModelId(n->instance->model), double(instance_GetX(n->instance)),
               double(instance_GetY(n->instance)), double(instance_GetZ(n->instance)));
}

// The mean colour of land texture n, read once from its file.
struct Rgb {
    uint8_t r, g, b;
};

// Decodes the largest level and averages red, green and blue over its texels, leaving alpha out.
// The division drops the fraction: reds of 10, 20 and 31 sum to 61 and give 20.
Rgb MeanOfTexture(int n) {
    static std::map<int, Rgb> known;
    auto it = known.find(n);
    if (it != known.end()) return it->second;
    Rgb mean{255, 0, 255};  // no such texture
    char path[32];
    snprintf(path, sizeof path, "land\\land%d.3df", n);
    // A number outside the land textures takes the same way as a failed open, so both end in the
    // magenta set above.
    const int h = n >= 0 && n < terrain_LandTextureCount() ? dad_Open(path) : -1;
    if (h >= 0) {
        std::vector<uint8_t> bytes(dad_FileSize(h));
        if (!bytes.empty()) dad_Read(h, static_cast<int>(bytes.size()), bytes.data());
        dad_Close(h);
        TexSource source = texSource_Memory(bytes.data(), bytes.size());
        Tex3dfImage image;
        if (tex_Read3df(source, &image) && tex_CanDecode(image.info.format)) {
            int32_t w, ht;
            uint32_t offset;
            tex_LevelSize(image.info, 0, &w, &ht, &offset);
            const size_t texels = size_t(w) * size_t(ht);
            std::vector<uint8_t> rgba(texels * 4);
            tex_DecodeTexels(image.info.format, image.texels.data() + offset, texels, image.info.table, rgba.data());
            uint64_t sum[3] = {0, 0, 0};
            for (size_t i = 0; i < texels; ++i)
                for (int k = 0; k < 3; ++k) sum[k] += rgba[i * 4 + size_t(k)];
            // An image without texels keeps the magenta, and the division by zero is avoided.
            if (texels)
                mean = {uint8_t(sum[0] / texels), uint8_t(sum[1] / texels), uint8_t(sum[2] / texels)};
        }
    }
    // Failures are remembered too, so a missing or undecodable texture is tried once and not again
    // for each cell that uses it.
    known[n] = mean;
    return mean;
}

// Two neighbouring types share a colour because the type is halved: 6 and 7 both take row 3, {170,
// 150, 90}. Type 40 gives row 20, past the table, and shows magenta.
Rgb OfType(int32_t type) {
    static const Rgb kTypes[20] = {
        {120, 160, 70}, {200, 200, 200}, {90, 120, 60},  {170, 150, 90}, {60, 110, 50},
        {110, 90, 60},  {150, 150, 130}, {80, 140, 90},  {130, 110, 80}, {100, 100, 110},
        {60, 90, 140},  {230, 220, 160}, {40, 80, 40},   {160, 130, 60}, {120, 120, 120},
        {180, 170, 120}, {90, 60, 40},   {70, 150, 120}, {140, 70, 90},  {50, 130, 60}};
    const int32_t row = type / 2;
    return row >= 0 && row < 20 ? kTypes[row] : Rgb{255, 0, 255};
}

// A square picture with world x to the right and world z downwards. The caller must set the corner
// and scale and size rgba to size * size * 4 bytes before drawing, because Put indexes it
// directly.
struct Canvas {
    int size;
    float x0, z0, scale;  // world corner and pixels a unit
    std::vector<uint8_t> rgba;
    // Paints a square from its first pixel up to, but not including, its end pixel. Neighbours
    // round their shared edge alike and so meet without gap or overlap: at scale 1.28 and corner
    // 0, the quad from 50 to 100 covers pixels 64 to 127 and the next starts at 128.
    void Fill(float wx, float wz, float w, Rgb c) {
        // Rounds down instead of toward zero, so that a square left of or above the corner keeps
        // its true extent: -0.5 becomes pixel -1, not 0.
        const int px0 = int(std::floor((wx - x0) * scale)), pz0 = int(std::floor((wz - z0) * scale));
        const int px1 = int(std::floor((wx + w - x0) * scale)), pz1 = int(std::floor((wz + w - z0) * scale));
        // The loop bounds are clipped beforehand, so a square reaching far outside costs no time
        // for its hidden pixels.
        for (int y = std::max(pz0, 0); y < std::min(pz1, size); ++y)
            for (int x = std::max(px0, 0); x < std::min(px1, size); ++x) Put(x, y, c);
    }
    // Clips each pixel itself, which lets Outline and Dot run over the edge without checks of
    // their own.
    void Put(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= size || y >= size) return;
        uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
    // Draws all four sides in one loop. The end is included, so a side of 100 units at scale 1.28
    // gives n = 128 and 129 pixels, and the far lines lie on the first pixel after the filled
    // area.
    void Outline(float wx, float wz, float w, Rgb c) {
        const int px0 = int((wx - x0) * scale), pz0 = int((wz - z0) * scale);
        const int n = int(w * scale);
        for (int i = 0; i <= n; ++i) {
            Put(px0 + i, pz0, c);
            Put(px0 + i, pz0 + n, c);
            Put(px0, pz0 + i, c);
            Put(px0 + n, pz0 + i, c);
        }
    }
    void Dot(float wx, float wz, Rgb c) {
        const int px = int((wx - x0) * scale), pz = int((wz - z0) * scale);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) Put(px + dx, pz + dy, c);
    }
};

// Tells scenery by its model's address against the four slots filled in Start; any other object is
// red. The null test keeps an empty slot from matching an instance that has no model.
Rgb OfObject(const Instance3D* instance) {
    static const Rgb kScenery[4] = {{250, 240, 60}, {250, 150, 40}, {20, 60, 20}, {40, 200, 200}};
    for (int i = 0; i < 4; ++i)
        if (mModel_list[kLodAsh + i] && instance->model == mModel_list[kLodAsh + i]) return kScenery[i];
    return {230, 30, 30};
}

// Reads "--height H" and leaves *i on the value, so that the caller's loop steps past it. False
// means another word, a missing value or a bad number, and both callers answer it with the usage
// text.
bool ParseCamera(int argc, char** argv, int* i, Camera* c) {
    if (strcmp(argv[*i], "--height") == 0 && *i + 1 < argc) {
        c->haveHeight = true;
        return glentool_ParseFloat(argv[++*i], &c->height);
    }
    return false;
}

// Checks the whole command line before anything is loaded, then builds the grid, lights it if
// asked, paints quads, outlines and dots in that order, and writes the picture last. Lighting has
// to follow Build because it works on the cells the rings hold at that moment.
int Lod(int argc, char** argv) {
    Camera camera;
    const char* out = nullptr;
    bool types = false, dump = false, light = false;
    float lx = 0, ly = 0, lz = 0, lr = 0;
    if (argc < 3 || !glentool_ParseFloat(argv[0], &camera.x) || !glentool_ParseFloat(argv[1], &camera.z))
        return Usage();
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--height") == 0) {
            if (!ParseCamera(argc, argv, &i, &camera)) return Usage();
        } else if (strcmp(argv[i], "--from") == 0 && i + 2 < argc) {
            if (!glentool_ParseFloat(argv[i + 1], &camera.fromX) || !glentool_ParseFloat(argv[i + 2], &camera.fromZ))
                return Usage();
            camera.from = true;
            i += 2;
        } else if (strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
            if (!glentool_ParseInt(argv[++i], 0, 100000, &camera.steps)) return Usage();
        } else if (strcmp(argv[i], "--types") == 0) {
            types = true;
        } else if (strcmp(argv[i], "--dump") == 0) {
            dump = true;
        } else if (strcmp(argv[i], "--light") == 0 && i + 4 < argc) {
            if (!glentool_ParseFloat(argv[i + 1], &lx) || !glentool_ParseFloat(argv[i + 2], &ly) ||
                !glentool_ParseFloat(argv[i + 3], &lz) || !glentool_ParseFloat(argv[i + 4], &lr) || lr <= 0)
                return Usage();
            light = true;
            i += 4;
        } else if (!out && argv[i][0] != '-') {
            // An option short of its values fails its own test above and, starting with a dash,
            // does not land here but in the usage text. A second plain name goes there as well.
            out = argv[i];
        } else {
            return Usage();
        }
    }
    // A walk needs both its start and at least one step. With --from alone the comparison is true
    // against false and is refused, and "--steps 0" counts as giving no steps.
    if (!out || (camera.from != (camera.steps > 0))) return Usage();
    // The map is 38,000 by 43,200 units; far beyond it the picture's
    // arithmetic would leave its integers.
    for (float v : {camera.x, camera.z, camera.fromX, camera.fromZ})
        if (std::fabs(v) > 1e6f) return Usage();
    if (!Start()) return 1;
    Build(camera);

    if (light) {
        // Night: the ambient light is all a quad has besides the fire.
        const uint8_t night[4] = {40, 30, 30, 0};
        memcpy(gAmbient_colour, night, sizeof night);
        for (int l = 0; l < kLodLevels; ++l)
            for (int32_t z = 0; z < kLodRing; ++z)
                for (int32_t x = 0; x < kLodRing; ++x) terrain_LightCell(l, x, z, lx, ly, lz, lr);
    }

    Canvas canvas;
    canvas.scale = 1.28f;
    // The canvas corner is the origin of level 0's window, counted in units of 50, so it can only
    // be read after Build has placed the rings.
    canvas.x0 = 50.0f * static_cast<float>(gLodOriginX[0]);
    canvas.z0 = 50.0f * static_cast<float>(gLodOriginZ[0]);
    // At this scale a 50-unit quad is 64 pixels wide, and the picture holds kLodSeam of them each
    // way. Rounding up keeps a last partial pixel.
    canvas.size = static_cast<int>(std::ceil(kLodSeam * 50.0f * canvas.scale));
    canvas.rgba.assign(size_t(canvas.size) * size_t(canvas.size) * 4, 0);
    // Levels are painted in rising order, so each one covers what earlier levels drew in the same
    // place.
    for (int l = 0; l < kLodLevels; ++l) {
        const float s = terrain_LodSpacing(l);
        for (int32_t b = 0; b < kLodSeam; ++b)
            for (int32_t a = 0; a < kLodSeam; ++a) {
                // a and b count across the window, while scrolling shifts where a cell is stored.
                // The ring functions translate between them; indexing the grid with a and b
                // directly would paint cells in the wrong order.
                const int32_t rx = terrain_LodRingX(l, a), rz = terrain_LodRingZ(l, b);
                const LodCell& c = gLodGrid[l][rz][rx];
                float x, z;
                terrain_LodCornerWorld(l, rx, rz, &x, &z);
                Rgb colour = types ? OfType(c.type) : MeanOfTexture(c.texture);
                // A zero fourth byte selects the cell's own colour, whose bytes are stored blue
                // first and are swapped here. Other cells keep their texture or type colour.
                if (light && c.colour[3] == 0) colour = {c.colour[2], c.colour[1], c.colour[0]};
                canvas.Fill(x, z, s, colour);
            }
        float x, z;
        terrain_LodCornerWorld(l, terrain_LodRingX(l, 0), terrain_LodRingZ(l, 0), &x, &z);
        canvas.Outline(x, z, kLodSeam * s, {255, 255, 255});
    }
    // Objects get a pass of their own after all quads, or a later level would paint over the dots
    // of an earlier one. Dots come from levels 3 and up, while the dump lists the objects of all
    // levels.
    for (int l = 3; l < kLodLevels; ++l)
        for (int32_t b = 0; b < kLodSeam; ++b)
            for (int32_t a = 0; a < kLodSeam; ++a)
                for (const CellObjectNode* n =
                         gLodGrid[l][terrain_LodRingZ(l, b)][terrain_LodRingX(l, a)].objects;
                     n; n = n->next)
                    canvas.Dot(instance_GetX(n->instance), instance_GetZ(n->instance), OfObject(n->instance));
    // Prints in storage order over the full ring, not in window order, so the ring numbers printed
    // here can be given to "terrain cell" for the same camera.
    if (dump)
        for (int l = 0; l < kLodLevels; ++l)
            for (int32_t z = 0; z < kLodRing; ++z)
                for (int32_t x = 0; x < kLodRing; ++x) PrintCell(l, x, z);
    if (!png_WriteRgba(out, canvas.rgba.data(), canvas.size, canvas.size, canvas.size)) {
        fprintf(stderr, "glentool terrain: cannot write \"%s\"\n", out);
        return 1;
    }
    printf("%s: %d x %d, camera %.2f above the ground, level 0 from %.0f %.0f, %u nodes, %u scenery\n", out,
           canvas.size, canvas.size, double(gLodCameraHeight), double(canvas.x0), double(canvas.z0),
           model_CellNodesInUse(), model_SceneryInstancesInUse());
    return 0;
}

// Prints a single cell by its ring indices, which may go up to kLodSeam inclusive. The camera
// jumps to its place, because this command accepts no --from.
int Cell(int argc, char** argv) {
    int level = 0, rx = 0, rz = 0;
    Camera camera;
    bool at = false;
    if (argc < 6 || !glentool_ParseInt(argv[0], 0, kLodLevels - 1, &level) ||
        !glentool_ParseInt(argv[1], 0, kLodSeam, &rx) || !glentool_ParseInt(argv[2], 0, kLodSeam, &rz))
        return Usage();
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--at") == 0 && i + 2 < argc) {
            if (!glentool_ParseFloat(argv[i + 1], &camera.x) || !glentool_ParseFloat(argv[i + 2], &camera.z))
                return Usage();
            at = true;
            i += 2;
        } else if (strcmp(argv[i], "--height") == 0) {
            if (!ParseCamera(argc, argv, &i, &camera)) return Usage();
        } else {
            return Usage();
        }
    }
    // The argument count alone does not prove a camera was given: "0 1 1 --height 5 --height 6" is
    // long enough but names no place, and would otherwise be built at 0, 0.
    if (!at) return Usage();
    if (!Start()) return 1;
    Build(camera);
    PrintCell(level, rx, rz);
    return 0;
}

}  // namespace

// Drops the command word before passing on, so Lod and Cell find their first operand in argv[0].
int glentool_TerrainLod(int argc, char** argv) {
    if (argc >= 1 && strcmp(argv[0], "lod") == 0) return Lod(argc - 1, argv + 1);
    if (argc >= 1 && strcmp(argv[0], "cell") == 0) return Cell(argc - 1, argv + 1);
    return Usage();
}
