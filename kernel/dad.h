// dad.h -- the data archive "DAD.IO": one file holding a directory tree and
// the data of almost every file the game reads.
//
// The archive is opened once at start-up and its whole tree read into
// memory; files are then served through 20 small integer handles with open,
// read, seek, read-line and close, relative to a current directory.  Paths
// use backslashes, "dad:\" names the root, and case does not matter (names
// are stored in lower case and every path is lower-cased before lookup).
// Lookups walk the tree in memory and never touch the file system.  Every
// failure is fatal through err_FatalError; only a build-identifier mismatch
// is a warning.  The archive is outside input: every count, length, depth,
// offset and size in it is checked against the file before use.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int kDadHandles = 20;
constexpr int kDadHeaderSize = 304;
constexpr int kDadHeaderCountAt = 268;  // where the builder writes the file count
constexpr int kDadNameSize = 260;       // a name or path component, with its NUL
constexpr int kDadComponents = 40;      // path components a path may hold
constexpr int kDadWords = 9;
constexpr int kDadWordSize = 255;       // 254 characters and the NUL

// Frees every handle, drops any tree and makes an empty root "dad:\" current.
void dad_Init();
// Opens the archive (null: "DAD.IO" in the current folder) read-only and
// reads its header and tree.
void dad_OpenArchive(const char* name = nullptr);
// The same for a host path as it stands (the tools name archives anywhere).
void dad_OpenArchiveHost(const char* hostPath);
// The same over a stream the caller opened; the archive takes it over.  The
// name is the file's in messages; a null stream fails with openError's text.
void dad_OpenArchiveStream(FILE* stream, const char* name = nullptr, int openError = 0);
// Closes the archive and frees the tree ("Could not close DAD file").  The
// program never calls it; tests and tools do.
void dad_CloseArchive();
// The archive's header text (its build identifier).
const char* dad_HeaderText();

// A handle 0-19, or -1 when the path names no file.
int dad_Open(const char* path);
int dad_Read(int handle, int n, void* buffer);
// Reads up to and including a carriage return, or max bytes; no terminator
// is written.  Null, with the position unchanged, when the file ends first.
char* dad_ReadLine(int handle, int max, char* buffer);
// whence 0: from the start; 2: back from the end; otherwise from here.
int dad_Seek(int handle, int offset, int whence);
int dad_Close(int handle);
uint32_t dad_FileSize(int handle);

// Makes a directory current; a missing one is fatal.
int dad_ChangeDir(const char* path);
// The same, but only answers: 0 when done, non-zero (and the current
// directory unchanged) when the path names no directory.
int dad_TryChangeDir(const char* path);
// "dad:\" and the path of the current directory, each name followed by a
// backslash; cut to fit size bytes with the NUL.
char* dad_GetCwd(char* buffer, int size);
// 0 when the path names a directory or (unless directoriesOnly) a file;
// -1 otherwise, also for a null or empty path.
int dad_Exists(const char* path, int directoriesOnly);
// The same question with a plain answer.
bool dad_PathExists(const char* path, bool directoriesOnly);

// In place: characters below 32 become blanks, letters become lower case.
void dad_CleanPath(char* text);

// Appends the text's words to the word table (9 words of at most 254
// characters; further words are dropped, longer ones cut).
void dad_SplitWords(const char* text);
void dad_ClearWords();
int dad_WordCount();
const char* dad_Word(int index);

// Visits every file in archive order with its path from the root (lower
// case, backslashes), its unpacked size and its flag.
using DadFileVisitor = void (*)(const char* path, uint32_t unpackedSize, uint32_t flag,
                                void* context);
void dad_ForEachFile(DadFileVisitor visit, void* context);
