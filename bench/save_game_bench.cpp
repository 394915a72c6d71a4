// Saving and loading campaign one into a slot (the heap image written and
// compressed, the slot file sealed; the slot checked, the image expanded
// and loaded, the campaign's screens' share made again), beside fwrite and
// fread of the same bytes the heap image holds (bench/ratios.txt holds the
// bound).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/runtime/ai_data.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/kernel.h"
#include "kernel/path.h"
#include "kernel/rle.h"
#include "platform/display/display.h"
#include "strategy/screens/rm_save.h"
#include "strategy/screens/rm_state.h"
#include "tools/databuild/databuild.h"

namespace {

constexpr const char* kStem = "savedata\\games\\slot0";

// Campaign one started as the game starts it, in a data folder of its own;
// the size of its heap image.
bool StartCampaign(size_t* imageBytes) {
    static size_t bytes = 0;
    static const bool started = [] {
        char folder[] = "/tmp/glen_save_bench_XXXXXX";
        if (!mkdtemp(folder) || chdir(folder) != 0) return false;
        std::string error;
        if (!databuild_Build(".", std::string(GLEN_SOURCE_DIR) + "/data", &error)) return false;
        kernel_Create();
        boot_RegisterAll();
        gPixelFormat = 1;
        if (display_StartHeadless(800, 600) != 1) return false;
        dad_Init();
        dad_OpenArchive();
        ai_LoadModelTypes();
        boot_CopyStrategicTypes();
        gKernel->SetState(STATE_NONE);
        gKernel->SetState(STATE_STRATEGIC);
        rm_Startup();
        if (gKernel->State() != STATE_STRATEGIC || !rm_SaveGame(kStem, "bench")) return false;
        if (!gKernel->SaveHeap("bench.img")) return false;
        FILE* f = fopen("bench.img", "rb");
        if (!f) return false;
        fseek(f, 0, SEEK_END);
        bytes = size_t(ftell(f));
        fclose(f);
        return bytes > 0;
    }();
    *imageBytes = bytes;
    return started;
}

void BM_SaveLoadCampaignOne(benchmark::State& state) {
    size_t bytes = 0;
    if (!StartCampaign(&bytes)) {
        state.SkipWithError("cannot start campaign one");
        return;
    }
    for (auto _ : state) {
        if (!rm_SaveGame(kStem, "bench")) {
            state.SkipWithError(rm_SaveFailure());
            return;
        }
        gRmState.loadRequested = 1;
        const int loaded = rm_LoadGame(kStem);
        gRmState.loadRequested = 0;
        if (!loaded) {
            state.SkipWithError(rm_SaveFailure());
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_SaveLoadCampaignOne)->Unit(benchmark::kMillisecond);

void BM_FwriteFreadCampaignOneBytes(benchmark::State& state) {
    size_t bytes = 0;
    if (!StartCampaign(&bytes)) {
        state.SkipWithError("cannot start campaign one");
        return;
    }
    std::vector<uint8_t> image(bytes), back(bytes);
    FILE* saved = fopen("bench.img", "rb");
    if (!saved || fread(image.data(), 1, bytes, saved) != bytes) abort();
    fclose(saved);
    for (auto _ : state) {
        FILE* out = fopen("plain.bin", "wb");
        if (!out || fwrite(image.data(), 1, bytes, out) != bytes) abort();
        fclose(out);
        FILE* in = fopen("plain.bin", "rb");
        if (!in || fread(back.data(), 1, bytes, in) != bytes) abort();
        fclose(in);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_FwriteFreadCampaignOneBytes)->Unit(benchmark::kMillisecond);

}  // namespace
