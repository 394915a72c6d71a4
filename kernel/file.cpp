// file.cpp -- the file object.
#include "kernel/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/path.h"
#include "kernel/trace.h"

// Wraps one stdio stream in checked calls and can scramble the bytes that pass through. The usual
// order is Name, Open, transfers, Close; mState records how far the object has come, and the
// transfer calls test it before they touch the stream. A single running byte, seeded from the name
// or a given text, is shared by all four transfer calls. Read and Write chain it by one rule, Get
// and Put by another, so data has to come back through the partner of the call that stored it.
static const char kNullName[] = "NULL FILE";

// NONE holds after Open and Seek, when either direction may follow without repositioning.
enum { DIRECTION_NONE = 0, DIRECTION_READ = 1, DIRECTION_WRITE = 2 };

// The tumbler's start byte is a hash of the name as the disk sees it, so two
// spellings of one file ("CorvelAI\Data\X.tas", "corvelai\data\x.tas") scramble
// alike.
static uint8_t TumblerStart(const char* name) {
    std::string host = path_ToHost(name);
    uint32_t value = 0;
    // The remainder keeps each step within 0 to 250. For a host path of "ab": 97, then (97 * 31 +
    // 98) % 251 = 93, and adding the length 2 gives a start byte of 95.
    for (char c : host) value = (value * 31u + static_cast<unsigned char>(c)) % 251u;
    value = (value + uint32_t(host.size())) % 251u;
    return uint8_t(value);
}

// Rule A's step: the running byte after one stored byte, the same on the way
// out and on the way in.
static uint8_t TumblerNext(uint8_t running, uint8_t stored) {
    // Wraps modulo 256: running 10 and stored 200 give 130 + 200 + 7 = 337, kept as 81. Both sides
    // feed in the stored byte, not the plain one, so reader and writer stay in step.
    return uint8_t(running * 13u + stored + 7u);
}

CFile::CFile()
    : mState(STATE_UNNAMED), mWarnOnly(0), mStream(nullptr), mTumbler(0), mTumblerByte(0),
      mLastDirection(DIRECTION_NONE) {
    strcpy(mName, kNullName);
}

CFile::~CFile() {
    // Nobody is left to hear about a failing close here.
    if (mStream) fclose(mStream);
}

// Callers must still return their failed result after this, because the warn-only branch comes
// back to them.
void CFile::Report(const char* message) {
    if (mWarnOnly) {
        trace_Warning("File \"%s\" : %s", mName, message);
        return;
    }
    trace_Error("File \"%s\" : %s", mName, message);
}

int CFile::Name(const char* path) {
    char message[kTraceTextSize];
    if (IsOpen()) {
        snprintf(message, sizeof message, "File open on Name(%s)", path ? path : "NULL");
        Report(message);
        return 0;
    }
    if (!path) {
        strcpy(mName, kNullName);
        mState = STATE_UNNAMED;
        return 1;
    }
    // The NUL needs a place too, so 259 characters fit and 260 are refused. The old name and state
    // survive a refusal.
    if (strlen(path) >= sizeof mName) {
        snprintf(message, sizeof message, "Name too long on Name(%s)", path);
        Report(message);
        return 0;
    }
    // memmove: the path may be our own name (Name(file.GetName())).
    memmove(mName, path, strlen(path) + 1);
    mState = STATE_NAMED;
    // The seed depends on the name, so a running byte taken from the previous name would no longer
    // match.
    if (mTumbler) StartTumbler();
    return 1;
}

