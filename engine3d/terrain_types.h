// terrain_types.h -- the ground types' tables as others read them: the
// types each height band chooses among and the transition table's entries.
// The data builder draws the land textures from them.
#pragma once

#include <cstdint>

// The transition table's entry for a quad whose own corner has type `own`
// and a differing corner type `other` (even types 0-38): g, whose textures
// are 28 + 6|g| plus the corner pattern's form.
int32_t terrain_TransitionEntry(int32_t own, int32_t other);
// The types height band b (0-8) chooses among, and their count.
const int32_t* terrain_BandTypes(int band, int32_t* count);
