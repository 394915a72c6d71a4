// model_fuzz_common.h -- the model fuzz targets' shared body: the input is a
// run of files, each a name byte (an index into the target's table of a
// model folder's file names), a 32-bit little-endian length and the bytes;
// they become the files of a model folder in an archive, which the loader
// reads (preparing and simplifying the mesh).  A bad model must end in the
// loader's fatal error, never in a fault.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine3d/model.h"
#include "engine3d/model_write.h"
#include "engine3d/tex_load.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "testsupport/fatal_catch.h"
#include "testsupport/scratch_folder.h"

inline int modelFuzz_Run(const uint8_t* data, size_t size, const char* const* names, size_t nameCount) {
    static CKernel* kernel = [] {
        CKernel* k = new CKernel(1u << 24, kKernelAnyBase);
        kernel_SetGlobal(k);
        math3d_BuildSinTable();
        return k;
    }();
    (void)kernel;
    static const ScratchFolder scratch("glen_model_fuzz");
    static const std::string archive = scratch.File("model.io");
    CDadBuilder builder;
    size_t at = 0;
    while (at + 5 <= size) {
        const size_t name = data[at] % nameCount;
        const uint32_t length = uint32_t(data[at + 1]) | uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]) << 16 |
                                uint32_t(data[at + 4]) << 24;
        at += 5;
        const size_t take = length < size - at ? length : size - at;
        builder.AddBytes(names[name], data + at, take);
        at += take;
    }
    builder.Write(archive.c_str());
    dad_Init();
    dad_OpenArchiveHost(archive.c_str());
    tex_ResetLoaded();
    model_AllocTexturePools();
    model_TakeLists();
    model_SetDetail(2);
    {
        ScopedFatalCatch fatalCatch;
        try {
            const Model* model = model_Load(nullptr, nullptr);
            if (model) {
                // What loaded must write back whole.
                const std::vector<ModelCacheFile> files = model_WriteCache(model);
                if (files.empty()) abort();
            }
        } catch (const FatalErrorCaught&) {
        }
    }
    model_FreeLists();
    model_FreeTexturePools();
    dad_CloseArchive();
    return 0;
}
