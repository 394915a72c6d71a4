// Empty AI ticks with 500 actors on the timing wheel.
#include <benchmark/benchmark.h>

#include "ai/runtime/ai_actor.h"
#include "ai/runtime/ai_kernel.h"
#include "ai/runtime/ai_map.h"
#include "ai/runtime/ai_root.h"
#include "ai/runtime/ai_settings.h"
#include "engine3d/ai3d_fake.h"
#include "game/boot.h"
#include "kernel/kernel.h"

namespace {

// An actor that comes back every 8 ticks, doing nothing else.
class CBenchActor : public CAIActor {
    AI_CLASS(CBenchActor, CAIActor)
public:
    void Update() override { ScheduleAt(this, dueTick + 8); }
};

}  // namespace

static void BM_AITickWith500ScheduledActors(benchmark::State& state) {
    CKernel kernel(1 << 23, kKernelAnyBase);
    CKernel* previous = kernel_SetGlobal(&kernel);
    boot_RegisterAll();
    static bool registered = false;
    if (!registered) CBenchActor::RegisterClass();
    registered = true;
    aiRoot_Create(kAIRootDefaultSize);
    ai_Reset();
    // Actors perceive over the battle's map, empty here.
    aiMap_Init();
    ai_SetTicksPerSecond(20);
    for (uint32_t i = 0; i < 500; ++i) CAIActor::ScheduleAt(new CBenchActor(), 1 + i % 8);
    for (auto _ : state) ai_Tick();
    aiMap_End();
    ai3DFake_Reset();
    ai_End();
    aiRoot_Destroy();
    kernel_SetGlobal(previous);
}
BENCHMARK(BM_AITickWith500ScheduledActors);
