// dad.cpp -- the archive: its state, opening it and reading its tree.
#include "kernel/dad.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <string>

#include "kernel/dad_tree.h"
#include "kernel/failure.h"
#include "kernel/path.h"
#include "kernel/trace.h"

DadArchive gDad;

// Deeper than this no path could reach it; a tree that nests further is
// taken for a damaged (or hostile) file.
static const int kMaxDepth = 64;
// The smallest records: three words and a NUL, five words and a NUL.
static const uint64_t kMinDirectoryRecord = 13;
static const uint64_t kMinFileRecord = 21;

// The archive's file as a person names it in a message.
static const char* ArchiveName() { return gDad.name.empty() ? "DAD.IO" : gDad.name.c_str(); }

[[noreturn]] static void CorruptTree() { dad_Fail("DAD directory tree is corrupt in \"%s\"", ArchiveName()); }

void dad_Fail(const char* format, ...) {
    char text[kTraceTextSize];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    err_FatalError(text);
}

void dad_AppendFile(DadDirectory* directory, DadFileEntry* file) {
    file->parent = directory;
    file->previous = directory->lastFile;
    if (directory->lastFile) directory->lastFile->next = file;
    else directory->firstFile = file;
    directory->lastFile = file;
    ++directory->fileCount;
}

void dad_AppendDirectory(DadDirectory* directory, DadDirectory* child) {
    child->parent = directory;
    child->previous = directory->lastDirectory;
    if (directory->lastDirectory) directory->lastDirectory->next = child;
    else directory->firstDirectory = child;
    directory->lastDirectory = child;
    ++directory->directoryCount;
}

void dad_FreeChildren(DadDirectory* directory) {
    for (DadFileEntry* file = directory->firstFile; file;) {
        DadFileEntry* next = file->next;
        delete file;
        file = next;
    }
    for (DadDirectory* child = directory->firstDirectory; child;) {
        DadDirectory* next = child->next;
        dad_FreeChildren(child);
        delete child;
        child = next;
    }
    directory->firstFile = directory->lastFile = nullptr;
    directory->firstDirectory = directory->lastDirectory = nullptr;
    directory->fileCount = directory->directoryCount = 0;
}

void dad_FreeHandles() {
    for (DadHandle& handle : gDad.handles) {
        delete[] handle.memory;
        handle = DadHandle();
    }
}

static void FreeTree() {
    if (!gDad.root) return;
    dad_FreeChildren(gDad.root);
    delete gDad.root;
    gDad.root = nullptr;
    gDad.current = nullptr;
}

void dad_Init() {
    dad_FreeHandles();
    // Only tests and tools init twice; the program's one archive stays open.
    if (gDad.stream) fclose(gDad.stream);
    gDad.stream = nullptr;
    gDad.streamAt = -1;
    FreeTree();
    gDad.root = new DadDirectory;
    gDad.root->name = "dad:\\";
    gDad.current = gDad.root;
    memset(gDad.header, 0, sizeof gDad.header);
    gDad.dataBase = 0;
    gDad.fileSize = 0;
}

void dad_CloseArchive() {
    dad_FreeHandles();
    FILE* stream = gDad.stream;
    gDad.stream = nullptr;
    gDad.streamAt = -1;
    FreeTree();
    if (stream && fclose(stream) != 0) dad_Fail("Could not close DAD file");
}

const char* dad_HeaderText() { return gDad.header; }

// The tree reader: the raw reads with their own messages, and a running
// count of the bytes consumed so that every count can be checked against
// what the file still holds.
namespace {

struct TreeReader {
    uint64_t consumed = 0;

    void Raw(void* buffer, size_t n) {
        if (!gDad.stream) dad_Fail("Invalid file handle");
        size_t got = fread(buffer, 1, n, gDad.stream);
        if (got == 0 && n > 0)
            dad_Fail("Could not read file \"%s\": it ends inside its directory tree", ArchiveName());
        if (got != n)
            dad_Fail("Could not complete read of \"%s\": it ends inside its directory tree", ArchiveName());
        consumed += n;
    }

    uint32_t Word() {
        uint8_t b[4];
        Raw(b, 4);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }

    uint64_t Remaining() const {
        uint64_t at = kDadHeaderSize + consumed;
        return at < gDad.fileSize ? gDad.fileSize - at : 0;
    }

    // Records that need more bytes than the file has left: an archive cut
    // short, most often, or a count gone wrong.
    [[noreturn]] static void PastEnd() {
        dad_Fail("DAD directory tree is corrupt in \"%s\": its records run past its end at byte %" PRIu64,
                 ArchiveName(), gDad.fileSize);
    }

    void Name(uint32_t length, std::string* name) {
        if (length < 1 || length > uint32_t(kDadNameSize)) CorruptTree();
        if (length > Remaining()) PastEnd();
        char bytes[kDadNameSize];
        Raw(bytes, length);
        if (bytes[length - 1] != '\0') CorruptTree();
        name->assign(bytes);
    }

