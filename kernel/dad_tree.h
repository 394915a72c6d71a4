// dad_tree.h -- the archive's tree in memory and the state the archive's
// files share.  Only the archive's own files include it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct DadDirectory;

struct DadFileEntry {
    std::string name;
    uint32_t dataOffset = 0;
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;
    uint32_t flag = 0;
    DadDirectory* parent = nullptr;
    DadFileEntry* next = nullptr;
    DadFileEntry* previous = nullptr;
};

struct DadDirectory {
    std::string name;
    uint32_t fileCount = 0;
    DadFileEntry* firstFile = nullptr;
    DadFileEntry* lastFile = nullptr;
    uint32_t directoryCount = 0;
    DadDirectory* firstDirectory = nullptr;
    DadDirectory* lastDirectory = nullptr;
    DadDirectory* parent = nullptr;
    DadDirectory* next = nullptr;
    DadDirectory* previous = nullptr;
};

struct DadHandle {
    DadFileEntry* entry = nullptr;  // null: the handle is free
    int64_t position = 0;           // may lie anywhere after a seek; reads check it
    uint8_t* memory = nullptr;      // flagged files only
};

struct DadArchive {
    char header[305] = {};  // the 304 header bytes and a NUL of our own
    DadHandle handles[20];
    DadDirectory* root = nullptr;
    DadDirectory* current = nullptr;
    FILE* stream = nullptr;
    // Where the handles' last read left the stream, or -1 when something
    // else moved it: a read that follows on needs no seek, which would
    // throw stdio's buffer away (a header read a byte at a time would cost
    // a system call a byte).
    int64_t streamAt = -1;
    uint64_t dataBase = 0;
    uint64_t fileSize = 0;
    // The archive's file as it was opened, for the messages of a damaged one.
    std::string name;
};

extern DadArchive gDad;

// Fatal with a formatted text.
[[noreturn]] void dad_Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Frees a directory's files and subdirectories (the directory itself stays).
void dad_FreeChildren(DadDirectory* directory);
void dad_AppendFile(DadDirectory* directory, DadFileEntry* file);
void dad_AppendDirectory(DadDirectory* directory, DadDirectory* child);
// Frees every handle and its in-memory copy.
void dad_FreeHandles();

// Looks a file up from the current directory; null when not found.
DadFileEntry* dad_FindFile(const char* path);
