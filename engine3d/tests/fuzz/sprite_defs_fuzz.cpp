// Fuzz target for the sprite loading of the battle start: the first byte
// says how many sprite pages the archive holds (0-3, each a tiny texture),
// the rest is "sprites\gfx.txd".  Whatever the file, the load must end with
// the archive back in its root, and every sprite's size must be asked for
// and queued without a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/core3d.h"
#include "engine3d/overlay.h"
#include "engine3d/tex3df_write.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string Page() {
    Tex3dfInfo info{};
    tex_Describe3df(TEX3DF_P8, 8, 8, 8, &info);
    std::vector<uint8_t> texels(info.dataSize, 7);
    info.data = texels.data();
    std::vector<uint8_t> file;
    tex_Write3df(info, &file);
    return std::string(file.begin(), file.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFolder scratch("glen_sprites_fuzz");
    static const std::string archive = scratch.File("sprites.io");
    static const std::string page = Page();
    if (size == 0) return 0;
    CDadBuilder builder;
    const int pages = data[0] & 3;
    for (int p = 0; p < pages; ++p) {
        char name[5];
        r3d_SpritePageName(p, name);
        builder.AddBytes((std::string("sprites\\") + name + ".3df").c_str(), page.data(), page.size());
    }
    builder.AddBytes("sprites\\gfx.txd", data + 1, size - 1);
    builder.Write(archive.c_str());
    dad_Init();
    dad_OpenArchiveHost(archive.c_str());
    {
        ScopedFatalCatch fatalCatch;
        try {
            r3d_LoadSprites();
            char cwd[kCore3dDirSize];
            core3d_GetDir(cwd);
            if (strcmp(cwd, "dad:\\") != 0) abort();
            r3d_ClearOverlay();
            r3d_SetOverlayLayer(1.0f);
            for (int n = -1; n <= kSpriteCount; ++n) {
                (void)r3d_SpriteWidth(n);
                (void)r3d_SpriteHeight(n);
                r3d_QueueSprite(n, 100.0f, 100.0f, 0x20, n & 7);
            }
            if (gOverlay.itemCount > kOverlayMaxItems) abort();
            r3d_ClearOverlay();
        } catch (const FatalErrorCaught&) {
        }
    }
    dad_CloseArchive();
    return 0;
}
