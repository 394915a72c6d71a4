// rpl_card.cpp -- drawing the title card.
#include "platform/media/rpl_card.h"

#include <algorithm>
#include <cstring>

#include "platform/display/display.h"

namespace {

// Draws a title card into 565 pixels from nothing but the movie's fields and a frame number.
// rpl_DrawCard asks rpl_Brightness for the frame's light, dims its colours by it through Pack, and
// lays down ground, rule, title and subtitle in that order, later ones over earlier. No state is
// kept between calls, so frames can be drawn in any order; rpl_Double enlarges a finished card.
struct Rgb {
    int r, g, b;  // 5, 6 and 5 bits
};

// Brightness is in 256ths: 256 keeps a colour and 128 halves it, so a red of 28 becomes 14.
uint16_t Pack(Rgb c, int brightness) {
    const int r = c.r * brightness >> 8, g = c.g * brightness >> 8, b = c.b * brightness >> 8;
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// Letters a line of text centred on x, its top at y, each face pixel a
// scale x scale square, clipped to the card.
void Letter(const RplMovie& m, const char* text, int centreX, int top, int scale, uint16_t colour,
            uint16_t* pixels, int32_t pitch) {
    const int length = static_cast<int>(strlen(text));
    // A face is five pixels wide and the sixth column is the gap to the next letter.
    const int cell = 6 * scale;
    const int left = centreX - length * cell / 2;
    for (int i = 0; i < length; ++i) {
        const char* rows = display_GlyphRows(text[i]);
        // A character without a glyph draws nothing but still takes up its cell.
        if (!rows) continue;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                if (rows[r * 5 + c] != '#') continue;
                const int x0 = left + i * cell + c * scale, y0 = top + r * scale;
                for (int y = std::max(y0, 0); y < std::min(y0 + scale, int(m.height)); ++y)
                    for (int x = std::max(x0, 0); x < std::min(x0 + scale, int(m.width)); ++x)
                        pixels[y * pitch + x] = colour;
            }
    }
}

// The largest square face pixel that fits the text across the card, within
// the given largest.
int ScaleFor(const char* text, int width, int largest) {
    const int length = static_cast<int>(strlen(text));
    if (length == 0) return 1;
    // Ten letters on a card 320 wide give (320 - 16) / 60 = 5, if largest allows it. A long text
    // stops at 1 and may overrun the card, where Letter clips it. The clamp needs largest to be at
    // least 1.
    return std::clamp((width - 16) / (length * 6), 1, largest);
}

}  // namespace

int rpl_Brightness(const RplMovie& movie, uint32_t frame) {
    if (frame >= movie.frames) return 0;
    // With 40 frames the fade is 10 frames long: frame 0 gets 256 / 11 = 23, frame 9 gets 232, and
    // frame 39 is back at 23. Dividing by fade + 1 keeps the end frames above black.
    const uint32_t fade = movie.frames / 4;
    if (fade == 0) return 256;
    if (frame < fade) return static_cast<int>((frame + 1) * 256 / (fade + 1));
    const uint32_t left = movie.frames - 1 - frame;
    if (left < fade) return static_cast<int>((left + 1) * 256 / (fade + 1));
    return 256;
}

void rpl_DrawCard(const RplMovie& movie, uint32_t frame, uint16_t* pixels, int32_t pitch) {
    const int w = movie.width, h = movie.height;
    const int light = rpl_Brightness(movie, frame);
    // A dark ground, lighter at the top, inside a gold rule.
    for (int y = 0; y < h; ++y) {
        const int shade = 256 - 128 * y / h;
        const uint16_t ground = Pack({4 * shade >> 8, 12 * shade >> 8, 10 * shade >> 8}, light);
        for (int x = 0; x < w; ++x) pixels[y * pitch + x] = ground;
    }
    const uint16_t gold = Pack({28, 48, 8}, light);
    const int inset = std::min(w, h) / 24 + 2;
    for (int x = inset; x < w - inset; ++x) {
        pixels[inset * pitch + x] = gold;
        pixels[(h - 1 - inset) * pitch + x] = gold;
    }
    for (int y = inset; y < h - inset; ++y) {
        pixels[y * pitch + inset] = gold;
        pixels[y * pitch + w - 1 - inset] = gold;
    }
    const int titleScale = ScaleFor(movie.title, w, std::max(1, h / 60));
    const int subScale = ScaleFor(movie.subtitle, w, std::max(1, titleScale / 2));
    Letter(movie, movie.title, w / 2, h * 2 / 5 - 9 * titleScale / 2, titleScale, Pack({31, 60, 24}, light),
           pixels, pitch);
    Letter(movie, movie.subtitle, w / 2, h * 3 / 5, subScale, Pack({22, 44, 22}, light), pixels, pitch);
}

void rpl_Double(const uint16_t* from, int32_t fromPitch, uint32_t width, uint32_t height, uint16_t* to,
                int32_t toPitch) {
    for (uint32_t y = 0; y < height; ++y) {
        const uint16_t* src = from + ptrdiff_t(y) * fromPitch;
        uint16_t* row = to + ptrdiff_t(2 * y) * toPitch;
        for (uint32_t x = 0; x < width; ++x) {
            // The product puts the pixel in both halves of the word, so the byte order does not
            // matter.
            const uint32_t p = src[x] * 0x10001u;
            memcpy(row + 2 * x, &p, 4);
        }
        // The second row is a copy of the first, so toPitch must be at least twice the width.
        memcpy(row + toPitch, row, size_t(width) * 4);
    }
}
