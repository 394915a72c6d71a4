// fd_paint.h -- a small painter for the front end's generated art: a canvas
// of 565 pixels with boxes, lines, discs, our bitmap letters and the
// buttons' three looks, and the two ways out of it (a sprite frame, or 555
// rows for a background image).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/spritebank_writer.h"

constexpr uint16_t fdRgb(int r5, int g6, int b5) {
    return uint16_t(((r5 & 31) << 11) | ((g6 & 63) << 5) | (b5 & 31));
}

struct FdCanvas {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;  // 565, top row first; 0 is see-through in a frame

    FdCanvas(int w, int h, uint16_t fill = 0);
    void Put(int x, int y, uint16_t colour);  // outside the canvas: nothing
    uint16_t At(int x, int y) const;          // outside the canvas: 0
    void Fill(int x, int y, int w, int h, uint16_t colour);
    void Outline(int x, int y, int w, int h, uint16_t colour);
    // A line of the given thickness (a square pen).
    void Line(int x0, int y0, int x1, int y1, uint16_t colour, int pen = 1);
    void Disc(int cx, int cy, int radius, uint16_t colour);
    void Ring(int cx, int cy, int radius, uint16_t colour);
    // Another canvas at (x, y), its 0 pixels see-through.
    void Paste(const FdCanvas& art, int x, int y);
    // Every pixel of the rectangle scaled toward black: keep/8 of each channel.
    void Darken(int x, int y, int w, int h, int keep);
};

// Our letters at a whole scale with a shadow one pixel down and right;
// returns the x after the text.  Characters without a glyph leave a gap.
int fdPaint_Text(FdCanvas& canvas, int x, int y, const std::string& text, int scale, uint16_t colour,
                 uint16_t shadow);
int fdPaint_TextWidth(const std::string& text, int scale);
// Centred on cx, its top at y.
void fdPaint_TextCentred(FdCanvas& canvas, int cx, int y, const std::string& text, int scale,
                         uint16_t colour, uint16_t shadow);

// The three looks of a button: the unlit one is painted into the
// background, the lit and the pressed ones are sprite frames drawn over it.
enum FdLook { FD_UNLIT, FD_LIT, FD_PRESSED };
// A bevelled button of w x h with its label centred (scale 2 when it fits).
void fdPaint_Button(FdCanvas& canvas, int x, int y, int w, int h, FdLook look, const std::string& label);
FdCanvas fdPaint_ButtonArt(int w, int h, FdLook look, const std::string& label);

// The canvas as a sprite frame: no opaque pixel may turn into the
// transparent 0 on a 555 display.
SpriteArt fdPaint_Frame(const FdCanvas& canvas);
// The canvas as 555 pixels, top row first, for a TGA background.
std::vector<uint16_t> fdPaint_To555(const FdCanvas& canvas);

// Colours the front end's art shares.
namespace fdColour {
constexpr uint16_t kGround = fdRgb(4, 11, 5);
constexpr uint16_t kGroundLine = fdRgb(6, 15, 6);
constexpr uint16_t kArea = fdRgb(3, 6, 3);
constexpr uint16_t kAreaEdge = fdRgb(18, 32, 8);
constexpr uint16_t kTitle = fdRgb(30, 54, 14);
constexpr uint16_t kShadow = fdRgb(1, 2, 1);
constexpr uint16_t kLabel = fdRgb(24, 48, 20);
}  // namespace fdColour
