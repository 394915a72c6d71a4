// fd_paint.cpp -- the front end's painter.
#include "tools/databuild/fd_paint.h"

#include <cstdlib>
#include <cstring>

#include "gfx2d/pix16.h"
#include "tools/databuild/font_glyphs.h"
#include "tools/databuild/spritegen.h"

namespace {

// The glyph of a character as the game's character map numbers them.
int GlyphOf(char c) {
    // Capitals take 1 to 26, small letters 27 to 52 and digits 53 to 62; 0 means no glyph, which
    // the text functions treat as a blank.
    if (c >= 'A' && c <= 'Z') return 1 + (c - 'A');
    if (c >= 'a' && c <= 'z') return 27 + (c - 'a');
    if (c >= '0' && c <= '9') return 53 + (c - '0');
    if (c == '!') return 63;
    if (c == '"') return 64;
    // The place in this string is the glyph's number less 66, so '(' at index 3 is 69; reordering
    // it would draw wrong signs.
    const char* punct = "%&*()-\\/?,.:;'#+=";
    // strchr would find the string's own end for '\0', hence the test of c.
    const char* at = c ? std::strchr(punct, c) : nullptr;
    return at ? 66 + int(at - punct) : 0;
}

constexpr int kGap = 4;  // what a blank advances, before scaling

int Channel(uint16_t p, int shift, int mask) { return (p >> shift) & mask; }

}  // namespace

// A negative size gives no pixels instead of a huge allocation.
FdCanvas::FdCanvas(int w, int h, uint16_t fill)
    : width(w), height(h), pixels(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), fill) {}

// The shapes below do not clip for themselves: they rely on this test to drop what falls outside.
void FdCanvas::Put(int x, int y, uint16_t colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
}

uint16_t FdCanvas::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[size_t(y) * size_t(width) + size_t(x)];
}

void FdCanvas::Fill(int x, int y, int w, int h, uint16_t colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Put(i, j, colour);
}

void FdCanvas::Outline(int x, int y, int w, int h, uint16_t colour) {
    if (w <= 0 || h <= 0) return;
    for (int i = x; i < x + w; ++i) Put(i, y, colour), Put(i, y + h - 1, colour);
    for (int j = y; j < y + h; ++j) Put(x, j, colour), Put(x + w - 1, j, colour);
}

void FdCanvas::Line(int x0, int y0, int x1, int y1, uint16_t colour, int pen) {
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    // The pen is a square: 1 covers offset 0, 2 covers 0 to 1, 3 covers -1 to 1 and 4 covers -1 to
    // 2.
    const int lo = -(pen - 1) / 2, hi = pen / 2;
    for (;;) {
        for (int j = lo; j <= hi; ++j)
            for (int i = lo; i <= hi; ++i) Put(x0 + i, y0 + j, colour);
        if (x0 == x1 && y0 == y1) break;
        // Both tests use the error from before the step, so one pass can move in x and y together,
        // and the line reaches its end point exactly.
        const int e2 = 2 * err;
        if (e2 > -dy) err -= dy, x0 += sx;
        if (e2 < dx) err += dx, y0 += sy;
    }
}

// Adding radius to the square rounds the shape: for 5 the limit is 30, where 25 would leave a
// single pixel sticking out on each side.
void FdCanvas::Disc(int cx, int cy, int radius, uint16_t colour) {
    for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i)
            if (i * i + j * j <= radius * radius + radius) Put(cx + i, cy + j, colour);
}

void FdCanvas::Ring(int cx, int cy, int radius, uint16_t colour) {
    // inner is Disc's limit for a radius one smaller, so a ring lies exactly on the rim of a disc
    // of its size: 21 to 30 for radius 5.
    const int outer = radius * radius + radius, inner = (radius - 1) * (radius - 1) + (radius - 1);
    for (int j = -radius; j <= radius; ++j)
        for (int i = -radius; i <= radius; ++i) {
            const int d = i * i + j * j;
            if (d <= outer && d > inner) Put(cx + i, cy + j, colour);
        }
}

// Pixels of colour 0 are see-through and leave the canvas as it was.
void FdCanvas::Paste(const FdCanvas& art, int x, int y) {
    for (int j = 0; j < art.height; ++j)
        for (int i = 0; i < art.width; ++i)
            if (uint16_t p = art.At(i, j)) Put(x + i, y + j, p);
}

void FdCanvas::Darken(int x, int y, int w, int h, int keep) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            if (i < 0 || j < 0 || i >= width || j >= height) continue;
            const uint16_t p = At(i, j);
            // keep counts in eighths: 8 changes nothing, 4 turns red 20 into 10, 0 gives black.
            Put(i, j, fdRgb(Channel(p, 11, 31) * keep / 8, Channel(p, 5, 63) * keep / 8, Channel(p, 0, 31) * keep / 8));
        }
}

