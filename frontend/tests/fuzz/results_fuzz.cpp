// Fuzz target for the demo campaign's reader of "Results".  The input
// changes a small raid result (a leader, two clans, damaged buildings,
// survivors) by edits of four bytes each: a block (bits 0-5, of the blocks
// in file order; bit 7 with bit 6 clear drops the block, with bit 6 set adds
// a copy of it at the end), a byte offset in its record (16 bits) and a
// value XORed there.  A file the reader refuses must end in its fatal error;
// whatever it accepts must leave every row of the demo armies within 0-25.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/fd_demo.h"
#include "kernel/game_blocks.h"
#include "kernel/game_file.h"
#include "kernel/tests/fuzz/fuzz_blocks.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

namespace {

const char* gFolder = "";
char gHome[4096];

void Enter() {
    if (!getcwd(gHome, sizeof gHome) || chdir(gFolder) != 0) abort();
}
void Leave() {
    if (chdir(gHome) != 0) abort();
}

void StandUp() {
    static bool done = false;
    if (done) return;
    done = true;
    static const ScratchFolder scratch("glen_fuzz_results");
    if (!scratch.Made()) abort();
    gFolder = scratch.Path().c_str();
    static CKernel kernel(1u << 22, kKernelAnyBase);
    kernel_SetGlobal(&kernel);
}

const std::vector<FuzzBlock>& BaseResults() {
    static std::vector<FuzzBlock> blocks;
    if (!blocks.empty()) return blocks;
    fuzzBlocks_Add(&blocks, GameBlock{GAME_SINGLE, DRAMA_COVERT, {}});
    for (int32_t i = 0; i < 2; ++i) {
        PlayerBlock p{};
        p.id = i, p.control = 1 + i, p.outcome = i ? 1 : 4;
        fuzzBlocks_Add(&blocks, p);
        ClanBlock c{};
        c.id = i, c.player = i, c.goods[21] = 3, c.goods[24] = 30, c.goods[31] = 5;
        fuzzBlocks_Add(&blocks, c);
        LeaderBlock l{};
        l.id = i ? 23 : 5, l.clan = i;
        snprintf(l.name, sizeof l.name, "Leader");
        fuzzBlocks_Add(&blocks, l);
    }
    for (int32_t i = 0; i < 3; ++i) {
        BuildingBlock b{};
        b.id = 4 * i, b.kind = BUILDING_RESULTS, b.built = 1, b.damage = 0.5f;
        fuzzBlocks_Add(&blocks, b);
        UnitBlock u{};
        u.army = 0, u.slot = 3 * i, u.soldiers = 5;
        fuzzBlocks_Add(&blocks, u);
    }
    return blocks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StandUp();
    Enter();
    ScopedFatalCatch catcher;
    try {
        fd_InitDemoArmies();
        fuzzBlocks_WriteMutated("Results", BaseResults(), data, size);
        for (int pass = 0; pass < 2; ++pass) fd_ReadResults();
        for (const TCdemo_army& army : gDemoArmies)
            for (int row = 0; row < FD_DEMO_ROWS; ++row)
                if (army.Soldiers(row) < 0 || army.Soldiers(row) > FD_DEMO_ROW_MOST) abort();
    } catch (const FatalErrorCaught& e) {
        if (getenv("RESULTS_FUZZ_SHOW")) fprintf(stderr, "%s\n", e.text.c_str());
        gameFile_Reset();
    }
    Leave();
    return 0;
}
