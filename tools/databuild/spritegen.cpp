// spritegen.cpp -- glyph frames from our alphabet, and banks by manifest.
#include "tools/databuild/spritegen.h"

#include <sstream>
#include <utility>

#include "gfx2d/pix16.h"
#include "gfx2d/spritebank.h"
#include "tools/databuild/font_glyphs.h"
#include "tools/databuild/icon_art.h"

namespace {

constexpr uint16_t Rgb(int r5, int g6, int b5) { return uint16_t((r5 << 11) | (g6 << 5) | b5); }

struct FontStyle {
    uint16_t colour;
    bool shadow;
    int scale;
    // A tall look: one pixel a column, two a row, each stroke a column
    // wider, so the letters stand as high as the large looks' in two
    // thirds of their width.
    bool tall = false;
};

// The look of each font: colour, a dark shadow down and right, and size.
const FontStyle kStyles[20] = {
    {Rgb(31, 63, 31), true, 1},  {Rgb(31, 58, 22), true, 1}, {Rgb(31, 50, 6), true, 1},
    {Rgb(24, 48, 24), true, 1},  {Rgb(31, 63, 31), true, 2}, {Rgb(31, 50, 6), true, 2},
    {Rgb(31, 16, 12), true, 1},  {Rgb(16, 44, 31), true, 1}, {Rgb(12, 56, 12), true, 1},
    {Rgb(31, 40, 4), true, 1, true},   {Rgb(30, 52, 16), true, 1}, {Rgb(31, 63, 28), true, 1},
    {Rgb(20, 42, 22), true, 1},  {Rgb(31, 62, 8), true, 1},  {Rgb(10, 58, 31), true, 1},
    {Rgb(26, 36, 10), true, 1},  {Rgb(18, 36, 18), true, 1}, {Rgb(31, 63, 31), true, 1},
    {Rgb(31, 62, 8), true, 1},   {Rgb(31, 50, 6), true, 1},
};
constexpr uint16_t kShadow = Rgb(2, 4, 2);

SpriteArt GlyphFrame(int glyph, const FontStyle& style) {
    std::vector<std::string> rows = fontGlyphs_Rows(glyph);
    const int sx = style.tall ? 1 : style.scale, sy = style.tall ? 2 : style.scale;
    const int bold = style.tall ? 1 : 0;
    const int extra = style.shadow ? 1 : 0;
    const int w = int(rows[0].size()) * sx + bold + extra, h = int(rows.size()) * sy + extra;
    SpriteArt art;
    art.width = int16_t(w);
    art.height = int16_t(h);
    art.xOffset = 1;  // one clear column between letters
    art.pixels.assign(size_t(w) * size_t(h), 0);
    auto cell = [&](int x, int y) {
        int gx = x / sx, gy = y / sy;
        return x >= 0 && y >= 0 && gy < int(rows.size()) && gx < int(rows[size_t(gy)].size()) &&
               rows[size_t(gy)][size_t(gx)] == '#';
    };
    // A stroke widens into the column after it, never into a one-column gap
    // between two strokes (an m stays an m).
    auto ink = [&](int x, int y) { return cell(x, y) || (bold && cell(x - 1, y) && !cell(x + 1, y)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t p = 0;
            if (ink(x, y)) p = style.colour;
            else if (style.shadow && ink(x - 1, y - 1)) p = kShadow;
            art.pixels[size_t(y) * size_t(w) + size_t(x)] = spriteGen_SafeColour(p);
        }
    return art;
}

// A numbered placeholder: a framed box with the frame's own number, so that
// a screen drawing the wrong frame shows which one it drew.
SpriteArt NumberedFrame(int number) {
    const std::string digits = std::to_string(number);
    const int glyphWidth = int(fontGlyphs_Rows(53)[0].size());
    const int w = 4 + int(digits.size()) * (glyphWidth + 1), h = kGlyphRows + 4;
    SpriteArt art;
    art.width = int16_t(w);
    art.height = int16_t(h);
    art.pixels.assign(size_t(w) * size_t(h), Rgb(6, 12, 6));
    for (int x = 0; x < w; ++x) art.pixels[size_t(x)] = art.pixels[size_t((h - 1) * w + x)] = Rgb(20, 40, 20);
    for (int y = 0; y < h; ++y) art.pixels[size_t(y * w)] = art.pixels[size_t(y * w + w - 1)] = Rgb(20, 40, 20);
    for (size_t d = 0; d < digits.size(); ++d) {
        std::vector<std::string> rows = fontGlyphs_Rows(53 + (digits[d] - '0'));
        for (int y = 0; y < kGlyphRows; ++y)
            for (int x = 0; x < glyphWidth; ++x)
                if (rows[size_t(y)][size_t(x)] == '#')
                    art.pixels[size_t((y + 2) * w + 2 + int(d) * (glyphWidth + 1) + x)] = Rgb(31, 63, 31);
    }
    return art;
}

// The workforce screen's button layers: the graph buttons' hovered and
// pressed rings (25 x 26), the marks of the nine chosen views (23 x 24,
// each its button's picture lit), the information buttons' chosen mark
// (13 x 13), pressed and hovered rings (15 x 15).
std::vector<SpriteArt> WorkButtonFrames() {
    auto ring = [](int w, int h, uint16_t colour) {
        SpriteArt art;
        art.width = int16_t(w);
        art.height = int16_t(h);
        art.pixels.assign(size_t(w) * size_t(h), 0);
        for (int x = 0; x < w; ++x) art.pixels[size_t(x)] = art.pixels[size_t((h - 1) * w + x)] = colour;
        for (int y = 0; y < h; ++y) art.pixels[size_t(y * w)] = art.pixels[size_t(y * w + w - 1)] = colour;
        return art;
    };
    std::vector<SpriteArt> frames;
    frames.push_back(ring(25, 26, Rgb(28, 56, 28)));
    frames.push_back(ring(25, 26, Rgb(31, 12, 6)));
    // Each chosen view's mark is its button's picture, pressed in and lit.
    for (int c = 1; c <= 9; ++c) {
        SpriteArt art;
        iconArt_Single("view" + std::to_string(c) + "lit", 23, 24, &art);
        frames.push_back(art);
    }
    SpriteArt chosen = ring(13, 13, Rgb(31, 63, 31));
    for (int y = 3; y < 10; ++y)
        for (int x = 3; x < 10; ++x) chosen.pixels[size_t(y * 13 + x)] = Rgb(31, 58 - 3 * (x + y - 6) / 2, 4);
    frames.push_back(chosen);
    frames.push_back(ring(15, 15, Rgb(31, 12, 6)));
    frames.push_back(ring(15, 15, Rgb(28, 56, 28)));
    return frames;
}

// A picture frame of width x height: a border of six pixels round a dark
// middle (drawn opaque, under what shows inside it).
SpriteArt PictureFrame(int width, int height) {
    SpriteArt art;
    art.width = int16_t(width);
    art.height = int16_t(height);
    art.pixels.assign(size_t(width) * size_t(height), Rgb(2, 4, 2));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x < 6 || y < 6 || x >= width - 6 || y >= height - 6)
                art.pixels[size_t(y * width + x)] = Rgb(18, 34, 10);
    return art;
}

}  // namespace

