// r3d.h -- the battle's GL renderer: set-up and shut-down of the GL
// surface, its fixed state, the state caches every drawing routine shares,
// the fog, the two root viewports and the end of each rendered frame.
//
// Screen-space convention for everything that draws: the program projects
// each vertex itself and sends glVertex3f(x, y, w) with x, y pixels of the
// 640 x 480 view (y down) and w the depth in front of the eye; the
// modelview maps w = 65535 onto the far plane and nearer onto greater
// window depth, which the GEQUAL depth test against a buffer cleared to 0
// keeps.  Texture coordinates go as (s q, t q, 1, q) with q = 1 / w.  A
// drawing routine keeps one GL_TRIANGLES batch open and brackets each state
// change with End and Begin; the frame end closes the last batch.
#pragma once

#include <cstdint>

#include "engine3d/viewport.h"

// One texture of the battle: its GL name and residence priority (0 when
// loaded, 1 whenever bound, 0.1 less at each frame end down to 0).
struct TextureRecord {
    uint32_t name;
    float priority;
};
constexpr int kTextureTableSize = 4000;
// In load order; the count is reset by r3d_Init and r3d_FreeTextures.
extern TextureRecord gTexture_table[kTextureTableSize];
extern int32_t gTexture_count;

constexpr int kR3dWidth = 640;
constexpr int kR3dHeight = 480;

// 1 when the driver names "GL_EXT_packed_pixels" as a whole token.
extern uint8_t gPacked_pixels;
// Entry i = 0.3 + i / 255: a lighting byte as a GL colour value.
extern float gIntensity_ramp[256];
// Mirrors of GL_ALPHA_TEST and GL_BLEND, and the name bound last.
extern uint8_t gAlpha_test_on;
extern uint8_t gBlend_on;
extern uint32_t gBound_texture;
// The last distance factor handed to a fog setter; 1.0 until then.
extern float gFog_distance;
// The two root viewports, 640 x 480 at (0, 0): the battle view, handed to
// the scene, the weather and the world sprites, and the screen's.
extern Viewport gBattle_viewport;
extern Viewport gScreen_viewport;

// Releases the 2D display, opens the GL surface and sets the fixed state.
// 1, or 0 when no surface can be had (the caller ends the program).  A
// target with alpha bits is fatal: the blend needs destination alpha 1.
int r3d_Init();
// No mode is switched: the window keeps its size and the frame is scaled.
int r3d_SetFullScreenMode(int width, int height, int bits);
// Opens the surface: 1 when it stands.
int r3d_SetPixelFormat();
// gPacked_pixels from the driver's extension string.
void r3d_CheckExtensions();
// 1 when the name is a whole token of the driver's extension string.
int r3d_HasExtension(const char* name);
// Fills both root viewports.  1.
int SetDisplayMode();
// glViewport of the record's corner and size, each truncated; the clear
// colour from the colour word's bytes, lowest first red, green, blue.
void r3d_SetViewport(const Viewport* viewport, uint32_t colour);
// EXP2 fog of density d^3 x 60, d = (x + 0.029) x 9.0909; r3d_SetFog also
// makes the colour word (bytes red, green, blue) the fog and clear colour.
void r3d_SetFog(float x, uint32_t colour);
// The density alone, inside an open batch: ends it and opens a new one.
void r3d_SetFogDensity(float x);
// Closes the batch, flushes the overlay, swaps, clears colour and depth and
// ages every texture's priority.
void r3d_EndFrame();
// Draws the overlay list (overlay.h) and empties it and its layers.
void r3d_FlushOverlay();
// Deletes names 0 .. count and empties the table.  1.
int r3d_FreeTextures();
// Closes the GL surface.  0, which callers ignore.
int r3d_Shutdown();
void r3d_PreEndFrame();
void r3d_KeyF12Hook();
void r3d_DrawLightningBolt(const void* points);

// The shared state rules.  Callers outside a batch use them as they are;
// inside one, bracket them with End and Begin.
// Binds a present record (not null, not the loader's -1) unless its name is
// bound already, and raises its priority to 1.
void r3d_BindTexture(TextureRecord* texture);
// Turns the alpha test on or off through the cache; the bound texture's
// filters go to nearest while it is on and back to linear after.
void r3d_SetAlphaTest(bool on);
void r3d_SetBlend(bool on);
// 1 / q as every drawing routine computes it: the bit-trick estimate and
// one Newton step.
float r3d_WFromQ(float q);
// One vertex of the convention: texture coordinates (s, t) and the screen
// point (x, y) at q = 1 / w.
void r3d_Vertex(float x, float y, float q, float s, float t);
