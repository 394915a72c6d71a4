// spritebank_source.cpp -- bank bytes from memory and from the archive.
#include "gfx2d/spritebank_source.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/trace.h"

bool MemoryBankSource::Read(void* buffer, size_t count) {
    if (count > mSize - mPos) return false;
    if (count) memcpy(buffer, mData + mPos, count);
    mPos += count;
    return true;
}

ArchiveBankSource::ArchiveBankSource(const char* path) : mPath(path) {
    mHandle = dad_Open(path);
    if (mHandle < 0) {
        char text[kTraceTextSize];
        snprintf(text, sizeof text, "Sprite bank \"%s\" is not in the archive", path);
        err_FatalError(text);
    }
    mSize = dad_FileSize(mHandle);
}

ArchiveBankSource::~ArchiveBankSource() {
    if (mHandle >= 0) dad_Close(mHandle);
}

// Counts are checked against the size before reading, so the archive's own
// short-read failure is never reached.
bool ArchiveBankSource::Read(void* buffer, size_t count) {
    if (count > mSize - mPos || count > size_t(INT32_MAX)) return false;
    if (count) dad_Read(mHandle, int(count), buffer);
    mPos += count;
    return true;
}
