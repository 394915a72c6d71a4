// The battle's whole 3D frame, from the scene to the frame end without a
// capture, on the headless GL surface at 640 x 480 (Mesa's llvmpipe where
// there is no GPU), timed a frame (bench/ratios.txt holds the budgets) and
// reported as frames a second too.
//
// The battle is fought by the whole program as "glentool battle play" runs
// it: a generated battle of 100 soldiers a side beside a village, seen from
// the camera the battle opens with once it has settled, at noon and at
// midnight.  Beside it, the terrain alone: a field with one soldier and no
// site.  Each run is one iteration of kFrames frames timed by hand, so the
// names end in "/iterations:1/manual_time".  The llvmpipe threads are
// reported with each (LP_NUM_THREADS, or llvmpipe's own choice of one a
// processor).
//
// Most of a software frame is llvmpipe filling pixels on its own threads,
// whose wall time on a shared machine follows the share of the processors
// they get: the frames are timed by the processor time of all the
// program's threads, the fill included; the "MainThread" runs by that of
// the program's own thread alone (our scene walk, the calls into GL and
// GL's work on the calling thread, the fill left out), and the "TwoCores"
// run gives llvmpipe two threads on two processors, a small machine's share.
#include <benchmark/benchmark.h>

#include <unistd.h>


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "battle/battle_description.h"
#include "battle/battle_play.h"
#include "bench/cpu_clock.h"
#include "bench/two_cores.h"
#include "engine3d/ai3d_fake.h"
#include "engine3d/camera.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/lighting.h"
#include "engine3d/r3d.h"
#include "engine3d/r3d_scene.h"
#include "game/boot.h"
#include "game/program.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "kernel/time_seed.h"
#include "platform/host/gl_surface.h"
#include "platform/host/headless.h"
#include "platform/host/host.h"
#include "platform/media/movie.h"
#include "testsupport/scratch_folder.h"
#include "tools/databuild/databuild.h"

