// cmd_tex.cpp -- "glentool tex info FILE" prints a ".3df" texture's header;
// "glentool tex png FILE OUT.png [--palette P.3df] [--chain]" writes its
// largest level, or every level side by side, as an RGBA PNG.  Paletted
// textures show through their own palette or the one given.
//
// FILE and P.3df are host files, or else paths in the archive "DAD.IO" of
// the current folder.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine3d/tex3df.h"
#include "engine3d/tex3df_decode.h"
#include "kernel/dad.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

bool ReadArchive(const char* path, std::vector<uint8_t>* bytes) {
    static bool opened = false;
    if (!opened) {
        if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) return false;
        dad_Init();
        dad_OpenArchive();
        opened = true;
    }
    int h = dad_Open(path);
    if (h < 0) return false;
    bytes->resize(dad_FileSize(h));
    if (!bytes->empty()) dad_Read(h, static_cast<int>(bytes->size()), bytes->data());
    dad_Close(h);
    return true;
}

// The texture of a host file or an archive path; false with the message
// printed.
bool Load(const char* name, Tex3dfImage* image) {
    std::vector<uint8_t> bytes;
    if (!(glentool_HostFileExists(name) ? glentool_ReadHost(name, &bytes) : ReadArchive(name, &bytes))) {
        fprintf(stderr, "glentool tex: no file \"%s\" (neither a file nor in DAD.IO here)\n", name);
        return false;
    }
    TexSource source = texSource_Memory(bytes.data(), bytes.size());
    if (!tex_Read3df(source, image)) {
        fprintf(stderr, "glentool tex: \"%s\" is not a .3df texture: %s\n", name, source.error);
        return false;
    }
    return true;
}

int Info(const char* name) {
    Tex3dfImage image;
    if (!Load(name, &image)) return 1;
    const Tex3dfInfo& i = image.info;
    printf("format %s %d\nwidth %d\nheight %d\nsmallLod %d\nlargeLod %d\naspect %d\ndataSize %u\n",
           kTex3dfFormatTable[i.format].name, int(i.format), int(i.width), int(i.height),
           int(i.smallLod), int(i.largeLod), int(i.aspect), unsigned(i.dataSize));
    return 0;
}

int Png(const char* name, const char* out, const char* paletteName, bool chain) {
    Tex3dfImage image;
    if (!Load(name, &image)) return 1;
    Tex3dfInfo& info = image.info;
    if (!tex_CanDecode(info.format)) {
        fprintf(stderr, "glentool tex: \"%s\" is in format %s, which has no texel layout to show\n",
                name, kTex3dfFormatTable[info.format].name);
        return 1;
    }
    if (paletteName && tex_HasPalette(info.format)) {
        Tex3dfImage palette;
        if (!Load(paletteName, &palette)) return 1;
        if (!tex_HasPalette(palette.info.format)) {
            fprintf(stderr, "glentool tex: \"%s\" holds no palette\n", paletteName);
            return 1;
        }
        memcpy(info.table, palette.info.table, sizeof info.table);
    }
    const int levels = chain ? tex_LevelCount(info) : 1;
    int32_t imageWidth = 0;
    for (int level = 0; level < levels; ++level) {
        int32_t w, h;
        uint32_t offset;
        tex_LevelSize(info, level, &w, &h, &offset);
        imageWidth += w;
    }
    const int32_t imageHeight = info.height;
    std::vector<uint8_t> rgba(size_t(imageWidth) * size_t(imageHeight) * 4, 0);
    int32_t x = 0;
    for (int level = 0; level < levels; ++level) {
        int32_t w, h;
        uint32_t offset;
        tex_LevelSize(info, level, &w, &h, &offset);
        std::vector<uint8_t> row(size_t(w) * 4);
        const size_t texel = tex_Is16Bit(info.format) ? 2 : 1;
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t* from = image.texels.data() + offset + size_t(y) * size_t(w) * texel;
            tex_DecodeTexels(info.format, from, size_t(w), info.table, row.data());
            memcpy(rgba.data() + (size_t(y) * size_t(imageWidth) + size_t(x)) * 4, row.data(),
                   row.size());
        }
        x += w;
    }
    if (!png_WriteRgba(out, rgba.data(), imageWidth, imageWidth, imageHeight)) {
        fprintf(stderr, "glentool tex: cannot write \"%s\"\n", out);
        return 1;
    }
    return 0;
}

int Usage() {
    fprintf(stderr, "usage: glentool tex info FILE\n"
                    "       glentool tex png FILE OUT.png [--palette P.3df] [--chain]\n");
    return 2;
}

}  // namespace

int glentool_Tex(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[0], "info") == 0) return Info(argv[1]);
    if (argc < 3 || strcmp(argv[0], "png") != 0) return Usage();
    const char* palette = nullptr;
    bool chain = false;
    std::vector<const char*> names;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--chain") == 0) {
            chain = true;
        } else if (strcmp(argv[i], "--palette") == 0) {
            if (++i == argc) return Usage();
            palette = argv[i];
        } else {
            names.push_back(argv[i]);
        }
    }
    if (names.size() != 2) return Usage();
    return Png(names[0], names[1], palette, chain);
}
