// text_db.cpp -- the text database: loading, checking, looking up.
#include "strategy/sim/text_db.h"

#include <cstdio>
#include <cstring>

#include "kernel/dad.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"
#include "kernel/kernel_block_size.h"
#include "strategy/sim/leader.h"

char* gTextDbPool;
uint32_t* gTextDbOffsets;

namespace {

uint32_t gPoolSize;
int gCount;
bool gWarnedOutside;

[[noreturn]] void Damaged(const char* path, const char* why) {
    char text[256];
    std::snprintf(text, sizeof text, "Text database file \"%s\" is damaged: %s", path, why);
    err_FatalError(text);
}

// An upward block that compaction leaves where it is: callers keep pointers
// to the texts, and the second file's allocation must not move the first.
void* PinnedBlock(uint32_t size) {
    void* block = gKernel->AllocUp(size);
    gKernel->Pin(block);
    return block;
}

// Reads one archive file whole into an upward kernel block.
void* ReadWhole(const char* path, uint32_t* size) {
    int h = dad_Open(path);
    if (h < 0) {
        char text[256];
        std::snprintf(text, sizeof text, "Text database file \"%s\" is not in the archive", path);
        err_FatalError(text);
    }
    *size = dad_FileSize(h);
    void* block = PinnedBlock(*size);
    if (*size) dad_Read(h, int(*size), block);
    dad_Close(h);
    return block;
}

// Checks the blocks just read, before anything looks a text up: every text
// must end inside the pool, so a lookup can never run off its end.
void Install(void* pool, uint32_t poolSize, void* offsets, uint32_t offsetsSize) {
    gTextDbPool = static_cast<char*>(pool);
    gTextDbOffsets = static_cast<uint32_t*>(offsets);
    gPoolSize = poolSize;
    gCount = 0;
    gWarnedOutside = false;
    if (poolSize == 0 || gTextDbPool[poolSize - 1] != 0)
        Damaged(kTextDbPoolPath, "it does not end in a zero byte");
    if (offsetsSize % 4 != 0) Damaged(kTextDbOffsetsPath, "its size is not a multiple of 4");
    const uint8_t* bytes = static_cast<const uint8_t*>(offsets);
    int count = int(offsetsSize / 4);
    for (int i = 0; i < count; ++i) {
        const uint8_t* b = bytes + 4 * i;
        uint32_t offset = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        if (offset >= poolSize) {
            char why[96];
            std::snprintf(why, sizeof why, "entry %d starts at or past the end of the texts", i);
            Damaged(kTextDbOffsetsPath, why);
        }
        gTextDbOffsets[i] = offset;  // little-endian on disk, native here
    }
    gCount = count;
    if (gCount <= kTextDbLastEntry || std::strcmp(textDb_Text(kTextDbLastEntry), "LAST_ENTRY") != 0)
        err_Warning("DANGER: Script header file is out of sync with script data file.");
}

// A new campaign makes its leaders before it loads the texts: loading
// frees only the texts.
void FreeText() {
    if (gTextDbPool) gKernel->Free(gTextDbPool);
    if (gTextDbOffsets) gKernel->Free(gTextDbOffsets);
    textDb_Reset();
}

}  // namespace

void textDb_Load() {
    // Every strategic start loads anew: the previous blocks go first.
    FreeText();
    uint32_t poolSize = 0, offsetsSize = 0;
    void* pool = ReadWhole(kTextDbPoolPath, &poolSize);
    void* offsets = ReadWhole(kTextDbOffsetsPath, &offsetsSize);
    Install(pool, poolSize, offsets, offsetsSize);
}

namespace {

// One archive file into a block that must hold it; false when it does not.
bool ReadInto(const char* path, void* block, uint32_t* size) {
    const int h = dad_Open(path);
    if (h < 0) return false;
    *size = dad_FileSize(h);
    const bool fits = *size > 0 && kernel_PlainBlockBytes(*gKernel, block) >= *size;
    if (fits) dad_Read(h, int(*size), block);
    dad_Close(h);
    return fits;
}

}  // namespace

void textDb_Reload() {
    void* pool = gTextDbPool;
    void* offsets = gTextDbOffsets;
    uint32_t poolSize = 0, offsetsSize = 0;
    if (!ReadInto(kTextDbPoolPath, pool, &poolSize) || !ReadInto(kTextDbOffsetsPath, offsets, &offsetsSize)) {
        textDb_Load();
        return;
    }
    gKernel->Pin(pool);
    gKernel->Pin(offsets);
    Install(pool, poolSize, offsets, offsetsSize);
}

void textDb_LoadBytes(const void* pool, uint32_t poolSize, const void* offsets, uint32_t offsetsSize) {
    FreeText();
    void* p = PinnedBlock(poolSize);
    if (poolSize) std::memcpy(p, pool, poolSize);
    void* o = PinnedBlock(offsetsSize);
    if (offsetsSize) std::memcpy(o, offsets, offsetsSize);
    Install(p, poolSize, o, offsetsSize);
}

int textDb_Count() { return gTextDbPool ? gCount : 0; }

const char* textDb_Text(int id) {
    if (gTextDbPool && id >= 0 && id < gCount) return gTextDbPool + gTextDbOffsets[id];
    if (!gWarnedOutside) {
        gWarnedOutside = true;
        char text[96];
        std::snprintf(text, sizeof text, "Text id %d is not in the text database", id);
        err_Warning(text);
    }
    return "";
}

void rm_FreeTextAndLeaders() {
    FreeText();
    leader_FreeArray();
}

void textDb_Reset() {
    gTextDbPool = nullptr;
    gTextDbOffsets = nullptr;
    gPoolSize = 0;
    gCount = 0;
    gWarnedOutside = false;
}

void textDb_RegisterPointers() {
    CKernel& kernel = kernel_Create();
    kernel.RegisterBss(&gTextDbPool, STATE_STRATEGIC);
    kernel.RegisterBss(&gTextDbOffsets, STATE_STRATEGIC);
}
