// gl_batch.h -- the batching layer between the renderer's GL calls and the
// real library.
//
// The renderer speaks immediate mode: a GL_TRIANGLES batch kept open, closed
// and reopened round every bind or switch, three calls a vertex.  On a
// software rasteriser each real change of texture or switch costs far more
// than the triangles it separates, so the layer takes the calls as they
// come, keeps what GL would hold (the bound texture, each texture's
// filters, the environment mode, the switches, the fog density) and files
// every triangle under the state it was sent in.  The triangles go to GL
// as vertex arrays, one draw per state, when something other than drawing
// comes: a swap, a flush, a clear, a viewport or matrix change, an upload,
// a read-back, or a state this layer does not keep.
//
// Triangles drawn with the depth test on and blending off may be drawn out
// of order between states: each keeps or loses its pixels by depth alone,
// so the picture is the same where depths differ.  Where they are equal the
// later triangle wins, which faces lying on one another meet, so the runs
// of one model keep their order (a group, below); two models whose
// surfaces cross within one step of the 16-bit depth buffer may show the
// other one's pixels along the crossing.  Anything else (blending, the
// depth test off, a primitive other than triangles) is drawn in its place,
// after all that came before it.  Within one state the triangles keep
// their order.
//
// Textures handed over in the 5-5-5-1 form are kept with 8-bit channels,
// each widened by repeating its top bits: llvmpipe filters those to the
// same colours and samples them much faster.
#pragma once

#include "engine3d/gl_dispatch.h"

// A group: the triangles of one model, whose faces may lie on one another
// (a blade on its hilt) and must then be drawn in their order.  Between
// BeginGroup and EndGroup the runs of triangles are drawn in the order they
// come, while the triangles of different groups may still share draws.
void glBatch_BeginGroup();
void glBatch_EndGroup();

// After this many vertices have gone to draws since the last flush, the
// layer flushes between two draws, so that a renderer with threads of its
// own starts filling while the rest of the frame is sent.
constexpr long kGlBatchHandOverVertices = 3000;
// Those flushes so far, for the tests.
long glBatch_HandOverCount();

// Real draws issued since the count was last reset (each one state's
// triangles, or one pass-through primitive), for the tests.
long glBatch_DrawCount();
void glBatch_ResetDrawCount();
