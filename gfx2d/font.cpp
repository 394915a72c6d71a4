// font.cpp -- the character map, text measuring and drawing.
#include "gfx2d/font.h"

#include <cstdio>
#include <cstring>

#include "gfx2d/blit.h"
#include "gfx2d/shapes.h"
#include "gfx2d/spritebank.h"
#include "kernel/ordinal.h"

// Holds zeros until draw2d_InitFont has run; until then no character draws. It is filled once and
// then only read, by drawing and measuring alike, so both agree on which characters have a glyph.
uint8_t gFontMap[256];

namespace {

void MapRun(int firstCode, int lastCode, int firstGlyph) {
    for (int c = firstCode; c <= lastCode; ++c) gFontMap[c] = uint8_t(firstGlyph + c - firstCode);
}

// Fonts 16 to 19 start at frames 2076, 2086, 2096 and 2106, only ten apart, so a higher glyph
// number there lands in the next font's frames.
int32_t FontBase(int32_t font) {
    if (font >= 16 && font <= 19) return font * 10 + 1916;
    return font * kGlyphsPerFont;
}

// The space and "#" have no glyph in the one font whose base / 82 is 11.
int Glyph(int32_t font, unsigned char c) {
    // The division is whole: font 7 starts at 931, and 931 / 82 is 11, while fonts 6 and 8 give 9
    // and 12.
    if (FontBase(font) / 82 == 11 && (c == ' ' || c == '#')) return 0;
    return gFontMap[c];
}

// A glyph's advance: its width plus its x offset, as a 16-bit sum.  A frame
// that is not loaded advances by nothing.
int16_t GlyphAdvance(int32_t font, int glyph) {
    const sprite_frame* h = draw2d_Frame(draw2d_GlyphFrame(font, glyph));
    return h ? int16_t(h->width + h->xOffset) : 0;
}

// What a character advances: its glyph's advance, or that of "t" for a
// character without a glyph.
int16_t CharAdvance(int32_t font, unsigned char c) {
    int g = Glyph(font, c);
    return GlyphAdvance(font, g ? g : gFontMap[static_cast<unsigned char>('t')]);
}

}  // namespace

void draw2d_InitFont() {
    memset(gFontMap, 0, sizeof gFontMap);
    MapRun('A', 'Z', 1);
    MapRun('a', 'z', 27);
    MapRun('0', '9', 53);
    gFontMap[static_cast<unsigned char>('!')] = 63;
    gFontMap[34] = 64;
    gFontMap[163] = 65;
    const char* punct = "%&*()-\\/?,.:;'#+=";
    // These 17 characters take glyphs 66 to 82 in string order, right up to the next run at 83, so
    // one more here would collide with it.
    for (int i = 0; punct[i]; ++i) gFontMap[static_cast<unsigned char>(punct[i])] = uint8_t(66 + i);
    MapRun(192, 196, 83);
    MapRun(224, 228, 88);
    gFontMap[199] = 93;
    gFontMap[231] = 94;
    MapRun(200, 203, 95);
    MapRun(232, 235, 99);
    MapRun(204, 207, 103);
    MapRun(236, 239, 107);
    gFontMap[209] = 111;
    gFontMap[241] = 112;
    MapRun(210, 214, 113);
    MapRun(242, 246, 118);
    MapRun(217, 220, 123);
    MapRun(249, 252, 127);
    gFontMap[223] = 131;
    gFontMap[191] = 132;
    gFontMap[152] = 133;
    draw2d_InitPieRects();
}

// Glyphs count from 1, so font 1's "A" is frame 133; glyph 0 would name the frame before the font,
// which is why callers test for it first.
int32_t draw2d_GlyphFrame(int32_t font, int32_t glyph) { return FontBase(font) + glyph - 1; }

int32_t draw2d_TextWidth(const char* text, int16_t font) {
    if (!text) return 0;
    int32_t width = 0;
    // Read as unsigned, so that codes above 127 index the map from its start and not before it.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        width += CharAdvance(font, *p);
    return width;
}

uint16_t draw2d_DrawText(surface_type* surface, int16_t x, int16_t y, const char* text, int16_t font,
                         int16_t align) {
    if (!text) return 0;
    // The start is settled from the whole width before anything is drawn; a text 15 wide centred
    // on 100 starts at 93.
    if (align == 1) x = int16_t(x - draw2d_TextWidth(text, font));
    else if (align != 0) x = int16_t(x - draw2d_TextWidth(text, font) / 2);
    uint16_t total = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        int g = Glyph(font, *p);
        // A character without a glyph draws nothing but still moves x below.
        if (g) draw2d_BlitSprite(surface, x, y, int16_t(draw2d_GlyphFrame(font, g)));
        int16_t advance = CharAdvance(font, *p);
        x = int16_t(x + advance);
        total = uint16_t(total + advance);
    }
    return total;
}

// Counts of 0 and more follow the shared rule; negative numbers other than
// multiples of ten take nothing.
const char* draw2d_OrdinalSuffix(int32_t n) {
    if (n >= 0) return ordinal_Suffix(uint32_t(n));
    return n % 10 == 0 ? "th" : "";
}

int32_t draw2d_DrawOrdinalSuffix(surface_type* surface, int16_t x, int16_t y, int32_t n, int16_t font,
                                 int16_t align) {
    const char* suffix = draw2d_OrdinalSuffix(n);
    if (!*suffix) return 0;
    return draw2d_DrawText(surface, x, y, suffix, font, align);
}

int32_t draw2d_DrawNumber(surface_type* surface, int16_t x, int16_t y, int32_t value, int32_t radix,
                          int16_t font, int16_t align) {
    // Radix 0 would divide by zero, 1 would never finish, and above 36 the digit string runs out.
    if (radix < 2 || radix > 36) radix = 10;
    char digits[40];
    int len = 0;
    // Negated as unsigned, so that the lowest int32_t gives 2147483648 without overflow.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    // Runs at least once, so 0 prints as "0". Digits come out lowest first, at most 32 of them in
    // radix 2, and are reversed below.
    do {
        digits[len++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % uint32_t(radix)];
        magnitude /= uint32_t(radix);
    } while (magnitude);
    char text[42];
    int out = 0;
    if (value < 0) text[out++] = '-';
    while (len) text[out++] = digits[--len];
    text[out] = 0;
    return draw2d_DrawText(surface, x, y, text, font, align);
}
