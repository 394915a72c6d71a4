// tex_idlist.cpp -- the texture id list, the pooled textures' cache and the
// pool lookup.
#include "engine3d/tex_idlist.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine3d/core3d.h"
#include "kernel/dad.h"
#include "kernel/trace.h"

namespace {

char sNames[kTexIds][kTexIdNameSize];
int sCount;
// Empty until the battle start's reset, as after it.
constexpr std::array<TexHandle, kTexIds> EmptyCache() {
    std::array<TexHandle, kTexIds> cache{};
    for (TexHandle& t : cache) t = kTexLoadFailed;
    return cache;
}
std::array<TexHandle, kTexIds> sCache = EmptyCache();

bool InRun(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e'; }

// One line of at most kTexIdLineSize characters, NUL-terminated.
void ParseLine(const char* name, const char* line) {
    double value = 0;
    if (!unit_ParseNumber(line, &value)) return;
    if (!(value > -1.0 && value < double(kTexIds)))
        trace_Error("Texture id list %s: number outside 0-%d in line \"%s\"", name, kTexIds - 1, line);
    const int number = int(value);
    if (number < 0)
        trace_Error("Texture id list %s: number outside 0-%d in line \"%s\"", name, kTexIds - 1, line);
    char* slot = sNames[number];
    slot[0] = 0;
    unit_ParseQuoted(line, slot, kTexIdNameSize);
    dad_CleanPath(slot);
    sCount = number + 1;
}

}  // namespace

bool unit_ParseNumber(const char* text, double* value) {
    // The number stands before the quoted name: a digit inside the name is
    // no number of the line.
    const char* end = strchr(text, '"');
    if (!end) end = text + strlen(text);
    for (const char* p = text; p < end;) {
        while (p < end && !InRun(*p)) ++p;
        const char* start = p;
        bool digit = false;
        for (; p < end && InRun(*p); ++p)
            if (*p >= '0' && *p <= '9') digit = true;
        if (!digit) continue;
        // The longest number at the run's start ("12e" is 12, "1.2.3" 1.2).
        const char* from = start;
        while (from < p && !((*from >= '0' && *from <= '9') || *from == '.' || *from == '-')) ++from;
        double v = 0;
        const std::from_chars_result r = std::from_chars(from, p, v);
        if (r.ec == std::errc::invalid_argument) continue;
        // Out of range: as large as the text says, which no id can be.
        if (r.ec == std::errc::result_out_of_range) v = *from == '-' ? -1e300 : 1e300;
        *value = v;
        return true;
    }
    return false;
}

bool unit_ParseQuoted(const char* text, char* out, size_t size) {
    if (size == 0) return false;
    out[0] = 0;
    const char* open = strchr(text, '"');
    if (!open) return false;
    const char* close = strchr(open + 1, '"');
    size_t length = close ? size_t(close - open - 1) : strlen(open + 1);
    if (length > size - 1) length = size - 1;
    memcpy(out, open + 1, length);
    out[length] = 0;
    return true;
}

void tex_ParseIdList(const char* name, const char* bytes, size_t size) {
    memset(sNames, 0, sizeof sNames);
    sCount = 0;
    char line[kTexIdLineSize + 1];
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        // Lines are read to their first 260 characters; the rest is dropped.
        size_t length = end - at;
        if (length > size_t(kTexIdLineSize)) length = size_t(kTexIdLineSize);
        memcpy(line, bytes + at, length);
        line[length] = 0;
        // A NUL inside the line ends it here, as it would a C string.
        ParseLine(name, line);
        at = end + 1;
    }
}

void tex_LoadIdList(const char* path) {
    const int handle = dad_Open(path);
    if (handle < 0) trace_Error("Cannot open the texture id list %s", path);
    const uint32_t size = dad_FileSize(handle);
    std::vector<char> bytes(size);
    if (size) dad_Read(handle, int(size), bytes.data());
    dad_Close(handle);
    tex_ParseIdList(path, bytes.data(), bytes.size());
}

int tex_IdCount() { return sCount; }

const char* tex_IdName(int number) {
    if (number < 0 || number >= kTexIds) return nullptr;
    return sNames[number];
}

int tex_FindId(const char* name) {
    for (int i = 0; i < sCount; ++i)
        if (strcmp(sNames[i], name) == 0) return i;
    return -1;
}

void tex_IdOf(char* name) {
    const int number = tex_FindId(name);
    if (number < 0) trace_Error("Can't find %s", name);
    // number is 0-299: three digits.
    name[0] = char('0' + number / 100);
    name[1] = char('0' + number / 10 % 10);
    name[2] = char('0' + number % 10);
    name[3] = 0;
}

void tex_ResetCache() {
    sCache = EmptyCache();
}

TexHandle tex_CachedTexture(int number) {
    if (number < 0 || number >= kTexIds) return kTexLoadFailed;
    return sCache[size_t(number)];
}

TexHandle tex_PoolFind(const char* name) {
    const int number = atoi(name);
    if (number < 0 || number >= kTexIds) trace_Error("Cannot Find Texture");
    if (sCache[size_t(number)] != kTexLoadFailed) return sCache[size_t(number)];
    char here[kCore3dDirSize];
    core3d_GetDir(here);
    if (dad_TryChangeDir(kTexPoolFolder) != 0) trace_Error("Cannot Find Texture");
    const TexHandle texture = tex_Load3df(name);
    core3d_ChangeDir(here);
    if (texture == kTexLoadFailed) trace_Error("Cannot Find Texture");
    return texture;
}
