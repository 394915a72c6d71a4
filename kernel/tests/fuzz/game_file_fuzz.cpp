// Fuzz target for the game file reader: any bytes as a game file, walked
// in file order and searched by code.  Malformed files must end in the
// reader's fatal error, never a hang or a bad read.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kernel/game_file.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

namespace {

// The file's path, in lower case as the game's names are, and absolute so
// that the fuzzer's own folder is left alone.
const char* ScratchFile() {
    static const ScratchFolder folder("glen_fuzz_gamefile");
    static const std::string path = folder.File("dummy");
    if (!folder.Made()) abort();
    return path.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = ScratchFile();
    FILE* f = fopen(path, "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);

    ScopedFatalCatch catcher;
    try {
        gameFile_OpenRead(path);
        while (gameFile_NextBlock()) {
        }
        // The first byte picks a search order, so runs of finds get explored.
        uint32_t codes[4] = {1, 15, 15, 14};
        if (size > 0) codes[0] = data[0] & 15;
        for (uint32_t code : codes)
            while (gameFile_FindBlock(code)) {
            }
        gameFile_Close();
    } catch (const FatalErrorCaught&) {
    }
    gameFile_Reset();
    return 0;
}
