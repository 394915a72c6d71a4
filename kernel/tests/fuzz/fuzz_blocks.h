// fuzz_blocks.h -- the game-file fuzz targets' shared body: a valid file held
// as typed blocks, changed by the input four bytes at a time and written out
// for the reader under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/game_blocks.h"
#include "kernel/game_file.h"

struct FuzzBlock {
    uint32_t code;
    uint8_t record[kGameFileRecordSize];
};

template <typename T> void fuzzBlocks_Add(std::vector<FuzzBlock>* blocks, const T& typed) {
    FuzzBlock b{BlockCodeOf<T>::code, {}};
    block_Put(typed, b.record);
    blocks->push_back(b);
}

// Each four bytes of the input pick a block (the first byte, modulo 64 and
// the count), drop it (top bits 10) or append a copy of it (11, up to 200
// blocks), and flip the bits the fourth byte gives at the record offset the
// second and third give; the blocks left are written as the game file.
inline void fuzzBlocks_WriteMutated(const char* name, std::vector<FuzzBlock> blocks, const uint8_t* data,
                                    size_t size) {
    std::vector<bool> dropped(blocks.size(), false);
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const size_t n = data[at] % 64u % blocks.size();
        if ((data[at] & 0xC0) == 0x80) dropped[n] = true;
        if ((data[at] & 0xC0) == 0xC0 && blocks.size() < 200) blocks.push_back(blocks[n]), dropped.push_back(false);
        FuzzBlock& b = blocks[n];
        const size_t offset = (data[at + 1] | size_t(data[at + 2]) << 8) % size_t(gameFile_CodeSize(b.code));
        b.record[offset] ^= data[at + 3];
    }
    gameFile_OpenWrite(name, "Fuzz");
    for (size_t i = 0; i < blocks.size(); ++i)
        if (!dropped[i])
            memcpy(gameFile_NewBlock(blocks[i].code), blocks[i].record, size_t(gameFile_CodeSize(blocks[i].code)));
    gameFile_Close();
}
