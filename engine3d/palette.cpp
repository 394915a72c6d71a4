// palette.cpp -- loading, adjusting and forming the two texture palettes.
#include "engine3d/palette.h"

#include <cstdio>
#include <cstring>

#include "engine3d/core3d.h"
#include "engine3d/tex3df.h"
#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/numeric.h"

// Reads two 256-colour palettes out of .3df textures, brightens and saturates the game one by way
// of hue, saturation and value, and derives the 32-bit and 5-5-5-1 texel forms of both.
// r3d_LoadPalettes runs the whole sequence and ends by selecting the game palette. The forms are
// computed from the colours, so a change to the colours needs r3d_BuildPaletteForms again.
// gCurrent_palette only points into a palette, so rebuilt forms show through without selecting it
// anew.
R3dPalette gGame_palette;
R3dPalette gSprite_palette;
CurrentPalette gCurrent_palette = {gGame_palette.rgba, gGame_palette.packed};

namespace {

[[noreturn]] void PaletteFatal(const char* file, const char* why) {
    char text[300];
    snprintf(text, sizeof text, "Palette \"palettes\\%s\": %s", file, why);
    err_FatalError(text);
}

void ReadPalette(const char* file, R3dPalette* palette) {
    const int handle = dad_Open(file);
    if (handle < 0) PaletteFatal(file, "missing");
    Tex3dfInfo info{};
    if (!tex_Read3dfHeader(handle, &info)) {
        // Closed first, because PaletteFatal does not return.
        dad_Close(handle);
        PaletteFatal(file, "not a .3df texture");
    }
    if (info.format != TEX3DF_P8) {
        dad_Close(handle);
        PaletteFatal(file, "not a p8 texture");
    }
    info.data = static_cast<uint8_t*>(core3d_Alloc(info.dataSize));
    tex_Read3dfData(handle, &info);
    dad_Close(handle);
    // The texels are dropped unused; the palette is the colour table in info.
    core3d_Free(info.data);
    memcpy(palette->colours, info.table, sizeof palette->colours);
}

uint32_t Word(int a, int b, int c) { return uint32_t(a) << 16 | uint32_t(b) << 8 | uint32_t(c); }
int Channel(uint32_t word, int shift) { return int((word >> shift) & 0xFF); }
int Trunc255(float v) { return num_TruncToInt(v * 255.0f); }

}  // namespace

void r3d_UsePalette(const R3dPalette* p) { gCurrent_palette = {p->rgba, p->packed}; }

int r3d_LoadPalettes() {
    char folder[kCore3dDirSize];
    core3d_GetDir(folder);
    if (dad_TryChangeDir("palettes") != 0) PaletteFatal("sprite.3df", "missing (no folder \"palettes\")");
    ReadPalette("sprite.3df", &gSprite_palette);
    ReadPalette("game.3df", &gGame_palette);
    r3d_AdjustPalettes();
    core3d_ChangeDir(folder);
    r3d_UsePalette(&gGame_palette);
    return 1;
}

void r3d_RgbToHsv(const uint32_t* source, uint32_t* destination) {
    for (int i = 0; i < 256; ++i) {
        const float r = float(Channel(source[i], 16)) / 255.0f;
        const float g = float(Channel(source[i], 8)) / 255.0f;
        const float b = float(Channel(source[i], 0)) / 255.0f;
        const float max = r > g ? (r > b ? r : b) : (g > b ? g : b);
        const float min = r < g ? (r < b ? r : b) : (g < b ? g : b);
        const float delta = max - min;
        const float v = max;
        const float s = max > 0.0f ? delta / max : 0.0f;
        float h = 0.0f;
        // Black and greys have saturation 0 and keep hue 0, which also avoids dividing by a zero
        // delta.
        if (s > 0.0f) {
            if (r == max) h = (g - b) / delta;
            else if (g == max) h = 2.0f + (b - r) / delta;
            else h = 4.0f + (r - g) / delta;
            h *= 60.0f;
            // Only the red case can go negative: magenta (255, 0, 255) gives -60, hence 300
            // degrees and hue byte 212.
            if (h < 0.0f) h += 360.0f;
        }
        destination[i] = Word(Trunc255(h / 360.0f), Trunc255(s), Trunc255(v));
    }
}