int CFile::Rename(const char* newPath) {
    char message[kTraceTextSize];
    if (IsOpen()) {
        snprintf(message, sizeof message, "File open on Rename(%s)", newPath ? newPath : "NULL");
        Report(message);
        return 0;
    }
    if (!newPath) {
        Report("Null pointer on Raname(NULL)");
        return 0;
    }
    snprintf(message, sizeof message, "Rename(%s) failed", newPath);
    // An unnamed object has no file to rename; its placeholder name must not
    // be taken for one.
    if (mState == STATE_UNNAMED || strlen(newPath) >= sizeof mName) {
        Report(message);
        return 0;
    }
    if (rename(path_ToHost(mName).c_str(), path_ToHost(newPath).c_str()) != 0) {
        Report(message);
        return 0;
    }
    // The name changes only once the disk rename has succeeded, so after a failure the object
    // still refers to the old file. The running byte is not reseeded here; a scrambled file keeps
    // the chain of its old name, which SeedTumbler can supply after Open.
    memmove(mName, newPath, strlen(newPath) + 1);
    return 1;
}

int CFile::Open(int mode) {
    if (mState == STATE_UNNAMED) {
        Report("Un-named on Open()");
        return 0;
    }
    if (IsOpen()) {
        Report("Already open on Open()");
        return 0;
    }
    // Only the four listed modes get past the switch, which matters because the mode is stored
    // directly as mState below. MODE_WRITE empties an existing file, while MODE_UPDATE needs the
    // file to exist.
    const char* how = nullptr;
    switch (mode) {
        case MODE_READ: how = "rb"; break;
        case MODE_WRITE: how = "wb"; break;
        case MODE_APPEND: how = "ab"; break;
        case MODE_UPDATE: how = "r+b"; break;
        default:
            Report("Unknown mode on Open()");
            return 0;
    }
    FILE* stream = fopen(path_ToHost(mName).c_str(), how);
    if (!stream) {
        Report("Open failure");
        return 0;
    }
    mStream = stream;
    mState = mode;
    mLastDirection = DIRECTION_NONE;
    // A chain begins where the file begins: without this a file written and
    // then reopened by the same object would be read with the writer's last
    // running byte.  An appended tail goes on from where this object was.
    if (mTumbler && mode != MODE_APPEND) StartTumbler();
    return 1;
}

int CFile::Close() {
    if (!IsOpen()) {
        Report("Not open on Close()");
        return 0;
    }
    // The stream is gone whatever fclose answers, so the state follows it.
    int failed = fclose(mStream) != 0;
    // Cleared before the failure is reported, so the destructor cannot close the same stream a
    // second time.
    mStream = nullptr;
    mState = STATE_NAMED;
    if (failed) {
        Report("Close failure");
        return 0;
    }
    return 1;
}

int CFile::Exists() {
    if (mState == STATE_UNNAMED) {
        Report("Un-named file on Exists()");
        return 0;
    }
    // An open object answers from its state alone, without asking the disk.
    if (IsOpen()) return 1;
    struct stat info;
    return stat(path_ToHost(mName).c_str(), &info) == 0 ? 1 : 0;
}

int CFile::Access(int* read, int* write, int* execute) {
    if (mState == STATE_UNNAMED) {
        Report("Undefined file on Access()");
        return 0;
    }
    struct stat info;
    // An open file is examined through its descriptor, so the answer concerns the file actually
    // held, even if the path has since come to mean another one.
    int result = IsOpen() ? fstat(fileno(mStream), &info)
                          : stat(path_ToHost(mName).c_str(), &info);
    if (result != 0) {
        Report("Access failure");
        return 0;
    }
    if (read) *read = (info.st_mode & S_IRUSR) ? 1 : 0;
    if (write) *write = (info.st_mode & S_IWUSR) ? 1 : 0;
    if (execute) *execute = (info.st_mode & S_IXUSR) ? 1 : 0;
    return 1;
}

// Only the write permission can be given or taken here: the owner can always
// read the file, and nothing the program writes is ever executable.
int CFile::Access(int /*read*/, int write, int /*execute*/) {
    if (mState == STATE_UNNAMED) {
        Report("Undefined file on Access()");
        return 0;
    }
    std::string host = path_ToHost(mName);
    struct stat info;
    if (stat(host.c_str(), &info) != 0) {
        Report("Access failure");
        return 0;
    }
    // Drops the file type bits from st_mode and keeps the permission bits that chmod takes.
    mode_t mode = info.st_mode & 07777;
    mode |= S_IRUSR;
    // Exactly 1 grants writing, to the owner only; any other value takes it from owner, group and
    // others. So 0644 becomes 0444 with write 0, and 0444 becomes 0644 with write 1.
    if (write == 1) mode |= S_IWUSR;
    else mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    if (chmod(host.c_str(), mode) != 0) {
        Report("Access failure");
        return 0;
    }
    return 1;
}

