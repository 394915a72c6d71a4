// drawtriangle.cpp -- "tri": a triangle of the software rasteriser over a
// 64 x 64 checker texture (a mip chain), gold and blue squares crossed by
// transparent diagonals, with shade palettes from dark to bright.
#include "tools/drawscript/drawtriangle.h"

#include <vector>

#include "platform/display/display.h"
#include "gfx2d/image.h"
#include "gfx2d/raster.h"

namespace {

// Draws a triangle into the caller's surface through the software rasteriser. The texture and its
// shade tables are built on the first draw and kept in file-level state until the pixel form
// changes or drawTriangle_Reset runs. The target and clip are set up anew for each draw.
constexpr int32_t kTextureSide = 64, kTextureLevels = 7;

image_buffer sTexture;
image_buffer sTarget;
image_ClipRect sClip;
bool sHaveTexture = false;
bool sTextureIs555 = false;
std::vector<uint16_t> sShades(256 * 256);

// Gives a palette index: 0 on the diagonals, else 1 (gold) or 2 (blue). (8, 0) gives 1 + 0, odd,
// so 1; (1, 0) gives 0, so 2.
uint8_t Texel(int32_t x, int32_t y) {
    if ((x + y) % 16 == 0) return 0;
    return ((x / 8 + y / 8) & 1) ? 1 : 2;
}

void MakeTexture(bool is555) {
    image_Init(&sTexture);
    image_AllocMipChain(&sTexture, kTextureSide, kTextureSide, kTextureLevels - 1, 0);
    // Levels sample the full-size pattern at steps of 1 << k, without averaging. From level 4 on,
    // the coordinates are multiples of 16, so those levels are index 0 throughout.
    for (int32_t k = 0; k < kTextureLevels; ++k)
        for (int32_t y = 0; y < kTextureSide >> k; ++y)
            for (int32_t x = 0; x < kTextureSide >> k; ++x)
                sTexture.rows[sTexture.mip[k].firstRow + y][x] = Texel(x << k, y << k);
    uint32_t palette[256] = {0x000000, 0xE8B848, 0x3050B0};
    for (int32_t i = 3; i < 256; ++i) palette[i] = uint32_t(i) * 0x010101u;
    const float range[2] = {0.15f, 1.4f};
    raster_BuildShadePalettes(sShades.data(), palette, range, is555 ? 15 : 16);
    sTexture.palette = sShades.data();
    uint32_t colours[256];
    raster_PaletteToColourTable(colours, palette);
    raster_SetColourTable(colours);
    sHaveTexture = true;
    sTextureIs555 = is555;
}

}  // namespace

void drawTriangle_Draw(surface_type* s, const float v[15], int32_t flags) {
    if (!s || !s->pixels || s->width < 1 || s->height < 1 || s->height > kImageMaxRows) return;
    const bool is555 = display_Is555();
    if (!sHaveTexture || sTextureIs555 != is555) {
        drawTriangle_Reset();
        MakeTexture(is555);
    }
    raster_SelectAddSpan(pix16_HasMmx(), is555 ? 15 : 16);
    image_Init(&sTarget);
    image_Attach(&sTarget, s->pixels, s->width, s->height, 2, s->pitch);
    image_SetClip(&sClip, 0, 0, s->width - 1, s->height - 1);
    sTarget.clip = &sClip;
    image_SetTarget(&sTarget);
    raster_Vertex p[3];
    for (int32_t i = 0; i < 3; ++i) p[i] = raster_Vertex{v[5 * i], v[5 * i + 1], v[5 * i + 2], v[5 * i + 3], v[5 * i + 4], 0};
    raster_DrawTriangle(flags, &sTexture, &p[0], &p[1], &p[2]);
    // sTarget points at the caller's pixels, so the rasteriser must not keep it after the call.
    image_SetTarget(nullptr);
}

void drawTriangle_Reset() {
    if (sHaveTexture) image_Destroy(&sTexture);
    sHaveTexture = false;
}
