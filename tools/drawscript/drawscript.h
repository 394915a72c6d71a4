// drawscript.h -- the little language of "glentool gfx draw": one call of
// the 2D kit per line, drawn on the whole image as one surface.
//
//   fill C                      line X Y DX DY C       fillrect X Y DX DY C
//   rect X Y W H C              grid X Y W H CSTEP RSTEP C
//   circle CX CY C R            pie Q T R N KIND       bevel X Y W H R G B
//   dim                         invert                 fade C N
//   tri X Y U V SHADE (three times) FLAGS
//
// Colours are 16-bit numbers (decimal or 0x...) or rgb:R,G,B with 5-bit
// channels.  Blank lines and lines starting with '#' are skipped.
#pragma once

#include <cstddef>
#include <string>

#include "gfx2d/surface.h"

// Runs the script on the surface (which must cover the whole locked back
// image).  Returns 0, or the number of the first bad line with the reason
// in *error; the lines before it have been drawn.
int drawScript_Run(surface_type* s, const char* text, size_t size, std::string* error);
// Frees what the script's drawing kept (the triangle's texture).
void drawScript_Reset();
