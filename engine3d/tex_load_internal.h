// tex_load_internal.h -- what the two bodies of tex_Load3df share.
#pragma once

#include <cstdint>

#include "engine3d/tex3df.h"
#include "engine3d/tex_load.h"

// p8 and the 16-bit formats have a path to GL; the other 8-bit formats
// would be read as 16-bit texels, twice their data, and are refused.
inline bool tex_CanUpload(int32_t format) { return format == TEX3DF_P8 || tex_Is16Bit(format); }

// The body used while no GL surface is open.
TexHandle tex_ReadWithoutGl(const char* name);