SpriteArt spriteGen_NumberedBox(int number) { return NumberedFrame(number); }

SpriteArt spriteGen_NumberedPicture(int width, int height, int number) {
    SpriteArt art = PictureFrame(width, height);
    const SpriteArt label = NumberedFrame(number);
    const int x0 = (width - label.width) / 2, y0 = (height - label.height) / 2;
    for (int y = 0; y < label.height; ++y)
        for (int x = 0; x < label.width; ++x) {
            const int tx = x0 + x, ty = y0 + y;
            if (tx >= 0 && ty >= 0 && tx < width && ty < height)
                art.pixels[size_t(ty * width + tx)] = label.pixels[size_t(y * label.width + x)];
        }
    return art;
}

namespace {

// ---- the campaign map's frames ----

// A frame of w x h, all transparent, painted through a small brush.
struct Canvas {
    SpriteArt art;
    Canvas(int w, int h) {
        art.width = int16_t(w);
        art.height = int16_t(h);
        art.pixels.assign(size_t(w) * size_t(h), 0);
    }
    void Set(int x, int y, uint16_t c) {
        if (x >= 0 && y >= 0 && x < art.width && y < art.height)
            art.pixels[size_t(y * art.width + x)] = spriteGen_SafeColour(c);
    }
    void Fill(int x0, int y0, int x1, int y1, uint16_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) Set(x, y, c);
    }
    // A disc round the frame's middle, with a dark rim.
    void Disc(int r, uint16_t inside, uint16_t rim) {
        const int cx = art.width / 2, cy = art.height / 2;
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x) {
                const int d = x * x + y * y;
                if (d <= r * r) Set(cx + x, cy + y, d > (r - 1) * (r - 1) ? rim : inside);
            }
    }
    void Frame(uint16_t c) {
        for (int x = 0; x < art.width; ++x) Set(x, 0, c), Set(x, art.height - 1, c);
        for (int y = 0; y < art.height; ++y) Set(0, y, c), Set(art.width - 1, y, c);
    }
};

