// Fuzz target for an animation set's text sources: the input is a run of
// files, each a name byte (an index into pivots.txt, anim.inf and two
// matrix files), a 32-bit little-endian length and the bytes, written into
// a folder that the text path builds a two-bone set from.  Bad sources must
// give an error, never a fault; a set that builds must have whole records
// whose matrices lie within what it made.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine3d/anim_text.h"
#include "testsupport/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool sines = [] {
        math3d_BuildSinTable();
        return true;
    }();
    (void)sines;
    static const ScratchFolder scratch("glen_anim_text_fuzz");
    static const std::string& folder = scratch.Path();
    static const char* const kNames[] = {"pivots.txt", "anim.inf", "a.mcm", "b(spear).mcm"};
    for (const char* name : kNames) remove((folder + "/" + name).c_str());
    size_t at = 0;
    while (at + 5 <= size) {
        const size_t name = data[at] % 4;
        const uint32_t length = uint32_t(data[at + 1]) | uint32_t(data[at + 2]) << 8 |
                                uint32_t(data[at + 3]) << 16 | uint32_t(data[at + 4]) << 24;
        at += 5;
        const size_t take = length < size - at ? length : size - at;
        FILE* f = fopen((folder + "/" + kNames[name]).c_str(), "wb");
        if (f) {
            if (take) fwrite(data + at, 1, take, f);
            fclose(f);
        }
        at += take;
    }
    static const uint32_t kChild[2] = {1, 0};
    static const uint32_t kSlots[2] = {1, 0};
    AnimTextSet set;
    std::string error;
    if (animText_Build(folder, size % 2 ? "Horse" : "Walk", int(size % 3 == 0), kChild, kSlots, 2, &set, &error)) {
        if (set.animDat.size() % 16 != 0 || set.rest.size() != 2) abort();
        for (size_t r = 0; r < set.animDat.size() / 16; ++r) {
            uint32_t first, next;
            float frames;
            memcpy(&first, &set.animDat[16 * r], 4);
            memcpy(&frames, &set.animDat[16 * r + 4], 4);
            memcpy(&next, &set.animDat[16 * r + 12], 4);
            if (!(frames > 0.0f) || double(first) + std::ceil(double(frames)) * 2 > double(set.matrices.size()))
                abort();
            if (next > set.animDat.size() / 16) abort();
        }
    } else if (error.empty()) {
        abort();
    }
    return 0;
}
