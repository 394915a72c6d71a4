// core3d_files.cpp -- whole-file loads and the current folder, over the
// data archive.
#include <cstring>

#include "engine3d/core3d.h"
#include "kernel/dad.h"
#include "kernel/trace.h"

// Loads files in one pass of open, measure, read and close. The capacity-checked variant measures
// first, closes its handle, then calls the plain load, which opens the path again.
void* core3d_LoadWholeFile(const char* path, uint32_t* size, void* buffer, bool nullTerminate) {
    int handle = dad_Open(path);
    if (handle < 0) return nullptr;
    uint32_t length = dad_FileSize(handle);
    // dad_Read counts in ints; the room for a text's zero must fit as well.
    if (length > 0x7FFFFFFEu) trace_Error("File too large on core3d_LoadWholeFile(%s)", path);
    *size = length;
    // Only a block allocated here gains the extra byte; a caller's own buffer must hold length + 1
    // when nullTerminate is set.
    if (!buffer) buffer = core3d_Alloc(length + (nullTerminate ? 1 : 0));
    if (length > 0) dad_Read(handle, int(length), buffer);
    if (nullTerminate) static_cast<char*>(buffer)[length] = 0;
    dad_Close(handle);
    return buffer;
}

void* core3d_LoadWholeFileInto(const char* path, uint32_t* size, void* buffer, uint32_t capacity) {
    int handle = dad_Open(path);
    if (handle < 0) return nullptr;
    const uint32_t length = dad_FileSize(handle);
    dad_Close(handle);
    // Checked before any read; a file of exactly capacity bytes passes, as this path adds no zero.
    if (length > capacity)
        trace_Error("File too large on core3d_LoadWholeFile(%s): %u bytes, room for %u", path, length,
                    capacity);
    return core3d_LoadWholeFile(path, size, buffer);
}

void core3d_ChangeDir(const char* path) { dad_ChangeDir(path); }

void core3d_GetDir(char* buffer) { dad_GetCwd(buffer, kCore3dDirSize); }
