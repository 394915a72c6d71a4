// font_glyphs.h -- the look of our fonts: a small bitmap alphabet covering
// every glyph of the character map, drawn as rows of '#' and '.'.
#pragma once

#include <string>
#include <vector>

// Glyph cells are this many rows: two for the accents of capitals, seven of
// capital height, two of descender.
constexpr int kGlyphRows = 11;

// The rows of glyph g (1-133) of the character map, each row the glyph's
// width in '#' (ink) and '.' (clear).
std::vector<std::string> fontGlyphs_Rows(int glyph);
