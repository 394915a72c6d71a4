// pal_file.cpp -- reading and writing the time-of-day colour tables.
#include "engine3d/pal_file.h"

#include <cstring>

namespace {

// What the builder writes into the header nobody reads: a name and a version.
const uint8_t kHeader[kPalHeaderSize] = {'T', 'O', 'D', 'P', 'A', 'L', 1, 0};

}  // namespace

bool pal_Parse(const uint8_t* bytes, size_t size, uint8_t entries[kPalEntries][4]) {
    if (!bytes || size < kPalFileSize) return false;
    memcpy(entries, bytes + kPalHeaderSize, 4 * kPalEntries);
    return true;
}

std::vector<uint8_t> pal_Write(const uint8_t entries[kPalEntries][4]) {
    std::vector<uint8_t> file(kHeader, kHeader + kPalHeaderSize);
    for (int i = 0; i < kPalEntries; ++i) file.insert(file.end(), entries[i], entries[i] + 4);
    return file;
}
