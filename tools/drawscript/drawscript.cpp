// drawscript.cpp -- reads and runs "gfx draw" scripts.
#include "tools/drawscript/drawscript.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx2d/colour.h"
#include "gfx2d/crossfade.h"
#include "platform/display/display.h"
#include "gfx2d/effects.h"
#include "gfx2d/shapes.h"
#include "strategy/screens/rm_draw.h"
#include "tools/drawscript/drawtriangle.h"

namespace {

// One script line: its words, with the command at index 0 and its values from 1, and the first
// error met. Each parser returns false on failure, so checks can be chained with || and stop at
// the first bad value.
struct Line {
    std::vector<std::string> words;
    std::string error;

    // Keeps the earliest message and always returns false, so a caller can write return Fail(...)
    // in one step.
    bool Fail(const std::string& why) {
        if (error.empty()) error = why;
        return false;
    }
    // Index i must exist, so the number of values has to be checked first. On failure *out is left
    // alone.
    bool Int(size_t i, long lo, long hi, long* out) {
        const std::string& w = words[i];
        errno = 0;
        char* end = nullptr;
        // Base 0 lets the prefix choose the base: 0x1F is 31 and 010 is 8, while 08 is refused
        // because parsing stops at the 8.
        long v = strtol(w.c_str(), &end, 0);
        // *end catches trailing characters such as 12x; errno, cleared above, catches values too
        // big for a long.
        if (w.empty() || *end || errno) return Fail("\"" + w + "\" is not a whole number");
        if (v < lo || v > hi)
            return Fail("\"" + w + "\" lies outside " + std::to_string(lo) + " to " + std::to_string(hi));
        *out = v;
        return true;
    }
    bool I16(size_t i, int16_t* out) {
        long v = 0;
        if (!Int(i, -32768, 32767, &v)) return false;
        *out = int16_t(v);
        return true;
    }
    bool Float(size_t i, float* out) {
        const std::string& w = words[i];
        errno = 0;
        char* end = nullptr;
        float v = strtof(w.c_str(), &end);
        // strtof accepts inf and nan as valid text, so isfinite is what keeps them out of the
        // drawing calls.
        if (w.empty() || *end || errno || !std::isfinite(v)) return Fail("\"" + w + "\" is not a number");
        *out = v;
        return true;
    }
    // Takes either rgb:R,G,B, packed by pix16_PackRgb, or a plain number from 0 to 65535 used as
    // the pixel value unchanged.
    bool Colour(size_t i, uint16_t* out) {
        const std::string& w = words[i];
        if (w.rfind("rgb:", 0) == 0) {
            int r, g, b, used = 0;
            // %n stores how many characters were read, so the next one must be the terminator. For
            // rgb:1,2,3x, used is 5 and index 9 holds the x, which is refused.
            if (sscanf(w.c_str() + 4, "%d,%d,%d%n", &r, &g, &b, &used) != 3 || w.c_str()[4 + used] ||
                r < 0 || r > 31 || g < 0 || g > 31 || b < 0 || b > 31)
                return Fail("\"" + w + "\" is not rgb:R,G,B with channels 0 to 31");
            *out = pix16_PackRgb(r, g, b);
            return true;
        }
        long v = 0;
        if (!Int(i, 0, 65535, &v)) return false;
        *out = uint16_t(v);
        return true;
    }
};

// Carriage return counts as a space, so scripts with CRLF line ends parse the same. A blank line
// gives an empty list.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The picture so far as A, a picture of one colour as B, one step of n.
void Fade(surface_type* s, uint16_t colour, int32_t n) {
    // Rows are packed without padding, which is why B is loaded with a pitch of width * 2 bytes
    // while A uses the surface's own pitch.
    std::vector<uint16_t> plain(size_t(s->width) * size_t(s->height), colour);
    fade_Open(s->pixels, s->width, s->height, s->pitch);
    if (display_Is555()) fade_Use555();
    fade_AllocA();
    fade_AllocB();
    fade_LoadA(s->pixels, s->pitch);
    fade_LoadB(reinterpret_cast<const uint8_t*>(plain.data()), s->width * 2);
    // The surface is both source A and the output, so it has to be loaded before the blend writes
    // over it.
    fade_SetOutput(s->pixels, s->pitch);
    fade_BlendStep(n);
    fade_Close();
}

// Needs at least one word. Every branch checks all its values before it draws, so a line that
// fails leaves the surface as the lines before it made it.
bool RunLine(surface_type* s, Line& l) {
    const std::string& cmd = l.words[0];
    const size_t n = l.words.size() - 1;
    auto count = [&l, &cmd, n](size_t want) {
        return n == want || l.Fail("\"" + cmd + "\" takes " + std::to_string(want) + " values, not " + std::to_string(n));
    };
    int16_t a[8];
    uint16_t c;
    if (cmd == "fill") {
        if (!count(1) || !l.Colour(1, &c)) return false;
        draw2d_FillRect(s, 0, 0, int16_t(s->width), int16_t(s->height), c);
    } else if (cmd == "line" || cmd == "fillrect" || cmd == "rect") {
        if (!count(5) || !l.I16(1, &a[0]) || !l.I16(2, &a[1]) || !l.I16(3, &a[2]) || !l.I16(4, &a[3]) || !l.Colour(5, &c))
            return false;
        if (cmd == "line") draw2d_DrawLine(s, a[0], a[1], a[2], a[3], c, nullptr);
        else if (cmd == "fillrect") draw2d_FillRect(s, a[0], a[1], a[2], a[3], c);
        else draw2d_DrawRect(s, a[0], a[1], a[2], a[3], c);
    } else if (cmd == "grid") {
        if (!count(7)) return false;
        for (size_t i = 0; i < 6; ++i)
            if (!l.I16(i + 1, &a[i])) return false;
        if (!l.Colour(7, &c)) return false;
        draw2d_DrawGrid(s, a[0], a[1], a[2], a[3], a[4], a[5], c);
    } else if (cmd == "circle") {
        // The colour is the third value here, ahead of the last number, unlike the other shapes,
        // where it ends the line.
        if (!count(4) || !l.I16(1, &a[0]) || !l.I16(2, &a[1]) || !l.Colour(3, &c) || !l.I16(4, &a[2])) return false;
        draw2d_DrawCircle(s, a[0], a[1], c, a[2]);
    } else if (cmd == "pie") {
        long q, number, kind;
        float t, r;
        if (!count(5) || !l.Int(1, 0, 3, &q) || !l.Float(2, &t) || !l.Float(3, &r) || !l.Int(4, 0, 9, &number) ||
            !l.Int(5, -32768, 32767, &kind))
            return false;
        draw2d_DrawPieSegment(s, int32_t(q), t, r, int32_t(number), int32_t(kind), 1);
    } else if (cmd == "bevel") {
        if (!count(7)) return false;
        long v[7];
        for (size_t i = 0; i < 4; ++i)
            if (!l.Int(i + 1, -32768, 32767, &v[i])) return false;
        // The last three values have a tighter range than the four before them, hence two loops
        // over one array.
        for (size_t i = 4; i < 7; ++i)
            if (!l.Int(i + 1, -63, 63, &v[i])) return false;
        draw2d_BevelBar(s, int32_t(v[0]), int32_t(v[1]), int32_t(v[2]), int32_t(v[3]), int32_t(v[4]), int32_t(v[5]),
                        int32_t(v[6]));
    } else if (cmd == "dim") {
        if (!count(0)) return false;
        draw2d_DimAndPresent(s);
    } else if (cmd == "invert") {
        if (!count(0)) return false;
        draw2d_InvertSurface(s);
    } else if (cmd == "fade") {
        long steps;
        if (!count(2) || !l.Colour(1, &c) || !l.Int(2, 0, 15, &steps)) return false;
        Fade(s, c, int32_t(steps));
    } else if (cmd == "tri") {
        // Fifteen floats go to drawTriangle_Draw as one array, followed by a flags word that may
        // be written in hex.
        if (!count(16)) return false;
        float v[15];
        for (size_t i = 0; i < 15; ++i)
            if (!l.Float(i + 1, &v[i])) return false;
        long flags;
        if (!l.Int(16, 0, 0xFFFF, &flags)) return false;
        drawTriangle_Draw(s, v, int32_t(flags));
    } else {
        return l.Fail("unknown drawing \"" + cmd + "\"");
    }
    return true;
}

}  // namespace

