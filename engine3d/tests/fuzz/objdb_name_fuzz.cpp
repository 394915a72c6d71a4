// Fuzz target for object names: any bytes as the name of an object of any
// type, asked for and loaded through the object database over a small
// archive.  A name must either load an object of its type folder or end in
// the database's fatal error, never in a fault; a name that climbs out of
// its type folder or names a path never loads; and the archive's folder is
// the same after every call.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/math3d.h"
#include "engine3d/model.h"
#include "engine3d/model_write.h"
#include "engine3d/objdb.h"
#include "engine3d/tex3df_write.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"

// Tries arbitrary names against a small archive of box models that is built once and kept open for
// later inputs. Each input gives a type and a name, which is first asked for and then loaded. The
// load may end in a fatal error, but if it returns, the name must have been a plain folder name
// and the record must have a model. The archive's current folder is compared with its starting
// value after both steps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The bits of i choose each corner: bit 0 the x side, bit 1 the height, bit 2 the z side, so
// corner 5 is {1, 0, 1}. Each quad lists the four corners that share one side, such as 0, 1, 3, 2
// at z = -1.
ModelSource Box() {
    ModelSource source;
    source.type = 4;
    ModelSourceLevel level;
    ModelSourceObject object{};
    object.flags = int32_t(0x80000000u);
    object.parts.push_back({int32_t(0x80000000u), 0, 8, 0});
    for (int i = 0; i < 8; ++i)
        level.vertices.push_back({(i & 1) ? 1.0f : -1.0f, (i & 2) ? 2.0f : 0.0f, (i & 4) ? 1.0f : -1.0f, 1.0f});
    const uint16_t quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : quads) {
        ModelSourceFace f{};
        memcpy(f.corners, q, sizeof f.corners);
        f.part = -1;
        object.faces.push_back(f);
    }
    object.faces.back().bits[3] = 0x80;
    level.objects.push_back(object);
    TexMapping m{};
    level.mappings.push_back(m);
    TexDefinition d{};
    snprintf(d.name, sizeof d.name, "wall");
    level.definitions.push_back(d);
    source.levels.push_back(level);
    return source;
}

void AddModel(CDadBuilder* builder, const std::string& folder) {
    for (const ModelCacheFile& f : model_WriteSource(Box())) {
        builder->AddBytes((folder + "\\" + f.path).c_str(), f.bytes.data(), f.bytes.size());
        // The faces are stored a second time in their wide form, so the folder holds both face
        // files.
        if (f.path == "0\\FACES_NEW.BIN") {
            const std::vector<uint8_t> wide = model_WideFaces(f.bytes);
            builder->AddBytes((folder + "\\0\\FACES.BIN").c_str(), wide.data(), wide.size());
        }
    }
    Tex3dfInfo info{};
    tex_Describe3df(TEX3DF_P8, 8, 8, 8, &info);
    std::vector<uint8_t> texels(info.dataSize, 5), file;
    // The header only points at the texels, so the vector must live until tex_Write3df has run.
    info.data = texels.data();
    tex_Write3df(info, &file);
    builder->AddBytes((folder + "\\0\\000.3df").c_str(), file.data(), file.size());
}

void OpenOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    // Static because the global kernel pointer goes on being used after this function returns.
    static CKernel kernel(1u << 24, kKernelAnyBase);
    kernel_SetGlobal(&kernel);
    const std::string archive = "/tmp/glen_objdb_fuzz_" + std::to_string(getpid()) + ".io";
    CDadBuilder builder;
    AddModel(&builder, "Objects\\Buildings\\Hut\\Default\\Summer");
    AddModel(&builder, "Objects\\Scenery\\Pine\\Default\\Winter");
    AddModel(&builder, "Objects\\Characters\\Hero");
    AddModel(&builder, "Objects\\Vehicles\\Cart\\Construct0\\Summer");
    AddModel(&builder, "Objects\\Vehicles\\Cart\\Default\\Summer");
    // Lies outside Objects, so a name like ..\..\Secret has a real model to reach if climbing out
    // ever worked.
    AddModel(&builder, "Secret\\Default\\Summer");
    builder.Write(archive.c_str());
    math3d_BuildSinTable();
    tex_ResetLoaded();
    dad_Init();
    dad_OpenArchiveHost(archive.c_str());
    // On POSIX an unlinked file stays readable while it is held open, so no archive is left behind
    // at exit.
    unlink(archive.c_str());
    model_AllocTexturePools();
    model_TakeLists();
}

std::string Cwd() {
    char cwd[512];
    return dad_GetCwd(cwd, sizeof cwd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    OpenOnce();
    const int type = data[0] & 3;
    // The input has no terminator, so the scan is bounded by its size. The bytes 2, 'H', 'i' give
    // type 2 and the name "Hi"; a lone type byte gives an empty name.
    const std::string name(reinterpret_cast<const char*>(data + 1), strnlen(reinterpret_cast<const char*>(data + 1), size - 1));
    // The archive, pools and lists carry over between inputs, so loaded models and records are
    // reset for each one.
    model_ResetAll();
    objDb_Clear();
    const std::string before = Cwd();
    // The answer does not matter here, only that asking leaves the folder unchanged.
    objDb_ObjectExists(type, name.c_str());
    if (Cwd() != before) abort();
    ScopedFatalCatch fatalCatch;
    try {
        const int record = objDb_LoadObject(type, name.c_str(), -1);
        // Only the part before '=' names a folder; with no '=' the whole name is taken.
        const std::string folder = name.substr(0, name.find('='));
        if (folder.find("..") != std::string::npos || folder.find_first_of("\\/:") != std::string::npos ||
            folder.empty() || name.size() >= size_t(kObjDbNameSize))
            abort();
        if (record < kObjDbIdBase[type] || objDb_GetModel(objDb_GetRecord(record)->defaultId) == nullptr) abort();
    } catch (const FatalErrorCaught&) {
    }
    // Placed after the catch so that it also covers a load that ended in a fatal error.
    if (Cwd() != before) abort();
    return 0;
}
