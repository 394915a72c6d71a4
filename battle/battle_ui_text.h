// battle_ui_text.h -- the battle interface's two sprite fonts, queued on
// the overlay.  A text is measured as the layout expects (a small space 6
// pixels) but drawn with its own advances (4), so centred and right-aligned
// texts sit the way the panels were laid out.  "raw" texts take sprites by
// character code instead of by the 2D kit's glyph map.
#pragma once

#include <cstdint>

// Alignment 0 left, 1 right (x - width), any other centred (x - width / 2).
// Answers the advance drawn.  Clears the large-text flag.
int battleUi_DrawText(int x, int y, const char* text, int alignment, bool raw);
int battleUi_TextWidth(const char* text, bool raw);
int battleUi_DrawTextLarge(int x, int y, const char* text, int alignment, bool raw, bool highlight);
int battleUi_TextWidthLarge(const char* text, bool raw);
// The value in the radix, a minus sign for a negative one, raw in the
// small font.
int battleUi_DrawNumber(int x, int y, int32_t value, int radix, int alignment);
