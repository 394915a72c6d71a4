// tex_load.h -- loading a texture of the battle by name.
//
// A texture is known by a handle: one pointer-sized integer for the model
// loader, the terrain and the sprite pages alike, because the renderer's
// loader answers the address of its texture record.  0 and -1 mean no
// texture; drawing code binds nothing for either.
//
// While the battle's GL surface is open, a texture becomes a record of the
// battle's texture table (r3d.h) with a complete mipmap chain, and its handle
// is the record's address, valid until the table is emptied at the end of
// the battle.  With no surface open (the tools, the AI's tests) the file is
// only read, and handles count 1, 2, 3 ... in load order, the names kept for
// tests.
#pragma once

#include <cstdint>

using TexHandle = intptr_t;
constexpr TexHandle kTexLoadFailed = -1;

inline bool tex_IsNone(TexHandle texture) { return texture == 0 || texture == kTexLoadFailed; }

// Opens name + ".3df" in the archive's current folder (callers change
// folders themselves) and reads it: a handle, or -1 when the file is missing,
// its header refused or its format an 8-bit one other than p8, with nothing
// counted.  A file shorter than its header promises ends the program with the
// archive's fatal error; so does a texture past the table's 4000, naming it.
// With a surface open the load binds the new texture and leaves the bind
// cache empty, so that the next bind of any texture reaches GL.
TexHandle tex_Load3df(const char* name);
// The same through the sprite palette; 0 for a missing or refused file.
TexHandle tex_LoadSprite3df(const char* name);

// Upload every level of the texture bound now, from the texels of a file
// (its levels largest first, each side halved per level and never below 1,
// down to the level whose longer side is smallestSize), then completes the
// chain to 1 x 1 with levels cut from the start of the last file level.
// Paletted: through gCurrent_palette, 5-5-5-1 when gPacked_pixels is set,
// else 32-bit.  16-bit: texels as ARGB1555 words in host order, uploaded in
// the 32-bit form, cut where the word's alpha bit is 0.
void tex_UploadPaletted(int32_t width, int32_t height, const uint8_t* texels, int32_t smallestSize);
void tex_Upload16(int32_t width, int32_t height, const uint16_t* texels, int32_t smallestSize);
// The bytes of the upload buffer: one 256 x 256 level in 32-bit form.
constexpr uint32_t kTexUploadBufferSize = 256 * 256 * 4;

// The textures read with no surface open since the last reset, in load
// order.
int tex_LoadedCount();
const char* tex_LoadedName(int index);
// Forgets them (the battle's texture table is emptied).
void tex_ResetLoaded();
