// databuild_palettes.cpp -- the game and sprite palettes as texture files.
#include "tools/databuild/databuild_palettes.h"

#include <cstring>

#include "engine3d/tex3df_write.h"
#include "tools/databuild/palettes.h"

// Packs a 256-entry palette into a 16 x 16 paletted texture, and adds two such files to the
// archive. Each texel holds its own position, so row 1, column 1 is index 17 and shows entry 17.
// An empty result means the format could not be described, which the build step reports as an
// error.
std::vector<uint8_t> databuild_PaletteTexture(const uint32_t* palette) {
    Tex3dfInfo info{};
    std::vector<uint8_t> file;
    if (!tex_Describe3df(TEX3DF_P8, 16, 16, 16, &info)) return file;
    // The palette must hold at least as many bytes as the table.
    memcpy(info.table, palette, sizeof info.table);
    uint8_t texels[256];
    for (int i = 0; i < 256; ++i) texels[i] = static_cast<uint8_t>(i);
    info.data = texels;
    tex_Write3df(info, &file);
    return file;
}

bool databuild_Palettes(DataBuild& build, std::string* error) {
    const struct {
        const char* path;
        const uint32_t* palette;
    } files[] = {{"palettes\\game.3df", palette_Game()}, {"palettes\\sprite.3df", palette_Sprite()}};
    for (const auto& f : files) {
        std::vector<uint8_t> bytes = databuild_PaletteTexture(f.palette);
        if (bytes.empty()) {
            *error = std::string("cannot make ") + f.path;
            return false;
        }
        // One written by hand into data/dad wins.
        build.AddToArchive(f.path, std::string(bytes.begin(), bytes.end()));
    }
    return true;
}
