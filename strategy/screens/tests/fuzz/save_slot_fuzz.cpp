// Fuzz target: the slot file reader on arbitrary bytes, and the slot check
// at each depth on a pair of files cut from the input (the first byte
// chooses where the slot file ends and the heap image begins).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "kernel/kernel.h"
#include "strategy/screens/rm_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Put(const char* path, const uint8_t* bytes, size_t n) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    if (n) std::fwrite(bytes, 1, n, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const bool ready = [] {
        kernel_Create();
        std::filesystem::create_directories("savedata/games");
        return true;
    }();
    (void)ready;
    rm_SlotRecord record;
    const char* why = nullptr;
    rm_DecodeSlotRecord(data, size, &record, &why);
    if (size < 1) return 0;
    // Most cuts give the slot file its 158 bytes, so the image behind it is
    // reached.
    const size_t cut = data[0] < 200 ? size_t(RM_SLOT_FILE_SIZE) : size_t(data[0] - 200);
    const size_t dta = cut < size - 1 ? cut : size - 1;
    Put("savedata/games/slot0.dta", data + 1, dta);
    Put("savedata/games/slot0.hp", data + 1 + dta, size - 1 - dta);
    char reason[RM_SAVE_REASON_SIZE];
    for (rm_SlotCheckDepth depth : {RM_CHECK_LISTED, RM_CHECK_FILES, RM_CHECK_WHOLE})
        rm_CheckSlotFiles("savedata\\games\\slot0", reason, sizeof reason, nullptr, nullptr, depth);
    return 0;
}
