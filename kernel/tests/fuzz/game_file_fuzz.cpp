// Fuzz target for the game file reader: any bytes as a game file, walked
// in file order and searched by code.  Malformed files must end in the
// reader's fatal error, never a hang or a bad read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kernel/game_file.h"
#include "testsupport/fatal_catch.h"

namespace {

void EnterScratchFolder() {
    static bool done = false;
    if (done) return;
    char folder[] = "/tmp/glen-fuzz-gamefile-XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0) abort();
    done = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterScratchFolder();
    FILE* f = fopen("dummy", "wb");
    if (!f) abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);

    ScopedFatalCatch catcher;
    try {
        gameFile_OpenRead("Dummy");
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
