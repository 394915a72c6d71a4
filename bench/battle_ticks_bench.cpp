// Battle ticks headless, without frames: a battle set up from a description
// on the default data set, as "glentool battle run" fights it, timed tick
// by tick.  Reported as a multiple of real time (20 ticks a battle second);
// the target is at least 100.  Two bodies of 100 and of 500 soldiers a side
// (the set-up divides the larger down to the battle's human limit), beside
// a world of one soldier that shows what a tick costs with next to nothing
// in it, and a 2 x 100 battle in a village of 20 buildings whose villagers
// fill the AI's 512 actors (the set-up brings as many as there is room for).  The
// humans the set-up made are printed with each.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_policy.h"
#include "battle/ai_results.h"
#include "battle/ai_setup.h"
#include "battle/battle_description.h"
#include "battle/battle_state.h"
#include "engine3d/ai3d_services.h"
#include "engine3d/gl_dispatch.h"
#include "engine3d/gl_fake.h"
#include "game/boot.h"
#include "game/strat_boot.h"
#include "kernel/dad.h"
#include "kernel/game_file.h"
#include "kernel/kernel.h"
#include "kernel/time_seed.h"
#include "platform/display/display.h"
#include "platform/host/host.h"
#include "testsupport/scratch_folder.h"
#include "tools/databuild/databuild.h"

namespace {

bool BuildData() {
    static const ScratchFolder folder("glen_battle_ticks_bench");
    static const bool built = [] {
        if (!folder.Made() || chdir(folder.Path().c_str()) != 0) return false;
        std::string error;
        return databuild_Build(".", std::string(GLEN_SOURCE_DIR) + "/data", &error);
    }();
    return built;
}

int32_t FixedSeed() { return 1234; }

// Soldiers a side, or kVillage for the battle beside the village.
constexpr int kVillage = -1;

std::string Description(int soldiers) {
    if (soldiers == kVillage)
        return "drama battle\ntime 12:00\ndate 4 6 1267\nweather fine\ncentre 136 247\nsite village 400 20\n"
               "side User human\nclan McHuman\narmy 135.906 246.984\n"
               "soldiers 50 claymore targe leather\nsoldiers 50 longspear none leather\n"
               "side Computer computer\nclan McComputerControlled\narmy 136.094 247.016\n"
               "soldiers 50 broadsword targetshield leather\nsoldiers 50 shortaxe none none\n";
    if (soldiers == 0)
        return "drama pastoral\ncentre 136 247\nside User human\nclan McHuman\narmy 136 247\n"
               "soldiers 1 none none none\n";
    const std::string half = std::to_string(soldiers / 2);
    return "drama battle\ncentre 136 247\n"
           "side User human\nclan McHuman\narmy 135.906 246.984\n"
           "soldiers " + half + " claymore targe leather\nsoldiers " + half + " longspear none leather\n"
           "side Computer computer\nclan McComputerControlled\narmy 136.094 247.016\n"
           "soldiers " + half + " broadsword targetshield leather\nsoldiers " + half + " shortaxe none none\n";
}

uint32_t CountHumans() {
    const uint32_t human = aiClass_GetId("CAIHuman");
    uint32_t count = 0;
    for (uint32_t i = 0; i < ai_kernel.actorCount; ++i)
        if (ai_kernel.actors[i] && ai_kernel.actors[i]->IsKindOf(human)) ++count;
    return count;
}

// The program booted as "battle run" boots it (with a recording GL, since
// no frame is drawn), the battle set up outside the battle state, and all
// of it given back at the end.
class HeadlessBattle {
public:
    // Without setUp the program is booted and the battle's file written, and
    // SetUp does the rest: the battle's start as the program makes it.
    explicit HeadlessBattle(int soldiersPerSide, bool setUp = true)
        : mKernel(32u << 20, kKernelAnyBase), mPrevious(kernel_SetGlobal(&mKernel)) {
        boot_RegisterAll();
        display_StartHeadless(800, 600);
        dad_Init();
        dad_OpenArchive();
        boot_Startup();
        glFake_Install();
        timeSeed_SetSource(FixedSeed);
        BattleDescription d;
        std::string error;
        const std::string text = Description(soldiersPerSide);
        if (!battleDesc_Parse(text.data(), text.size(), &d, &error)) {
            std::fprintf(stderr, "battle ticks: %s\n", error.c_str());
            std::abort();
        }
        gameFile_OpenWrite("benchbattle", "Bench");
        battleDesc_WriteBlocks(d);
        gameFile_Close();
        if (setUp) SetUp();
    }
    void SetUp() {
        battle_Start3D();
        aiPolicy_CreateFile(kPolicyBattleSeed);
        aiSetup_ReadGameFile("benchbattle");
        anim_LoadTimings();
        humans = CountHumans();
        actors = ai_kernel.actorCount;
    }
    ~HeadlessBattle() {
        battle_Stop3D();
        aiSetup_WriteResults();
        timeSeed_SetSource(nullptr);
        gl_UseLibrary();
        dad_CloseArchive();
        host_Shutdown();
        kernel_SetGlobal(mPrevious);
    }
    HeadlessBattle(const HeadlessBattle&) = delete;
    HeadlessBattle& operator=(const HeadlessBattle&) = delete;