namespace {

constexpr int kFrames = 30;
// A second and a half of battle before the timing: the opening swing is
// over and the soldiers are on the move.
constexpr uint32_t kSettleFrames = 90;

const char* const kVillageBattle =
    "drama battle\ntime 12:00\ndate 4 6 1267\nweather fine\ncentre 136 247\nsite village 20 8\n"
    "side \"User\" human\nclan \"McHuman\"\narmy 135.906 246.984\n"
    "soldiers 50 claymore targe leather\nsoldiers 50 longspear none leather\n"
    "side \"Computer\" computer\nclan \"McComputerControlled\"\narmy 136.094 247.016\n"
    "soldiers 50 broadsword targetshield leather\nsoldiers 50 shortaxe none none\n";
const char* const kEmptyField =
    "drama pastoral\ntime 12:00\ndate 4 6 1267\nweather fine\ncentre 136 247\nsite none\n"
    "side \"User\" human\nclan \"McHuman\"\narmy 136 247\nsoldiers 1 none none none\n";

int32_t FixedSeed() { return 1234; }

bool WriteBattle(const char* name, const char* text) {
    CKernel kernel(32u << 20, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    boot_RegisterAll();
    BattleDescription d;
    std::string error;
    const bool parsed = battleDesc_Parse(text, std::char_traits<char>::length(text), &d, &error);
    if (parsed) {
        gameFile_OpenWrite(name, "Bench");
        battleDesc_WriteBlocks(d);
        gameFile_Close();
    }
    kernel_SetGlobal(previous);
    return parsed;
}

// The default data set and the two battles, in a folder of their own that
// stays the current one.
bool BuildData() {
    static const ScratchFolder folder("glen_battle_frame_bench");
    static const bool built = [] {
        if (!folder.Made() || chdir(folder.Path().c_str()) != 0) return false;
        std::string error;
        return databuild_Build(".", std::string(GLEN_SOURCE_DIR) + "/data", &error) &&
               WriteBattle("village", kVillageBattle) && WriteBattle("field", kEmptyField);
    }();
    return built;
}

// What a run's iterations are timed by: the processor time of every thread
// of the program, llvmpipe's included, or of the thread that draws alone.
// Not the wall clock, which on a shared machine follows the share of the
// processors the threads get; it gives the fps counter.
enum FrameClockKind { CLOCK_ALL_THREADS, CLOCK_MAIN_THREAD };

struct Timing {
    benchmark::State* state = nullptr;
    float minutes = 0.0f;
    FrameClockKind clock = CLOCK_ALL_THREADS;
    bool ran = false;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    double threadSeconds = 0.0;
};
Timing sTiming;

void SceneFrame() {
    r3d_RenderScene(&gBattle_viewport, &gCamera.display, 0);
    r3d_PreEndFrame();
    r3d_EndFrame();
}


uint32_t FrameClock(uint32_t n) { return uint32_t(uint64_t(n) * 1000 / 60); }

// Runs inside the program's battle, after the frame that settled it.
void OnFrame(uint32_t frame) {
    hostHeadless_AdvanceClock(FrameClock(frame + 1) - FrameClock(frame));
    if (frame + 1 < kSettleFrames || sTiming.ran) return;
    sTiming.ran = true;
    terrain_SetTimeOfDay(sTiming.minutes);
    for (auto _ : *sTiming.state) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = bench_ProcessSeconds(), threadStart = bench_ThreadSeconds();
        for (int i = 0; i < kFrames; ++i) SceneFrame();
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        const double threadSpent = bench_ThreadSeconds() - threadStart;
        const double cpuSpent = bench_ProcessSeconds() - cpuStart;
        sTiming.cpuSeconds += cpuSpent;
        sTiming.threadSeconds += threadSpent;
        sTiming.state->SetIterationTime((sTiming.clock == CLOCK_MAIN_THREAD ? threadSpent : cpuSpent) /
                                        double(kFrames));
        sTiming.seconds += spent.count();
    }
    gKernel->SetState(STATE_QUIT);
}

// The outcome card after the battle plays on the host's clock, which only
// the frame hook moves: without this it would never end.
void WaitOutCards(uint32_t) {
    if (movie_Queued()) hostHeadless_AdvanceClock(500);
}

int LlvmpipeThreads() {
    const char* given = std::getenv("LP_NUM_THREADS");
    if (given && *given) return std::atoi(given);
    return int(std::thread::hardware_concurrency());
}

void TimeFrames(benchmark::State& state, const char* battle, float minutes,
                FrameClockKind clock = CLOCK_ALL_THREADS) {
    if (!BuildData()) {
        state.SkipWithError("the default data set could not be built");
        return;
    }
    sTiming = Timing{};
    sTiming.state = &state;
    sTiming.minutes = minutes;
    sTiming.clock = clock;
    // The AI benchmarks before this one leave the recording 3D back end
    // picked; the whole program draws with the engine's own.
    ai3DFake_Leave();
    timeSeed_SetSource(FixedSeed);
    battlePlay_Reset();
    host_Init(HOST_HEADLESS);
    battlePlay_SetFrameHook(OnFrame);
    hostHeadless_SetPassHook(WaitOutCards);
    static char name[] = "glenmorven";
    static char option[] = "-battle";
    std::string path = battle;
    char* argv[] = {name, option, path.data(), nullptr};
    const int status = program_Main(3, argv, HOST_HEADLESS);
    battlePlay_Reset();
    timeSeed_SetSource(nullptr);
    if (!sTiming.ran) {
        state.SkipWithError(status ? "the battle did not start" : "the battle ended before it settled");
        return;
    }
    // Over the frames' own time: a rate counter would divide by this
    // thread's processor time, which leaves out llvmpipe's threads.
    if (sTiming.seconds > 0.0) state.counters["fps"] = double(kFrames) / sTiming.seconds;
    state.counters["llvmpipe_threads"] = double(LlvmpipeThreads());
    // Every thread's processor time a frame, llvmpipe's included: on a
    // loaded machine the frames' wall time follows the share of the
    // processors the threads get, this does not.
    state.counters["cpu_ms"] = sTiming.cpuSeconds * 1000.0 / double(kFrames);
    state.counters["main_thread_ms"] = sTiming.threadSeconds * 1000.0 / double(kFrames);
}

void BM_BattleFrame(benchmark::State& state) {
    TimeFrames(state, "village", float(state.range(0) * 60));
}
BENCHMARK(BM_BattleFrame)->ArgName("hour")->Arg(12)->Arg(0)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

// Our side of the frame: the same frames timed by the drawing thread's
// processor time.
void BM_BattleFrameMainThread(benchmark::State& state) {
    TimeFrames(state, "village", float(state.range(0) * 60), CLOCK_MAIN_THREAD);
}
BENCHMARK(BM_BattleFrameMainThread)->ArgName("hour")->Arg(12)->Arg(0)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kMillisecond);

// The whole frame at noon with llvmpipe on two threads and the process on
// two processors.
void BM_BattleFrameTwoCores(benchmark::State& state) {
    const BenchTwoCores two;
    TimeFrames(state, "village", 12 * 60);
}
BENCHMARK(BM_BattleFrameTwoCores)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BattleFrameTerrain(benchmark::State& state) { TimeFrames(state, "field", 12 * 60); }
BENCHMARK(BM_BattleFrameTerrain)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
