// game_file_layout.h -- how the blocks of a game file are laid out: the
// sixteen block codes, their fixed payload sizes, and the order in which
// each code's block record is stored.  Pure byte work, no file: the game
// file object and the tools share it.
#pragma once

#include <cstdint>

constexpr int kGameFileRecordSize = 272;      // the block record callers fill
constexpr int kGameFileCodes = 16;            // codes 0..15
constexpr int kGameFileHeaderSize = 8;        // contents flag, first-block offset
constexpr int kGameFileBlockHeaderSize = 12;  // code, next offset, payload size
constexpr int kGameFileTitleSize = 64;        // block 0: 63 characters and a NUL

// One piece of a record: `length` bytes at record offset `offset`.  A word
// is a piece of length 4.  Text pieces always read back NUL-terminated.
struct GameFilePiece {
    uint16_t offset;
    uint16_t length;
    bool text;
};

// The payload size of a code, or -1 when the code is not one of the sixteen.
int gameFile_CodeSize(uint32_t code);
// The pieces of a code in file order, and how many there are (0 for an
// unknown code).
const GameFilePiece* gameFile_CodePieces(uint32_t code, int* count);
// Bytes the pieces take in the file: at most the code's size, the rest of
// the payload being zero padding.
int gameFile_StoredSize(uint32_t code);

// record (272 bytes) -> the stored bytes of the code, in file order.
void gameFile_Pack(uint32_t code, const uint8_t* record, uint8_t* stored);
// The stored bytes -> the record, which is cleared first; every text piece
// ends with a NUL inside its field.
void gameFile_Unpack(uint32_t code, const uint8_t* stored, uint8_t* record);