constexpr uint16_t kRim = Rgb(2, 4, 2);
constexpr uint16_t kWhite = Rgb(31, 63, 31);
// Markers by the player's relation level to their clan: not met, then the
// friendliest to the most hostile.
constexpr uint16_t kLevelColours[6] = {Rgb(16, 32, 16), Rgb(31, 62, 4), Rgb(6, 60, 6),
                                       Rgb(6, 16, 31),  Rgb(31, 34, 0), Rgb(31, 10, 10)};

// A 32 x 32 button of the map's bar; the emblem drawn by the caller.
Canvas Button(bool pressed) {
    Canvas c(32, 32);
    c.Fill(0, 0, 31, 31, pressed ? Rgb(6, 12, 6) : Rgb(12, 26, 10));
    c.Frame(pressed ? Rgb(2, 4, 2) : Rgb(22, 44, 16));
    return c;
}

SpriteArt ToggleFrame(int k) {
    Canvas c = Button(false);
    switch (k) {
        case 0:  // relation tint: three coloured bands
            c.Fill(6, 8, 25, 12, kLevelColours[1]);
            c.Fill(6, 14, 25, 18, kLevelColours[2]);
            c.Fill(6, 20, 25, 24, kLevelColours[5]);
            break;
        case 1:  // resources: scattered dots
            for (int i = 0; i < 9; ++i) c.Fill(6 + (i % 3) * 8, 6 + (i / 3) * 8, 8 + (i % 3) * 8, 8 + (i / 3) * 8, Rgb(24, 40, 4));
            break;
        case 2:  // names: lines of text
            for (int y : {9, 15, 21}) c.Fill(6, y, 25, y + 1, kWhite);
            break;
        case 3:  // armies: a banner on its pole
            c.Fill(9, 6, 10, 26, kWhite);
            c.Fill(11, 6, 23, 14, kLevelColours[5]);
            break;
        case 4:  // caravans: a wagon
            c.Fill(6, 12, 25, 19, Rgb(20, 30, 8));
            c.Fill(8, 21, 11, 24, kRim), c.Fill(20, 21, 23, 24, kRim);
            break;
        default:  // the sixth: a plain cross
            c.Fill(15, 7, 16, 24, kWhite), c.Fill(7, 15, 24, 16, kWhite);
            break;
    }
    return c.art;
}

// The camera buttons: zoom in (+), zoom out (-), drag (four arrows).
SpriteArt CameraFrame(int button, bool held) {
    Canvas c = Button(held);
    const uint16_t ink = held ? Rgb(31, 58, 10) : kWhite;
    c.Fill(8, 15, 23, 16, ink);
    if (button == 0) c.Fill(15, 8, 16, 23, ink);
    if (button == 2) {
        c.Fill(15, 8, 16, 23, ink);
        for (int i = 0; i < 4; ++i) {
            c.Fill(15 - i, 8 + i, 16 + i, 8 + i, ink), c.Fill(15 - i, 23 - i, 16 + i, 23 - i, ink);
            c.Fill(8 + i, 15 - i, 8 + i, 16 + i, ink), c.Fill(23 - i, 15 - i, 23 - i, 16 + i, ink);
        }
    }
    return c.art;
}

SpriteArt CaravanFrame(int level, bool loaded) {
    Canvas c(11, 9);
    c.Fill(0, 1, 10, 5, kRim);
    c.Fill(1, 2, 9, 4, kLevelColours[level]);
    if (loaded) c.Fill(2, 0, 8, 1, Rgb(24, 40, 8));
    c.Fill(1, 6, 3, 8, kRim), c.Fill(7, 6, 9, 8, kRim);
    return c.art;
}

// Locations: a disc (a square for kind 7), larger for a capital.
SpriteArt LocationFrame(int level, bool capital, bool square) {
    const int r = capital ? 6 : 4;
    Canvas c(2 * r + 1, 2 * r + 1);
    if (square) {
        c.Fill(0, 0, 2 * r, 2 * r, kRim);
        c.Fill(1, 1, 2 * r - 1, 2 * r - 1, kLevelColours[level]);
    } else {
        c.Disc(r, kLevelColours[level], kRim);
    }
    if (capital) c.Fill(r - 1, r - 1, r + 1, r + 1, kWhite);
    return c.art;
}

