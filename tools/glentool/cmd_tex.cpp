// cmd_tex.cpp -- "glentool tex info FILE" prints a ".3df" texture's header;
// "glentool tex png FILE OUT.png [--palette P.3df] [--chain]" writes its
// largest level, or every level side by side, as an RGBA PNG.  Paletted
// textures show through their own palette or the one given.
//
// FILE and P.3df are host files, or else paths in the archive "DAD.IO" of
// the current folder.
//
// In a data folder, "glentool tex gl [--sprite] PATH OUT.png" loads a
// texture of the archive into GL as a battle does (through the game
// palette, or the sprite palette), on a headless surface, reads every level
// GL holds back and writes them side by side, texels the alpha test cuts
// shown as a grey checker; "glentool tex ids" prints the texture id list
// "objects\mapid.txt" as the battle reads it.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/palette.h"
#include "engine3d/r3d.h"
#include "engine3d/tex3df.h"
#include "engine3d/tex3df_decode.h"
#include "engine3d/tex_idlist.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "platform/host/gl_surface.h"
#include "platform/host/host.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"

namespace {

// Reads a whole archive entry into bytes, opening the archive on the first call only. False means
// no archive in the current folder or no such entry; an empty entry is a success with no bytes.
bool ReadArchive(const char* path, std::vector<uint8_t>* bytes) {
    // Png can come here twice, for the texture and for the palette, and the archive must not be
    // opened again. The "gl" and "ids" commands open it through OpenData instead and never call
    // this function.
    static bool opened = false;
    if (!opened) {
        // Both spellings are tried because host file systems may tell upper from lower case.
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
    // A host file wins over an archive entry of the same name; the archive is only asked when no
    // such host file exists.
    if (!(glentool_HostFileExists(name) ? glentool_ReadHost(name, &bytes) : ReadArchive(name, &bytes))) {
        fprintf(stderr, "glentool tex: no file \"%s\" (neither a file nor in DAD.IO here)\n", name);
        return false;
    }
    // The source reads out of bytes, so bytes must stay alive and unchanged until the texture has
    // been read.
    TexSource source = texSource_Memory(bytes.data(), bytes.size());
    if (!tex_Read3df(source, image)) {
        fprintf(stderr, "glentool tex: \"%s\" is not a .3df texture: %s\n", name, source.error);
        return false;
    }
    return true;
}

// Prints the header without decoding texels, so it also works for formats that Png has to refuse.
int Info(const char* name) {
    Tex3dfImage image;
    if (!Load(name, &image)) return 1;
    const Tex3dfInfo& i = image.info;
    printf("format %s %d\nwidth %d\nheight %d\nsmallLod %d\nlargeLod %d\naspect %d\ndataSize %u\n",
           kTex3dfFormatTable[i.format].name, int(i.format), int(i.width), int(i.height),
           int(i.smallLod), int(i.largeLod), int(i.aspect), unsigned(i.dataSize));
    return 0;
}

// Decodes the chosen levels row by row into one wide picture, each level starting at the top edge
// and to the right of the one before. Formats that cannot be decoded are refused before any size
// is computed.
int Png(const char* name, const char* out, const char* paletteName, bool chain) {
    Tex3dfImage image;
    if (!Load(name, &image)) return 1;
    Tex3dfInfo& info = image.info;
    if (!tex_CanDecode(info.format)) {
        fprintf(stderr, "glentool tex: \"%s\" is in format %s, which has no texel layout to show\n",
                name, kTex3dfFormatTable[info.format].name);
        return 1;
    }
    // For a format without a palette the option has no effect, and the palette file is not even
    // opened.
    if (paletteName && tex_HasPalette(info.format)) {
        Tex3dfImage palette;
        if (!Load(paletteName, &palette)) return 1;
        if (!tex_HasPalette(palette.info.format)) {
            fprintf(stderr, "glentool tex: \"%s\" holds no palette\n", paletteName);
            return 1;
        }
        // Only the colour table is exchanged; the texels keep their indices and are looked up in
        // the new table below.
        memcpy(info.table, palette.info.table, sizeof info.table);
    }
    const int levels = chain ? tex_LevelCount(info) : 1;
    int32_t imageWidth = 0;
    // A first pass adds up the widths, because the row length must be known before the first texel
    // can be placed. A chain from 64 x 64 down to 1 x 1 needs 64 + 32 + 16 + 8 + 4 + 2 + 1 = 127
    // pixels.
    for (int level = 0; level < levels; ++level) {
        int32_t w, h;
        uint32_t offset;
        tex_LevelSize(info, level, &w, &h, &offset);
        imageWidth += w;
    }
    // The largest level sets the height. The space below smaller levels stays zero, which is
    // transparent.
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
            // Offsets are in bytes, so the row start is scaled by the texel size: row 3 of a
            // 16-bit level 32 texels wide begins 3 * 32 * 2 = 192 bytes after the level does.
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
                    "       glentool tex png FILE OUT.png [--palette P.3df] [--chain]\n"
                    "       glentool tex gl [--sprite] PATH OUT.png\n"
                    "       glentool tex ids\n");
    return 2;
}

// Gets a data folder ready for the commands that use the game's own loaders. The kernel is created
// before the archive is opened, and each command calls this once, before its first archive access.
bool OpenData() {
    if (!glentool_HostFileExists("DAD.IO") && !glentool_HostFileExists("dad.io")) {
        fprintf(stderr, "glentool tex: no DAD.IO here (run it in a data folder)\n");
        return false;
    }
    kernel_Create();
    dad_Init();
    dad_OpenArchive();
    return true;
}

int Ids() {
    if (!OpenData()) return 1;
    tex_LoadIdList("objects\\mapid.txt");
    printf("count %d\n", tex_IdCount());
    // Empty names are skipped but keep their number, so the printed ids can have gaps and the
    // count above can exceed the lines that follow.
    for (int i = 0; i < tex_IdCount(); ++i)
        if (tex_IdName(i)[0]) printf("%03d\t%s\n", i, tex_IdName(i));
    return 0;
}

// One GL level as RGBA bytes; width 0 past the last.
struct GlLevel {
    GLint width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Reads from whatever texture is bound to GL_TEXTURE_2D, so the caller must bind first and keep
// the GL surface alive.
GlLevel ReadGlLevel(int level) {
    // The sizes start at 0, and a query GL rejects leaves them so; a level number beyond its limit
    // therefore also reads as the end.
    GlLevel l;
    gGl.GetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &l.width);
    gGl.GetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &l.height);
    // Returns a fresh record, because the caller tests the width alone and must see 0 even when
    // only the height was missing.
    if (l.width <= 0 || l.height <= 0) return GlLevel{};
    l.rgba.resize(size_t(l.width) * size_t(l.height) * 4);
    // Asks GL for rows without padding, which is the layout the buffer size above and the indexing
    // in Gl assume.
    gGl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gGl.GetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, l.rgba.data());
    return l;
}

