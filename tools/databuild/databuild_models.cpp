// databuild_models.cpp -- the default models: their raw descriptions go into
// a scratch archive, the model loader reads each from there into lists of
// its own, and the cache writer gives the files that the game reads.
#include "tools/databuild/databuild_models.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine3d/model.h"
#include "engine3d/model_write.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "tools/databuild/databuild_objects.h"
#include "tools/databuild/model_shapes.h"

namespace fs = std::filesystem;

namespace {

// Turns shape descriptions into the cached model files of the archive by way of a real load. All
// sources and textures are first packed into a raw archive, which a DataModelSession opens in a
// kernel of its own; each folder is then loaded and written back in cached form. Textures keep one
// numbered name on both sides, so number 7 is "\0\007.3df" under its folder. Results gather in one
// list, and the build step passes them on.
std::string TextureFile(const std::string& folder, size_t number) {
    char name[16];
    snprintf(name, sizeof name, "%03zu", number);
    return folder + "\\0\\" + name + ".3df";
}

}  // namespace

// The tag and process id in the file name keep builders running at the same time off each other's
// scratch archive.
DataModelSession::DataModelSession(CDadBuilder& archive, const char* tag)
    : mScratch((fs::temp_directory_path() / ("glen_" + std::string(tag) + "_" + std::to_string(getpid()) + ".io"))
                   .string()),
      mKernel(1u << 24, kKernelAnyBase) {
    archive.Write(mScratch.c_str());
    // Set before the archive and model calls below, so that what they take from the global kernel
    // comes from this session's own.
    mPrevious = kernel_SetGlobal(&mKernel);
    dad_Init();
    dad_OpenArchiveHost(mScratch.c_str());
    model_StartLoading();
}

// Undoes the constructor in reverse. The previous kernel must be global again before this body
// ends, because mKernel is destroyed right after it.
DataModelSession::~DataModelSession() {
    model_StopLoading();
    dad_CloseArchive();
    kernel_SetGlobal(mPrevious);
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove(mScratch, ec);
}

bool databuild_ModelFiles(std::vector<DataFile>* files, std::string* error) {
    return databuild_ShapeFiles(shapes_DefaultModels(), files, error);
}

bool databuild_ShapeFiles(const std::vector<ShapeModel>& shapes, std::vector<DataFile>* files, std::string* error) {
    CDadBuilder raw;
    for (const ShapeModel& s : shapes) {
        for (const ModelCacheFile& f : model_WriteSource(s.source))
            raw.AddBytes((s.folder + "\\" + f.path).c_str(), f.bytes.data(), f.bytes.size());
        for (size_t i = 0; i < s.textures.size(); ++i)
            raw.AddBytes(TextureFile(s.folder, i).c_str(), s.textures[i].data(), s.textures[i].size());
    }
    // Opened only once raw is complete, since the constructor writes the archive out at once.
    DataModelSession session(raw, "models");
    bool ok = true;
    for (const ShapeModel& s : shapes) {
        // The load is given no name, so the current folder selects the model.
        dad_ChangeDir(("dad:\\" + s.folder).c_str());
        const Model* model = model_Load(nullptr, nullptr);
        // Done before the null check, so a failed load also leaves the root current.
        dad_ChangeDir("dad:\\");
        if (!model) {
            *error = "cannot load the model made for " + s.folder;
            ok = false;
            break;
        }
        for (ModelCacheFile& f : model_WriteCache(model)) {
            // The older face file beside the new one: the object database
            // looks for it when it asks whether a folder holds a model.
            if (f.path == "0\\FACES_NEW.BIN") files->push_back({s.folder + "\\0\\FACES.BIN", model_WideFaces(f.bytes)});
            // The move empties f.bytes, so the older face file has to be made first.
            files->push_back({s.folder + "\\" + f.path, std::move(f.bytes)});
        }
        for (size_t i = 0; i < s.textures.size(); ++i) files->push_back({TextureFile(s.folder, i), s.textures[i]});
    }
    return ok;
}

bool databuild_Models(DataBuild& build, std::string* error) {
    std::vector<DataFile> files;
    if (!databuild_ModelFiles(&files, error)) return false;
    bool types = false;
    if (!databuild_LoadModelTypes(build.outDir, &types, error)) return false;
    if (types && !databuild_ObjectFiles(&files, error)) return false;
    // Reached only when every step has succeeded, so a failure adds no model file to the archive.
    for (const DataFile& f : files) build.AddToArchive(f.first.c_str(), std::string(f.second.begin(), f.second.end()));
    return true;
}
