// Fuzz target: the archive's tree reader on arbitrary files, then every file
// it accepted opened, read whole, read by lines and closed.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/dad.h"
#include "testsupport/fatal_catch.h"

static void Collect(const char* path, uint32_t, uint32_t, void* context) {
    static_cast<std::vector<std::string>*>(context)->push_back(path);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // The identifier check only warns, on standard error; keep the run quiet.
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 3) memcpy(bytes.data(), "v0D", 3);
    ScopedFatalCatch fatalCatch;
    try {
        dad_Init();
        FILE* stream = bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "rb");
        dad_OpenArchiveStream(stream);
        std::vector<std::string> paths;
        dad_ForEachFile(Collect, &paths);
        for (const std::string& path : paths) {
            int h = dad_Open(("dad:\\" + path).c_str());
            if (h < 0) continue;  // a name holding a backslash cannot be reached
            std::vector<char> whole(dad_FileSize(h) + 1);
            dad_Read(h, int(whole.size() - 1), whole.data());
            dad_Seek(h, 0, 0);
            char line[64];
            while (dad_ReadLine(h, int(sizeof line), line)) {
            }
            dad_Close(h);
        }
    } catch (const FatalErrorCaught&) {
    }
    dad_CloseArchive();
    return 0;
}
