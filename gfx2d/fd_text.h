// fd_text.h -- word-wrapped text: the event pages, several strategic panels,
// the news and the front end's text panels print their paragraphs with it.
#pragma once

#include <cstdint>

#include "gfx2d/surface.h"

constexpr int32_t kWrapLineChars = 255;  // a line longer than this is cut
constexpr int32_t kWrapWordChars = 29;   // a word longer than this is cut

// Receives each finished line and the y it is drawn at.
using fd_WrapSink = void (*)(void* context, int32_t y, const char* line);

// Breaks text into lines narrower than width in font, the first at y and
// each next one lineHeight lower, handing each to sink.  Words end at a
// blank, which stays with them; a text's last word joins the last line
// whatever its width.  Returns the height used (lineHeight for an empty
// text, which hands over nothing).
int32_t fd_WrapText(int32_t y, int32_t width, int32_t lineHeight, const char* text, int16_t font,
                    fd_WrapSink sink, void* context);

// fd_WrapText drawing each line at (x, its y) with draw2d_DrawText and
// alignment.  Returns the height used.
int32_t fd_PrintWrapped(surface_type* surface, int16_t x, int16_t y, int32_t width, int32_t lineHeight,
                        const char* text, int16_t font, int16_t alignment);
