// cmd_objdb.cpp -- "glentool objdb dump TYPE NAME [--season S] [--scale]"
// loads one object of the archive "DAD.IO" here through the object
// database and prints its states with their model ids and levels, the
// season folder taken, its bounds, its footprint points and floor tiles as
// the AI reads them, and the state a building shows at progress -1 to 1.
// With --scale the object is first scaled to its model type's width and
// depth and aligned, as the AI binds it.  "glentool objdb png TYPE NAME
// OUT.png" draws its default state's finest level from the top, the front
// and the side, the floor in its own colour.
//
// TYPE: 0 scenery, 1 characters, 2 buildings, 3 vehicles.  A bad object
// ends the tool with the database's message.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_model_type.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/model.h"
#include "engine3d/objdb.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "png/png_rgba.h"
#include "tools/databuild/databuild_aimodels.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/model_views.h"
#include "tools/glentool/program_start.h"
#include "tools/glentool/host_file.h"

namespace {

// Loads one archive object on a kernel of its own and reports on it as text or as a picture. The
// entry point checks the words and fixes the season; Dump or Png then opens a Session, gets a
// record number from Load and reaches the object's data through it. The season gets to the
// database by a callback over a shared variable, so it has to be set before Load runs. Bad words
// return 2, a failed load, scaling or picture 1, and success 0.
const char* const kSeasons[4] = {"Winter", "Spring", "Summer", "Autumn"};
// An index into kSeasons, 2 being Summer. It is a global because the callback that reads it takes
// no arguments.
int gSeason = 2;
int32_t SeasonOfTool() { return gSeason; }

// Undoes on every return path what Load set up. The objects are closed while this kernel is still
// the global one, and the previous kernel is put back last; the kernel member itself is destroyed
// only after the destructor's body has run. The open flag keeps a failed opening from being
// closed.
struct Session {
    CKernel kernel{1u << 24, kKernelAnyBase};
    CKernel* previous = nullptr;
    bool open = false;
    Session() { previous = kernel_SetGlobal(&kernel); }
    ~Session() {
        if (open) glentool_CloseObjects();
        objDb_SetSeasonQuery(nullptr);
        kernel_SetGlobal(previous);
    }
};

bool ParseType(const char* text, int* type) {
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    // The whole word must be the number: "2x" leaves end on the x and is refused, as is an empty
    // word. A number too big for a long comes back clamped and fails the range test.
    if (!*text || *end || v < 0 || v >= kObjDbTypes) {
        fprintf(stderr, "glentool objdb: TYPE is 0 scenery, 1 characters, 2 buildings or 3 vehicles, not \"%s\"\n",
                text);
        return false;
    }
    *type = int(v);
    return true;
}

bool ParseSeason(const char* text) {
    for (int s = 0; s < 4; ++s)
        if (strcasecmp(text, kSeasons[s]) == 0 || (text[0] == char('0' + s) && !text[1])) {
            gSeason = s;
            return true;
        }
    fprintf(stderr, "glentool objdb: a season is 0-3 or Winter, Spring, Summer, Autumn, not \"%s\"\n", text);
    return false;
}

// The archive here, the model lists, an empty database: the object's record.
int Load(Session* session, int type, const char* name) {
    objDb_SetSeasonQuery(SeasonOfTool);
    if (!glentool_OpenObjects("objdb")) return -1;
    // Set before the existence check, so that its early return still gets the objects closed.
    session->open = true;
    if (!objDb_ObjectExists(type, name)) {
        fprintf(stderr, "glentool objdb: no %s object \"%s\" with a model in DAD.IO here\n", kObjDbTypeFolder[type],
                name);
        return -1;
    }
    return objDb_LoadObject(type, name, -1);
}

// The model type of that name, scaled and aligned as the AI binds it.
bool ScaleAsTheAI(int object, const char* name) {
    bool any = false;
    std::string error;
    if (!databuild_LoadModelTypes(".", &any, &error) || !any) {
        fprintf(stderr, "glentool objdb: no model types here%s%s\n", error.empty() ? "" : ": ", error.c_str());
        return false;
    }
    // The search starts at 1, so type 0 is never matched. Names are compared without regard to
    // case, and the first defined type that fits is taken.
    for (int t = 1; t < kModelTypeCount; ++t) {
        const ModelTypeRecord& r = gModelTypes[t];
        if (r.object == MODEL_TYPE_UNDEFINED || strcasecmp(r.name, name) != 0) continue;
        printf("scaled as model type %d to width %.3f depth %.3f\n", t, double(r.width), double(r.depth));
        ai3D_ScaleObject(object, ai3D_AIToWorldHeight(r.width), ai3D_AIToWorldHeight(r.depth));
        ai3D_AlignObject(object, 1, 0, 1);
        return true;
    }
    fprintf(stderr, "glentool objdb: no model type \"%s\" to scale to\n", name);
    return false;
}

void PrintModel(const char* state, int id) {
    const Model* m = objDb_GetModel(id);
    // Counts a level only when its pointer differs from the level before, so a mesh repeated to
    // fill coarser levels counts once: A, A, B, B gives 2. A missing model prints zeros.
    int distinct = 0;
    for (int k = 0; k < kModelLevels; ++k)
        if (m && m->levels[k] && (k == 0 || m->levels[k] != m->levels[k - 1])) ++distinct;
    printf("state %s\tid %d\tlevels %u\tmeshes %d\n", state, id, m ? m->levelCount : 0u, distinct);
}

// The state a building shows at progress f, as the bridge picks it.
std::string StateAt(const ObjectRecord* r, float f) {
    char text[32];
    if (f < 0.0f) {
        const int n = r->constructCount;
        // Splits -1 to 0 into n equal steps, counted from 1. With n = 4, -1 gives 1 (construct 0),
        // -0.5 gives 3 (construct 2) and -0.01 gives 4 (construct 3). Just below zero the sum can
        // round up to n + 1, which is the finished building. Progress below -1 is not clamped.
        const int e = int(float(n) * (f + 1.0f) + 1.0f);
        if (n == 0 || e > n) return "default";
        snprintf(text, sizeof text, "construct %d", e - 1);
    } else {
        const int n = r->destructCount;
        // Here step 0 is still the whole building. With n = 4, 0.5 gives 2 (destruct 1) and 1
        // gives 4 (destruct 3); the min holds larger progress at the last state.
        const int e = int(float(n) * f);
        if (n == 0 || e == 0) return "default";
        snprintf(text, sizeof text, "destruct %d", std::min(e, n) - 1);
    }
    return text;
}

int Dump(int type, const char* name, bool scale) {
    Session session;
    const int object = Load(&session, type, name);
    if (object < 0) return 1;
    // Scaling comes before any measuring, so the bounds, nodes and tiles below are those of the
    // scaled object.
    if (scale && !ScaleAsTheAI(object, name)) return 1;
    const ObjectRecord* r = objDb_GetRecord(object);
    printf("object \"%s\"\ttype %d\trecord %d\n", r->name, type, object);
    printf("season %s\tfolder %s\n", kSeasons[gSeason], objDb_SeasonName()[0] ? objDb_SeasonName() : "(none)");
    printf("states construct %d\tdefault 1\tdestruct %d\n", r->constructCount, r->destructCount);
    char label[32];
    for (int k = 0; k < r->constructCount; ++k) {
        snprintf(label, sizeof label, "construct%d", k);
        PrintModel(label, r->constructIds[k]);
    }
    PrintModel("default", r->defaultId);
    for (int k = 0; k < r->destructCount; ++k) {
        snprintf(label, sizeof label, "destruct%d", k);
        PrintModel(label, r->destructIds[k]);
    }
    // Three minimums, then three maximums. The AI bounds further down come instead as a minimum
    // and maximum for each axis in turn.
    float w[6];
    objDb_GetBounds(object, kObjDbBaseCut, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]);
    printf("bounds world x %.3f..%.3f\ty %.3f..%.3f\tz %.3f..%.3f\n", double(w[0]), double(w[3]), double(w[1]),
           double(w[4]), double(w[2]), double(w[5]));
    if (type == OBJDB_CHARACTER || type == OBJDB_SCENERY) return 0;