// The object stays named afterwards, so it can be opened for writing again to create the file
// anew.
int CFile::Delete() {
    if (mState == STATE_UNNAMED) {
        Report("File is not named on CFile::Delete()");
        return 0;
    }
    if (IsOpen()) {
        Report("File is open on CFile::Delete()");
        return 0;
    }
    if (remove(path_ToHost(mName).c_str()) != 0) {
        Report("Remove failure");
        return 0;
    }
    return 1;
}

// The C library requires a positioning call between reading and writing on an update stream. A
// seek of zero bytes from the current place satisfies that without moving. The other modes go one
// way only and skip it.
void CFile::Turn(int direction) {
    if (mState == MODE_UPDATE && mLastDirection != DIRECTION_NONE && mLastDirection != direction)
        fseek(mStream, 0, SEEK_CUR);
    mLastDirection = direction;
}

int CFile::Read(void* buffer, int n) {
    if (!IsOpen()) {
        Report("Not open on Read()");
        return 0;
    }
    if (mState != MODE_READ && mState != MODE_UPDATE) {
        Report("Not opened for reading on Read()");
        return 0;
    }
    if (n < 0 || (n > 0 && !buffer)) {
        Report("Read error");
        return 0;
    }
    Turn(DIRECTION_READ);
    // A count of 0 reads nothing and succeeds, even with a null buffer.
    size_t got = n > 0 ? fread(buffer, 1, size_t(n), mStream) : 0;
    if (mTumbler) {
        uint8_t* bytes = static_cast<uint8_t*>(buffer);
        for (size_t i = 0; i < got; ++i) {
            // The stored byte must be saved before it is overwritten, since it is the key for the
            // next one. With a running byte of 10, stored 15 and 10 decode to 15 ^ 10 = 5 and 10 ^
            // 15 = 5.
            uint8_t stored = bytes[i];
            bytes[i] = uint8_t(stored ^ mTumblerByte);
            mTumblerByte = stored;
        }
    }
    // A short read counts as a failure, but the bytes that did arrive are already in the buffer,
    // decoded, and the chain has moved past them.
    if (got != size_t(n)) {
        Report("Read error");
        return 0;
    }
    return 1;
}

int CFile::Write(const void* data, int n) {
    if (!IsOpen()) {
        Report("Not open on Write()");
        return 0;
    }
    if (mState == MODE_READ) {
        Report("File not opened for writing on Write()");
        return 0;
    }
    if (n < 0 || (n > 0 && !data)) {
        Report("Write error");
        return 0;
    }
    Turn(DIRECTION_WRITE);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!mTumbler) {
        if (n > 0 && fwrite(bytes, 1, size_t(n), mStream) != size_t(n)) {
            Report("Write error");
            return 0;
        }
        return 1;
    }
    // Chained in pieces so the caller's data stays as it was.
    uint8_t chunk[4096];
    int done = 0;
    while (done < n) {
        // 10000 bytes go out as 4096, 4096 and 1808. The running byte carries over between pieces,
        // so where the cuts fall does not affect the result.
        int count = n - done < int(sizeof chunk) ? n - done : int(sizeof chunk);
        for (int i = 0; i < count; ++i) {
            // The mirror of Read: with a running byte of 10, data 5 and 5 is stored as 15 and 10.
            chunk[i] = uint8_t(bytes[done + i] ^ mTumblerByte);
            mTumblerByte = chunk[i];
        }
        if (fwrite(chunk, 1, size_t(count), mStream) != size_t(count)) {
            Report("Write error");
            return 0;
        }
        done += count;
    }
    return 1;
}

