// tex_load.h -- loading a texture of the battle by name.
//
// A texture is known by a handle: one pointer-sized integer for the model
// loader, the terrain and the sprite pages alike, because the renderer's
// loader answers the address of its texture record.  0 and -1 mean no
// texture; drawing code binds nothing for either.
//
// Until the renderer's loader is built the body is a stand-in that reads the
// file through the .3df reader and hands out 1, 2, 3 ... in load order,
// keeping the names for tests.
#pragma once

#include <cstdint>

using TexHandle = intptr_t;
constexpr TexHandle kTexLoadFailed = -1;

inline bool tex_IsNone(TexHandle texture) { return texture == 0 || texture == kTexLoadFailed; }

// Opens name + ".3df" in the archive's current folder (callers change
// folders themselves) and reads it: a handle, or -1 when the file is missing
// or its header refused, with nothing counted.  A file shorter than its
// header promises ends the program with the archive's fatal error.
TexHandle tex_Load3df(const char* name);

// The textures loaded since the last reset, in load order.
int tex_LoadedCount();
const char* tex_LoadedName(int index);
// Forgets them (the battle's texture table is emptied).
void tex_ResetLoaded();
