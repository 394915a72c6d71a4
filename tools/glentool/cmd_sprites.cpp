// cmd_sprites.cpp -- "glentool sprites page N OUT.png": one of the battle's
// sprite pages as the game loads it, three times its size, every rectangle
// of "gfx.txd" on it outlined and numbered; cut-out texels as a checker.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/overlay.h"
#include "engine3d/palette.h"
#include "engine3d/tex3df.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "png/png_rgba.h"
#include "tools/glentool/commands.h"
#include "tools/glentool/host_file.h"
#include "tools/glentool/program_start.h"

namespace {

// Output pixels per texel, in both directions.
constexpr int kScale = 3;
// Used only to bound the sprite definitions, at 4 * kSide = 1024 texels; the page's real size
// comes from its file.
constexpr int kSide = 256;

int Usage() {
    fprintf(stderr, "usage: glentool sprites page N OUT.png\n");
    return 2;
}

// Glyphs for 0 to 9, indexed by the digit: five rows of three, "#" for a lit pixel.
const char* const kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// Four bytes a pixel, rows from the top. rgba must be sized to width * height * 4 before Set is
// called.
struct Image {
    int width, height;
    std::vector<uint8_t> rgba;
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        // Clipping here lets outlines and numbers run over the edge without tests of their own.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    }
};

// The page's largest level as palette indexes; false with a message.
bool ReadPage(int page, std::vector<uint8_t>* texels, int* width, int* height) {
    char name[5];
    r3d_SpritePageName(page, name);
    const std::string path = std::string("sprites\\") + name + ".3df";
    const int handle = dad_Open(path.c_str());
    if (handle < 0) {
        fprintf(stderr, "glentool sprites: no %s in DAD.IO\n", path.c_str());
        return false;
    }
    Tex3dfInfo info{};
    // The p8 format is required because the caller uses each byte as a palette index.
    if (!tex_Read3dfHeader(handle, &info) || info.format != TEX3DF_P8) {
        dad_Close(handle);
        fprintf(stderr, "glentool sprites: %s is not a p8 texture\n", path.c_str());
        return false;
    }
    // The buffer takes all the file's texture data and must be hung on info before tex_Read3dfData
    // fills it.
    std::vector<uint8_t> data(info.dataSize);
    info.data = data.data();
    tex_Read3dfData(handle, &info);
    dad_Close(handle);
    *width = info.width;
    *height = info.height;
    // Keeps the first width * height bytes, one per texel, which are the largest level, and drops
    // any smaller ones. If the data were shorter, this would pad with index 0, so the caller can
    // index every texel.
    data.resize(size_t(info.width) * size_t(info.height));
    *texels = std::move(data);
    return true;
}

void Number(Image& image, int x, int y, int number) {
    // Each digit takes 4 pixels, 3 for the glyph and 1 for the gap: for 27 the 7 starts at x + 4.
    // Glyphs are drawn at output size, not scaled. The number must not be negative, as a minus
    // sign would index outside kDigits.
    const std::string text = std::to_string(number);
    for (size_t d = 0; d < text.size(); ++d)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[text[d] - '0'][row][col] == '#')
                    image.Set(x + int(d) * 4 + col, y + row, 255, 255, 0);
}

int Page(const char* number, const char* out) {
    char* end = nullptr;
    const long page = strtol(number, &end, 10);
    // The whole word must be a number in range: an empty word, trailing letters or a page past the
    // last is bad usage, status 2. Failures after this return 1.
    if (!*number || *end || page < 0 || page >= kSpritePageCount) {
        fprintf(stderr, "glentool sprites: \"%s\" is not a page number 0-%d\n", number, kSpritePageCount - 1);
        return 2;
    }
    // This has to come first, since ReadPage opens its file from the archive.
    if (!glentool_OpenDataFolder("sprites")) return 1;
    r3d_LoadPalettes();
    std::vector<uint8_t> texels;
    int width = 0, height = 0;
    if (!ReadPage(int(page), &texels, &width, &height)) return 1;
    // Without a GL surface the pages are only read: the rectangles matter.
    r3d_LoadSprites();

    Image image{width * kScale, height * kScale, {}};
    image.rgba.assign(size_t(image.width) * size_t(image.height) * 4, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Dividing by kScale repeats each texel over a 3 by 3 block: output pixel (7, 4) shows
            // texel (2, 1).
            const uint8_t* c = gSprite_palette.rgba[texels[size_t(y / kScale) * size_t(width) + size_t(x / kScale)]];
            // In this palette a nonzero fourth byte marks a cut-out colour, the reverse of usual
            // alpha. The checker's squares are 6 pixels, two texels, wide.
            if (c[3] != 0) {
                const uint8_t v = ((x / 6 + y / 6) & 1) ? 60 : 90;
                image.Set(x, y, v, v, v);
            } else {
                image.Set(x, y, c[0], c[1], c[2]);
            }
        }
    int count = 0;
    for (int n = 0; n < kSpriteCount; ++n) {
        const SpriteDef& d = gSprite_defs[n];
        // Entries with no width or height have nothing to outline.
        if (d.page != page || d.width <= 0 || d.height <= 0) continue;
        // The definitions are outside input: nothing far off the page.
        if (d.x < 0 || d.y < 0 || d.x > 4 * kSide || d.y > 4 * kSide || d.width > 4 * kSide ||
            d.height > 4 * kSide)
            continue;
        // Counts each rectangle that passes the tests, even one that lies partly or wholly outside
        // the page.
        ++count;
        const int x0 = d.x * kScale, y0 = d.y * kScale;
        // The last pixel is inclusive, hence the - 1: x 10 and width 4 give 30 to 41, twelve
        // pixels for four texels.
        const int x1 = (d.x + d.width) * kScale - 1, y1 = (d.y + d.height) * kScale - 1;
        for (int x = x0; x <= x1 && x < image.width; ++x) {
            image.Set(x, y0, 255, 0, 255);
            image.Set(x, y1, 255, 0, 255);
        }
        for (int y = y0; y <= y1 && y < image.height; ++y) {
            image.Set(x0, y, 255, 0, 255);
            image.Set(x1, y, 255, 0, 255);
        }
        // Two pixels in from the corner clears the outline. The number is n, the index in
        // gSprite_defs; where rectangles overlap, later ones draw over earlier ones.
        Number(image, x0 + 2, y0 + 2, n);
    }
    if (!png_WriteRgba(out, image.rgba.data(), image.width, image.width, image.height)) {
        fprintf(stderr, "glentool sprites: cannot write \"%s\"\n", out);
        return 1;
    }
    // The size shown is the page's own in texels, not that of the enlarged picture.
    printf("%s\tpage %ld\t%d x %d\t%d sprites\n", out, page, width, height, count);
    return 0;
}

}  // namespace

int glentool_Sprites(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[0], "page") == 0) return Page(argv[1], argv[2]);
    return Usage();
}
