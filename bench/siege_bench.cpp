// Siege engines: the catapult's aim at its worst (no elevation reaches, so
// every whole degree from 45 to 70 is flown twice) against one flight's
// range, the unit it is made of.  The aim runs once per shot decision; the
// battle's tick is 50 ms.  And the agents: a whole simulation tick of the
// catapult scene once its crew is aboard and it drives, aims and throws at
// a post that stays standing (six soldiers, the engine, the watch post and
// a far keeper), against the cheapest thing an agent does, a mounted crew
// member's step that only answers that it waits.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "ai/agents/ai_vehicle_agent.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_settings.h"
#include "ai/world/ai_building.h"
#include "ai/world/ai_vehicle.h"
#include "ai/world/harness/ai_battle_harness.h"
#include "ai/world/harness/ai_battle_scenes.h"
#include "bench/ai_bench_world.h"
#include "bench/shipped_tuning.h"
#include "engine3d/ai3d_grounds.h"

namespace {

void InstallFlatGround() { ai3DGround_InstallFlat(0.0f); }

struct SiegeBenchWorld : AIBenchWorld {
    SiegeBenchWorld() : AIBenchWorld(InstallFlatGround) {
        ai_SetTicksPerSecond(20);
        aiVehicle_Init();
        catapult = new CAICatapult();
        catapult->x = 100.0f, catapult->y = 100.0f, catapult->groundHeight = 0.0f;
        target = new CAIArtefact();
        target->y = 100.0f, target->groundHeight = 0.0f, target->bodyHeight = 1.28f;
    }
    ~SiegeBenchWorld() { aiVehicle_Uninit(); }
    CAICatapult* catapult = nullptr;
    CAIArtefact* target = nullptr;
};

void BM_CatapultRange(benchmark::State& state) {
    SiegeBenchWorld w;
    float height = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(height);
        benchmark::DoNotOptimize(CAICatapult::Range(512, 10.0f, height));
    }
}
BENCHMARK(BM_CatapultRange);

void BM_CatapultComputeAimNothingReaches(benchmark::State& state) {
    SiegeBenchWorld w;
    w.target->x = 100.0f + 20.0f;  // beyond the farthest throw, about 13.1
    for (auto _ : state) benchmark::DoNotOptimize(w.catapult->ComputeAim(w.target));
}
BENCHMARK(BM_CatapultComputeAimNothingReaches);

}  // namespace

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

// The scene's watch post, or null.
CAIBuilding* ScenePost() {
    for (uint32_t k = 0; k < ai_kernel.actorCount; ++k)
        if (ai_kernel.actors[k]->IsKindOf(CAIBuilding::sClassEntry->id))
            return static_cast<CAIBuilding*>(ai_kernel.actors[k]);
    return nullptr;
}

void BM_SiegeCrewedCatapultTick(benchmark::State& state) {
    auto h = CrewedCatapult(state);
    if (!h) return;
    // The post is made strong enough to outlast every timed tick, so that
    // they are ticks of a catapult at work, not of a battle whose target
    // has fallen.
    CAIBuilding* post = ScenePost();
    if (!post) {
        state.SkipWithError("the scene has no post");
        return;
    }
    post->health = 1.0e9f;
    for (auto _ : state) h->Tick();
    if (post->Condition() != ARTEFACT_ALIVE) state.SkipWithError("the post fell while the ticks were timed");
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
