// tex3df_write.h -- writing ".3df" files: our own textures and palettes,
// made by the data builder.  Each file is what the reader reads back field
// for field: lines "3df v1.0", the format name, "lod range: S L" and
// "aspect ratio: X Y", each ended by a line feed; the compression table or
// the palette when the format has one; then the levels, largest first, every
// value big-endian.
#pragma once

#include <cstdint>
#include <vector>

#include "engine3d/tex3df.h"

// Fills the header fields of a record (not the table or the data) for a
// texture whose largest level is width x height (powers of two up to 256,
// sides at most 8 : 1) and whose chain runs down to the level whose longer
// side is smallestSize (a power of two, at most the longer side).  False
// when those cannot be stated in a header.
bool tex_Describe3df(int32_t format, int32_t width, int32_t height, int32_t smallestSize,
                     Tex3dfInfo* info);

// The whole file for a record: info.data holds dataSize bytes as the reader
// gives them (16-bit texels in host order), info.table the palette or the
// compression table when the format has one.  False, with file untouched,
// when the record does not describe a texture the header can state.
bool tex_Write3df(const Tex3dfInfo& info, std::vector<uint8_t>* file);

// Every level of a chain from its largest level: each further level takes
// 2 x 2 blocks of the one above (2 x 1 or 1 x 2 once a side is 1).  p8
// takes the palette index nearest the block's mean colour, yiq the code
// whose colour through the compression table is nearest, ap88 and ayiq8422
// those with the mean alpha; every other format the mean of each of its
// channels (the reserved ones as one channel).  largest is width x height
// texels in the data's form; table is the file's palette or compression
// table.  The result is the record's data, largest level first.
std::vector<uint8_t> tex_MakeChain(const Tex3dfInfo& info, const uint8_t* largest);

// The index of the palette entry (0x00RRGGBB words) nearest a colour by
// squared distance, the lowest index on a tie.
uint8_t tex_NearestIndex(const uint32_t* palette, uint8_t r, uint8_t g, uint8_t b);