SpriteArt CurrentLocationFrame(bool capital) {
    const int r = capital ? 8 : 6;
    Canvas c(2 * r + 1, 2 * r + 1);
    c.Disc(r, kWhite, Rgb(31, 50, 0));
    c.Disc(r - 3, Rgb(31, 50, 0), kRim);
    return c.art;
}

SpriteArt ArmyFrame(int level) {
    Canvas c(9, 11);
    c.Fill(0, 0, 8, 7, kRim);
    c.Fill(1, 1, 7, 6, kLevelColours[level]);
    for (int i = 0; i < 3; ++i) c.Fill(1 + i, 7 + i, 7 - i, 7 + i, kRim);
    return c.art;
}

// The order badges: a small square in the level's colour with a pattern
// that tells the badge.
SpriteArt BadgeFrame(int badge, int level) {
    Canvas c(7, 7);
    c.Fill(0, 0, 6, 6, kRim);
    c.Fill(1, 1, 5, 5, kLevelColours[level]);
    for (int bit = 0; bit < 3; ++bit)
        if (badge & (1 << bit)) c.Fill(1 + 2 * bit, 3, 1 + 2 * bit, 3, kWhite);
    return c.art;
}

SpriteArt StrongholdFrame(int level) {
    Canvas c(11, 11);
    const uint16_t wall = level < 0 ? Rgb(14, 28, 14) : kLevelColours[level];
    c.Fill(0, 3, 10, 10, kRim);
    c.Fill(1, 4, 9, 9, wall);
    for (int x = 0; x <= 10; x += 4) c.Fill(x, 0, x + 2, 3, kRim), c.Fill(x + 1, 1, x + 1, 3, wall);
    return c.art;
}

SpriteArt RouteDotFrame(int index) {
    static constexpr uint16_t kDots[5] = {Rgb(31, 20, 10), Rgb(24, 48, 24), Rgb(26, 16, 31), Rgb(31, 56, 12),
                                          Rgb(14, 44, 31)};
    Canvas c(3, 3);
    c.Fill(0, 0, 2, 2, kRim);
    c.Set(1, 1, kDots[index]);
    c.Set(1, 0, kDots[index]), c.Set(0, 1, kDots[index]);
    return c.art;
}

SpriteArt WantedLabelFrame() {
    Canvas c(24, 10);
    c.Fill(0, 0, 23, 9, kRim);
    c.Fill(1, 1, 22, 8, Rgb(28, 50, 12));
    return c.art;
}

// The clan map's toggle row as the clan screens' bank holds it: the six
// switches, then the hovered and the pressed looks, a ring drawn over the
// button.
std::vector<SpriteArt> ToggleRowFrames() {
    std::vector<SpriteArt> f;
    for (int k = 0; k < 6; ++k) f.push_back(ToggleFrame(k));
    for (bool pressed : {false, true}) {
        Canvas c(32, 32);
        c.Frame(pressed ? Rgb(31, 58, 10) : kWhite);
        c.Fill(1, 1, 30, 1, pressed ? Rgb(31, 58, 10) : kWhite);
        f.push_back(c.art);
    }
    return f;
}

// The caravans panel's three filter tabs, 32 x 32: a wagon under an arrow
// both ways (every caravan), home to the left (coming back) or out to the
// right (gone to buy).
std::vector<SpriteArt> CaravanTabFrames() {
    std::vector<SpriteArt> f;
    for (int tab = 0; tab < 3; ++tab) {
        Canvas c(32, 32);
        c.Fill(1, 1, 30, 30, Rgb(10, 20, 8));
        c.Frame(Rgb(26, 52, 20));
        // The wagon: a bed on two wheels.
        c.Fill(8, 18, 23, 22, Rgb(20, 30, 8));
        for (int wheel : {11, 20})
            for (int y = -2; y <= 2; ++y)
                for (int x = -2; x <= 2; ++x)
                    if (x * x + y * y <= 5) c.Set(wheel + x, 25 + y, Rgb(4, 8, 4));
        // The arrow over it: a shaft with a head at one end or both.
        const uint16_t arrow = Rgb(31, 60, 12);
        c.Fill(7, 10, 24, 11, arrow);
        for (int k = 1; k <= 4; ++k) {
            if (tab != 2) c.Fill(6 + k, 10 - k, 6 + k, 11 + k, arrow);
            if (tab != 1) c.Fill(25 - k, 10 - k, 25 - k, 11 + k, arrow);
        }
        f.push_back(c.art);
    }
    return f;
}

