// tex_load_standin.cpp -- loading a texture with no GL surface open: the
// file is read whole, as for GL, and then only counted.
#include <string>
#include <vector>

#include "engine3d/tex3df.h"
#include "engine3d/tex_load.h"
#include "engine3d/tex_load_internal.h"
#include "kernel/dad.h"

namespace {

// Reads each texture's file in full, drops the texels and keeps only the name. The handle is the
// name's place in this list counted from 1, so 0 and -1 stay free to mean no texture.
std::vector<std::string> gLoaded;

}  // namespace

TexHandle tex_ReadWithoutGl(const char* name) {
    if (!name) return kTexLoadFailed;
    const std::string path = std::string(name) + ".3df";
    const int handle = dad_Open(path.c_str());
    if (handle < 0) return kTexLoadFailed;
    Tex3dfInfo info{};
    if (!tex_Read3dfHeader(handle, &info) || !tex_CanUpload(info.format)) {
        dad_Close(handle);
        return kTexLoadFailed;
    }
    std::vector<uint8_t> texels(info.dataSize);
    info.data = texels.data();
    const int read = tex_Read3dfData(handle, &info);
    dad_Close(handle);
    if (!read) return kTexLoadFailed;
    gLoaded.push_back(name);
    // The size is taken after the push: the first load answers 1, and its name is
    // tex_LoadedName(0). Loading a name twice gives two handles.
    return static_cast<TexHandle>(gLoaded.size());
}

int tex_LoadedCount() { return static_cast<int>(gLoaded.size()); }

const char* tex_LoadedName(int index) {
    if (index < 0 || index >= tex_LoadedCount()) return nullptr;
    return gLoaded[static_cast<size_t>(index)].c_str();
}

// Handles start again at 1 afterwards, so those given out before must be dropped.
void tex_ResetLoaded() { gLoaded.clear(); }