void r3d_HsvToRgb(const uint32_t* source, uint32_t* destination) {
    for (int i = 0; i < 256; ++i) {
        float h = float(Channel(source[i], 16)) / 255.0f;
        const float s = float(Channel(source[i], 8)) / 255.0f;
        const float v = float(Channel(source[i], 0)) / 255.0f;
        // Hue byte 255 is the full circle, the same red as 0. Unwrapped it would give sector 6 and
        // come out magenta through the default case.
        if (h >= 1.0f) h = 0.0f;
        float r, g, b;
        if (s == 0.0f) {
            r = g = b = v;
        } else {
            // Hue byte 20 gives 0.47, so sector 0 with f = 0.47; at saturation 255 and value 200
            // the green byte becomes 94.
            const int sector = num_TruncToInt(h * 6.0f);
            const float f = h * 6.0f - float(sector);
            const float p = v * (1.0f - s);
            const float q = v * (1.0f - s * f);
            const float u = v * (1.0f - s * (1.0f - f));
            switch (sector) {
            case 0: r = v, g = u, b = p; break;
            case 1: r = q, g = v, b = p; break;
            case 2: r = p, g = v, b = u; break;
            case 3: r = p, g = q, b = v; break;
            case 4: r = u, g = p, b = v; break;
            default: r = v, g = p, b = q; break;
            }
        }
        destination[i] = Word(Trunc255(r), Trunc255(g), Trunc255(b));
    }
}

void r3d_BuildPaletteForms(R3dPalette* p) {
    for (int i = 0; i < 256; ++i) {
        const int r = Channel(p->colours[i], 16), g = Channel(p->colours[i], 8),
                  b = Channel(p->colours[i], 0);
        const bool black = r == 0 && g == 0 && b == 0;
        p->rgba[i][0] = num_Narrow<uint8_t>(r);
        p->rgba[i][1] = num_Narrow<uint8_t>(g);
        p->rgba[i][2] = num_Narrow<uint8_t>(b);
        p->rgba[i][3] = black ? 255 : 0;
        const bool cut = (r >> 3) == 0 && (g >> 3) == 0 && (b >> 3) == 0;
        // Each channel keeps its top five bits: (255, 128, 8) becomes 31, 16, 1 and packs to
        // 0xFC02.
        p->packed[i] = num_Narrow<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (cut ? 1 : 0));
    }
}

// Works in place on the game colours, so a second call without reloading would brighten them
// again.
void r3d_AdjustPalettes() {
    uint32_t hsv[256];
    r3d_RgbToHsv(gGame_palette.colours, hsv);
    for (int i = 1; i < 256; ++i) {
        float v = float(Channel(hsv[i], 0)) * 1.3f;
        // Word does not mask its arguments, so a value above 255 would spill into the saturation
        // byte: 200 x 1.3 = 260 is held at 255.
        if (v > 255.0f) v = 255.0f;
        v = (v - 128.0f) * 1.0f + 128.0f;
        if (v < 0.0f) v = 0.0f;
        if (v > 255.0f) v = 255.0f;
        float s = float(Channel(hsv[i], 8)) * 1.2f;
        if (s > 255.0f) s = 255.0f;
        hsv[i] = Word(Channel(hsv[i], 16), num_TruncToInt(s), num_TruncToInt(v));
    }
    r3d_HsvToRgb(hsv, gGame_palette.colours);
    // Exact black gets alpha 255 and would be cut out, so these entries take the smallest blue
    // instead.
    for (int i = 1; i < 256; ++i)
        if (gGame_palette.colours[i] == 0) gGame_palette.colours[i] = 1;
    r3d_BuildPaletteForms(&gGame_palette);
    r3d_BuildPaletteForms(&gSprite_palette);
}
