// battle_ui_text.cpp -- the battle interface's sprite fonts.
#include "battle/battle_ui_text.h"

#include <cstdlib>

#include "battle/battle_ui.h"
#include "engine3d/overlay.h"
#include "gfx2d/font.h"

namespace {

// Draws strings as rows of sprites queued on the overlay. A draw call measures the text first to
// turn the alignment into a left edge, then walks the characters, queuing a sprite and stepping on
// by its width. gBattleUi.largeText swaps the sprite set for the next battleUi_DrawText, which
// clears it again. Numbers are turned into text here and go through the raw path.
constexpr int kSmall = 117, kSmallRaw = 122;
constexpr int kLargeStyle = 283, kLargeStyleSpace = 366, kLargeStyleRaw = 60;
constexpr int kLarge = 398, kLargeRaw = 467, kLargeHighlight = 26, kLargeRawHighlight = 10;
constexpr int kSmallSpaceDrawn = 4, kSmallSpaceMeasured = 6, kLargeSpace = 8;
constexpr int32_t kTextFlags = 0x20;

// The cast keeps bytes above 127 from turning negative, which would index before gFontMap and pick
// a sprite below the font's base.
int Code(char c) { return static_cast<unsigned char>(c); }

int Start(int x, int width, int alignment) {
    if (alignment == 0) return x;
    if (alignment == 1) return x - width;
    return x - width / 2;
}

void Queue(int sprite, int x, int y) { r3d_QueueSprite(sprite, float(x), float(y), kTextFlags, 0); }

}  // namespace

// The raw test comes first, so a raw space is measured as a sprite like other codes.
int battleUi_TextWidth(const char* text, bool raw) {
    int width = 0;
    for (const char* p = text; *p; ++p) {
        if (raw) width += r3d_SpriteWidth(kLargeStyleRaw + Code(*p));
        else if (*p == ' ') width += kSmallSpaceMeasured;
        else width += r3d_SpriteWidth(kSmall + gFontMap[Code(*p)]);
    }
    return width;
}

int battleUi_DrawText(int x, int y, const char* text, int alignment, bool raw) {
    const bool large = gBattleUi.largeText != 0;
    int at = Start(x, battleUi_TextWidth(text, raw), alignment);
    const int start = at;
    for (const char* p = text; *p; ++p) {
        const int code = Code(*p);
        int sprite = -1, advance = 0;
        if (large) {
            sprite = raw ? kLargeStyleRaw + code : *p == ' ' ? kLargeStyleSpace : kLargeStyle + gFontMap[code];
        } else if (raw) {
            sprite = kSmallRaw + code;
        } else if (*p == ' ') {
            advance = kSmallSpaceDrawn;
        } else {
            sprite = kSmall + gFontMap[code];
        }
        // A small space leaves sprite at -1: nothing is queued and the pen moves by 4.
        if (sprite >= 0) {
            Queue(sprite, at, y);
            advance = r3d_SpriteWidth(sprite);
        }
        at += advance;
    }
    gBattleUi.largeText = 0;
    return at - start;
}

int battleUi_TextWidthLarge(const char* text, bool raw) {
    int width = 0;
    for (const char* p = text; *p; ++p) {
        if (raw) width += r3d_SpriteWidth(kLargeRaw + Code(*p));
        else if (*p == ' ') width += kLargeSpace;
        else width += r3d_SpriteWidth(kLarge + Code(*p));
    }
    return width;
}

int battleUi_DrawTextLarge(int x, int y, const char* text, int alignment, bool raw, bool highlight) {
    int at = Start(x, battleUi_TextWidthLarge(text, raw), alignment);
    const int start = at;
    for (const char* p = text; *p; ++p) {
        const int code = Code(*p);
        if (!raw && *p == ' ') {
            at += kLargeSpace;
            continue;
        }
        const int sprite = raw ? kLargeRaw + code + (highlight ? kLargeRawHighlight : 0)
                               : kLarge + code + (highlight ? kLargeHighlight : 0);
        Queue(sprite, at, y);
        at += r3d_SpriteWidth(sprite);
    }
    return at - start;
}

int battleUi_DrawNumber(int x, int y, int32_t value, int radix, int alignment) {
    if (radix < 2 || radix > 36) radix = 10;
    // Radix 2 needs at most 32 digits for a 32-bit value, so both buffers have room for the sign
    // and the terminator.
    char digits[40];
    int n = 0;
    // Counted in the negative range, so the most negative value has a form.
    int64_t v = value < 0 ? value : -int64_t(value);
    // Digits come out lowest first: for 37, v is -37, giving 7, then 3, and the copy below
    // reverses them. Testing at the end lets zero produce one digit.
    do {
        digits[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[-(v % radix)];
        v /= radix;
    } while (v != 0);
    char text[41];
    int t = 0;
    if (value < 0) text[t++] = '-';
    while (n > 0) text[t++] = digits[--n];
    text[t] = 0;
    return battleUi_DrawText(x, y, text, alignment, true);
}
