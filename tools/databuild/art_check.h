// art_check.h -- finds the art a player would see as unfinished: a sprite
// frame that is a numbered box, empty or flat, a battle sprite that is a
// numbered box or shows its own number, and a land texture that is a checker or flat.  "glentool
// data check" runs it over a built data folder; the builder's tests run it
// over each bank they draw.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx2d/spritebank_writer.h"

enum class ArtFault { kNone, kPlaceholder, kEmpty, kFlat };

const char* artCheck_FaultName(ArtFault fault);

// A frame's fault: a box showing a number as the builder's number painter
// draws it (alone, or centred in a bordered picture), no opaque pixel, or
// fewer than three colours over most of its area (frames under 16 pixels
// are too small to judge flat).
ArtFault artCheck_Frame(const SpriteArt& frame);

// The frames of a sprite bank file; false when the bytes are not one (the
// counts must match the size exactly).
bool artCheck_ParseBank(const std::vector<uint8_t>& bytes, std::vector<SpriteArt>* frames);

// The leading frames of a bank that are the font block's glyphs (a space is
// rightly empty, so glyphs are not judged as pictures).
int artCheck_FontFrames(const std::vector<SpriteArt>& frames);

// A land texture's largest level, as colours: a placeholder when it is a
// checker of flat blocks, flat when it has fewer than four colours.
ArtFault artCheck_LandTexels(const std::vector<uint32_t>& rgb, int width, int height);

// Battle sprite `number`'s rectangle on its page, as palette indexes: empty,
// the numbered box the builder paints for that number, or any picture with
// that number written on it in the builder's digits (a numbered plate).
ArtFault artCheck_BattleCell(const std::vector<uint8_t>& texels, int number, int width, int height);

// Every finding in the data folder, one line each ("PATH frame N: placeholder").
// False with error set when the folder has no archive.
bool artCheck_Folder(const std::string& folder, std::vector<std::string>* findings, std::string* error);
