// cmd_dad.cpp -- "glentool dad build|pack|list|cat": archives by hand.
//
// build SCRIPT ARCHIVE   the build-script form: host file patterns, "-s" to
//                        descend into subfolders, "-c" to flag the files
// pack FOLDER ARCHIVE    every file below a host folder, names in lower case
// list ARCHIVE           one line per file in archive order: path, tab, size
// cat ARCHIVE PATH       the file's bytes on standard output
//
// list and cat go through the game's own reader, so a damaged archive gets
// the game's own fatal message and a non-zero status.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "tools/glentool/commands.h"

namespace {

void Report(const char* text) { printf("%s\n", text); }

void PrintFile(const char* path, uint32_t unpackedSize, uint32_t, void*) {
    printf("%s\t%u\n", path, unpackedSize);
}

int Usage() {
    fprintf(stderr,
            "usage: glentool dad build SCRIPT ARCHIVE\n"
            "       glentool dad pack FOLDER ARCHIVE\n"
            "       glentool dad list ARCHIVE\n"
            "       glentool dad cat ARCHIVE PATH\n");
    return 2;
}

int Cat(const char* archive, const char* path) {
    dad_Init();
    dad_OpenArchiveHost(archive);
    int handle = dad_Open(path);
    if (handle < 0) {
        fprintf(stderr, "glentool dad cat: %s is not in %s\n", path, archive);
        return 1;
    }
    uint32_t left = dad_FileSize(handle);
    std::vector<char> buffer(65536);
    while (left > 0) {
        int n = int(left < buffer.size() ? left : buffer.size());
        dad_Read(handle, n, buffer.data());
        if (fwrite(buffer.data(), 1, size_t(n), stdout) != size_t(n)) {
            fprintf(stderr, "glentool dad cat: cannot write the output\n");
            return 1;
        }
        left -= uint32_t(n);
    }
    dad_Close(handle);
    return fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int glentool_Dad(int argc, char** argv) {
    if (argc < 1) return Usage();
    std::string verb = argv[0];
    if (verb == "build" && argc == 3) {
        dadBuild_FromScript(argv[1], argv[2], Report);
        return 0;
    }
    if (verb == "pack" && argc == 3) {
        dadBuild_PackFolder(argv[1], argv[2], Report);
        return 0;
    }
    if (verb == "list" && argc == 2) {
        dad_Init();
        dad_OpenArchiveHost(argv[1]);
        dad_ForEachFile(PrintFile, nullptr);
        return fflush(stdout) == 0 ? 0 : 1;
    }
    if (verb == "cat" && argc == 3) return Cat(argv[1], argv[2]);
    return Usage();
}