    uint32_t humans = 0;
    uint32_t actors = 0;

private:
    CKernel mKernel;
    CKernel* mPrevious;
};

void TimeTicks(benchmark::State& state, int perSide) {
    if (!BuildData()) {
        state.SkipWithError("the default data set could not be built");
        return;
    }
    HeadlessBattle battle(perSide);
    static int printed = -2;
    if (printed != perSide)
        std::printf("battle ticks, %d a side: %u humans created, %u actors\n", perSide, battle.humans, battle.actors);
    printed = perSide;
    int64_t ticks = 0;
    for (auto _ : state) {
        battle_Tick();
        ++ticks;
    }
    state.counters["humans"] = double(battle.humans);
    state.counters["actors"] = double(battle.actors);
    // Ticks a second over 20: how many times faster than real time.
    state.counters["x_real_time"] = benchmark::Counter(double(ticks) / 20.0, benchmark::Counter::kIsRate);
}
// 0: the one-soldier world; 200 a side is about the most the soldiers'
// table holds (416).  The armies stand close enough to fight.
// Each run is the battle's first minute (1,200 ticks) from its set-up: the
// armies close and fight in it, where a longer run would mostly time the
// quiet after the battle.
void BM_BattleTicks(benchmark::State& state) { TimeTicks(state, int(state.range(0))); }
BENCHMARK(BM_BattleTicks)->Arg(0)->Arg(100)->Arg(200)->Iterations(1200)->Unit(benchmark::kMillisecond);

// The battle beside the village, its first minute as above.
void BM_BattleTicksVillage(benchmark::State& state) { TimeTicks(state, kVillage); }
BENCHMARK(BM_BattleTicksVillage)->Iterations(1200)->Unit(benchmark::kMillisecond);

// A 2 x 100 battle's start before its first tick, headless (the recording
// GL, so no window's GL start): the 3D set-up with every land texture read
// and the ground, the policy file written, the battle file read, the AI map
// built, the scenery scattered and everybody placed.  Each iteration starts
// on a new heap, as a new program would.
void BM_BattleStart(benchmark::State& state) {
    if (!BuildData()) {
        state.SkipWithError("the default data set could not be built");
        return;
    }
    for (auto _ : state) {
        HeadlessBattle battle(100, false);
        const auto start = std::chrono::steady_clock::now();
        battle.SetUp();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(battle.humans);
    }
}
BENCHMARK(BM_BattleStart)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference: one copy of a heap's size (32 MB), about what the start
// fills.
void BM_BattleStartHeapCopy(benchmark::State& state) {
    std::vector<uint8_t> from(32u << 20, 0x5A), to(32u << 20);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BattleStartHeapCopy)->Unit(benchmark::kMillisecond);

}  // namespace