// Loads one texture through the battle's loader and copies every level into memory while the GL
// surface exists. Everything GL is then shut down, and the picture is composed from the copies
// alone.
int Gl(bool sprite, const char* path, const char* out) {
    if (!OpenData()) return 1;
    std::string folder = path, name = path;
    // Splits at the last backslash, the archive's separator: "objects\flag.3df" gives the folder
    // "objects" and the name "flag.3df", and a path without one stays in the root.
    const size_t slash = folder.find_last_of('\\');
    if (slash == std::string::npos) {
        folder.clear();
    } else {
        name = folder.substr(slash + 1);
        folder.resize(slash);
    }
    // The loaders below get the name without its extension, whatever its case. The length test
    // leaves a name that is nothing but ".3df" as it is.
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".3df") == 0) name.resize(name.size() - 4);
    r3d_LoadPalettes();
    host_Init(HOST_HEADLESS);
    gl_UseLibrary();
    if (!r3d_Init()) {
        fprintf(stderr, "glentool tex: no GL surface: %s\n", hostGl_LastError());
        host_Shutdown();
        return 1;
    }
    // The texture is loaded by its bare name, so its folder must be made current first. From here
    // on a failure has to undo both r3d and the host, in that order.
    if (!folder.empty() && dad_TryChangeDir(folder.c_str()) != 0) {
        fprintf(stderr, "glentool tex: no folder \"%s\" in DAD.IO here\n", folder.c_str());
        r3d_Shutdown();
        host_Shutdown();
        return 1;
    }
    const TexHandle texture = sprite ? tex_LoadSprite3df(name.c_str()) : tex_Load3df(name.c_str());
    std::vector<GlLevel> levels;
    // A failed load just leaves the list empty, so the shutdown below runs on both ways and the
    // message comes after it.
    if (!tex_IsNone(texture)) {
        gGl.BindTexture(GL_TEXTURE_2D, reinterpret_cast<const TextureRecord*>(texture)->name);
        for (int level = 0;; ++level) {
            GlLevel l = ReadGlLevel(level);
            if (l.width == 0) break;
            levels.push_back(std::move(l));
        }
    }
    // Read before the shutdown for the summary line at the end.
    const bool packed = gPacked_pixels != 0;
    r3d_FreeTextures();
    r3d_Shutdown();
    host_Shutdown();
    if (levels.empty()) {
        fprintf(stderr, "glentool tex: \"%s\" is missing or no texture GL takes\n", path);
        return 1;
    }
    // Side by side with a gap of 2, on a dark background.
    int width = 0, height = 0;
    // Each level brings its gap with it, the last one included: widths of 64 and 32 make 66 + 34 =
    // 100. The drawing loop below advances x by the same amount, and the two must agree.
    for (const GlLevel& l : levels) {
        width += l.width + 2;
        height = std::max(height, int(l.height));
    }
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 24, rgba[i + 3] = 255;
    int x = 0, level = 0;
    for (const GlLevel& l : levels) {
        int cut = 0;
        for (int y = 0; y < l.height; ++y)
            for (int u = 0; u < l.width; ++u) {
                const uint8_t* from = &l.rgba[(size_t(y) * size_t(l.width) + size_t(u)) * 4];
                uint8_t* to = &rgba[(size_t(y) * size_t(width) + size_t(x + u)) * 4];
                // Alpha 0 marks the texels that show; any other value counts as cut. The checker
                // squares are 4 texels wide, so texel 0, 0 gets grey 140 and texel 4, 0 gets 200.
                if (from[3] != 0) {
                    // Cut by the alpha test: a checker of two greys.
                    const uint8_t grey = ((u / 4 + y / 4) % 2) ? 200 : 140;
                    to[0] = to[1] = to[2] = grey;
                    ++cut;
                } else {
                    // Only the colour is copied. The alpha is set to opaque afterwards, or the
                    // texels that show would be invisible in the PNG.
                    memcpy(to, from, 3);
                }
                to[3] = 255;
            }
        printf("level %d\t%d x %d\tcut %d\n", level++, int(l.width), int(l.height), cut);
        x += l.width + 2;
    }
    printf("%s\t%d x %d\t%s\t%s palette\n", out, width, height, packed ? "5-5-5-1" : "32-bit",
           sprite ? "sprite" : "game");
    if (!png_WriteRgba(out, rgba.data(), width, width, height)) {
        fprintf(stderr, "glentool tex: cannot write \"%s\"\n", out);
        return 1;
    }
    return 0;
}

}  // namespace

