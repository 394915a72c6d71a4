// Texture upload and soldier models: a 256 x 256 p8 texture with its whole
// chain expanded through the palette (on the recording GL, so only the
// program's own work is timed) against memcpy of the bytes it expands to;
// and building one soldier model from the default data's files.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "engine3d/model.h"
#include "engine3d/palette.h"
#include "engine3d/r3d.h"
#include "engine3d/tex_idlist.h"
#include "engine3d/tex_load.h"
#include "engine3d/unit_model.h"
#include "kernel/dad.h"
#include "kernel/dad_builder.h"
#include "kernel/kernel.h"
#include "tools/databuild/databuild_soldiers.h"

namespace {

// Texels of a 256 x 256 chain down to 1 x 1.
constexpr size_t kChainTexels = 87381;

std::vector<uint8_t> ChainTexels() {
    std::vector<uint8_t> texels(kChainTexels);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7 + i / 256);
    return texels;
}

void BM_TexUploadPaletted(benchmark::State& state) {
    glFake_Install();
    for (int i = 0; i < 256; ++i) gGame_palette.colours[i] = uint32_t(i) * 0x010203u;
    r3d_BuildPaletteForms(&gGame_palette);
    r3d_UsePalette(&gGame_palette);
    gPacked_pixels = uint8_t(state.range(0));
    const std::vector<uint8_t> texels = ChainTexels();
    for (auto _ : state) {
        glFake_ClearCalls();
        tex_UploadPaletted(256, 256, texels.data(), 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kChainTexels));
    gPacked_pixels = 0;
    gl_UseLibrary();
}
BENCHMARK(BM_TexUploadPaletted)->ArgName("packed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_TexExpandedMemcpy(benchmark::State& state) {
    const std::vector<uint8_t> from(kChainTexels * 4, 3);
    std::vector<uint8_t> to(kChainTexels * 4);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kChainTexels));
}
BENCHMARK(BM_TexExpandedMemcpy)->Unit(benchmark::kMicrosecond);

void BM_BuildSoldierModel(benchmark::State& state) {
    CKernel kernel(1u << 24, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    std::vector<DataFile> files;
    std::string error;
    if (!databuild_ModelFiles(&files, &error) || !databuild_SoldierFiles(&files, &error)) {
        state.SkipWithError(error.c_str());
        kernel_SetGlobal(previous);
        return;
    }
    const std::string archive = "/tmp/glen_soldier_bench_" + std::to_string(getpid()) + ".io";
    {
        CDadBuilder builder;
        for (const DataFile& f : files) builder.AddBytes(f.first.c_str(), f.second.data(), f.second.size());
        builder.Write(archive.c_str());
    }
    dad_Init();
    dad_OpenArchiveHost(archive.c_str());
    math3d_BuildSinTable();
    tex_ResetLoaded();
    model_AllocTexturePools();
    model_InitLists();
    tex_LoadIdList("objects\\mapid.txt");
    dad_ChangeDir("dad:\\objects\\characters\\swordsman");
    int built = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(unit_BuildCharacterModel("2 CClaymore CTarge CChainMail pigsarse"));
        if (++built == 30) {
            // Room again in the lists: a battle holds far fewer soldiers'
            // models than this.
            state.PauseTiming();
            model_FreeLists();
            dad_ChangeDir("dad:\\");
            model_InitLists();
            dad_ChangeDir("dad:\\objects\\characters\\swordsman");
            built = 0;
            state.ResumeTiming();
        }
    }
    model_FreeLists();
    model_FreeTexturePools();
    dad_CloseArchive();
    tex_ResetLoaded();
    unlink(archive.c_str());
    kernel_SetGlobal(previous);
}
BENCHMARK(BM_BuildSoldierModel)->Unit(benchmark::kMicrosecond);

}  // namespace
