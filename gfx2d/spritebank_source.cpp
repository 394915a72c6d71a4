// spritebank_source.cpp -- bank bytes from memory and from the archive.
#include "gfx2d/spritebank_source.h"

#include <cstdio>
#include <cstring>

#include "kernel/failure.h"
#include "kernel/trace.h"

bool MemoryBankSource::Read(void* buffer, size_t count) {
    if (count > mSize - mPos) return false;
    if (count) memcpy(buffer, mData + mPos, count);
    mPos += count;
    return true;
}

// Until the archive lands a bank file cannot be opened.
ArchiveBankSource::ArchiveBankSource(const char* path) : mPath(path) {
    char text[kTraceTextSize];
    snprintf(text, sizeof text, "Sprite bank \"%s\" cannot be opened", path);
    err_FatalError(text);
}

ArchiveBankSource::~ArchiveBankSource() {}

bool ArchiveBankSource::Read(void*, size_t) { return false; }
