// game_file_layout.cpp -- the block code table of the game file.
#include "kernel/game_file_layout.h"

#include <bit>
#include <cstring>

// Words travel as the record holds them; the file is little-endian, so the
// record must be too.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr GameFilePiece W(int offset) { return {uint16_t(offset), 4, false}; }
constexpr GameFilePiece Bytes(int offset, int length) {
    return {uint16_t(offset), uint16_t(length), false};
}
// The length is fixed at 64, and the flag makes gameFile_Unpack zero the field's last byte, so at
// most 63 characters survive a read.
constexpr GameFilePiece Text(int offset) { return {uint16_t(offset), kGameFileTitleSize, true}; }

// Each code's pieces in the order they lie in the file.  Some codes store
// their words out of record order; the table is the only place that says so.
const GameFilePiece kCode0[] = {Text(0)};
const GameFilePiece kCode1[] = {W(0), W(4), W(8), W(12)};
const GameFilePiece kCode2[] = {Bytes(0, 68)};  // 17 words, then 4 bytes of padding
const GameFilePiece kCode3[] = {Text(0)};
const GameFilePiece kCode4[] = {Bytes(0, 24)};
// The word at record offset 76 is stored at byte 68, ahead of those from 68 and 72, which land at
// 72 and 76.
const GameFilePiece kCode5[] = {Text(0), W(64), W(76), W(68), W(72), W(80)};
const GameFilePiece kCode6[] = {Text(0), W(64), W(68), Bytes(72, 200)};
const GameFilePiece kCode7[] = {Bytes(0, 64), W(64), W(68), W(72), W(76)};
const GameFilePiece kCode8[] = {Bytes(0, 64), W(64), W(68), W(72), W(76)};
const GameFilePiece kCode9[] = {Bytes(0, 64), W(64), W(68)};
const GameFilePiece kCode10[] = {Bytes(0, 64), W(64), W(68)};
const GameFilePiece kCode11[] = {W(8), W(12), W(4), W(0), Bytes(16, 200)};
// Record word 0 comes after the 200 bytes: seven words take 28 bytes, so it is stored at byte 228.
const GameFilePiece kCode12[] = {W(4),  W(8),  W(16), W(20), W(24), W(12),
                                 W(28), Bytes(32, 200), W(0), W(232)};
const GameFilePiece kCode13[] = {Text(4), W(0), Bytes(68, 76)};  // 19 words from 68
const GameFilePiece kCode14[] = {W(0),  Text(8), W(4),  W(72),
                                 W(76), W(80),   W(84), W(88)};
const GameFilePiece kCode15[] = {Bytes(0, 64)};  // 16 words

// The size goes into the block header and spaces the blocks; the pieces say what is copied. Their
// lengths may add up to less than the size, as in code 2 (68 of 72), but never to more.
struct CodeEntry {
    int size;
    const GameFilePiece* pieces;
    int count;
};

// The count comes from sizeof, so the argument must be the array itself, not a pointer to it.
#define GLEN_CODE(size, pieces) {size, pieces, int(sizeof pieces / sizeof pieces[0])}
// The position in this table is the block code, so reordering entries changes the file format.
const CodeEntry kCodes[kGameFileCodes] = {
    GLEN_CODE(64, kCode0),   GLEN_CODE(16, kCode1),   GLEN_CODE(72, kCode2),
    GLEN_CODE(64, kCode3),   GLEN_CODE(24, kCode4),   GLEN_CODE(84, kCode5),
    GLEN_CODE(272, kCode6),  GLEN_CODE(80, kCode7),   GLEN_CODE(80, kCode8),
    GLEN_CODE(72, kCode9),   GLEN_CODE(72, kCode10),  GLEN_CODE(216, kCode11),
    GLEN_CODE(236, kCode12), GLEN_CODE(144, kCode13), GLEN_CODE(92, kCode14),
    GLEN_CODE(64, kCode15),
};
#undef GLEN_CODE

}  // namespace

int gameFile_CodeSize(uint32_t code) { return code < kGameFileCodes ? kCodes[code].size : -1; }

// The zero count lets the loops below pass over an unknown code without touching the null pointer.
const GameFilePiece* gameFile_CodePieces(uint32_t code, int* count) {
    if (code >= kGameFileCodes) {
        *count = 0;
        return nullptr;
    }
    *count = kCodes[code].count;
    return kCodes[code].pieces;
}

int gameFile_StoredSize(uint32_t code) {
    int count;
    const GameFilePiece* pieces = gameFile_CodePieces(code, &count);
    int total = 0;
    for (int i = 0; i < count; ++i) total += pieces[i].length;
    return total;
}

// The stored buffer needs gameFile_StoredSize(code) bytes; 272 is enough for every code.
void gameFile_Pack(uint32_t code, const uint8_t* record, uint8_t* stored) {
    int count;
    const GameFilePiece* pieces = gameFile_CodePieces(code, &count);
    for (int i = 0; i < count; ++i) {
        memcpy(stored, record + pieces[i].offset, pieces[i].length);
        stored += pieces[i].length;
    }
}

void gameFile_Unpack(uint32_t code, const uint8_t* stored, uint8_t* record) {
    memset(record, 0, kGameFileRecordSize);
    int count;
    const GameFilePiece* pieces = gameFile_CodePieces(code, &count);
    for (int i = 0; i < count; ++i) {
        memcpy(record + pieces[i].offset, stored, pieces[i].length);
        // This happens whatever the file held: for code 13 the text starts at 4, so byte 67
        // becomes zero.
        if (pieces[i].text) record[pieces[i].offset + pieces[i].length - 1] = 0;
        stored += pieces[i].length;
    }
}
