// tex_idlist.h -- the texture id list "objects\mapid.txt": the pooled unit
// textures by number, read at every battle start, and the cache of the
// textures loaded from the pool.
//
// Each line holds a number and a name in double quotes ("12 \"k.red.tga\"").
// The file is outside input: a number outside 0-299 ends the program naming
// the line, a line without a number is skipped, lines are read to 260
// characters and names cut to 259.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine3d/tex_load.h"

constexpr int kTexIds = 300;
constexpr int kTexIdNameSize = 260;
constexpr int kTexIdLineSize = 260;

// Empties the names and reads the list from the archive's current folder;
// the count becomes the last numbered line's number + 1.  A missing file is
// fatal, naming it.
void tex_LoadIdList(const char* path);
// The same from bytes already read (name: for messages).
void tex_ParseIdList(const char* name, const char* bytes, size_t size);
int tex_IdCount();
// The name stored under a number ("" for none, null outside 0-299).
const char* tex_IdName(int number);

// Replaces the name in place by its number as "%03d" (exact comparison,
// the first match); "Can't find %s" is fatal.  The buffer holds at least 4
// bytes.
void tex_IdOf(char* name);
// The number of a name, or -1.
int tex_FindId(const char* name);

// The first number of a text: skips to the first digit, "." or "-" and
// converts the run of digits, ".", "-" and "e" there, truncated toward zero.
// False when the run holds no digit or there is none.
bool unit_ParseNumber(const char* text, double* value);
// The text between the first two double quotes (to the end when the second
// is missing), cut to size - 1 characters; false without a quote.
bool unit_ParseQuoted(const char* text, char* out, size_t size);

// The textures loaded from the pool by number: every entry none (-1), as
// the battle starts.
void tex_ResetCache();
TexHandle tex_CachedTexture(int number);
// A pool texture by its "%03d" id: the cached one, or loaded from the pool
// folder "..\..\..\tpool\texture" of a model's level folder (the current
// folder is kept); "Cannot Find Texture" is fatal.
TexHandle tex_PoolFind(const char* name);
constexpr const char* kTexPoolFolder = "..\\..\\..\\tpool\\texture";