    void Directory(DadDirectory* directory, int depth) {
        if (depth > kMaxDepth) CorruptTree();
        uint32_t nameLength = Word();
        uint32_t files = Word();
        uint32_t directories = Word();
        if (uint64_t(files) * kMinFileRecord + uint64_t(directories) * kMinDirectoryRecord +
                nameLength > Remaining())
            PastEnd();
        Name(nameLength, &directory->name);
        for (uint32_t i = 0; i < files; ++i) {
            uint32_t length = Word();
            DadFileEntry* file = new DadFileEntry;
            dad_AppendFile(directory, file);  // linked first: a failure below frees it with the tree
            file->dataOffset = Word();
            file->storedSize = Word();
            file->unpackedSize = Word();
            file->flag = Word();
            Name(length, &file->name);
        }
        for (uint32_t i = 0; i < directories; ++i) {
            DadDirectory* child = new DadDirectory;
            dad_AppendDirectory(directory, child);
            Directory(child, depth + 1);
        }
    }
};

// Every file's data must lie inside the archive.  We know no packing scheme,
// so a flagged file is held as it is stored and its two sizes must agree.
void CheckData(const DadDirectory* directory, uint64_t* end) {
    for (const DadFileEntry* file = directory->firstFile; file; file = file->next) {
        *end = std::max(*end, gDad.dataBase + file->dataOffset + uint64_t(file->storedSize));
        if (file->flag && file->unpackedSize != file->storedSize) CorruptTree();
    }
    for (const DadDirectory* child = directory->firstDirectory; child; child = child->next)
        CheckData(child, end);
}

}  // namespace

void dad_OpenArchiveStream(FILE* stream, const char* name, int openError) {
    if (!gDad.root) dad_Init();
    dad_FreeHandles();
    if (gDad.stream) fclose(gDad.stream);
    dad_FreeChildren(gDad.root);
    gDad.current = gDad.root;
    gDad.stream = stream;
    gDad.name = name ? name : "";
    // The tree is read straight from the stream: no handle knows where it is.
    gDad.streamAt = -1;
    if (!stream) dad_Fail("Could not open dad file \"%s\": %s", ArchiveName(), strerror(openError));

    if (fseeko(stream, 0, SEEK_END) != 0)
        dad_Fail("Could not read DAD header of \"%s\": %s", ArchiveName(), strerror(errno));
    off_t size = ftello(stream);
    if (size < 0 || fseeko(stream, 0, SEEK_SET) != 0)
        dad_Fail("Could not read DAD header of \"%s\": %s", ArchiveName(), strerror(errno));
    gDad.fileSize = uint64_t(size);

    memset(gDad.header, 0, sizeof gDad.header);
    size_t got = fread(gDad.header, 1, kDadHeaderSize, stream);
    if (got == 0) dad_Fail("Could not read DAD header: \"%s\" is empty", ArchiveName());
    if (got != size_t(kDadHeaderSize))
        dad_Fail("Could not complete read of DAD header: \"%s\" holds %zu bytes, fewer than the header's %d",
                 ArchiveName(), got, kDadHeaderSize);

    TreeReader reader;
    reader.Directory(gDad.root, 0);
    gDad.root->name = "dad:\\";  // the stored root name is not part of any path
    gDad.dataBase = kDadHeaderSize + reader.consumed;
    uint64_t end = 0;
    CheckData(gDad.root, &end);
    // Most often an archive cut short in its copying or its making.
    if (end > gDad.fileSize)
        dad_Fail("DAD directory tree is corrupt in \"%s\": its files reach byte %" PRIu64
                 ", but it ends at byte %" PRIu64,
                 ArchiveName(), end, gDad.fileSize);

    if (strncmp(gDad.header, kBuildId, 3) != 0) err_Warning("DAD file ID does not match build ID");
}

void dad_OpenArchiveHost(const char* hostPath) {
    // Read-only: the program never writes its archive, and an install may
    // not let it.
    FILE* stream = hostPath ? fopen(hostPath, "rb") : nullptr;
    dad_OpenArchiveStream(stream, hostPath, hostPath ? errno : EINVAL);
}

void dad_OpenArchive(const char* name) {
    // Its messages name it with the folder it was looked for in: the data
    // folder is wherever the game was started.
    std::string host = path_ToHost(name ? name : "DAD.IO");
    char here[4096];
    if (host[0] != '/' && getcwd(here, sizeof here)) host = std::string(here) + "/" + host;
    dad_OpenArchiveHost(host.c_str());
}

static void VisitDirectory(const DadDirectory* directory, const std::string& prefix,
                           DadFileVisitor visit, void* context) {
    for (const DadFileEntry* file = directory->firstFile; file; file = file->next)
        visit((prefix + file->name).c_str(), file->unpackedSize, file->flag, context);
    for (const DadDirectory* child = directory->firstDirectory; child; child = child->next)
        VisitDirectory(child, prefix + child->name + "\\", visit, context);
}

void dad_ForEachFile(DadFileVisitor visit, void* context) {
    if (gDad.root) VisitDirectory(gDad.root, "", visit, context);
}
