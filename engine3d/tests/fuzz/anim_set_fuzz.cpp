// Fuzz target for the animation set loader: the input is a run of files,
// each a name byte (an index into the set folder's five file names), a
// 32-bit little-endian length and the bytes; they become the set folder of
// an archive, which the loader reads into the pools.  A bad set must end in
// the loader's fatal error, never in a fault; a set that loads must keep
// every record's matrices and follower within what it loaded.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine3d/anim_set.h"
#include "engine3d/model.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CKernel* kernel = [] {
        CKernel* k = new CKernel(1u << 25, kKernelAnyBase);
        kernel_SetGlobal(k);
        return k;
    }();
    (void)kernel;
    static const char* const kNames[] = {"set\\animdat.bin", "set\\animmat.bin", "set\\pivots.bin",
                                         "set\\hierarchy.bin", "set\\map_btod.bin"};
    static const ScratchFolder scratch("glen_anim_fuzz");
    static const std::string archive = scratch.File("anim.io");
    CDadBuilder builder;
    builder.AddBytes("set\\keep", "", 0);
    size_t at = 0;
    while (at + 5 <= size) {
        const size_t name = data[at] % 5;
        const uint32_t length = uint32_t(data[at + 1]) | uint32_t(data[at + 2]) << 8 |
                                uint32_t(data[at + 3]) << 16 | uint32_t(data[at + 4]) << 24;
        at += 5;
        const size_t take = length < size - at ? length : size - at;
        builder.AddBytes(kNames[name], data + at, take);
        at += take;
    }
    builder.Write(archive.c_str());
    dad_Init();
    dad_OpenArchiveHost(archive.c_str());
    anim_AllocPool();
    {
        ScopedFatalCatch fatalCatch;
        try {
            Model model{};
            model.type = 12;
            snprintf(model.animName, sizeof model.animName, "set");
            dad_ChangeDir("set");
            anim_LoadSet(&model, 1);
            const AnimLoadedSet* set = anim_LoadedSetAt(0);
            if (!set || model.animation != set->records) abort();
            for (uint32_t r = 0; r < set->recordCount; ++r) {
                const AnimRecord& record = set->records[r];
                const double end = double(record.firstMatrix - set->firstMatrix) +
                                   std::ceil(double(record.frameCount)) * set->boneCount;
                if (end > set->matrixCount || !(record.frameCount > 0.0f)) abort();
                if (record.next && (record.next < set->records || record.next >= set->records + set->recordCount))
                    abort();
            }
        } catch (const FatalErrorCaught&) {
        }
    }
    anim_FreePool();
    dad_CloseArchive();
    return 0;
}