// "info", "ids" and "gl" take fixed argument counts, while "png" accepts its options anywhere
// between the names. A known word with a wrong count falls through to the usage text.
int glentool_Tex(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[0], "info") == 0) return Info(argv[1]);
    if (argc == 1 && strcmp(argv[0], "ids") == 0) return Ids();
    if (argc >= 3 && strcmp(argv[0], "gl") == 0) {
        const bool sprite = strcmp(argv[1], "--sprite") == 0;
        // With --sprite there are four arguments and the path and output move up by one, which the
        // indices below follow.
        if (argc != (sprite ? 4 : 3)) return Usage();
        return Gl(sprite, argv[sprite ? 2 : 1], argv[sprite ? 3 : 2]);
    }
    if (argc < 3 || strcmp(argv[0], "png") != 0) return Usage();
    const char* palette = nullptr;
    bool chain = false;
    std::vector<const char*> names;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--chain") == 0) {
            chain = true;
        } else if (strcmp(argv[i], "--palette") == 0) {
            // Steps onto the value, and refuses the option when it is the last word. If it is
            // given twice, the later file counts.
            if (++i == argc) return Usage();
            palette = argv[i];
        } else {
            names.push_back(argv[i]);
        }
    }
    if (names.size() != 2) return Usage();
    return Png(names[0], names[1], palette, chain);
}