    float g[6], f[6];
    ai3D_GetObjectBounds(object, 0.0032f, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5]);
    // Only the height is taken from this second call; the footprint's sides come from the first.
    ai3D_GetObjectBounds(object, -1.0f, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    printf("footprint %.3f x %.3f\tx %.3f..%.3f\ty %.3f..%.3f\theight %.3f\n", double(g[1] - g[0]),
           double(g[3] - g[2]), double(g[0]), double(g[1]), double(g[2]), double(g[3]), double(f[5] - f[4]));
    // Room for 4096 points of two floats and 512 tiles of twelve. The counts print as returned,
    // while both loops stop at the buffers' ends.
    std::vector<float> external(2 * 4096), internal(3 * 2048);
    const int pairs = ai3D_GetObjectExternalNodes(object, external.data(), 4096);
    printf("nodes %d\n", pairs);
    for (int i = 0; i < std::min(pairs, 4096); ++i)
        printf("node %d\t%.3f\t%.3f\n", i, double(external[size_t(2 * i)]), double(external[size_t(2 * i + 1)]));
    const int floats = ai3D_GetObjectInternalNodes(object, internal.data(), int(internal.size()));
    printf("tiles %d\n", floats / 12);
    for (int t = 0; t < floats / 12 && t * 12 + 12 <= int(internal.size()); ++t) {
        const float* q = &internal[size_t(t * 12)];
        // A tile is four corners of three floats, and a negative second coordinate at any corner
        // marks a door.
        const bool door = q[1] < 0.0f || q[4] < 0.0f || q[7] < 0.0f || q[10] < 0.0f;
        printf("tile %d%s", t, door ? " door" : "");
        for (int c = 0; c < 4; ++c)
            printf("\t(%.3f, %.3f, %.3f)", double(q[3 * c]), double(q[3 * c + 1]), double(q[3 * c + 2]));
        printf("\n");
    }
    for (float p : {-1.0f, -0.5f, -0.01f, 0.0f, 0.5f, 1.0f}) printf("progress %.2f\t%s\n", double(p), StateAt(r, p).c_str());
    return 0;
}

