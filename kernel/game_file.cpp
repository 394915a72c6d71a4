// game_file.cpp -- the game file object: writing and reading its chain of
// blocks through the file object.
#include "kernel/game_file.h"

#include <cstring>

#include "kernel/trace.h"

tagGameFile gGameFile;

namespace {

// Format errors name the file, like the file object's own errors.
[[noreturn]] void Fail(const char* message) {
    trace_Error("File \"%s\" : %s", gGameFile.mFile.GetName(), message);
}

void PutWord(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetWord(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint32_t ReadWord() {
    uint8_t bytes[4];
    gGameFile.mFile.Read(bytes, 4);
    return GetWord(bytes);
}

// The header, the code's pieces, then zeros up to the next block; the last
// block (next offset 0) ends with its pieces.
void WriteBlock(uint32_t next) {
    tagGameFile& g = gGameFile;
    uint8_t header[kGameFileBlockHeaderSize];
    PutWord(header, g.mCode);
    PutWord(header + 4, next);
    PutWord(header + 8, g.mSize);
    g.mFile.Write(header, sizeof header);
    uint8_t stored[kGameFileRecordSize];
    int storedSize = gameFile_StoredSize(g.mCode);
    gameFile_Pack(g.mCode, g.mRecord, stored);
    g.mFile.Write(stored, storedSize);
    if (next == 0) return;
    long position = g.mFile.Position();
    if (position > long(next)) Fail("Out of synch");
    static const uint8_t kZeros[kGameFileRecordSize] = {};
    while (position < long(next)) {
        long gap = long(next) - position;
        int n = gap < long(sizeof kZeros) ? int(gap) : int(sizeof kZeros);
        g.mFile.Write(kZeros, n);
        position += n;
    }
}

// Reads the block at `at` whole into the record and moves to the next one.
// Every word of the header is outside input: the code must be one of ours
// with its own size, and the chain may only run forwards inside the file.
void ReadBlock(uint32_t at) {
    tagGameFile& g = gGameFile;
    memset(g.mRecord, 0, sizeof g.mRecord);
    if (uint64_t(at) + kGameFileBlockHeaderSize > g.mLength) Fail("Out of synch");
    g.mFile.Seek(at);
    uint32_t code = ReadWord();
    uint32_t next = ReadWord();
    uint32_t size = ReadWord();
    if (code >= kGameFileCodes) Fail("Unknown block code");
    if (size != uint32_t(gameFile_CodeSize(code))) Fail("Out of synch");
    if (next != 0 && (uint64_t(next) < uint64_t(at) + kGameFileBlockHeaderSize + size ||
                      next > g.mLength))
        Fail("Out of synch");
    g.mStart = at;
    g.mCode = code;
    g.mNext = next;
    g.mSize = size;
    if (g.mContents != 0) {
        uint8_t stored[kGameFileRecordSize];
        int storedSize = gameFile_StoredSize(code);
        if (uint64_t(at) + kGameFileBlockHeaderSize + uint64_t(storedSize) > g.mLength) Fail("Out of synch");
        g.mFile.Read(stored, storedSize);
        gameFile_Unpack(code, stored, g.mRecord);
    }
    g.mFile.Seek(next);
}

// Walks the chain from `at` to the first block of the code; null at the end
// of the chain or of the file.
uint8_t* Search(uint32_t at, uint32_t code) {
    tagGameFile& g = gGameFile;
    for (;;) {
        if (at == g.mLength) return nullptr;
        if (uint64_t(at) + kGameFileBlockHeaderSize > g.mLength) Fail("Out of synch");
        g.mFile.Seek(at);
        uint32_t found = ReadWord();
        if (found == code) {
            ReadBlock(at);
            return g.mRecord;
        }
        uint32_t next = ReadWord();
        uint32_t size = ReadWord();
        if (found >= kGameFileCodes) Fail("Unknown block code");
        if (size != uint32_t(gameFile_CodeSize(found))) Fail("Out of synch");
        if (next == 0) return nullptr;
        // Only forwards, or a looping chain would never end.
        if (uint64_t(next) < uint64_t(at) + kGameFileBlockHeaderSize + size || next > g.mLength)
            Fail("Out of synch");
        at = next;
    }
}

void CheckReading() {
    if (gGameFile.mMode == GAMEFILE_CLOSED) trace_Error("Game file not open");
    if (gGameFile.mMode != GAMEFILE_READING) Fail("Cannot read write only file");
}

}  // namespace

tagGameFile* gameFile_OpenWrite(const char* name, const char* title) {
    tagGameFile& g = gGameFile;
    if (name) g.mFile.Name(name);
    g.mFile.Open(3);
    g.mMode = GAMEFILE_WRITING;
    uint8_t header[kGameFileHeaderSize];
    PutWord(header, 1);
    PutWord(header + 4, kGameFileHeaderSize);
    g.mFile.Write(header, sizeof header);
    g.mContents = 1;
    g.mFirstBlock = kGameFileHeaderSize;
    g.mCode = 0;
    g.mSize = uint32_t(gameFile_CodeSize(0));
    g.mNext = kGameFileHeaderSize;
    memset(g.mRecord, 0, sizeof g.mRecord);
    if (title) {
        size_t length = strnlen(title, kGameFileTitleSize - 1);
        memcpy(g.mRecord, title, length);
    }
    return &g;
}

tagGameFile* gameFile_OpenRead(const char* name) {
    tagGameFile& g = gGameFile;
    if (name) g.mFile.Name(name);
    g.mFile.Open(2);
    g.mMode = GAMEFILE_READING;
    long length = g.mFile.Length();
    // Offsets are 32-bit words: a longer file cannot be a game file.
    if (length < kGameFileHeaderSize || length > long(UINT32_MAX)) Fail("Out of synch");
    g.mLength = uint32_t(length);
    g.mFile.Seek(0);
    g.mContents = ReadWord();
    g.mFirstBlock = ReadWord();
    if (g.mFirstBlock < kGameFileHeaderSize) Fail("Out of synch");
    ReadBlock(g.mFirstBlock);
    return &g;
}

bool gameFile_CheckBytes(const uint8_t* bytes, size_t size, std::string* why) {
    auto fail = [&](const char* what, uint64_t at) {
        *why = std::string(what) + " at byte " + std::to_string(at);
        return false;
    };
    if (size < size_t(kGameFileHeaderSize) || size > size_t(UINT32_MAX)) return fail("Out of synch", 0);
    const uint64_t length = size;
    const uint32_t contents = GetWord(bytes);
    uint64_t at = GetWord(bytes + 4);
    if (at < uint64_t(kGameFileHeaderSize)) return fail("Out of synch", 4);
    // Each step moves forwards by a block at least, so the walk ends.
    for (;;) {
        if (at + kGameFileBlockHeaderSize > length) return fail("Out of synch", at);
        const uint32_t code = GetWord(bytes + at);
        const uint32_t next = GetWord(bytes + at + 4);
        const uint32_t blockSize = GetWord(bytes + at + 8);
        if (code >= kGameFileCodes) return fail("Unknown block code", at);
        if (blockSize != uint32_t(gameFile_CodeSize(code))) return fail("Out of synch", at);
        if (contents != 0 && at + kGameFileBlockHeaderSize + uint64_t(gameFile_StoredSize(code)) > length)
            return fail("Out of synch", at);
        if (next == 0) return true;
        if (uint64_t(next) < at + kGameFileBlockHeaderSize + blockSize || next > length) return fail("Out of synch", at);
        if (next == length) return true;
        at = next;
    }
}

uint8_t* gameFile_NewBlock(uint32_t code) {
    tagGameFile& g = gGameFile;
    if (g.mMode == GAMEFILE_CLOSED) trace_Error("Game file not open");
    if (g.mMode != GAMEFILE_WRITING) Fail("Cannot write to read only game file");
    if (code >= kGameFileCodes) Fail("Unknown block code");
    uint32_t next = g.mNext + kGameFileBlockHeaderSize + g.mSize;
    WriteBlock(next);
    g.mCode = code;
    g.mSize = uint32_t(gameFile_CodeSize(code));
    g.mNext = next;
    // A cleared record: no byte of the previous block can leak into this one.
    memset(g.mRecord, 0, sizeof g.mRecord);
    return g.mRecord;
}

uint8_t* gameFile_FindBlock(uint32_t code) {
    tagGameFile& g = gGameFile;
    CheckReading();
    if (code >= kGameFileCodes) Fail("Unknown block code");
    uint8_t* record;
    if (code == g.mCode) {
        if (g.mNext == 0) return nullptr;
        record = Search(g.mNext, code);
    } else {
        record = Search(g.mFirstBlock, code);
    }
    if (!record) {
        // Asking again for this code answers null again; another code
        // starts from the first block.
        g.mCode = code;
        g.mNext = 0;
    }
    return record;
}

uint8_t* gameFile_NextBlock() {
    tagGameFile& g = gGameFile;
    CheckReading();
    if (g.mNext == 0 || g.mNext == g.mLength) return nullptr;
    ReadBlock(g.mNext);
    return g.mRecord;
}

void gameFile_Close() {
    tagGameFile& g = gGameFile;
    if (g.mMode == GAMEFILE_WRITING) WriteBlock(0);
    if (g.mFile.IsOpen()) g.mFile.Close();
    g.mMode = GAMEFILE_CLOSED;
}

void gameFile_Reset() {
    tagGameFile& g = gGameFile;
    if (g.mFile.IsOpen()) g.mFile.Close();
    g.mFile.Name(nullptr);
    g.mMode = GAMEFILE_CLOSED;
    g.mContents = g.mFirstBlock = g.mCode = g.mSize = g.mNext = g.mStart = g.mLength = 0;
    memset(g.mRecord, 0, sizeof g.mRecord);
}
