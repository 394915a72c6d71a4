// pal_file.h -- the time-of-day colour tables ("corvel3d\data\tarp0.pal",
// "tarp.pal", "tarp2.pal"): an 8-byte header that the reader skips, then
// 256 entries of 4 bytes (three colour bytes and one unused), entry 0 at
// dawn, 255 the night.  Only the first 1032 bytes are read; a file shorter
// than that is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kPalHeaderSize = 8;
constexpr int kPalEntries = 256;
constexpr size_t kPalFileSize = kPalHeaderSize + 4 * kPalEntries;  // 1032

// False when fewer than kPalFileSize bytes are given.
bool pal_Parse(const uint8_t* bytes, size_t size, uint8_t entries[kPalEntries][4]);
// The file for the builder: header, then the entries.
std::vector<uint8_t> pal_Write(const uint8_t entries[kPalEntries][4]);