// Runs lines in order and stops at the first bad one, returning its number counted from 1, or 0 if
// all ran. *error is written only on failure, and drawing done by earlier lines stays.
int drawScript_Run(surface_type* s, const char* text, size_t size, std::string* error) {
    int number = 0;
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && text[end] != '\n') ++end;
        // Blank and comment lines are counted too, so the number matches what a text editor shows.
        ++number;
        std::string raw(text + pos, end - pos);
        // Steps over the newline. Without a final newline pos ends at size + 1, which still ends
        // the loop.
        pos = end + 1;
        // The parsers work on C strings and would stop at a zero byte, taking 5 followed by a zero
        // and junk as 5. Comment lines are checked as well.
        if (raw.find('\0') != std::string::npos) {
            *error = "a zero byte";
            return number;
        }
        Line l;
        l.words = Words(raw);
        // Only a # that starts the first word marks a comment; one later in the line is counted as
        // a value.
        if (l.words.empty() || l.words[0][0] == '#') continue;
        if (!RunLine(s, l)) {
            *error = l.error;
            return number;
        }
    }
    return 0;
}

// Fade closes its own session after each step, but RunLine never resets the triangle module, so
// anything that keeps between draws lasts until this call.
void drawScript_Reset() {
    fade_Close();
    drawTriangle_Reset();
}
