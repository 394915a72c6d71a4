// anim_text.h -- building an animation set from its text sources: the rest
// frames in "pivots.txt", the list of animations in "anim.inf" and one
// ".mcm" matrix file per animation, all in a folder of the host's file
// system (named in lower case there, as every program file is).  The result is the set's pivots.bin, AnimDat.bin and AnimMat.bin,
// which the loader then reads like shipped ones.
//
// Sources are outside input: a line that does not parse, a count that does
// not fit, a name that is not a plain file name or a reference past the set
// gives an error naming the folder and the file, never a partial set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/math3d.h"

struct AnimTextSet {
    uint32_t bones = 0;
    std::vector<Matrix4> rest;      // what pivots.bin holds
    std::vector<uint8_t> animDat;   // AnimDat.bin as written
    std::vector<Matrix4> matrices;  // what AnimMat.bin holds
};

// The longest animation or matrix-file name anim.inf may give.
constexpr size_t kAnimTextNameMax = 63;

// Whether the folder holds the sources (pivots.txt and anim.inf).
bool animText_HasSources(const std::string& folder);
// Builds the set of `folder` (named setName, which decides the units) over
// the bone files' first-child and slot tables.  flag: 0 for a model of kind
// "C" (every bone at its rest position), 1 otherwise.
bool animText_Build(const std::string& folder, const char* setName, int flag, const uint32_t* firstChild,
                    const uint32_t* slots, uint32_t bones, AnimTextSet* out, std::string* error);
// Writes pivots.bin, AnimDat.bin and AnimMat.bin into the folder.
bool animText_Write(const std::string& folder, const AnimTextSet& set, std::string* error);

// Matrices as the files hold them (64 bytes each, little-endian), and back.
std::vector<uint8_t> anim_MatrixBytes(const std::vector<Matrix4>& matrices);
Matrix4 anim_MatrixFromBytes(const uint8_t* p);