// The shell, the floor, anything else.
const uint8_t* PartColour(int object) {
    static const uint8_t palette[3][4] = {{240, 220, 120, 255}, {120, 240, 140, 255}, {240, 140, 200, 255}};
    return palette[std::min(object, 2)];
}

int Png(int type, const char* name, const char* out) {
    Session session;
    const int object = Load(&session, type, name);
    if (object < 0) return 1;
    const ModelObject* mesh = objDb_GetModel(objDb_GetRecord(object)->defaultId)->levels[0];
    // The limits start inside out, so the first vertex replaces both.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const ModelObject* o = mesh;; o = model_NextObject(o)) {
        const ModelPart* parts = model_ObjectParts(o);
        for (uint32_t p = 0; p < o->partCount; ++p)
            for (uint32_t i = 0; i < parts[p].vertexCount; ++i) {
                const float v[3] = {parts[p].vertices[i].x, parts[p].vertices[i].y, parts[p].vertices[i].z};
                for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
            }
        // Tested before the loop steps on, so model_NextObject is not called on the last object.
        if (model_IsLastObject(o)) break;
    }
    return glentool_WriteModelViews(mesh, lo, hi, PartColour, out, "objdb") ? 0 : 1;
}

int Usage() {
    fprintf(stderr, "usage: glentool objdb dump TYPE NAME [--season S] [--scale]\n"
                    "       glentool objdb png TYPE NAME OUT.png\n");
    return 2;
}

}  // namespace

int glentool_Objdb(int argc, char** argv) {
    if (argc < 3) return Usage();
    int type = 0;
    if (strcmp(argv[0], "dump") == 0) {
        if (!ParseType(argv[1], &type)) return 2;
        bool scale = false;
        // Summer holds unless --season follows; if it is given twice, the last one counts.
        gSeason = 2;
        for (int i = 3; i < argc; ++i) {
            if (strcmp(argv[i], "--scale") == 0) {
                scale = true;
            } else if (strcmp(argv[i], "--season") == 0 && i + 1 < argc) {
                if (!ParseSeason(argv[++i])) return 2;
            } else {
                // A --season with no word after it also ends up here.
                return Usage();
            }
        }
        return Dump(type, argv[2], scale);
    }
    if (strcmp(argv[0], "png") == 0 && argc == 4) {
        if (!ParseType(argv[1], &type)) return 2;
        gSeason = 2;
        return Png(type, argv[2], argv[3]);
    }
    return Usage();
}