// The house light on a marker: the edge a light from the top left falls
// on is lit, so that every marker reads as a raised shape, not a flat stamp.
void Bevel(SpriteArt& art) {
    const std::vector<uint16_t> before = art.pixels;
    const int w = art.width;
    auto dark = [&](int x, int y) {
        if (x < 0 || y < 0) return true;
        const uint16_t p = before[size_t(y * w + x)];
        return p == 0 || p == spriteGen_SafeColour(kRim);
    };
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < w; ++x) {
            const uint16_t p = before[size_t(y * w + x)];
            if (p == 0 || p == spriteGen_SafeColour(kRim) || !(dark(x - 1, y) || dark(x, y - 1))) continue;
            const int r = p >> 11, g = p >> 5 & 63, b = p & 31;
            art.pixels[size_t(y * w + x)] =
                spriteGen_SafeColour(Rgb(r + (31 - r) * 2 / 5, g + (63 - g) * 2 / 5, b + (31 - b) * 2 / 5));
        }
}

// The campaign map's bank: each frame where the map's drawers count it.
std::vector<SpriteArt> MapFrames() {
    std::vector<SpriteArt> f;
    // Frames no marker takes hold small ornaments, so that a wrong number
    // drawn still shows a picture, never a box.
    iconArt_Family("ornaments", kMapFrameCount, 16, 16, &f);
    for (int k = 0; k < 6; ++k) f[size_t(k)] = ToggleFrame(k);
    for (int k = 0; k < 3; ++k) f[size_t(6 + k)] = CameraFrame(k, true);
    f[9] = WantedLabelFrame();
    for (int level = 0; level < 6; ++level) {
        const size_t l = size_t(level);
        f[10 + l] = CaravanFrame(level, false);
        f[16 + l] = CaravanFrame(level, true);
        f[28 + l] = LocationFrame(level, false, false);
        f[34 + l] = LocationFrame(level, true, false);
        f[64 + l] = LocationFrame(level, false, true);
        f[70 + l] = LocationFrame(level, true, true);
        f[82 + l] = ArmyFrame(level);
        for (int badge = 0; badge < 8; ++badge) f[94 + size_t(badge) + 8 * l] = BadgeFrame(badge, level);
        f[164 + l] = StrongholdFrame(level);
    }
    for (int k = 0; k < 5; ++k) f[46 + size_t(k)] = RouteDotFrame(k);
    f[163] = StrongholdFrame(-1);
    f[184] = CurrentLocationFrame(false);
    f[185] = CurrentLocationFrame(true);
    for (int k = 0; k < 6; ++k) f[198 + size_t(k)] = CameraFrame(k / 2, k % 2 == 1);
    // Every marker, label and badge: 9-21, 28-39, 64-75, 82-87, 94-141, 163-169.
    for (auto [from, to] : {std::pair<size_t, size_t>{9, 21}, {28, 39}, {64, 75}, {82, 87}, {94, 141}, {163, 169}})
        for (size_t k = from; k <= to; ++k) Bevel(f[k]);
    return f;
}

}  // namespace

uint16_t spriteGen_SafeColour(uint16_t pixel) {
    if (pixel != 0 && pix16_To555(pixel) == 0) return uint16_t(pixel + 0x0020);
    return pixel;
}

std::vector<SpriteArt> spriteGen_FontBlock(int fonts) {
    std::vector<SpriteArt> frames;
    frames.reserve(kFontBlockFrames);
    for (int font = 0; font < fonts && font < 16; ++font)
        for (int glyph = 1; glyph <= 133; ++glyph) frames.push_back(GlyphFrame(glyph, kStyles[font]));
    if (fonts < 16) return frames;
    for (int font = 16; font < 20; ++font)
        for (int glyph = 53; glyph <= 62; ++glyph) frames.push_back(GlyphFrame(glyph, kStyles[font]));
    return frames;
}

