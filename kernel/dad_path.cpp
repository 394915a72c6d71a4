// dad_path.cpp -- archive paths: cleaning, splitting into components, and
// finding directories and files from the current directory.
#include <cstring>
#include <string>

#include "kernel/dad.h"
#include "kernel/dad_tree.h"

// Turns path text into places in the in-memory tree. A path is copied, cleaned and split at
// backslashes, then walked from the root or the current directory; the public lookups differ
// mainly in whether a failure is answered or fatal. They make an empty root first if there is
// none. The word table at the end is separate: a fixed store that successive calls add to until it
// is cleared.
void dad_CleanPath(char* text) {
    if (!text) return;
    // Bytes are taken as unsigned, since characters above 127 could otherwise count as negative
    // and be turned into blanks.
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
        if (*p < 32) *p = ' ';
        else if (*p >= 'A' && *p <= 'Z') *p = uint8_t(*p - 'A' + 'a');
    }
}

namespace {

// The component table of one path.  A path with more components, or a
// component longer than any stored name, cannot name anything in an archive
// and is simply not found.
struct Components {
    char text[kDadComponents][kDadNameSize];
    int count = 0;
    bool absolute = false;
    bool fits = true;
};

// The caller's text is cleaned in a copy: callers pass string literals.
void Split(const char* path, Components* out) {
    if (!path) dad_Fail("Illegal Directory String");
    std::string text(path);
    dad_CleanPath(text.data());
    size_t start = 0;
    if (text.compare(0, 5, "dad:\\") == 0) {
        out->absolute = true;
        start = 5;
    }
    out->count = 0;
    // Each path that fits gives at least one component, which lets dad_FindFile use count - 1. An
    // empty path gives one empty component, and "a\" gives "a" and an empty one.
    while (true) {
        size_t end = text.find('\\', start);
        size_t length = (end == std::string::npos ? text.size() : end) - start;
        if (out->count == kDadComponents || length >= size_t(kDadNameSize)) {
            out->fits = false;
            return;
        }
        memcpy(out->text[out->count], text.data() + start, length);
        out->text[out->count][length] = '\0';
        ++out->count;
        if (end == std::string::npos) return;
        start = end + 1;
    }
}

// Leaving the root is kept apart from a missing name because most callers make it fatal, while
// dad_TryChangeDir treats both as a plain failure.
enum Resolution { RESOLVED, MISSING, ABOVE_ROOT };

// Walks the first `count` components from the start directory.
Resolution ResolveDirectory(const Components& path, int count, DadDirectory** at) {
    // The result is stored through at only on RESOLVED, so callers must test the answer before
    // using their pointer. Empty components are skipped, which makes "a\\b" the same as "a\b".
    DadDirectory* directory = path.absolute ? gDad.root : gDad.current;
    for (int i = 0; i < count; ++i) {
        const char* name = path.text[i];
        if (name[0] == '\0' || strcmp(name, ".") == 0) continue;
        if (strcmp(name, "..") == 0) {
            if (!directory->parent) return ABOVE_ROOT;
            directory = directory->parent;
            continue;
        }
        DadDirectory* child = directory->firstDirectory;
        while (child && child->name != name) child = child->next;
        if (!child) return MISSING;
        directory = child;
    }
    *at = directory;
    return RESOLVED;
}

void EnsureRoot() {
    if (!gDad.root) dad_Init();
}

}  // namespace

DadFileEntry* dad_FindFile(const char* path) {
    EnsureRoot();
    Components parts;
    Split(path, &parts);
    if (!parts.fits) return nullptr;
    DadDirectory* directory = nullptr;
    // The last component is held back as the file name: "textures\grass.3df" walks to "textures"
    // and then searches that folder's files for "grass.3df".
    Resolution r = ResolveDirectory(parts, parts.count - 1, &directory);
    if (r == ABOVE_ROOT) dad_Fail("Illegal Directory Change");
    if (r == MISSING) return nullptr;
    const char* name = parts.text[parts.count - 1];
    for (DadFileEntry* file = directory->firstFile; file; file = file->next)
        if (file->name == name) return file;
    return nullptr;
}

int dad_ChangeDir(const char* path) {
    EnsureRoot();
    Components parts;
    Split(path, &parts);
    DadDirectory* directory = nullptr;
    Resolution r = parts.fits ? ResolveDirectory(parts, parts.count, &directory) : MISSING;
    if (r == ABOVE_ROOT) dad_Fail("Illegal Directory Change");
    if (r == MISSING) dad_Fail("Cannot Find Directory");
    gDad.current = directory;
    return 0;
}

int dad_TryChangeDir(const char* path) {
    EnsureRoot();
    // Split is fatal on a null path, so null has to be answered before it.
    if (!path) return 1;
    Components parts;
    Split(path, &parts);
    DadDirectory* directory = nullptr;
    if (!parts.fits || ResolveDirectory(parts, parts.count, &directory) != RESOLVED) return 1;
    gDad.current = directory;
    return 0;
}

char* dad_GetCwd(char* buffer, int size) {
    EnsureRoot();
    if (!buffer || size <= 0) return buffer;
    std::string path;
    // Climbs from the current directory and puts each name in front; the root has no parent and is
    // left to the fixed "dad:\" prefix. With size 8, "dad:\textures\" is cut to "dad:\te" and the
    // NUL.
    for (const DadDirectory* d = gDad.current; d && d->parent; d = d->parent)
        path = d->name + "\\" + path;
    path = "dad:\\" + path;
    size_t length = path.size() < size_t(size) ? path.size() : size_t(size) - 1;
    memcpy(buffer, path.data(), length);
    buffer[length] = '\0';
    return buffer;
}

int dad_Exists(const char* path, int directoriesOnly) {
    EnsureRoot();
    if (!path || !path[0]) return -1;
    Components parts;
    Split(path, &parts);
    if (!parts.fits) return -1;
    DadDirectory* directory = nullptr;
    // The whole path is tried as a directory first. If that fails, dad_FindFile resolves it again
    // with the last component as a file name. Climbing above the root is fatal even for this
    // question.
    Resolution r = ResolveDirectory(parts, parts.count, &directory);
    if (r == ABOVE_ROOT) dad_Fail("Illegal Directory Change");
    if (r == RESOLVED) return 0;
    if (directoriesOnly) return -1;
    return dad_FindFile(path) ? 0 : -1;
}

bool dad_PathExists(const char* path, bool directoriesOnly) {
    return dad_Exists(path, directoriesOnly ? 1 : 0) == 0;
}

// The word table: filled by the archive builder from each script line and
// by the entry point from the command line.
static char gWords[kDadWords][kDadWordSize];
static int gWordCount = 0;

void dad_ClearWords() { gWordCount = 0; }
int dad_WordCount() { return gWordCount; }
// The pointer leads into the table itself, so the text changes once the table is cleared and
// filled again.
const char* dad_Word(int index) {
    return index >= 0 && index < gWordCount ? gWords[index] : nullptr;
}

static bool IsSeparator(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Words go in after those already there. Once the table is full the scan still moves on, so the
// loop reaches the end of the text.
void dad_SplitWords(const char* text) {
    if (!text) return;
    const char* p = text;
    while (*p) {
        while (*p && IsSeparator(*p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !IsSeparator(*p)) ++p;
        if (gWordCount == kDadWords) continue;  // the table is full: the rest is dropped
        size_t length = size_t(p - start);
        if (length > size_t(kDadWordSize - 1)) length = kDadWordSize - 1;
        memcpy(gWords[gWordCount], start, length);
        gWords[gWordCount][length] = '\0';
        ++gWordCount;
    }
}
