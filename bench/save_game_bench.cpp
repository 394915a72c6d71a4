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
#include "strategy/sim/caravan.h"
#include "strategy/sim/clan.h"
#include "strategy/sim/loc_ring.h"
#include "strategy/sim/route.h"
#include "strategy/sim/strat_text.h"
#include "testsupport/scratch_folder.h"
#include "tools/databuild/databuild.h"

namespace {

constexpr const char* kStem = "savedata\\games\\slot0";

// The default data set, built once into a folder of its own.
bool BuildData() {
    static const ScratchFolder folder("glen_save_bench");
    static const bool built = [] {
        if (!folder.Made() || chdir(folder.Path().c_str()) != 0) return false;
        std::string error;
        return databuild_Build(".", std::string(GLEN_SOURCE_DIR) + "/data", &error);
    }();
    return built;
}

// Campaign one started as the game starts it, in a kernel of its own with
// the strategic game's pointer variables registered there (the boot's
// registration went to whichever kernel was global when it first ran); the
// size of its heap image.  The end empties that kernel, which clears the
// variables, and puts the previous kernel back, so that benchmarks after it
// start as they would have.
class Campaign {
public:
    Campaign() : mKernel(kKernelHeapSize, kKernelAnyBase), mPrevious(kernel_SetGlobal(&mKernel)) {
        mStarted = Start();
    }
    ~Campaign() {
        if (mKernel.State() == STATE_STRATEGIC) rm_Shutdown();
        mKernel.Reset();
        kernel_SetGlobal(mPrevious);
    }
    Campaign(const Campaign&) = delete;
    Campaign& operator=(const Campaign&) = delete;
    bool Started() const { return mStarted; }
    size_t ImageBytes() const { return mBytes; }

private:
    bool Start() {
        if (!BuildData()) return false;
        boot_RegisterAll();
        boot_RegisterStrategicPointers();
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
        mBytes = size_t(ftell(f));
        fclose(f);
        return mBytes > 0;
    }
    CKernel mKernel;
    CKernel* mPrevious;
    bool mStarted = false;
    size_t mBytes = 0;
};

void BM_SaveLoadCampaignOne(benchmark::State& state) {
    Campaign campaign;
    const size_t bytes = campaign.ImageBytes();
    if (!campaign.Started()) {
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
    Campaign campaign;
    const size_t bytes = campaign.ImageBytes();
    if (!campaign.Started()) {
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
