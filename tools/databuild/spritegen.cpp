// spritegen.cpp -- glyph frames from our alphabet, and banks by manifest.
#include "tools/databuild/spritegen.h"

#include <sstream>

#include "gfx2d/pix16.h"
#include "gfx2d/spritebank.h"
#include "tools/databuild/font_glyphs.h"

namespace {

constexpr uint16_t Rgb(int r5, int g6, int b5) { return uint16_t((r5 << 11) | (g6 << 5) | b5); }

struct FontStyle {
    uint16_t colour;
    bool shadow;
    int scale;
};

// The look of each font: colour, a dark shadow down and right, and size.
const FontStyle kStyles[20] = {
    {Rgb(31, 63, 31), true, 1},  {Rgb(31, 58, 22), true, 1}, {Rgb(31, 50, 6), true, 1},
    {Rgb(24, 48, 24), true, 1},  {Rgb(31, 63, 31), true, 2}, {Rgb(31, 50, 6), true, 2},
    {Rgb(31, 16, 12), true, 1},  {Rgb(16, 44, 31), true, 1}, {Rgb(12, 56, 12), true, 1},
    {Rgb(31, 40, 4), true, 2},   {Rgb(10, 16, 4), false, 1}, {Rgb(31, 63, 28), true, 1},
    {Rgb(20, 42, 22), true, 1},  {Rgb(31, 62, 8), true, 1},  {Rgb(10, 58, 31), true, 1},
    {Rgb(26, 36, 10), true, 1},  {Rgb(18, 36, 18), true, 1}, {Rgb(31, 63, 31), true, 1},
    {Rgb(31, 62, 8), true, 1},   {Rgb(31, 50, 6), true, 1},
};
constexpr uint16_t kShadow = Rgb(2, 4, 2);

SpriteArt GlyphFrame(int glyph, const FontStyle& style) {
    std::vector<std::string> rows = fontGlyphs_Rows(glyph);
    const int s = style.scale;
    const int extra = style.shadow ? 1 : 0;
    const int w = int(rows[0].size()) * s + extra, h = int(rows.size()) * s + extra;
    SpriteArt art;
    art.width = int16_t(w);
    art.height = int16_t(h);
    art.xOffset = 1;  // one clear column between letters
    art.pixels.assign(size_t(w) * size_t(h), 0);
    auto ink = [&](int x, int y) {
        int gx = x / s, gy = y / s;
        return x >= 0 && y >= 0 && gy < int(rows.size()) && gx < int(rows[size_t(gy)].size()) &&
               rows[size_t(gy)][size_t(gx)] == '#';
    };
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

// The previous and next arrows, each as hovered, plain and held: a
// triangle in a 25 x 25 button.
std::vector<SpriteArt> ArrowFrames() {
    const uint16_t faces[3] = {Rgb(31, 58, 10), Rgb(22, 44, 10), Rgb(31, 63, 31)};
    const uint16_t backs[3] = {Rgb(8, 16, 8), Rgb(6, 12, 6), Rgb(14, 28, 14)};
    std::vector<SpriteArt> frames;
    for (int dir = 0; dir < 2; ++dir)
        for (int look = 0; look < 3; ++look) {
            SpriteArt art;
            art.width = art.height = 25;
            art.pixels.assign(25 * 25, backs[look]);
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 25; ++x) {
                    // Tip at x 5 (previous) or 19 (next), widening to 15
                    // rows at the other end.
                    int along = dir == 0 ? x - 5 : 19 - x;
                    int off = y > 12 ? y - 12 : 12 - y;
                    if (along >= 0 && along <= 14 && 2 * off <= along) art.pixels[size_t(y * 25 + x)] = faces[look];
                }
            frames.push_back(art);
        }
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
        } else if (word == "placeholders") {
            long n = -1;
            if (!(words >> n) || n < 1 || n > kMaxFrames) return fail("placeholders without a count");
            for (long i = 0; i < n; ++i) frames.back().push_back(NumberedFrame(int(frames.back().size())));
        } else if (word == "numbered") {
            long first = -1, n = -1;
            if (!(words >> first >> n) || first < 0 || first > 99999 || n < 1 || n > kMaxFrames)
                return fail("numbered needs a first number and a count");
            for (long i = 0; i < n; ++i) frames.back().push_back(NumberedFrame(int(first + i)));
        } else if (word == "arrows") {
            std::vector<SpriteArt> arrows = ArrowFrames();
            frames.back().insert(frames.back().end(), arrows.begin(), arrows.end());
        } else if (word == "picture") {
            long w = 0, h = 0;
            if (!(words >> w >> h) || w < 13 || h < 13 || w > 800 || h > 600)
                return fail("picture needs a width and a height of 13 to 800 x 600");
            frames.back().push_back(PictureFrame(int(w), int(h)));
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
