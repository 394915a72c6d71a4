// The caravan and the raids.  A caravan of 4 carts and 40 escorts on the
// road: one Think (every cart looking about, every member woken) and one
// step of every member, against as many steps of an agent that does nothing
// (the cheapest step there is).  A raid's targets rebuilt from a tracked
// group of 400 against copying those 400 pointers, the least a rebuild does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ai/agents/ai_caravan_agent.h"
#include "ai/agents/ai_worry.h"
#include "ai/runtime/ai_class.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_mneme_ptr.h"
#include "ai/runtime/ai_root.h"
#include "ai/world/ai_human.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/ai_world_player.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_scenes_siege.h"
#include "bench/shipped_tuning.h"

namespace {

// Builds two battle scenes on the harness and times one agent's work in each. Caravan() and Raid()
// do the set-up before the timed loop: they make the agent, give it room for its members, let them
// join and set a destination. No harness tick runs inside a loop, so the world changes only by
// what the timed calls do themselves. Each measured benchmark has a baseline that builds the same
// scene and reports the same number of items, 44 steps or 400 pointers, so the rates can be set
// side by side.
constexpr int kCarts = 4, kEscorts = 40;
constexpr int32_t kCartType = 80;
const AIHarnessHuman kSwordsman{2, 1, 2, 0.0f, false};

// The harness is owned here while the agent is a plain pointer beside it, so the benchmarks hold
// the whole struct for as long as they use the agent.
struct CaravanWorld {
    std::unique_ptr<CAIBattleHarness> h;
    CAICaravanAgent* agent = nullptr;
};

// The caravan on its way: shared out, the carts in file, the escorts at
// their spots.
CaravanWorld Caravan() {
    AIBattleConfig config;
    config.seed = 3;
    CaravanWorld w{bench_ShippedTuningHarness(config)};
    w.h->Tick();
    // The cart type goes in before the loop below makes vehicles of it.
    aiSiege_InstallVehicleType(kCartType, "Cart", 4, 0.5f, 0.3f);
    std::vector<CAIActor*> members;
    for (int c = 0; c < kCarts; ++c)
        members.push_back(aiSiege_Vehicle(*w.h, "CAIRam", kCartType, 0, 80.0f - 3.0f * float(c), 128.0f, 0));
    // Escorts stand in ten ranks of four, 0.4 apart along x and 1 apart along y: for escort 5 both
    // 5 / 4 and 5 % 4 are 1, so it stands at 77.6, 127.5.
    for (int e = 0; e < kEscorts; ++e)
        members.push_back(w.h->Human(0, kSwordsman, 78.0f - 0.4f * float(e / 4), 126.5f + float(e % 4), 0));
    w.h->Human(1, kSwordsman, 200.0f, 200.0f, 0);
    w.agent = static_cast<CAICaravanAgent*>(aiClass_CreateByName("CAICaravanAgent"));
    // Room is made for all 44 members before the first one joins.
    w.agent->AllocateMembers(uint32_t(members.size()), 0);
    for (CAIActor* m : members) m->JoinAgent(w.agent);
    w.agent->SetDestination(180.0f, 128.0f, 0x7FFF);
    w.agent->Start();
    w.h->Run(200);
    return w;
}

void BM_CaravanThinkAndSteps(benchmark::State& state) {
    CaravanWorld w = Caravan();
    CAICaravanAgent* a = w.agent;
    for (auto _ : state) {
        a->Think();
        for (uint32_t i = 0; i < a->memberCount; ++i) benchmark::DoNotOptimize(a->StepMember(int32_t(i), 1));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (kCarts + kEscorts));
}
BENCHMARK(BM_CaravanThinkAndSteps)->Unit(benchmark::kMicrosecond);

void BM_EmptyAgentSteps(benchmark::State& state) {
    CaravanWorld w = Caravan();
    // No member joins this agent; it is called with the same indices, 0 to 43, as the caravan has
    // members.
    CAIAgent* empty = static_cast<CAIAgent*>(aiClass_CreateByName("CAIAgent"));
    for (auto _ : state)
        for (int i = 0; i < kCarts + kEscorts; ++i) benchmark::DoNotOptimize(empty->StepMember(i, 1));
    state.SetItemsProcessed(int64_t(state.iterations()) * (kCarts + kEscorts));
}
BENCHMARK(BM_EmptyAgentSteps)->Unit(benchmark::kMicrosecond);

constexpr int kGroup = 400;

struct RaidWorld {
    std::unique_ptr<CAIBattleHarness> h;
    CAIWorryRaid* agent = nullptr;
    CAIMnemePtr* group = nullptr;
};

RaidWorld Raid() {
    AIBattleConfig config;
    config.seed = 3;
    RaidWorld w{bench_ShippedTuningHarness(config)};
    w.h->Tick();
    w.group = static_cast<CAIMnemePtr*>(aiClass_CreateByName("CAIMnemePtr"));
    w.group->current = static_cast<CAIActor**>(aiRoot_NewBuffer(kGroup * sizeof(CAIActor*)));
    // A block of 20 by 20 at half-unit spacing: number 45 stands at 102.5, 101. The count is set
    // only after all 400 pointers are written.
    for (int i = 0; i < kGroup; ++i)
        w.group->current[i] = w.h->Human(1, kSwordsman, 100.0f + 0.5f * float(i % 20), 100.0f + 0.5f * float(i / 20), 0);
    w.group->currentCount = kGroup;
    w.group->trackState = MNEMEPTR_RESET;
    w.agent = static_cast<CAIWorryRaid*>(aiClass_CreateByName("CAIWorry1"));
    w.agent->AllocateMembers(6, kGroup);
    for (int i = 0; i < 6; ++i) w.h->Human(0, kSwordsman, 60.0f, 100.0f + 0.5f * float(i), 0)->JoinAgent(w.agent);
    w.agent->SetDestination(40.0f, 100.0f, 0x7FFF);
    w.agent->SetGroup(w.group);
    return w;
}

void BM_WorryTargetRebuild400(benchmark::State& state) {
    RaidWorld w = Raid();
    for (auto _ : state) {
        w.agent->RebuildTargets();
        benchmark::DoNotOptimize(w.agent->targets);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGroup);
}
BENCHMARK(BM_WorryTargetRebuild400)->Unit(benchmark::kMicrosecond);

void BM_Copy400Pointers(benchmark::State& state) {
    RaidWorld w = Raid();
    std::vector<CAIArtefact*> out(kGroup);
    for (auto _ : state) {
        // Copied one by one because each CAIActor pointer is converted to a CAIArtefact pointer;
        // the vector is sized beforehand, so no allocation is timed.
        for (int i = 0; i < kGroup; ++i) out[size_t(i)] = w.group->current[i];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kGroup);
}
BENCHMARK(BM_Copy400Pointers)->Unit(benchmark::kMicrosecond);

}  // namespace