bool spriteGen_Banks(const std::string& manifest, std::vector<GeneratedBank>* banks, std::string* error) {
    std::istringstream in(manifest);
    std::string line;
    std::vector<std::vector<SpriteArt>> frames;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        *error = "sprite bank manifest line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        if (word == "bank") {
            std::string path;
            if (!(words >> path)) return fail("bank without a path");
            banks->push_back({path, {}});
            frames.emplace_back();
        } else if (banks->empty()) {
            return fail("\"" + word + "\" before the first bank");
        } else if (word == "fonts") {
            long fonts = 16;
            std::string count;
            if (words >> count) {
                // A failed read would leave 0, which the range refuses.
                std::istringstream number(count);
                if (!(number >> fonts) || fonts < 1 || fonts > 16) return fail("fonts takes a count of 1 to 16");
            }
            std::vector<SpriteArt> block = spriteGen_FontBlock(int(fonts));
            frames.back().insert(frames.back().end(), block.begin(), block.end());
        } else if (word == "icons") {
            std::string family;
            long n = -1, w = 0, h = 0;
            if (!(words >> family >> n >> w >> h) || n < 1 || n > kMaxFrames || w < 4 || h < 4 || w > 800 || h > 600)
                return fail("icons needs a family, a count and a width and height of 4 to 800 x 600");
            if (!iconArt_Family(family, int(n), int(w), int(h), &frames.back()))
                return fail("unknown icon family \"" + family + "\"");
        } else if (word == "icon") {
            std::string name;
            long w = 0, h = 0;
            SpriteArt art;
            if (!(words >> name >> w >> h) || w < 4 || h < 4 || w > 800 || h > 600)
                return fail("icon needs a name and a width and height of 4 to 800 x 600");
            if (!iconArt_Single(name, int(w), int(h), &art)) return fail("unknown icon \"" + name + "\"");
            frames.back().push_back(art);
        } else if (word == "mapframes") {
            std::vector<SpriteArt> map = MapFrames();
            frames.back().insert(frames.back().end(), map.begin(), map.end());
        } else if (word == "toggles") {
            std::vector<SpriteArt> toggles = ToggleRowFrames();
            frames.back().insert(frames.back().end(), toggles.begin(), toggles.end());
        } else if (word == "caravantabs") {
            std::vector<SpriteArt> tabs = CaravanTabFrames();
            frames.back().insert(frames.back().end(), tabs.begin(), tabs.end());
        } else if (word == "listarrows") {
            std::vector<SpriteArt> arrows;
            iconArt_Family("listarrows", 6, 16, 25, &arrows);
            frames.back().insert(frames.back().end(), arrows.begin(), arrows.end());
        } else if (word == "arrows") {
            std::vector<SpriteArt> arrows;
            iconArt_Family("arrows", 6, 25, 25, &arrows);
            frames.back().insert(frames.back().end(), arrows.begin(), arrows.end());
        } else if (word == "workbuttons") {
            std::vector<SpriteArt> buttons = WorkButtonFrames();
            frames.back().insert(frames.back().end(), buttons.begin(), buttons.end());
        } else if (word == "picture") {
            long w = 0, h = 0;
            if (!(words >> w >> h) || w < 13 || h < 13 || w > 800 || h > 600)
                return fail("picture needs a width and a height of 13 to 800 x 600");
            frames.back().push_back(iconArt_Panel(int(w), int(h), int(frames.back().size())));
        } else if (word == "frames") {
            long n = -1;
            if (!(words >> n) || n != long(frames.back().size()))
                return fail(banks->back().path + " has " + std::to_string(frames.back().size()) +
                            " frames here, not " + (n >= 0 ? std::to_string(n) : std::string("a number")));
        } else {
            return fail("unknown word \"" + word + "\"");
        }
    }
    // A bank the game's pools cannot hold is refused here, not at run time
    // (the writer's 16-bit count would also wrap past 65,535 frames).
    for (size_t i = 0; i < banks->size(); ++i) {
        uint64_t bytes = 0;
        for (const SpriteArt& a : frames[i]) bytes += uint64_t{2} * uint64_t(a.width) * uint64_t(a.height);
        if (frames[i].size() > size_t(kMaxFrames) || bytes > kPixelPoolBytes) {
            *error = "sprite bank manifest: " + (*banks)[i].path + " has " + std::to_string(frames[i].size()) +
                     " frames of " + std::to_string(bytes) + " pixel bytes; at most " +
                     std::to_string(kMaxFrames) + " frames and " + std::to_string(kPixelPoolBytes) +
                     " bytes fit";
            return false;
        }
    }
    for (size_t i = 0; i < banks->size(); ++i) (*banks)[i].bytes = spriteBank_Write(frames[i]);
    return true;
}
