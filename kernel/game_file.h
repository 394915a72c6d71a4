// game_file.h -- the game file: a battle handed over block by block, and its
// results handed back the same way.  One game file is open at a time, held
// by the one global object below; callers fill and read its 272-byte block
// record.  Every misuse and every malformed file is fatal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/file.h"
#include "kernel/game_file_layout.h"

enum : uint32_t { GAMEFILE_CLOSED = 0, GAMEFILE_READING = 1, GAMEFILE_WRITING = 2 };

struct tagGameFile {
    CFile mFile;
    uint32_t mMode = GAMEFILE_CLOSED;
    uint32_t mContents = 0;     // 0: readers get each block's header but not its payload
    uint32_t mFirstBlock = 0;   // offset of block 0
    uint32_t mCode = 0;         // the current block
    uint32_t mSize = 0;
    // The block after the current one (0 after the last).  While writing,
    // where the current block starts until the next block is begun.
    uint32_t mNext = 0;
    uint8_t mRecord[kGameFileRecordSize] = {};
    // Reading only: where the current block starts, and the file's length,
    // so that a chain that runs backwards or off the end is caught.
    uint32_t mStart = 0;
    uint32_t mLength = 0;
};

extern tagGameFile gGameFile;

// Names the file when a name is given (else keeps the last name), opens it
// for writing, writes the header and begins block 0 with the title (cut to
// 63 characters).
tagGameFile* gameFile_OpenWrite(const char* name, const char* title);
// Names the file when a name is given, opens it for reading and reads the
// header and the first block.
tagGameFile* gameFile_OpenRead(const char* name);
// Writes the current block and begins a cleared one of the given code;
// returns its record.
uint8_t* gameFile_NewBlock(uint32_t code);
// The record of the next block of that code, or null when there is none.
// Asking for the same code again continues after the block last found;
// asking for another code starts from the first block.
uint8_t* gameFile_FindBlock(uint32_t code);
// The block after the current one in file order, whatever its code, or null
// after the last: how tools walk a whole file.
uint8_t* gameFile_NextBlock();
// When writing, writes the current block as the last one; closes the file.
// Closing a game file that is not open does nothing.
void gameFile_Close();
// Whether the bytes are a whole game file as the reader would walk it: the
// header, then every block of the chain of a known code and its own size,
// whole and running forwards.  False with the reader's own word for what
// is wrong and where ("Out of synch at byte 992").
bool gameFile_CheckBytes(const uint8_t* bytes, size_t size, std::string* why);
// Tests and tools: drops an open file without writing anything more, and
// forgets the name.
void gameFile_Reset();