int fdPaint_TextWidth(const std::string& text, int scale) {
    int w = 0;
    for (char c : text) {
        const int g = GlyphOf(c);
        // Must advance just as fdPaint_Text does, or centred labels drift. The gap column after
        // the last glyph is counted too.
        w += g ? (int(fontGlyphs_Rows(g)[0].size()) + 1) * scale : kGap * scale;
    }
    return w;
}

int fdPaint_Text(FdCanvas& canvas, int x, int y, const std::string& text, int scale, uint16_t colour,
                 uint16_t shadow) {
    for (char c : text) {
        const int g = GlyphOf(c);
        if (!g) {
            x += kGap * scale;
            continue;
        }
        const std::vector<std::string> rows = fontGlyphs_Rows(g);
        // Pass 0 lays the shadow one pixel down and right, whatever the scale, and pass 1 covers
        // it with the colour; a shadow of 0 skips pass 0.
        for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
            const int off = pass == 0 ? 1 : 0;
            for (size_t gy = 0; gy < rows.size(); ++gy)
                for (size_t gx = 0; gx < rows[gy].size(); ++gx)
                    if (rows[gy][gx] == '#')
                        canvas.Fill(x + int(gx) * scale + off, y + int(gy) * scale + off, scale, scale,
                                    pass == 0 ? shadow : colour);
        }
        x += (int(rows[0].size()) + 1) * scale;
    }
    return x;
}

void fdPaint_TextCentred(FdCanvas& canvas, int cx, int y, const std::string& text, int scale, uint16_t colour,
                         uint16_t shadow) {
    fdPaint_Text(canvas, cx - fdPaint_TextWidth(text, scale) / 2, y, text, scale, colour, shadow);
}

void fdPaint_Button(FdCanvas& canvas, int x, int y, int w, int h, FdLook look, const std::string& label) {
    struct Look {
        uint16_t face, light, dark, edge, text;
        int push;
    };
    // Unlit: dim moss; lit: bright with a gold rim; pressed: sunk, the
    // label one pixel down and right.
    const Look looks[3] = {
        {fdRgb(6, 14, 7), fdRgb(10, 22, 10), fdRgb(2, 5, 2), fdRgb(14, 24, 6), fdRgb(20, 40, 16), 0},
        {fdRgb(11, 28, 12), fdRgb(22, 48, 18), fdRgb(4, 10, 4), fdRgb(31, 54, 10), fdRgb(31, 63, 26), 0},
        {fdRgb(4, 9, 4), fdRgb(2, 4, 2), fdRgb(12, 26, 10), fdRgb(26, 44, 8), fdRgb(31, 56, 12), 1},
    };
    // The look is the index, so FdLook's values must run unlit, lit, pressed from 0.
    const Look& l = looks[look];
    canvas.Fill(x, y, w, h, l.face);
    canvas.Outline(x, y, w, h, l.edge);
    // The pressed look has its light darker than its dark, so the same two loops turn a raised
    // edge into a sunk one.
    for (int i = 1; i < w - 1; ++i) canvas.Put(x + i, y + 1, l.light), canvas.Put(x + i, y + h - 2, l.dark);
    for (int j = 1; j < h - 1; ++j) canvas.Put(x + 1, y + j, l.light), canvas.Put(x + w - 2, y + j, l.dark);
    int scale = 2;
    // The large letters need 4 pixels free on each side and 2 above and below. At scale 1 a label
    // still too long is not shortened.
    if (fdPaint_TextWidth(label, 2) > w - 8 || kGlyphRows * 2 > h - 4) scale = 1;
    const int top = y + (h - kGlyphRows * scale) / 2 + l.push;
    fdPaint_TextCentred(canvas, x + w / 2 + l.push, top, label, scale, l.text, fdColour::kShadow);
}

FdCanvas fdPaint_ButtonArt(int w, int h, FdLook look, const std::string& label) {
    FdCanvas art(w, h);
    fdPaint_Button(art, 0, 0, w, h, look, label);
    return art;
}

SpriteArt fdPaint_Frame(const FdCanvas& canvas) {
    SpriteArt art;
    // The frame's sizes are 16-bit, so a canvas side must not exceed 32767.
    art.width = int16_t(canvas.width);
    art.height = int16_t(canvas.height);
    art.pixels.reserve(canvas.pixels.size());
    for (uint16_t p : canvas.pixels) art.pixels.push_back(spriteGen_SafeColour(p));
    return art;
}

std::vector<uint16_t> fdPaint_To555(const FdCanvas& canvas) {
    std::vector<uint16_t> out;
    out.reserve(canvas.pixels.size());
    for (uint16_t p : canvas.pixels) out.push_back(pix16_To555(p));
    return out;
}
