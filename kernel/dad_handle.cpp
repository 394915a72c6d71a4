// dad_handle.cpp -- the archive's file handles: open, read, read-line, seek,
// close and size.
#include <cstring>

#include "kernel/dad.h"
#include "kernel/dad_tree.h"

// Serves the archive's files through a table of handles that share one stream. A handle holds its
// tree entry, its own position and, for a flagged file, the bytes read at opening; a slot without
// an entry is free. Reads from the stream first move it to the handle's position, so handles can
// be used in turn without upsetting each other. Seeking changes the handle's position alone, and
// the range is checked at the next read.
static bool InRange(int handle) { return handle >= 0 && handle < kDadHandles; }

// A handle that is in range and in use, or the fatal "Invalid file handle".
static DadHandle& UsedHandle(int handle) {
    if (!InRange(handle) || !gDad.handles[handle].entry) dad_Fail("Invalid file handle");
    return gDad.handles[handle];
}

static void SetFilePointer(const DadFileEntry* file, int64_t position) {
    const int64_t at = int64_t(gDad.dataBase + file->dataOffset + uint64_t(position));
    // Reads that follow on from each other need no seek. With the data base at 1000, an offset of
    // 200 and a position of 50, the stream must stand at 1250; streamAt is -1 while its place is
    // unknown.
    if (gDad.stream && at == gDad.streamAt) return;
    gDad.streamAt = -1;
    if (!gDad.stream || fseeko(gDad.stream, off_t(at), SEEK_SET) != 0)
        dad_Fail("Can not set file pointer in dad file");
    gDad.streamAt = at;
}

// The stream moved on by n bytes from where SetFilePointer put it.
static void Advanced(size_t n) {
    if (gDad.streamAt >= 0) gDad.streamAt += int64_t(n);
}

int dad_Open(const char* path) {
    DadFileEntry* file = dad_FindFile(path);
    if (!file) return -1;
    int handle = 0;
    while (handle < kDadHandles && gDad.handles[handle].entry) ++handle;
    if (handle == kDadHandles) dad_Fail("No file handles available");
    DadHandle& h = gDad.handles[handle];
    if (file->flag) {
        // Held in memory while open; the tree check made both sizes agree.
        uint8_t* memory = new uint8_t[file->unpackedSize ? file->unpackedSize : 1];
        if (file->storedSize) {
            SetFilePointer(file, 0);
            const size_t got = fread(memory, 1, file->storedSize, gDad.stream);
            Advanced(got);
            if (got != file->storedSize) {
                gDad.streamAt = -1;
                delete[] memory;
                dad_Fail("Could not complete read of %s from DAD", file->name.c_str());
            }
        }
        h.memory = memory;
    }
    h.entry = file;
    h.position = 0;
    return handle;
}

int dad_Read(int handle, int n, void* buffer) {
    DadHandle& h = UsedHandle(handle);
    const DadFileEntry* file = h.entry;
    uint32_t size = h.memory ? file->unpackedSize : file->storedSize;
    // The sum is made in 64 bits, so a large position cannot wrap past the test. With size 100 and
    // position 90, reading 10 bytes passes and 11 is fatal.
    if (n < 0 || h.position < 0 || h.position + n > int64_t(size))
        dad_Fail("Read passed end of file");
    if (n == 0) return 1;
    if (h.memory) {
        memcpy(buffer, h.memory + h.position, size_t(n));
        h.position += n;
        return 1;
    }
    SetFilePointer(file, h.position);
    size_t got = fread(buffer, 1, size_t(n), gDad.stream);
    Advanced(got);
    h.position += int64_t(got);
    if (got != size_t(n)) dad_Fail("Could not complete read of %s from DAD", file->name.c_str());
    return 1;
}

char* dad_ReadLine(int handle, int max, char* buffer) {
    DadHandle& h = UsedHandle(handle);
    const DadFileEntry* file = h.entry;
    int64_t size = h.memory ? file->unpackedSize : file->storedSize;
    if (h.position < 0 || h.position > size) dad_Fail("Read passed end of file");
    if (!h.memory && max > 0) SetFilePointer(file, h.position);
    int count = 0;
    while (count < max) {
        // The handle's position has not moved yet, though the buffer and the stream may have.
        // After "ab\r" is read from "ab\rcd", the next call with room for more than 2 bytes
        // returns null and leaves the position at 3.
        if (h.position + count >= size) return nullptr;
        int c;
        if (h.memory) {
            c = h.memory[h.position + count];
        } else {
            c = fgetc(gDad.stream);
            if (c == EOF) {
                gDad.streamAt = -1;
                dad_Fail("fgets has failed on %s", file->name.c_str());
            }
            Advanced(1);
        }
        buffer[count++] = char(c);
        if (c == '\r') break;
    }
    h.position += count;
    return buffer;
}

int dad_Seek(int handle, int offset, int whence) {
    DadHandle& h = UsedHandle(handle);
    // Positions outside the file are accepted here. From the end the offset is subtracted: size
    // 100 and offset 10 give 90.
    if (whence == 0) h.position = offset;
    else if (whence == 2) h.position = int64_t(h.entry->storedSize) - offset;
    else h.position += offset;
    return 1;
}

int dad_Close(int handle) {
    if (!InRange(handle)) dad_Fail("Invalid file handle");
    DadHandle& h = gDad.handles[handle];
    if (!h.entry) dad_Fail("File is already closed");
    delete[] h.memory;
    h = DadHandle();
    return 1;
}

uint32_t dad_FileSize(int handle) {
    if (!InRange(handle) || !gDad.handles[handle].entry) dad_Fail("Invalid filehandle");
    return gDad.handles[handle].entry->storedSize;
}
