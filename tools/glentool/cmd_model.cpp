// cmd_model.cpp -- "glentool model dump PATH [--faces]" prints a model
// folder as the loader reads it: type word, levels, animation folder, and
// per level the objects with their part trees, bounds, texture definitions
// and texture numbers (with --faces also every face, vertex and mapping).
// "glentool model png PATH OUT.png [--level N]" draws a level's edges in
// top, front and side views.
//
// PATH is a folder of the archive "DAD.IO" in the current folder, or else a
// host folder, which is packed into a scratch archive first.  The model is
// loaded by the program's loader into lists of the tool's own; a bad model
// ends the tool with the loader's message.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine3d/model.h"
#include "engine3d/model_mesh.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/model_views.h"
#include "tools/glentool/host_file.h"

namespace fs = std::filesystem;

namespace {

// Both subcommands follow one path: a Session on the stack swaps in a kernel of the tool's own,
// Open chooses the archive and loads the model through it, and the command then prints or draws
// from the loaded structures. Objects, parts and faces lie in runs ended by a flag on their last
// element, so the walks test that flag after handling an element. Numbers in the output come from
// subtracting the level span's base pointers. The Session must outlive every use of the model,
// since its destructor stops the loader, closes the archive and puts the previous kernel back.
struct Session {
    CKernel kernel{1u << 24, kKernelAnyBase};
    CKernel* previous = nullptr;
    std::string scratch;
    Session() { previous = kernel_SetGlobal(&kernel); }
    // The order matters: loader and archive are shut down while this session's kernel is still the
    // global one, and the scratch file goes only after the archive on it is closed.
    ~Session() {
        model_StopLoading();
        dad_CloseArchive();
        kernel_SetGlobal(previous);
        // The name is set only when a host folder was packed, so a real DAD.IO is never removed.
        // The error_code form keeps a failed removal from throwing out of the destructor.
        if (!scratch.empty()) {
            std::error_code ec;
            fs::remove(scratch, ec);
        }
    }
};

// Opens the archive that holds the model and loads it; null with the
// message printed.
const Model* Open(Session* session, const char* path) {
    std::string folder = path;
    std::error_code ec;
    dad_Init();
    // The host is asked first, so a PATH that names both a host directory and an archive folder is
    // read from the host. With ec, a missing path simply counts as no directory.
    if (fs::is_directory(path, ec)) {
        // The process number keeps two tools running at once from writing the same scratch file.
        session->scratch = (fs::temp_directory_path() / ("glentool_model_" + std::to_string(getpid()) + ".io")).string();
        CDadBuilder builder;
        dadBuild_AddFolder(&builder, path, "");
        builder.Write(session->scratch.c_str());
        dad_OpenArchiveHost(session->scratch.c_str());
        // The files were packed under an empty prefix, at the archive's root, so the folder change
        // below is skipped.
        folder = "";
    } else if (glentool_HostFileExists("DAD.IO") || glentool_HostFileExists("dad.io")) {
        dad_OpenArchive();
        if (!dad_PathExists(path, true)) {
            fprintf(stderr, "glentool model: no folder \"%s\" in DAD.IO here\n", path);
            return nullptr;
        }
    } else {
        fprintf(stderr, "glentool model: \"%s\" is no host folder and there is no DAD.IO here\n", path);
        return nullptr;
    }
    model_StartLoading();
    // model_Load is given no path here, so the archive's current folder has to be set before it.
    if (!folder.empty()) dad_ChangeDir(folder.c_str());
    const Model* model = model_Load(nullptr, nullptr);
    if (!model) fprintf(stderr, "glentool model: \"%s\" holds neither MODEL.BIN nor MODEL.INF\n", path);
    return model;
}

void PrintBounds(const PartBounds* b) {
    if (!b) return;
    printf("      bounds radius %g centre (%g, %g, %g) box x %g..%g y %g..%g z %g..%g\n", double(b->radius),
           double(b->cx), double(b->cy), double(b->cz), double(b->minX), double(b->maxX), double(b->minY),
           double(b->maxY), double(b->minZ), double(b->maxZ));
    printf("      rectangle u %g..%g v %g..%g sine %g cosine %g\n", double(b->rectMinU), double(b->rectMaxU),
           double(b->rectMinV), double(b->rectMaxV), double(b->sine), double(b->cosine));
}

// Prints the run of sibling parts that starts at index k, each followed by its children one level
// deeper. If part 0 has child 2, and parts 1 and 2 each end a run, the order printed is 0, 2, 1.
void PrintParts(const ModelObject* object, uint32_t k, int depth, const ModelLevelSpan* span) {
    const ModelPart* parts = model_ObjectParts(object);
    for (;; ++k) {
        const ModelPart& p = parts[k];
        const uint32_t first = uint32_t(p.vertices - span->vertices);
        // The range is inclusive: first 10 with 4 vertices prints 10-13. An empty part prints
        // 10-10 (0), as subtracting 1 would give 10-9, or wrap round at first 0.
        printf("    %*spart %u: flags 0x%08x, vertices %u-%u (%u)%s\n", depth * 2, "", k, unsigned(p.flags), first,
               first + p.vertexCount - (p.vertexCount ? 1 : 0), p.vertexCount, p.flags < 0 ? ", ends its run" : "");
        PrintBounds(p.bounds);
        if (p.child) PrintParts(object, uint32_t(p.child - parts), depth + 1, span);
        // The sign bit of flags marks the last sibling. It is tested after the recursion, so that
        // the last part's children are printed too.
        if (p.flags < 0) break;
    }
}

int Dump(const char* path, bool faces) {
    Session session;
    const Model* model = Open(&session, path);
    if (!model) return 1;
    printf("type %u\nlevels %u\nsecond count %u\nanimation \"%s\"%s\n", model->type, model->levelCount,
           model->secondCount, model->animName, model->animation ? "" : " (no set loaded)");
    for (int level = 0; level < int(model->levelCount); ++level) {
        const ModelLevelSpan* span = model_LevelSpan(model, level);
        int objects = 0;
        // A first walk only counts, because the level's heading with the total is printed before
        // its objects.
        for (const ModelObject* o = model->levels[level];; o = model_NextObject(o)) {
            ++objects;
            if (model_IsLastObject(o)) break;
        }
        printf("level %d: %d objects, %u faces, %u vertices, %u mappings\n", level, objects, span->faceCount,
               span->vertexCount, span->mappingCount);
        uint32_t count = 0;
        const TexDefinition* defs = model_LevelDefinitions(model, level, &count);
        for (uint32_t i = 0; i < count; ++i)
            printf("  definition %u: \"%s\" key %u file %u texture %ld\n", i, defs[i].name, defs[i].key,
                   defs[i].fileNumber, long(defs[i].texture));
        int n = 0;
        for (const ModelObject* o = model->levels[level];; o = model_NextObject(o), ++n) {
            uint32_t faceCount = 0;
            // The face that carries kFaceLast is counted as well, so faceCount is at least 1 and
            // the inclusive end below cannot fall under firstFace: 6 faces from 20 print as 20-25.
            for (const ModelFace* f = o->firstFace;; ++f) {
                ++faceCount;
                if (f->bits[3] & kFaceLast) break;
            }
            const uint32_t firstFace = uint32_t(o->firstFace - span->faces);
            printf("  object %d: flags 0x%08x, %u vertices, %u parts, faces %u-%u\n", n, unsigned(o->flags),
                   o->vertexCount, o->partCount, firstFace, firstFace + faceCount - 1);
            PrintParts(o, 0, 0, span);
            if (faces) {
                const ModelPart* parts = model_ObjectParts(o);
                for (const ModelFace* f = o->firstFace;; ++f) {
                    const int kind = f->bits[0] & kFaceKindMask;
                    printf("    face %u: %s, flags 0x%08x, corners", uint32_t(f - span->faces),
                           kind ? "three corners" : "four corners", model_FaceFlags(f));
                    // Corners are stored as 16 times the number shown, so a stored 48 prints as 3.
                    // Any nonzero kind has three corners, and the fourth entry is then left out.
                    for (int c = 0; c < (kind ? 3 : 4); ++c) printf(" %u", f->corners[c] / 16u);
                    // A face without a part prints -1; mapping and normal are followed without a
                    // test, so each face must have both.
                    printf(", mapping %u (texture %ld), part %d, normal (%g, %g, %g)\n",
                           uint32_t(f->mapping - span->mappings), long(f->mapping->texture),
                           f->part ? int(f->part - parts) : -1, double(f->normal->x), double(f->normal->y),
                           double(f->normal->z));
                    if (f->bits[3] & kFaceLast) break;
                }
            }
            if (model_IsLastObject(o)) break;
        }
        // These lists cover the whole level and so come once, after its objects; their numbers are
        // the ones the part and face lines refer to.
        if (faces) {
            for (uint32_t i = 0; i < span->vertexCount; ++i) {
                const ModelVertex& v = span->vertices[i];
                // Normals run parallel to the vertices, one index serving both arrays.
                const Vector3& nv = span->normals[i];
                printf("  vertex %u: (%g, %g, %g) normal (%g, %g, %g)\n", i, double(v.x), double(v.y), double(v.z),
                       double(nv.x), double(nv.y), double(nv.z));
            }
            for (uint32_t i = 0; i < span->mappingCount; ++i) {
                const TexMapping& m = span->mappings[i];
                printf("  mapping %u: definition %u texture %ld uv", i, m.definition, long(m.texture));
                // The coordinates lie flat in pairs, corner 3 at uv[6] and uv[7]. All four pairs
                // are printed, whatever the kind of the faces that use the mapping.
                for (int c = 0; c < 4; ++c) printf(" (%g, %g)", double(m.uv[2 * c]), double(m.uv[2 * c + 1]));
                printf("\n");
            }
        }
    }
    return 0;
}

// Each object of a level in a colour of its own, four in turn.
const uint8_t* ObjectColour(int object) {
    static const uint8_t palette[4][4] = {
        {240, 220, 120, 255}, {120, 220, 240, 255}, {240, 140, 200, 255}, {160, 240, 140, 255}};
    return palette[object % 4];
}

int Png(const char* path, const char* out, int level) {
    Session session;
    const Model* model = Open(&session, path);
    if (!model) return 1;
    // This can be checked only after loading, when the count is known: a model of 3 levels takes 0
    // to 2.
    if (level < 0 || level >= int(model->levelCount)) {
        fprintf(stderr, "glentool model: the model has levels 0 to %u\n", model->levelCount - 1);
        return 1;
    }
    const ModelLevelSpan* span = model_LevelSpan(model, level);
    // The limits start inside out, so the first vertex replaces both on each axis.
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (uint32_t i = 0; i < span->vertexCount; ++i) {
        const float p[3] = {span->vertices[i].x, span->vertices[i].y, span->vertices[i].z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    return glentool_WriteModelViews(model->levels[level], lo, hi, ObjectColour, out, "model") ? 0 : 1;
}

// Wrong usage ends with 2, which sets it apart from the 1 of a model that could not be loaded or
// drawn.
int Usage() {
    fprintf(stderr, "usage: glentool model dump PATH [--faces]\n"
                    "       glentool model png PATH OUT.png [--level N]\n");
    return 2;
}

}  // namespace

// argv starts at the subcommand, not at the program's name, so "dump PATH" arrives with argc 2.
// Options are taken only in the exact place the usage text shows.
int glentool_Model(int argc, char** argv) {
    if (argc < 2) return Usage();
    if (strcmp(argv[0], "dump") == 0) {
        if (argc == 2) return Dump(argv[1], false);
        if (argc == 3 && strcmp(argv[2], "--faces") == 0) return Dump(argv[1], true);
        return Usage();
    }
    if (strcmp(argv[0], "png") == 0) {
        if (argc == 3) return Png(argv[1], argv[2], 0);
        if (argc == 5 && strcmp(argv[3], "--level") == 0) return Png(argv[1], argv[2], atoi(argv[4]));
        return Usage();
    }
    return Usage();
}
