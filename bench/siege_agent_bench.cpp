// siege_agent_bench.cpp -- the siege engines' agents in the battle's tick:
// a whole simulation tick of the catapult scene once its crew is mounted
// and it drives, aims and throws (six soldiers, the engine, the watch post
// and the far keeper), against the cheapest thing an agent does, a mounted
// crew member's step that only answers that it waits.  bench/ratios.txt
// bounds the tick at 1 % of the 50 ms the tick may take.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "ai/agents/ai_vehicle_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "bench/shipped_tuning.h"

namespace {

// The scene's catapult agent, or null.
CAIVehicleAgent* CatapultAgent() {
    for (uint32_t k = 0; k < ai_kernel.agentCount; ++k) {
        CAIAgent* a = ai_kernel.agents[k];
        if (a && a->State() != AGENT_PARKED && a->IsKindOf(CAICatapultAgent::sClassEntry->id))
            return static_cast<CAIVehicleAgent*>(a);
    }
    return nullptr;
}

// The catapult scene run until its crew is aboard and the engine moves on
// from waiting for them; null when it never gets there.
std::unique_ptr<CAIBattleHarness> CrewedCatapult(benchmark::State& state) {
    AIBattleConfig config;
    config.seed = 5;
    auto h = bench_ShippedTuningHarness(config);
    aiScene_Find("siege-catapult")->build(*h, AISceneOptions{});
    for (int t = 0; t < 4000; ++t) {
        h->Tick();
        const CAIVehicleAgent* a = CatapultAgent();
        if (a && a->Vehicle() && a->Vehicle()->FullyCrewed() && a->Data(0)->state >= VEHICLE_DRIVING) return h;
    }
    state.SkipWithError("the catapult was never crewed");
    return nullptr;
}

void BM_SiegeCrewedCatapultTick(benchmark::State& state) {
    auto h = CrewedCatapult(state);
    if (!h) return;
    for (auto _ : state) h->Tick();
}
BENCHMARK(BM_SiegeCrewedCatapultTick)->Unit(benchmark::kMicrosecond);

void BM_SiegeMountedCrewStep(benchmark::State& state) {
    auto h = CrewedCatapult(state);
    if (!h) return;
    CAIVehicleAgent* a = CatapultAgent();
    int32_t mounted = -1;
    for (uint32_t i = 1; i < a->memberCount && mounted < 0; ++i)
        if (a->Data(int32_t(i))->state == CREW_MOUNTED) mounted = int32_t(i);
    if (mounted < 0) {
        state.SkipWithError("nobody is mounted");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(a->StepMember(mounted, 1));
}
BENCHMARK(BM_SiegeMountedCrewStep)->Unit(benchmark::kNanosecond);

}  // namespace
