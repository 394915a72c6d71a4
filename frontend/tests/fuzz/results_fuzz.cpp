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
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"

namespace {

char gFolder[64];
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
    snprintf(gFolder, sizeof gFolder, "/tmp/glen-fuzz-results-%d", int(getpid()));
    if (mkdir(gFolder, 0700) != 0 && errno != EEXIST) abort();
    static CKernel kernel(1u << 22, kKernelAnyBase);
    kernel_SetGlobal(&kernel);
}

struct Block {
    uint32_t code;
    uint8_t record[kGameFileRecordSize];
};

template <typename T> void Add(std::vector<Block>* blocks, const T& typed) {
    Block b{BlockCodeOf<T>::code, {}};
    block_Put(typed, b.record);
    blocks->push_back(b);
}

const std::vector<Block>& BaseResults() {
    static std::vector<Block> blocks;
    if (!blocks.empty()) return blocks;
    Add(&blocks, GameBlock{GAME_SINGLE, DRAMA_COVERT, {}});
    for (int32_t i = 0; i < 2; ++i) {
        PlayerBlock p{};
        p.id = i, p.control = 1 + i, p.outcome = i ? 1 : 4;
        Add(&blocks, p);
        ClanBlock c{};
        c.id = i, c.player = i, c.goods[21] = 3, c.goods[24] = 30, c.goods[31] = 5;
        Add(&blocks, c);
        LeaderBlock l{};
        l.id = i ? 23 : 5, l.clan = i;
        snprintf(l.name, sizeof l.name, "Leader");
        Add(&blocks, l);
    }
    for (int32_t i = 0; i < 3; ++i) {
        BuildingBlock b{};
        b.id = 4 * i, b.kind = BUILDING_RESULTS, b.built = 1, b.damage = 0.5f;
        Add(&blocks, b);
        UnitBlock u{};
        u.army = 0, u.slot = 3 * i, u.soldiers = 5;
        Add(&blocks, u);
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
        std::vector<Block> blocks = BaseResults();
        std::vector<bool> dropped(blocks.size(), false);
        for (size_t at = 0; at + 4 <= size; at += 4) {
            const size_t n = data[at] % 64u % blocks.size();
            if ((data[at] & 0xC0) == 0x80) dropped[n] = true;
            if ((data[at] & 0xC0) == 0xC0 && blocks.size() < 200) blocks.push_back(blocks[n]), dropped.push_back(false);
            Block& b = blocks[n];
            const size_t offset = (data[at + 1] | size_t(data[at + 2]) << 8) % size_t(gameFile_CodeSize(b.code));
            b.record[offset] ^= data[at + 3];
        }
        gameFile_OpenWrite("Results", "Fuzz");
        for (size_t i = 0; i < blocks.size(); ++i)
            if (!dropped[i])
                memcpy(gameFile_NewBlock(blocks[i].code), blocks[i].record, size_t(gameFile_CodeSize(blocks[i].code)));
        gameFile_Close();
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
