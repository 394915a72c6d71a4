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

}  // namespace

uint16_t spriteGen_SafeColour(uint16_t pixel) {
    if (pixel != 0 && pix16_To555(pixel) == 0) return uint16_t(pixel + 0x0020);
    return pixel;
}

std::vector<SpriteArt> spriteGen_FontBlock() {
    std::vector<SpriteArt> frames;
    frames.reserve(kFontBlockFrames);
    for (int font = 0; font < 16; ++font)
        for (int glyph = 1; glyph <= 133; ++glyph) frames.push_back(GlyphFrame(glyph, kStyles[font]));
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
            std::vector<SpriteArt> block = spriteGen_FontBlock();
            frames.back().insert(frames.back().end(), block.begin(), block.end());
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