int CFile::Get() {
    if (!IsOpen()) {
        Report("Not open on Get()");
        return 255;
    }
    if (mState != MODE_READ && mState != MODE_UPDATE) {
        Report("Not opened for reading on Get()");
        return 0;
    }
    Turn(DIRECTION_READ);
    int c = fgetc(mStream);
    // A data byte of 255 gives the same answer as the end of the file; Eof tells the two apart.
    if (c == EOF) return 255;
    uint8_t stored = uint8_t(c);
    if (!mTumbler) return stored;
    // Undoes the addition in Put: stored 200 with running 10 gives back 190, and both sides then
    // step to 81.
    uint8_t data = uint8_t(stored - mTumblerByte);
    mTumblerByte = TumblerNext(mTumblerByte, stored);
    return data;
}

int CFile::Put(int byte) {
    if (mState == MODE_READ) {
        Report("File not opened for writing on Put()");
        return 0;
    }
    if (!IsOpen()) {
        Report("Not open on Put()");
        return 0;
    }
    Turn(DIRECTION_WRITE);
    // Only the low eight bits are kept, so 300 is written as 44.
    uint8_t stored = uint8_t(byte);
    if (mTumbler) stored = uint8_t(stored + mTumblerByte);
    if (fputc(stored, mStream) == EOF) {
        Report("Write error");
        return 0;
    }
    // Advances only after the stream has accepted the byte, so a failed Put leaves the chain where
    // it was.
    if (mTumbler) mTumblerByte = TumblerNext(mTumblerByte, stored);
    return 1;
}

long CFile::Length() {
    if (!IsOpen()) {
        Report("Not open");
        return -1;
    }
    struct stat info;
    // fstat sees only what has reached the system, so buffered writes are flushed first to be
    // counted.
    if (fflush(mStream) != 0 || fstat(fileno(mStream), &info) != 0) {
        Report("Error");
        return -1;
    }
    return long(info.st_size);
}

long CFile::Position() {
    if (!IsOpen()) {
        Report("Not open");
        return -1;
    }
    long at = ftell(mStream);
    if (at < 0) {
        Report("Error on Position()");
        return -1;
    }
    return at;
}

// The running byte is not moved with the position. In a scrambled file the caller has to set it to
// suit the new place; after Seek(0), StartTumbler does so for a chain seeded from the name.
int CFile::Seek(long offset) {
    if (!IsOpen()) {
        Report("Not open");
        return 0;
    }
    if (mState == MODE_APPEND) {
        Report("File not open for random access on Seek()");
        return 0;
    }
    if (offset < 0 || fseek(mStream, offset, SEEK_SET) != 0 || ftell(mStream) != offset) {
        Report("Seek error");
        return 0;
    }
    // A seek is itself the turn between reading and writing.
    mLastDirection = DIRECTION_NONE;
    return 1;
}

int CFile::Eof() {
    if (!IsOpen()) {
        Report("Not open");
        // Answers 1 so that a loop running until the end of the file stops on an object that is
        // not open.
        return 1;
    }
    // The mark is set by a read that runs into the end, so it is still 0 just after the last byte
    // has been read.
    return feof(mStream) ? 1 : 0;
}

void CFile::SetTumbler(int flag) {
    mTumbler = flag ? 1 : 0;
    // On a closed object nothing is seeded yet; Open does that, except in append mode.
    if (mTumbler && IsOpen()) StartTumbler();
}

// Call this after Open, which otherwise replaces the seed with the name's own unless the mode is
// append.
void CFile::SeedTumbler(const char* text) { mTumblerByte = TumblerStart(text ? text : ""); }

int CFile::StartTumbler() {
    if (mState == STATE_UNNAMED) {
        Report("Un-named file on StartTumbler()");
        return 0;
    }
    mTumblerByte = TumblerStart(mName);
    return 1;
}
