// file.h -- the file object: one named file on disk over a buffered stream.
//
// A small state machine (unnamed, named and closed, open in one of four
// modes) with one way of reporting trouble: every call checks the state
// first, and a misuse or an I/O error is reported as
//     File "<name>" : <message>
// fatally by default, or as a trace warning plus a failed result once the
// object is switched to warn-only.  The tumbler chains every byte with a
// running byte on its way to and from the disk; the script files keep their
// scrambled twins that way.  Names are program paths ("CorvelAI\Data\x.bin");
// the host path is made from them at every disk access.
#pragma once

#include <cstdint>
#include <cstdio>

class CFile {
public:
    // The state word; the open states double as the modes of Open.
    enum {
        STATE_UNNAMED = 0,
        STATE_NAMED = 1,
        MODE_READ = 2,    // "rb"
        MODE_WRITE = 3,   // "wb"
        MODE_APPEND = 4,  // "ab"
        MODE_UPDATE = 5,  // "r+b"
    };
    // The name field; a longer path is refused rather than cut, so that a
    // cut name can never open some other file.
    static constexpr int kNameSize = 260;

    CFile();
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // A path names the file (state 1); null unnames it (state 0).
    int Name(const char* path);
    const char* GetName() const { return mName; }
    int Rename(const char* newPath);
    void SetWarnOnly(int flag) { mWarnOnly = flag ? 1 : 0; }
    int GetWarnOnly() const { return mWarnOnly; }

    int Open(int mode);
    int GetState() const { return mState; }
    int IsOpen() const { return mState >= MODE_READ ? 1 : 0; }
    int Close();

    int Exists();
    // Reads the owner's read, write and execute bits; a null pointer is
    // skipped.
    int Access(int* read, int* write, int* execute);
    // Sets the write permission as asked.  Read permission always stays on
    // (a file we cannot read back is never what a caller wants) and the
    // execute bits are left alone, as they meant nothing where these files
    // were first written.
    int Access(int read, int write, int execute);
    int Delete();

    int Read(void* buffer, int n);
    int Write(const void* data, int n);
    // The next byte, or 255 at the end of the file.
    int Get();
    int Put(int byte);

    long Length();
    long Position();
    int Seek(long offset);
    int Eof();

    void SetTumbler(int flag);
    int GetTumbler() const { return mTumbler; }
    int StartTumbler();
    // Starts the running byte from the given text instead of the name, so
    // that a file and a copy of it under another name or path chain alike.
    void SeedTumbler(const char* text);

private:
    // Reports "File \"name\" : message"; fatal unless warn-only, in which
    // case it returns and the caller answers its failed result.
    void Report(const char* message);
    // Before a read that follows a write on an update stream, or the other
    // way round, the stream must be repositioned.
    void Turn(int direction);

    char mName[kNameSize];
    int32_t mState;
    int32_t mWarnOnly;
    FILE* mStream;
    int32_t mTumbler;
    uint8_t mTumblerByte;
    int32_t mLastDirection;  // 0 none, 1 read, 2 write
};
