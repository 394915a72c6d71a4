// spritegen.h -- the generated sprite banks: our fonts drawn into glyph
// frames, and the banks the manifest data/sprite_banks.txt lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/spritebank_writer.h"

// Frames of the font block that starts every resident bank: fonts 0-15 of
// 133 glyphs each, then the ten digits of fonts 16-19.
constexpr int kFontBlockFrames = 16 * 133 + 4 * 10;

// The font block, or only its first `fonts` fonts (133 glyphs each, no
// digit fonts) for a bank that holds fewer.
std::vector<SpriteArt> spriteGen_FontBlock(int fonts = 16);

constexpr int kMapFrameCount = 204;

struct GeneratedBank {
    std::string path;  // archive path
    std::vector<uint8_t> bytes;
};

// Reads the manifest's text: "bank PATH" starts a bank, "fonts" adds the
// font block to it ("fonts N" only fonts 0 to N - 1), "icons FAMILY N W H"
// N pictures of a family of the icon art (icon_art.h) at W x H, "icon NAME
// W H" one named picture, "mapframes" the campaign map's kMapFrameCount frames (markers by relation
// level, route dots, camera and toggle buttons, numbered boxes between),
// "arrows" the previous and next arrows (hovered, plain, held each),
// "toggles" the clan map's six toggle buttons with their hovered and
// pressed rings, "workbuttons" the workforce screen's 14 button layers,
// "picture W H" a framed panel, "frames N" states how many frames
// it has by then (so that numbers other code depends on cannot drift); "#"
// starts a comment.
bool spriteGen_Banks(const std::string& manifest, std::vector<GeneratedBank>* banks, std::string* error);

// The number painter's box alone: a framed box showing the number, the look
// of a frame not drawn yet, which "glentool data check" reports.
SpriteArt spriteGen_NumberedBox(int number);

// A picture frame of width x height with the number boxed in its middle
// (cut at the frame's edges when it is wider).
SpriteArt spriteGen_NumberedPicture(int width, int height, int number);

// Opaque art must never hold a colour that a 555 display would turn into
// the transparent 0; such a colour takes the next green step instead.
uint16_t spriteGen_SafeColour(uint16_t pixel);
