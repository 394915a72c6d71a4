// tex3df_source.cpp -- the byte sources of the texture reader: an archive
// handle, a memory buffer or a host file.
#include <cstring>

#include "engine3d/tex3df.h"
#include "kernel/dad.h"

namespace {

const char kPassedEnd[] = "Read passed end of file";

TexSource Blank(TexSource::Kind kind) {
    TexSource s{};
    s.kind = kind;
    s.handle = -1;
    return s;
}

}  // namespace

TexSource texSource_Archive(int handle) {
    TexSource s = Blank(TexSource::kArchive);
    s.handle = handle;
    return s;
}

TexSource texSource_Memory(const void* bytes, size_t size) {
    TexSource s = Blank(TexSource::kMemory);
    s.bytes = static_cast<const uint8_t*>(bytes);
    s.size = bytes ? size : 0;
    return s;
}

TexSource texSource_Host(FILE* file) {
    TexSource s = Blank(TexSource::kHost);
    s.file = file;
    return s;
}

bool texSource_Byte(TexSource& source, uint8_t* byte) {
    switch (source.kind) {
    case TexSource::kArchive: {
        // A one-byte line read answers null at the end instead of ending
        // the program as dad_Read would.
        char c;
        if (!dad_ReadLine(source.handle, 1, &c)) return false;
        *byte = static_cast<uint8_t>(c);
        return true;
    }
    case TexSource::kMemory:
        if (source.position >= source.size) return false;
        *byte = source.bytes[source.position++];
        return true;
    case TexSource::kHost: {
        int c = source.file ? fgetc(source.file) : EOF;
        if (c == EOF) return false;
        *byte = static_cast<uint8_t>(c);
        return true;
    }
    }
    return false;
}

bool texSource_Read(TexSource& source, void* buffer, size_t n) {
    if (n == 0) return true;
    switch (source.kind) {
    case TexSource::kArchive:
        // dad_Read itself ends the program when the file is shorter.
        if (n > size_t(INT32_MAX)) break;
        return dad_Read(source.handle, static_cast<int>(n), buffer) == 1;
    case TexSource::kMemory:
        if (n > source.size - source.position) break;
        memcpy(buffer, source.bytes + source.position, n);
        source.position += n;
        return true;
    case TexSource::kHost:
        if (source.file && fread(buffer, 1, n, source.file) == n) return true;
        break;
    }
    source.error = kPassedEnd;
    return false;
}
